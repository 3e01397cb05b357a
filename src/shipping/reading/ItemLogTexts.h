#pragma once

#include <QList>
#include <QString>

// The fixed texts of the item log (zarlo_ven.item_pedido_log.descricao),
// one per event, as every screen that writes the log words them.
namespace itemlog {

// The item closed without taking the label.
QString encerramento(const QString& produto, const QString& pedido);
// A label taken outside the weight band: the nominal weight and the label's.
QString pesoForaFaixa(const QString& produto, const QString& pedido, double pesoMedio, double peso);
// A quantity released by an authorised user (the row carries liberacao = 1).
QString liberacao(const QString& produto, const QString& pedido);
// A label of a substitute product taken on the item.
QString trocaProduto(const QString& produtoPedido, const QString& produtoExpedido, const QString& pedido);
// A label reversed.
QString estorno(const QString& produto, const QString& pedido, const QString& numeroCaixa);

// One row of the item log as the recording writes it with the label: its
// text, whether it is a release, and who gave it (empty: the database user).
struct Row {
    QString descricao;
    int liberacao = 0;
    QString usuario;
};
// The rows as the recording routine takes them (a JSON array; empty: none).
QString json(const QList<Row>& rows);

// A number as the log writes it: the shortest form that reads back the same,
// with the decimal comma (25.95 → "25,95", 100 → "100").
QString numero(double value);

} // namespace itemlog
