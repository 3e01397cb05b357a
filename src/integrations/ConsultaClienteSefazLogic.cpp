/*
 * Runs the taxpayer check of a load manifest and records its outcomes. ConsultaRomaneio resets the
 * state and reads one row per order and per kind (client or shipment recipient). Each row is then
 * either skipped as already blocked in its history, passed as not a legal entity, or looked up
 * through SefazLookup, with the occurrence, block history and order situation the answer calls for
 * written. Every outcome becomes a table line that is stored and emitted along with progress
 * signals, so a dialog can draw it while the loop runs. bloqueado, sMsg and qtdeNaoConsultado sum
 * up the run, and validarPedidosSemConsulta is the later release path through a permission flag
 * and the injected loginExpedicao.
 */
#include "ConsultaClienteSefazLogic.h"

#include "Database.h"
#include "Errors.h"
#include "Interaction.h"
#include "SefazLookup.h"
#include "Session.h"
#include "SharedServices.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <vector>

namespace {

// A category with no flag counts as 1, and one flagged 0 adds nothing. Example: orders with flags
// 1, NULL and 0 sum to 2. A manifest without orders sums to NULL, which reads as 0.
const QString kPossuiPedidoSql = QStringLiteral(
    "/*PRG #9001*/ SELECT SUM(COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) AS QTDE"
    "  FROM ZARLO_VEN.PEDIDO PD"
    "  JOIN ZARLO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO"
    " WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// The orders to check: kind 1 is the order's client, kind 2 its shipment
// recipient. A manifest shipped from the plant's market ('M') checks only the
// orders loaded there ('L'); a manifest with no place set is checked in full.
const QString kPedidosSql = QStringLiteral(
    "/*PRG #9001*/ "
    "WITH CONSULTA AS ("
    "  SELECT PD.SEQUENCIAL_PEDIDO, K.TIPO_CONSULTA, PD.CODIGO_EMPRESA,"
    "         CASE K.TIPO_CONSULTA WHEN 1 THEN PD.CODIGO_CLIENTE ELSE PD.CODIGO_CLIENTE_REMESSA END AS CODIGO_CLIENTE"
    "    FROM ZARLO_VEN.PEDIDO PD"
    "    JOIN ZARLO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO"
    "    JOIN ZARLO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = PD.SEQUENCIAL_ROMANEIO"
    "   CROSS JOIN (VALUES (1), (2)) AS K (TIPO_CONSULTA)"
    "   WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
    "     AND ((R.LOCAL_EXPEDICAO = 'M' AND PD.LOCAL_EXPEDICAO = 'L') OR COALESCE(R.LOCAL_EXPEDICAO, ' ') <> 'M')"
    "     AND ((K.TIPO_CONSULTA = 1 AND COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1)"
    "       OR (K.TIPO_CONSULTA = 2 AND COALESCE(CP.GERAR_NOTA_REMESSA, 0) = 1"
    "           AND PD.CODIGO_CLIENTE_REMESSA IS NOT NULL)))"
    "SELECT C.SEQUENCIAL_PEDIDO, C.TIPO_CONSULTA, C.CODIGO_EMPRESA, CL.CODIGO_CLIENTE, CL.CGC, CL.UF,"
    "       SUBSTR(RPAD(COALESCE(CL.NOME_FANTAZIA, ' '), 22, ' '), 1, 22) AS NOME_FANTASIA,"
    "       CL.TIPO_PESSOA, COUNT(1) OVER (PARTITION BY C.TIPO_CONSULTA) AS TOTAL"
    "  FROM CONSULTA C"
    "  JOIN ZARLO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
    " ORDER BY 1, 2");

// Only the latest history row counts: newest DATA first, undated rows last, and the highest id
// breaks ties.
const QString kTipoBloqueioSql =
    QStringLiteral("/*PRG #9001*/ SELECT TIPO, MOTIVO FROM ZARLO_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                   " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"
                   " ORDER BY DATA DESC NULLS LAST, ID_HISTORICO_BLOQUEIO DESC LIMIT 1");

// TIPO picks the column. 1 writes the shipping situation and 2 the shipment-recipient situation,
// and the other column keeps its value. The casts give the bound parameters a type inside the
// CASE.
const QString kAtualizaSituacaoSql = QStringLiteral(
    "/*PRG #9001*/ UPDATE ZARLO_VEN.PEDIDO"
    "   SET SITUACAO_SEFAZ_EXPEDICAO = CASE WHEN :TIPO::integer = 1 THEN :SITUACAO::text ELSE SITUACAO_SEFAZ_EXPEDICAO "
    "END,"
    "       SITUACAO_SEFAZ_REMESSA = CASE WHEN :TIPO::integer = 2 THEN :SITUACAO::text ELSE SITUACAO_SEFAZ_REMESSA END"
    " WHERE SEQUENCIAL_PEDIDO = :PEDIDO");

// Date and creation time are stored to the second, and the user comes from the server function
// rather than from the client.
const QString kOcorrenciaSql = QStringLiteral(
    "/*PRG #9001*/ INSERT INTO ZARLO_FIN.OCORRENCIA_CLIENTE"
    " (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO,"
    "  DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO)"
    " VALUES (nextval('zarlo_fin.sq_ocorrencia_cliente'), :CODIGO_CLIENTE, LOCALTIMESTAMP(0), 'Z', 0, :HISTORICO,"
    "         LOCALTIMESTAMP(0), zarlo.usuario(), :NOME_ARQUIVO, :ARQUIVO)");

// The type 'B' written here is what RetornaTipoBloqueio reads as blocked, so a later check skips
// the lookup for this client.
const QString kHistoricoBloqueioSql = QStringLiteral(
    "/*PRG #9001*/ INSERT INTO ZARLO_FIN.HISTORICO_BLOQUEIO_CLIENTE"
    " (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)"
    " VALUES (nextval('zarlo_fin.sq_historico_bloqueio_cliente'), LOCALTIMESTAMP(0), :MOTIVO, 'B', :CODIGO_CLIENTE,"
    "         zarlo.usuario(), 7)");

// Usernames are compared without regard to case or surrounding spaces.
const QString kPermissaoSql = QStringLiteral("/*PRG #9001*/ SELECT LIBERA_PEDIDO_SEM_SINTEGRA FROM ZARLO_RH.FUNCIONARIO"
                                             " WHERE upper(trim(USERNAME)) = upper(trim(:USUARIO))");

const QString kBorda = QStringLiteral("+--------+-------------------------------+-----------------+------------+");
const QString kCabecalho = QStringLiteral("| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |");

// Outcomes of one row of the table (what follows the client's column).
const QString kHabilitado = QStringLiteral(" HABILITADO      |     NÃO    |");
// Each outcome fills the situation and blocked columns and closes the row started by the prefix.
const QString kBloqueado = QStringLiteral(" BLOQUEADO       |     SIM    |");
const QString kIsento = QStringLiteral(" ISENTO          |     NÃO    |");
const QString kUfSemWebservice = QStringLiteral("UF sem Webservice|     NÃO    |");
const QString kNaoConsultadoBloqueado = QStringLiteral(" NAO CONSULTADO  |     SIM    |");
const QString kNaoConsultado = QStringLiteral(" NAO CONSULTADO  |     NÃO    |");
// Replaces the whole row: the order and client of a failed lookup are not shown.
const QString kErroConsulta = QStringLiteral("***ERRO NA CONSULTA A SEFAZ***");

// A state without a registry web service; no lookup gives it today, but the
// table knows the outcome.
constexpr int kResultadoUfSemWebservice = 2;

// One row of kPedidosSql in column order. codigoCliente is already the client or the recipient,
// according to tipoConsulta (1 or 2).
struct Pedido {
    qint64 sequencialPedido = 0;
    int tipoConsulta = 1;
    int codigoEmpresa = 0;
    int codigoCliente = 0;
    QString cgc;
    QString uf;
    QString nomeFantasia;
    QString tipoPessoa;
};

// Handles pending events but holds back user input, so the table grows on screen during the loop
// while clicks and keys wait.
void letScreenRepaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

const QString ConsultaClienteSefazLogic::kHistoricoConsulta = QStringLiteral("Consulta Automática Sefaz");
const QString ConsultaClienteSefazLogic::kHistoricoNaoConsultado =
    QStringLiteral("Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão "
                   "na Internet.");
const QString ConsultaClienteSefazLogic::kMotivoBloqueio = QStringLiteral("NEGATIVADO - INATIVO NA SEFAZ");
const QString ConsultaClienteSefazLogic::kSemPedidos = QStringLiteral("NÃO EXISTEM PEDIDOS PARA CONSULTAR");

ConsultaClienteSefazLogic::ConsultaClienteSefazLogic(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_sefaz(std::make_unique<SefazLookup>(session))
{}

ConsultaClienteSefazLogic::~ConsultaClienteSefazLogic() = default;

bool ConsultaClienteSefazLogic::PossuiPedidoParaConsulta(qint64 romaneio) const
{
    return m_session.db.scalar(kPossuiPedidoSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio}}).toLongLong() > 0;
}

void ConsultaClienteSefazLogic::reinicia()
{
    m_bloqueado = false;
    m_qtdeNaoConsultado = 0;
    m_sMsg.clear();
    m_linhas.clear();
    m_texto.clear();
    m_estado = Estado::NaoExecutada;
}

QString ConsultaClienteSefazLogic::RetornaTipoBloqueio(int codigoCliente) const
{
    QSqlQuery q = m_session.db.exec(kTipoBloqueioSql, {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente}});
    // "N" when the client has no history row.
    return q.next() ? q.value(0).toString() : QStringLiteral("N");
}

void ConsultaClienteSefazLogic::AtualizaSituacaoPedido(const QString& situacao, int tipo, qint64 pedido) const
{
    m_session.db.exec(
        kAtualizaSituacaoSql,
        {{QStringLiteral("SITUACAO"), situacao}, {QStringLiteral("TIPO"), tipo}, {QStringLiteral("PEDIDO"), pedido}});
}

// The XML comes from the lookup's latest registry reply, so this belongs right after ConsultaCNPJ
// for the same client. The file is named by the CNPJ, the current day as ddMMyyyy, and ".xml".
void ConsultaClienteSefazLogic::GravaOcorrencia(const QString& cnpj, const QString& historico, int codigoCliente) const
{
    // The registry's reply goes with the occurrence as its attached file.
    const QString xml = m_sefaz->cadastro().XML;
    // Typed null values, so that both columns get a string NULL when there is no XML.
    QVariant nomeArquivo{QMetaType(QMetaType::QString)};
    QVariant arquivo{QMetaType(QMetaType::QString)};
    if (!xml.isEmpty()) {
        nomeArquivo =
            cnpj + m_session.ui.clock.now().date().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml");
        arquivo = xml;
    }
    m_session.db.exec(kOcorrenciaSql, {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
                                       {QStringLiteral("HISTORICO"), historico},
                                       {QStringLiteral("NOME_ARQUIVO"), nomeArquivo},
                                       {QStringLiteral("ARQUIVO"), arquivo}});
}

void ConsultaClienteSefazLogic::GravaHistoricoBloqueio(int codigoCliente) const
{
    m_session.db.exec(kHistoricoBloqueioSql,
                      {{QStringLiteral("MOTIVO"), kMotivoBloqueio}, {QStringLiteral("CODIGO_CLIENTE"), codigoCliente}});
}

void ConsultaClienteSefazLogic::AdicionaLinha(const QString& texto, Cor cor)
{
    m_linhas.append({texto, cor});
    Q_EMIT linhaAdicionada(texto, cor);
}

// sMsg lists blocked client codes one per line, and a client that appears on two rows is listed
// twice.
void ConsultaClienteSefazLogic::bloqueia(int codigoCliente)
{
    m_bloqueado = true;
    if (!m_sMsg.isEmpty())
        m_sMsg += QLatin1Char('\n');
    m_sMsg += QString::number(codigoCliente);
}

void ConsultaClienteSefazLogic::ConsultaRomaneio(qint64 romaneio)
{
    reinicia();
    // Set before any statement can throw, so an exception leaves the check Falhou. Only the end of
    // the loop sets Concluida.
    m_estado = Estado::Falhou; // until it gets to the end
    Q_EMIT limpo();

    std::vector<Pedido> pedidos;
    {
        // Scoped so that the query is released before the loop runs its own statements.
        QSqlQuery q = m_session.db.exec(kPedidosSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio}});
        while (q.next()) {
            pedidos.push_back({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                               q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                               q.value(7).toString()});
        }
    }
    // With no rows, the text takes the place of the table: no progress is emitted and no line is
    // added.
    if (pedidos.empty()) {
        m_texto = kSemPedidos;
        Q_EMIT textoDefinido(m_texto);
        m_estado = Estado::Concluida;
        return;
    }

    // Each selection counts only its own rows; the bar needs them all.
    Q_EMIT progressoIniciado(int(pedidos.size()),
                             QStringLiteral("Consultando o Romaneio... ") + QString::number(romaneio));
    AdicionaLinha(kBorda, Cor::Preto);
    AdicionaLinha(kCabecalho, Cor::Preto);
    AdicionaLinha(kBorda, Cor::Preto);
    letScreenRepaint();

    // Counts from 1, so the last row reaches the maximum given to progressoIniciado.
    int feitos = 0;
    for (const Pedido& p : pedidos) {
        Q_EMIT progressoAvancado(++feitos);
        // The order number is right-aligned in 8 characters, then the client code in 8, a '-' and
        // the name the query padded to 22. Example: order 123 and client 45 give "|     123|
        // 45-" followed by the name.
        const QString prefixo = QLatin1Char('|') + QStringLiteral("%1").arg(p.sequencialPedido, 8) + QLatin1Char('|') +
                                QStringLiteral("%1").arg(p.codigoCliente, 8) + QLatin1Char('-') + p.nomeFantasia +
                                QLatin1Char('|');

        // The history check comes first on every row, so a client already blocked is neither
        // looked up nor has any order situation written.
        if (RetornaTipoBloqueio(p.codigoCliente) == QLatin1String("B")) {
            // Blocked by its history: no lookup, nothing written.
            AdicionaLinha(prefixo + kNaoConsultadoBloqueado, Cor::Vermelho);
            bloqueia(p.codigoCliente);
        } else if (p.tipoPessoa != QLatin1String("J")) {
            // Only legal entities are registered taxpayers.
            AtualizaSituacaoPedido(QStringLiteral("H"), p.tipoConsulta, p.sequencialPedido);
            AdicionaLinha(prefixo + kHabilitado, Cor::Verde);
        } else {
            // Stays NaoConsultado when the lookup throws.
            int resultado = SefazLookup::NaoConsultado;
            bool falhou = false;
            try {
                resultado = m_sefaz->ConsultaCNPJ(p.codigoEmpresa, p.cgc, p.uf);
            } catch (const std::exception&) {
                falhou = true;
            }
            if (falhou) {
                // Nothing is written for it, and it still counts as not
                // consulted: the manifest does not go without a person's release.
                AdicionaLinha(kErroConsulta, Cor::Vermelho);
                // Counts toward the orders that need a release, like the not-consulted case below.
                ++m_qtdeNaoConsultado;
            } else {
                switch (resultado) {
                case SefazLookup::Ativo:
                    GravaOcorrencia(p.cgc, kHistoricoConsulta, p.codigoCliente);
                    AtualizaSituacaoPedido(QStringLiteral("H"), p.tipoConsulta, p.sequencialPedido);
                    AdicionaLinha(prefixo + kHabilitado, Cor::Verde);
                    break;
                case SefazLookup::Inativo:
                    GravaOcorrencia(p.cgc, kHistoricoConsulta, p.codigoCliente);
                    // Writing the block history makes the client's next check stop at the history
                    // test above.
                    GravaHistoricoBloqueio(p.codigoCliente);
                    AtualizaSituacaoPedido(QStringLiteral("B"), p.tipoConsulta, p.sequencialPedido);
                    AdicionaLinha(prefixo + kBloqueado, Cor::Vermelho);
                    bloqueia(p.codigoCliente);
                    break;
                case SefazLookup::OutraSituacao:
                    GravaOcorrencia(p.cgc, kHistoricoConsulta, p.codigoCliente);
                    AtualizaSituacaoPedido(QStringLiteral("H"), p.tipoConsulta, p.sequencialPedido);
                    AdicionaLinha(prefixo + kIsento, Cor::Verde);
                    break;
                // No occurrence is written, since there was no registry reply to attach.
                case kResultadoUfSemWebservice:
                    AtualizaSituacaoPedido(QStringLiteral("H"), p.tipoConsulta, p.sequencialPedido);
                    AdicionaLinha(prefixo + kUfSemWebservice, Cor::Verde);
                    break;
                // Also catches any value the other cases do not name, so an unknown result leaves
                // the order "N".
                default: // SefazLookup::NaoConsultado
                    GravaOcorrencia(p.cgc, kHistoricoNaoConsultado, p.codigoCliente);
                    AtualizaSituacaoPedido(QStringLiteral("N"), p.tipoConsulta, p.sequencialPedido);
                    AdicionaLinha(prefixo + kNaoConsultado, Cor::Preto);
                    ++m_qtdeNaoConsultado;
                    break;
                }
            }
        }
        letScreenRepaint();
    }
    AdicionaLinha(kBorda, Cor::Preto);
    m_estado = Estado::Concluida;
}

bool ConsultaClienteSefazLogic::validarPedidosSemConsulta()
{
    const QVariant flag =
        m_session.db.scalar(kPermissaoSql, {{QStringLiteral("USUARIO"), m_session.services.databaseUser().trimmed()}});
    // A missing or NULL flag reads as 0 and is refused.
    if (flag.toInt() != 1) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("Usuário sem permissão para Liberar Romaneio"));
        throw ActionAborted();
    }
    // The owner must set loginExpedicao before a release is attempted.
    if (!loginExpedicao)
        throw AppError(QStringLiteral("O login da expedição não está disponível."));
    return loginExpedicao();
}
