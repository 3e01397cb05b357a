// The standard forms: saving and deleting a record inside a unit of work,
// the read-only showing, the close question, Enter moving between controls,
// and the small OK/Cancel dialogs.

#include "Dataset.h"
#include "DatasetModel.h"
#include "Errors.h"
#include "Session.h"
#include "SessionFixture.h"
#include "TF_DetailGrid2.h"
#include "TF_EntryGrid2.h"
#include "TFilter.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A stoppage reason, as its register edits it.
class MotivoForm : public TF_DetailGrid2 {
public:
    // The widgets go into the body in the order edit, memo, grid, which is the order Enter walks
    // in the Enter test; FirstTabField is why the description edit has focus when the form opens.
    MotivoForm(Session& s, bool variant5) : TF_DetailGrid2(s, variant5, nullptr)
    {
        setWindowTitle(QStringLiteral("Motivo de Paralisação"));
        EditDescricao = new QLineEdit(this);
        EditDescricao->setObjectName(QStringLiteral("EditDescricao"));
        MemoObservacao = new QPlainTextEdit(this);
        MemoObservacao->setObjectName(QStringLiteral("MemoObservacao"));
        Grid = new QTableView(this);
        body()->addWidget(EditDescricao);
        body()->addWidget(MemoObservacao);
        body()->addWidget(Grid);
        bindField(*EditDescricao, QStringLiteral("descricao_motivo"));
        bindField(*MemoObservacao, QStringLiteral("observacao"));
        FirstTabField = EditDescricao;
    }
    QLineEdit* EditDescricao;
    QPlainTextEdit* MemoObservacao;
    QTableView* Grid;
};

// Every test starts from exactly two stoppage reasons, ids 1 and 2, with `motivos` open over them
// in id order and its changes cached until applied.
class BaseFormsTest : public SessionTest {
protected:
    void SetUp() override
    {
        // Runs as administrator before the session is set up, replacing whatever a previous test
        // left, so each test sees the same two rows.
        testdb::adminExec(
            QStringLiteral("DELETE FROM zarlo_pcp.motivo_paralisacao;"
                           "INSERT INTO zarlo_pcp.motivo_paralisacao VALUES (1, 'Falta de caminhão', NULL),"
                           " (2, 'Chuva', 'doca alagada')"));
        SessionTest::SetUp();
        motivos.setSql(QStringLiteral("SELECT id_motivo_paralisacao, descricao_motivo, observacao "
                                      "FROM zarlo_pcp.motivo_paralisacao ORDER BY id_motivo_paralisacao"));
        // With cached updates an edit stays in the dataset until applied, which lets the tests
        // check hasPendingUpdates after a save, a discard or a failed delete.
        motivos.setCachedUpdates(true);
        // The insert's key is the next sequence value plus 100, at least 101, so a new reason
        // always sorts after ids 1 and 2 and shows up last in descricoes(); update and delete find
        // the row by its old key.
        motivos.setUpdateSql(
            QStringLiteral("UPDATE zarlo_pcp.motivo_paralisacao SET descricao_motivo = :descricao_motivo, "
                           "observacao = :observacao WHERE id_motivo_paralisacao = :old_id_motivo_paralisacao"),
            QStringLiteral(
                "INSERT INTO zarlo_pcp.motivo_paralisacao (id_motivo_paralisacao, descricao_motivo, observacao) "
                "VALUES (nextval('zarlo_pcp.sq_motivo_paralisacao') + 100, :descricao_motivo, :observacao)"),
            QStringLiteral(
                "DELETE FROM zarlo_pcp.motivo_paralisacao WHERE id_motivo_paralisacao = :old_id_motivo_paralisacao"));
        motivos.open();
    }

    // Reads through the connection rather than the dataset, so it shows only what was written,
    // never what the form holds unsaved.
    QStringList descricoes()
    {
        QStringList out;
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT descricao_motivo FROM zarlo_pcp.motivo_paralisacao ORDER BY id_motivo_paralisacao"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Selecting everything first makes the typed text replace the field's value instead of adding
    // to it.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    Dataset motivos{db};
};

TEST_F(BaseFormsTest, NewRecordIsSavedInOneUnitOfWork)
{
    MotivoForm form(session, false);
    QList<bool> commitsInsideTransaction;
    // Collects, for each commit, whether it ran inside an open transaction; a new record is
    // expected to commit with kind 0.
    form.OnCommit = [&](int kind) {
        EXPECT_EQ(kind, 0);
        commitsInsideTransaction << db.inTransaction();
    };
    // The handler runs while the form is shown modally, and what it returns is what NovoRegistro
    // returns.
    ui.dialogs.onModal([&](QDialog& d) {
        EXPECT_EQ(QApplication::focusWidget(), form.EditDescricao); // FirstTabField
        type(form.EditDescricao, QStringLiteral("Quebra da esteira"));
        QTest::mouseClick(form.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(form.NovoRegistro(motivos), QDialog::Accepted);
    // Exactly one commit, inside the transaction, and none left open afterwards.
    EXPECT_EQ(commitsInsideTransaction, QList<bool>{true});
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(descricoes(), (QStringList{QStringLiteral("Falta de caminhão"), QStringLiteral("Chuva"),
                                         QStringLiteral("Quebra da esteira")}));
    EXPECT_FALSE(motivos.hasPendingUpdates());
    EXPECT_TRUE(errorsSeen.isEmpty());
}

TEST_F(BaseFormsTest, FailedSaveRollsBackAndKeepsTheRecordToSaveAgain)
{
    MotivoForm form(session, false);
    int attempts = 0;
    // Only the first save is refused; the second goes through.
    form.OnCommit = [&](int) {
        if (++attempts == 1)
            throw AppError(QStringLiteral("Integração recusou o registro."));
    };
    ui.dialogs.onModal([&](QDialog& d) {
        type(form.EditDescricao, QStringLiteral("Falta de energia"));
        QTest::mouseClick(form.B_Grava, Qt::LeftButton);
        // Refused: the form stays, nothing was written, the record is editable.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(errorsSeen, QStringList{QStringLiteral("Integração recusou o registro.")});
        EXPECT_EQ(descricoes().size(), 2);
        // After the refusal the dataset is still editing the new record, not browsing, so the
        // second click saves it.
        EXPECT_NE(motivos.state(), Dataset::State::Browse);
        // The second try writes the new record, once, as a new record.
        QTest::mouseClick(form.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(form.NovoRegistro(motivos), QDialog::Accepted);
    // Exactly one new row: the refused attempt wrote nothing that stayed.
    EXPECT_EQ(descricoes(), (QStringList{QStringLiteral("Falta de caminhão"), QStringLiteral("Chuva"),
                                         QStringLiteral("Falta de energia")}));
}

TEST_F(BaseFormsTest, WithoutUpdateRightTheFormIsReadOnlyAndNeverAsks)
{
    // Arguments are insert, update and delete restrictions, as in the register test's cases; this
    // one takes the update right away.
    db.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_restricoes(0, 1, 0)"));
    MotivoForm form(session, false);
    motivos.first();
    ui.dialogs.onModal([&](QDialog& d) {
        EXPECT_TRUE(form.isReadOnly());
        EXPECT_TRUE(form.B_Sair->isEnabled());
        EXPECT_TRUE(form.M_Sair->isEnabled());
        EXPECT_FALSE(form.B_Grava->isEnabled());
        EXPECT_FALSE(form.B_Novo->isEnabled());
        EXPECT_EQ(form.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        type(form.EditDescricao, QStringLiteral("mudado"));
        QTest::mouseClick(form.B_Sair, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    // Typing into the read-only form and leaving writes nothing and asks nothing.
    form.AlteraRegistro(motivos);
    EXPECT_TRUE(ui.dialogs.shown().isEmpty()); // no close question
    EXPECT_EQ(descricoes().first(), QStringLiteral("Falta de caminhão"));

    // The next new record restores what the read-only showing switched off.
    db.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_restricoes(0, 0, 0)"));
    ui.dialogs.onModal([&](QDialog& d) {
        EXPECT_FALSE(form.isReadOnly());
        EXPECT_TRUE(form.B_Grava->isEnabled());
        EXPECT_TRUE(form.B_Novo->isEnabled());
        EXPECT_NE(form.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        return d.result();
    });
    // A new record with the right back must find the buttons and grid editing switched on again.
    form.NovoRegistro(motivos);
    // The new record opened above was left without saving, so only the two fixture rows remain.
    EXPECT_EQ(motivos.rowCount(), 2); // the unsaved new record was dropped
}

// First pass: Cancel keeps the form, then Escape with No discards and runs OnCancel; second pass:
// Yes saves through the menu item.
TEST_F(BaseFormsTest, CloseQuestionSavesDiscardsOrStays)
{
    MotivoForm form(session, false);
    bool cancelled = false;
    form.OnCancel = [&] { cancelled = true; };
    motivos.first();
    const QString question = QStringLiteral("Dados alterados. Deseja gravar o registro?");

    ui.dialogs.onModal([&](QDialog& d) {
        type(form.EditDescricao, QStringLiteral("Falta de motorista"));
        // Answers are queued before the action that asks; each close question takes the next one.
        ui.dialogs.answer(seam::Button::Cancel);
        QTest::mouseClick(form.B_Sair, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        ui.dialogs.answer(seam::Button::No);
        // Escape goes through the same close question as the Exit button, so two questions are
        // counted.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    form.AlteraRegistro(motivos);
    EXPECT_EQ(ui.dialogs.texts(), (QStringList{question, question}));
    // The close question offers all three choices.
    EXPECT_EQ(ui.dialogs.shown().first().buttons, seam::Button::Yes | seam::Button::No | seam::Button::Cancel);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(motivos.value(QStringLiteral("descricao_motivo")).toString(), QStringLiteral("Falta de caminhão"));
    EXPECT_FALSE(motivos.hasPendingUpdates());

    ui.dialogs.clear();
    ui.dialogs.onModal([&](QDialog& d) {
        type(form.EditDescricao, QStringLiteral("Falta de motorista"));
        ui.dialogs.answer(seam::Button::Yes);
        form.M_Sair->trigger();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    form.AlteraRegistro(motivos);
    EXPECT_EQ(descricoes().first(), QStringLiteral("Falta de motorista"));
    // No answer left in the queue: the Yes was taken by the menu item's question.
    EXPECT_EQ(ui.dialogs.pendingAnswers(), 0);
}

TEST_F(BaseFormsTest, DeleteAsksAndUndoesAFailedDeletion)
{
    MotivoForm form(session, false);
    QList<int> kinds;
    bool refuse = true;
    form.OnCommit = [&](int kind) {
        kinds << kind;
        if (refuse)
            throw AppError(QStringLiteral("Motivo usado em paralisações."));
    };
    motivos.first();

    // Answered No, nothing is committed.
    ui.dialogs.answer(seam::Button::No);
    form.ExcluiRegistro(motivos);
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("Deseja excluir registro?")});
    EXPECT_TRUE(kinds.isEmpty());

    ui.dialogs.answer(seam::Button::Yes);
    // Answered Yes, the refusal from OnCommit leaves ExcluiRegistro as AppError; the row is back
    // in the dataset, still in the table, and no transaction is left open.
    EXPECT_THROW(form.ExcluiRegistro(motivos), AppError);
    EXPECT_EQ(motivos.rowCount(), 2);
    EXPECT_EQ(descricoes().size(), 2);
    EXPECT_FALSE(db.inTransaction());

    // Variant 5 may take the answer instead of asking.
    refuse = false;
    ui.dialogs.clear();
    // The variant 5 form, given true as ExcluiRegistro's second argument, deletes without showing
    // a question.
    TF_DetailGrid5 form5(session);
    form5.OnCommit = form.OnCommit;
    // Deleting id 2 ('Chuva') leaves only 'Falta de caminhão'.
    motivos.locate(QStringLiteral("id_motivo_paralisacao"), 2);
    form5.ExcluiRegistro(motivos, true);
    EXPECT_TRUE(ui.dialogs.shown().isEmpty());
    // Delete commits with kind 1: once refused above, once here.
    EXPECT_EQ(kinds, (QList<int>{1, 1}));
    EXPECT_EQ(descricoes(), QStringList{QStringLiteral("Falta de caminhão")});
    EXPECT_FALSE(motivos.hasPendingUpdates());
}

TEST_F(BaseFormsTest, LookingAtARecordDisablesSavingForThatShowingOnly)
{
    for (const bool variant5 : {false, true}) {
        SCOPED_TRACE(variant5 ? "variant 5" : "variant 2");
        MotivoForm form(session, variant5);
        // Disabled before the showing, so the test can tell giving back the old state from simply
        // enabling.
        form.B_Novo->setEnabled(false); // switched off by the screen before
        ui.dialogs.onModal([&](QDialog& d) {
            EXPECT_FALSE(form.B_Grava->isEnabled());
            EXPECT_FALSE(form.B_Novo->isEnabled());
            return d.result();
        });
        // While the record is shown both buttons are off; afterwards saving is back on.
        form.ConsultaRegistro(motivos);
        EXPECT_TRUE(form.B_Grava->isEnabled());
        // Variant 5 gives back the state the button had; variant 2 enables it.
        EXPECT_EQ(form.B_Novo->isEnabled(), !variant5);
    }
}

TEST_F(BaseFormsTest, SavingRunsTheFocusedFieldsExitCheckOnce)
{
    MotivoForm form(session, false);
    int checks = 0;
    // The check refuses an empty description and counts each time it runs.
    form.setExitCheck(*form.EditDescricao, [&] {
        ++checks;
        if (form.EditDescricao->text().trimmed().isEmpty())
            throw AppError(QStringLiteral("Informe a descrição."));
    });
    ui.dialogs.onModal([&](QDialog& d) {
        form.EditDescricao->setFocus();
        // Saving with the focused field empty runs its check, whose error keeps the form open.
        QTest::mouseClick(form.B_Grava, Qt::LeftButton); // empty: refused
        EXPECT_TRUE(d.isVisible());
        type(form.EditDescricao, QStringLiteral("Greve"));
        // The counter is reset so only the checks of the second save are counted: exactly one.
        checks = 0;
        form.EditDescricao->setFocus();
        form.Grava();
        EXPECT_EQ(checks, 1);
        d.accept();
        return d.result();
    });
    form.NovoRegistro(motivos);
    // Only the first, refused save reported an error.
    EXPECT_EQ(errorsSeen, QStringList{QStringLiteral("Informe a descrição.")});
    EXPECT_EQ(descricoes().last(), QStringLiteral("Greve"));
}

TEST_F(BaseFormsTest, EnterMovesOnButKeepsItsMeaningInVariant5Texts)
{
    for (const bool variant5 : {false, true}) {
        SCOPED_TRACE(variant5 ? "variant 5" : "variant 2");
        MotivoForm form(session, variant5);
        // Two columns, so Enter in the grid goes from column 0 to 1 and then wraps.
        DatasetModel model(motivos);
        model.setColumns({{QStringLiteral("id_motivo_paralisacao"), QStringLiteral("Código"), {}, {}, false, false},
                          {QStringLiteral("descricao_motivo"), QStringLiteral("Descrição"), {}, {}, false, false}});
        bindGridToDataset(*form.Grid, model);
        // Shown and events processed so that focus changes are real.
        form.show();
        QApplication::processEvents();

        form.EditDescricao->setFocus();
        QTest::keyClick(form.EditDescricao, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form.MemoObservacao);

        form.MemoObservacao->setPlainText(QStringLiteral("a"));
        form.MemoObservacao->moveCursor(QTextCursor::End);
        QTest::keyClick(form.MemoObservacao, Qt::Key_Return);
        // In variant 5 Enter in the memo inserts a line break and keeps focus; in variant 2 the
        // text is unchanged and focus goes on to the grid.
        if (variant5) {
            EXPECT_EQ(form.MemoObservacao->toPlainText(), QStringLiteral("a\n"));
            EXPECT_EQ(QApplication::focusWidget(), form.MemoObservacao);
        } else {
            EXPECT_EQ(form.MemoObservacao->toPlainText(), QStringLiteral("a"));
            EXPECT_EQ(QApplication::focusWidget(), form.Grid);
        }

        // In a grid Enter walks the columns and wraps to the first.
        form.Grid->setFocus();
        form.Grid->setCurrentIndex(model.index(0, 0));
        QTest::keyClick(form.Grid, Qt::Key_Return);
        EXPECT_EQ(form.Grid->currentIndex().column(), 1);
        QTest::keyClick(form.Grid, Qt::Key_Return);
        EXPECT_EQ(form.Grid->currentIndex().column(), 0);
        EXPECT_EQ(form.Grid->currentIndex().row(), 0);
        // Drops whatever the pass left pending so the next variant starts from the stored rows.
        motivos.cancelUpdates();
        form.hide();
    }
}

TEST_F(BaseFormsTest, RegisterFollowsTheRestrictionsAndSortsByTitle)
{
    // Restrictions to set, 1 meaning restricted, and the expected state of New, Delete and the
    // Altera button's caption.
    struct Case {
        int noInsert, noUpdate, noDelete;
        bool novo, exclui;
        const char* altera;
    } cases[] = {
        {0, 0, 0, true, true, "&Altera"},
        {1, 1, 1, false, false, "&Visualiza"},
        {0, 1, 0, true, true, "&Visualiza"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altera);
        db.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_restricoes(%1, %2, %3)")
                    .arg(c.noInsert)
                    .arg(c.noUpdate)
                    .arg(c.noDelete));
        // A fresh dataset per case so the register opens it under that case's restrictions.
        Dataset table(db);
        table.setSql(motivos.sql());
        TF_EntryGrid2 grid(session, table);
        // Fatal mode checks the model's consistency all through the case.
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid.show();
        QApplication::processEvents();
        EXPECT_TRUE(table.isOpen());
        EXPECT_EQ(grid.model()->rowCount(), 2);
        EXPECT_EQ(grid.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(grid.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(grid.B_Altera->text(), QString::fromLatin1(c.altera));
    }
    // Puts the rights back so the sorting part has every right.
    db.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_restricoes(0, 0, 0)"));

    Dataset table(db);
    table.setSql(motivos.sql());
    TF_EntryGrid2 grid(session, table);
    grid.show();
    QApplication::processEvents();
    const int descricao = table.fieldIndex(QStringLiteral("descricao_motivo"));
    // Two clicks on the description header; the point is 5 pixels inside that section.
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(grid.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid.DBGrid1->horizontalHeader()->sectionViewportPosition(descricao) + 5, 5));
    // Sorting twice leaves one marker and one ORDER BY after it, so a new sort replaces the clause
    // instead of adding another.
    EXPECT_EQ(table.sql().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    // Clicked twice: the marker and one order line after it.
    const QString after = table.sql().section(QStringLiteral("/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(after.count(QStringLiteral("ORDER BY"), Qt::CaseInsensitive), 1) << table.sql().toStdString();
    // 'Chuva' sorts before 'Falta de caminhão', so it is first.
    EXPECT_EQ(table.value(0, descricao).toString(), QStringLiteral("Chuva"));
    EXPECT_TRUE(errorsSeen.isEmpty());
}

// An OK handler that keeps the dialog open until `valid` is set, then accepts.
class CheckedFilter : public TFilter {
public:
    using TFilter::TFilter;
    bool valid = false;

protected:
    void B_OKClick() override
    {
        if (!valid) {
            // Without a modal result the dialog would not close on OK.
            m_closeOnOk = false; // say why and stay
            return;
        }
        setModalResult(QDialog::Accepted);
    }
};

TEST_F(BaseFormsTest, FilterDialogClosesCancelledUnlessTheHandlerSaysOtherwise)
{
    TFilter plain(session);
    ui.dialogs.onModal([&](QDialog& d) {
        QTest::mouseClick(plain.B_OK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    // A plain filter's OK closes the dialog, but with Rejected, since its handler sets no result.
    EXPECT_EQ(plain.showModal(), QDialog::Rejected);

    CheckedFilter checked(session);
    ui.dialogs.onModal([&](QDialog& d) {
        QTest::mouseClick(checked.B_OK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        checked.valid = true;
        QTest::mouseClick(checked.B_OK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(checked.showModal(), QDialog::Accepted);

    ui.dialogs.onModal([&](QDialog& d) {
        QTest::mouseClick(checked.B_Cancela, Qt::LeftButton);
        return d.result();
    });
    // Shown again after Accepted, Cancel still returns Rejected.
    EXPECT_EQ(checked.showModal(), QDialog::Rejected);
}

} // namespace
