/*
 * Starts the shipping of the list's current manifest: b_contarClick runs its checks in a fixed
 * order, each reading the list's current manifest row or parameters, and the first refusal shows a
 * box and throws (ActionAborted, or AppError when a needed dialog is missing), so later steps
 * never run. The plate check commits the chosen weighing to the manifest in its own transaction
 * before it inspects the weighing's readings through Q_ValidaItem. The start record is committed
 * before the detail screen opens, so a refusal never leaves a start record behind.
 */
#include "ShippingStart.h"

#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "Session.h"
#include "SharedServices.h"

#include <QSqlQuery>

namespace {

// DIFERENCA is exit minus entry, with a null entry counted as 0. DIVERGENTE is 1 only when the
// entry is non-zero and the difference leaves the band from -MINIMO to MAXIMO. Each limit is the
// truck type's when positive, else the company's, else 0. For example, entry 10000 and exit 10300
// against a maximum of 200 gives 300 > 200, so the reading is divergent. Entry 10000 and exit 9900
// against a minimum of 50 gives -100 < -50, also divergent.
const QString kValidaItemSql = QStringLiteral(
    "/*PRG #7842*/\n"
    "SELECT PI.ID_PESAGEM_ITEM,\n"
    "       PI.PESO_SAIDA,\n"
    "       PI.PESO_ENTRADA,\n"
    "       SUBSTR(PI.JUSTIFICATIVA, 1, 200) AS JUSTIFICATIVA,\n"
    "       PI.USUARIO_JUSTIFICATIVA,\n"
    "       PI.DATA_JUSTIFICATIVA,\n"
    "       PI.PESO_SAIDA - COALESCE(PI.PESO_ENTRADA, 0) AS DIFERENCA,\n"
    "       CASE WHEN PI.PESO_ENTRADA <> 0\n"
    "             AND (PI.PESO_SAIDA - COALESCE(PI.PESO_ENTRADA, 0) > L.MAXIMO\n"
    "                  OR PI.PESO_SAIDA - COALESCE(PI.PESO_ENTRADA, 0) < -L.MINIMO)\n"
    "            THEN 1 ELSE 0 END AS DIVERGENTE\n"
    "  FROM ZARLO_PEC.PESAGEM_ITEM PI\n"
    "  JOIN ZARLO_PEC.PESAGEM P ON P.ID_PESAGEM = PI.ID_PESAGEM\n"
    "  LEFT JOIN ZARLO_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    // The truck's type (its fleet equipment by plate) may have limits of its own.
    "  LEFT JOIN LATERAL (SELECT TF.PESO_MAXIMO_FROTA_BALANCAO, TF.PESO_MINIMO_FROTA_BALANCAO\n"
    "                       FROM ZARLO_FRO.EQUIPAMENTO E\n"
    "                       JOIN ZARLO_FRO.TIPO_FROTA TF ON TF.ID_TIPO_FROTA = E.ID_TIPO_FROTA\n"
    "                      WHERE E.NUMERO_PLACA = P.PLACA\n"
    "                      ORDER BY E.CODIGO_EQUIPAMENTO\n"
    "                      LIMIT 1) F ON TRUE\n"
    " CROSS JOIN LATERAL (SELECT CASE WHEN F.PESO_MAXIMO_FROTA_BALANCAO > 0 THEN F.PESO_MAXIMO_FROTA_BALANCAO\n"
    "                                 ELSE COALESCE(VP.PESO_MAXIMO_BALANCAO, 0) END AS MAXIMO,\n"
    "                            CASE WHEN F.PESO_MINIMO_FROTA_BALANCAO > 0 THEN F.PESO_MINIMO_FROTA_BALANCAO\n"
    "                                 ELSE COALESCE(VP.PESO_MINIMO_BALANCAO, 0) END AS MINIMO) L\n"
    " WHERE PI.ID_PESAGEM = :ID_PESAGEM::bigint\n"
    " ORDER BY PI.ID_PESAGEM_ITEM DESC");

// The columns are read by position: 0 is the exit, 1 the reversal, and 2 and 3 the weight-loss
// adjustment movement types.
const QString kParametrosProducaoSql =
    QStringLiteral("SELECT EXPEDICAO, ESTORNO_EXPEDICAO, TP_MOV_EXPEDICAO_AJUSTE_SAIDA, TP_MOV_EXPEDICAO_AJUSTE_ENTDA "
                   "  FROM ZARLO_PCP.PARAMETROS "
                   " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA::integer");

// The scalar is null when no order on the manifest has a category that requires the weighing
// check.
const QString kPedidoComConferenciaSql = QStringLiteral(
    "SELECT 1 "
    "  FROM ZARLO_VEN.PEDIDO P "
    "  JOIN ZARLO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
    " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
    "   AND C.OBRIGA_CONFERENCIA_PESAGEM = 1 "
    " LIMIT 1");

// Read from the table, not the list: a weighing chosen by an earlier start
// that stopped later on is already on the manifest.
const QString kPlacaAtualSql = QStringLiteral("SELECT P.PLACA "
                                              "  FROM ZARLO_VEN.ROMANEIO R "
                                              "  JOIN ZARLO_PEC.PESAGEM P ON P.ID_PESAGEM = R.ID_PESAGEM "
                                              " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

const QString kGravaPesagemSql = QStringLiteral("UPDATE ZARLO_VEN.ROMANEIO SET ID_PESAGEM = :ID_PESAGEM::bigint "
                                                " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint");

// One start record per manifest, however many stations start it at once.
const QString kInicioSql =
    QStringLiteral("INSERT INTO ZARLO_VEN.ROMANEIO_LOG (SEQUENCIAL_ROMANEIO, DATA_INICIO, USUARIO_INICIO) "
                   "VALUES (:SEQUENCIAL_ROMANEIO::bigint, LOCALTIMESTAMP(0), zarlo.usuario()) "
                   "ON CONFLICT (SEQUENCIAL_ROMANEIO) DO NOTHING");

// A null value or one made only of whitespace counts as empty.
bool isEmpty(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// Q_ValidaItem is declared before m_session, so it is initialized first and has to take the
// database from list.session().
ShippingStart::ShippingStart(ManifestList& list, ShippingStartScreens screens)
    : Q_ValidaItem(list.session().db), m_list(list), m_session(list.session()), m_screens(std::move(screens))
{
    Q_ValidaItem.setSql(kValidaItemSql);
}

// This returns null when the list's manifest query is closed or has no current row. romaneio()
// then gives 0.
QVariant ShippingStart::romaneioValue(const QString& field) const
{
    const Dataset& q = m_list.Q_Romaneio;
    if (!q.isOpen() || q.currentRow() < 0)
        return QVariant();
    return q.value(field);
}

qint64 ShippingStart::romaneio() const
{
    return romaneioValue(QStringLiteral("sequencial_romaneio")).toLongLong();
}

QVariant ShippingStart::parametro(const QString& field) const
{
    const Dataset& q = m_list.Q_Parametros;
    if (!q.isOpen() || q.currentRow() < 0)
        return QVariant();
    return q.value(field);
}

// Both kinds of box end in ActionAborted, so callers can treat stop as the end of the action.
void ShippingStart::stop(const QString& text, bool warning) const
{
    if (warning)
        seam::warn(m_session.ui.dialogs, text);
    else
        seam::inform(m_session.ui.dialogs, text);
    throw ActionAborted();
}

// The checks run in the order the header lists. recordStart and openDetail are reached only when
// every check has passed.
void ShippingStart::b_contarClick()
{
    if (romaneioValue(QStringLiteral("sequencial_romaneio")).isNull())
        return; // no manifest selected
    checkReleased();
    m_list.PossuiBalancaParametrizada();
    checkProductionParameters();
    checkPassword();
    checkPlateAndWeighing();
    checkClientsTaxStatus();
    recordStart();
    openDetail();
}

void ShippingStart::checkReleased() const
{
    // A null release flag reads as 0 and is refused like an unreleased manifest.
    if (romaneioValue(QStringLiteral("expedido")).toInt() == 0)
        stop(QStringLiteral("Este Romaneio não está liberado para começar a Expedir! Efeturar a liberação para "
                            "Expedição na tela de Cadastro Romaneio ou no cadastro de Pedido botão \"Gerar "
                            "Romaneio\"!"));
}

void ShippingStart::checkProductionParameters() const
{
    // The production parameters matter only with online stock or stock control version 2.
    const bool estoqueOnLine = m_session.services.configValue(QStringLiteral("ESTOQUE_ON_LINE")).toInt() == 1;
    if (!estoqueOnLine && m_list.versao_controle_estoque != 2)
        return;

    QSqlQuery q =
        m_session.db.exec(kParametrosProducaoSql, {{QStringLiteral("CODIGO_EMPRESA"), m_list.selectedCompany()}});
    // When the company has no parameters row, the step stops before any column is read.
    if (!q.next())
        stop(QStringLiteral("Para expedir/estornar o Romaneio selecionado, é necessário cadastrar os parâmetros de "
                            "produção para empresa selecionada!"),
             true);
    if (isEmpty(q.value(0)))
        stop(QStringLiteral("Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro "
                            "\"Saída\" no cadastro de parâmetros produção, aba \"Estoque\" grupo \"Expedição\"."),
             true);
    if (isEmpty(q.value(1)))
        stop(QStringLiteral("Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro "
                            "\"Entrada/Estorno\" no cadastro de parâmetros produção, aba \"Estoque\" grupo "
                            "\"Expedição\"."),
             true);
    // The adjustment movement types are needed only when the tendal weight confirmation parameter
    // is 1. This refusal uses the information box, not the warning box.
    if ((isEmpty(q.value(2)) || isEmpty(q.value(3))) &&
        parametro(QStringLiteral("confirma_peso_expedicao_tendal")).toInt() == 1)
        stop(QStringLiteral("Não Existe espécie de Movimentação Cadastrada nos Parâmetros da Produção aba "
                            "Estoque/Tipos de Movimento/Expedição para o controle de Quebra de Peso!"));
}

void ShippingStart::checkPassword() const
{
    if (m_session.services.configValue(QStringLiteral("solicita_senha_expedicao")).toInt() != 1)
        return;
    // A missing password dialog counts as a failed password.
    if (!m_screens.senha || !m_screens.senha(m_session))
        stop(QStringLiteral("Para expedir/estornar o Romaneio selecionado, é necessário digitar a senha!"));
}

void ShippingStart::checkPlateAndWeighing()
{
    if (parametro(QStringLiteral("solicita_placa_expedicao")).toInt() != 1)
        return;
    const qint64 numero = romaneio();
    // The plate and weighing are asked for only when the parameter is 1 and some order on the
    // manifest requires the weighing check.
    if (m_session.db.scalar(kPedidoComConferenciaSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), numero}}).isNull())
        return;

    const QString placaAtual =
        m_session.db.scalar(kPlacaAtualSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), numero}}).toString();
    ShippingStartScreens::Placa placa;
    // Without a plate dialog, the default Placa has pesagem_ok false, so the step stops.
    if (m_screens.placa)
        placa = m_screens.placa(m_session, numero, placaAtual);

    // The weighing is committed before its readings are checked. A later refusal here leaves it on
    // the manifest, and kPlacaAtualSql offers its plate on the next start.
    if (placa.pesagem_ok) {
        // The weighing belongs to the manifest from now on, whatever the
        // later checks say.
        TransactionGuard t(m_session.db);
        m_session.db.exec(kGravaPesagemSql, {{QStringLiteral("ID_PESAGEM"), placa.id_pesagem},
                                             {QStringLiteral("SEQUENCIAL_ROMANEIO"), numero}});
        t.commit();
    } else {
        stop(QStringLiteral("Para expedir/estornar o Romaneio selecionado, é necessário pesar o Caminhão!"));
    }

    // The dataset is closed and reopened so that it reads the readings of the weighing just
    // chosen.
    Q_ValidaItem.close();
    Q_ValidaItem.setParam(QStringLiteral("ID_PESAGEM"), placa.id_pesagem);
    Q_ValidaItem.open();
    if (Q_ValidaItem.rowCount() == 0)
        return;
    // Rows are newest first, so the first row is the latest reading. A latest reading with an exit
    // weight but no entry weight is refused.
    Q_ValidaItem.first();
    if (Q_ValidaItem.value(QStringLiteral("peso_saida")).toDouble() != 0 &&
        Q_ValidaItem.value(QStringLiteral("peso_entrada")).toDouble() == 0)
        stop(QStringLiteral("Atenção! Para expedir é necessário pesar a Entrada do Caminhão!"), true);
    // Every reading is checked. A divergent reading passes only when it has a non-blank
    // justification.
    for (int row = 0; row < Q_ValidaItem.rowCount(); ++row) {
        Q_ValidaItem.setCurrentRow(row);
        if (Q_ValidaItem.value(QStringLiteral("divergente")).toInt() == 1 &&
            Q_ValidaItem.value(QStringLiteral("justificativa")).toString().trimmed().isEmpty())
            stop(QStringLiteral("Atenção! O Caminhão encontra-se com diferença de peso fora do limite de tolerância e "
                                "necessita ser liberado para prosseguimento da expedição!"),
                 true);
    }
}

void ShippingStart::checkClientsTaxStatus() const
{
    // Zero, negative or null values of consulta_sefaz skip the taxpayer check.
    if (romaneioValue(QStringLiteral("consulta_sefaz")).toInt() <= 0)
        return;
    // This raises AppError rather than a plain abort, because no client may pass unchecked.
    if (!m_screens.consultaClienteSefaz)
        throw AppError(QStringLiteral("A consulta da situação dos clientes na Sefaz não está disponível: "
                                      "o Romaneio não pode ser expedido."));
    const qint64 numero = romaneio();
    const std::unique_ptr<ConsultaClienteSefaz> consulta = m_screens.consultaClienteSefaz(m_session);
    consulta->gerenciaConsultaClienteSefaz(numero);
    // The message from the check is appended to the error box so that the user sees which clients
    // are blocked.
    if (consulta->bloqueado()) {
        seam::showError(m_session.ui.dialogs,
                        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio (") + QString::number(numero) +
                            QStringLiteral(") possui Cliente(s) Bloqueado(s). \n") + consulta->sMsg());
        throw ActionAborted();
    }
    // Orders that could not be checked pass only when the user answers Yes and the check then
    // accepts releasing them.
    if (consulta->qtdeNaoConsultado() > 0) {
        const seam::Button b =
            seam::ask(m_session.ui.dialogs, QStringLiteral("Existem pedidos que não puderam ser consultados na Sefaz. "
                                                           "Deseja Liberar o Romaneio para Expedição?"));
        if (b != seam::Button::Yes || !consulta->validarPedidosSemConsulta())
            throw ActionAborted();
    }
}

void ShippingStart::recordStart() const
{
    // ON CONFLICT keeps the first start record when several stations start the same manifest. The
    // record is committed before the detail screen opens.
    TransactionGuard t(m_session.db);
    m_session.db.exec(kInicioSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio()}});
    t.commit();
}

void ShippingStart::openDetail() const
{
    // A missing detail screen raises AppError, after the start record has already been committed.
    if (!m_list.openShippingDetail)
        throw AppError(QStringLiteral("A tela de detalhes da expedição não está disponível."));
    // The list shows what the shipping changed, whatever ended it.
    m_list.reloadingAfter([this] { m_list.openShippingDetail(m_list); });
}
