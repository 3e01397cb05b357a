#pragma once

#include "TF_PesquisaGlobal5.h"

// TF_PesquisaGlobal5 for the parameters of reports; one instance lives for
// the whole module, apart from the screens' own.
class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    TF_PesquisaGlobal5Report(Database& db, seam::Dialogs& dialogs, QWidget* parent = nullptr);
};
