/*
 * Backs the manifest list screen. When shown, it reads the session's settings and the
 * workstation's printer port, then loads the company's manifests for a date range and the ticked
 * statuses into Q_Romaneio, together with the company parameters and the workstation's scale
 * setup. The current row of Q_Romaneio is the state that the closing and release actions read
 * through currentManifest and current. reloadKeepingPosition and reloadingAfter reread the list
 * while keeping the user on the same manifest. Row edits are cached and written back through
 * kGravaRomaneioSql, and rowActions and rowColor derive button states and row colours from the
 * loaded counts.
 */
#include "ManifestList.h"

#include "DateFormat.h"
#include "Errors.h"
#include "IniFile.h"
#include "LookupQuery.h"
#include "Session.h"
#include "SharedServices.h"

#include <QDir>

#include <algorithm>

namespace {

// Only companies allowed by the permission function are listed. One-digit codes are padded, so
// code 7 shows as "(07) " and 12 as "(12) ". Ordering by the label (column 2) then keeps codes up
// to 99 in numeric order.
const QString kEmpresaSql = QStringLiteral(
    "/*PRG #7842*/ "
    "SELECT e.codigo_empresa, "
    "       '(' || CASE WHEN e.codigo_empresa BETWEEN 0 AND 9 THEN '0' ELSE '' END || e.codigo_empresa || ') ' "
    "           || e.razao_social AS razao_social "
    "  FROM zarlo_fis.empresa e "
    " WHERE zarlo.permissao_empresa(e.codigo_empresa) = 1 "
    " ORDER BY 2");

// There is one row per company. The left join leaves the subject and message null when no
// logistics automatic text is set.
const QString kParametrosSql =
    QStringLiteral("/*PRG #7842*/ "
                   "SELECT P.*, AT.ASSUNTO, AT.MENSAGEM "
                   "  FROM ZARLO_VEN.PARAMETROS P "
                   "  LEFT JOIN ZARLO.AUTO_TEXTO AT ON AT.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO_EXPED_LOGISTICA "
                   " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");

// The scale parameters of the workstation are joined to their default scale item. A parameter row
// without items still comes back, with the routine as 'F' and item code 0.
const QString kParametroBalancaSql = QStringLiteral(
    "/*PRG #7842*/ "
    "SELECT P.*, B.NOME_MODELO_BALANCA, COALESCE(B.ROTINA, 'F') AS ROTINA, "
    "       COALESCE(PBI.ID_PARAMETRO_BALANCA_ITEM, 0) AS ID_PARAMETRO_BALANCA_ITEM "
    "  FROM ZARLO_PCP.PARAMETRO_BALANCA P "
    "  LEFT JOIN ZARLO_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA "
    "  LEFT JOIN ZARLO_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA "
    " WHERE P.ESTACAO = :ESTACAO "
    "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "   AND COALESCE(PBI.PADRAO, 1) = 1");

// This reads the printer port straight from the workstation's scale parameters, without the item
// rows.
const QString kPortaImpressoraSql =
    QStringLiteral("SELECT PORTA_IMPRESSORA_1 FROM ZARLO_PCP.PARAMETRO_BALANCA "
                   " WHERE ESTACAO = :ESTACAO AND CODIGO_EMPRESA = :CODIGO_EMPRESA LIMIT 1");

// A release is kept per manifest and weighing; a child manifest goes by its
// master's.
const QString kLiberacaoCargaSql =
    QStringLiteral("SELECT 1 "
                   "  FROM ZARLO_VEN.ROMANEIO S "
                   "  JOIN ZARLO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = COALESCE(S.SEQUENCIAL_ROMANEIO_MESTRE, "
                   "S.SEQUENCIAL_ROMANEIO) "
                   "  JOIN ZARLO_VEN.LOG_PERMISSAO_CARGA_EXP E ON E.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
                   "                                          AND E.ID_PESAGEM = R.ID_PESAGEM "
                   " WHERE S.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
                   " LIMIT 1");

// A manifest counts as weighed when it is a master with its own weighing, or a child whose master
// has one; a child's own weighing does not count.
const QString kPesagemCadastradaSql = QStringLiteral(
    "SELECT 1 "
    "  FROM ZARLO_VEN.ROMANEIO R "
    "  LEFT JOIN ZARLO_VEN.ROMANEIO M ON M.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO_MESTRE "
    " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "   AND ((R.SEQUENCIAL_ROMANEIO_MESTRE IS NULL AND R.ID_PESAGEM IS NOT NULL) OR M.ID_PESAGEM IS NOT NULL)");

// SUM(DISTINCT 1) is 1 when any item of the manifest's orders is unshipped, and COALESCE turns the
// empty sum into 0.
const QString kRomaneioPendenteSql =
    QStringLiteral("SELECT COALESCE(SUM(DISTINCT 1), 0) AS ROMANEIO_PENDENTE "
                   "  FROM ZARLO_VEN.ITEM_PEDIDO I "
                   "  JOIN ZARLO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                   " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
                   "   AND I.EXPEDIDO = 0");

// These colours are the ones rowColor returns: black for pending, blue for in process, dark green
// for concluded.
const QColor kPendente(Qt::black);
const QColor kProcesso(0x00, 0x00, 0xff);
const QColor kConcluido(0x00, 0x80, 0x00);

} // namespace

// The counts of one manifest's orders come from one pass over them (and one
// over each order's items and shipped labels, through the indexes), so the
// list stays quick however many manifests the company has. The OFFSET 0
// fences keep the counts computed once per manifest (not once per use in the
// status) and let the period choose the manifests before they are ordered.
// A manifest's representative is that of its first order (by number) that
// has one, so that the list shows the same one on every refresh.
const QString ManifestList::kRomaneioSql = QStringLiteral(
    "/*PRG #7842*/\n"
    "SELECT * FROM (\n"
    "SELECT R.*,\n"
    "       SUBSTR(R.OBSERVACOES, 1, 250) AS OBSERVACAO,\n"
    "       P.PEDIDOS, P.EXPEDIDOS, P.FATURADOS, P.TEM_ITEM_LOTE, P.FANTASIA_REPRESENTANTE,\n"
    "       SE.CODIGO_SETOR_ENTREGA, SE.DESCRICAO_SETOR_ENTREGA,\n"
    "       P.CONSULTA_SEFAZ,\n"
    "       CASE WHEN P.EXPEDIDOS = P.PEDIDOS OR P.FATURADOS = P.PEDIDOS THEN 'CONCLUIDO'\n"
    "            WHEN P.EXPEDIDOS = 0 AND P.TEM_ITEM_LOTE > 0 THEN 'PROCESSO'\n"
    "            WHEN P.EXPEDIDOS = 0 THEN 'PENDENTE'\n"
    "            ELSE 'PROCESSO' END AS SITUACAO,\n"
    "       CASE WHEN EXISTS (SELECT 1 FROM ZARLO_VEN.LOG_PERMISSAO_CARGA_EXP L\n"
    "                          WHERE L.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
    "                            AND L.ID_PESAGEM = R.ID_PESAGEM) THEN 1 ELSE 0 END AS POSSUI_LIBERACAO_CARGA\n"
    "  FROM ZARLO_VEN.V_ROMANEIO R\n"
    " CROSS JOIN ZARLO.CONFIG_ZARLO C\n"
    "  LEFT JOIN ZARLO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA\n"
    " CROSS JOIN LATERAL (\n"
    "       SELECT COUNT(*) FILTER (WHERE PD.SITUACAO IS DISTINCT FROM 'C') AS PEDIDOS,\n"
    "              COUNT(*) FILTER (WHERE PD.SITUACAO IS DISTINCT FROM 'C' AND NOT IT.TEM_ITEM_PENDENTE) AS "
    "EXPEDIDOS,\n"
    "              COUNT(*) FILTER (WHERE PD.SITUACAO = 'F' AND PD.EXPEDIDO = 1) AS FATURADOS,\n"
    "              COUNT(*) AS CONSULTA_SEFAZ,\n"
    "              COALESCE(SUM(IT.LOTES), 0) AS TEM_ITEM_LOTE,\n"
    "              (ARRAY_AGG(RP.NOME_FANTASIA ORDER BY PD.SEQUENCIAL_PEDIDO)\n"
    "                   FILTER (WHERE RP.NOME_FANTASIA IS NOT NULL))[1] AS FANTASIA_REPRESENTANTE,\n"
    "              COALESCE(BOOL_OR(PD.SITUACAO = 'E' OR COALESCE(PD.SITUACAO_SINTEGRA, 'X') IN ('N', 'B')), FALSE)\n"
    "                  AS TEM_PEDIDO_PENDENTE\n"
    "         FROM ZARLO_VEN.PEDIDO PD\n"
    "        CROSS JOIN LATERAL (\n"
    "              SELECT COALESCE(BOOL_OR(I.EXPEDIDO = 0), FALSE) AS TEM_ITEM_PENDENTE,\n"
    "                     COUNT(IL.ID_ITEM_PEDIDO_LOTE) AS LOTES\n"
    "                FROM ZARLO_VEN.ITEM_PEDIDO I\n"
    "                LEFT JOIN ZARLO_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
    "               WHERE I.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO) IT\n"
    "         LEFT JOIN ZARLO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE\n"
    "        WHERE PD.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
    "       OFFSET 0) P\n"
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND R.SITUACAO_ROMANEIO IS DISTINCT FROM 'C'\n"
    "   AND ((NULLIF(R.NUMERO_LACRE, '') IS NULL AND C.FORMA_FATURAMENTO = 'R') OR C.FORMA_FATURAMENTO = 'P')\n"
    "   AND NOT P.TEM_PEDIDO_PENDENTE\n"
    "   AND R.DATA >= :DATA_INICIAL::date\n"
    "   AND R.DATA < :DATA_FINAL::date + 1\n"
    "   AND R.LOCAL_EXPEDICAO IN ('L', 'M')\n"
    "OFFSET 0) X\n"
    "WHERE SITUACAO IN (:CONCLUIDO, :PENDENTE, :PROCESSO)\n"
    "ORDER BY SEQUENCIAL_ROMANEIO DESC");

// The transport and seal data of a manifest, as the closing detail edits
// them. Empty texts are written as NULL, as the suite keeps them.
const QString ManifestList::kGravaRomaneioSql =
    QStringLiteral("/*PRG #7842*/\n"
                   "UPDATE ZARLO_VEN.ROMANEIO\n"
                   "   SET CODIGO_EMPRESA = :CODIGO_EMPRESA::integer,\n"
                   "       SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA::bigint,\n"
                   "       DATA = :DATA::date,\n"
                   "       OBSERVACOES = NULLIF(:OBSERVACOES::text, ''),\n"
                   "       EXPORTACAO = :EXPORTACAO::smallint,\n"
                   "       DATA_SAIDA = :DATA_SAIDA::date,\n"
                   "       FRETE = NULLIF(:FRETE::text, ''),\n"
                   "       EMBARCACAO = NULLIF(:EMBARCACAO::text, ''),\n"
                   "       DATA_REMESSA = :DATA_REMESSA::date,\n"
                   "       PLACA_VEICULO = NULLIF(:PLACA_VEICULO::text, ''),\n"
                   "       TIPO_TRANSPORTE = NULLIF(:TIPO_TRANSPORTE::text, ''),\n"
                   "       CODIGO_MOTORISTA = :CODIGO_MOTORISTA::integer,\n"
                   "       CODIGO_ENTREGADOR = :CODIGO_ENTREGADOR::integer,\n"
                   "       CODIGO_ENTREGADOR2 = :CODIGO_ENTREGADOR2::integer,\n"
                   "       SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA::integer,\n"
                   "       NUMERO_LACRE = NULLIF(:NUMERO_LACRE::text, ''),\n"
                   "       HORARIO_LACRE = NULLIF(:HORARIO_LACRE::text, ''),\n"
                   "       NUMERO_CERTIFICADO = NULLIF(:NUMERO_CERTIFICADO::text, ''),\n"
                   "       QUANTIDADE_GANCHO = :QUANTIDADE_GANCHO::integer,\n"
                   "       QUANTIDADE_GANCHEIRA = :QUANTIDADE_GANCHEIRA::integer,\n"
                   "       ID_PESAGEM = :ID_PESAGEM::bigint,\n"
                   "       UF_PLACA = NULLIF(:UF_PLACA::text, ''),\n"
                   "       MARCA_VEICULO = NULLIF(:MARCA_VEICULO::text, ''),\n"
                   "       NUMERO_CONTAINER = NULLIF(:NUMERO_CONTAINER::text, ''),\n"
                   "       NUMERO_LACRE_AGENCIA = NULLIF(:NUMERO_LACRE_AGENCIA::text, ''),\n"
                   "       PLACA_CARRETA = NULLIF(:PLACA_CARRETA::text, ''),\n"
                   "       PLACA_CARRETA2 = NULLIF(:PLACA_CARRETA2::text, ''),\n"
                   "       CARREGAMENTO = NULLIF(:CARREGAMENTO::text, ''),\n"
                   "       ID_SETOR_ENTREGA = :ID_SETOR_ENTREGA::integer,\n"
                   "       QUANTIDADE_PALLET = :QUANTIDADE_PALLET::integer,\n"
                   "       ID_CTE_PEDIDO = :ID_CTE_PEDIDO::bigint,\n"
                   "       CODIGO_VEICULO = :CODIGO_VEICULO::integer,\n"
                   "       SELO_FISCAL_NUMERO = NULLIF(:SELO_FISCAL_NUMERO::text, ''),\n"
                   "       SELO_FISCAL_DIGITO = NULLIF(:SELO_FISCAL_DIGITO::text, ''),\n"
                   "       SELO_FISCAL_SERIE = NULLIF(:SELO_FISCAL_SERIE::text, ''),\n"
                   "       LACRE_NAVIO = NULLIF(:LACRE_NAVIO::text, ''),\n"
                   "       LACRE_INSPECAO = NULLIF(:LACRE_INSPECAO::text, ''),\n"
                   "       CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE::integer\n"
                   " WHERE SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO::bigint");

ManifestList::ManifestList(Session& session)
    : Q_Empresa(session.db), Q_Romaneio(session.db), Q_Parametros(session.db), Q_ParametroBalanca(session.db),
      m_session(session)
{
    Q_Empresa.setSql(kEmpresaSql);
    Q_Romaneio.setSql(kRomaneioSql);
    // With cached updates, row edits stay in the dataset until applied; the update binds
    // OLD_SEQUENCIAL_ROMANEIO so the row is found by the number it was loaded with.
    Q_Romaneio.setCachedUpdates(true);
    Q_Romaneio.setUpdateSql(kGravaRomaneioSql, QString(), QString());
    Q_Parametros.setSql(kParametrosSql);
    Q_ParametroBalanca.setSql(kParametroBalancaSql);
}

// The folder lies under the services' temp folder, or is a fixed folder when none is set; it is
// created when missing, on every call.
QString ManifestList::moduleWorkingFolder() const
{
    const QString temp = m_session.services.tempFolder();
    const QString folder =
        temp.isEmpty() ? QStringLiteral("C:/TEMP/ZARLO") : QDir(temp).filePath(QStringLiteral("TOLVANIC"));
    QDir().mkpath(folder);
    return folder;
}

void ManifestList::formShow()
{
    SharedServices& services = m_session.services;
    arquivo_balanca = services.configValue(QStringLiteral("arquivo_balanca_expedicao")).toString();
    utilizaValidacaoCapacidadeCarga =
        services.configValue(QStringLiteral("utiliza_validacao_carga_exped")).toInt() == 1;
    m_formaFaturamento = services.configValue(QStringLiteral("forma_faturamento")).toString();

    // The company is taken once when the screen is shown; every later query binds this value.
    empresa = services.currentCompany();

    // When the parameters have no port, porta_impressora keeps what it held before, and that value
    // becomes the default for the INI lookup.
    const QVariant porta = m_session.db.scalar(kPortaImpressoraSql,
                                               {{"ESTACAO", services.workstationName()}, {"CODIGO_EMPRESA", empresa}});
    if (!porta.isNull())
        porta_impressora = porta.toString();
    // A workstation may override its printer port locally.
    // (A plain reader: the port may be a share, "\\SERVIDOR\ZEBRA01".)
    const IniFile ini = IniFile::read(QDir(moduleWorkingFolder()).filePath(QStringLiteral("PORT.INI")));
    porta_impressora = ini.value(QStringLiteral("F_ExpedicaoNovo"), QStringLiteral("PORT"), porta_impressora);

    versao_controle_estoque = services.configValue(QStringLiteral("versao_controle_estoque")).toInt();

    Q_Empresa.open();
    // The default window runs from 15 days back through today inclusive, since kRomaneioSql
    // compares DATA below DATA_FINAL + 1.
    const QDate today = m_session.ui.clock.now().date();
    dataInicial = today.addDays(-15);
    dataFinal = today;
    atualizaRomaneio();
    openParametros();
}

void ManifestList::atualizaRomaneio()
{
    // refuse shows the message and aborts the action, so no statement below runs.
    auto refuse = [this](const QString& text) {
        seam::showError(m_session.ui.dialogs, text);
        throw ActionAborted();
    };
    // With no status ticked, the list is emptied before the refusal.
    if (!pendente && !processo && !concluido) {
        Q_Romaneio.close();
        refuse(QStringLiteral("Selecione uma opção (Pendente,Em Processo,Concluído)!"));
    }
    // Both dates empty gets the user message; only one empty is raised as an AppError.
    if (dataInicial.isNull() && dataFinal.isNull())
        refuse(QStringLiteral("Data Inicial e Data Final não podem ser nulas !"));
    if (dataInicial.isNull() || dataFinal.isNull())
        throw AppError(QStringLiteral("'' não é uma data válida."));
    // When the start is after the end, the focus callback, if one is set, runs before the refusal.
    if (dataInicial > dataFinal) {
        if (focusStartDate)
            focusStartDate();
        Q_Romaneio.close();
        refuse(QStringLiteral("Data inicial não pode ser maior que a final !"));
    }
    // Each unticked status is bound to a word no SITUACAO has, so the IN list keeps only the
    // ticked ones; with only Pendente ticked the list is (NADA, PENDENTE, NADA).
    const QString nada = QStringLiteral("NADA"); // matches no status
    Q_Romaneio.setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_Romaneio.setParam(QStringLiteral("DATA_INICIAL"), dataInicial);
    Q_Romaneio.setParam(QStringLiteral("DATA_FINAL"), dataFinal);
    Q_Romaneio.setParam(QStringLiteral("PENDENTE"), pendente ? QStringLiteral("PENDENTE") : nada);
    Q_Romaneio.setParam(QStringLiteral("PROCESSO"), processo ? QStringLiteral("PROCESSO") : nada);
    Q_Romaneio.setParam(QStringLiteral("CONCLUIDO"), concluido ? QStringLiteral("CONCLUIDO") : nada);
    Q_Romaneio.open();
    // The parameters and scale data are reread on each refresh, with the current company.
    openParametros();
    openParametroBalanca();
}

void ManifestList::openParametros()
{
    Q_Parametros.setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_Parametros.open();
}

void ManifestList::openParametroBalanca()
{
    // The workstation name is bound in upper case here.
    Q_ParametroBalanca.setParam(QStringLiteral("ESTACAO"), m_session.services.workstationName().toUpper());
    Q_ParametroBalanca.setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_ParametroBalanca.open();
    // Any row, even one without an item, marks the scale as set up.
    BalancaParametrizada = Q_ParametroBalanca.rowCount() > 0;
}

void ManifestList::reloadKeepingPosition()
{
    // The row index and the number are both taken before closing, because closing loses the
    // current row.
    const int row = Q_Romaneio.currentRow();
    const qint64 numero = currentManifest();
    Q_Romaneio.close();
    Q_Romaneio.open();
    // With an empty result, or no previous row, the dataset stays where open leaves it.
    if (Q_Romaneio.rowCount() == 0 || row < 0)
        return;
    // The same manifest is looked up again by number. When it has left the list, the old index is
    // kept, clamped to the last row: row 7 of a list now holding 5 rows becomes row 4.
    if (numero != 0 && Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), numero))
        return;
    Q_Romaneio.setCurrentRow(std::min(row, Q_Romaneio.rowCount() - 1));
}

// The list is reread whether the action succeeds or throws. After a failure, an error from the
// reload is swallowed and the action's exception is rethrown unchanged; after a success, an error
// from the reload propagates.
void ManifestList::reloadingAfter(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        try {
            reloadKeepingPosition();
        } catch (...) {
            // The action's error is the one to report.
        }
        throw;
    }
    reloadKeepingPosition();
}

void ManifestList::sortBy(const QString& field)
{
    // The statement keeps the order while the screen is open, across refreshes.
    LookupQuery::sortDataset(Q_Romaneio, field);
}

void ManifestList::PossuiBalancaParametrizada()
{
    // Either a scale file set in the configuration or a parameter row for the workstation is
    // enough.
    if (!arquivo_balanca.isEmpty() || BalancaParametrizada)
        return;
    seam::warn(m_session.ui.dialogs,
               QStringLiteral("A balança não está parametrizada para a estação \"%1\".\n"
                              "Acesse o programa \"Parâmetros de Produção\" e cadastre a balança dessa estação para "
                              "continuar.")
                   .arg(m_session.services.workstationName()));
    throw ActionAborted();
}

QVariant ManifestList::current(const char* field) const
{
    // The result is null when the list is closed or has no current row, so currentManifest gives 0
    // then.
    return Q_Romaneio.isOpen() && Q_Romaneio.currentRow() >= 0 ? Q_Romaneio.value(QString::fromLatin1(field))
                                                               : QVariant();
}

qint64 ManifestList::currentManifest() const
{
    return current("sequencial_romaneio").toLongLong();
}

QList<qint64> ManifestList::manifestsAt(const QList<int>& rows) const
{
    // Rows are sorted, so the numbers come in grid order whatever the order of selection.
    // Out-of-range rows are skipped and duplicates are kept: rows {3,1,3} give the numbers of rows
    // 1, 3 and 3.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QList<qint64> numbers;
    const int column = Q_Romaneio.fieldIndex(QStringLiteral("sequencial_romaneio"));
    for (int r : sorted) {
        if (Q_Romaneio.isOpen() && r >= 0 && r < Q_Romaneio.rowCount())
            numbers << Q_Romaneio.value(r, column).toLongLong();
    }
    return numbers;
}

bool ManifestList::possuiLiberacaoCargaMaxima()
{
    // The query goes through the master; an unknown number yields no row, so the result is false.
    return !m_session.db.scalar(kLiberacaoCargaSql, {{"SEQUENCIAL_ROMANEIO", currentManifest()}}).isNull();
}

bool ManifestList::possuiPesagemCadastrada()
{
    return !m_session.db.scalar(kPesagemCadastradaSql, {{"SEQUENCIAL_ROMANEIO", currentManifest()}}).isNull();
}

ManifestList::RowActions ManifestList::rowActions()
{
    RowActions a;
    // With no current row, every action keeps the default from RowActions.
    if (!Q_Romaneio.isOpen() || Q_Romaneio.currentRow() < 0)
        return a;
    // Closing is enabled only when the counts are equal, e.g. 4 of 4; the closing action itself
    // rechecks with the database.
    a.fechamentoEnabled = current("expedidos").toInt() == current("pedidos").toInt();
    // The release button is enabled only when capacity validation is configured and the manifest
    // has no release yet.
    a.liberarCargaEnabled = utilizaValidacaoCapacidadeCarga && !possuiLiberacaoCargaMaxima();
    // desfazerEncerramento is true when kRomaneioPendenteSql finds no unshipped item; this costs
    // one query per call.
    a.desfazerEncerramento =
        m_session.db.scalar(kRomaneioPendenteSql, {{"SEQUENCIAL_ROMANEIO", currentManifest()}}).toInt() == 0;
    // Manifests whose shipping place is 'M' cannot be ended here.
    a.encerrarEnabled = current("local_expedicao").toString() != QLatin1String("M");
    return a;
}

QColor ManifestList::rowColor(int row) const
{
    const auto v = [&](const char* field) {
        return Q_Romaneio.value(row, Q_Romaneio.fieldIndex(QString::fromLatin1(field))).toLongLong();
    };
    // This mirrors the SITUACAO case in kRomaneioSql. For example, pedidos 3, expedidos 0,
    // faturados 0 and tem_item_lote 2 give blue, while pedidos 0 with expedidos 0 gives green.
    const qint64 pedidos = v("pedidos");
    if (v("expedidos") == pedidos || v("faturados") == pedidos)
        return kConcluido;
    if (v("expedidos") != 0)
        return kProcesso;
    return v("tem_item_lote") <= 0 ? kPendente : kProcesso;
}

bool ManifestList::collectForReport(const QList<int>& selectedRows)
{
    // With nothing selected, clausula_in keeps its previous value and the caller gets false.
    if (selectedRows.isEmpty()) {
        seam::inform(m_session.ui.dialogs, QStringLiteral("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !"));
        return false;
    }
    QStringList numbers;
    for (qint64 numero : manifestsAt(selectedRows))
        numbers << QString::number(numero);
    // The numbers are joined with commas in grid order, e.g. rows 0 and 2 of a list headed by 105
    // and 98 give "105,98".
    clausula_in = numbers.join(QLatin1Char(','));
    return true;
}
