#pragma once

#include "BlockingHttp.h"
#include "OrderedJson.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class Database;
class IntegracaoLog;
struct Session;
namespace seam {
class Workstation;
}

// Kinds of operation, by the first letter of an operation text.
enum class TOperacaoIntegracao {
    Inclusao = 0,  // "I": POST
    Alteracao = 1, // "U": PUT
    Consulta = 2,  // "G": GET, no body
    Exclusao = 3,  // "D": DELETE with the document as body
    Patch = 4,     // anything else: PATCH
};

// Time limits of the integration API, read from the workstation's
// environment (milliseconds; a missing, non-numeric or non-positive value
// keeps the default):
//   EXPEDICAO_WEBHOOK_CONNECT_TIMEOUT_MS   reaching the server, TLS included (5000)
//   EXPEDICAO_WEBHOOK_TRANSFER_TIMEOUT_MS  the whole reply, once the document is sent (30000)
// A request that runs out of time is a failed attempt.
HttpTimeouts integrationApiTimeouts(const seam::Workstation& workstation);

// The connection to the integration API: an HTTP endpoint registered under a
// name (ZARLO_MAT.INTEGRACAO_API: base URL, Basic credentials) with named
// resources below it (ZARLO_MAT.INTEGRACAO_RECURSO). It tells whether a
// resource is enabled, sends one JSON document to a resource, judges the
// reply and logs every attempt (IntegracaoLog) on a connection of its own.
//
// Lives for one posting (and, when a commit fails after it, the posting of
// the opposite operation): what it looked up is kept for that lifetime, so
// that a second post needs nothing more from the session's connection.
//
// The API's password is only ever put into the Authorization header: never
// into a URL, a log row or a message. Redirects are not followed; https
// servers are verified (chain and host name) against the system's trusted
// roots; a plain http address works but is warned about once per process.
class TConexao {
public:
    explicit TConexao(Session& session);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // Whether the resource of the API is enabled: a resource of that name
    // under an API whose name contains `ANomeApi` and that has a URL.
    bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) const;
    // The service path registered for the resource; the resource's name when
    // there is none.
    QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) const;
    // "delete" for "D...", "insert" for "I...", "update" otherwise.
    static QString RetornaOperacao(const QString& AOperacao);
    static TOperacaoIntegracao TipoOperacao(const QString& AOperacao);
    // The word the log records for an operation: "INCLUSÃO", "ALTERAÇÃO",
    // "CONSULTA", "EXCLUSÃO", "PATCH".
    static QString PalavraOperacao(TOperacaoIntegracao tipo);
    // A document envelope {"documento", "operacao", "id_integracao"}; the
    // key is written as the number it stands for. Raises AppError when the
    // key is not a number.
    static OrderedJson RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                       const QString& Aid_integracao);
    // The standard error object of the callers, compact.
    static QString ErroJson(const QString& texto);

    // One document to send.
    struct Envio {
        QString nomeApi;          // exact name of the API (any case)
        QString operacao;         // decides the HTTP request ("I" POST, "U" PUT, "D" DELETE...)
        QString servico;          // service path below the API's URL
        QString chave;            // business key: the log's chave
        QByteArray corpo;         // the document, compact JSON
        QString operacaoLog;      // decides the log's operation word
        bool julgarStatus = true; // the callers' "N": "status" must be "OK"
    };
    struct Resultado {
        bool aceito = false;  // the peer took the document
        bool enviado = false; // a request went out
        int statusHttp = 0;   // the reply's HTTP status; 0 without a reply
        QString texto;        // the result text ("OK", the reply, an error object)
        QString erro;         // the message for the user when not accepted
        bool levanta = false; // RequestJson raises `erro`
        // Why the attempt could not be logged; empty when it was (or when no
        // resource is registered for the service, which logs nothing).
        QString falhaLog;
    };
    // Sends the document and logs the attempt. Raises nothing for what the
    // peer, the network or the log did: the result says it.
    Resultado enviar(const Envio& envio);

    // The traditional call: sends `AJson` to service `AServico` of API
    // `ANomeApi` with the request chosen by `AOperacao`, logs it under the
    // operation word of `AMetodoLog` and the key `Aid_integracao`, and sets
    // `AStatusCode` when a reply arrived. `AJsonRetorno` "N" asks for the
    // reply to be judged: the result is "OK", or an error is raised (also
    // for an HTTP status outside 2xx). Otherwise the result is the whole
    // reply, or, for a status outside 2xx, its body (see `AStatusCode`).
    // An API without URL gives the error object "URL API não informado."
    // and sends nothing.
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const OrderedJson& AJson, int& AStatusCode,
                        const QString& AMetodoLog, const QString& AJsonRetorno);

    // The Idempotency-Key header of a document: the same for every attempt
    // to deliver the same body to the same service after the same last
    // accepted delivery, so that a peer may drop a repeated delivery; a
    // different key once a delivery of that key was accepted.
    static QByteArray chaveIdempotencia(const QString& servico, qint64 ultimaEntrega, const QByteArray& corpo);

private:
    struct Api {
        QString nome;
        QString url;
        QString usuario;
        QString senha;
    };
    const Api* dadosApi(const QString& nomeApi);
    QString RetornaNomeRecurso(const QString& nomeApi, const QString& servico);
    IntegracaoLog& log();
    void warnPlainHttp(const Api& api, const QUrl& url) const;

    Session& m_session;
    std::unique_ptr<BlockingHttpClient> m_http;
    QHash<QString, std::optional<Api>> m_apis; // by upper-case name
    QHash<QString, QString> m_nomesRecurso;    // by API name and service
    QString m_logConnectionName;
    std::unique_ptr<Database> m_logDb;
    std::unique_ptr<IntegracaoLog> m_log;
};
