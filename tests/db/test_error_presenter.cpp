// The error presenter against a real database: a failed accounting posting
// ("CTB_ONLINE") lists the inconsistencies its collector recorded and clears
// them, whatever happens on the way; any other error goes to the error dialog,
// whose copied technical text is the raw one.

#include "ErrorPresenter.h"
#include "Errors.h"
#include "InconsistenciaContabil.h"
#include "SessionFixture.h"
#include "TF_Erro.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <functional>
#include <optional>

namespace {

// Name of the second connection that SetUp opens and TearDown closes; collect writes through it,
// so its rows are not part of the transaction that failPosting begins on db.
const QString kCollector = QStringLiteral("coletor");
// Caption the presenter's list form must carry; the posting test expects it as the only modal
// form.
const QString kListCaption = QStringLiteral("Inconsistências Contábeis");
// Expected as both the print job's title and a heading inside the printed text, in the presenter
// path and when the list prints on its own.
const QString kReportTitle = QStringLiteral("Relação Inconsistências Contabilização");
// Differs in case from the name SetUpTestSuite inserts for company 1; the test expects exactly
// this form in the list's logic and on the printout.
const QString kCompanyName = QStringLiteral("FRIGORÍFICO VALE VERDE LTDA");
// The posting's failure as the accounting trigger raises it: the mark sits in
// the middle of the text.
const QString kPostingFailure =
    QStringLiteral("Falha ao contabilizar o romaneio 4521: CTB_ONLINE - lançamento rejeitado");

// Formats a list for failure output, e.g. {"a","b"} gives "[a | b]" and an empty list gives "[]".
std::string str(const QStringList& list)
{
    return '[' + list.join(QStringLiteral(" | ")).toStdString() + ']';
}

// Counts through the admin connection, so rows of every session are seen, unlike
// pendingOfThisSession.
int adminCount(const QString& sql)
{
    return testdb::adminScalar(sql).toInt();
}

// The database blocks the presenter ran, in order, as the test's statement
// triggers saw them (a statement that affects no row still counts).
QStringList blocksRun()
{
    // ORDER BY ordem follows the serial, so names come back in firing order; string_agg yields
    // NULL when no block ran.
    const QVariant text =
        testdb::adminScalar(QStringLiteral("SELECT string_agg(bloco, ',' ORDER BY ordem) FROM public.teste_blocos"));
    // NULL maps to an empty list because splitting an empty string would give one empty element;
    // "grava,zera,limpa" gives three entries.
    return text.isNull() ? QStringList() : text.toString().split(QLatin1Char(','));
}

// Field order is the order collect binds them: an integer, a timestamp, then four texts.
struct Inconsistency {
    int empresa;
    QString data; // ISO timestamp
    QString chave;
    QString especie;
    QString documento;
    QString descricao;
};

// Records one inconsistency the way a posting's collector does: on a
// connection of its own, for the posting session's key, so that the row
// survives the posting's rollback. Without a key, for the collector's own
// session.
void collect(const Inconsistency& i, const std::optional<QString>& sessionKey)
{
    // Passing false means the connection is not opened here; it must already be open from SetUp.
    QSqlQuery q(QSqlDatabase::database(kCollector, false));
    // With a key the function gets a seventh argument, the session key; without one it gets six.
    const QString sql = sessionKey
                            ? QStringLiteral("SELECT zarlo_fis.pkg_inconsistencia_contabil__registra_inconsistencia("
                                             "?::integer, ?::timestamp, ?::text, ?::text, ?::text, ?::text, ?::text)")
                            : QStringLiteral("SELECT zarlo_fis.pkg_inconsistencia_contabil__registra_inconsistencia("
                                             "?::integer, ?::timestamp, ?::text, ?::text, ?::text, ?::text)");
    // An ASSERT in a void helper returns from collect only, so the calling test keeps running
    // after a failure here.
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : QVariantList{i.empresa, i.data, i.chave, i.especie, i.documento, i.descricao})
        q.addBindValue(v);
    // Bound last to match the seventh placeholder.
    if (sessionKey)
        q.addBindValue(*sessionKey);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// Each test gets the module's db and session from SessionTest plus the collector connection; the
// suite's tables and triggers are created once for all tests.
class ErrorPresenterTest : public SessionTest {
protected:
    // teste_falha raises its argument as the error text, which is how failPosting makes a posting
    // fail; SECURITY DEFINER runs the block logger with its creator's rights, so logging does not
    // depend on the caller's grants.
    static void SetUpTestSuite()
    {
        testdb::adminExec(
            QStringLiteral("INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES"
                           " (1, 'Frigorífico Vale Verde Ltda'), (2, 'Frigorífico Vale Verde - Filial Norte')"));
        // What a posting writes before it fails; must not survive the failure.
        testdb::adminExec(QStringLiteral(
            "CREATE TABLE public.teste_lancamento (id integer PRIMARY KEY);"
            "GRANT SELECT, INSERT ON public.teste_lancamento TO zarlo_user;"
            "CREATE FUNCTION public.teste_falha(p text) RETURNS void LANGUAGE plpgsql AS"
            " $$ BEGIN RAISE EXCEPTION '%', p; END $$;"
            "CREATE TABLE public.teste_blocos (ordem serial PRIMARY KEY, bloco text);"
            "CREATE FUNCTION public.teste_registra_bloco() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS"
            " $$ BEGIN INSERT INTO public.teste_blocos (bloco) VALUES (TG_ARGV[0]); RETURN NULL; END $$;"
            "CREATE TRIGGER teste_grava AFTER INSERT ON zarlo_fis.inconsistencia_contabilizacao"
            " FOR EACH STATEMENT EXECUTE FUNCTION public.teste_registra_bloco('grava');"
            "CREATE TRIGGER teste_zera AFTER DELETE ON zarlo_fis.inconsistencia_contabil_pendente"
            " FOR EACH STATEMENT EXECUTE FUNCTION public.teste_registra_bloco('zera');"
            "CREATE TRIGGER teste_limpa AFTER DELETE ON zarlo_fis.inconsistencia_contabilizacao"
            " FOR EACH STATEMENT EXECUTE FUNCTION public.teste_registra_bloco('limpa');"));
    }

    void SetUp() override
    {
        SessionTest::SetUp();
        testdb::openHostConnection(kCollector);
        // The module session's key; collect passes it so rows are recorded for this session and
        // not the collector's.
        sessionKey = db.scalar(QStringLiteral("SELECT zarlo.sessao_id()")).toString();
        ASSERT_FALSE(sessionKey.isEmpty());
        // Rows persist between tests, so they are cleared here; teste_blocos goes last because the
        // two DELETEs before it fire the 'limpa' and 'zera' triggers, whose entries would
        // otherwise remain.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_fis.inconsistencia_contabilizacao;"
                                         "DELETE FROM zarlo_fis.inconsistencia_contabil_pendente;"
                                         "DELETE FROM public.teste_lancamento;"
                                         "DELETE FROM public.teste_blocos;"));
    }

    // The presenter is called directly here: no error may reach the module's
    // handler (a guarded button included).
    void TearDown() override
    {
        // Any error routed to the module's handler during the test fails it here, listed one per
        // line.
        EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
        // Closed before the base teardown, mirroring the order of SetUp.
        testdb::closeConnection(kCollector);
        SessionTest::TearDown();
    }

    // A posting that writes and then fails with `message`; the error as the
    // screen's handler would let it escape.
    DatabaseError failPosting(const QString& message, const std::function<void()>& whilePosting = {})
    {
        // The write and the failure share one transaction, so the tests can check that the write
        // is undone afterwards.
        db.begin();
        // Row 4521 is what the tests later count to show the posting left nothing.
        db.exec(QStringLiteral("INSERT INTO public.teste_lancamento (id) VALUES (:id)"), {{"id", 4521}});
        // Runs between the write and the failure, inside the open transaction; this is where tests
        // record inconsistencies.
        if (whilePosting)
            whilePosting();
        try {
            // The raised exception surfaces as a DatabaseError carrying the message.
            db.exec(QStringLiteral("SELECT public.teste_falha(:texto::text)"), {{"texto", message}});
        } catch (const DatabaseError& e) {
            return e;
        }
        // Reached only if nothing was thrown; the test is marked failed but still gets an error
        // built from the message.
        ADD_FAILURE() << "the posting did not fail";
        return DatabaseError(message, {}, {});
    }

    // Read in the module's own session, which is whose key the rows carry.
    int pendingOfThisSession()
    {
        // zarlo.sessao_id() is evaluated on db, so only rows carrying the module's own key are
        // counted.
        return db
            .scalar(QStringLiteral(
                "SELECT count(*) FROM zarlo_fis.inconsistencia_contabil_pendente WHERE sessao = zarlo.sessao_id()"))
            .toInt();
    }

    ErrorPresenter presenter{session};
    QString sessionKey;
};

// ---------------------------------------------------------------------------
// A failed accounting posting
// ---------------------------------------------------------------------------

TEST_F(ErrorPresenterTest, FailedPostingListsTheCollectedInconsistenciesThenClearsThem)
{
    // The 200 filler characters push the text past 250, so truncation of the description can be
    // checked; the ASSERT below confirms the length.
    const QString longText =
        QStringLiteral("Conta contábil de receita não parametrizada para a natureza de operação 5101 ") +
        QString(200, QLatin1Char('x')) + QStringLiteral("FIM");
    ASSERT_GT(longText.size(), 250);
    // Left by an earlier failure whose clean-up never ran: listed and cleared too.
    testdb::adminExec(
        QStringLiteral("INSERT INTO zarlo_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
                       "documento, descricao_erro)"
                       " VALUES (1, '2024-03-01 16:40', 'ROM-4400', 'NFE', '000101', 'Centro de custo inativo.')"));
    // Another workstation's pending inconsistency: not ours to store or clear.
    collect({2, QStringLiteral("2024-03-05 09:00"), QStringLiteral("ROM-9000"), QStringLiteral("NFS"),
             QStringLiteral("000999"), QStringLiteral("Outra estação.")},
            std::nullopt);
    // The setup inserts above fire the statement triggers too; clearing here leaves only the
    // presenter's blocks for the later check.
    testdb::adminExec(QStringLiteral("DELETE FROM public.teste_blocos"));

    // Three rows for this session: two for company 1 and one for company 2.
    const DatabaseError error = failPosting(kPostingFailure, [&] {
        collect({1, QStringLiteral("2024-03-05 10:15"), QStringLiteral("ROM-4521"), QStringLiteral("NFS"),
                 QStringLiteral("000245"), QStringLiteral("Conta contábil não encontrada para o produto 1020.")},
                sessionKey);
        collect({1, QStringLiteral("2024-03-04 08:00"), QStringLiteral("ROM-4519"), QStringLiteral("NFE"),
                 QStringLiteral("000198"), longText},
                sessionKey);
        collect({2, QStringLiteral("2024-03-05 10:15"), QStringLiteral("ROM-4520"), QStringLiteral("CTE"),
                 QStringLiteral("000077"),
                 QStringLiteral("Lançamento sem contrapartida: débito 1.250,00 e crédito 0,00.")},
                sessionKey);
    });
    // Precondition for this test: the mark is present but not at the start, so only a search
    // anywhere in the text finds it.
    ASSERT_TRUE(error.message().contains(QStringLiteral("CTB_ONLINE")));
    ASSERT_FALSE(error.message().startsWith(QStringLiteral("CTB_ONLINE")));

    // Taken from the server in DD/MM/YYYY, the form the period text is compared in.
    const QString today = testdb::adminScalar(QStringLiteral("SELECT to_char(current_date, 'DD/MM/YYYY')")).toString();
    bool driven = false;
    // The callback stands in for showing the modal form; its return value is the dialog result.
    ui.dialogs.onModal([&](QDialog& form) {
        driven = true;
        auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        auto* print = form.findChild<QPushButton*>(QStringLiteral("B_Imprime"));
        EXPECT_TRUE(grid && print);
        // Without both widgets the rest would dereference null, so the form is rejected at once.
        if (!grid || !print)
            return int(QDialog::Rejected);
        QAbstractItemModel* model = grid->model();
        // Fatal mode aborts on any model inconsistency while the tester lives, i.e. during the
        // checks below.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);

        QStringList captions;
        for (int c = 0; c < model->columnCount(); ++c)
            captions << model->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(captions, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));

        // Ordered by date and kind; the leftover row and the three stored.
        EXPECT_EQ(model->rowCount(), 4);
        QStringList documents, dates;
        for (int r = 0; r < model->rowCount(); ++r) {
            documents << model->index(r, 4).data().toString();
            dates << model->index(r, 1).data().toString();
        }
        // Same-date rows are ordered by kind: on 05/03 10:15 the CTE 000077 comes before the NFS
        // 000245.
        EXPECT_EQ(documents, QStringList({"000101", "000198", "000077", "000245"}));
        EXPECT_EQ(dates, QStringList({"01/03/2024", "04/03/2024", "05/03/2024", "05/03/2024"}));
        // Row 2 belongs to company 2, so this session's rows from both companies are listed.
        EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("2"));
        // The 250-character description cut is checked in the grid here and again in the printed
        // text below.
        EXPECT_EQ(model->index(1, 5).data().toString(), longText.left(250));

        // Valid only while the presenter's modal form is of this type.
        auto& list = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(form);
        EXPECT_EQ(list.logic().sEmpresaContabil, kCompanyName);
        // Both ends of the period are today, e.g. "05/03/2024 a 05/03/2024".
        EXPECT_EQ(list.logic().sPeriodoContabil, today + QStringLiteral(" a ") + today);
        // The stored rows are this session's until its clean-up: no other
        // workstation sees them meanwhile.
        EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM zarlo_fis.inconsistencia_contabilizacao")), 1);

        // Produces the single print job checked after translate returns.
        print->click();
        // Closing by rejection still has to leave everything cleared, as the checks below show.
        return int(QDialog::Rejected);
    });

    EXPECT_NO_THROW(presenter.translate(error));

    EXPECT_TRUE(driven);
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList({kListCaption}));
    EXPECT_TRUE(ui.dialogs.errorsShown().isEmpty());
    EXPECT_TRUE(ui.dialogs.shown().isEmpty()) << str(ui.dialogs.texts());

    ASSERT_EQ(ui.printing.jobs.size(), 1);
    const RecordedPrinting::Job& job = ui.printing.jobs.first();
    EXPECT_EQ(job.title, kReportTitle);
    EXPECT_TRUE(job.text.contains(kReportTitle));
    EXPECT_TRUE(job.text.contains(QStringLiteral("Empresa: ") + kCompanyName)) << job.text.toStdString();
    EXPECT_TRUE(job.text.contains(QStringLiteral("Período: ") + today + QStringLiteral(" a ") + today));
    for (const char* document : {"000101", "000198", "000077", "000245", "ROM-4520", "04/03/2024"})
        EXPECT_TRUE(job.text.contains(QString::fromLatin1(document))) << document;
    EXPECT_TRUE(job.text.contains(longText.left(250)));
    // Containing the first 250 characters but not the first 251 shows exactly 250 were printed.
    EXPECT_FALSE(job.text.contains(longText.left(251)));

    // Stored, then cleared in that order; the posting itself stays undone.
    EXPECT_EQ(blocksRun(), QStringList({"grava", "zera", "limpa"}));
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM zarlo_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(pendingOfThisSession(), 0);
    // The one pending row left is the other workstation's, collected without our key.
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM zarlo_fis.inconsistencia_contabil_pendente")), 1);
    // The posting's row 4521 was rolled back.
    EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM public.teste_lancamento")), 0);
    EXPECT_FALSE(db.inTransaction());
    // The presenter keeps the raw message as its technical text.
    EXPECT_EQ(presenter.sMensagemTecnica(), error.message());
}

TEST_F(ErrorPresenterTest, OnlyTheExactMarkTakesTheAccountingPath)
{
    struct Case {
        const char* label;
        QString message;
        bool accounting;
    };
    const Case cases[] = {
        {"mark at the start of an error of the module", QStringLiteral("CTB_ONLINE: lote 12 sem conta"), true},
        {"mark at the very end", QStringLiteral("Falha na contabilização CTB_ONLINE"), true},
        {"lower case is an ordinary error", QStringLiteral("Falha ctb_online no lote 12"), false},
        {"without the underscore", QStringLiteral("Falha CTB ONLINE no lote 12"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui.dialogs.clear();
        testdb::adminExec(QStringLiteral("DELETE FROM public.teste_blocos"));

        // The path is chosen from the message text alone, here in an AppError; the mark must
        // appear exactly, in upper case with the underscore.
        EXPECT_NO_THROW(presenter.translate(AppError(c.message)));

        // Nothing was pending, so there is no list to show either way.
        EXPECT_TRUE(ui.dialogs.modalForms().isEmpty()) << str(ui.dialogs.modalForms());
        if (c.accounting) {
            EXPECT_TRUE(ui.dialogs.errorsShown().isEmpty());
            // Even with nothing collected, the store and both clean-ups run in order.
            EXPECT_EQ(blocksRun(), QStringList({"grava", "zera", "limpa"}));
        } else {
            ASSERT_EQ(ui.dialogs.errorsShown().size(), 1);
            EXPECT_EQ(ui.dialogs.errorsShown().first().technical, c.message);
            // An ordinary error touches neither inconsistency table.
            EXPECT_TRUE(blocksRun().isEmpty()) << str(blocksRun());
        }
        EXPECT_FALSE(db.inTransaction());
    }
}

TEST_F(ErrorPresenterTest, FailureOnTheWayStillClearsEverythingAndShowsThePostingError)
{
    struct Case {
        const char* label;
        QString apply; // administrative change for the case, and its undo
        QString undo;
        std::function<int(QDialog&)> onModal;
        bool listShown;
        const char* failureWord; // in the technical text after the posting's error
    };
    const Case cases[] = {
        {"inconsistencies cannot be stored",
         QStringLiteral("REVOKE INSERT ON zarlo_fis.inconsistencia_contabilizacao FROM zarlo_user"),
         QStringLiteral("GRANT INSERT ON zarlo_fis.inconsistencia_contabilizacao TO zarlo_user"),
         {},
         false,
         "permission denied"},
        {"list cannot be read",
         QStringLiteral("REVOKE SELECT ON zarlo_fis.inconsistencia_contabilizacao FROM zarlo_user"),
         QStringLiteral("GRANT SELECT ON zarlo_fis.inconsistencia_contabilizacao TO zarlo_user"),
         {},
         false,
         "permission denied"},
        {"list fails while shown",
         {},
         {},
         [](QDialog&) -> int { throw AppError(QStringLiteral("janela fechada à força")); },
         true,
         "janela fechada à força"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui.dialogs.clear();
        // The first two cases set no callback, since their failure comes before any list is shown.
        ui.dialogs.onModal(c.onModal);
        // A leftover row is inserted in every iteration, so each case has to clear it again.
        testdb::adminExec(
            QStringLiteral("INSERT INTO zarlo_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
                           "documento, descricao_erro)"
                           " VALUES (1, '2024-03-01 16:40', 'ROM-4400', 'NFE', '000101', 'Centro de custo inativo.')"));
        const DatabaseError error = failPosting(kPostingFailure, [&] {
            collect({1, QStringLiteral("2024-03-05 10:15"), QStringLiteral("ROM-4521"), QStringLiteral("NFS"),
                     QStringLiteral("000245"), QStringLiteral("Conta contábil não encontrada.")},
                    sessionKey);
        });
        {
            // Scoped to this block, so the administrative change covers only the translate call.
            std::optional<testdb::SchemaChange> change;
            if (!c.apply.isEmpty())
                change.emplace(c.apply, c.undo);
            EXPECT_NO_THROW(presenter.translate(error));
        }

        EXPECT_EQ(ui.dialogs.modalForms().size(), c.listShown ? 1 : 0);
        // The user learns that the posting failed, and support gets both texts.
        ASSERT_EQ(ui.dialogs.errorsShown().size(), 1);
        const auto& shown = ui.dialogs.errorsShown().first();
        EXPECT_TRUE(shown.shown.contains(QStringLiteral("Falha ao contabilizar o romaneio 4521")))
            << shown.shown.toStdString();
        EXPECT_TRUE(shown.technical.startsWith(error.message())) << shown.technical.toStdString();
        // After the posting's raw message, the technical text carries the failure met on the way.
        EXPECT_TRUE(shown.technical.mid(error.message().size()).contains(QString::fromUtf8(c.failureWord)))
            << shown.technical.toStdString();

        EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM zarlo_fis.inconsistencia_contabilizacao")), 0);
        EXPECT_EQ(pendingOfThisSession(), 0);
        EXPECT_EQ(adminCount(QStringLiteral("SELECT count(*) FROM public.teste_lancamento")), 0);
        EXPECT_FALSE(db.inTransaction());
        // The connection still answers queries after the failure.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    }
}

TEST_F(ErrorPresenterTest, ReportThatNoPrinterTookIsReported)
{
    InconsistenciaContabil list(session);
    list.open();
    // The recorded printer refuses the job, which the list must report as a warning.
    ui.printing.succeed = false;
    list.imprime();

    ASSERT_EQ(ui.printing.jobs.size(), 1);
    EXPECT_EQ(ui.printing.jobs.first().title, kReportTitle);
    ASSERT_EQ(ui.dialogs.shown().size(), 1);
    EXPECT_EQ(ui.dialogs.shown().first().kind, seam::MessageKind::Warning);
}

// ---------------------------------------------------------------------------
// Any other error
// ---------------------------------------------------------------------------

TEST_F(ErrorPresenterTest, CopiedTechnicalTextIsTheRawMessageNotTheTranslatedOne)
{
    // Row 7 is written first so that the second insert breaks the primary key.
    db.exec(QStringLiteral("INSERT INTO public.teste_lancamento (id) VALUES (7)"));
    std::optional<DatabaseError> error;
    try {
        db.exec(QStringLiteral("INSERT INTO public.teste_lancamento (id) VALUES (7)"));
    } catch (const DatabaseError& e) {
        error = e;
    }
    ASSERT_TRUE(error);
    // A non-accounting error, so it goes to the error dialog.
    presenter.translate(*error);

    ASSERT_EQ(ui.dialogs.errorsShown().size(), 1);
    const auto shown = ui.dialogs.errorsShown().first();
    EXPECT_EQ(shown.technical, error->message());
    // The shown text is the translated one, which must differ from the raw message.
    ASSERT_NE(shown.shown, shown.technical);
    EXPECT_TRUE(shown.shown.contains(QStringLiteral("duplicado"))) << shown.shown.toStdString();
    EXPECT_TRUE(ui.dialogs.modalForms().isEmpty());

    // What the production dialog does with the pair it is given.
    TF_Erro dialog;
    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* copy = dialog.findChild<QAction*>(QStringLiteral("CopiarInformacoesTecnicas"));
    ASSERT_TRUE(memo && copy);
    memo->setPlainText(shown.shown);
    dialog.sMensagemTecnica = shown.technical;
    // Cleared first so a stale clipboard cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    copy->trigger();

    // Copy places the shown text and the technical text under two fixed headings, separated by a
    // blank line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("****** Mensagem Exibida ******\n") + shown.shown +
                                                        QStringLiteral("\n\n****** Mensagem Técnica ******\n") +
                                                        error->message());
}

} // namespace
