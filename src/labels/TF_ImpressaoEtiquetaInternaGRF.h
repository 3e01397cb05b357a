#pragma once

#include "PacotesGrf.h"
#include "PrinterPorts.h"
#include "TF_Global_Form.h"

class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

// "Selecionar Pacotes GRF": the printer graphics packages, those the layouts
// in work need already chosen (the caller lists the layouts under IN-list
// key 99); "&Porta" chooses the port, "&Arquivos" goes on to the files of
// the chosen packages.
class TF_ImpressaoEtiquetaInternaGRF : public TF_Single_Form {
    Q_OBJECT
public:
    // `pastaPorta`: the folder of the PORT.INI that keeps the port.
    TF_ImpressaoEtiquetaInternaGRF(Session& session, const QString& pastaPorta, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QTableView* DBGridPacotes = nullptr;
    QTableView* DBGridLayouts = nullptr;
    QPushButton* btnSelecionarTodos = nullptr;
    QPushButton* btnDesmarcarTodos = nullptr;
    QPushButton* btnInverterSelecao = nullptr;
    QPushButton* B_Arquivos = nullptr;
    QPushButton* B_PortaImpressao = nullptr;

    grf::Pacotes& pacotes() { return m_pacotes; }

    void B_ArquivosClick();
    void B_PortaClick();
    void done(int result) override;
    // "&Sair": the caller's layouts are let go (once; closing does it).
    void sair();

private:
    void mostrarPacotes();
    void lerSelecao();

    grf::Pacotes m_pacotes;
    QString m_pastaPorta;
    PrinterPorts m_mapa;
    QStandardItemModel* m_modelPacotes = nullptr;
    QStandardItemModel* m_modelLayouts = nullptr;
    bool m_saiu = false;
};

// "Selecionar Arquivos": the files of the chosen packages, sent with "&Enviar".
class TF_ImpressaoEtiquetaInternaGRF_Enviar : public TF_Single_Form {
    Q_OBJECT
public:
    TF_ImpressaoEtiquetaInternaGRF_Enviar(Session& session, const QString& porta, QList<grf::Arquivo> arquivos,
                                          const PrinterPorts& mapa, QWidget* parent = nullptr);

    QTableView* DBGridArquivos = nullptr;
    class QPlainTextEdit* MemoLog = nullptr;
    QPushButton* B_Enviar = nullptr;

    const QList<grf::Arquivo>& arquivos() const { return m_arquivos; }
    void B_EnviarClick();

private:
    void mostrar();
    void lerSelecao();

    QString m_porta;
    QList<grf::Arquivo> m_arquivos;
    PrinterPorts m_mapa;
    QStandardItemModel* m_model = nullptr;
};

// Opens the package dialog of a caller that put its layouts under IN-list key 99.
void openPacotesGrf(Session& session, const QString& pastaPorta, QWidget* parent = nullptr);
