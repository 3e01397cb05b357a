#pragma once

#include "PrinterPorts.h"
#include "TFilter.h"

class QComboBox;
class QGroupBox;

// "Porta Impressão": the port the graphics packages are sent to, kept in
// PORT.INI of the current folder (its other settings stay).
class TF_PortaImpressao : public TFilter {
    Q_OBJECT
public:
    TF_PortaImpressao(Session& session, const QString& pasta, const PrinterPorts& mapa, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;

protected:
    void B_OKClick() override;

private:
    QString m_pasta;
};
