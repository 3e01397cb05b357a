/*
 * Shows one record of a caller's dataset for a new record, a change, a look or a deletion, saving
 * through the RecordEditor member and asking before a close loses changes. Each entry point
 * attaches the dataset, which rebuilds the field bindings from the specs bindField collected, and
 * then shows the form modally. Exit checks registered per control run when the control loses focus
 * and again before every save, and m_checkRunning keeps one check from running twice. Read-only
 * mode remembers the enabled state of buttons, actions and grids before disabling them, and
 * restoreFromReadOnly puts them back.
 */
#include "TF_DetailGrid2.h"

#include "Dataset.h"
#include "ErrorGuard.h"
#include "FieldBinding.h"
#include "Session.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

TF_DetailGrid2::TF_DetailGrid2(Session& session, QWidget* parent) : TF_DetailGrid2(session, false, parent) {}

// The public hook references alias the editor's own hook objects, so a hook set on the form is the
// one the editor calls.
TF_DetailGrid2::TF_DetailGrid2(Session& session, bool variant5, QWidget* parent)
    : TF_Global_Form(session, variant5, parent), OnCommit(m_editor.OnCommit), OnCancel(m_editor.OnCancel),
      AroundCommit(m_editor.AroundCommit), m_editor(session), m_variant5(variant5)
{
    build();
}

void TF_DetailGrid2::build()
{
    B_Grava = addButton(QStringLiteral("B_Grava"), trBase("&Grava"));
    B_Novo = addButton(QStringLiteral("B_Novo"), trBase("&Novo"));
    // If Grava throws, done is skipped and the form stays open with the error shown.
    connect(B_Grava, &QPushButton::clicked, this, [this] {
        errors::guard([this] {
            Grava();
            done(QDialog::Accepted);
        });
    });
    // Novo saves, appends a fresh record and refocuses the first field without closing; if the
    // save throws, nothing is appended.
    connect(B_Novo, &QPushButton::clicked, this, [this] {
        errors::guard([this] {
            Grava();
            if (MainTable)
                MainTable->append();
            FormShow();
        });
    });
}

void TF_DetailGrid2::attach(Dataset& table)
{
    MainTable = &table;
    m_editor.setMainTable(&table);
    // Old bindings belong to the previous dataset, so they are deleted before each spec is bound
    // again to the new one; a spec whose control was destroyed has a null pointer and is skipped.
    for (const auto& b : std::as_const(m_bindings))
        delete b.data();
    m_bindings.clear();
    for (const auto& [control, field] : std::as_const(m_fieldSpecs)) {
        if (control)
            m_bindings << new FieldBinding(*control, table, field);
    }
}

void TF_DetailGrid2::bindField(QWidget& control, const QString& field)
{
    // The spec is kept so that every later attach rebinds it; if a dataset is already attached,
    // the control is bound at once as well.
    m_fieldSpecs.append({&control, field});
    if (MainTable)
        m_bindings << new FieldBinding(control, *MainTable, field);
}

void TF_DetailGrid2::setExitCheck(QWidget& control, std::function<void()> check)
{
    // Registering the same control again replaces its check; the event filter is what lets
    // eventFilter see the control's focus-out.
    m_exitChecks.insert(&control, std::move(check));
    control.installEventFilter(this);
}

bool TF_DetailGrid2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* control = qobject_cast<QWidget*>(watched);
        const auto it = m_exitChecks.constFind(control);
        // The check is skipped while runFocusedExitCheck is running it for this control, or while
        // the form is hidden.
        if (it != m_exitChecks.constEnd() && control != m_checkRunning && isVisible()) {
            // refused stays true only if the check throws, because the throw skips the line that
            // resets it.
            bool refused = false;
            errors::guard([&] {
                refused = true;
                (*it)();
                refused = false;
            });
            if (refused) {
                QPointer<QWidget> back(control);
                // The focus change is still under way, so refocusing is queued until it ends, and
                // the QPointer guards against the control being destroyed first.
                QTimer::singleShot(0, this, [back] {
                    if (back)
                        back->setFocus();
                });
            }
        }
    }
    return TF_Global_Form::eventFilter(watched, event);
}

void TF_DetailGrid2::runFocusedExitCheck()
{
    // The walk goes up from the focused widget to the form, so a check registered on a container
    // also covers the children inside it; only the nearest match runs.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        const auto it = m_exitChecks.constFind(w);
        if (it == m_exitChecks.constEnd())
            continue;
        // The leave handler stays quiet meanwhile, so the check runs once.
        m_checkRunning = w;
        // The destructor clears m_checkRunning even when the check throws, and the throw still
        // reaches the caller (Grava or mayClose).
        struct Reset {
            QWidget*& r;
            ~Reset() { r = nullptr; }
        } reset{m_checkRunning};
        (*it)();
        return;
    }
}

void TF_DetailGrid2::Grava()
{
    // The focused field is checked before the editor writes; a throw from the check stops the
    // save.
    runFocusedExitCheck();
    m_editor.grava();
}

int TF_DetailGrid2::showAndCancelLeftovers()
{
    const int result = showModal();
    // Any insert or edit still pending after the modal call ends is cancelled, so the caller's
    // dataset returns to Browse.
    if (MainTable && MainTable->isOpen() && MainTable->state() != Dataset::State::Browse)
        MainTable->cancel();
    return result;
}

int TF_DetailGrid2::NovoRegistro(Dataset& table)
{
    m_editor.readRestrictions();
    // Read-only state left by an earlier change of record is undone before a new record is shown.
    restoreFromReadOnly();
    attach(table);
    table.append();
    return showAndCancelLeftovers();
}

int TF_DetailGrid2::AlteraRegistro(Dataset& table)
{
    m_editor.readRestrictions();
    // Only the flag is set here; showEvent applies it.
    m_readOnly = m_editor.NO_Update;
    attach(table);
    table.edit();
    return showAndCancelLeftovers();
}

void TF_DetailGrid2::ExcluiRegistro(Dataset& table)
{
    attach(table);
    m_editor.exclui();
}

// The dataset is set without attach, so field bindings are not rebuilt for a deletion.
void TF_DetailGrid5::ExcluiRegistro(Dataset& table, bool answer)
{
    MainTable = &table;
    m_editor.setMainTable(&table);
    m_editor.exclui(answer);
}

int TF_DetailGrid2::ConsultaRegistro(Dataset& table)
{
    attach(table);
    const bool gravaWas = B_Grava->isEnabled();
    const bool novoWas = B_Novo->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    const int result = showModal();
    // Variant 5 restores each button's state from before the look; the other variant enables both
    // buttons whatever they were.
    B_Grava->setEnabled(m_variant5 ? gravaWas : true);
    B_Novo->setEnabled(m_variant5 ? novoWas : true);
    return result;
}

void TF_DetailGrid2::showEvent(QShowEvent* event)
{
    TF_Global_Form::showEvent(event);
    if (m_readOnly)
        applyReadOnly();
    FormShow();
}

void TF_DetailGrid2::FormShow()
{
    if (FirstTabField && FirstTabField->isEnabled() && (FirstTabField->focusPolicy() & Qt::TabFocus))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid2::applyReadOnly()
{
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Items already recorded are skipped, so a later show cannot overwrite a saved original
        // state with the disabled one; "&Sair" is kept so the user can still leave.
        if (b == B_Sair || m_enabledBeforeReadOnly.contains(b))
            continue;
        m_enabledBeforeReadOnly.insert(b, b->isEnabled());
        b->setEnabled(false);
    }
    for (QAction* a : menu()->actions()) {
        if (a == M_Sair || m_enabledBeforeReadOnly.contains(a))
            continue;
        m_enabledBeforeReadOnly.insert(a, a->isEnabled());
        a->setEnabled(false);
    }
    for (QAbstractItemView* grid : findChildren<QAbstractItemView*>()) {
        if (m_gridTriggersBeforeReadOnly.contains(grid))
            continue;
        m_gridTriggersBeforeReadOnly.insert(grid, int(grid->editTriggers()));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void TF_DetailGrid2::restoreFromReadOnly()
{
    m_readOnly = false;
    for (auto it = m_enabledBeforeReadOnly.cbegin(); it != m_enabledBeforeReadOnly.cend(); ++it) {
        // Keys mix widgets and actions, so the cast decides which setter applies.
        if (auto* w = qobject_cast<QWidget*>(it.key()))
            w->setEnabled(it.value());
        else if (auto* a = qobject_cast<QAction*>(it.key()))
            a->setEnabled(it.value());
    }
    m_enabledBeforeReadOnly.clear();
    for (auto it = m_gridTriggersBeforeReadOnly.cbegin(); it != m_gridTriggersBeforeReadOnly.cend(); ++it) {
        if (auto* grid = qobject_cast<QAbstractItemView*>(it.key()))
            grid->setEditTriggers(QAbstractItemView::EditTriggers(it.value()));
    }
    m_gridTriggersBeforeReadOnly.clear();
}

bool TF_DetailGrid2::mayClose()
{
    // A read-only form has nothing to save, and m_closing marks a close whose answer was already
    // given.
    if (m_readOnly || m_closing)
        return true;
    // In variant 5, a pending edit runs the focused field's check first, and a throwing check
    // keeps the form open.
    if (m_variant5 && MainTable && MainTable->isOpen() && MainTable->state() != Dataset::State::Browse) {
        bool refused = false;
        errors::guard([&] {
            refused = true;
            runFocusedExitCheck();
            refused = false;
        });
        if (refused)
            return false;
    }
    if (!m_editor.hasChanges())
        return true;
    switch (m_editor.askClose(trBase("Dados alterados. Deseja gravar o registro?"))) {
    // The form closes only if Grava got through without throwing.
    case RecordEditor::CloseChoice::Save: {
        bool saved = false;
        errors::guard([&] {
            Grava();
            saved = true;
        });
        return saved;
    }
    case RecordEditor::CloseChoice::Discard:
        m_editor.discard();
        return true;
    case RecordEditor::CloseChoice::Stay:
        return false;
    }
    return false;
}

void TF_DetailGrid2::closeEvent(QCloseEvent* event)
{
    // "&Sair" and the menu's "&Sair" call close, so both reach this check.
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

void TF_DetailGrid2::reject()
{
    if (!mayClose())
        return;
    m_closing = true; // closing after the answer must not ask again
    TF_Global_Form::reject();
    m_closing = false;
}
