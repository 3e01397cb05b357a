/*
 * Writes one integration attempt to the log and keeps the resource's pointer in step, all in one
 * transaction. GravaLog finds the resource row and locks it, takes a new id from the sequence,
 * marks older pending rows of the same resource, operation and key as resolved by the new one, and
 * inserts the new row with its situation and pending flag. The resource's pointer and last message
 * move only when nothing was superseded. ultimaEntrega reads, for one key, the newest log id whose
 * situation is the one that status 200 maps to.
 */
#include "IntegracaoLog.h"

#include "Database.h"
#include "Errors.h"
#include "IntegrationReply.h"
#include "SqlText.h"

#include <QSqlQuery>

namespace {

const QString kSequencia = QStringLiteral("zarlo_mat.sq_integracao_log");

// The first resource of that name whose service path contains the service.
const QString kRecurso =
    QStringLiteral("SELECT ir.id_integracao_recurso"
                   "  FROM zarlo_mat.integracao_recurso ir"
                   " WHERE upper(ir.nome_recurso) = upper(:nome_recurso::text)"
                   "   AND upper(ir.stored_procedure) LIKE '%' || upper(:stored_procedure::text) || '%'"
                   " ORDER BY ir.id_integracao_recurso"
                   " LIMIT 1");

// The sequence name is bound as text and cast to regclass on the server.
const QString kProximo = QStringLiteral("SELECT nextval(:sequencia::text::regclass)");

// Only rows older than the new id that are still pending are touched, and each is pointed at the
// row that supersedes it.
const QString kSuperar = QStringLiteral("UPDATE zarlo_mat.integracao_log"
                                        "   SET resolve_integracao = 0, id_resolve_integracao = :novo"
                                        " WHERE id_integracao_recurso = :id_integracao_recurso"
                                        "   AND id_integracao_log < :novo"
                                        "   AND identificador = :identificador"
                                        "   AND resolve_integracao = 1"
                                        "   AND chave = :chave");

const QString kInserir =
    QStringLiteral("INSERT INTO zarlo_mat.integracao_log"
                   "  (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,"
                   "   json_envio, json_retorno, mensagem_retorno, resolve_integracao, id_resolve_integracao)"
                   " VALUES (:novo, :id_integracao_recurso, :timestamp_log, :identificador, :chave, :situacao,"
                   "         :json_envio, :json_retorno, :mensagem_retorno, :resolve_integracao, NULL)");

const QString kPonteiro = QStringLiteral("UPDATE zarlo_mat.integracao_recurso"
                                         "   SET ponteiro_integracao = :ponteiro, ultima_mensagem = :ultima_mensagem"
                                         " WHERE id_integracao_recurso = :id_integracao_recurso");

// Gives 0 when the key has no row with that situation.
const QString kUltimaEntrega = QStringLiteral("SELECT coalesce(max(l.id_integracao_log), 0)"
                                              "  FROM zarlo_mat.integracao_log l"
                                              " WHERE l.id_integracao_recurso = :id_integracao_recurso"
                                              "   AND l.chave = :chave"
                                              "   AND l.situacao = :situacao");

// Sizes of the log's text columns.
constexpr qsizetype kChave = 60;
constexpr qsizetype kIdentificador = 20;
constexpr qsizetype kMensagem = 4000;

// The server keeps no NUL in a text; a reply may carry one.
QString storable(const QString& text, qsizetype limit = -1)
{
    // A NUL becomes U+FFFD, and the text is then cut to limit UTF-16 units, where -1 means no
    // limit. Example: a 70-character key is stored as its first 60.
    QString t = text;
    t.replace(QChar(u'\0'), QChar(0xFFFD));
    if (limit >= 0 && t.size() > limit)
        t.truncate(limit);
    return t;
}

} // namespace

QString IntegracaoLog::textoDataHora(const QDateTime& t)
{
    // Day first, with seconds: the form used for timestamp_log and the resource pointer.
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

std::optional<qint64> IntegracaoLog::recurso(const QString& nomeRecurso, const QString& servico, bool lock)
{
    // The service is escaped for LIKE, so a '%' or '_' in it matches literally. lock adds FOR
    // UPDATE to the same query.
    QSqlQuery q = m_db.exec(kRecurso + (lock ? QStringLiteral(" FOR UPDATE") : QString()),
                            {{QStringLiteral("nome_recurso"), nomeRecurso},
                             {QStringLiteral("stored_procedure"), sqltext::escapeLike(servico)}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

std::optional<qint64> IntegracaoLog::GravaLog(const TentativaIntegracao& t)
{
    // The situation, pending flag and last message all come from the status alone.
    const IntegrationOutcome desfecho = integrationOutcome(t.status);
    const QString chave = storable(t.chave, kChave);
    const QString operacao = storable(t.operacao, kIdentificador);
    const QString agora = textoDataHora(t.quando);

    // All the writes below run inside tx and are committed together at the end.
    TransactionGuard tx(m_db);
    // The resource row's lock makes log writers of one resource take turns:
    // the pending rows this attempt supersedes are all there is.
    const std::optional<qint64> idRecurso = recurso(t.nomeRecurso, t.servico, true);
    // An unknown resource writes nothing and returns nullopt.
    if (!idRecurso)
        return std::nullopt;

    qint64 novo = 0;
    // Any failure to take the next value, a missing row included, becomes one error that names the
    // sequence.
    try {
        QSqlQuery q = m_db.exec(kProximo, {{QStringLiteral("sequencia"), kSequencia}});
        if (!q.next())
            throw AppError(QString());
        novo = q.value(0).toLongLong();
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Sequence ") + kSequencia + QStringLiteral(" não existe!"));
    }

    const QSqlQuery superados = m_db.exec(kSuperar, {{QStringLiteral("novo"), novo},
                                                     {QStringLiteral("id_integracao_recurso"), *idRecurso},
                                                     {QStringLiteral("identificador"), operacao},
                                                     {QStringLiteral("chave"), chave}});
    // Read before the insert, since the insert adds a pending row of its own.
    const bool superouAlgum = superados.numRowsAffected() > 0;

    // An empty message falls back to the reply text, cut to the column's size.
    const QString mensagem = t.mensagem.isEmpty() ? t.retorno : t.mensagem;
    m_db.exec(kInserir, {{QStringLiteral("novo"), novo},
                         {QStringLiteral("id_integracao_recurso"), *idRecurso},
                         {QStringLiteral("timestamp_log"), agora},
                         {QStringLiteral("identificador"), operacao},
                         {QStringLiteral("chave"), chave},
                         {QStringLiteral("situacao"), desfecho.situacao},
                         {QStringLiteral("json_envio"), storable(t.enviado)},
                         {QStringLiteral("json_retorno"), storable(t.retorno)},
                         {QStringLiteral("mensagem_retorno"), storable(mensagem, kMensagem)},
                         {QStringLiteral("resolve_integracao"), desfecho.pendente ? 1 : 0}});

    // An attempt that superseded pending rows leaves the pointer where it was.
    if (!superouAlgum) {
        m_db.exec(kPonteiro, {{QStringLiteral("ponteiro"), agora},
                              {QStringLiteral("ultima_mensagem"), desfecho.ultimaMensagem},
                              {QStringLiteral("id_integracao_recurso"), *idRecurso}});
    }
    tx.commit();
    return novo;
}

qint64 IntegracaoLog::ultimaEntrega(const QString& nomeRecurso, const QString& servico, const QString& chave)
{
    // Read without a lock, outside any transaction of this class.
    const std::optional<qint64> idRecurso = recurso(nomeRecurso, servico, false);
    if (!idRecurso)
        return 0;
    // The key is cut the same way as when it was written, so a key longer than 60 characters still
    // matches.
    QSqlQuery q = m_db.exec(kUltimaEntrega, {{QStringLiteral("id_integracao_recurso"), *idRecurso},
                                             {QStringLiteral("chave"), storable(chave, kChave)},
                                             {QStringLiteral("situacao"), integrationOutcome(200).situacao}});
    return q.next() ? q.value(0).toLongLong() : 0;
}
