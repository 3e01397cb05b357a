#pragma once

#include <QString>

#include <initializer_list>

// Rows of the demo plant's kind for test fixtures: an open order on a
// manifest, its items, a product of the plant's own and boxes in stock.
// Each function gives the SQL that inserts them; a fixture puts the pieces
// together with what is particular to it.
namespace plantrows {

// An open order of company 1 for client 1001 (representative 501, category
// 1) on the manifest, shipped from the plant, ninth to load, closed for
// editing. Its number is its id.
QString order(qint64 sequencialPedido, qint64 sequencialRomaneio);

// An item of an order: the quantity ordered (also the original and the one
// to invoice), nothing shipped or cut; by unit ('U') or by weight ('P').
struct OrderItem {
    qint64 sequencialItemPedido = 0;
    qint64 sequencialPedido = 0;
    qint64 sequencialProduto = 0;
    double quantidade = 0;
    char unidade = 'U';
};
QString orderItems(std::initializer_list<OrderItem> items);

// A product and its material (family 10, group 101) on the line: `peso` kg
// gross and net per box, 60 days of validity, labelled, no standard weight,
// no composition and no weight limits of its own. Its material has its id.
QString product(qint64 sequencialProduto, const QString& codigo, const QString& descricao, qint64 sequencialLinha,
                double peso);

// Boxes in stock of company 1 (cold store 10, address 101, SIF 3125),
// produced three days ago and valid for 57 more, released: one for each row
// of `from` ("FROM generate_series(1, 60) g"), or one without it. The id,
// number, product and weight are SQL expressions (literals or over `from`).
QString boxesInStock(const QString& id, const QString& numero, const QString& produto, const QString& peso,
                     const QString& from = {});

} // namespace plantrows
