#pragma once

#include "PrinterPorts.h"
#include "TF_Global_Form.h"

class QComboBox;
class QGroupBox;

// "Impressora": the label printer port of the shipping screens. The choice
// takes effect at once (the manifest's port), and when the dialog closes it
// is kept in the workstation's PORT.INI, where the manifest list reads it
// the next time.
class TF_ExpedicaoNovoDetalheImpressora : public TF_Single_Form {
    Q_OBJECT
public:
    // `porta`: the manifest printer port (ManifestList::porta_impressora);
    // `pastaLocal`: the module's local folder of this workstation.
    TF_ExpedicaoNovoDetalheImpressora(Session& session, QString& porta, const QString& pastaLocal,
                                      const PrinterPorts& mapa, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;

    void done(int result) override;
    // Keeps the port in PORT.INI (once; closing the dialog does it).
    void gravarPorta();

private:
    QString& m_porta;
    QString m_pastaLocal;
    bool m_gravado = false;
};

// Opens the dialog for the manifest printer port.
void openImpressora(Session& session, QString& porta, const QString& pastaLocal, QWidget* parent = nullptr);
