/*
 * Builds SQL text for test fixtures, one INSERT per call, each ending in ";\n" so results can be
 * concatenated into one script. Values go in through QString::arg without quoting or escaping
 * beyond what the templates hold. Fixed columns pin each row to company 1 and to fixed client,
 * line and stock settings.
 */
#include "PlantRows.h"

#include <QStringList>

namespace plantrows {

QString order(qint64 sequencialPedido, qint64 sequencialRomaneio)
{
    // The order number column reuses the sequence as text, so order 790101 gets numero_pedido
    // '790101'.
    return QStringLiteral(
               "INSERT INTO zarlo_ven.pedido (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, "
               "  codigo_cliente, codigo_representante, sequencial_categoria_pedido, situacao, expedido, reentrega, "
               "  local_expedicao, ordem_carregamento, fechado) "
               "VALUES (%1, '%1', %2, 1, 1001, 501, 1, 'A', 0, 0, 'L', 9, 1);\n")
        .arg(sequencialPedido)
        .arg(sequencialRomaneio);
}

QString orderItems(std::initializer_list<OrderItem> items)
{
    QStringList rows;
    for (const OrderItem& i : items) {
        // Three decimals, so 100 becomes "100.000"; %4 fills quantidade, quantidade_original and
        // quantidade_faturar, while shipped quantity and weight start at 0.
        const QString q = QString::number(i.quantidade, 'f', 3);
        rows << QStringLiteral("(%1, %2, %3, 0, 'L', %4, %4, 0, %4, 0, 0, '%5', 0, 0)")
                    .arg(i.sequencialItemPedido)
                    .arg(i.sequencialPedido)
                    .arg(i.sequencialProduto)
                    .arg(q)
                    .arg(QLatin1Char(i.unidade));
    }
    return QStringLiteral("INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
                          "  sequencial_produto, expedido, modo_embarque, quantidade, quantidade_original, "
                          "  quantidade_corte, quantidade_faturar, quantidade_expedido, quantidade_peso, "
                          "  tipo_unidade_medida, desativar_contrato, permite_carregar_producao_dia) VALUES ") +
           rows.join(QStringLiteral(", ")) + QStringLiteral(";\n");
}

QString product(qint64 sequencialProduto, const QString& codigo, const QString& descricao, qint64 sequencialLinha,
                double peso)
{
    const QString kg = QString::number(peso, 'f', 3);
    // The product number is also used as its material code, and `peso` fills both gross and net
    // weight. The two-argument arg fills %2 and %3 in one pass, so a '%' inside the code is not
    // substituted again.
    return QStringLiteral(
               "INSERT INTO zarlo_mat.material (codigo_material, codigo_familia, codigo_grupo, tipo_material) "
               "VALUES (%1, 10, 101, 'P');\n"
               "INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto, descricao, "
               "  sequencial_linha, codigo_material, id_embalagem, peso_bruto, peso_liquido, "
               "  permite_peso_padrao, romaneio_composicao, apuracao_quantidade_expedida, dias_validade, "
               "  emitir_etiqueta, validar_limite_peso) "
               "VALUES (%1, '%2', '%3', %4, %1, 1, %5, %5, 0, 0, 0, 60, 1, 0);\n")
        .arg(sequencialProduto)
        .arg(codigo, descricao)
        .arg(sequencialLinha)
        .arg(kg);
}

QString boxesInStock(const QString& id, const QString& numero, const QString& produto, const QString& peso,
                     const QString& from)
{
    // `numero` and `from` are pasted raw, so the box number must come already quoted and `from`
    // may append a FROM clause after the select list. Dates put production three days back and
    // expiry 57 days ahead, sixty days from production.
    return QStringLiteral("INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
                          "  peso, peso_expedido, tara_total, quantidade, data_producao, data_impressa, data_validade, "
                          "  data_etiqueta, codigo_almoxarifado, id_endereco_almoxarifado, cancelado, bloqueado, "
                          "  liberado, expedido, codigo_sif, origem) "
                          "SELECT %1, %2, %3, %4, 0, 0.95, 1, current_date - 3, current_date - 3, current_date + 57, "
                          "  now() - interval '3 days', 10, 101, 0, 0, 1, 0, '3125', 'P' %5;\n")
        .arg(id, numero, produto, peso, from);
}

} // namespace plantrows
