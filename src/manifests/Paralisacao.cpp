/*
 * Records stoppages of a manifest's loading and keeps the register of their reasons.
 * ParalisacaoExpedicao reads one record that the server builds for the selected order, and the
 * dialog fills in its reason. On posting, the cached update statement inserts that record as an
 * open stoppage, after confereMotivo has accepted the reason. fecharParalisacaoAberta ends the
 * oldest open stoppage of a manifest. MotivosParalisacao edits every reason in cached mode, and a
 * new reason without a code takes one from a sequence. vSequencialPedido must be set before abrir
 * is called.
 */
#include "Paralisacao.h"

#include "Errors.h"
#include "Session.h"
#include "SharedServices.h"

namespace {

// The record comes from a select rather than from typing: the user and the timestamp, truncated to
// the second, come from the server, and MOTIVO starts as a null integer for the dialog to fill. An
// order that does not exist yields no row, which abrir treats as no order.
const QString kParalisacao = QStringLiteral("/*PRG #7843*/\n"
                                            "SELECT TRIM(ZARLO.USUARIO()) AS USUARIO,\n"
                                            "       DATE_TRUNC('second', CLOCK_TIMESTAMP())::timestamp AS DATA,\n"
                                            "       P.SEQUENCIAL_PEDIDO AS PEDIDO,\n"
                                            "       P.SEQUENCIAL_ROMANEIO AS ROMANEIO,\n"
                                            "       NULL::integer AS MOTIVO\n"
                                            "  FROM ZARLO_VEN.PEDIDO P\n"
                                            " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO::bigint");

// Used as the dataset's modify statement, so posting the cached record runs this insert. The id
// comes from the sequence, and the null DATA_FINAL is what marks the stoppage as open.
const QString kGravaParalisacao =
    QStringLiteral("INSERT INTO ZARLO_PCP.PARALISACAO\n"
                   "       (ID_PARALISACAO, ID_MOTIVO_PARALISACAO, SEQUENCIAL_ROMANEIO, DATA_INICIAL, DATA_FINAL, "
                   "USUARIO)\n"
                   "VALUES (NEXTVAL('zarlo_pcp.sq_paralisacao'), :MOTIVO::integer, :ROMANEIO::bigint,\n"
                   "        :DATA::timestamp, NULL, :USUARIO::text)");

// The oldest first: each label read after a stoppage ends one.
const QString kFechaParalisacao =
    QStringLiteral("/*PRG #7843*/\n"
                   "UPDATE ZARLO_PCP.PARALISACAO\n"
                   "   SET DATA_FINAL = DATE_TRUNC('second', CLOCK_TIMESTAMP())::timestamp\n"
                   " WHERE ID_PARALISACAO = (SELECT PA.ID_PARALISACAO\n"
                   "                           FROM ZARLO_PCP.PARALISACAO PA\n"
                   "                          WHERE PA.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint\n"
                   "                            AND PA.DATA_FINAL IS NULL\n"
                   "                          ORDER BY PA.DATA_INICIAL, PA.ID_PARALISACAO\n"
                   "                          LIMIT 1\n"
                   "                            FOR UPDATE)");

// Ordered by code, so the register lists reasons in the order they were numbered.
const QString kMotivos = QStringLiteral("SELECT ID_MOTIVO_PARALISACAO, DESCRICAO_MOTIVO, OBSERVACAO\n"
                                        "  FROM ZARLO_PCP.MOTIVO_PARALISACAO\n"
                                        " ORDER BY ID_MOTIVO_PARALISACAO");

} // namespace

// The aliases become the lookup grid's column titles; unlike kMotivos, no order is imposed.
const QString ParalisacaoExpedicao::kPesquisaMotivos =
    QStringLiteral("SELECT ID_MOTIVO_PARALISACAO AS \"Código\", DESCRICAO_MOTIVO AS \"Descrição\",\n"
                   "       OBSERVACAO AS \"Observação\"\n"
                   "  FROM ZARLO_PCP.MOTIVO_PARALISACAO");

bool fecharParalisacaoAberta(Database& db, qint64 sequencialRomaneio)
{
    // The update touches one row when an open stoppage existed and none otherwise, so the row
    // count is the result. Stoppages starting in the same second end in id order.
    return db.exec(kFechaParalisacao, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio}}).numRowsAffected() >
           0;
}

// Only a modify statement is given, with empty insert and delete. Because confereMotivo runs
// before posting, a refused reason throws before the insert is reached.
ParalisacaoExpedicao::ParalisacaoExpedicao(Session& session) : Q_Paralisacao(session.db), m_session(session)
{
    Q_Paralisacao.setSql(kParalisacao);
    Q_Paralisacao.setCachedUpdates(true);
    Q_Paralisacao.setUpdateSql(kGravaParalisacao, QString(), QString());
    Q_Paralisacao.beforePost = [this](Dataset& record) { confereMotivo(record); };
}

void ParalisacaoExpedicao::abrir()
{
    Q_Paralisacao.setParam(QStringLiteral("PEDIDO"), vSequencialPedido);
    Q_Paralisacao.open();
    // The query runs even for an order number of 0 or less; both that case and a deleted order
    // leave the dataset closed before aborting.
    if (vSequencialPedido <= 0 || Q_Paralisacao.rowCount() == 0) {
        Q_Paralisacao.close();
        seam::warn(m_session.ui.dialogs,
                   QStringLiteral("Atenção! Selecione o pedido para informar a paralisação do embarque."));
        throw ActionAborted();
    }
}

QString ParalisacaoExpedicao::descricaoMotivo(const QVariant& codigo) const
{
    bool ok = false;
    // The code is read as trimmed text, so " 12 " gives 12. A non-numeric code returns empty
    // without querying, and a missing description also converts to empty.
    const int id = codigo.toString().trimmed().toInt(&ok);
    if (!ok)
        return QString();
    return m_session.services
        .lookupValue(QStringLiteral("ZARLO_PCP.MOTIVO_PARALISACAO"), QStringLiteral("DESCRICAO_MOTIVO"),
                     QStringLiteral("ID_MOTIVO_PARALISACAO"), id)
        .toString();
}

void ParalisacaoExpedicao::confereMotivo(const Dataset& record) const
{
    const QVariant motivo = record.value(QStringLiteral("motivo"));
    bool ok = false;
    // Example: "abc" fails toInt and "0" gives 0, and both get the first message. A code of 5 that
    // is not in MOTIVO_PARALISACAO gets the second message, with 5 in it.
    const int id = motivo.toString().trimmed().toInt(&ok);
    QString refusal;
    if (!ok || id == 0)
        refusal = QStringLiteral("Atenção! Informe o motivo da paralisação.");
    else if (m_session.db
                 .scalar(QStringLiteral("SELECT 1 FROM ZARLO_PCP.MOTIVO_PARALISACAO "
                                        "WHERE ID_MOTIVO_PARALISACAO = :ID::integer"),
                         {{QStringLiteral("ID"), id}})
                 .isNull())
        refusal = QStringLiteral("Atenção! O motivo %1 não está cadastrado. Informe um motivo existente (F3 "
                                 "pesquisa, F4 cadastra).")
                      .arg(id);
    if (refusal.isEmpty())
        return;
    seam::warn(m_session.ui.dialogs, refusal);
    // The throw after the warning stops the post, so no stoppage is inserted with a bad reason.
    throw ActionAborted();
}

MotivosParalisacao::MotivosParalisacao(Session& session) : Q_Motivo(session.db), m_session(session)
{
    Q_Motivo.setSql(kMotivos);
    Q_Motivo.setCachedUpdates(true);
    // Modify and delete match on OLD_ID_MOTIVO_PARALISACAO, so changing a reason's code rewrites
    // the row that had the previous code.
    Q_Motivo.setUpdateSql(
        QStringLiteral("UPDATE ZARLO_PCP.MOTIVO_PARALISACAO\n"
                       "   SET DESCRICAO_MOTIVO = :DESCRICAO_MOTIVO::text, OBSERVACAO = :OBSERVACAO::text\n"
                       " WHERE ID_MOTIVO_PARALISACAO = :OLD_ID_MOTIVO_PARALISACAO::integer"),
        QStringLiteral("INSERT INTO ZARLO_PCP.MOTIVO_PARALISACAO (ID_MOTIVO_PARALISACAO, DESCRICAO_MOTIVO, "
                       "OBSERVACAO)\n"
                       "VALUES (:ID_MOTIVO_PARALISACAO::integer, :DESCRICAO_MOTIVO::text, :OBSERVACAO::text)"),
        QStringLiteral("DELETE FROM ZARLO_PCP.MOTIVO_PARALISACAO\n"
                       " WHERE ID_MOTIVO_PARALISACAO = :OLD_ID_MOTIVO_PARALISACAO::integer"));
    Q_Motivo.beforePost = [this](Dataset& record) {
        // A description made only of spaces counts as blank and is refused.
        if (record.value(QStringLiteral("descricao_motivo")).toString().trimmed().isEmpty()) {
            seam::warn(m_session.ui.dialogs, QStringLiteral("Atenção! Informe a descrição do motivo."));
            throw ActionAborted();
        }
    };
}

void MotivosParalisacao::numeraNovoMotivo()
{
    // Acts only while a row is being edited or added; in browse mode, or without a row, nothing
    // changes.
    if (Q_Motivo.state() == Dataset::State::Browse || Q_Motivo.currentRow() < 0)
        return;
    const QVariant id = Q_Motivo.value(QStringLiteral("id_motivo_paralisacao"));
    // Null, blank, "0" and non-numeric text (which converts to 0) all take the next sequence
    // value; any other code is kept.
    if (id.isNull() || id.toString().trimmed().isEmpty() || id.toLongLong() == 0)
        Q_Motivo.setValue(QStringLiteral("id_motivo_paralisacao"),
                          m_session.services.nextSequenceValue(QStringLiteral("ZARLO_PCP.SQ_MOTIVO_PARALISACAO")));
}
