/*
 * Lists the stoppage reasons of Q_Motivo in a grid, and edits one reason at a time in a detail
 * form whose editors are bound to the dataset's columns. The grid window builds the detail form
 * once and reuses it. "Novo", "Altera" and "Exclui" each hand the shared dataset (MainTable, the
 * same Q_Motivo) to the detail form, then call recarrega. recarrega reopens the dataset and
 * returns to the reason that was current. Both windows share one MotivosParalisacao, so the detail
 * form sees the rows the grid shows.
 */
#include "TF_MotivoParalisacao.h"

#include "DatasetModel.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

// The code editor is display-only; the description editor is marked as the first field for the tab
// order, and bindField ties each editor to its dataset column by name.
TF_MotivoParalisacaoDetalhe::TF_MotivoParalisacaoDetalhe(Session& session, MotivosParalisacao& motivos, QWidget* parent)
    : TF_DetailGrid2(session, parent), m_motivos(motivos)
{
    setObjectName(QStringLiteral("F_MotivoParalisacaoDetalhe"));
    setWindowTitle(QStringLiteral("Motivo Paralisação Detalhe"));
    EditCodigo = new QLineEdit(this);
    EditCodigo->setObjectName(QStringLiteral("EditCodigo"));
    // The code comes from the dataset when the form is shown, so it can be neither typed nor
    // reached with Tab.
    EditCodigo->setReadOnly(true);
    EditCodigo->setFocusPolicy(Qt::NoFocus);
    EditCodigo->setMaximumWidth(90);
    EditDescricao = new QLineEdit(this);
    EditDescricao->setObjectName(QStringLiteral("EditDescricao"));
    EditDescricao->setMaxLength(100);
    MemoObservacao = new QPlainTextEdit(this);
    MemoObservacao->setObjectName(QStringLiteral("MemoObservacao"));
    // Tab leaves the remark editor instead of inserting a tab character into the text.
    MemoObservacao->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), EditCodigo);
    form->addRow(QStringLiteral("Descrição"), EditDescricao);
    form->addRow(QStringLiteral("Observação"), MemoObservacao);
    body()->addLayout(form);
    bindField(*EditCodigo, QStringLiteral("id_motivo_paralisacao"));
    bindField(*EditDescricao, QStringLiteral("descricao_motivo"));
    bindField(*MemoObservacao, QStringLiteral("observacao"));
    FirstTabField = EditDescricao;
    resize(460, 240);
}

// numeraNovoMotivo runs each time the form is shown, before the code is read, so EditCodigo shows
// the number it has just set; the base FormShow runs after that.
void TF_MotivoParalisacaoDetalhe::FormShow()
{
    m_motivos.numeraNovoMotivo();
    EditCodigo->setText(m_motivos.Q_Motivo.value(QStringLiteral("id_motivo_paralisacao")).toString());
    TF_DetailGrid2::FormShow();
}

// MainTable in the handlers below is motivos.Q_Motivo, handed to the base class here, and
// m_detalhe is built once and parented to this window.
TF_MotivoParalisacao::TF_MotivoParalisacao(Session& session, MotivosParalisacao& motivos, QWidget* parent)
    : TF_EntryGrid2(session, motivos.Q_Motivo, parent), m_motivos(motivos)
{
    setObjectName(QStringLiteral("F_MotivoParalisacao"));
    setWindowTitle(QStringLiteral("Motivos para Paralisação do Embarque"));
    // The column order here gives the section indexes that the resize modes below use: 0 is the
    // code and 1 the description.
    model()->setColumns({
        {QStringLiteral("id_motivo_paralisacao"),
         QStringLiteral("Código"),
         {},
         Qt::AlignRight | Qt::AlignVCenter,
         false,
         false},
        {QStringLiteral("descricao_motivo"),
         QStringLiteral("Descrição"),
         {},
         Qt::AlignLeft | Qt::AlignVCenter,
         false,
         false},
        {QStringLiteral("observacao"),
         QStringLiteral("Observação"),
         {},
         Qt::AlignLeft | Qt::AlignVCenter,
         false,
         false},
    });
    // The code and description columns fit their contents, and the remark column keeps the
    // header's default mode.
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_detalhe = new TF_MotivoParalisacaoDetalhe(session, motivos, this);
    resize(600, 380);
}

// Keeps the current reason across the reopen. For example, with id 7 current, the dataset is
// closed, reopened and id 7 is located again. With no current row, atual stays null and the
// reopened dataset is left where open() puts it.
void TF_MotivoParalisacao::recarrega()
{
    Dataset& motivos = m_motivos.Q_Motivo;
    const QVariant atual =
        motivos.currentRow() >= 0 ? motivos.value(QStringLiteral("id_motivo_paralisacao")) : QVariant();
    motivos.close();
    motivos.open();
    if (!atual.isNull())
        motivos.locate(QStringLiteral("id_motivo_paralisacao"), atual);
}

// The dataset is opened first, so a new reason can be added even when the grid was never loaded.
void TF_MotivoParalisacao::B_NovoClick()
{
    if (!MainTable.isOpen())
        MainTable.open();
    m_detalhe->NovoRegistro(MainTable);
    recarrega();
}

void TF_MotivoParalisacao::B_AlteraClick()
{
    // With a closed dataset or no current row, there is nothing to alter and nothing is reloaded.
    if (!MainTable.isOpen() || MainTable.currentRow() < 0)
        return;
    m_detalhe->AlteraRegistro(MainTable);
    recarrega();
}

void TF_MotivoParalisacao::B_ExcluiClick()
{
    // The same guard as Altera: deleting needs a current row.
    if (!MainTable.isOpen() || MainTable.currentRow() < 0)
        return;
    m_detalhe->ExcluiRegistro(MainTable);
    recarrega();
}
