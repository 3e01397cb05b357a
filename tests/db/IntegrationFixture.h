/*
 * Sets up tests of the integration API: a loopback HTTP server plays the registered API, and each
 * test starts from empty integration log, resource and API tables, with API 1 pointing at that
 * server and resource 10 on it. SetUp runs the session fixture first and needs the server
 * listening before it registers the API, since the API's URL is taken from the server's base
 * address. Tests script the server's answers with reply and accepted, then read what was written
 * through logRows and pointer, both on the session's connection.
 */
#pragma once

// A registered integration API played by a real HTTP server on loopback, and
// the integration log as the tests read it.

#include "LoopbackHttpServer.h"
#include "SessionFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

// One integracao_log row as logRows reads it, fields in the order of its SELECT. The -1 of resolve
// holds only on a row built by hand: logRows always sets it with toInt, which turns NULL into 0.
struct LogRow {
    qint64 id = 0;
    qint64 recurso = 0;
    QString timestamp;
    QString identificador;
    QString chave;
    QString situacao;
    QString enviado;
    QString retorno;
    QString mensagem;
    int resolve = -1;
    QVariant idResolve; // null when nothing superseded the row
};

class IntegrationTest : public SessionTest {
protected:
    static inline const QString kUser = QStringLiteral("integrador");
    static inline const QString kPassword = QStringLiteral("s3nh@:Secreta");
    static inline const QString kService = QStringLiteral("webhooks/expedicao");

    void SetUp() override
    {
        SessionTest::SetUp();
        // A failed listen ends the test here, before registerApi reads the base URL.
        ASSERT_TRUE(server.listen());
        // Log, then resources, then APIs: a log row holds a resource id and a resource an API id,
        // so the rows that point are cleared before the ones they point at.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_mat.integracao_log;"
                                         "DELETE FROM zarlo_mat.integracao_recurso;"
                                         "DELETE FROM zarlo_mat.integracao_api;"));
        // Blanks around the credentials are not part of them.
        registerApi(1, QStringLiteral("TolvanicWebhooks"), server.baseUrl() + QLatin1Char('/'),
                    QLatin1Char(' ') + kUser + QLatin1Char(' '), QLatin1Char(' ') + kPassword + QLatin1Char(' '));
        // Resource 10 is the one pointer reads by default.
        registerResource(10, 1, QStringLiteral("Expedicao"), kService);
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_WEBHOOK_CONNECT_TIMEOUT_MS"), QStringLiteral("2000"));
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_WEBHOOK_TRANSFER_TIMEOUT_MS"), QStringLiteral("700"));
        ui.clock.set(QDateTime(QDate(2024, 3, 7), QTime(10, 15, 30)));
    }

    static QString quoted(const QString& text)
    {
        // A null QString becomes the SQL keyword NULL, while an empty one becomes ''; quotes
        // inside are doubled, so O'Neil is written 'O''Neil'.
        if (text.isNull())
            return QStringLiteral("NULL");
        return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }

    static void registerApi(int id, const QString& name, const QString& url, const QString& user = kUser,
                            const QString& password = kPassword)
    {
        // The four quoted texts go in with one multi-argument arg, which fills %2 to %5 in a
        // single pass, so a percent sign inside a name or URL is not taken for a placeholder.
        testdb::adminExec(QStringLiteral("INSERT INTO zarlo_mat.integracao_api (id_integracao_api, nome, url, usuario, "
                                         "senha) VALUES (%1, %2, %3, %4, %5)")
                              .arg(id)
                              .arg(quoted(name), quoted(url), quoted(user), quoted(password)));
    }

    static void registerResource(int id, int api, const QString& name, const QString& service)
    {
        testdb::adminExec(QStringLiteral("INSERT INTO zarlo_mat.integracao_recurso (id_integracao_recurso, "
                                         "id_integracao_api, nome_recurso, stored_procedure) VALUES (%1, %2, %3, %4)")
                              .arg(id)
                              .arg(api)
                              .arg(quoted(name), quoted(service)));
    }

    static LoopbackHttpServer::Reply reply(int status, const QByteArray& body,
                                           const QByteArray& contentType = "application/json")
    {
        LoopbackHttpServer::Reply r;
        r.status = status;
        r.body = body;
        r.contentType = contentType;
        return r;
    }
    static LoopbackHttpServer::Reply accepted() { return reply(200, R"({"status":"OK","message":"Recebido"})"); }

    // Every log row, oldest first (read on the session's connection, which
    // sees what the log's own connection committed).
    QList<LogRow> logRows()
    {
        QList<LogRow> rows;
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,"
            "       json_envio, json_retorno, mensagem_retorno, resolve_integracao, id_resolve_integracao"
            "  FROM zarlo_mat.integracao_log ORDER BY id_integracao_log"));
        while (q.next()) {
            LogRow r;
            r.id = q.value(0).toLongLong();
            r.recurso = q.value(1).toLongLong();
            r.timestamp = q.value(2).toString();
            r.identificador = q.value(3).toString();
            r.chave = q.value(4).toString();
            r.situacao = q.value(5).toString();
            r.enviado = q.value(6).toString();
            r.retorno = q.value(7).toString();
            r.mensagem = q.value(8).toString();
            r.resolve = q.value(9).toInt();
            // Kept as a QVariant so a NULL stays visible to the tests.
            r.idResolve = q.value(10);
            rows << r;
        }
        return rows;
    }

    // The resource's pointer and last message.
    std::pair<QString, QString> pointer(int resource = 10)
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ponteiro_integracao, ultima_mensagem FROM "
                                             "zarlo_mat.integracao_recurso WHERE id_integracao_recurso = %1")
                                  .arg(resource));
        // With no such resource both strings come back null.
        return q.next() ? std::pair{q.value(0).toString(), q.value(1).toString()} : std::pair<QString, QString>{};
    }

    LoopbackHttpServer server;
};
