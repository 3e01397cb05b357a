#pragma once

#include "TF_Global_Form.h"

class JustificativaLiberacaoCarga;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Justificativa Liberação Carga Máxima": the release being made for a load
// above the truck's capacity (code, manifest, user, date) with the vehicle's
// load, and the reason the supervisor types. "&Confirmar" writes it (a
// reason of at least 20 characters); "&Sair" gives up.
class TF_ExpedicaoNovoJustificativaLiberacaoCarga : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovoJustificativaLiberacaoCarga(JustificativaLiberacaoCarga& justificativa,
                                                         QWidget* parent = nullptr);

    QLabel* DBTextCodigo = nullptr;
    QLabel* DBTextRomaneio = nullptr;
    QLabel* DBTextUsuario = nullptr;
    QLabel* DBTextData = nullptr;
    QPlainTextEdit* DBMemoMotivo = nullptr;
    QLabel* LabelPlaca = nullptr;
    QLabel* LabelTara = nullptr;
    QLabel* LabelCapacidade = nullptr;
    QLabel* LabelCarregado = nullptr;
    QLabel* LabelRestante = nullptr;
    QPushButton* B_Confirmar = nullptr;

    void B_ConfirmarClick();

private:
    JustificativaLiberacaoCarga& m_justificativa;
};
