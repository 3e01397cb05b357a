/*
 * Runs each database routine of the suite as a single SQL statement through the shared Database,
 * with named placeholders bound from C++ values and cast in the SQL text (::integer, ::bigint,
 * ::text, ::numeric, ::date, ::timestamp, ::jsonb), so each argument's type is fixed in the
 * statement rather than left to the bound value. The class holds no state beyond the Database
 * reference, and each method makes one call on it, except zeraInconsistenciaELimpa, which sends
 * two statements in a fixed order. Flags travel as the integers 1 and 0 in both directions, and an
 * invalid date or time is bound as SQL NULL. Results come back through Database::scalar and are
 * converted with QVariant, so a NULL result reads as 0 or as an empty string.
 */
#include "SuiteRoutines.h"

#include "Database.h"
#include "SqlIdentifier.h"

int SuiteRoutines::getEmpresa() const
{
    // A NULL or non-numeric result converts to 0.
    return m_db.scalar(QStringLiteral("SELECT zarlo.pkg_zarlo__get_empresa() AS empresa")).toInt();
}

void SuiteRoutines::setEmpresa(int empresa) const
{
    m_db.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_empresa(:empresa::integer)"), {{"empresa", empresa}});
    // A connection opened again gets the company chosen last.
    m_db.rememberSession();
}

SuiteRoutines::Restricoes SuiteRoutines::restricoesEdicao() const
{
    // COALESCE turns a NULL flag into 0, so a restriction that was never set reads as allowed.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT COALESCE(zarlo.pkg_zarlo__get_no_insert(), 0) AS no_insert,"
                                           "       COALESCE(zarlo.pkg_zarlo__get_no_update(), 0) AS no_update,"
                                           "       COALESCE(zarlo.pkg_zarlo__get_no_delete(), 0) AS no_delete"));
    Restricoes r;
    // When no row comes back, all three fields keep their false defaults, so nothing is
    // restricted.
    if (q.next()) {
        // Only the value 1 means restricted; 0, 2 or any other number leaves that kind of edit
        // allowed.
        r.noInsert = q.value(0).toInt() == 1;
        r.noUpdate = q.value(1).toInt() == 1;
        r.noDelete = q.value(2).toInt() == 1;
    }
    return r;
}

void SuiteRoutines::setNlsParameters() const
{
    m_db.exec(QStringLiteral("SELECT zarlo.set_nls_parameters()"));
}

bool SuiteRoutines::permissaoEmpresa(int empresa) const
{
    // Only a result of exactly 1 grants the permission; 0, NULL or any other value refuses it.
    return m_db.scalar(QStringLiteral("SELECT zarlo.permissao_empresa(:empresa::integer)"), {{"empresa", empresa}})
               .toInt() == 1;
}

QString SuiteRoutines::soNumero(const QString& text) const
{
    // The digit filtering is done by the server routine; a NULL result becomes an empty QString.
    return m_db.scalar(QStringLiteral("SELECT zarlo.so_numero(:texto::text)"), {{"texto", text}}).toString();
}

QString SuiteRoutines::mensagemErro(const QString& rawMessage) const
{
    // The raw message goes as text; a NULL answer comes back as an empty QString.
    return m_db
        .scalar(QStringLiteral("SELECT zarlo.pkg_erro__mensagem_erro(:erro::text) AS mensagem"), {{"erro", rawMessage}})
        .toString();
}

void SuiteRoutines::gravaInconsistencia() const
{
    m_db.exec(QStringLiteral("SELECT zarlo_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
}

void SuiteRoutines::zeraInconsistenciaELimpa() const
{
    // The DELETE has no WHERE clause, so every row of the table goes, whichever session wrote it;
    // each of the two statements is its own call on the connection.
    m_db.exec(QStringLiteral("SELECT zarlo_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
    m_db.exec(QStringLiteral("DELETE FROM zarlo_fis.inconsistencia_contabilizacao"));
}

void SuiteRoutines::setarDataUtilizacao(qint64 idLayoutExp) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_ven.pkg_layout_exp__setar_data_utilizacao(:id_layout_exp::bigint)"),
              {{"id_layout_exp", idLayoutExp}});
}

void SuiteRoutines::chamaProcedimentoIntegracao(const QString& procedure, const QStringList& textArguments) const
{
    // Builds the call text: the procedure name goes through sqlident::quoted and only the
    // arguments are bound, as placeholders a0, a1 and so on, each cast to text. For example the
    // arguments "10" and "X" give "SELECT <quoted name>(:a0::text, :a1::text)" with a0 bound to
    // "10" and a1 to "X"; an empty list gives a call with empty parentheses.
    QString sql = QStringLiteral("SELECT ") + sqlident::quoted(procedure) + QLatin1Char('(');
    SqlParams params;
    for (int i = 0; i < textArguments.size(); ++i) {
        const QString name = QStringLiteral("a%1").arg(i);
        // The first placeholder has no leading comma; every later one is preceded by ", ".
        sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + name + QStringLiteral("::text");
        params.append({name, textArguments.at(i)});
    }
    sql += QLatin1Char(')');
    m_db.exec(sql, params);
}

std::optional<qint64> SuiteRoutines::gravaEtiqueta(const EtiquetaPedido& e) const
{
    // A default-constructed QVariant, bound wherever SQL NULL is wanted.
    const QVariant nulo;
    // Flags go as 1 or 0 and an invalid production date as NULL. NULLIF turns an empty logs string
    // into NULL before the jsonb cast, because an empty string is not valid JSON and the cast
    // would fail.
    const QVariant id = m_db.scalar(
        QStringLiteral("SELECT zarlo_ven.pkg_item_pedido_lote__grava_etiqueta("
                       ":aceita::integer, :encerra::integer, :item::bigint, :id_lote::text, :peso::numeric,"
                       " :quantidade::numeric, :numero_caixa::text, :data_producao::date, :codigo_produto::text,"
                       " :importado::integer, :almoxarifado::integer, :lendo_gancheira::integer,"
                       " :tara_total::numeric, :id_lote_entrada::bigint, :nome_terminal::text,"
                       " :id_capote::bigint, :tara::numeric, :empresa::integer, :id_item_prateleira::bigint,"
                       " NULLIF(:logs::text, '')::jsonb) AS id_item_pedido_lote"),
        {{"aceita", e.aceita ? 1 : 0},
         {"encerra", e.encerra ? 1 : 0},
         {"item", e.sequencialItemPedido},
         {"id_lote", e.idLote},
         {"peso", e.peso},
         {"quantidade", e.quantidade},
         {"numero_caixa", e.numeroCaixa},
         {"data_producao", e.dataProducao.isValid() ? QVariant(e.dataProducao) : nulo},
         {"codigo_produto", e.codigoProduto},
         {"importado", e.importado ? 1 : 0},
         {"almoxarifado", e.codigoAlmoxarifado},
         {"lendo_gancheira", e.lendoGancheira ? 1 : 0},
         {"tara_total", e.taraTotal},
         {"id_lote_entrada", e.idLoteEntrada},
         {"nome_terminal", e.nomeTerminal},
         {"id_capote", e.idItemPedidoLoteCapote},
         {"tara", e.tara},
         {"empresa", e.codigoEmpresa},
         {"id_item_prateleira", e.idItemPrateleira},
         {"logs", e.logs}});
    // Only NULL becomes nullopt; 0 is passed through as a real value, not as a refusal.
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

void SuiteRoutines::atualizaItemPedido(qint64 sequencialItemPedido, bool caixas) const
{
    // caixas is sent as the integer 1 or 0.
    m_db.exec(
        QStringLiteral("SELECT zarlo_ven.pkg_item_pedido_lote__atualiza_item_pedido(:item::bigint, :caixas::integer)"),
        {{"item", sequencialItemPedido}, {"caixas", caixas ? 1 : 0}});
}

void SuiteRoutines::setRecepcaoTriangular(int flag) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_ven.pkg_item_pedido_lote__set_recepcao_triangular(:flag::integer)"),
              {{"flag", flag}});
}

void SuiteRoutines::desmontarPallet(qint64 idPallet, int opcao) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_pcp.pkg_pallet__desmontar_pallet(:pallet::bigint, :opcao::integer)"),
              {{"pallet", idPallet}, {"opcao", opcao}});
}

void SuiteRoutines::setarPortaSerialBalanca(qint64 idParametroBalancaItem, const QString& porta) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca("
                             ":p_id_parametro_balanca_item::bigint, :p_porta::text)"),
              {{"p_id_parametro_balanca_item", idParametroBalancaItem}, {"p_porta", porta}});
}

int SuiteRoutines::validaBloqueioProducao(int codigoEmpresa, const QVariant& codigoMaterial,
                                          const QString& numeroCaixa) const
{
    // codigoMaterial is a QVariant, so a null material is bound as SQL NULL; a NULL result
    // converts to 0.
    return m_db
        .scalar(QStringLiteral("SELECT zarlo_mat.pkg_saldo_estoque__valida_bloqueio_producao("
                               ":empresa::integer, :material::integer, :caixa::text) AS resultado"),
                {{"empresa", codigoEmpresa}, {"material", codigoMaterial}, {"caixa", numeroCaixa}})
        .toInt();
}

void SuiteRoutines::atualizaPedidoSimilar(qint64 sequencialPedido) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_ven.pkg_item_pedido_lote__atualiza_pedido_similar(:pedido::bigint)"),
              {{"pedido", sequencialPedido}});
}

void SuiteRoutines::desfazerPedidoSimilar(qint64 sequencialPedido) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_ven.pkg_item_pedido_lote__desfazer_pedido_similar(:pedido::bigint)"),
              {{"pedido", sequencialPedido}});
}

void SuiteRoutines::encerrarExpedicaoRomaneio(qint64 sequencialRomaneio) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_ven.pkg_romaneio__encerrar_expedicao_romaneio(:romaneio::bigint)"),
              {{"romaneio", sequencialRomaneio}});
}

void SuiteRoutines::desfazEncerrExpedRomaneio(qint64 sequencialRomaneio) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_ven.pkg_romaneio__desfaz_encerr_exped_romaneio(:romaneio::bigint)"),
              {{"romaneio", sequencialRomaneio}});
}

QString SuiteRoutines::concatenaAgente(qint64 sequencialRomaneio) const
{
    // A NULL result becomes an empty QString.
    return m_db
        .scalar(QStringLiteral("SELECT zarlo_ven.pkg_romaneio__concatena_agente(:romaneio::bigint) AS agente"),
                {{"romaneio", sequencialRomaneio}})
        .toString();
}

double SuiteRoutines::saldoPedidoCte(qint64 idCtePedido) const
{
    return m_db
        .scalar(QStringLiteral("SELECT zarlo_fis.pkg_cte_pedido__saldo_pedido_cte(:pedido::bigint) AS saldo"),
                {{"pedido", idCtePedido}})
        .toDouble();
}

void SuiteRoutines::incluirContaCorrente(const MovimentoContaCorrente& m) const
{
    // Arguments are passed by position, so the placeholder order must follow the routine's
    // parameter order; the literal zeros fill positions this call never varies. An invalid date is
    // bound as NULL, and the one-character operacao goes as a string, e.g. 'S' becomes "S".
    m_db.exec(QStringLiteral("SELECT zarlo_pcp.pkg_lote_entrada__incluir_conta_corrente("
                             ":data::timestamp, :especie::text, :lote::bigint, :peso::numeric, :produto::bigint,"
                             " :tipo::integer, :caixa::text, 0, 0, 0, :empresa::integer, :parametro::bigint,"
                             " :quantidade::numeric, :linha::integer, :almoxarifado::integer, 0, 0,"
                             " :operacao::text, :documento::text, :origem::integer)"),
              {{"data", m.data.isValid() ? QVariant(m.data) : QVariant()},
               {"especie", m.especieMovimento},
               {"lote", m.idLoteEntrada},
               {"peso", m.peso},
               {"produto", m.sequencialProduto},
               {"tipo", m.tipoMovimento},
               {"caixa", m.numeroCaixa},
               {"empresa", m.codigoEmpresa},
               {"parametro", m.idParametroLote},
               {"quantidade", m.quantidade},
               {"linha", m.sequencialLinha},
               {"almoxarifado", m.codigoAlmoxarifado},
               {"operacao", QString(QLatin1Char(m.operacao))},
               {"documento", m.documento},
               {"origem", m.origem}});
}

void SuiteRoutines::enableReplicationMode() const
{
    // Nothing here pairs this call with disableReplicationMode; the caller turns the mode off
    // again itself.
    m_db.exec(QStringLiteral("SELECT zarlo.pkg_rpl__enable_replication_mode()"));
}

void SuiteRoutines::disableReplicationMode() const
{
    m_db.exec(QStringLiteral("SELECT zarlo.pkg_rpl__disable_replication_mode()"));
}
