/*
 * Builds the frame shared by the lookup dialogs: a search panel, a grid bound through a
 * DatasetModel to the LookupQuery's dataset, and the OK and Cancela buttons. The query work is
 * left to a subclass's runSearch and titleClicked. Text searches, button searches and header
 * clicks run inside errors::guard, and header clicks also run under a BusyCursor that restores the
 * cursor however the statement ends. A subclass calls showColumns once its statement's columns are
 * known, then showThroughSeam, which sizes the columns, picks the focus and shows the dialog
 * modally through seam::Dialogs.
 */
#include "LookupDialog.h"

#include "DatasetModel.h"
#include "ErrorGuard.h"
#include "Interaction.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Wider columns than this make the others scroll out of sight.
constexpr int kMaxColumnWidth = 360;

// The button is a child of `parent`, so Qt deletes it with the panel or the dialog; its object
// name lets it be found by its control name.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter belongs to the text box (search) and the grid (OK), never to
    // whichever button happens to be the default.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// Qt keeps override cursors on a stack; each object pushes one here and pops it in its destructor,
// so nested BusyCursors unwind in order, even when an exception leaves the scope.
BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

// For example, "codigo" becomes "CODIGO", while "Nome" stays "Nome" because it already holds an
// upper-case letter.
QString LookupDialog::columnCaption(const QString& name)
{
    // Plain names come back from PostgreSQL in lower case; the plant's
    // lookups have always shown them in upper case.
    return name == name.toLower() ? name.toUpper() : name;
}

LookupDialog::LookupDialog(Database& db, seam::Dialogs& dialogs, const QString& objectName,
                           const QString& searchCaption, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_query(db, dialogs)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Pesquisa"));
    setSizeGripEnabled(true);
    resize(780, 480);

    m_panel = new QGroupBox(QStringLiteral("Pesquisa"), this);
    m_panel->setObjectName(QStringLiteral("PanelPesquisa"));
    m_panelLayout = new QGridLayout(m_panel);
    m_panelLayout->setHorizontalSpacing(8);

    m_text = new QLineEdit(m_panel);
    m_text->setObjectName(QStringLiteral("EditPesquisa"));
    m_text->setClearButtonEnabled(true);
    m_text->setMinimumWidth(220);
    // The button's object name is its caption without the mnemonic ampersand: "&Pesquisar" gives
    // "B_Pesquisar".
    QString searchName = searchCaption;
    searchName.remove(QLatin1Char('&'));
    m_search = button(searchCaption, QStringLiteral("B_") + searchName, m_panel);
    // The button stays disabled until updateSearchButton sees non-blank text, so an empty search
    // cannot be started by a click.
    m_search->setEnabled(false);

    m_model = std::make_unique<DatasetModel>(m_query.dataset());
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    bindGridToDataset(*m_grid, *m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Through eventFilter, Enter in the grid becomes OK.
    m_grid->installEventFilter(this);

    m_ok = button(QStringLiteral("&OK"), QStringLiteral("B_OK"), this);
    m_cancel = button(QStringLiteral("&Cancela"), QStringLiteral("B_Cancela"), this);
    // This layout is left empty here; subclasses fill it through extraButtons(), and it sits
    // before the stretch, so their buttons stand at the left while OK and Cancela stay at the
    // right.
    m_extraButtons = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(m_extraButtons);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_text, &QLineEdit::textChanged, this, &LookupDialog::updateSearchButton);
    // Enter in the box does nothing while the button is disabled, that is, while the text is
    // blank.
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (m_search->isEnabled())
            errors::guard([this] { runSearch(); });
    });
    connect(m_search, &QPushButton::clicked, this, [this] { errors::guard([this] { runSearch(); }); });
    // A double click off the rows gives an invalid index and closes nothing.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            accept();
    });
    // A header section is mapped to its field; a section that maps to no field is ignored.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = m_model->fieldAt(section);
        if (!field.isEmpty())
            errors::guard([this, field] {
                BusyCursor busy;
                titleClicked(field);
            });
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Members are destroyed after this body, and QObject children only later in the QDialog base
// destructor, so without this delete the grid would outlive m_model.
LookupDialog::~LookupDialog()
{
    // The grid goes before the model and the dataset it shows.
    delete m_grid;
}

void LookupDialog::updateSearchButton()
{
    // Text made only of whitespace counts as empty.
    m_search->setEnabled(!m_text->text().trimmed().isEmpty());
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so the grid itself never handles it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LookupDialog::showColumns(const lookup::Columns& columns, bool checkColumn, bool hideRowId)
{
    // The check column, when asked for, comes first; the statement's columns follow in their own
    // order.
    QList<DatasetModel::Column> shown;
    if (checkColumn) {
        DatasetModel::Column check;
        check.field = lookup::kCheckColumn;
        check.check = true;
        check.alignment = Qt::AlignCenter;
        shown << check;
    }
    for (const lookup::Column& c : columns) {
        if (hideRowId && lookup::isRowIdColumn(c.name))
            continue;
        DatasetModel::Column col;
        col.field = c.name;
        col.caption = columnCaption(c.name);
        if (c.kind == lookup::ColumnKind::Number)
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
        shown << col;
    }
    m_model->setColumns(shown);
    // The column set has just changed, so an earlier arrow could point at the wrong section; the
    // empty name hides the arrow.
    showSortIndicator(QString(), Qt::AscendingOrder);
}

void LookupDialog::fitColumns()
{
    QHeaderView* header = m_grid->horizontalHeader();
    // Sizing to the contents takes the last column's stretch away; it is set
    // again afterwards so that the last column fills the grid's width.
    header->setStretchLastSection(false);
    // Wide columns are capped after content sizing; for example, a 500-pixel description column
    // shrinks to 360.
    m_grid->resizeColumnsToContents();
    for (int c = 0; c < header->count(); ++c) {
        if (header->sectionSize(c) > kMaxColumnWidth)
            header->resizeSection(c, kMaxColumnWidth);
    }
    header->setStretchLastSection(true);
}

void LookupDialog::showSortIndicator(const QString& column, Qt::SortOrder order)
{
    QHeaderView* header = m_grid->horizontalHeader();
    int section = -1;
    // With an empty name the loop does not run, so `section` stays -1 and the arrow is hidden.
    for (int c = 0; c < m_model->columnCount() && !column.isEmpty(); ++c) {
        if (m_model->fieldAt(c) == column)
            section = c;
    }
    header->setSortIndicatorShown(section >= 0);
    if (section >= 0)
        header->setSortIndicator(section, order);
}

bool LookupDialog::showThroughSeam()
{
    fitColumns();
    // Focus goes to the text box only when the subclass has left the panel shown and enabled;
    // otherwise the grid takes it, where Enter means OK.
    if (m_panel->isVisibleTo(this) && m_panel->isEnabled())
        m_text->setFocus();
    else
        m_grid->setFocus();
    // Each showing starts from Rejected, so the comparison below is true only when this showing
    // was accepted.
    setResult(QDialog::Rejected);
    return m_dialogs.showModal(*this) == QDialog::Accepted;
}
