/*
 * Shows the graphics packages held by grf::Pacotes with check boxes, plus the layouts in use, and
 * leads to a second dialog that sends the files of the checked packages to a printer port. Both
 * grids are rebuilt from the lists, m_pacotes and m_arquivos. lerSelecao copies the check boxes
 * back by row index before any step that acts on the selection, so row order must match list
 * order. The port is read from and kept under pastaPorta, and m_pacotes.sair runs once, from done
 * or openPacotesGrf, whichever comes first.
 */
#include "TF_ImpressaoEtiquetaInternaGRF.h"

#include "ErrorGuard.h"
#include "Interaction.h"
#include "PrinterTransport.h"
#include "Session.h"
#include "TF_PortaImpressao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds a read-only grid that selects whole rows and stretches its last column; its rows hold
// only display copies of the data.
QTableView* grade(const QString& objectName, QStandardItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// Column 0 of each row: checkable but not editable as text, so the user can still toggle it and
// lerSelecao reads it back.
QStandardItem* marca(bool selecionado)
{
    auto* item = new QStandardItem;
    item->setCheckable(true);
    item->setCheckState(selecionado ? Qt::Checked : Qt::Unchecked);
    item->setEditable(false);
    return item;
}

// Read-only cell; numeric columns such as ids are right-aligned.
QStandardItem* texto(const QString& text, bool numero = false)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (numero)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(Session& session, const QString& pastaPorta,
                                                               QWidget* parent)
    : TF_Single_Form(session, parent), m_pacotes(session), m_pastaPorta(pastaPorta),
      m_mapa(PrinterPorts::forWorkstation(session.ui.workstation))
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF"));
    setWindowTitle(QStringLiteral("Selecionar Pacotes GRF"));
    resize(620, 420);

    m_modelPacotes = new QStandardItemModel(0, 3, this);
    m_modelPacotes->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Código Pacote"), QStringLiteral("Descrição Pacote")});
    m_modelLayouts = new QStandardItemModel(0, 2, this);
    m_modelLayouts->setHorizontalHeaderLabels({QStringLiteral("Layout"), QStringLiteral("Descrição")});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tabPacotes = new QWidget(PageControl1);
    auto* pacotesLayout = new QVBoxLayout(tabPacotes);
    DBGridPacotes = grade(QStringLiteral("DBGridPacotes"), m_modelPacotes, tabPacotes);
    pacotesLayout->addWidget(DBGridPacotes);
    auto* selecao = new QHBoxLayout;
    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), tabPacotes);
    btnSelecionarTodos->setObjectName(QStringLiteral("btnSelecionarTodos"));
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), tabPacotes);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnInverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), tabPacotes);
    btnInverterSelecao->setObjectName(QStringLiteral("btnInverterSelecao"));
    for (QPushButton* b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao})
        selecao->addWidget(b);
    selecao->addStretch();
    pacotesLayout->addLayout(selecao);
    PageControl1->addTab(tabPacotes, QStringLiteral("Pacotes"));
    DBGridLayouts = grade(QStringLiteral("DBGridLayouts"), m_modelLayouts, PageControl1);
    PageControl1->addTab(DBGridLayouts, QStringLiteral("Layouts Utilizados"));
    body()->addWidget(PageControl1);

    B_Arquivos = addButton(QStringLiteral("B_Arquivos"), QStringLiteral("&Arquivos"));
    B_PortaImpressao = addButton(QStringLiteral("B_Porta"), QStringLiteral("&Porta"));

    // Select all and clear all overwrite every flag, so the grid is not read first.
    connect(btnSelecionarTodos, &QPushButton::clicked, this, [this] {
        m_pacotes.selecionarTodos();
        mostrarPacotes();
    });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, [this] {
        m_pacotes.desmarcarTodos();
        mostrarPacotes();
    });
    // Invert reads the check boxes first, so the user's clicks are inverted too; rows checked
    // yes,no become no,yes.
    connect(btnInverterSelecao, &QPushButton::clicked, this, [this] {
        lerSelecao();
        m_pacotes.inverterSelecao();
        mostrarPacotes();
    });
    connect(B_Arquivos, &QPushButton::clicked, this, [this] { errors::guard([this] { B_ArquivosClick(); }); });
    connect(B_PortaImpressao, &QPushButton::clicked, this, [this] { errors::guard([this] { B_PortaClick(); }); });

    // abrir must run before mostrarPacotes and the layout rows, which both read what it loaded;
    // the layouts grid is filled only here and never refreshed.
    m_pacotes.abrir();
    mostrarPacotes();
    for (const grf::LayoutUtilizado& l : m_pacotes.layouts())
        m_modelLayouts->appendRow({texto(QString::number(l.id), true), texto(l.descricao)});
    DBGridPacotes->resizeColumnsToContents();
    DBGridLayouts->resizeColumnsToContents();
}

void TF_ImpressaoEtiquetaInternaGRF::mostrarPacotes()
{
    // Rebuilds every row from the package list, discarding the check boxes in the grid; callers
    // that need those clicks run lerSelecao first.
    m_modelPacotes->removeRows(0, m_modelPacotes->rowCount());
    for (const grf::Pacote& p : m_pacotes.pacotes())
        m_modelPacotes->appendRow({marca(p.selecionado), texto(QString::number(p.id), true), texto(p.descricao)});
    // With no packages there are no files to list, so "&Arquivos" is disabled.
    B_Arquivos->setEnabled(!m_pacotes.pacotes().isEmpty());
}

void TF_ImpressaoEtiquetaInternaGRF::lerSelecao()
{
    QList<grf::Pacote>& pacotes = m_pacotes.pacotes();
    // Row n maps to package n; the loop stops at the shorter of the two, so a size mismatch leaves
    // the extra packages untouched.
    for (int row = 0; row < m_modelPacotes->rowCount() && row < pacotes.size(); ++row)
        pacotes[row].selecionado = m_modelPacotes->item(row, 0)->checkState() == Qt::Checked;
}

void TF_ImpressaoEtiquetaInternaGRF::B_PortaClick()
{
    TF_PortaImpressao porta(session(), m_pastaPorta, m_mapa, this);
    porta.showModal();
}

void TF_ImpressaoEtiquetaInternaGRF::B_ArquivosClick()
{
    // Copies the clicked check boxes into m_pacotes, which arquivos uses to choose the files.
    lerSelecao();
    QString porta;
    QList<grf::Arquivo> arquivos;
    // arquivos fills the port and the file list; a false result ends the click without opening the
    // send dialog.
    if (!m_pacotes.arquivos(m_pastaPorta, &porta, &arquivos))
        return;
    // The send dialog gets its own copy of the file list and the port read here; changes made
    // there do not come back to m_pacotes.
    TF_ImpressaoEtiquetaInternaGRF_Enviar envio(session(), porta, arquivos, m_mapa, this);
    envio.showModal();
}

void TF_ImpressaoEtiquetaInternaGRF::sair()
{
    // m_saiu makes sair run once: the first of done and openPacotesGrf does the work, the other
    // returns here.
    if (m_saiu)
        return;
    m_saiu = true;
    // Runs inside errors::guard, the same wrapper the button handlers use.
    errors::guard([this] { m_pacotes.sair(); });
}

void TF_ImpressaoEtiquetaInternaGRF::done(int result)
{
    sair();
    TF_Single_Form::done(result);
}

TF_ImpressaoEtiquetaInternaGRF_Enviar::TF_ImpressaoEtiquetaInternaGRF_Enviar(Session& session, const QString& porta,
                                                                             QList<grf::Arquivo> arquivos,
                                                                             const PrinterPorts& mapa, QWidget* parent)
    : TF_Single_Form(session, parent), m_porta(porta), m_arquivos(std::move(arquivos)), m_mapa(mapa)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF_Enviar"));
    setWindowTitle(QStringLiteral("Selecionar Arquivos"));
    resize(680, 460);
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QString(), QStringLiteral("Arquivo GRF"), QStringLiteral("ID"),
                                        QStringLiteral("Pacote"), QStringLiteral("Status")});
    DBGridArquivos = grade(QStringLiteral("DBGridArquivos"), m_model, this);
    body()->addWidget(DBGridArquivos, 2);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    body()->addWidget(MemoLog, 1);
    B_Enviar = addButton(QStringLiteral("B_Enviar"), QStringLiteral("&Enviar"));
    connect(B_Enviar, &QPushButton::clicked, this, [this] { errors::guard([this] { B_EnviarClick(); }); });
    // Fills the grid from the moved-in list before the columns are sized to their contents.
    mostrar();
    DBGridArquivos->resizeColumnsToContents();
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::mostrar()
{
    // Rebuilds every row from m_arquivos, so the status column shows what the list holds after a
    // send.
    m_model->removeRows(0, m_model->rowCount());
    for (const grf::Arquivo& a : m_arquivos)
        m_model->appendRow({marca(a.selecionado), texto(a.nome), texto(QString::number(a.id), true), texto(a.pacote),
                            texto(a.status)});
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::lerSelecao()
{
    // Same row-to-index rule as the package grid: row n is file n, bounded by both sizes.
    for (int row = 0; row < m_model->rowCount() && row < m_arquivos.size(); ++row)
        m_arquivos[row].selecionado = m_model->item(row, 0)->checkState() == Qt::Checked;
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::B_EnviarClick()
{
    // Check boxes are copied into m_arquivos first, since grf::enviar works from that list, and
    // the log is cleared so only this send's lines show.
    lerSelecao();
    MemoLog->clear();
    // A new transport for each click, with the timeout taken from the workstation's settings.
    PrinterTransport transport(session().ui.printing, PrinterPorts::timeoutMs(session().ui.workstation));
    const grf::ResultadoEnvio r = grf::enviar(session(), transport, m_mapa, m_porta, m_arquivos);
    for (const QString& line : r.log)
        MemoLog->appendPlainText(line);
    // Redrawn after the send so the grid follows m_arquivos; selectRow(0) selects nothing when the
    // list is empty.
    mostrar();
    DBGridArquivos->selectRow(0);
}

void openPacotesGrf(Session& session, const QString& pastaPorta, QWidget* parent)
{
    TF_ImpressaoEtiquetaInternaGRF form(session, pastaPorta, parent);
    form.showModal();
    // Runs sair after the modal loop; if done already ran it, the flag makes this call do nothing.
    form.sair();
}
