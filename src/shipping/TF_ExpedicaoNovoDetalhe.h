#pragma once

#include "BoxReading.h"
#include "RegrasExpedicao.h"
#include "ShippingDetail.h"
#include "TF_Global_Form.h"

#include <QHash>

class ControlBinder;
class DatasetModel;
class ManifestList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;

// The shipping detail screen of the manifest selected in the list: the
// orders, the selected order's items and the selected item's composition,
// the label field, the weighing fields, totals and the actions. The screen
// builds and lays out the widgets and forwards every event to its
// ShippingDetail, whose decisions on the controls it mirrors.
class TF_ExpedicaoNovoDetalhe : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovoDetalhe(ManifestList& list, QWidget* parent = nullptr);
    ~TF_ExpedicaoNovoDetalhe() override;

    ManifestList& list() const { return m_detail.list(); }
    ShippingDetail& detail() { return m_detail; }
    // The box reading the screen's codes go to.
    BoxReading& reading() { return m_reading; }

    // Header and totals.
    QLabel* LabelRomaneio = nullptr;
    QLabel* LabelRegiao = nullptr;
    QLabel* LabelPlaca = nullptr;
    QLabel* LabelTotalPedidoUnd = nullptr;
    QLabel* LabelTotalPedidoPeso = nullptr;
    QGroupBox* GroupBox4 = nullptr; // "Pedido"
    QLabel* LabelPedidoUnd = nullptr;
    QLabel* LabelPedidoPeso = nullptr;
    QLabel* LabelExpedidoUnd = nullptr;
    QLabel* LabelExpedidoPeso = nullptr;
    QLabel* LabelPesoTotalGeral = nullptr;
    QGroupBox* GroupBox5 = nullptr; // "Romaneio (total)"
    QLabel* LabelRomaneioUnd = nullptr;
    QLabel* LabelRomaneioPeso = nullptr;
    QLabel* Label5 = nullptr; // "Carregado"
    QLabel* DBText10 = nullptr;
    QGroupBox* gbCapacidadeVeiculo = nullptr;
    QLabel* LabelCapacidade = nullptr;
    QLabel* LabelCarregado = nullptr;
    QLabel* LabelRestanteCarga = nullptr;
    QLabel* LabelContador = nullptr;
    QPushButton* B_ZerarContador = nullptr;

    // Reading.
    QGroupBox* gbModo = nullptr;
    QRadioButton* rbEmbarqueLeitor = nullptr;
    QRadioButton* rbEmbarqueBalanca = nullptr;
    QLabel* LabelCodBarra = nullptr;
    QLineEdit* EditCodBarra = nullptr;
    QLineEdit* Edit_Carcaca = nullptr;
    QCheckBox* cbLeituraDePallets = nullptr;
    QCheckBox* cbImprimeEtiquetaCliente = nullptr;
    QCheckBox* cbImprimeEtqAut = nullptr;
    QCheckBox* cbPesaAutomatico = nullptr;
    QWidget* panel_rastreabilidade = nullptr;
    QCheckBox* CheckBox_LerEtiqueta = nullptr;
    QCheckBox* CheckBox_Manual = nullptr;
    QLabel* pnlEtiquetaExpedida = nullptr;
    QLabel* pnlEstorno = nullptr;

    // Weighing.
    QWidget* Panel2 = nullptr;
    QLineEdit* NumEdit1 = nullptr; // lot
    QLineEdit* NumEdit3 = nullptr; // product
    QLineEdit* NumEdit2 = nullptr; // tare
    QLineEdit* NumEdit4 = nullptr; // pieces
    QLineEdit* nedtFatorPesagem = nullptr;
    QCheckBox* chktarafixa = nullptr;
    QLabel* Label18 = nullptr; // product description
    QLabel* LabelPesoBruto = nullptr;
    QLabel* LabelPesoTara = nullptr;
    QLabel* LabelPesoLiquido = nullptr;
    QLabel* LabelPesoConfirmado = nullptr;
    QDateEdit* DateEditAbate = nullptr;
    QComboBox* cmbBalanca = nullptr;
    QCheckBox* b_Liga = nullptr;
    QComboBox* DBLookupLinhaProducao = nullptr;

    // Grids.
    QTableView* DBGrid2 = nullptr; // orders
    QTableView* DBGrid1 = nullptr; // items
    QGroupBox* GB_Composicao = nullptr;
    QTableView* DBGrid3 = nullptr; // composition

    // Actions.
    QPushButton* b_detalhe = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* b_impressora = nullptr;
    QPushButton* B_EstoqueFisico = nullptr;
    QPushButton* B_Manual = nullptr;
    QPushButton* B_Encerra = nullptr;
    QPushButton* B_Processo = nullptr;
    QPushButton* btnPalletsGanchos = nullptr;
    QPushButton* btnEtiquetaCliente = nullptr;
    QPushButton* B_Porta_Balanca = nullptr;
    QPushButton* B_Porta = nullptr;
    QPushButton* B_Paralisacao = nullptr;
    QPushButton* B_UltimaEtiqueta = nullptr;
    QPushButton* B_Confirma = nullptr;
    QPushButton* B_Desativa = nullptr;
    QWidget* panel_liberarfaturamento = nullptr;
    QPushButton* b_liberar_faturamento = nullptr;
    QWidget* pnlArquivoArmazem = nullptr;
    QPushButton* SpnArquivoArmazem = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // Timers the screen runs (tests fire their handlers themselves).
    QTimer* TimerLeitorUSB = nullptr;
    QTimer* TimerEtiquetaLida = nullptr;
    QTimer* TmrPesoConfirmado = nullptr;

    // Handlers.
    void TimerLeitorUSBTimer();
    void TimerEtiquetaLidaTimer();
    void EditCodBarraKeyPress();
    // The barcode field was left (Enter, as a keyboard-wedge reader ends a
    // code, or the focus went elsewhere): its code is read.
    void EditCodBarraExit();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void b_detalheClick();
    void SpeedButton1Click();
    void B_EstoqueFisicoClick();
    void btnPalletsGanchosClick();
    void b_liberar_faturamentoClick();
    void B_ManualClick();

    // What the later work plugs in (reading, weighing, reversal...): the
    // buttons exist now; an action without a handler does nothing.
    QHash<QString, std::function<void()>> actions;
    // Processes a label typed or read as if a serial reader delivered it;
    // without it a label typed with Ctrl+Shift+E is refused with a message.
    std::function<void(const QString&)> processaPacote;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildReading();
    QWidget* buildWeighing();
    QWidget* buildGrids();
    QWidget* buildTotals();
    void buildActions();
    void buildKeys();
    void connectHandlers();
    void showTotals();
    void focusControl(const QString& name);
    void fillProductionLines();

    ShippingDetail m_detail;
    RegrasExpedicao m_regras;
    BoxReading m_reading;
    ControlBinder* m_binder = nullptr;
    DatasetModel* m_pedidos = nullptr;
    DatasetModel* m_itens = nullptr;
    DatasetModel* m_composicao = nullptr;
    bool m_shown = false;
    bool m_lendoCodigo = false; // a code of the barcode field is being read
};
