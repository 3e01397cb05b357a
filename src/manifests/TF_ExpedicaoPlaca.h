#pragma once

#include "TFilter.h"

#include <QVariant>

class QLabel;
class QLineEdit;

// Asks for the truck's plate and finds the weighbridge weighing the manifest
// may use. OK (or Enter in the plate) looks it up and closes, found or not;
// Cancel closes with `cancelou`.
class TF_ExpedicaoPlaca : public TFilter {
    Q_OBJECT
public:
    explicit TF_ExpedicaoPlaca(Session& session, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr; // "ABC 1D23": three letters, a space, digit, letter or digit, two digits

    qint64 sequencial_romaneio = 0; // set by the caller
    QVariant id_pesagem;            // the weighing found; null when none
    bool pesagem_ok = false;
    bool cancelou = true; // until OK is pressed

protected:
    void B_OKClick() override;
};
