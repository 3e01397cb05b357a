// A connection that goes away under the session: the server ends the
// session, or the network drops it. The user reads a plain message (no
// server text, no statement), nothing half-done stays, and the session
// opens again with its settings and role, on the host's own connection.

#include "Database.h"
#include "ErrorGuard.h"
#include "ErrorPresenter.h"
#include "Errors.h"
#include "SessionFixture.h"
#include "TF_Erro.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace {

class LostConnectionTest : public SessionTest {
protected:
    static void SetUpTestSuite()
    {
        loadOnce("marks", QStringLiteral("CREATE TABLE IF NOT EXISTS public.marca (texto text);"
                                         "GRANT ALL ON public.marca TO zarlo_user"));
    }

    void SetUp() override
    {
        SessionTest::SetUp();
        testdb::adminExec(QStringLiteral("DELETE FROM public.marca"));
        // The session as the suite's connection step leaves it, plus a
        // setting of the session's own.
        db.exec(QStringLiteral("SELECT zarlo.set_nls_parameters()"));
        db.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_restricoes(1, 0, NULL)"));
        db.exec(QStringLiteral("SELECT zarlo.sessao_id()"));
        db.rememberSession();
    }

    int backendPid() { return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); }

    // The server ends the session, as an administrator or a restart does.
    static void endOnServer(int pid)
    {
        testdb::adminExec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        waitGone(pid);
    }

    static bool gone(int pid)
    {
        return testdb::adminScalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid))
                   .toInt() == 0;
    }

    static void waitGone(int pid)
    {
        for (int i = 0; i < 100 && !gone(pid); ++i)
            QThread::msleep(20);
    }

    // What the session is: role, date style, its own setting and its key.
    QString sessionState()
    {
        return db
            .scalar(QStringLiteral("SELECT current_user || '|' || current_setting('DateStyle') || '|' ||"
                                   "       COALESCE(zarlo.pkg_zarlo__get_no_insert()::text, '-') || '|' ||"
                                   "       zarlo.sessao_id()"))
            .toString();
    }

    static int marks() { return testdb::adminScalar(QStringLiteral("SELECT count(*) FROM public.marca")).toInt(); }

    ErrorPresenter presenter{session};
};

TEST_F(LostConnectionTest, EndedSessionIsReportedPlainlyAndOpensAgainAsItWas)
{
    const QString before = sessionState();
    ASSERT_TRUE(before.startsWith(QStringLiteral("zarlo_user|ISO, DMY|1|"))) << before.toStdString();
    const int pid = backendPid();
    endOnServer(pid);

    try {
        db.exec(QStringLiteral("SELECT 1"));
        FAIL() << "the statement ran on an ended session";
    } catch (const ConnectionLostError& e) {
        EXPECT_EQ(e.message(), Database::connectionLostMessage());
        EXPECT_TRUE(e.serverText().contains(QStringLiteral("terminating connection"))) << e.serverText().toStdString();
    }
    EXPECT_TRUE(db.connectionLost());
    // Refused at once afterwards, with the same message, until reopened.
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT 2")), ConnectionLostError);

    EXPECT_EQ(db.ensureConnected(), Database::Reconnection::Reopened);
    EXPECT_FALSE(db.connectionLost());
    EXPECT_NE(backendPid(), pid);
    EXPECT_EQ(sessionState(), before); // same role, settings and session key
    // The host's own handle is on the new session too.
    QSqlQuery host(QSqlDatabase::database(kHostConnection, false));
    ASSERT_TRUE(host.exec(QStringLiteral("SELECT current_user")) && host.next());
    EXPECT_EQ(host.value(0).toString(), QStringLiteral("zarlo_user"));

    const std::optional<ConnectionLoss> loss = db.takeConnectionLoss();
    ASSERT_TRUE(loss.has_value());
    EXPECT_FALSE(loss->inTransaction);
    EXPECT_FALSE(db.takeConnectionLoss().has_value());
    EXPECT_EQ(db.ensureConnected(), Database::Reconnection::NotNeeded);
}

// What the loss tells about the work under way, by where it met it.
TEST_F(LostConnectionTest, LossTellsWhetherTheInterruptedWorkMayHaveBeenCommitted)
{
    struct Case {
        const char* name;
        bool transaction;
        QString statement;
        bool inTransaction;
        bool outcomeUnknown;
    };
    const QList<Case> cases{
        {"a write inside a transaction", true, QStringLiteral("INSERT INTO public.marca VALUES ('b')"), true, false},
        {"the commit", true, QStringLiteral("COMMIT"), true, true},
        {"a write on its own", false, QStringLiteral("INSERT INTO public.marca VALUES ('c')"), false, true},
        {"a transaction's start", false, QStringLiteral("BEGIN"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.transaction) {
            db.begin();
            db.exec(QStringLiteral("INSERT INTO public.marca VALUES ('a')"));
        }
        endOnServer(backendPid());
        EXPECT_THROW(db.exec(c.statement), ConnectionLostError);
        db.ensureConnected();
        const std::optional<ConnectionLoss> loss = db.takeConnectionLoss();
        ASSERT_TRUE(loss.has_value());
        EXPECT_EQ(loss->inTransaction, c.inTransaction);
        EXPECT_EQ(loss->outcomeUnknown, c.outcomeUnknown);
        EXPECT_EQ(marks(), 0); // the server undid what was not committed
        EXPECT_FALSE(db.inTransaction());
    }
}

TEST_F(LostConnectionTest, PresenterShowsThePlainMessageWithoutTheDatabaseAndTheNextActionWorks)
{
    errors::setHandler([this](const std::exception& e) { presenter.translate(e); });
    db.begin();
    db.exec(QStringLiteral("INSERT INTO public.marca VALUES ('a')"));
    endOnServer(backendPid());

    errors::guard([&] {
        TransactionGuard work(db);
        db.exec(QStringLiteral("INSERT INTO public.marca VALUES ('b') /* :nao_e_parametro */"));
        work.commit();
    });
    ASSERT_EQ(ui.dialogs.errorsShown().size(), 1);
    const auto& shown = ui.dialogs.errorsShown().first();
    EXPECT_EQ(shown.shown, Database::connectionLostMessage());
    for (const char* internal : {"FATAL", "terminating", "INSERT", "marca", "57P01"})
        EXPECT_FALSE(shown.shown.contains(QLatin1String(internal), Qt::CaseInsensitive)) << internal;
    // The server's own words stay for the technical details.
    EXPECT_TRUE(shown.technical.contains(QStringLiteral("terminating connection"))) << shown.technical.toStdString();
    EXPECT_EQ(presenter.sMensagemTecnica(), shown.technical);

    // Reopened once the dialog closed: the next action just works.
    EXPECT_FALSE(db.connectionLost());
    ui.dialogs.clear();
    errors::guard([&] {
        TransactionGuard work(db);
        db.exec(QStringLiteral("INSERT INTO public.marca VALUES ('c')"));
        work.commit();
    });
    EXPECT_TRUE(ui.dialogs.errorsShown().isEmpty());
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT string_agg(texto, ',') FROM public.marca")).toString(),
              QStringLiteral("c"));
    EXPECT_TRUE(db.takeConnectionLoss().has_value()); // left for the reading that was interrupted
}

TEST_F(LostConnectionTest, RoundTripProbeFindsALossBeforeAnyoneMeetsIt)
{
    const QString before = sessionState();
    endOnServer(backendPid());
    EXPECT_EQ(db.ensureConnected(), Database::Reconnection::NotNeeded); // the status alone cannot tell
    EXPECT_EQ(db.ensureConnected(Database::Probe::RoundTrip), Database::Reconnection::Reopened);
    EXPECT_EQ(sessionState(), before);
    EXPECT_TRUE(db.takeConnectionLoss().has_value());
    EXPECT_EQ(db.ensureConnected(Database::Probe::RoundTrip), Database::Reconnection::NotNeeded);
}

// A network drop: the program sees its connection fail while the server
// still keeps the session, in the middle of a transaction holding a lock.
// Opening again ends that session, so that the lock does not block the
// next reading.
TEST_F(LostConnectionTest, SessionLeftOnTheServerByANetworkDropIsEndedWithItsLocks)
{
    testdb::adminExec(QStringLiteral("INSERT INTO public.marca VALUES ('bloqueada')"));
    const int pid = backendPid();
    db.begin();
    db.exec(QStringLiteral("SELECT * FROM public.marca FOR UPDATE"));

    // The socket stays open for the server (a copy is kept), while the
    // program reads the end of the stream from it.
    const QVariant handle = db.connection().driver()->handle();
    PGconn* conn = *static_cast<PGconn* const*>(handle.data());
    const int socket = PQsocket(conn);
    const int kept = dup(socket);
    const int nothing = open("/dev/null", O_RDWR);
    ASSERT_GE(kept, 0);
    ASSERT_GE(nothing, 0);
    ASSERT_EQ(dup2(nothing, socket), socket);
    close(nothing);

    EXPECT_THROW(db.exec(QStringLiteral("SELECT 1")), ConnectionLostError);
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(pid)).toString(),
        QStringLiteral("idle in transaction"));

    EXPECT_EQ(db.ensureConnected(), Database::Reconnection::Reopened);
    waitGone(pid);
    EXPECT_TRUE(gone(pid));
    // The row is free again for this session.
    db.exec(QStringLiteral("SET lock_timeout = '2s'"));
    EXPECT_NO_THROW(db.exec(QStringLiteral("UPDATE public.marca SET texto = 'livre'")));
    close(kept);
}

TEST_F(LostConnectionTest, NulInABoundValueIsRefusedBeforeTheStatementIsSent)
{
    const QString withNul = QStringLiteral("AB") + QChar(0) + QStringLiteral("CD");
    for (const auto& run : std::initializer_list<std::function<void()>>{
             [&] {
                 db.exec(QStringLiteral("INSERT INTO public.marca VALUES (:t)"), {{QStringLiteral("t"), withNul}});
             },
             [&] {
                 db.scalar(QStringLiteral("SELECT :t::text"), {{QStringLiteral("t"), withNul}});
             },
         }) {
        try {
            run();
            ADD_FAILURE() << "a NUL went to the server";
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << "the server saw it: " << e.message().toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O texto informado contém um caractere nulo (código 0) e não pode "
                                                  "ser enviado ao banco de dados."));
        }
    }
    EXPECT_EQ(marks(), 0);
    // Other text, and bytes with a zero in them, go as they are.
    db.exec(QStringLiteral("INSERT INTO public.marca VALUES (:t)"), {{QStringLiteral("t"), QStringLiteral("A'B\\C")}});
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT length(:b::bytea)"), {{QStringLiteral("b"), QByteArray("A\0B", 3)}}).toInt(),
        3);
    EXPECT_EQ(marks(), 1);
}

// The server restarts under the open session: while it is away the session
// says so plainly and cannot be opened again; once it is back the session
// opens again as it was. It stops the cluster every test program works on,
// so it runs only from its own test entry, alone (EXPEDICAO_RESTART_CLUSTER).
TEST_F(LostConnectionTest, ServerRestartIsWaitedForAndTheSessionOpensAgainAsItWas)
{
    if (qEnvironmentVariable("EXPEDICAO_RESTART_CLUSTER") != QLatin1String("1"))
        GTEST_SKIP() << "restarts the cluster: run alone with EXPEDICAO_RESTART_CLUSTER=1";
    const auto cluster = [](const QString& command) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
                {QStringLiteral(EXPEDICAO_SOURCE_DIR "/tools/pg.sh"), command,
                 QFileInfo(testdb::socketFolder()).absolutePath(), QString::number(testdb::port())});
        EXPECT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0) << p.readAll().toStdString();
    };
    const QString before = sessionState();

    cluster(QStringLiteral("stop"));
    EXPECT_THROW(db.exec(QStringLiteral("SELECT 1")), ConnectionLostError);
    try {
        db.ensureConnected();
        ADD_FAILURE() << "reopened without a server";
    } catch (const ConnectionLostError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível refazer a conexão com o banco de dados.\n"
                                              "Verifique a rede e o servidor e tente novamente."));
    }
    EXPECT_TRUE(db.connectionLost());

    cluster(QStringLiteral("start"));
    EXPECT_EQ(db.ensureConnected(), Database::Reconnection::Reopened);
    EXPECT_EQ(sessionState(), before);
    const std::optional<ConnectionLoss> loss = db.takeConnectionLoss();
    ASSERT_TRUE(loss.has_value());
    EXPECT_FALSE(loss->serverText.isEmpty());
}

// With EXPEDICAO_SCREENSHOTS set, leaves pictures of the error dialog as the
// user meets a lost connection and a NUL in a text.
TEST_F(LostConnectionTest, Pictures)
{
    const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "EXPEDICAO_SCREENSHOTS not set";
    const QString withNul = QStringLiteral("AB") + QChar(0);
    for (const auto& [file, action] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"conexao_perdida.png",
              [&] {
                  endOnServer(backendPid());
                  db.exec(QStringLiteral("SELECT 1"));
              }},
             {"caractere_nulo.png",
              [&] {
                  db.exec(QStringLiteral("SELECT :t::text"), {{QStringLiteral("t"), withNul}});
              }},
         }) {
        errors::setHandler([&](const std::exception& e) { presenter.translate(e); });
        ui.dialogs.clear();
        errors::guard(action);
        ASSERT_EQ(ui.dialogs.errorsShown().size(), 1);
        TF_Erro dialog;
        QTimer::singleShot(0, &dialog, [&, name = QString::fromLatin1(file)] {
            EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(name)));
            dialog.accept();
        });
        dialog.showMessage(ui.dialogs.errorsShown().first().shown, ui.dialogs.errorsShown().first().technical);
    }
}

} // namespace
