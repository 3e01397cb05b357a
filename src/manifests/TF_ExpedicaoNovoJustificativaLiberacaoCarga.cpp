/*
 * A dialog for a load released above the truck's capacity, built from the datasets of a
 * JustificativaLiberacaoCarga. The release fields and the vehicle's load figures are read once, in
 * the constructor, into labels, so later changes to those datasets are not shown. The reason is
 * typed in a plain-text field. Confirmar passes it to justificativa.confirmar and closes the
 * dialog with accept only when that returns true.
 */
#include "TF_ExpedicaoNovoJustificativaLiberacaoCarga.h"

#include "ErrorGuard.h"
#include "LiberacaoCarga.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Builds a framed, mouse-selectable value label: 110 px and right-aligned for numbers, 220 px and
// left-aligned for text.
QLabel* valueLabel(const QString& name, QWidget* parent, bool right = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(right ? 110 : 220);
    if (right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// The dialog keeps a reference to justificativa, so the caller must keep that object alive for as
// long as the dialog exists.
TF_ExpedicaoNovoJustificativaLiberacaoCarga::TF_ExpedicaoNovoJustificativaLiberacaoCarga(
    JustificativaLiberacaoCarga& justificativa, QWidget* parent)
    : TF_Single_Form5(justificativa.session(), parent), m_justificativa(justificativa)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoJustificativaLiberacaoCarga"));
    setWindowTitle(QStringLiteral("Justificativa Liberação Carga Máxima"));

    // The release fields are read by name through the single-argument value; the vehicle fields
    // below are read from row 0 instead.
    const Dataset& j = justificativa.Q_JustificativaLiberacaoCarga;
    auto* liberacao = new QGroupBox(QStringLiteral("Liberação"), this);
    auto* form = new QFormLayout(liberacao);
    DBTextCodigo = valueLabel(QStringLiteral("DBTextCodigo"), liberacao);
    DBTextCodigo->setText(j.value(QStringLiteral("ID_LOG_PERMISSAO_CARGA_EXP")).toString());
    DBTextRomaneio = valueLabel(QStringLiteral("DBTextRomaneio"), liberacao);
    DBTextRomaneio->setText(j.value(QStringLiteral("DESCRICAO_ROMANEIO")).toString());
    DBTextUsuario = valueLabel(QStringLiteral("DBTextUsuario"), liberacao);
    DBTextUsuario->setText(j.value(QStringLiteral("USUARIO")).toString());
    DBTextData = valueLabel(QStringLiteral("DBTextData"), liberacao);
    // The date is shown as, for example, "05/03/2024 14:30". A null value gives an invalid
    // QDateTime, whose text is empty.
    DBTextData->setText(
        j.value(QStringLiteral("DATA_LIBERACAO")).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    DBMemoMotivo = new QPlainTextEdit(liberacao);
    DBMemoMotivo->setObjectName(QStringLiteral("DBMemoMotivo"));
    DBMemoMotivo->setMinimumHeight(90);
    form->addRow(QStringLiteral("Código"), DBTextCodigo);
    form->addRow(QStringLiteral("Romaneio"), DBTextRomaneio);
    form->addRow(QStringLiteral("Usuário"), DBTextUsuario);
    form->addRow(QStringLiteral("Data"), DBTextData);
    form->addRow(QStringLiteral("Motivo"), DBMemoMotivo);
    body()->addWidget(liberacao);

    const Dataset& v = justificativa.Q_DadosVeiculo;
    const auto veiculo = [&v](const char* field) {
        // With no vehicle row, each figure is an invalid QVariant, and peso decides how that is
        // shown.
        return v.rowCount() > 0 ? v.value(0, v.fieldIndex(QString::fromLatin1(field))) : QVariant();
    };
    auto* carga = new QGroupBox(QStringLiteral("Veículo"), this);
    auto* cargaForm = new QFormLayout(carga);
    LabelPlaca = valueLabel(QStringLiteral("LabelPlaca"), carga);
    LabelPlaca->setText(veiculo("NUMERO_PLACA").toString());
    LabelTara = valueLabel(QStringLiteral("LabelTara"), carga, true);
    LabelTara->setText(JustificativaLiberacaoCarga::peso(veiculo("TARA_KG")));
    LabelCapacidade = valueLabel(QStringLiteral("LabelCapacidade"), carga, true);
    LabelCapacidade->setText(JustificativaLiberacaoCarga::peso(veiculo("CAPACIDADE_CARGA")));
    LabelCarregado = valueLabel(QStringLiteral("LabelCarregado"), carga, true);
    LabelCarregado->setText(JustificativaLiberacaoCarga::peso(veiculo("CARREGADO_CARGA")));
    LabelRestante = valueLabel(QStringLiteral("LabelRestante"), carga, true);
    LabelRestante->setText(JustificativaLiberacaoCarga::peso(veiculo("RESTANTE_CARGA")));
    cargaForm->addRow(QStringLiteral("Placa do Veículo"), LabelPlaca);
    cargaForm->addRow(QStringLiteral("Tara Veículo"), LabelTara);
    cargaForm->addRow(QStringLiteral("Capacidade"), LabelCapacidade);
    cargaForm->addRow(QStringLiteral("Carregado"), LabelCarregado);
    cargaForm->addRow(QStringLiteral("Restante"), LabelRestante);
    body()->addWidget(carga);

    B_Confirmar = addButton(QStringLiteral("B_Confirmar"), QStringLiteral("&Confirmar"));
    B_Confirmar->setToolTip(QStringLiteral("Confirmar Liberação de Carga Máxia Expedição"));
    connect(B_Confirmar, &QPushButton::clicked, this, [this] { errors::guard([this] { B_ConfirmarClick(); }); });
    // Set here so that the reason field is the one focused when the dialog opens.
    DBMemoMotivo->setFocus();
}

void TF_ExpedicaoNovoJustificativaLiberacaoCarga::B_ConfirmarClick()
{
    // When confirmar refuses, the dialog stays open with the typed text intact so it can be
    // corrected.
    if (m_justificativa.confirmar(DBMemoMotivo->toPlainText()))
        accept();
}
