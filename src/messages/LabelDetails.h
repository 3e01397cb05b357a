#pragma once

#include "Dataset.h"
#include "ShippingMessageHost.h"

#include <QDate>

struct Session;

// The boxes in stock that stock rotation expects to leave before a refused
// label: per date (production or validity) their number and weight, and the
// boxes of the current date. Only boxes that could be shipped count: unshipped,
// not cancelled, off any order, not expired, not blocked, on an ordinary lot
// (or a leftover lot that may be shipped), from returns only when the plant
// counts them, and inside or outside the item's rotation campaign as the
// item is.
class LabelDetails {
public:
    explicit LabelDetails(Database& db);

    // qryEtiqueta: data, etiquetas, peso_total; ordered by date.
    Dataset qryEtiqueta;
    // qryEtiquetaDetalhe: numero_caixa, peso of qryEtiqueta's current date;
    // follows its current row.
    Dataset qryEtiquetaDetalhe;

    // Reads the order item of the product (its campaign and the start of its
    // shipping criterion) and opens qryEtiqueta.
    void open(const LabelDetailsRequest& request);

    // What open() found.
    qint64 sequencialItemPedido = 0;
    qint64 idCampanhaFifo = 0;
    QDate dataCriterio;
    // "P": the dates are production dates; "V": validity dates.
    QString tipoData;

    static const QString kRodape;

private:
    void openDetalhe();
};

// Opens the label details window ("Detalhes das Etiquetas") modally
// through the seam and releases it when it closes (built by the folder's
// screens target).
void openLabelDetailsWindow(Session& session, const LabelDetailsRequest& request);
