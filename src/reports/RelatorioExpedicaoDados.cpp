/*
 * Loads the manifests' report data in up to four queries. The first gives the manifest headers,
 * and each of their rows is indexed by manifest number. Order lines and product summaries are
 * attached through that index. Shipping criteria, only when asked for, are attached to lines
 * through a second index, keyed by order item. Chosen manifests that the first query did not
 * return are gathered in semRepresentante, sorted. Every query receives the manifests as one array
 * value. The line and product queries also get flags telling them whether to apply the family and
 * group IN-lists.
 */
#include "RelatorioExpedicaoDados.h"

#include "Database.h"
#include "RelatorioExpedicaoSql.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

namespace {

// The manifests as one array value: "{7001,7002}".
QString arrayText(const QList<qint64>& numbers)
{
    // For example, [7001, 7002] becomes "{7001,7002}".
    QStringList parts;
    parts.reserve(numbers.size());
    for (qint64 n : numbers)
        parts << QString::number(n);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Columns read by name once per statement, then by position per row.
class Columns {
public:
    explicit Columns(const QSqlQuery& q) : m_record(q.record()) {}
    int operator[](const char* name) const
    {
        // Each call resolves the name against the record captured when the statement ran. The
        // assertion only checks in debug builds.
        const int i = m_record.indexOf(QString::fromLatin1(name));
        Q_ASSERT(i >= 0);
        return i;
    }

private:
    QSqlRecord m_record;
};

QVariant nullable(const QVariant& v)
{
    // A null value of any type becomes a plain invalid QVariant, so the report only sees null or a
    // value.
    return v.isNull() ? QVariant() : v;
}

QString loadingPosition(const QVariant& ordem, const QVariant& fundo, const QVariant& porta)
{
    // The position is compared with the back and door positions as whole numbers. For example,
    // ordem 3 with fundo 3 gives "3 - FUNDO". Ordem 5 with porta 5 and fundo 2 gives "5 - PORTA".
    // Ordem 4 matching neither gives "4". A null ordem gives an empty text.
    if (ordem.isNull())
        return QString();
    const QString position = ordem.toString();
    // A single position is both; the back of the truck wins.
    if (!fundo.isNull() && ordem.toLongLong() == fundo.toLongLong())
        return position + QStringLiteral(" - FUNDO");
    if (!porta.isNull() && ordem.toLongLong() == porta.toLongLong())
        return position + QStringLiteral(" - PORTA");
    return position;
}

void addToSummary(ResumoRelatorio& resumo, ProdutoResumo produto)
{
    // Rows are marked 1, 0, 1, … by position, the first product getting 1. The totals add quantity
    // and weight, and a null counts as 0.
    produto.linha = resumo.produtos.size() % 2 == 0 ? 1 : 0;
    resumo.quantidadeAcumulada += produto.quantidade.toDouble();
    resumo.pesoAcumulado += produto.peso.toDouble();
    resumo.produtos << produto;
}

} // namespace

RelatorioExpedicaoDados carregarRelatorioExpedicao(Database& db, const QList<qint64>& romaneios,
                                                   const FiltroRelatorio& filtro)
{
    RelatorioExpedicaoDados dados;
    // With no manifests, nothing is queried and the result is empty.
    if (romaneios.isEmpty())
        return dados;
    const SqlParams manifests{{QStringLiteral("ROMANEIOS"), arrayText(romaneios)}};
    // The header and criteria queries get only the manifest array. The line and product queries
    // also get 1/0 flags for the family and group filters.
    SqlParams filtered = manifests;
    filtered.append({QStringLiteral("P_FILTRAR_FAMILIA"), filtro.familias ? 1 : 0});
    filtered.append({QStringLiteral("P_FILTRAR_GRUPO"), filtro.grupos ? 1 : 0});

    QHash<qint64, int> manifestAt; // manifest number -> index in dados.romaneios
    {
        QSqlQuery q = db.exec(relatoriosql::kRelatorio, manifests);
        const Columns c(q);
        while (q.next()) {
            RomaneioRelatorio r;
            r.sequencialRomaneio = q.value(c["sequencial_romaneio"]).toLongLong();
            r.observacoes = q.value(c["observacoes"]).toString();
            r.data = q.value(c["data"]).toDate();
            r.dataSaida = q.value(c["data_saida"]).toDate();
            r.agente = q.value(c["agente"]).toString();
            r.codigoAgente = nullable(q.value(c["codigo_agente"]));
            r.quantidadeAgente = q.value(c["quantidade_agente"]).toInt();
            r.pedido = q.value(c["pedido"]).toInt();
            r.placaVeiculo = q.value(c["placa_veiculo"]).toString();
            r.dataHoraSaida = q.value(c["data_hora_saida"]).toDateTime();
            r.transportadora = q.value(c["transportadora"]).toString();
            r.nomeAgente = q.value(c["nome_agente"]).toString();
            r.codigoRepresentante = nullable(q.value(c["codigo_representante"]));
            r.nomeFantasia = q.value(c["nome_fantasia"]).toString();
            r.cidadeAgente = q.value(c["cidade_agente"]).toString();
            r.ufAgente = q.value(c["uf_agente"]).toString();
            r.usuario = q.value(c["usuario"]).toString();
            r.nomeEntregador1 = q.value(c["nome_entregador1"]).toString();
            r.nomeEntregador2 = q.value(c["nome_entregador2"]).toString();
            r.nomeMotorista = q.value(c["nome_motorista"]).toString();
            // Positions only grow by appending, so the stored index stays valid for the later
            // queries.
            manifestAt.insert(r.sequencialRomaneio, int(dados.romaneios.size()));
            dados.romaneios << r;
        }
    }
    // A chosen number with no header row is listed once, then the list is sorted. For example,
    // chosen 7005 and 7001, both missing, give [7001, 7005].
    for (qint64 n : romaneios) {
        if (!manifestAt.contains(n) && !dados.semRepresentante.contains(n))
            dados.semRepresentante << n;
    }
    std::sort(dados.semRepresentante.begin(), dados.semRepresentante.end());
    // Without any header row, the other three queries are not run.
    if (dados.romaneios.isEmpty())
        return dados;

    QHash<qint64, std::pair<int, int>> lineAt; // item -> (manifest, line)
    {
        QSqlQuery q = db.exec(relatoriosql::kPedido, filtered);
        const Columns c(q);
        while (q.next()) {
            // Line rows whose manifest has no header row are skipped.
            const auto at = manifestAt.constFind(q.value(c["sequencial_romaneio"]).toLongLong());
            if (at == manifestAt.constEnd())
                continue;
            LinhaRelatorio l;
            l.sequencialPedido = q.value(c["sequencial_pedido"]).toLongLong();
            l.ordemCarregamento = nullable(q.value(c["ordem_carregamento"]));
            l.descricaoOrdemCarregamento =
                loadingPosition(l.ordemCarregamento, q.value(c["fundo"]), q.value(c["porta"]));
            l.codigoCliente = nullable(q.value(c["codigo_cliente"]));
            l.razaoSocialCliente = q.value(c["razao_social_cliente"]).toString();
            l.nomeFantazia = q.value(c["nome_fantazia"]).toString();
            l.codigoProduto = q.value(c["codigo_produto"]).toString();
            l.descricaoProduto = q.value(c["descricao_produto"]).toString();
            l.sequencialItemPedido = q.value(c["sequencial_item_pedido"]).toLongLong();
            l.observacaoExpedicao = q.value(c["observacao_expedicao"]).toString();
            l.quantidade = nullable(q.value(c["quantidade"]));
            l.peso = nullable(q.value(c["peso"]));
            l.tipoEmbarque = q.value(c["tipo_embarque"]).toString();
            l.codigoUnidadeMedida = q.value(c["codigo_unidade_medida"]).toString();
            QList<LinhaRelatorio>& linhas = dados.romaneios[*at].linhas;
            // The item's manifest and line position are kept so that criteria can find the line.
            // If the same item comes again, the later row wins.
            lineAt.insert(l.sequencialItemPedido, {*at, int(linhas.size())});
            linhas << l;
        }
    }

    {
        QSqlQuery q = db.exec(relatoriosql::kProdutos, filtered);
        const Columns c(q);
        while (q.next()) {
            const auto at = manifestAt.constFind(q.value(c["sequencial_romaneio"]).toLongLong());
            if (at == manifestAt.constEnd())
                continue;
            ProdutoResumo p;
            p.codigoProduto = q.value(c["codigo_produto"]).toString();
            p.descricaoProduto = q.value(c["descricao_produto"]).toString();
            p.quantidade = nullable(q.value(c["quantidade"]));
            p.peso = nullable(q.value(c["peso"]));
            RomaneioRelatorio& r = dados.romaneios[*at];
            // Products of species "PC" go to the pieces summary; any other species goes to the
            // boxes summary.
            addToSummary(q.value(c["especie"]).toString() == QLatin1String("PC") ? r.pecas : r.caixas, p);
        }
    }

    if (filtro.criterios) {
        // This query is not filtered by family or group. A criterion whose item was filtered out
        // of the lines has no entry in lineAt and is dropped.
        QSqlQuery q = db.exec(relatoriosql::kCriterioExpedicao, manifests);
        const Columns c(q);
        while (q.next()) {
            const auto at = lineAt.constFind(q.value(c["sequencial_item_pedido"]).toLongLong());
            if (at == lineAt.constEnd())
                continue;
            CriterioRelatorio k;
            k.criterio = q.value(c["criterio"]).toString();
            k.dataInicial = q.value(c["data_inicial"]).toDate();
            k.dataFinal = q.value(c["data_final"]).toDate();
            k.quantidade = nullable(q.value(c["quantidade"]));
            k.numeroLote = nullable(q.value(c["numero_lote"]));
            k.descQualidade = q.value(c["desc_qualidade"]).toString();
            k.descClassificacao = q.value(c["desc_classificacao"]).toString();
            dados.romaneios[at->first].linhas[at->second].criterios << k;
        }
    }
    return dados;
}
