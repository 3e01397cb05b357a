#pragma once

#include <QDialog>
#include <QPointer>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
struct Session;

// The small dialogs that ask for a few values (password, plate, a typed
// label): "&OK" and "&Cancela" close them. The dialog closes as cancelled
// unless the OK handler set another result, so a handler that finds the
// values wrong just says so and returns. Enter moves between controls, but
// not inside a multi-line text.
class TFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFilter(Session& session, QWidget* parent = nullptr);

    Session& session() const { return m_session; }
    int showModal();

    QVBoxLayout* body() const { return m_body; }
    QHBoxLayout* buttonBar() const { return m_buttons; }

    // The result the dialog closes with; Rejected until a handler sets it.
    void setModalResult(int result) { m_modalResult = result; }
    int modalResult() const { return m_modalResult; }

    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancela = nullptr;

    // Enter in this field presses "&OK" (instead of moving on).
    void pressOkOnEnter(QWidget& field);

protected:
    // What "&OK" does before the dialog closes: set the result (Accepted
    // when the values are good), or clear m_closeOnOk to stay open.
    virtual void B_OKClick();
    // Whether "&OK" closes the dialog (a handler that refused keeps it open).
    bool m_closeOnOk = true;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& m_session;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    int m_modalResult = QDialog::Rejected;
    QList<QPointer<QWidget>> m_okOnEnter;
};
