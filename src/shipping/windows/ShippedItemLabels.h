#pragma once

#include "Dataset.h"

#include <QColor>
#include <QString>

struct Session;

// How an order item is counted: by weight (kg) or by units.
enum class ItemUnitKind { Weight, Unit };
// The kind from the items grid's TIPO_UNIDADE ("Und" or "Peso").
inline ItemUnitKind itemUnitKind(const QString& tipoUnidade)
{
    return tipoUnidade.trimmed().compare(QLatin1String("Und"), Qt::CaseInsensitive) == 0 ? ItemUnitKind::Unit
                                                                                         : ItemUnitKind::Weight;
}

// The labels shipped on one order item, newest first, with their totals and
// what is still to ship. The caller gives the item's remaining amount as its
// items grid shows it (ordered minus shipped, in the item's own unit) and
// the item's unit kind; the other unit is estimated from the average weight
// per unit of the labels shipped so far.
class ShippedItemLabels {
public:
    ShippedItemLabels(Session& session, qint64 sequencialItemPedido, double restante, ItemUnitKind kind);

    // Reads the labels and the item's product.
    void open();

    // One row per shipped label: id_item_pedido_lote, id_lote, peso,
    // numero_caixa, data_producao, id_item_recepcao_produto, quantidade,
    // codigo_produto and descricao_produto (of the label's product).
    Dataset Q_ItensExpedidos;

    qint64 sequencialItemPedido() const { return m_item; }
    ItemUnitKind unitKind() const { return m_kind; }
    // The item's product as "code - description" (empty when not found).
    const QString& produto() const { return m_produto; }

    // Totals of the labels; 0 without labels.
    double pesoTotal() const;
    double quantidadeUnidade() const;
    // Total weight over total quantity; 0 when the quantity is 0.
    double mediaPesoUnidade() const;

    // What is left to ship, in both units.
    double restantePeso() const;
    double restanteQuantidade() const;

    // A label that came from a product reception rather than from the
    // plant's own stock.
    bool fromReception(int row) const;
    // Text colour of a row of the labels grid (invalid: the grid's own).
    QColor rowColor(int row) const;
    // The colour of the rows that came from a product reception.
    static QColor receptionColor() { return QColor(0x00, 0x00, 0xff); }

private:
    double total(const char* field) const;

    Session& m_session;
    qint64 m_item;
    double m_restante;
    ItemUnitKind m_kind;
    QString m_produto;
};
