/*
 * Reverses the closing of a sealed manifest with no invoiced order. B_EstornarFechamentoClick
 * checks the flags and the approval password, lets the user pick a manifest from
 * kRomaneiosFechadosSql, confirms, calls estornar and reloads the list. estornar works in one
 * transaction: lock, the audit refusal, reopening a closed weighing, the export with Delete, the
 * webhook document, removing the seal, undoing the active orders and stamping the log, with the
 * commit handed to the webhook's confirmar. Each refusal shows a message and throws ActionAborted.
 */
#include "EstornoFechamento.h"

#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "ProtheusRomaneio.h"
#include "RomaneioAcesso.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"
#include "TExpedicao.h"

#include <QSqlQuery>

namespace {

// Any audit row with SITUACAO 'F' for the manifest blocks the reversal.
const QString kAuditoriaFechadaSql = QStringLiteral("/*PRG #7842*/ "
                                                    "SELECT 1 FROM ZARLO_PEC.PESAGEM_AUDITORIA "
                                                    " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                                    "   AND SITUACAO = 'F' "
                                                    " LIMIT 1");

// A weighing counts as closed when its gross weight is above zero; a null weight counts as zero.
const QString kPesagemFechadaSql = QStringLiteral("/*PRG #7842*/ "
                                                  "SELECT P.ID_PESAGEM "
                                                  "  FROM ZARLO_VEN.ROMANEIO R "
                                                  "  JOIN ZARLO_PEC.PESAGEM P ON P.ID_PESAGEM = R.ID_PESAGEM "
                                                  " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                                  "   AND COALESCE(P.PESO_BRUTO, 0) > 0");

// Zeroes the gross, net and conference values, so the truck must be weighed again.
const QString kReabrePesagemSql = QStringLiteral("/*PRG #7842*/ "
                                                 "UPDATE ZARLO_PEC.PESAGEM "
                                                 "   SET PESO_BRUTO = 0, DATA_PESO_BRUTO = NULL, PESO_LIQUIDO = 0, "
                                                 "       PESO_BRUTO_CONFERENCIA = 0, DATA_CONFERENCIA_BRUTO = NULL, "
                                                 "       USUARIO_CONFERENCIA_BRUTO = NULL "
                                                 " WHERE ID_PESAGEM = :ID_PESAGEM::bigint");

const QString kRetiraLacreSql = QStringLiteral("/*PRG #7842*/ "
                                               "UPDATE ZARLO_VEN.ROMANEIO SET NUMERO_LACRE = NULL "
                                               " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

// IS DISTINCT FROM keeps orders whose SITUACAO is null, as well as any value other than 'C'.
const QString kPedidosAtivosSql = QStringLiteral("/*PRG #7842*/ "
                                                 "SELECT P.SEQUENCIAL_PEDIDO FROM ZARLO_VEN.PEDIDO P "
                                                 " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                                 "   AND P.SITUACAO IS DISTINCT FROM 'C' "
                                                 " ORDER BY P.SEQUENCIAL_PEDIDO");

// Stamps every log row of the manifest with the current time, to the second, and the database
// user.
const QString kDesfazTerminoSql =
    QStringLiteral("/*PRG #7842*/ "
                   "UPDATE ZARLO_VEN.ROMANEIO_LOG "
                   "   SET DATA_DESFAZER_TERMINO = LOCALTIMESTAMP(0), USUARIO_DESFAZER_TERMINO = zarlo.usuario() "
                   " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

} // namespace

// Offers manifests with a non-blank seal, NULLIF making an empty seal count as none, and no
// invoiced order; the first column is the number pesquisaRomaneio returns.
const QString EstornoFechamento::kRomaneiosFechadosSql =
    QStringLiteral("/*PRG #7842*/\n"
                   "SELECT R.SEQUENCIAL_ROMANEIO AS \"Romaneio\",\n"
                   "       RV.NOME AS \"Região de Venda\",\n"
                   "       R.PLACA_VEICULO AS \"Placa\",\n"
                   "       R.NUMERO_LACRE AS \"Lacre\",\n"
                   "       R.DATA_SAIDA AS \"Data\"\n"
                   "  FROM ZARLO_VEN.ROMANEIO R\n"
                   "  LEFT JOIN ZARLO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
                   " WHERE NULLIF(R.NUMERO_LACRE, '') IS NOT NULL\n"
                   "   AND NOT EXISTS (SELECT 1 FROM ZARLO_VEN.PEDIDO P\n"
                   "                    WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
                   "                      AND P.DATA_FATURAMENTO IS NOT NULL)");

EstornoFechamento::EstornoFechamento(ManifestList& list, ClosingScreens screens)
    : m_list(list), m_session(list.session()), m_screens(std::move(screens))
{}

void EstornoFechamento::checkPermissions() const
{
    const QString usuario = m_session.services.databaseUser();
    // Here only 0 refuses, so any non-zero flag passes, whereas alterar_nota_saida below must be
    // exactly 1.
    if (romaneio::flagFuncionario(m_session, QStringLiteral("permite_estorno_fech_expedicao"), usuario).toInt() == 0) {
        seam::inform(m_session.ui.dialogs, QStringLiteral("Usuário não possui permissão para estornar o fechamento !"));
        throw ActionAborted();
    }
    const bool alteraNota =
        romaneio::flagFuncionario(m_session, QStringLiteral("alterar_nota_saida"), usuario).toInt() == 1;
    // A missing dialog is an AppError, not a quiet abort.
    if (!m_screens.loginAprovacao)
        throw AppError(QStringLiteral("A confirmação da senha não está disponível."));
    // The password is asked even when alteraNota is false; both are checked together afterwards
    // and give the same message.
    const ClosingScreens::Senha senha = m_screens.loginAprovacao(m_session);
    if (!senha.provada || !alteraNota) {
        seam::inform(m_session.ui.dialogs, QStringLiteral("Usuário sem permissão para esta operação!"));
        throw ActionAborted();
    }
}

void EstornoFechamento::B_EstornarFechamentoClick()
{
    checkPermissions();
    if (!m_screens.pesquisaRomaneio)
        throw AppError(QStringLiteral("A pesquisa de romaneios não está disponível."));
    const QVariant escolhido = m_screens.pesquisaRomaneio(m_session, kRomaneiosFechadosSql);
    // A null or blank choice means nothing was picked and ends the action quietly.
    if (escolhido.isNull() || escolhido.toString().trimmed().isEmpty())
        return;
    bool ok = false;
    // Trimmed before parsing, so " 1520 " gives 1520; text such as "15A" fails and is reported
    // with the raw value.
    const qint64 numero = escolhido.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' não é um número de romaneio válido.").arg(escolhido.toString()));
    if (seam::ask(m_session.ui.dialogs, QStringLiteral("Deseja estornar o fechamento do Romaneio Selecionado? ")) !=
        seam::Button::Yes)
        return;
    estornar(numero);
    // Runs whenever estornar returns normally, including its early return when the weighing
    // question is declined.
    m_list.reloadKeepingPosition();
}

void EstornoFechamento::estornar(qint64 numero)
{
    Database& db = m_session.db;
    const SqlParams romaneioParam{{QStringLiteral("SEQUENCIAL_ROMANEIO"), numero}};
    TransactionGuard tx(db);
    // Locked first; an empty result from travar is reported as a closing already reversed.
    if (romaneio::travar(m_session, numero).isEmpty()) {
        seam::showError(m_session.ui.dialogs,
                        QStringLiteral("O fechamento do Romaneio %1 já foi estornado.").arg(numero));
        throw ActionAborted();
    }
    if (!db.scalar(kAuditoriaFechadaSql, romaneioParam).isNull()) {
        seam::showError(
            m_session.ui.dialogs,
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio possui Auditoria Fechada. Por favor verifique."));
        throw ActionAborted();
    }
    const QVariant pesagem = db.scalar(kPesagemFechadaSql, romaneioParam);
    if (!pesagem.isNull()) {
        // Declining returns before commit, before the export and the seal change run.
        if (seam::ask(m_session.ui.dialogs,
                      QStringLiteral("Este Romaneio já possui uma Pesagem Balanção fechada! Ao estornar o fechamento "
                                     "do Romaneio será necessário pesar o caminhão novamente antes do Faturamento! "
                                     "Deseja continuar?")) != seam::Button::Yes)
            return;
        // The weighing id found by the query above is the parameter.
        db.exec(kReabrePesagemSql, {{QStringLiteral("ID_PESAGEM"), pesagem}});
    }
    // A false export aborts before the seal is touched.
    if (!protheus::exportarRomaneio(m_session, numero, OperacaoIntegracao::Delete))
        throw ActionAborted();

    // The document goes out with the seal it is reversing.
    EnvioExpedicaoWebhook envio(m_session, QString::number(numero), QStringLiteral("D"));
    envio.montar();
    db.exec(kRetiraLacreSql, romaneioParam);
    // All order ids are read first, then the routine runs for each in ascending order.
    QSqlQuery pedidos = db.exec(kPedidosAtivosSql, romaneioParam);
    QList<qint64> ativos;
    while (pedidos.next())
        ativos << pedidos.value(0).toLongLong();
    for (qint64 pedido : ativos)
        m_session.routines.desfazerPedidoSimilar(pedido);
    db.exec(kDesfazTerminoSql, romaneioParam);
    // The commit happens only when confirmar invokes this lambda.
    envio.confirmar([&] { tx.commit(); });
}
