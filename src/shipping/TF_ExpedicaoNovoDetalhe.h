#pragma once

#include "TF_Global_Form.h"

class ManifestList;

// The shipping detail screen of the manifest selected in the list, which it
// reads while it is open.
class TF_ExpedicaoNovoDetalhe : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovoDetalhe(ManifestList& list, QWidget* parent = nullptr);

    ManifestList& list() const { return m_list; }

    // Reversing shipped labels (true) instead of shipping them.
    bool Estorno = false;

private:
    ManifestList& m_list;
};
