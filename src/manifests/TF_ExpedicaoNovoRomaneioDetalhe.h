#pragma once

#include "RomaneioDetalhe.h"
#include "TF_DetailGrid2.h"

class ControlBinder;
class DatasetModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;

// "Detalhes Romaneio": the seal and transport data of the manifest list's
// current manifest, edited in place for the load closing. The behaviour is
// RomaneioDetalhe's; the screen lays out the fields, binds them to the row,
// and forwards exits, F3 lookups and the certificate grid to it.
class TF_ExpedicaoNovoRomaneioDetalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovoRomaneioDetalhe(ManifestList& list, QWidget* parent = nullptr);
    ~TF_ExpedicaoNovoRomaneioDetalhe() override;

    RomaneioDetalhe& logic() { return m_logic; }
    // The user who opened the screen (set before it is shown).
    QString& usuario;
    // A save committed while the screen was open.
    bool gravou() const { return m_gravou; }

    void Grava() override;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditNumero = nullptr;
    QDateEdit* EditData = nullptr;
    QDateEdit* EditDataSaida = nullptr;
    QLineEdit* EditTransportadora = nullptr;
    QComboBox* ComboTransporte = nullptr;
    QComboBox* ComboFrete = nullptr;
    QLineEdit* EditPlaca = nullptr;
    QComboBox* ComboUF = nullptr;
    QLineEdit* EditMarca = nullptr;
    QLineEdit* EditVeiculo = nullptr;
    QLineEdit* EditMotorista = nullptr;
    QLineEdit* EditEntregador1 = nullptr;
    QLineEdit* EditEntregador2 = nullptr;
    QLineEdit* EditLacre = nullptr;
    QLineEdit* EditLacreAgencia = nullptr;
    QLineEdit* EditHorarioLacre = nullptr;
    QLineEdit* EditLacreNavio = nullptr;
    QLineEdit* EditLacreInspecao = nullptr;
    QLineEdit* EditContainer = nullptr;
    QLineEdit* EditNumeroCertificado = nullptr;
    QSpinBox* EditGanchos = nullptr;
    QSpinBox* EditPallet = nullptr;
    QLineEdit* EditCarregamento = nullptr;
    QLineEdit* EditSetorEntrega = nullptr;
    QLineEdit* EditPlacaCarreta = nullptr;
    QLineEdit* EditPlacaCarreta2 = nullptr;
    QLineEdit* EditPesagem = nullptr;
    QLineEdit* EditCtePedido = nullptr;
    QLineEdit* EditSeloNumero = nullptr;
    QLineEdit* EditSeloDigito = nullptr;
    QLineEdit* EditSeloSerie = nullptr;
    QTableView* DBGridPedido = nullptr;
    QLabel* LabelQuantidadePedidos = nullptr;
    QTableView* DBGridCertificado = nullptr;
    QPushButton* B_AdicionaCertificado = nullptr;
    QPushButton* B_ExcluiCertificado = nullptr;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildCarga();
    QWidget* buildCertificados();
    // A code field with its lookup button and the name shown beside it.
    QWidget* codeField(QLineEdit*& edit, const QString& name, const QString& field, const QString& nameField,
                       const std::function<void()>& lookup, const std::function<void()>& exitCheck);
    void fillCombos();
    void applyMasks();
    void showTab(const QString& name);
    QVariant runLookup(const RomaneioDetalhe::Pesquisa& pesquisa);

    RomaneioDetalhe m_logic;
    ControlBinder* m_binder = nullptr;
    DatasetModel* m_pedidoModel = nullptr;
    DatasetModel* m_certificadoModel = nullptr;
    QHash<QWidget*, std::function<void()>> m_lookups;
    bool m_gravou = false;
};
