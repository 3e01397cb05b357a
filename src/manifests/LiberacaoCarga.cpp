/*
 * Lets a permitted supervisor release a load that is above the truck's capacity. LiberacaoCarga
 * skips the work when a release already exists, and requires a weighing on the manifest, a proven
 * password and the employee's permission flag. It then builds a JustificativaLiberacaoCarga and
 * hands it to the justification screen callback. That object opens the manifest's release log with
 * a new row already filled with code, manifest, description, user and server time, and it reads
 * the vehicle data. Its confirmar writes the row in its own transaction. After a confirmed
 * release, the list's row is flagged when it is in edit, and a notification row is inserted; a
 * failure there only warns.
 */
#include "LiberacaoCarga.h"

#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "PictureFormat.h"
#include "RomaneioAcesso.h"
#include "Session.h"
#include "SharedServices.h"

#include <QSqlQuery>

namespace {

// The description is the number plus the exit date, with an empty date part when there is none;
// the new row gets the same text from kDescricaoSql.
const QString kJustificativaSql = QStringLiteral(
    "/*PRG #7842*/\n"
    "SELECT L.ID_LOG_PERMISSAO_CARGA_EXP, L.ID_PESAGEM, L.SEQUENCIAL_ROMANEIO, L.USUARIO,\n"
    "       L.DATA_LIBERACAO, L.MOTIVO_LIBERACAO,\n"
    "       R.SEQUENCIAL_ROMANEIO || ' - Data Saída: ' || COALESCE(TO_CHAR(R.DATA_SAIDA, 'DD/MM/YYYY'), '')\n"
    "           AS DESCRICAO_ROMANEIO\n"
    "  FROM ZARLO_VEN.LOG_PERMISSAO_CARGA_EXP L\n"
    "  JOIN ZARLO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = L.SEQUENCIAL_ROMANEIO\n"
    " WHERE L.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint\n"
    " ORDER BY L.ID_LOG_PERMISSAO_CARGA_EXP");

// This statement writes the appended release row when confirmar posts it; the casts give each
// bound value its column's type.
const QString kInsereJustificativaSql = QStringLiteral(
    "/*PRG #7842*/ "
    "INSERT INTO ZARLO_VEN.LOG_PERMISSAO_CARGA_EXP "
    "  (ID_LOG_PERMISSAO_CARGA_EXP, ID_PESAGEM, SEQUENCIAL_ROMANEIO, USUARIO, DATA_LIBERACAO, MOTIVO_LIBERACAO) "
    "VALUES (:ID_LOG_PERMISSAO_CARGA_EXP::bigint, :ID_PESAGEM::bigint, :SEQUENCIAL_ROMANEIO::bigint, "
    "        :USUARIO::text, :DATA_LIBERACAO::timestamp, :MOTIVO_LIBERACAO::text)");

// This is the same description expression as in kJustificativaSql, so the new row reads like the
// stored ones.
const QString kDescricaoSql = QStringLiteral(
    "SELECT R.SEQUENCIAL_ROMANEIO || ' - Data Saída: ' || COALESCE(TO_CHAR(R.DATA_SAIDA, 'DD/MM/YYYY'), '') "
    "  FROM ZARLO_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

// A child manifest's load goes by its master and the master's weighing.
const QString kPesagemMestreSql =
    QStringLiteral("SELECT M.SEQUENCIAL_ROMANEIO, M.ID_PESAGEM "
                   "  FROM ZARLO_VEN.ROMANEIO S "
                   "  JOIN ZARLO_VEN.ROMANEIO M "
                   "    ON M.SEQUENCIAL_ROMANEIO = COALESCE(S.SEQUENCIAL_ROMANEIO_MESTRE, S.SEQUENCIAL_ROMANEIO) "
                   " WHERE S.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

// Picks the sender. The process's default sender is used when it is not blank; otherwise an e-mail
// of the employee whose username matches, trimmed and in any case. ORDEM ranks the first source
// before the second, and no row at all yields NULL.
const QString kRemetenteSql = QStringLiteral("/*PRG #7842*/\n"
                                             "SELECT REMETENTE FROM (\n"
                                             "  SELECT P.REMETENTE_DEFAULT AS REMETENTE, 1 AS ORDEM\n"
                                             "    FROM ZARLO.PROCESSO_NOTIFICACAO P\n"
                                             "   WHERE P.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO::integer\n"
                                             "     AND NULLIF(TRIM(P.REMETENTE_DEFAULT), '') IS NOT NULL\n"
                                             "  UNION ALL\n"
                                             "  SELECT EE.EMAIL, 2\n"
                                             "    FROM ZARLO_RH.FUNCIONARIO F\n"
                                             "    JOIN ZARLO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = F.ID_ENTIDADE\n"
                                             "   WHERE UPPER(TRIM(F.USERNAME)) = UPPER(TRIM(:USUARIO::text))\n"
                                             "     AND NULLIF(TRIM(EE.EMAIL), '') IS NOT NULL) X\n"
                                             " ORDER BY ORDEM\n"
                                             " LIMIT 1");

// The row is created unsent (ENVIADO 0), dated by the server, with the database user as creator
// and the manifest number as text in CHAVE.
const QString kInsereNotificacaoSql = QStringLiteral(
    "/*PRG #7842*/ "
    "INSERT INTO ZARLO.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, "
    "  REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA) "
    "VALUES (nextval('zarlo.sq_notificacao'), :ID_PROCESSO::integer, CURRENT_DATE, TRIM(zarlo.usuario()), 'E', "
    "  :REMETENTE::text, :DESTINATARIO::text, :ASSUNTO::text, :MENSAGEM::text, 0, NULL, :CHAVE::text, "
    "  :CODIGO_EMPRESA::integer)");

// The notification process of the load divergences.
constexpr int kProcessoNotificacao = 5;

// A number as the module writes it by default: up to 15 significant digits,
// decimal comma, no grouping.
QString numeroGeral(const QVariant& value)
{
    // The value goes through 15 significant digits to drop binary noise and is then printed with
    // six decimals, e.g. 1234.5 becomes "1234.500000".
    QString s = QString::number(QString::number(value.toDouble(), 'g', 15).toDouble(), 'f', 6);
    // Trailing zeros and then a bare point are cut: "1234.500000" becomes "1234.5" and "12.000000"
    // becomes "12". A null variant gives 0.0, then "0.000000", and ends as "0".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative value prints as "-0.000000" and trims to "-0", so it is shown as 0.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    // "1234.5" becomes "1234,5".
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// The load of the manifest's master (its own orders and every child's)
// under the master's weighing; the vehicle is the fleet equipment whose plate
// matches the weighing's without blanks and hyphens, in any case.
const QString JustificativaLiberacaoCarga::kDadosVeiculoSql = QStringLiteral(
    "/*PRG #7842*/\n"
    "SELECT EQ.CAPACIDADE_CARGA - X.PESO_EXPEDIDO AS RESTANTE_CARGA,\n"
    "       EQ.CAPACIDADE_CARGA,\n"
    "       X.PESO_EXPEDIDO AS CARREGADO_CARGA,\n"
    "       X.PESO_EXPEDIDO,\n"
    "       PS.TARA AS TARA_KG,\n"
    "       EQ.NUMERO_PLACA,\n"
    "       PS.ID_PESAGEM,\n"
    "       M.SEQUENCIAL_ROMANEIO\n"
    "  FROM ZARLO_VEN.ROMANEIO S\n"
    "  JOIN ZARLO_VEN.ROMANEIO M ON M.SEQUENCIAL_ROMANEIO = COALESCE(S.SEQUENCIAL_ROMANEIO_MESTRE, "
    "S.SEQUENCIAL_ROMANEIO)\n"
    "  JOIN ZARLO_PEC.PESAGEM PS ON PS.ID_PESAGEM = M.ID_PESAGEM\n"
    "  JOIN LATERAL (\n"
    "       SELECT E.CAPACIDADE_CARGA, E.NUMERO_PLACA\n"
    "         FROM ZARLO_FRO.EQUIPAMENTO E\n"
    "        WHERE UPPER(TRANSLATE(E.NUMERO_PLACA, ' -', '')) = UPPER(TRANSLATE(PS.PLACA, ' -', ''))\n"
    "        ORDER BY E.CODIGO_EQUIPAMENTO\n"
    "        LIMIT 1) EQ ON TRUE\n"
    " CROSS JOIN LATERAL (\n"
    "       SELECT COALESCE(SUM(COALESCE(IPL.PESO, 0)), 0) AS PESO_EXPEDIDO\n"
    "         FROM ZARLO_VEN.ROMANEIO RM\n"
    "         JOIN ZARLO_VEN.PEDIDO PE ON PE.SEQUENCIAL_ROMANEIO = RM.SEQUENCIAL_ROMANEIO\n"
    "         JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n"
    "         LEFT JOIN ZARLO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
    "        WHERE RM.SEQUENCIAL_ROMANEIO = M.SEQUENCIAL_ROMANEIO\n"
    "           OR RM.SEQUENCIAL_ROMANEIO_MESTRE = M.SEQUENCIAL_ROMANEIO) X\n"
    " WHERE S.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

// Builds the release before the dialog opens, so the dialog shows stored releases, the new row and
// the vehicle data at once.
JustificativaLiberacaoCarga::JustificativaLiberacaoCarga(Session& session, qint64 sequencialRomaneio,
                                                         const QString& usuario)
    : Q_JustificativaLiberacaoCarga(session.db), Q_DadosVeiculo(session.db), m_session(session),
      m_romaneio(sequencialRomaneio)
{
    Dataset& q = Q_JustificativaLiberacaoCarga;
    q.setSql(kJustificativaSql);
    q.setUpdateSql(QString(), kInsereJustificativaSql, QString());
    q.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio);
    // Opening loads the manifest's existing releases; the new row is appended after them and
    // becomes current.
    q.open();
    q.append();
    // The code is taken from the sequence as the dialog opens, before any confirmation.
    q.setValue(QStringLiteral("ID_LOG_PERMISSAO_CARGA_EXP"),
               session.services.nextSequenceValue(QStringLiteral("ZARLO_VEN.SQ_LOG_PERMISSAO_CARGA_EXP")));
    // SEQUENCIAL_ROMANEIO here is the list's manifest; confirmar replaces it and ID_PESAGEM with
    // the master's.
    q.setValue(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio);
    q.setValue(QStringLiteral("DESCRICAO_ROMANEIO"),
               session.db.scalar(kDescricaoSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio}}));
    q.setValue(QStringLiteral("USUARIO"), usuario);
    // The release date is the server's time, not the workstation's clock.
    q.setValue(QStringLiteral("DATA_LIBERACAO"), session.services.serverDateTime());

    Q_DadosVeiculo.setSql(kDadosVeiculoSql);
    Q_DadosVeiculo.setParam(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio);
    // An empty result, meaning no fleet truck matches the weighing's plate, is handled in
    // confirmar.
    Q_DadosVeiculo.open();
}

QString JustificativaLiberacaoCarga::peso(const QVariant& valor)
{
    // A null weight shows as empty text rather than as zero.
    return valor.isNull() ? QString() : picture::format(QStringLiteral(",0.0"), valor.toDouble());
}

bool JustificativaLiberacaoCarga::confirmar(const QString& motivo)
{
    // The reason is trimmed before it is counted, so "  abc  " counts as 3 characters.
    const QString texto = motivo.trimmed();
    // With kMinimoMotivo at 20, a 19-character reason is refused and a 20-character one passes.
    if (texto.size() < kMinimoMotivo) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("ATENÇÃO! O Motivo da Liberação deverá conter no mínimo 20 "
                                                        "caracteres. Por favor verifique."));
        return false;
    }
    Dataset& q = Q_JustificativaLiberacaoCarga;
    QVariant romaneio, pesagem;
    // The release is recorded against the master manifest and its weighing, taken from the vehicle
    // row when there is one.
    if (Q_DadosVeiculo.rowCount() > 0) {
        romaneio = Q_DadosVeiculo.value(0, Q_DadosVeiculo.fieldIndex(QStringLiteral("SEQUENCIAL_ROMANEIO")));
        pesagem = Q_DadosVeiculo.value(0, Q_DadosVeiculo.fieldIndex(QStringLiteral("ID_PESAGEM")));
    } else {
        // No truck of the fleet matches the weighing: the release still
        // belongs to the load's own weighing, where the checks look for it.
        QSqlQuery m = m_session.db.exec(kPesagemMestreSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), m_romaneio}});
        // Without a row, both values stay null.
        if (m.next()) {
            romaneio = m.value(0);
            pesagem = m.value(1);
        }
    }
    q.setValue(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio);
    q.setValue(QStringLiteral("ID_PESAGEM"), pesagem);
    q.setValue(QStringLiteral("MOTIVO_LIBERACAO"), texto);
    // Only the post runs in this transaction; the code was taken from the sequence earlier.
    TransactionGuard tx(m_session.db);
    q.post();
    tx.commit();
    // These are set only after the commit, so confirmada() stays false when the post throws.
    m_motivo = texto;
    m_confirmada = true;
    return true;
}

LiberacaoCarga::LiberacaoCarga(ManifestList& list, ClosingScreens screens)
    : m_list(list), m_session(list.session()), m_screens(std::move(screens))
{}

void LiberacaoCarga::B_LiberarCargaClick()
{
    // Nothing happens without a current manifest.
    if (m_list.currentManifest() == 0)
        return;
    // The result is not needed here: the reload shows the release through POSSUI_LIBERACAO_CARGA
    // either way.
    liberacaoCargaMaxima();
    m_list.reloadKeepingPosition();
}

bool LiberacaoCarga::liberacaoCargaMaxima()
{
    // A release already logged for the master's current weighing is enough, and nothing is asked.
    if (m_list.possuiLiberacaoCargaMaxima())
        return true;
    const qint64 numero = m_list.currentManifest();
    if (numero == 0)
        return false;
    // A release is kept for the load's weighing; without one it could never
    // be found again.
    if (!m_list.possuiPesagemCadastrada()) {
        seam::warn(m_session.ui.dialogs,
                   QStringLiteral("ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor verifique."));
        return false;
    }
    if (!m_screens.verificaSenha || !m_screens.justificativa)
        throw AppError(QStringLiteral("A liberação de carga máxima não está disponível."));
    const ClosingScreens::Senha senha = m_screens.verificaSenha(m_session);
    if (!senha.provada)
        return false;
    // The permission is checked for the user who proved the password, not the session's user, and
    // the flag must be exactly 1.
    if (romaneio::flagFuncionario(m_session, QStringLiteral("permite_liberar_carga_exp"), senha.usuario).toInt() != 1) {
        seam::showError(m_session.ui.dialogs,
                        QStringLiteral("ATENÇÃO! O Usuário ") + senha.usuario +
                            QStringLiteral(" não possui permissão para Liberação de Carga Máxima na Expedição. Por "
                                           "favor verifique."));
        return false;
    }
    // The object lives only while the screen runs, and the screen gets it by reference.
    JustificativaLiberacaoCarga justificativa(m_session, numero, senha.usuario);
    m_screens.justificativa(justificativa);
    // Closing the screen without a successful confirmar leaves the log untouched; the appended row
    // is never posted.
    if (!justificativa.confirmada())
        return false;
    Dataset& lista = m_list.Q_Romaneio;
    // The list's flag is set only on a row being edited; otherwise the next reload reads it from
    // the log.
    if (lista.state() == Dataset::State::Edit)
        lista.setValue(QStringLiteral("POSSUI_LIBERACAO_CARGA"), 1);
    // The notification comes after the release has committed, so its failure cannot undo the
    // release.
    notificar(justificativa);
    return true;
}

void LiberacaoCarga::notificar(const JustificativaLiberacaoCarga& justificativa)
{
    const Dataset& p = m_list.Q_Parametros;
    // There is no notification without the company's parameters or its automatic text code (0 or
    // null).
    if (!p.isOpen() || p.rowCount() == 0 || p.value(QStringLiteral("ID_AUTO_TEXTO_EXPED_LOGISTICA")).toLongLong() == 0)
        return;
    // The sender is looked up for the session's database user, not for the supervisor who
    // approved.
    const QVariant remetente =
        m_session.db.scalar(kRemetenteSql, {{QStringLiteral("ID_PROCESSO"), kProcessoNotificacao},
                                            {QStringLiteral("USUARIO"), m_session.services.databaseUser().trimmed()}});
    if (remetente.isNull()) {
        seam::warn(m_session.ui.dialogs,
                   QStringLiteral("Email do Remetente não configurado para envio das Divergências de Carga, verifique "
                                  "as configurações no \"Notify\"!"));
        return;
    }
    // Without a fleet vehicle every field is null, so the numbers print as "0" and the plate is
    // empty.
    const Dataset& v = justificativa.Q_DadosVeiculo;
    const auto veiculo = [&v](const char* field) {
        return v.rowCount() > 0 ? v.value(0, v.fieldIndex(QString::fromLatin1(field))) : QVariant();
    };
    QString mensagem = p.value(QStringLiteral("MENSAGEM")).toString();
    // Each marker is replaced in any letter case, e.g. a remaining capacity of -350.5 gives
    // "-350,5" in place of <DIFERENCA_PESO_ROMANEIO>.
    const std::pair<const char*, QString> campos[] = {
        {"<DIFERENCA_PESO_ROMANEIO>", numeroGeral(veiculo("RESTANTE_CARGA"))},
        {"<CAPACIDADE_CARGA_VEICULO>", numeroGeral(veiculo("CAPACIDADE_CARGA"))},
        {"<PESO_ROMANEIO>", numeroGeral(veiculo("CARREGADO_CARGA"))},
        {"<TARA_VEICULO>", numeroGeral(veiculo("TARA_KG"))},
        {"<PLACA_VEICULO>", veiculo("NUMERO_PLACA").toString()},
        {"<MOTIVO_LIBERACAO>", justificativa.motivo()},
    };
    for (const auto& [marca, valor] : campos)
        mensagem.replace(QString::fromLatin1(marca), valor, Qt::CaseInsensitive);
    // A std::exception from the insert is only warned about, so the release stays confirmed and
    // the method returns normally.
    try {
        TransactionGuard tx(m_session.db);
        // The key and the company come from the list's current row at this moment.
        m_session.db.exec(
            kInsereNotificacaoSql,
            {{QStringLiteral("ID_PROCESSO"), kProcessoNotificacao},
             {QStringLiteral("REMETENTE"), remetente},
             {QStringLiteral("DESTINATARIO"), p.value(QStringLiteral("EMAIL_DEST_EXPED_LOGISTICA"))},
             {QStringLiteral("ASSUNTO"), p.value(QStringLiteral("ASSUNTO"))},
             {QStringLiteral("MENSAGEM"), mensagem},
             {QStringLiteral("CHAVE"), QString::number(m_list.currentManifest())},
             {QStringLiteral("CODIGO_EMPRESA"), m_list.Q_Romaneio.value(QStringLiteral("CODIGO_EMPRESA"))}});
        tx.commit();
    } catch (const std::exception&) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("Erro no Envio de Email!"));
    }
}
