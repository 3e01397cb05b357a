#pragma once

#include "ManifestVolumeCounts.h"
#include "TF_Global_Form.h"

class DatasetModel;
class QLabel;
class QTableView;

// The labels shipped on a manifest, counted by volume kind, with the total.
class TF_Expedidos : public TF_Single_Form {
    Q_OBJECT
public:
    TF_Expedidos(Session& session, qint64 sequencialRomaneio, QWidget* parent = nullptr);

    ManifestVolumeCounts& logic() { return m_logic; }

    QLabel* lblRomaneio = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;

private:
    void build();

    ManifestVolumeCounts m_logic;
    DatasetModel* m_model = nullptr;
};
