#pragma once

#include "RecordEditor.h"
#include "TF_Global_Form.h"

#include <QHash>
#include <QPointer>

#include <functional>

class Dataset;
class FieldBinding;

// The record-detail form: shows one record of the caller's dataset (kept in
// cached-update mode) for a new record, a change or a look, saves it with
// "&Grava" (or "&Grava" and a new one with "&Novo"), and asks before losing
// changes. With the session's NO_Update it opens read-only.
class TF_DetailGrid2 : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(Session& session, QWidget* parent = nullptr);

    // The edited dataset, owned by the caller.
    Dataset* MainTable = nullptr;
    // The control focused when the form is shown.
    QPointer<QWidget> FirstTabField;
    bool SaveObjectsNow = false;
    // Hooks around the unit of work (see RecordEditor).
    std::function<void(int)>& OnCommit;
    std::function<void()>& OnCancel;
    std::function<void(const std::function<void()>& commit)>& AroundCommit;
    bool NO_Insert() const { return m_editor.NO_Insert; }
    bool NO_Update() const { return m_editor.NO_Update; }
    bool NO_Delete() const { return m_editor.NO_Delete; }

    int NovoRegistro(Dataset& table);
    int AlteraRegistro(Dataset& table);
    void ExcluiRegistro(Dataset& table);
    int ConsultaRegistro(Dataset& table);
    // Saves the record (runs the focused field's exit check first). Forms
    // may do their own work before the save.
    virtual void Grava();

    bool isReadOnly() const { return m_readOnly; }

    // Ties a control to a field of MainTable (of the dataset each operation
    // is given).
    void bindField(QWidget& control, const QString& field);
    // The check a data field runs when the user leaves it; it refuses by
    // throwing (the error is shown and the focus stays).
    void setExitCheck(QWidget& control, std::function<void()> check);

    QPushButton* B_Grava = nullptr;
    QPushButton* B_Novo = nullptr;

protected:
    TF_DetailGrid2(Session& session, bool variant5, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The form's show handler: focuses FirstTabField. Forms add their own.
    virtual void FormShow();
    // Runs the exit check of the focused control, once.
    void runFocusedExitCheck();

    RecordEditor m_editor;
    bool m_variant5 = false;
    bool m_readOnly = false;

private:
    void build();
    void attach(Dataset& table);
    int showAndCancelLeftovers();
    void applyReadOnly();
    void restoreFromReadOnly();
    bool mayClose();

    QHash<QWidget*, std::function<void()>> m_exitChecks;
    QWidget* m_checkRunning = nullptr;
    QHash<QObject*, bool> m_enabledBeforeReadOnly;
    QList<std::pair<QPointer<QWidget>, QString>> m_fieldSpecs;
    QList<QPointer<FieldBinding>> m_bindings;
    QHash<QObject*, int> m_gridTriggersBeforeReadOnly;
    bool m_closing = false;
};

class TF_DetailGrid5 : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(Session& session, QWidget* parent = nullptr) : TF_DetailGrid2(session, true, parent) {}

    // Deletes with the given answer instead of asking.
    void ExcluiRegistro(Dataset& table, bool answer);
    using TF_DetailGrid2::ExcluiRegistro;
};
