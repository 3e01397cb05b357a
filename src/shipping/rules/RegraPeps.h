#pragma once

#include "ShippingRules.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// Stock rotation (PEPS, first in first out) for the box being read, with
// the rotation campaigns that reserve boxes for their own orders:
//   * a box in a warehouse held for third parties is left alone;
//   * a product line without rotation (habilita_peps neither 1 nor 2), the
//     scale mode and a client exempt from rotation leave only the campaign
//     check; a release of the product for the order leaves nothing;
//   * the line is the one of the product the item is measured by: the
//     label's, or a composition item's composite;
//   * by validity (2) or by printed production date (1): the oldest box of
//     the product still in stock in the company decides. A box younger than
//     it by the line's blocking days (else the sales parameters', else 0) is
//     refused, by its warning days it is shipped with a warning; both offer
//     the label details (the boxes that should leave first);
//   * campaign check: a box that a campaign in force needs for its
//     reservation is refused on an item sold without campaign.
// The campaign's boxes are put in the session's IN-list under key 97 before
// the oldest box is looked for (without campaign they do not count, with
// one only they count); the label details window reads the same list.
//
// Per reading: one statement decides which steps apply (and fills the
// campaign list), a second one, only for products under rotation, finds the
// oldest box and runs the campaign check.
class RegraPeps {
public:
    explicit RegraPeps(Database& db) : m_db(db) {}

    // Nothing lets the box go on (after a warning, when one was due).
    std::optional<Refusal> verifica(const BoxReadingState& state);

    // The refusal and warning texts (by validity, by production date), the
    // line a production-date warning adds, and a campaign's refusal.
    static QString mensagemValidade();
    static QString mensagemProducao();
    static QString alerta();
    static Refusal reservaCampanha(const QString& campanha);

private:
    Database& m_db;
};
