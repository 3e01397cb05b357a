#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Database;

// One attempt to send a document to the integration API, as the log keeps it.
struct TentativaIntegracao {
    QString nomeRecurso; // resource name registered for the service
    QString servico;     // the service path the document went to
    QString operacao;    // operation word: "INCLUSÃO", "EXCLUSÃO"...
    QString chave;       // business key of the document
    int status = 0;      // classifies the attempt (see integrationOutcome)
    QString enviado;     // the document sent
    QString retorno;     // the reply text or error object
    QString mensagem;    // message; empty: the reply text
    QDateTime quando;    // local date and time of the attempt
};

// The integration log (ZARLO_MAT.INTEGRACAO_LOG) and the resource's pointer,
// written on a connection of their own so that they survive a rollback of
// the session that sent the document.
//
// For one resource, operation and key at most one row is pending
// (resolve_integracao = 1): the latest failed attempt. Each new row marks the
// pending ones before it as superseded by it; the resource's pointer and last
// message follow only attempts that superseded nothing. The row, the marks
// and the pointer are written in one transaction under the resource row's
// lock, so that two stations logging the same key take turns.
class IntegracaoLog {
public:
    // `connection` is the log's own connection, open and attached.
    explicit IntegracaoLog(Database& connection) : m_db(connection) {}

    // Writes the attempt; the new row's key, or nullopt when no resource is
    // registered for the service (nothing is written then). Raises when the
    // log cannot be written; nothing of the attempt is written then.
    std::optional<qint64> GravaLog(const TentativaIntegracao& tentativa);

    // Key of the latest accepted attempt for the document's key at the
    // resource (whatever its operation); 0 when there is none.
    qint64 ultimaEntrega(const QString& nomeRecurso, const QString& servico, const QString& chave);

    // The date-time text of the log and the pointer: "dd/mm/yyyy hh:nn:ss".
    static QString textoDataHora(const QDateTime& t);

private:
    std::optional<qint64> recurso(const QString& nomeRecurso, const QString& servico, bool lock);

    Database& m_db;
};
