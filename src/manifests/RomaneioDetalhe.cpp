/*
 * Backs the manifest detail screen. It reads and writes fields of the current row of the list's
 * manifest dataset, fills derived fields when the user leaves a code field, and checks each choice
 * against the database. The constructor sets up the order and health-certificate datasets and
 * replaces the list dataset's beforePost hook with validar() for as long as the object lives; the
 * destructor puts the previous hook back. FormShow runs when the screen opens: it reopens orders
 * and certificates for the current manifest, shows, hides and enables controls from the company's
 * parameters, and writes defaults only while the row is being edited. Exit and lookup methods
 * share define(), which starts editing a browsing row, and recusa(), which shows a message, may
 * move focus and throws ActionAborted; semInterromper catches that exception so a longer step can
 * go on.
 */
#include "RomaneioDetalhe.h"

#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "RomaneioAcesso.h"
#include "Session.h"
#include "SharedServices.h"
#include "TExpedicao.h"

#include <QSqlQuery>

namespace {

// One row per order of the manifest, with its client and a total. Each item adds quantity times
// unit price, times the product's gross weight when the unit type is 'U' (a missing weight counts
// as 0) and times 1 otherwise. Example: 10 units at 2.5 with weight 3 add 75. An order with no
// items totals 0 instead of null.
const QString kPedidoSql = QStringLiteral(
    "/*PRG #7842*/\n"
    "SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.DATA_CHEGADA, C.CGC, C.NOME_FANTAZIA AS CLIENTE,\n"
    "       COALESCE((SELECT SUM(I.QUANTIDADE * I.PRECO_UNITARIO\n"
    "                            * CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(PR.PESO_BRUTO, 0) ELSE 1 END)\n"
    "                   FROM ZARLO_VEN.ITEM_PEDIDO I\n"
    "                   LEFT JOIN ZARLO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "                  WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) AS VALOR_TOTAL\n"
    "  FROM ZARLO_VEN.PEDIDO P\n"
    "  LEFT JOIN ZARLO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint\n"
    " ORDER BY P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO");

// The manifest's certificates in id order. The three statements below are what Q_Certificado posts
// with: update and delete find the row by its old id, and insert uses the id set in
// adicionaCertificado.
const QString kCertificadoSql = QStringLiteral("/*PRG #7842*/ "
                                               "SELECT ID_ROMANEIO_CERTIFICADO, SEQUENCIAL_ROMANEIO, "
                                               "       CERTIFICADO_SANITARIO_NACIONAL "
                                               "  FROM ZARLO_VEN.ROMANEIO_CERTIFICADO "
                                               " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                               " ORDER BY ID_ROMANEIO_CERTIFICADO");
const QString kCertificadoAlteraSql =
    QStringLiteral("UPDATE ZARLO_VEN.ROMANEIO_CERTIFICADO "
                   "   SET CERTIFICADO_SANITARIO_NACIONAL = :CERTIFICADO_SANITARIO_NACIONAL::text "
                   " WHERE ID_ROMANEIO_CERTIFICADO = :OLD_ID_ROMANEIO_CERTIFICADO::bigint");
const QString kCertificadoInsereSql =
    QStringLiteral("INSERT INTO ZARLO_VEN.ROMANEIO_CERTIFICADO "
                   "  (ID_ROMANEIO_CERTIFICADO, SEQUENCIAL_ROMANEIO, CERTIFICADO_SANITARIO_NACIONAL) "
                   "VALUES (:ID_ROMANEIO_CERTIFICADO::bigint, :SEQUENCIAL_ROMANEIO::bigint, "
                   "        :CERTIFICADO_SANITARIO_NACIONAL::text)");
const QString kCertificadoExcluiSql =
    QStringLiteral("DELETE FROM ZARLO_VEN.ROMANEIO_CERTIFICADO "
                   " WHERE ID_ROMANEIO_CERTIFICADO = :OLD_ID_ROMANEIO_CERTIFICADO::bigint");

// The blank row has order 0, so it sorts before every real state (order 1) and the combo offers an
// empty choice first; the state '.' is left out.
const QString kUFSql = QStringLiteral("SELECT '' AS UF, 0 AS ORDEM "
                                      "UNION ALL "
                                      "SELECT UF, 1 FROM ZARLO_MAT.ESTADO WHERE UF <> '.' "
                                      "ORDER BY 2, 1");

// Only the modalities of layouts up to version 3 unless the company's layout
// is newer.
const QString kModalidadeSql =
    QStringLiteral("SELECT M.CODIGO_MODALIDADE_FRETE, "
                   "       M.CODIGO_MODALIDADE_FRETE || ' - ' || SUBSTR(M.DESCRICAO, 1, 120) AS DESCRICAO "
                   "  FROM ZARLO_FIS.MODALIDADE_FRETE_NFE M "
                   " WHERE M.CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 9) OR :VERSAO_MAIOR_3::integer = 1 "
                   " ORDER BY M.CODIGO_MODALIDADE_FRETE");

// Only the first container by id across all orders of the manifest; no row gives null, which
// FormShow uses to hide the container panel.
const QString kContainerSql = QStringLiteral("SELECT C.NUMERO_CONTAINER "
                                             "  FROM ZARLO_VEN.CONTAINER C "
                                             "  JOIN ZARLO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO "
                                             " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                             " ORDER BY C.ID_CONTAINER "
                                             " LIMIT 1");

// One row per company. The LEFT JOIN keeps the parameters when the company has no export row, and
// the mask then reads as null. FormShow reads this once; parametro() runs it again on each call.
const QString kParametrosSql = QStringLiteral("SELECT P.SEQUENCIAL_TRANSPORTADORA, P.VERSAO_XML_NFE, "
                                              "       P.UTILIZA_CONTROLE_CSN, P.UTILIZA_SELO_FISCAL, "
                                              "       P.SOLICITA_PLACA_EXPEDICAO, X.MASCARA_NUMERO_CONTAINER "
                                              "  FROM ZARLO_VEN.PARAMETROS P "
                                              "  LEFT JOIN ZARLO_VEN.PARAMETRO_EXPORTACAO X "
                                              "    ON X.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                                              " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA::integer");

// The company's country code; FormShow compares it with 55 to decide the plate mask.
const QString kPaisSql = QStringLiteral("SELECT PA.CODIGO_PAIS "
                                        "  FROM ZARLO_FIS.EMPRESA E "
                                        "  JOIN ZARLO_FIS.PAIS PA ON PA.CODIGO_PAIS = E.CODIGO_PAIS "
                                        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA::integer");

// Gives 1 when any order of the manifest is for a client whose entity has type 'E', and null when
// none is.
const QString kClienteExteriorSql = QStringLiteral("SELECT 1 "
                                                   "  FROM ZARLO_VEN.PEDIDO P "
                                                   "  JOIN ZARLO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
                                                   "  JOIN ZARLO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE "
                                                   " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint "
                                                   "   AND EN.TIPO = 'E' "
                                                   " LIMIT 1");

// Read by position: 0 is the name, 1 the flag that shows the CT-e panel when it is 1, 2 the entity
// that must be active.
const QString kTransportadoraSql = QStringLiteral("SELECT RAZAO_SOCIAL, GERAR_CONHECIMENTO_TRANSPORTE, ID_ENTIDADE "
                                                  "  FROM ZARLO_VEN.TRANSPORTADORA "
                                                  " WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO::bigint");

// Read by position: 0 is the name, 1 the entity checked for being active.
const QString kFuncionarioSql = QStringLiteral("SELECT NOME, ID_ENTIDADE FROM ZARLO_RH.FUNCIONARIO "
                                               " WHERE CODIGO_FUNCIONARIO = :CODIGO::integer");

const QString kSetorSql = QStringLiteral("SELECT DESCRICAO_SETOR_ENTREGA FROM ZARLO_VEN.SETOR_ENTREGA "
                                         " WHERE CODIGO_SETOR_ENTREGA = :CODIGO::text");

// A cancelled weighing is not found, exactly as an unknown id.
const QString kPesagemPlacaSql = QStringLiteral("SELECT PLACA, UF_PLACA FROM ZARLO_PEC.PESAGEM "
                                                " WHERE ID_PESAGEM = :ID_PESAGEM::bigint "
                                                "   AND COALESCE(CANCELADO, 0) = 0");

// Read by position; column 3, the situation, must be 'A' for checaVeiculo to accept the vehicle.
const QString kVeiculoSql = QStringLiteral("SELECT DESCRICAO, NUMERO_PLACA, UF, SITUACAO "
                                           "  FROM ZARLO_FRO.EQUIPAMENTO "
                                           " WHERE CODIGO_EQUIPAMENTO = :CODIGO::integer");

// The first driver bound to the equipment; null when none is bound.
const QString kMotoristaVeiculoSql = QStringLiteral("SELECT CODIGO_MOTORISTA FROM ZARLO_VEN.PARAMETRO_EQUIPAMENTO "
                                                    " WHERE CODIGO_EQUIPAMENTO = :CODIGO::integer "
                                                    "   AND CODIGO_MOTORISTA IS NOT NULL "
                                                    " LIMIT 1");

// Read by position: 0 situation, 1 issuing carrier, 2 the balance worked out by the database
// function.
const QString kCtePedidoSql =
    QStringLiteral("SELECT SITUACAO, SEQUENCIAL_TRANSPORTADORA, "
                   "       zarlo_fis.pkg_cte_pedido__saldo_pedido_cte(ID_CTE_PEDIDO) AS SALDO "
                   "  FROM ZARLO_FIS.CTE_PEDIDO "
                   " WHERE ID_CTE_PEDIDO = :ID_CTE_PEDIDO::bigint");

// --- The lookups ---

const QString kPesquisaTransportadora =
    QStringLiteral("SELECT T.RAZAO_SOCIAL AS \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA AS \"Código\" "
                   "  FROM ZARLO_VEN.TRANSPORTADORA T "
                   "  JOIN ZARLO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE "
                   " WHERE UPPER(T.RAZAO_SOCIAL) LIKE :wordsearch "
                   " ORDER BY T.RAZAO_SOCIAL");
// Only employees whose function is the driver function of the first configuration row.
const QString kPesquisaMotorista =
    QStringLiteral("SELECT F.NOME AS \"Nome\", F.CODIGO_FUNCIONARIO AS \"Código\" "
                   "  FROM ZARLO_RH.FUNCIONARIO F "
                   " WHERE F.CODIGO_FUNCAO = (SELECT C.CODIGO_FUNCAO_MOTORISTA FROM ZARLO.CONFIG_ZARLO C LIMIT 1) "
                   "   AND UPPER(F.NOME) LIKE :wordsearch "
                   " ORDER BY F.NOME");
const QString kPesquisaEntregador = QStringLiteral("SELECT F.NOME AS \"Nome\", F.CODIGO_FUNCIONARIO AS \"Código\" "
                                                   "  FROM ZARLO_RH.FUNCIONARIO F "
                                                   "  JOIN ZARLO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
                                                   " WHERE UPPER(F.NOME) LIKE :wordsearch "
                                                   " ORDER BY F.NOME");
const QString kPesquisaSetor =
    QStringLiteral("SELECT S.DESCRICAO_SETOR_ENTREGA AS \"Descrição\", S.CODIGO_SETOR_ENTREGA AS \"Código\" "
                   "  FROM ZARLO_VEN.SETOR_ENTREGA S "
                   " WHERE UPPER(S.DESCRICAO_SETOR_ENTREGA) LIKE :wordsearch "
                   " ORDER BY S.DESCRICAO_SETOR_ENTREGA");
const QString kPesquisaUF = QStringLiteral("SELECT E.UF AS \"UF\", E.NOME AS \"Estado\" "
                                           "  FROM ZARLO_MAT.ESTADO E "
                                           " WHERE UPPER(E.UF) LIKE :wordsearch "
                                           " ORDER BY E.UF");
// Only equipment with situation 'A'; dashes in the plate are shown as spaces. No :wordsearch here,
// so it is opened by the Global5 dialog and picked by column name.
const QString kPesquisaVeiculo =
    QStringLiteral("SELECT SUBSTR(E.DESCRICAO, 1, 30) AS \"Descrição\", E.CODIGO_EQUIPAMENTO AS \"Código\",\n"
                   "       REPLACE(E.NUMERO_PLACA, '-', ' ') AS \"Placa\", F.NOME AS \"Motorista\",\n"
                   "       CASE WHEN E.CONDICAO = 'P' THEN 'Próprio' ELSE 'Terceiro' END AS \"Transporte\"\n"
                   "  FROM ZARLO_FRO.EQUIPAMENTO E\n"
                   "  LEFT JOIN ZARLO_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO\n"
                   "  LEFT JOIN ZARLO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA\n"
                   " WHERE E.SITUACAO = 'A'");
// Weighings of the company that are not cancelled and have a tare, created today or in the three
// days before (compared by day), newest first.
const QString kPesquisaPesagem =
    QStringLiteral("SELECT P.PLACA AS \"Placa\", P.UF_PLACA AS \"UF\", P.ID_PESAGEM AS \"Pesagem\",\n"
                   "       P.DATA_TARA AS \"Data Pesagem Tara\", SUBSTR(P.OBSERVACAO, 1, 200) AS \"Observação\"\n"
                   "  FROM ZARLO_PEC.PESAGEM P\n"
                   " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA::integer\n"
                   "   AND COALESCE(P.CANCELADO, 0) = 0\n"
                   "   AND COALESCE(P.TARA, 0) > 0\n"
                   "   AND date_trunc('day', P.DATA_CRIACAO) BETWEEN date_trunc('day', LOCALTIMESTAMP) - INTERVAL "
                   "'3 days'\n"
                   "                                             AND date_trunc('day', LOCALTIMESTAMP)\n"
                   " ORDER BY P.DATA_CRIACAO DESC, P.ID_PESAGEM DESC");
// CT-e orders of the company issued by the manifest's carrier, with situation 'P' or 'A' and a
// balance above zero.
const QString kPesquisaCtePedido = QStringLiteral(
    "SELECT C.ID_CTE_PEDIDO AS \"Pedido\", C.DATA_EMISSAO AS \"Data Emissao\", T.RAZAO_SOCIAL AS \"Emitente\",\n"
    "       zarlo_fis.pkg_cte_pedido__saldo_pedido_cte(C.ID_CTE_PEDIDO) AS \"Saldo Pedido\"\n"
    "  FROM ZARLO_FIS.CTE_PEDIDO C\n"
    "  LEFT JOIN ZARLO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA\n"
    " WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA::integer\n"
    "   AND C.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA::bigint\n"
    "   AND C.SITUACAO IN ('P', 'A')\n"
    "   AND zarlo_fis.pkg_cte_pedido__saldo_pedido_cte(C.ID_CTE_PEDIDO) > 0");

// Null, or text that is blank after trimming. Example: null and "  " are both empty, while 0 is
// not, since its text is "0".
bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// All four datasets run on the session's database; the list must outlive this object, because the
// hook set below captures this.
RomaneioDetalhe::RomaneioDetalhe(ManifestList& list)
    : Q_Pedido(list.session().db), Q_Certificado(list.session().db), Q_UF(list.session().db),
      Q_ModalidadePadrao(list.session().db), m_list(list), m_session(list.session())
{
    Q_Pedido.setSql(kPedidoSql);
    Q_Certificado.setSql(kCertificadoSql);
    Q_Certificado.setUpdateSql(kCertificadoAlteraSql, kCertificadoInsereSql, kCertificadoExcluiSql);
    // A certificate row cannot be saved without a number: the AppError stops the post.
    Q_Certificado.beforePost = [](Dataset& q) {
        if (vazio(q.value(QStringLiteral("CERTIFICADO_SANITARIO_NACIONAL"))))
            throw AppError(QStringLiteral("Informe o número do Certificado Sanitário Nacional."));
    };
    Q_UF.setSql(kUFSql);
    Q_ModalidadePadrao.setSql(kModalidadeSql);
    // The list checks the row before it is written while the screen lives.
    Dataset& r = m_list.Q_Romaneio;
    // The previous hook is kept only so the destructor can restore it; while this object lives,
    // the list's own hook does not run.
    m_beforePostAntes = r.beforePost;
    r.beforePost = [this](Dataset&) { validar(); };
}

RomaneioDetalhe::~RomaneioDetalhe()
{
    // After this, posts of the manifest row run the hook that was there before the screen opened.
    m_list.Q_Romaneio.beforePost = m_beforePostAntes;
}

Dataset& RomaneioDetalhe::romaneio() const
{
    return m_list.Q_Romaneio;
}

qint64 RomaneioDetalhe::numero() const
{
    return m_list.currentManifest();
}

QVariant RomaneioDetalhe::valor(const char* campo) const
{
    // Null when the dataset is closed or has no current row, so callers can read any field at any
    // time.
    const Dataset& r = romaneio();
    if (!r.isOpen() || r.currentRow() < 0)
        return QVariant();
    // Non-text values such as 0 or a date come back as they are; only text is tested for blank.
    const QVariant v = r.value(QString::fromLatin1(campo));
    // What a text box leaves empty means nothing, as in the suite.
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return QVariant();
    return v;
}

void RomaneioDetalhe::define(const char* campo, const QVariant& v)
{
    // A browsing row is put into Edit first so the value is kept; in Edit or Insert the write goes
    // straight in. Calling this while browsing therefore starts an edit of the manifest.
    Dataset& r = romaneio();
    if (r.state() == Dataset::State::Browse)
        r.edit();
    r.setValue(QString::fromLatin1(campo), v);
}

bool RomaneioDetalhe::editando() const
{
    // Insert counts as editing too, so defaults are also written for a new manifest.
    const Dataset::State s = romaneio().state();
    return s == Dataset::State::Edit || s == Dataset::State::Insert;
}

void RomaneioDetalhe::recusa(seam::MessageKind tipo, const QString& texto, const QString& controle) const
{
    // The message has OK as its only button; after it, focus moves to the given control when both
    // a control name and a focus callback exist.
    m_session.ui.dialogs.message({tipo, texto, QString(), seam::Button::Ok, seam::Button::Ok, 0});
    if (!controle.isEmpty() && focus)
        focus(controle);
    // Never returns: the caller's action ends here.
    throw ActionAborted();
}

void RomaneioDetalhe::semInterromper(const std::function<void()>& check)
{
    // Only ActionAborted is caught, so the user has already seen its message; AppError and every
    // other exception still propagates.
    try {
        check();
    } catch (const ActionAborted&) {
        // Already said; the rest of the step goes on.
    }
}

// --- Show step ---

void RomaneioDetalhe::abrirDados()
{
    // Each dataset is closed before its parameter changes, so reopening always follows the
    // manifest current at the time of the call.
    const SqlParams romaneioParam{{QStringLiteral("SEQUENCIAL_ROMANEIO"), numero()}};
    Q_Certificado.close();
    Q_Certificado.setParams(romaneioParam);
    Q_Certificado.open();
    Q_Pedido.close();
    Q_Pedido.setParams(romaneioParam);
    Q_Pedido.open();
}

void RomaneioDetalhe::FormShow()
{
    // A blank user falls back to the database user; this user decides the hook and pallet
    // permissions below.
    if (usuario.trimmed().isEmpty())
        usuario = m_session.services.databaseUser();
    Database& db = m_session.db;
    const qint64 romaneioNumero = numero();
    const QVariant empresa = valor("CODIGO_EMPRESA");
    const SqlParams romaneioParam{{QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneioNumero}};
    QSqlQuery parametros = db.exec(kParametrosSql, {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    // The parameters row is read once; with no row, param() gives null for every field, and every
    // flag then reads as 0.
    const bool temParametros = parametros.next();
    const auto param = [&](const char* campo) {
        return temParametros ? parametros.value(QString::fromLatin1(campo)) : QVariant();
    };

    // 1. The orders and the certificates; the date first.
    controls.setChecked(detalhe::TabCarga, true);
    abrirDados();
    if (focus)
        focus(detalhe::EditData);

    // 2. Containers.
    const QVariant container = db.scalar(kContainerSql, romaneioParam);
    // The panel shows only when the manifest has a container; the number is copied into the row
    // only while editing.
    controls.setVisible(detalhe::PanelContainer, !container.isNull());
    if (!container.isNull() && editando())
        define("NUMERO_CONTAINER", container);
    // Needs a container and a configured company country equal to 5860; the text is trimmed before
    // the comparison.
    controls.setVisible(
        detalhe::PanelLacreNavio,
        !container.isNull() &&
            m_session.services.configValue(QStringLiteral("codigo_pais_empresa")).toString().trimmed() ==
                QLatin1String("5860"));

    // 3. The freight goes by the carrier's account, by third parties, and by
    // the company's usual carrier when it has one.
    m_transportadoraChecada = false;
    // Checked first because define() would start an edit: a manifest that is only being viewed
    // keeps its values.
    if (editando()) {
        define("FRETE", QStringLiteral("E"));
        define("TIPO_TRANSPORTE", QStringLiteral("TE"));
        if (!vazio(param("SEQUENCIAL_TRANSPORTADORA"))) {
            define("SEQUENCIAL_TRANSPORTADORA", param("SEQUENCIAL_TRANSPORTADORA"));
            // An inactive carrier shows its message but does not end FormShow; the flag keeps step
            // 8 from checking again and showing it twice.
            semInterromper([this] { transportadoraExit(); });
            m_transportadoraChecada = true;
        }
    }

    // 4. Container number mask.
    mascaraContainer = param("MASCARA_NUMERO_CONTAINER").toString().trimmed();

    // 5. Plates of foreign trucks take any text.
    const QVariant pais = db.scalar(kPaisSql, {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    // Plates are masked only when the country code is 55 and no order is for a client of entity
    // type 'E'. Example: code 55 with one such client gives false.
    mascaraPlaca = pais.toInt() == 55 && db.scalar(kClienteExteriorSql, romaneioParam).isNull();

    // 6. Layout version and health certificate control.
    versaoXmlNFE = param("VERSAO_XML_NFE").toString().trimmed();
    // A company without a layout version is handled as version 3.10.
    if (versaoXmlNFE.isEmpty())
        versaoXmlNFE = QStringLiteral("3.10");
    const bool csn = param("UTILIZA_CONTROLE_CSN").toInt() == 1;
    controls.setVisible(detalhe::TabCertificado, csn);
    controls.setVisible(detalhe::PanelCarregamento, csn);

    // 7. The weighing gives the plate.
    const bool comPesagem = !vazio(valor("ID_PESAGEM"));
    // With a weighing, plate and state come from it and cannot be typed; pesagemExit enables them
    // again when they stay empty.
    controls.setEnabled(detalhe::EditPlaca, !comPesagem);
    controls.setEnabled(detalhe::ComboUF, !comPesagem);
    // The plate is fetched from the weighing only when the row has none, so a plate already stored
    // is kept.
    if (comPesagem && vazio(valor("PLACA_VEICULO")))
        semInterromper([this] { pesagemExit(); });

    // 8. The carrier decides whether a CT-e order is asked for.
    if (!vazio(valor("SEQUENCIAL_TRANSPORTADORA"))) {
        // Without this check the CT-e panel would keep its default visibility for a manifest that
        // has a carrier.
        if (!m_transportadoraChecada)
            semInterromper([this] { transportadoraExit(); });
    } else {
        controls.setVisible(detalhe::PanelCtePedido, false);
    }

    // 9. Tax seal.
    controls.setVisible(detalhe::PanelSeloFiscal, param("UTILIZA_SELO_FISCAL").toInt() == 1);

    // 10. The weighing chosen when the shipping started stays.
    if (param("SOLICITA_PLACA_EXPEDICAO").toInt() == 1 && comPesagem) {
        // Runs after step 7, so these stay disabled even where pesagemExit enabled the plate
        // fields, and the weighing cannot be changed.
        for (const QString& c : {detalhe::EditPesagem, detalhe::B_Pesagem, detalhe::EditPlaca, detalhe::ComboUF})
            controls.setEnabled(c, false);
    }

    // 11. Hooks and pallets only for employees allowed to give them.
    controls.setEnabled(
        detalhe::EditGanchos,
        romaneio::flagFuncionario(m_session, QStringLiteral("permite_inf_qtde_ganchos_roman"), usuario).toInt() != 0);
    // A missing employee gives a null flag, which reads as 0 and leaves the field disabled.
    controls.setEnabled(
        detalhe::EditPallet,
        romaneio::flagFuncionario(m_session, QStringLiteral("permite_inf_qtde_pallet_roman"), usuario).toInt() != 0);

    // 12. States and freight modalities.
    Q_UF.close();
    Q_UF.open();
    Q_ModalidadePadrao.close();
    // Only the first character counts: "3.10" gives 3 and the flag 0, so only modalities 0, 1, 2
    // and 9 are listed; "4.00" gives 1 and lists all.
    Q_ModalidadePadrao.setParam(QStringLiteral("VERSAO_MAIOR_3"), versaoXmlNFE.left(1).toInt() > 3 ? 1 : 0);
    Q_ModalidadePadrao.open();
    // The first modality becomes the default only while editing and only when the row has none.
    if (editando() && vazio(valor("CODIGO_MODALIDADE_FRETE")) && Q_ModalidadePadrao.rowCount() > 0)
        define("CODIGO_MODALIDADE_FRETE", Q_ModalidadePadrao.value(0, 0));
}

QVariant RomaneioDetalhe::parametro(const char* campo) const
{
    // Runs the parameters query on each call; null when the company has no parameters row.
    QSqlQuery q = m_session.db.exec(kParametrosSql, {{QStringLiteral("CODIGO_EMPRESA"), valor("CODIGO_EMPRESA")}});
    return q.next() ? q.value(QString::fromLatin1(campo)) : QVariant();
}

// --- Exit checks ---

void RomaneioDetalhe::limparCte()
{
    // Written only when set, so clearing an empty field does not start an edit of a browsing row.
    if (!vazio(valor("ID_CTE_PEDIDO")))
        define("ID_CTE_PEDIDO", QVariant());
    controls.setVisible(detalhe::PanelCtePedido, false);
}

void RomaneioDetalhe::checaEntidadeAtiva(const QVariant& idEntidade, const QString& mensagem) const
{
    // A null entity is accepted; only entityActive returning 0 refuses.
    if (idEntidade.isNull())
        return;
    // recusa throws, so the caller stops at this point.
    if (m_session.services.entityActive(idEntidade.toLongLong()) == 0)
        recusa(seam::MessageKind::Error, mensagem);
}

void RomaneioDetalhe::transportadoraExit()
{
    const QVariant codigo = valor("SEQUENCIAL_TRANSPORTADORA");
    // A blank or unknown carrier clears the name and the CT-e order and hides its panel.
    if (vazio(codigo)) {
        define("RAZAO_SOCIAL_TRANSPORTADORA", QVariant());
        limparCte();
        return;
    }
    QSqlQuery q = m_session.db.exec(kTransportadoraSql, {{QStringLiteral("CODIGO"), codigo}});
    if (!q.next()) {
        define("RAZAO_SOCIAL_TRANSPORTADORA", QVariant());
        limparCte();
        return;
    }
    define("RAZAO_SOCIAL_TRANSPORTADORA", q.value(0));
    // An inactive carrier aborts here after the name is written, so the CT-e panel keeps the
    // visibility it had.
    checaEntidadeAtiva(q.value(2), QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. "
                                                  "Verificar o Cadastro de Entidades! "));
    controls.setVisible(detalhe::PanelCtePedido, q.value(1).toInt() == 1);
}

void RomaneioDetalhe::funcionario(const char* campoCodigo, const char* campoNome, const QString& mensagem)
{
    // The name becomes null when the code is blank or unknown, so a stale name never stays.
    const QVariant codigo = valor(campoCodigo);
    QVariant nome, entidade;
    if (!vazio(codigo)) {
        QSqlQuery q = m_session.db.exec(kFuncionarioSql, {{QStringLiteral("CODIGO"), codigo}});
        if (q.next()) {
            nome = q.value(0);
            entidade = q.value(1);
        }
    }
    define(campoNome, nome);
    // The active check runs only when a message is given and a name was found.
    if (!mensagem.isEmpty() && !vazio(nome))
        checaEntidadeAtiva(entidade, mensagem);
}

void RomaneioDetalhe::motoristaExit()
{
    funcionario("CODIGO_MOTORISTA", "MOTORISTA_NOME",
                QStringLiteral("Atenção! Esse Motorista encontra-se inativada no Sistema. Verificar o Cadastro de "
                               "Entidades! "));
}

void RomaneioDetalhe::entregadorExit(int qual)
{
    // Any value other than 2 means the first deliverer.
    if (qual == 2)
        funcionario("CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2",
                    QStringLiteral("Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro "
                                   "de Entidades! "));
    else
        funcionario("CODIGO_ENTREGADOR", "ENTREGADOR_NOME",
                    QStringLiteral("Atenção! Esse Entregador 1 encontra-se inativada no Sistema. Verificar o Cadastro "
                                   "de Entidades! "));
}

void RomaneioDetalhe::lacreExit()
{
    // Fills the first deliverer's name with no active check, since no message is given.
    funcionario("CODIGO_ENTREGADOR", "ENTREGADOR_NOME", QString());
}

void RomaneioDetalhe::setorEntregaExit()
{
    const QVariant codigo = valor("CODIGO_SETOR_ENTREGA");
    define("DESCRICAO_SETOR_ENTREGA",
           vazio(codigo) ? QVariant() : m_session.db.scalar(kSetorSql, {{QStringLiteral("CODIGO"), codigo}}));
}

void RomaneioDetalhe::pesagemExit()
{
    const QVariant pesagem = valor("ID_PESAGEM");
    // With no weighing, plate and state can be typed again.
    if (vazio(pesagem)) {
        controls.setEnabled(detalhe::EditPlaca, true);
        controls.setEnabled(detalhe::ComboUF, true);
        return;
    }
    bool numerica = false;
    // The text is trimmed before parsing. Example: " 123 " gives 123; "12a" fails and gives the
    // not-registered message without asking the service.
    const qint64 id = pesagem.toString().trimmed().toLongLong(&numerica);
    const QString problemas = numerica ? m_session.services.truckWeighingProblems(numero(), id)
                                       : QStringLiteral("A Pesagem informada não está cadastrada!");
    // An empty text from the service means no problem; any other text is shown and ends the exit.
    if (!problemas.isEmpty())
        recusa(seam::MessageKind::Warning, problemas, detalhe::EditPesagem);
    QSqlQuery q = m_session.db.exec(kPesagemPlacaSql, {{QStringLiteral("ID_PESAGEM"), id}});
    const bool achou = q.next();
    // A cancelled or unknown weighing, or one without a plate, clears the id before refusing, so
    // the row keeps no weighing that gave no plate.
    if (!achou || vazio(q.value(0))) {
        define("ID_PESAGEM", QVariant());
        recusa(seam::MessageKind::Warning,
               QStringLiteral("Id da Pesagem não localizado! Verifique as Pesagens efetuadas no Balanção!"),
               detalhe::EditPesagem);
    }
    define("PLACA_VEICULO", q.value(0));
    define("UF_PLACA", q.value(1));
    // A field stays editable only when the weighing left it empty.
    controls.setEnabled(detalhe::EditPlaca, vazio(valor("PLACA_VEICULO")));
    controls.setEnabled(detalhe::ComboUF, vazio(valor("UF_PLACA")));
}

void RomaneioDetalhe::checaVeiculo()
{
    QSqlQuery q = m_session.db.exec(kVeiculoSql, {{QStringLiteral("CODIGO"), valor("CODIGO_VEICULO")}});
    // An unknown vehicle aborts; otherwise a situation other than 'A' aborts.
    if (!q.next())
        recusa(seam::MessageKind::Warning, QStringLiteral("Atenção! Veículo não localizado. Verifique!"));
    if (q.value(3).toString() != QLatin1String("A"))
        recusa(seam::MessageKind::Warning,
               QStringLiteral("Atenção! Veículo encontra-se Inativo no sistema. Verifique!"));
}

void RomaneioDetalhe::veiculoExit()
{
    const QVariant codigo = valor("CODIGO_VEICULO");
    QString placaEquipamento;
    QVariant ufEquipamento;
    if (!vazio(codigo)) {
        // A vehicle that fails its check aborts before any field of the row changes.
        checaVeiculo();
        QSqlQuery q = m_session.db.exec(kVeiculoSql, {{QStringLiteral("CODIGO"), codigo}});
        q.next();
        define("VEICULO_DESCRICAO", q.value(0));
        define("PLACA_VEICULO", q.value(1));
        placaEquipamento = q.value(1).toString();
        ufEquipamento = q.value(2);
    } else {
        define("PLACA_VEICULO", QVariant());
        define("VEICULO_DESCRICAO", QVariant());
    }
    // A driver already given is kept, and a blank vehicle stops here once description and plate
    // are cleared.
    if (!vazio(valor("CODIGO_MOTORISTA")) || vazio(codigo))
        return;
    // The first driver bound to the equipment fills the driver code and, through motoristaExit,
    // the driver's name.
    const QVariant motorista = m_session.db.scalar(kMotoristaVeiculoSql, {{QStringLiteral("CODIGO"), codigo}});
    if (!motorista.isNull()) {
        define("CODIGO_MOTORISTA", motorista);
        motoristaExit();
        if (vazio(valor("PLACA_VEICULO"))) {
            // Dashes in the equipment plate become spaces, as in the vehicle lookup.
            define("PLACA_VEICULO", QString(placaEquipamento).replace(QLatin1Char('-'), QLatin1Char(' ')));
            define("UF_PLACA", ufEquipamento);
        }
    } else {
        if (vazio(valor("PLACA_VEICULO"))) {
            define("PLACA_VEICULO", placaEquipamento);
            define("UF_PLACA", ufEquipamento);
        }
        define("CODIGO_MOTORISTA", QVariant());
    }
}

void RomaneioDetalhe::checaCtePedido()
{
    const QVariant cte = valor("ID_CTE_PEDIDO");
    // Checks go in this order and the first that fails ends the exit with an information message
    // that focuses the CT-e field.
    QSqlQuery q = m_session.db.exec(kCtePedidoSql, {{QStringLiteral("ID_CTE_PEDIDO"), cte}});
    const auto recusaCte = [this](const QString& texto) {
        recusa(seam::MessageKind::Information, texto, detalhe::EditCtePedido);
    };
    if (!q.next())
        recusaCte(QStringLiteral("Atenção! Pedido CT-e não cadastrado."));
    // Compared as text: the order's carrier 15 matches a row carrier of " 15 " after trimming.
    if (q.value(1).toString() != valor("SEQUENCIAL_TRANSPORTADORA").toString().trimmed())
        recusaCte(QStringLiteral("Atenção! O emitente do Pedido CT-e é diferente da transportadora informada."));
    if (q.value(0).toString() == QLatin1String("F"))
        recusaCte(QStringLiteral("Atenção! O Pedido CT-e informado já está Fechado."));
    if (q.value(0).toString() == QLatin1String("C"))
        recusaCte(QStringLiteral("Atenção! O Pedido CT-e informado foi Cancelado."));
    // A null balance reads as 0 and fails as well.
    if (q.value(2).toDouble() <= 0)
        recusaCte(QStringLiteral("Atenção! O Saldo do Pedido CT-e deve ser maior que zero."));
}

void RomaneioDetalhe::ctePedidoExit()
{
    // A blank CT-e order is accepted without checks.
    if (!vazio(valor("ID_CTE_PEDIDO")))
        checaCtePedido();
}

// --- Lookups ---

RomaneioDetalhe::Pesquisa RomaneioDetalhe::pesquisaDe(const QString& campo) const
{
    Pesquisa p;
    // resultField counts columns from 1. Example: 2 picks "Código", the second column of the
    // carrier lookup, and 1 picks "UF" in the state lookup.
    const auto global = [&](const QString& sql, int resultado) {
        p.dialogo = Pesquisa::Dialogo::Global;
        p.sql = sql;
        p.resultField = resultado;
    };
    if (campo == QLatin1String("SEQUENCIAL_TRANSPORTADORA")) {
        global(kPesquisaTransportadora, 2);
    } else if (campo == QLatin1String("CODIGO_MOTORISTA")) {
        global(kPesquisaMotorista, 2);
    } else if (campo == QLatin1String("CODIGO_ENTREGADOR") || campo == QLatin1String("CODIGO_ENTREGADOR2")) {
        global(kPesquisaEntregador, 2);
    } else if (campo == QLatin1String("CODIGO_SETOR_ENTREGA")) {
        global(kPesquisaSetor, 2);
    } else if (campo == QLatin1String("UF_PLACA")) {
        global(kPesquisaUF, 1);
    } else if (campo == QLatin1String("CODIGO_VEICULO")) {
        // The Global5 dialog picks its result by column name instead of position.
        p.dialogo = Pesquisa::Dialogo::Global5;
        p.sql = kPesquisaVeiculo;
        p.resultColumn = QStringLiteral("Código");
    } else if (campo == QLatin1String("ID_PESAGEM")) {
        p.dialogo = Pesquisa::Dialogo::Global5;
        p.sql = kPesquisaPesagem;
        // The company comes from the manifest row at the time the lookup is built.
        p.params = {{QStringLiteral("CODIGO_EMPRESA"), valor("CODIGO_EMPRESA")}};
        p.resultColumn = QStringLiteral("Pesagem");
    } else if (campo == QLatin1String("ID_CTE_PEDIDO")) {
        p.dialogo = Pesquisa::Dialogo::Global5;
        p.sql = kPesquisaCtePedido;
        p.params = {{QStringLiteral("CODIGO_EMPRESA"), valor("CODIGO_EMPRESA")},
                    {QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), valor("SEQUENCIAL_TRANSPORTADORA")}};
        p.resultColumn = QStringLiteral("Pedido");
        p.orderField = QStringLiteral("Pedido");
        p.defaultField = 2; // "Data Emissao"
    } else {
        // Asking for a field with no lookup raises an AppError.
        throw AppError(QStringLiteral("Campo sem pesquisa: %1.").arg(campo));
    }
    return p;
}

bool RomaneioDetalhe::pesquisaCampo(const char* campo)
{
    // With no pesquisar callback, or nothing chosen, the result is null and the row stays
    // unchanged.
    const QVariant v = pesquisar ? pesquisar(pesquisaDe(QString::fromLatin1(campo))) : QVariant();
    if (v.isNull())
        return false;
    // A chosen value is written through define(), so a browsing row starts an edit.
    define(campo, v);
    return true;
}

void RomaneioDetalhe::pesquisaTransportadora()
{
    // Each lookup runs the matching exit only when a value was chosen, so cancelling the dialog
    // checks nothing.
    if (pesquisaCampo("SEQUENCIAL_TRANSPORTADORA"))
        transportadoraExit();
}

void RomaneioDetalhe::pesquisaMotorista()
{
    if (pesquisaCampo("CODIGO_MOTORISTA"))
        motoristaExit();
}

void RomaneioDetalhe::pesquisaEntregador(int qual)
{
    if (pesquisaCampo(qual == 2 ? "CODIGO_ENTREGADOR2" : "CODIGO_ENTREGADOR"))
        entregadorExit(qual);
}

void RomaneioDetalhe::pesquisaSetorEntrega()
{
    if (pesquisaCampo("CODIGO_SETOR_ENTREGA"))
        setorEntregaExit();
}

void RomaneioDetalhe::pesquisaUF()
{
    // The state has no exit check; the chosen value is only written.
    pesquisaCampo("UF_PLACA");
}

void RomaneioDetalhe::pesquisaVeiculo()
{
    if (pesquisaCampo("CODIGO_VEICULO"))
        veiculoExit();
}

void RomaneioDetalhe::pesquisaPesagem()
{
    if (pesquisaCampo("ID_PESAGEM"))
        pesagemExit();
}

void RomaneioDetalhe::pesquisaCtePedido()
{
    // Nothing chosen: no CT-e order.
    if (!pesquisaCampo("ID_CTE_PEDIDO"))
        define("ID_CTE_PEDIDO", QVariant());
    // Runs even after the field was cleared, when ctePedidoExit accepts the blank value.
    ctePedidoExit();
}

// --- Health certificates ---

void RomaneioDetalhe::adicionaCertificado()
{
    // The dataset is opened for the current manifest when needed, and a row still pending is
    // posted or dropped before a new one is appended.
    Dataset& q = Q_Certificado;
    if (!q.isOpen())
        abrirDados();
    if (q.state() != Dataset::State::Browse)
        certificadoColunaExit(false);
    q.append();
    // The id comes from the database sequence as soon as the row is added, before the user types a
    // number.
    q.setValue(QStringLiteral("ID_ROMANEIO_CERTIFICADO"),
               m_session.services.nextSequenceValue(QStringLiteral("ZARLO_VEN.SQ_ROMANEIO_CERTIFICADO")));
    q.setValue(QStringLiteral("SEQUENCIAL_ROMANEIO"), numero());
    if (focus)
        focus(detalhe::DBGridCertificado);
}

void RomaneioDetalhe::certificadoColunaExit(bool proximo)
{
    Dataset& q = Q_Certificado;
    // Nothing is pending when the dataset is closed or browsing.
    if (!q.isOpen() || q.state() == Dataset::State::Browse)
        return;
    // A pending row with a blank number is dropped instead of failing the beforePost check.
    if (vazio(q.value(QStringLiteral("CERTIFICADO_SANITARIO_NACIONAL")))) {
        q.cancel();
        return;
    }
    q.post();
    // With proximo, a saved row is followed by a new one, so certificates can be typed one after
    // another.
    if (proximo)
        adicionaCertificado();
}

void RomaneioDetalhe::fechaCertificadoPendente()
{
    // Posts or drops a pending certificate row; a blank row is dropped without a message.
    certificadoColunaExit(false);
}

void RomaneioDetalhe::excluiCertificado()
{
    Dataset& q = Q_Certificado;
    // An unsaved new row is dropped first, so the row removed below is one already saved.
    if (q.isOpen() && q.state() == Dataset::State::Insert)
        q.cancel();
    // An empty list, or no current row, shows a warning and removes nothing.
    if (!q.isOpen() || q.rowCount() == 0 || q.currentRow() < 0) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("Não existe nenhum registro para ser excluído!"),
                   QStringLiteral(".:: Advertência ::."));
        return;
    }
    // Pending edits are dropped before the current row is removed.
    if (q.state() == Dataset::State::Edit)
        q.cancel();
    q.remove();
}
