#pragma once

#include "LabelDetails.h"
#include "TF_DetailGrid2.h"

class DatasetModel;
class QLabel;
class QTableView;

// "Detalhes das Etiquetas": the dates with older boxes in stock that stock
// rotation expects to leave first, and the boxes of the selected date. Opened
// from the message dialog's "&Detalhes"; only looks, saves nothing.
class TF_MensagemExpedicaoNovoDetalheEtiqueta : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_MensagemExpedicaoNovoDetalheEtiqueta(Session& session, const LabelDetailsRequest& request,
                                            QWidget* parent = nullptr);

    LabelDetails& details() { return m_details; }

    QTableView* DBGridEtiqueta = nullptr;
    QTableView* DBGridEtiquetaDetalhe = nullptr;
    QLabel* lblRodape = nullptr;

protected:
    void FormShow() override;

private:
    LabelDetails m_details;
    LabelDetailsRequest m_request;
    DatasetModel* m_etiquetaModel = nullptr;
    DatasetModel* m_detalheModel = nullptr;
};
