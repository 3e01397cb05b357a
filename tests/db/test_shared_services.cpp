// The shared connection and the shared services, against the suite database.

#include "Database.h"
#include "Errors.h"
#include "SessionFixture.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSqlQuery>

namespace {

// Base fixture for every test here; db, services, ui and routines are inherited members. The suite
// data is loaded once and shared, so a test that changes shared rows puts them back before it
// ends.
class SharedServicesTest : public SessionTest {
protected:
    // Derived fixtures share the data.
    static void SetUpTestSuite()
    {
        // Loaded once under the key "services". Only company 2 has permite_pesagem_mult_romaneio
        // set. Categories 1, 2 and 3 have confere_faturamento 1, 0 and NULL. The zarlo_mat
        // functions record each call as a row of chamada_teste, and integra_falha always raises,
        // so integration calls can be checked inside the database.
        loadOnce(
            "services",
            QStringLiteral("INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES "
                           "  (1, 'Frigorífico Teste Ltda'), (2, 'Segunda Empresa S.A.');"
                           "INSERT INTO zarlo_ven.parametros (codigo_empresa, desabilitar_pesagem_balancao, "
                           "permite_pesagem_mult_romaneio)"
                           "  VALUES (1, 0, 0), (2, 0, 1);"
                           "INSERT INTO zarlo_pec.categoria_pesagem (id_categoria_pesagem, confere_faturamento) VALUES "
                           "(1, 1), (2, 0), (3, NULL);"
                           // the test role's own functions for the integration procedures
                           "CREATE TABLE zarlo_mat.chamada_teste (chave text, operacao text, extra text);"
                           "GRANT ALL ON zarlo_mat.chamada_teste TO zarlo_user;"
                           "CREATE FUNCTION zarlo_mat.integra_romaneio(k text, o text) RETURNS void LANGUAGE sql AS "
                           "  $$ INSERT INTO zarlo_mat.chamada_teste VALUES (k, o, NULL) $$;"
                           "CREATE FUNCTION zarlo_mat.integra_reclassificacao(k text, o text, x text) RETURNS void "
                           "LANGUAGE sql AS "
                           "  $$ INSERT INTO zarlo_mat.chamada_teste VALUES (k, o, x) $$;"
                           "CREATE FUNCTION zarlo_mat.integra_falha(k text, o text) RETURNS void LANGUAGE plpgsql AS "
                           "  $$ BEGIN RAISE EXCEPTION 'Protheus fora do ar'; END $$;"
                           "GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA zarlo_mat TO zarlo_user;"));
    }

    // Runs on the connection under test (the same session).
    void run(const QString& sql) { db.exec(sql); }
};

TEST_F(SharedServicesTest, SessionParametersAreReadInOrderAndConsumed)
{
    // This goes through run, on the session under test. testdb::adminExec and adminScalar use
    // another connection, which at 227 sees none of the rows this session added to clausula_in.
    run(QStringLiteral("INSERT INTO zarlo.zarlo_session (name, c_value, n_value) VALUES "
                       "('*BDE*LANGUAGE', '3', 20), ('*BDE*USER NAME', 'EXPEDIDOR', 10),"
                       "('*BDE*SERVER NAME', 'demo*BDE*', 30), ('OUTRO', 'fica', 5)"));
    // Another session's rows are not this session's parameters.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo.zarlo_session_linha (sessao, name, c_value, n_value) VALUES "
                                     "('outra', '*BDE*LANGUAGE', '2', 1)"));

    // The order follows n_value (10, 20, 30), not insertion order, and OUTRO is left out because
    // it lacks the prefix. The leading *BDE* is stripped and the name is joined to c_value with
    // '='. A *BDE* inside the value, as in 'demo*BDE*', stays.
    EXPECT_EQ(services.takeSessionParameters(),
              (QStringList{QStringLiteral("USER NAME=EXPEDIDOR"), QStringLiteral("LANGUAGE=3"),
                           QStringLiteral("SERVER NAME=demo*BDE*")}));
    // Taking the parameters deletes every prefixed row of this session, while the unprefixed OUTRO
    // row stays, as 63 checks.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.zarlo_session WHERE name LIKE '*BDE*%'")).toInt(),
              0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT c_value FROM zarlo.zarlo_session WHERE name = 'OUTRO'")).toString(),
              QStringLiteral("fica"));
    // The other session's row is still there after the take, so only this session's rows were
    // deleted.
    EXPECT_EQ(
        testdb::adminScalar(QStringLiteral("SELECT count(*) FROM zarlo.zarlo_session_linha WHERE sessao = 'outra'"))
            .toInt(),
        1);
    // A second take finds nothing, because the first one consumed the rows.
    EXPECT_TRUE(services.takeSessionParameters().isEmpty());
    // Removes the leftover OUTRO row so it cannot reach later tests.
    run(QStringLiteral("DELETE FROM zarlo.zarlo_session"));
}

TEST_F(SharedServicesTest, CompanyNameAndCurrentCompany)
{
    // The stored name comes back upper-cased, accented letter included.
    EXPECT_EQ(services.companyName(1), QStringLiteral("FRIGORÍFICO TESTE LTDA"));
    // An unknown code gives an empty string rather than an error.
    EXPECT_EQ(services.companyName(99), QString());
    services.setCompany(2);
    EXPECT_EQ(services.currentCompany(), 2);
    // An unknown company throws DatabaseError, and 80 shows the current company is still 2.
    EXPECT_THROW(services.setCompany(99), DatabaseError);
    EXPECT_EQ(services.currentCompany(), 2);

    // "All companies" needs no database at all.
    db.detach();
    // With the connection detached, zero and negative codes are still answered.
    EXPECT_EQ(services.companyName(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(services.companyName(-5), QStringLiteral("<Todas>"));
    // A positive code needs the database, so without one it throws AppError.
    EXPECT_THROW(services.companyName(1), AppError);
}

TEST_F(SharedServicesTest, CompanyLogoIsEmptyRatherThanAnError)
{
    services.setCompany(1);
    // A company with no logo gives a null image.
    EXPECT_TRUE(services.companyLogo().isNull());
    testdb::adminExec(
        QStringLiteral("UPDATE zarlo_fis.empresa SET logotipo = 'not a picture' WHERE codigo_empresa = 1"));
    // Bytes that do not decode as a picture also give a null image rather than an exception.
    EXPECT_TRUE(services.companyLogo().isNull());

    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        // The inner scope ends the QBuffer before png is hex-encoded at 105.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The hex text plus decode(..., 'hex') carries the binary PNG through SQL text. Reading back a
    // 4x3 image at 108 shows the bytes arrived intact.
    testdb::adminExec(
        QStringLiteral("UPDATE zarlo_fis.empresa SET logotipo = decode('%1', 'hex') WHERE codigo_empresa = 1")
            .arg(QString::fromLatin1(png.toHex())));
    EXPECT_EQ(services.companyLogo().size(), QSize(4, 3));
    // Clears every company's logo, because the company rows are shared with the other tests.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_fis.empresa SET logotipo = NULL"));
}

TEST_F(SharedServicesTest, DatabaseUserAndServerClock)
{
    // The reported user is the login role upper-cased.
    EXPECT_EQ(services.databaseUser(), testdb::loginRole().toUpper());
    EXPECT_GT(services.databaseUserId(), 0);
    const QDateTime server = services.serverDateTime();
    // The five-hour window only tolerates a zone difference between the server clock and the local
    // one.
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 5 * 3600); // same machine, any zone
    // Zero milliseconds shows the server time is returned in whole seconds.
    EXPECT_EQ(server.time().msec(), 0);
}

TEST_F(SharedServicesTest, LookupValueBindsValuesAndChecksNames)
{
    const QString table = QStringLiteral("ZARLO_FIS.EMPRESA");
    // Upper-case table and column names are accepted. Key 2 finds the second company, and key 7 at
    // 127 finds no row and gives null.
    EXPECT_EQ(
        services.lookupValue(table, QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"), 2).toString(),
        QStringLiteral("Segunda Empresa S.A."));
    EXPECT_TRUE(
        services.lookupValue(table, QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"), 7).isNull());

    // The extra condition narrows the search; its values are bound too.
    const auto withCondition = [&](const QString& name) {
        // The condition is added to the search with :minimo bound to 1. Company 1 fails
        // CODIGO_EMPRESA > 1, so 136 gives null, and only company 2 matches at 137.
        return services.lookupValue(table, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), name,
                                    QStringLiteral("CODIGO_EMPRESA > :minimo OR CODIGO_EMPRESA IS NULL"),
                                    {{QStringLiteral("minimo"), 1}});
    };
    EXPECT_TRUE(withCondition(QStringLiteral("Frigorífico Teste Ltda")).isNull());
    EXPECT_EQ(withCondition(QStringLiteral("Segunda Empresa S.A.")).toInt(), 2);

    // Values never change the statement; names that are not names never reach it.
    EXPECT_TRUE(withCondition(QStringLiteral("x' OR '1'='1")).isNull());
    // Besides the quote-laden value just before, which only failed to match, a table or column
    // argument with extra SQL after the name throws AppError. The count at 147 shows both
    // companies still exist.
    EXPECT_THROW(services.lookupValue(QStringLiteral("zarlo_fis.empresa; delete from zarlo_fis.empresa"),
                                      QStringLiteral("razao_social"), QStringLiteral("codigo_empresa"), 1),
                 AppError);
    EXPECT_THROW(services.lookupValue(table, QStringLiteral("razao_social from zarlo_fis.empresa --"),
                                      QStringLiteral("codigo_empresa"), 1),
                 AppError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_fis.empresa")).toInt(), 2);
}

TEST_F(SharedServicesTest, ConfigurationValue)
{
    // The configuration table is empty here, so any column gives null.
    EXPECT_TRUE(services.configValue(QStringLiteral("FORMA_FATURAMENTO")).isNull());
    testdb::adminExec(
        QStringLiteral("INSERT INTO zarlo.config_zarlo (forma_faturamento, versao_controle_estoque) VALUES ('R', 2)"));
    // The column name is matched regardless of case, as the lower-case name at 156 shows.
    EXPECT_EQ(services.configValue(QStringLiteral("FORMA_FATURAMENTO")).toString(), QStringLiteral("R"));
    EXPECT_EQ(services.configValue(QStringLiteral("versao_controle_estoque")).toInt(), 2);
    // Text that is not a column name is refused with AppError. A well-formed but unknown name at
    // 158 reaches the database and fails there with DatabaseError.
    EXPECT_THROW(services.configValue(QStringLiteral("1; drop table zarlo.config_zarlo")), AppError);
    EXPECT_THROW(services.configValue(QStringLiteral("COLUNA_QUE_NAO_EXISTE")), DatabaseError);
    // Empties the configuration table again for the other tests.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo.config_zarlo"));
}

TEST_F(SharedServicesTest, NextSequenceValue)
{
    // Surrounding spaces are trimmed and case is ignored. The first+1 check assumes the sequence
    // steps by one and nothing else draws from it in between.
    const qint64 first = services.nextSequenceValue(QStringLiteral(" ZARLO_PCP.SQ_NUMERO_CAIXA "));
    EXPECT_EQ(services.nextSequenceValue(QStringLiteral("zarlo_pcp.sq_numero_caixa")), first + 1);

    struct Case {
        const char* name;
        const char* message;
    } bad[] = {
        {"zarlo_pcp.sq_nao_existe", "Sequence zarlo_pcp.sq_nao_existe não existe!"},
        {" x'); drop table t; -- ", "Sequence x'); drop table t; -- não existe!"},
        {"zarlo_fis.empresa", "Sequence zarlo_fis.empresa não existe!"},
    };
    // Each bad name throws AppError quoting the trimmed name back. This includes
    // zarlo_fis.empresa, which exists but is a table, not a sequence.
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        try {
            services.nextSequenceValue(QString::fromUtf8(c.name));
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }

    // Inside an open unit of work the failure leaves the work usable.
    db.begin();
    // The row inserted before the failing call is still counted at 189. The failed lookup
    // therefore did not abort the transaction, as a failed statement does at 442-443.
    run(QStringLiteral("INSERT INTO zarlo.clausula_in (chave, numero) VALUES (500, 1)"));
    EXPECT_THROW(services.nextSequenceValue(QStringLiteral("nao_existe")), AppError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 500")).toInt(), 1);
    // Discards row 500 so clausula_in is left as it was.
    db.rollback();
}

TEST_F(SharedServicesTest, InListMembersGoToTheColumnOfTheirType)
{
    // Starts list 8 empty.
    services.clearInList(8);
    // int, double and short land in numero, QDate in data and QString in caracter. List 9 gets one
    // row, which is the single row counted at 226.
    services.addInListMember(8, QVariant(int(42)));
    services.addInListMember(8, QVariant(double(1.5)));
    services.addInListMember(8, QVariant(short(7)));
    services.addInListMember(8, QVariant(QDate(2026, 12, 15)));
    services.addInListMember(8, QVariant(QStringLiteral("CAIXA'01")));
    services.addInListMember(9, QVariant(1));

    // Sorting by text puts '1.5' before '42' before '7'. The date and string rows have a NULL
    // numero, which PostgreSQL sorts last in ascending order. Between those two, the non-null date
    // sorts before the NULL.
    QSqlQuery q = db.exec(QStringLiteral("SELECT numero::text, to_char(data, 'DD/MM/YYYY'), caracter FROM "
                                         "zarlo.clausula_in WHERE chave = 8 ORDER BY 1, 2, 3"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // The quote in CAIXA'01 is stored exactly as given.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1.5||"), QStringLiteral("42||"), QStringLiteral("7||"),
                                 QStringLiteral("|15/12/2026|"), QStringLiteral("||CAIXA'01")}));

    // Unsupported types are refused before anything is written.
    const QVariant refused[] = {QVariant(true), QVariant(qint64(5)), QVariant(), QVariant(QVariantList{1, 2})};
    // bool, qint64, an invalid QVariant and a list are each refused with the same message. The
    // count at 222 stays 5, so nothing was written.
    for (const QVariant& v : refused) {
        SCOPED_TRACE(v.typeName() ? v.typeName() : "null");
        try {
            services.addInListMember(8, v);
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 8")).toInt(), 5);

    // Emptying one list leaves the others, and other sessions never see them.
    services.clearInList(8);
    // After list 8 is emptied, this session still sees list 9's one row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in")).toInt(), 1);
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in")).toInt(), 0);
    // Empties list 9 so clausula_in is left empty.
    services.clearInList(9);
}

// Adds weighing and manifest rows through the admin connection and deletes them all after each
// test.
class TruckWeighingTest : public SharedServicesTest {
protected:
    // A weighing of company `empresa` made `daysAgo` days ago at `time`.
    void weighing(qint64 id, int empresa, int daysAgo, const char* time, double tara, int cancelado, int categoria = 1)
    {
        // data_criacao is today's midnight minus daysAgo days plus time. For example, daysAgo 3
        // with "23:59" means one minute before midnight three days back.
        testdb::adminExec(
            QStringLiteral(
                "INSERT INTO zarlo_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, data_criacao, "
                "tara, cancelado) VALUES (%1, %2, %3, date_trunc('day', LOCALTIMESTAMP) - %4 * INTERVAL '1 day' "
                "+ TIME '%5', %6, %7)")
                .arg(id)
                .arg(empresa)
                .arg(categoria)
                .arg(daysAgo)
                .arg(QString::fromLatin1(time))
                .arg(tara)
                .arg(cancelado));
    }
    void manifest(qint64 id, int empresa, qint64 pesagem, qint64 mestre = 0)
    {
        // A pesagem or mestre of 0 is written as NULL.
        testdb::adminExec(
            QStringLiteral("INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, id_pesagem, "
                           "sequencial_romaneio_mestre) VALUES (%1, %2, %3, %4)")
                .arg(id)
                .arg(empresa)
                .arg(pesagem ? QString::number(pesagem) : QStringLiteral("NULL"))
                .arg(mestre ? QString::number(mestre) : QStringLiteral("NULL")));
    }
    void TearDown() override
    {
        // Manifests are deleted before the weighings they point at, then the base class tears
        // down.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_ven.romaneio; DELETE FROM zarlo_pec.pesagem;"));
        SharedServicesTest::TearDown();
    }
};

TEST_F(TruckWeighingTest, ProblemsOfAWeighing)
{
    weighing(1, 1, 0, "00:30", 14500, 0);    // made early today: usable
    weighing(2, 1, 3, "23:59", 14500, 0);    // three days ago: still usable
    weighing(3, 1, 4, "12:00", 14500, 0);    // four days ago
    weighing(4, 1, 1, "08:00", 0, 1);        // cancelled, no tare
    weighing(5, 1, 0, "08:00", 0, 0);        // used by manifest 50, no tare
    weighing(6, 2, 0, "08:00", 14500, 0);    // company 2 lets one weighing serve several manifests
    weighing(7, 1, 0, "08:00", 14500, 0, 2); // category not meant for the closing
    weighing(8, 1, 0, "08:00", 14500, 0);    // used by the master of manifest 61
    weighing(9, 1, 0, "08:00", 14500, 0, 3); // a category that says nothing of the closing
    manifest(50, 1, 5);
    manifest(51, 2, 6);
    manifest(60, 1, 8);
    manifest(61, 1, 0, 60);
    manifest(70, 1, 8); // unrelated, but the master link of 61 already allows the weighing

    // These two messages end in a newline so they can be concatenated, as for weighing 4. The
    // not-registered, age and category messages carry none.
    const QString cancelled = QStringLiteral("Esta Pesagem está cancelada!\n");
    const QString noTare = QStringLiteral("Esta Pesagem não possui a tara informada!\n");
    // Weighing 2 is three days old at 23:59 and passes, while 3 is four days old and fails the
    // three-day limit. Weighing 5 conflicts for manifest 10 but not for its own manifest 50, which
    // then only lacks a tare. Weighing 6 passes for a new manifest because company 2 allows
    // several. Weighing 7 fails on category with confere_faturamento 0, and 9 fails with NULL.
    // Weighing 8 passes for 61, whose master 60 holds it, but for 60 it names 70 and for 10 it
    // names 60.
    struct Case {
        qint64 romaneio;
        qint64 pesagem;
        QString expected;
    } cases[] = {
        {10, 1, QString()},
        {10, 2, QString()},
        {10, 3,
         QStringLiteral(
             "A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma nova pesagem!")},
        {10, 99, QStringLiteral("A Pesagem informada não está cadastrada!")},
        {10, 4, cancelled + noTare},
        {10, 5, QStringLiteral("A Pesagem informada já está relacionada ao Romaneio: 50. Verifique!\n")},
        {50, 5, noTare},
        {52, 6, QString()},
        {10, 7,
         QStringLiteral("A categoria desta Pesagem não está configurada para estar disponível no Fechamento de "
                        "Expedição! Verifique!")},
        {61, 8, QString()},
        {60, 8, QStringLiteral("A Pesagem informada já está relacionada ao Romaneio: 70. Verifique!\n")},
        {10, 8, QStringLiteral("A Pesagem informada já está relacionada ao Romaneio: 60. Verifique!\n")},
        {10, 9,
         QStringLiteral("A categoria desta Pesagem não está configurada para estar disponível no Fechamento de "
                        "Expedição! Verifique!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("romaneio %1, pesagem %2").arg(c.romaneio).arg(c.pesagem).toStdString());
        EXPECT_EQ(services.truckWeighingProblems(c.romaneio, c.pesagem), c.expected);
    }
}

TEST_F(SharedServicesTest, WorkstationNameIsTheRemoteClientsElseTheComputersAsTheStationKeysHaveIt)
{
    // A real client name wins. "Console", an empty name and "Ab?" fall back to the computer name.
    // The result is upper-cased and cut to 15 characters, so the long host gives
    // "EXPEDICAO-DOCA-", while the 15-character EXPEDICAODOCA02 is kept whole.
    struct Case {
        const char* client;
        const char* computer;
        const char* expected;
    } cases[] = {
        {"Doca-02", "servidor-ts", "DOCA-02"},
        {"Console", "doca-02", "DOCA-02"},
        {"", "doca-02", "DOCA-02"},
        {"Ab?", "doca-02", "DOCA-02"},
        // A host name longer than the computer names the station keys hold.
        {"Console", "expedicao-doca-02.frigorifico.local", "EXPEDICAO-DOCA-"},
        {"", "EXPEDICAODOCA02", "EXPEDICAODOCA02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.computer);
        // The client name comes from the workstation variable ClientName, the computer name from
        // setComputerName.
        ui.workstation.setVariable(QStringLiteral("ClientName"), QString::fromLatin1(c.client));
        ui.workstation.setComputerName(QString::fromLatin1(c.computer));
        EXPECT_EQ(services.workstationName(), QString::fromLatin1(c.expected));
    }
}

TEST_F(SharedServicesTest, EntityActive)
{
    // The entity rows are added through the admin connection and removed at 344.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_ven.entidade (id_entidade, ativa) VALUES (900, 1), (901, 0)"));
    // The ativa flag comes back as stored, 1 or 0.
    EXPECT_EQ(services.entityActive(900), 1);
    EXPECT_EQ(services.entityActive(901), 0);
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_ven.entidade WHERE id_entidade IN (900, 901)"));
}

TEST_F(SharedServicesTest, ProtheusIntegration)
{
    // With nothing registered, the integration is not configured. The call returns false and shows
    // one dialog naming the resource.
    EXPECT_FALSE(services.protheusConfigured());
    EXPECT_FALSE(services.callProtheus(RecursoIntegracaoProtheus::riROMANEIOEXPEDICAO, QStringLiteral("123"),
                                       OperacaoIntegracao::Insert));
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral(
                  "Recurso (ROMANEIOEXPEDICAO) não lozalizado no Console de Integração. Por favor verifique.")});

    // Api 1 has a url and api 2 has none. Resource 4's stored_procedure text is not a routine
    // name.
    testdb::adminExec(QStringLiteral("INSERT INTO zarlo_mat.integracao_api (id_integracao_api, nome, url) VALUES "
                                     "  (1, 'ERP Protheus', 'http://protheus.local'), (2, 'Webhooks', NULL);"
                                     "INSERT INTO zarlo_mat.integracao_recurso (id_integracao_recurso, "
                                     "id_integracao_api, nome_recurso, stored_procedure) VALUES "
                                     "  (1, 1, 'ROMANEIOEXPEDICAO', 'zarlo_mat.integra_romaneio'),"
                                     "  (2, 1, 'RECLASSIFICACAO', 'zarlo_mat.integra_reclassificacao'),"
                                     "  (3, 1, 'ABATE', 'zarlo_mat.integra_falha'),"
                                     "  (4, 1, 'PRODUTO', 'zarlo_mat.x(); drop table zarlo.config_zarlo; --'),"
                                     "  (5, 2, 'Expedicao', 'expedicao')"));
    EXPECT_TRUE(services.protheusConfigured());
    // The lower-case names still find api 1 and its resource. Api 2 fails at 368 because it has no
    // url, and at 369 the resource belongs to a different api.
    EXPECT_TRUE(
        services.integrationResourceConfigured(QStringLiteral("protheus"), QStringLiteral("romaneioexpedicao")));
    EXPECT_FALSE(services.integrationResourceConfigured(QStringLiteral("Webhooks"), QStringLiteral("Expedicao")));
    EXPECT_FALSE(services.integrationResourceConfigured(QStringLiteral("protheus"), QStringLiteral("Expedicao")));

    // Cleared so that 380 counts only the dialogs raised from here on.
    ui.dialogs.clear();
    db.begin();
    // The key keeps its quote. Delete is recorded as D, and Update as U together with the extra
    // EX, as 390 checks.
    EXPECT_TRUE(services.callProtheus(RecursoIntegracaoProtheus::riROMANEIOEXPEDICAO, QStringLiteral("12'3"),
                                      OperacaoIntegracao::Delete));
    EXPECT_TRUE(services.callProtheus(RecursoIntegracaoProtheus::riRECLASSIFICACAO, QStringLiteral("9"),
                                      OperacaoIntegracao::Update, QStringLiteral("EX")));
    // A failing procedure is reported and leaves the caller's work usable.
    EXPECT_FALSE(
        services.callProtheus(RecursoIntegracaoProtheus::riABATE, QStringLiteral("1"), OperacaoIntegracao::Insert));
    // Only the failing ABATE call showed a dialog, and 381 shows it carries the procedure's own
    // message.
    ASSERT_EQ(ui.dialogs.shown().size(), 1);
    EXPECT_TRUE(ui.dialogs.texts().first().contains(QStringLiteral("Protheus fora do ar")));
    // A registered name that is not a routine's name is never run.
    EXPECT_FALSE(
        services.callProtheus(RecursoIntegracaoProtheus::riPRODUTO, QStringLiteral("1"), OperacaoIntegracao::Insert));
    // This select runs in the same transaction after the failure and the refused PRODUTO call. Its
    // success shows the work stayed usable, and exactly two calls were recorded.
    QSqlQuery q = db.exec(QStringLiteral("SELECT chave || '|' || operacao || '|' || coalesce(extra, '') "
                                         "FROM zarlo_mat.chamada_teste ORDER BY 1"));
    QStringList calls;
    while (q.next())
        calls << q.value(0).toString();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("12'3|D|"), QStringLiteral("9|U|EX")}));
    // Rolling back discards the recorded calls.
    db.rollback();
    // A valid count shows the configuration table still exists after the PRODUTO text was
    // registered.
    EXPECT_EQ(testdb::adminScalar(QStringLiteral("SELECT count(*) FROM zarlo.config_zarlo")).isValid(), true);
    // Removes the registrations so the not-configured state at 349 holds for later runs.
    testdb::adminExec(
        QStringLiteral("DELETE FROM zarlo_mat.integracao_recurso; DELETE FROM zarlo_mat.integracao_api;"));
}

TEST_F(SharedServicesTest, LabelReadLogSurvivesTheReadingsRollback)
{
    // logLabelRead commits, so 403 finds no transaction open. The pending insert of row 501 became
    // permanent too, which 408 counts and 409 removes.
    db.begin();
    run(QStringLiteral("INSERT INTO zarlo.clausula_in (chave, numero) VALUES (501, 1)"));
    services.logLabelRead(QStringLiteral("4711"), QStringLiteral("0123456789"), QStringLiteral("DOCA1"),
                          LogEtiquetaProcesso::EXPEDICAO);
    EXPECT_FALSE(db.inTransaction()); // the log's commit took what was pending along
    const QVariant user = testdb::adminScalar(
        QStringLiteral("SELECT usuario || '|' || terminal || '|' || codbar || '|' || chave || '|' || processo "
                       "FROM zarlo.log_leitura_etiqueta WHERE chave = '4711'"));
    // usuario is the login role upper-cased; the fields are joined with '|'.
    EXPECT_EQ(user.toString(), testdb::loginRole().toUpper() + QStringLiteral("|DOCA1|0123456789|4711|EXPEDICAO"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 501")).toInt(), 1);
    services.clearInList(501);
}

TEST_F(SharedServicesTest, LayoutUsageDate)
{
    testdb::adminExec(
        QStringLiteral("INSERT INTO zarlo_ven.layout_exp (id_layout_exp, descricao) VALUES (3, 'Caixa')"));
    // Stamps the layout with today's date, as the admin connection confirms.
    services.markLayoutUsed(3);
    EXPECT_TRUE(
        testdb::adminScalar(
            QStringLiteral("SELECT data_utilizacao = current_date FROM zarlo_ven.layout_exp WHERE id_layout_exp = 3"))
            .toBool());
}

TEST_F(SharedServicesTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        // No transaction was open, so the guard starts one. Leaving the scope without commit rolls
        // it back, and 431 counts 0.
        TransactionGuard tx(db);
        EXPECT_TRUE(tx.startedHere());
        run(QStringLiteral("INSERT INTO zarlo.clausula_in (chave, numero) VALUES (502, 1)"));
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 502")).toInt(), 0);
    {
        TransactionGuard tx(db);
        run(QStringLiteral("INSERT INTO zarlo.clausula_in (chave, numero) VALUES (502, 1)"));
        // Committing keeps the row, which 437 counts and 438 removes.
        tx.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 502")).toInt(), 1);
    services.clearInList(502);

    // A failed statement leaves a transaction that can only be rolled back.
    db.begin();
    // Division by zero fails inside the transaction. Afterwards even SELECT 1 fails at 443 until
    // rollbackFailedTransaction ends it, and 446 then runs normally.
    EXPECT_THROW(run(QStringLiteral("SELECT 1/0")), DatabaseError);
    EXPECT_THROW(run(QStringLiteral("SELECT 1")), DatabaseError);
    db.rollbackFailedTransaction();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_NO_THROW(run(QStringLiteral("SELECT 1")));
}

TEST_F(SharedServicesTest, RepeatedNamedParametersAndCastsBind)
{
    // :a appears twice and both are bound: 20 + 20 + 2 = 42. The ::integer casts are not taken as
    // parameters.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT :a::integer + :a::integer + :b::integer"), {{"a", 20}, {"b", 2}}).toInt(), 42);
    // A quote and -- inside a bound value come back unchanged.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT :t::text"), {{"t", QStringLiteral("O'Neil; --")}}).toString(),
              QStringLiteral("O'Neil; --"));
    // Names are matched without regard to case; comments and quoted text hold none.
    EXPECT_EQ(db.scalar(QStringLiteral("/*PRG #7842*/ SELECT :Valor::text || ' -- :x' /* hora 10:30 */ -- nota :y\n"),
                        {{"VALOR", QStringLiteral("a")}})
                  .toString(),
              QStringLiteral("a -- :x"));
    // In the previous statement, :x, 10:30 and :y sit in quoted text or comments and need no
    // values, and VALOR bound :Valor. Here a real parameter with no value throws AppError.
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT :sem_valor::text")), AppError);
}

TEST_F(SharedServicesTest, RaisedErrorsAreTranslatedByTheDatabase)
{
    // Returns the DatabaseError message, or an empty string if the statement succeeded; 487
    // requires a failure.
    const auto rawError = [&](const QString& sql) {
        try {
            db.exec(sql);
        } catch (const DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    // The cases are a duplicate company 1, a manifest for the missing company 77, a NULL name,
    // deleting company 2 while manifest 999 uses it, and a routine that raises its own message.
    struct Case {
        QString sql;
        const char* expectedWord;
    } cases[] = {
        {QStringLiteral("INSERT INTO zarlo_fis.empresa (codigo_empresa) VALUES (1)"), "duplicado"},
        {QStringLiteral("INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (1, 77)"), "77"},
        {QStringLiteral("INSERT INTO zarlo.zarlo_session (name) VALUES (NULL)"), "name"},
        {QStringLiteral("DELETE FROM zarlo_fis.empresa WHERE codigo_empresa = 2"), "uso"},
        {QStringLiteral("SELECT zarlo.pkg_zarlo__set_empresa(55)"), "A empresa 55 não está cadastrada."},
    };
    // Puts company 2 in use so that the delete case fails; 492 removes it.
    db.exec(QStringLiteral("INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (999, 2)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const QString raw = rawError(c.sql);
        ASSERT_FALSE(raw.isEmpty());
        // mensagemErro must turn each raw message into text containing the case's word and not
        // starting with ERROR.
        const QString shown = routines.mensagemErro(raw);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.expectedWord))) << shown.toStdString();
        EXPECT_FALSE(shown.startsWith(QStringLiteral("ERROR"))) << shown.toStdString();
    }
    db.exec(QStringLiteral("DELETE FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 999"));
}

} // namespace
