#pragma once

#include <QDialog>

#include <initializer_list>

class EnterNavigation;
class QAbstractScrollArea;
class QAction;
class QHBoxLayout;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
struct Session;

// One action of a screen: its button before "&Sair" and the entry of the
// screen's popup menu that clicks it. The entry is named "mnu" + the
// button's name, so that whatever shows, hides or enables the button can
// reach the entry too.
struct ScreenCommand {
    QPushButton** button;
    const char* name;           // the button's objectName
    const char* caption;        // the button's text
    const char* menu;           // the entry's text
    const char* hint = nullptr; // the button's tool tip
    bool newGroup = false;      // a separator (named "sep" + the name) before the entry
};

// The module's standard form: a menu bar and a row of buttons ending with
// "&Sair", both of which close it, and Enter moving from control to control.
// Screens put their controls in body() and their buttons in buttonBar().
class TF_Global_Form : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form(Session& session, QWidget* parent = nullptr);

    Session& session() const { return m_session; }
    // Shows the form modally through the seam; returns its result.
    int showModal();

    QVBoxLayout* body() const { return m_body; }
    QHBoxLayout* buttonBar() const { return m_buttons; }
    QMenuBar* menu() const { return m_menu; }
    // Adds a button before "&Sair".
    QPushButton* addButton(const QString& objectName, const QString& text);
    // Adds the commands' buttons, moves "&Sair" to the front of the bar and
    // builds the popup menu ("PopupMenu1") that the views open: `sair` (which
    // closes the form) and a separator, then one entry per command.
    QMenu* addCommands(std::initializer_list<ScreenCommand> commands, const QString& sair,
                       std::initializer_list<QAbstractScrollArea*> popupOver);
    // The popup entry of a command's button; null when it has none.
    QAction* menuEntry(const QPushButton* button) const;

    QPushButton* B_Sair = nullptr;
    QAction* M_Sair = nullptr;

protected:
    // Variant 5: Enter inside a multi-line text keeps its meaning.
    TF_Global_Form(Session& session, bool multilineEnter, QWidget* parent);
    // The base forms' translatable texts (Portuguese, Spanish, English).
    static QString trBase(const char* text);

private:
    void build(bool multilineEnter);

    Session& m_session;
    QMenuBar* m_menu = nullptr;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    EnterNavigation* m_enter = nullptr;
};

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    using TF_Global_Form::TF_Global_Form;
};

class TF_Global_Form5 : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(Session& session, QWidget* parent = nullptr) : TF_Global_Form(session, true, parent) {}
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    using TF_Global_Form5::TF_Global_Form5;
};
