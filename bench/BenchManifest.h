#pragma once

#include <QString>

// The benchmarks' manifest on a plant made from the demo: a copy of the
// demo's manifest in process with six orders of the products that have the
// most boxes in stock at company 1, asking for far more boxes than any run
// reads. Set up and removed as the cluster's administrator.
namespace benchmanifest {

constexpr qint64 kRomaneio = 1900001;
// The first of its orders; the others follow (kPrimeiroPedido + 1 ...).
constexpr qint64 kPrimeiroPedido = 190000101;

// Makes the manifest (after cleanUp, which removes what a run left).
QString setUp();
// Everything the benchmarks wrote on the manifest, its boxes back in stock.
QString cleanUp();

} // namespace benchmanifest
