#pragma once

#include "ManifestVolumeCounts.h"
#include "TF_GridWindow.h"

class QLabel;

// The labels shipped on a manifest, counted by volume kind, with the total.
class TF_Expedidos : public TF_GridWindow<ManifestVolumeCounts> {
    Q_OBJECT
public:
    TF_Expedidos(Session& session, qint64 sequencialRomaneio, QWidget* parent = nullptr);

    QLabel* lblRomaneio = nullptr;
    QLabel* lblTotal = nullptr;

private:
    void build();
};
