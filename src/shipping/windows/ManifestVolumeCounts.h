#pragma once

#include "Dataset.h"

struct Session;

// How many labels a manifest has shipped, by the volume kind of their
// product (boxes, pieces...), and in all.
class ManifestVolumeCounts {
public:
    ManifestVolumeCounts(Session& session, qint64 sequencialRomaneio);

    void open();

    // especie_volume (null for products without one), quantidade; by kind.
    Dataset Q_Expedidos;

    qint64 sequencialRomaneio() const { return m_romaneio; }
    // Labels of every kind; 0 when none was shipped.
    qint64 total() const;

private:
    qint64 m_romaneio;
};
