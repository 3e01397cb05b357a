// The module's lifecycle against a real database: DBSync on the host's own
// connection, the language, the shipping screen's clock check, the error
// presenter and the release of the module-wide objects.

#include "Database.h"
#include "ErrorGuard.h"
#include "ErrorPresenter.h"
#include "Errors.h"
#include "Module.h"
#include "ScriptedInteraction.h"
#include "Session.h"
#include "SharedServices.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_ExpedicaoNovo.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <optional>

namespace {

// Drives the loaded module through its lifecycle with gtest against a live database, using a
// scripted interaction seam in place of real dialogs and clock. The ModuleTest fixture opens the
// host's named connection and loads the module on the seam. After each test it releases the
// module, clears the error handler and closes the connection, in that order. Helpers run SQL on
// that same connection and plant rows in zarlo.zarlo_session, which dbSync reads in n_value order
// and deletes. Each test then checks parameters, language, the shipping screen's three-hour clock
// rule, where an escaping error goes, or the destruction order on release.
const QString kHost = QStringLiteral("host");
const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Clock offsets are in seconds, as QDateTime::addSecs takes them: kHour is 3600, so three hours is
// 10800.
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;

std::string str(const QStringList& list)
{
    // Brackets the joined list for gtest failure output, so an empty list prints as [] rather than
    // as nothing.
    return '[' + list.join(QStringLiteral(" | ")).toStdString() + ']';
}

QSqlDatabase hostConnection()
{
    // The false argument returns the registered connection without opening it, so the isOpen check
    // in SetUp reports only what openHostConnection did.
    return QSqlDatabase::database(kHost, false);
}

// Runs a statement on the host's connection, as the host itself would.
QSqlQuery hostExec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(hostConnection());
    // Without values the text runs as is; with values it is prepared and each value is bound by
    // position, matching the ? markers in order.
    if (values.isEmpty()) {
        // Failures go through ADD_FAILURE, which neither throws nor stops the test, so the caller
        // still gets the query back and then reads no rows from it.
        if (!q.exec(sql))
            ADD_FAILURE() << "host SQL failed: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return q;
    }
    if (!q.prepare(sql)) {
        ADD_FAILURE() << "prepare: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return q;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        ADD_FAILURE() << "host SQL failed: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    return q;
}

QVariant hostScalar(const QString& sql)
{
    QSqlQuery q = hostExec(sql);
    // An empty result gives an invalid QVariant, so a missing row fails the caller's comparison
    // instead of reading past the end.
    return q.next() ? q.value(0) : QVariant();
}

// A session row as the host leaves it for the module, on its own connection
// (the rows are private to the database session that wrote them).
void putSessionRow(const QString& name, const QVariant& value, double order)
{
    // The value goes to c_value cast to text and the order goes to n_value; a null QVariant is
    // written as null, which the VAZIO case shows turning into an empty value.
    hostExec(QStringLiteral("INSERT INTO zarlo.zarlo_session (name, c_value, n_value) VALUES (?, ?::text, ?)"),
             {name, value, order});
}

QStringList sessionRowNames()
{
    QStringList names;
    // Sorted by name so the list compares equal whatever order the rows were inserted in.
    QSqlQuery q = hostExec(QStringLiteral("SELECT name FROM zarlo.zarlo_session ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host connection is opened before the module loads, and the ASSERT ends the test
        // early if the database cannot be reached.
        testdb::openHostConnection(kHost);
        ASSERT_TRUE(hostConnection().isOpen());
        // The module gets the scripted seam, so its dialogs, modal forms and clock are recorded
        // and controlled through scripted.
        Module::load(&scripted.seam);
    }

    void TearDown() override
    {
        // Release runs while the connection is still open; the handler is then cleared so that a
        // handler set by one test, or by a dbSync, does not reach the next test.
        Module::release();
        errors::setHandler({});
        testdb::closeConnection(kHost);
    }

    // Valid only between load and release: after release instance() is null, as the release test
    // checks.
    Module& module() { return *Module::instance(); }
    Database& db() { return module().DataModule_Library->Database1; }
    LanguageDispatcher& languages() { return module().DataModule_Library->siLangDispatcher_Main; }
    // Every dbSync here names kHost, the connection the helpers also use, so the module and the
    // helpers work in one database session.
    void sync() { module().dbSync(kHost); }

    // Holds the seam passed to Module::load; as a fixture member it is destroyed only after
    // TearDown has released the module.
    ScriptedInteraction scripted;
};

// ---------------------------------------------------------------------------
// DBSync
// ---------------------------------------------------------------------------

TEST_F(ModuleTest, LoadedModuleIsNotAttachedAndSpeaksPortuguese)
{
    EXPECT_EQ(module().state(), Module::State::Loaded);
    EXPECT_FALSE(db().isAttached());
    EXPECT_TRUE(db().parameters().isEmpty());
    // Languages are numbered from 1 in the order of LanguageDispatcher::languages(), so 1 is
    // Portuguese, 2 Spanish and 3 English, as the language test's cases confirm.
    EXPECT_EQ(languages().activeLanguage(), 1);
    EXPECT_EQ(LanguageDispatcher::languages(),
              QStringList({QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}));
}

TEST_F(ModuleTest, DbSyncTakesTheHostSessionRowsInOrderOnTheHostConnection)
{
    // Written out of N_VALUE order; 10 after 2 shows the order is numeric.
    putSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("1"), 10);
    putSessionRow(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("srv-frigorifico"), 2);
    // The expected parameters show the marker is removed wherever it appears in the name, giving
    // PASSWORD, and the value is kept whole although it contains '='.
    putSessionRow(QStringLiteral("*BDE*PASS*BDE*WORD"), QStringLiteral("a=b"), 5);
    putSessionRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("OPERADOR"), 1);
    // A null value becomes an empty one and appears as VAZIO= in the list.
    putSessionRow(QStringLiteral("*BDE*VAZIO"), QVariant(), 4);
    putSessionRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("1"), 3);
    // Not for the module: neither read nor consumed.
    putSessionRow(QStringLiteral("OUTRO"), QStringLiteral("fica"), 0);
    // Only names that start with the marker are taken; a marker in the middle of the name does not
    // count.
    putSessionRow(QStringLiteral("X*BDE*Y"), QStringLiteral("fica"), 0);

    sync();

    EXPECT_EQ(module().state(), Module::State::Synchronised);
    // The expected order follows n_value 1, 2, 3, 4, 5, 10, not insertion order and not name
    // order.
    EXPECT_EQ(db().parameters(), QStringList({
                                     QStringLiteral("USER NAME=OPERADOR"),
                                     QStringLiteral("SERVER NAME=srv-frigorifico"),
                                     QStringLiteral("DEFAULT COMPANY=1"),
                                     QStringLiteral("VAZIO="),
                                     QStringLiteral("PASSWORD=a=b"),
                                     QStringLiteral("LANGUAGE=1"),
                                 }));
    EXPECT_EQ(db().parameter(QStringLiteral("PASSWORD")), QStringLiteral("a=b"));
    // dbSync deleted the rows it took; the two rows that are not for the module remain.
    EXPECT_EQ(sessionRowNames(), QStringList({QStringLiteral("OUTRO"), QStringLiteral("X*BDE*Y")}));

    // The module's statements run in the host's own session.
    ASSERT_TRUE(db().isAttached());
    // Equal backend pids mean both queries ran in one server session, not merely against the same
    // server.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT pg_backend_pid()")),
              hostScalar(QStringLiteral("SELECT pg_backend_pid()")));
    EXPECT_EQ(db().connection().connectionName(), kHost);
}

TEST_F(ModuleTest, DbSyncSetsTheLanguageFromTheSessionParameters)
{
    struct Case {
        const char* label;
        std::optional<QString> language; // nullopt: no LANGUAGE row
        int active;
        const char* exitText;
    };
    // Each untranslated case follows a translated one: the previous language
    // must not linger.
    const Case cases[] = {
        {"English", QStringLiteral("3"), 3, "E&xit"},
        {"Spanish", QStringLiteral("2"), 2, "&Salir"},
        {"missing", std::nullopt, 1, "&Sair"},
        {"English again", QStringLiteral("3"), 3, "E&xit"},
        {"not a number", QStringLiteral("abc"), 1, "&Sair"},
        {"Portuguese", QStringLiteral("1"), 1, "&Sair"},
        {"outside 1 to 3", QStringLiteral("7"), 7, "&Sair"},
        {"zero", QStringLiteral("0"), 0, "&Sair"},
        {"English last", QStringLiteral("3"), 3, "E&xit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each sync consumes the rows, so every case writes its rows afresh before syncing.
        putSessionRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("OPERADOR"), 1);
        QStringList expected{QStringLiteral("USER NAME=OPERADOR")};
        if (c.language) {
            putSessionRow(QStringLiteral("*BDE*LANGUAGE"), *c.language, 2);
            expected << QStringLiteral("LANGUAGE=") + *c.language;
        }
        sync();
        EXPECT_EQ(db().parameters(), expected);
        // activeLanguage takes any number, even 7 or 0, while "abc" and a missing row give 1; only
        // 2 and 3 change the translated text.
        EXPECT_EQ(languages().activeLanguage(), c.active);
        // Translating the BaseForm text shows which translator is installed, not just the number
        // stored.
        EXPECT_EQ(QCoreApplication::translate("BaseForm", "&Sair"), QString::fromUtf8(c.exitText));
    }

    // A second DBSync without new rows (the host reconnecting) empties the
    // list, and the language falls back to Portuguese.
    sync();
    EXPECT_TRUE(db().parameters().isEmpty()) << str(db().parameters());
    EXPECT_EQ(languages().activeLanguage(), 1);
    EXPECT_EQ(QCoreApplication::translate("BaseForm", "&Sair"), QStringLiteral("&Sair"));
    EXPECT_TRUE(db().isAttached());
}

TEST_F(ModuleTest, DatabaseErrorReadingTheSessionRowsEscapesAndKeepsThePreviousParameters)
{
    struct Case {
        const char* label;
        QString apply;
        QString undo;
    };
    const Case cases[] = {
        {"rows cannot be read", QStringLiteral("ALTER VIEW zarlo.zarlo_session RENAME TO zarlo_session_fora"),
         QStringLiteral("ALTER VIEW zarlo.zarlo_session_fora RENAME TO zarlo_session")},
        {"rows cannot be consumed", QStringLiteral("REVOKE DELETE ON zarlo.zarlo_session FROM zarlo_user"),
         QStringLiteral("GRANT DELETE ON zarlo.zarlo_session TO zarlo_user")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A first sync with nothing broken sets LANGUAGE=3 and the user name, the state the failed
        // sync must then keep.
        putSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
        putSessionRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("OPERADOR"), 2);
        sync();
        const QStringList before = db().parameters();
        ASSERT_EQ(before, QStringList({QStringLiteral("LANGUAGE=3"), QStringLiteral("USER NAME=OPERADOR")}));

        // The host leaves new rows, but the module cannot take them.
        putSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
        {
            // The schema change is undone when broken leaves this block, so the checks below run
            // against the restored schema.
            testdb::SchemaChange broken(c.apply, c.undo);
            // The exception reaches the test from dbSync, so nothing inside the module swallows
            // it.
            EXPECT_THROW(sync(), DatabaseError);
        }
        EXPECT_EQ(db().parameters(), before);
        EXPECT_TRUE(db().isAttached());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT 1")).toInt(), 1);
        // Still 3, not the 2 from the row that could not be taken: a failed sync changes neither
        // the parameters nor the language.
        EXPECT_EQ(languages().activeLanguage(), 3);
        // Not shown by the module: the host gets the error.
        EXPECT_TRUE(scripted.dialogs.errorsShown().isEmpty());
        EXPECT_TRUE(scripted.dialogs.shown().isEmpty());

        // Rows left behind by the failed sync are removed so they do not feed the next case's
        // sync.
        hostExec(QStringLiteral("DELETE FROM zarlo.zarlo_session"));
    }
}

// ---------------------------------------------------------------------------
// The shipping screen
// ---------------------------------------------------------------------------

TEST(ModuleClock, ServerAndWorkstationMayDifferByThreeHoursAtMost)
{
    const QDateTime server(QDate(2024, 3, 5), QTime(14, 30, 0));
    struct Case {
        const char* label;
        qint64 localMinusServer; // seconds
        bool agree;
    };
    const Case cases[] = {
        {"equal", 0, true},
        {"workstation exactly 3h ahead", 3 * kHour, true},
        {"workstation exactly 3h behind", -3 * kHour, true},
        {"workstation 3h and 1s ahead", 3 * kHour + 1, false},
        {"workstation 3h and 1s behind", -3 * kHour - 1, false},
        {"a day apart", 24 * kHour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // clocksAgree takes the server time first and the workstation time second; the limit is
        // inclusive, so 10800 s agrees and 10801 s does not.
        EXPECT_EQ(Module::clocksAgree(server, server.addSecs(c.localMinusServer)), c.agree);
    }
    // Across midnight: only the time between them counts.
    EXPECT_TRUE(
        Module::clocksAgree(QDateTime(QDate(2024, 3, 5), QTime(23, 0)), QDateTime(QDate(2024, 3, 6), QTime(1, 30))));
    // From 23:00 to 01:30 the next day is 2 h 30 min and agrees; from 23:00 to 02:30 is 3 h 30 min
    // and does not.
    EXPECT_FALSE(
        Module::clocksAgree(QDateTime(QDate(2024, 3, 5), QTime(23, 0)), QDateTime(QDate(2024, 3, 6), QTime(2, 30))));
}

TEST_F(ModuleTest, ModalScreenOpensOnlyWhenTheClocksAgree)
{
    sync();
    // The server's own time is the reference, so each offset below is exact whatever the real
    // clocks say.
    const QDateTime server = module().session().services.serverDateTime();
    ASSERT_TRUE(server.isValid());

    struct Case {
        const char* label;
        qint64 localMinusServer;
        bool opens;
    };
    const Case cases[] = {
        {"workstation 2h50m ahead", 2 * kHour + 50 * kMinute, true},
        {"workstation 2h50m behind", -(2 * kHour + 50 * kMinute), true},
        {"workstation 3h10m ahead", 3 * kHour + 10 * kMinute, false},
        {"workstation 3h10m behind", -(3 * kHour + 10 * kMinute), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        scripted.dialogs.clear();
        // The workstation clock is the scripted one: 2 h 50 min is 10200 s, inside the 10800 s
        // limit; 3 h 10 min is 11400 s, outside it.
        scripted.clock.set(server.addSecs(c.localMinusServer));

        QPointer<QDialog> shownForm;
        bool wasLatest = false;
        // Runs in place of the modal loop: it records the form, checks that F_ExpedicaoNovo points
        // at it while it is shown, and closes it by returning Rejected.
        scripted.dialogs.onModal([&](QDialog& form) {
            shownForm = &form;
            wasLatest = module().F_ExpedicaoNovo.data() == &form;
            return int(QDialog::Rejected);
        });

        // true asks for the modal screen with the clock check; the next test passes false for the
        // modeless one.
        module().openShippingScreen(true);

        if (c.opens) {
            EXPECT_EQ(scripted.dialogs.modalForms(), QStringList({QStringLiteral("Expedição")}));
            EXPECT_TRUE(wasLatest);
            EXPECT_TRUE(scripted.dialogs.shown().isEmpty()) << str(scripted.dialogs.texts());
        } else {
            EXPECT_TRUE(scripted.dialogs.modalForms().isEmpty()) << str(scripted.dialogs.modalForms());
            // When refused, the screen is replaced by exactly one warning with a single Ok button.
            ASSERT_EQ(scripted.dialogs.shown().size(), 1);
            const seam::Message& m = scripted.dialogs.shown().first();
            EXPECT_EQ(m.kind, seam::MessageKind::Warning);
            EXPECT_EQ(m.text, kClockWarning);
            EXPECT_EQ(m.buttons, seam::Buttons(seam::Button::Ok));
        }
        // Either way the form is gone when the call returns.
        EXPECT_TRUE(shownForm.isNull());
        EXPECT_TRUE(module().F_ExpedicaoNovo.isNull());
        EXPECT_TRUE(scripted.dialogs.errorsShown().isEmpty());
    }
}

TEST_F(ModuleTest, ModelessScreensOpenWithoutClockCheckAndGoWithTheModule)
{
    sync();
    const QDateTime server = module().session().services.serverDateTime();
    ASSERT_TRUE(server.isValid());
    // Five hours off would block the modal screen; the modeless path ignores the clock.
    scripted.clock.set(server.addSecs(5 * kHour));

    module().openShippingScreen(false);
    const QPointer<TF_ExpedicaoNovo> first = module().F_ExpedicaoNovo;
    module().openShippingScreen(false);
    // Each call overwrites F_ExpedicaoNovo, so first has to be taken before the second call.
    const QPointer<TF_ExpedicaoNovo> second = module().F_ExpedicaoNovo;

    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Expedição"));
    EXPECT_EQ(second->objectName(), QStringLiteral("F_ExpedicaoNovo"));
    EXPECT_TRUE(scripted.dialogs.shown().isEmpty()) << str(scripted.dialogs.texts());
    EXPECT_TRUE(scripted.dialogs.modalForms().isEmpty());

    // Closing one leaves the other as it was.
    first->close();
    EXPECT_TRUE(second->isVisible());
    // After the first form closes, F_ExpedicaoNovo still names the later form.
    EXPECT_EQ(module().F_ExpedicaoNovo.data(), second.data());

    // Release deletes both forms, including the one F_ExpedicaoNovo no longer names, and both
    // QPointers become null.
    Module::release();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

// ---------------------------------------------------------------------------
// Error presentation
// ---------------------------------------------------------------------------

TEST_F(ModuleTest, ErrorsEscapingAHandlerReachThePresenterAfterDbSync)
{
    sync();
    // TEMP tables exist only in the session that created them, so the module sees dup_teste only
    // because it shares the host's session.
    hostExec(QStringLiteral("CREATE TEMP TABLE dup_teste (id integer PRIMARY KEY)"));
    hostExec(QStringLiteral("INSERT INTO dup_teste VALUES (1)"));

    struct Case {
        const char* label;
        std::function<void(Database&)> fail;
        const char* word;   // recognisable in the text the user reads
        bool databaseError; // the text shown is the database's, not the raw one
    };
    const Case cases[] = {
        {"unique violation", [](Database& d) { d.exec(QStringLiteral("INSERT INTO dup_teste VALUES (1)")); },
         "duplicado", true},
        {"unique violation inside a transaction",
         [](Database& d) {
             // The failing insert that follows must undo this insert of 2, which the count after
             // the loop checks.
             d.begin();
             d.exec(QStringLiteral("INSERT INTO dup_teste VALUES (2)"));
             d.exec(QStringLiteral("INSERT INTO dup_teste VALUES (1)"));
         },
         "duplicado", true},
        {"raised by a routine",
         [](Database& d) {
             // The named parameter is bound from the map; the routine raises for this argument,
             // and its message is what the user reads.
             d.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_empresa(:e::integer)"), {{"e", 987654}});
         },
         "não está cadastrada", true},
        {"raised by the module",
         [](Database&) { throw AppError(QStringLiteral("Sequence zarlo.sq_nenhuma não existe!")); }, "não existe",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        scripted.dialogs.clear();
        QString raw;
        // guard runs the lambda and hands anything that escapes to the installed handler, here the
        // presenter that dbSync set up.
        errors::guard([&] {
            try {
                c.fail(db());
            } catch (const AppError& e) {
                raw = e.message();
                throw;
            }
        });
        ASSERT_FALSE(raw.isEmpty());
        ASSERT_EQ(scripted.dialogs.errorsShown().size(), 1);
        const auto& shown = scripted.dialogs.errorsShown().first();
        // technical keeps the raw message, while shown is what the user reads: reworded for
        // database errors, and the raw text for the module's own.
        EXPECT_EQ(shown.technical, raw);
        EXPECT_TRUE(shown.shown.contains(QString::fromUtf8(c.word))) << shown.shown.toStdString();
        if (c.databaseError)
            EXPECT_NE(shown.shown, raw);
        else
            EXPECT_EQ(shown.shown, raw);
        EXPECT_TRUE(scripted.dialogs.shown().isEmpty()) << str(scripted.dialogs.texts());
        // The session can go on working afterwards.
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    }
    // The failed transaction was undone, not committed.
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT count(*) FROM dup_teste")).toInt(), 1);

    scripted.dialogs.clear();
    // ActionAborted is silent: neither the presenter nor a plain message shows anything.
    errors::guard([] { throw ActionAborted(); });
    EXPECT_TRUE(scripted.dialogs.errorsShown().isEmpty());
    EXPECT_TRUE(scripted.dialogs.shown().isEmpty());
}

TEST_F(ModuleTest, PresenterIsHookedInByDbSyncNotByLoading)
{
    // Load afresh with a handler of our own in place: loading must leave it.
    Module::release();
    // handled collects raw messages, so if the test's handler still ran after dbSync, the list
    // would grow past one.
    QStringList handled;
    errors::setHandler([&](const std::exception& e) { handled << ErrorPresenter::rawMessage(e); });
    Module& m = Module::load(&scripted.seam);

    errors::guard([] { throw AppError(QStringLiteral("antes do DBSync")); });
    EXPECT_EQ(handled, QStringList({QStringLiteral("antes do DBSync")}));
    EXPECT_TRUE(scripted.dialogs.errorsShown().isEmpty());

    // dbSync replaces the test's handler with the presenter: the second error reaches errorsShown
    // and handled stays at one entry.
    m.dbSync(kHost);
    errors::guard([] { throw AppError(QStringLiteral("depois do DBSync")); });
    EXPECT_EQ(handled.size(), 1) << str(handled);
    ASSERT_EQ(scripted.dialogs.errorsShown().size(), 1);
    EXPECT_EQ(scripted.dialogs.errorsShown().first().technical, QStringLiteral("depois do DBSync"));
}

TEST_F(ModuleTest, BeforeDbSyncAnEscapingErrorIsAPlainErrorMessageThroughTheModulesDialogs)
{
    // With no dbSync there is no presenter, so the error becomes a plain error box with the
    // caption Erro.
    errors::guard([] { throw AppError(QStringLiteral("sem sessão")); });
    ASSERT_EQ(scripted.dialogs.shown().size(), 1);
    const seam::Message& m = scripted.dialogs.shown().first();
    EXPECT_EQ(m.kind, seam::MessageKind::Error);
    EXPECT_EQ(m.text, QStringLiteral("sem sessão"));
    EXPECT_EQ(m.caption, QStringLiteral("Erro"));
    EXPECT_TRUE(scripted.dialogs.errorsShown().isEmpty());

    // Released, the module's dialogs are gone: nothing reaches them.
    Module::release();
    scripted.dialogs.clear();
    errors::guard([] { throw AppError(QStringLiteral("depois do LibExit")); });
    EXPECT_TRUE(scripted.dialogs.shown().isEmpty());
    // Leaves a loaded module behind, as SetUp did.
    Module::load(&scripted.seam);
}

// ---------------------------------------------------------------------------
// Release
// ---------------------------------------------------------------------------

TEST_F(ModuleTest, ReleaseDestroysTheModuleWideObjectsInOrderAndTheModuleLoadsAgain)
{
    putSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    sync();
    Module& m = module();

    // Each object must be gone from its reference by the time it is destroyed.
    QStringList order;
    QStringList stillReferenced;
    // The lambda binds a reference to the module's pointer member, so at destruction it reads the
    // member's current value; a value that is still non-null means the object was destroyed while
    // still referenced.
    const auto watch = [&](auto*& ref, const char* label) {
        QObject::connect(ref, &QObject::destroyed, [&ref, label, &order, &stillReferenced] {
            order << QString::fromLatin1(label);
            if (ref)
                stillReferenced << QString::fromLatin1(label);
        });
    };
    watch(m.F_PesquisaGlobal, "F_PesquisaGlobal");
    watch(m.F_PesquisaGlobal2, "F_PesquisaGlobal2");
    watch(m.F_PesquisaGlobal5, "F_PesquisaGlobal5");
    watch(m.F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report");
    watch(m.F_Erro, "F_Erro");
    watch(m.DataModule_Library, "DataModule_Library");

    Module::release();

    EXPECT_EQ(Module::instance(), nullptr);
    // All the forms are destroyed before DataModule_Library, which goes last.
    EXPECT_EQ(order, QStringList({QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                                  QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report"),
                                  QStringLiteral("F_Erro"), QStringLiteral("DataModule_Library")}));
    EXPECT_TRUE(stillReferenced.isEmpty()) << str(stillReferenced);
    // The host's connection is the host's: still open and usable.
    EXPECT_TRUE(hostConnection().isOpen());
    EXPECT_EQ(hostScalar(QStringLiteral("SELECT 1")).toInt(), 1);
    // The English texts went with the module.
    EXPECT_EQ(QCoreApplication::translate("BaseForm", "&Sair"), QStringLiteral("&Sair"));

    // Loaded again, the module starts from scratch and synchronises as before.
    Module& again = Module::load(&scripted.seam);
    EXPECT_EQ(Module::instance(), &again);
    EXPECT_EQ(again.state(), Module::State::Loaded);
    EXPECT_FALSE(again.DataModule_Library->Database1.isAttached());
    EXPECT_TRUE(again.DataModule_Library->Database1.parameters().isEmpty());
    EXPECT_EQ(again.DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);

    // The earlier sync consumed its rows, so this is the only row the reloaded module sees.
    putSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    again.dbSync(kHost);
    EXPECT_EQ(again.state(), Module::State::Synchronised);
    EXPECT_EQ(again.DataModule_Library->Database1.parameters(), QStringList({QStringLiteral("LANGUAGE=2")}));
    // The Spanish text returns, so the reloaded module installs its translators afresh.
    EXPECT_EQ(QCoreApplication::translate("BaseForm", "&Sair"), QStringLiteral("&Salir"));
}

} // namespace
