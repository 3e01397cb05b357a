/*
 * Shows a paged report in a maximised dialog. The preview widget draws pages through paged::paint
 * into a printer owned by the dialog. Buttons, the page spin box and the zoom list all act on the
 * preview widget. Every page change ends in showStatus(), which resynchronises the spin box, the
 * enabled state of the navigation buttons and the status line. Printing reuses the same printer
 * object, and PDF export goes through paged::writePdf.
 */
#include "TF_Preview.h"

#include "Interaction.h"
#include "PagedOutput.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Creates the toolbar's push buttons with a lookup name and tooltip; auto-default is off, so Enter
// does not press them.
QPushButton* toolButton(const QString& name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// setZoomChoice() relies on this order: indexes 0 to 2 are fixed modes and every later entry must
// be a number followed by "%".
const QStringList& TF_Preview::zoomChoices()
{
    static const QStringList choices{
        QStringLiteral("Largura da Página"),
        QStringLiteral("Página Inteira"),
        QStringLiteral("Tamanho Normal"),
        QStringLiteral("10%"),
        QStringLiteral("25%"),
        QStringLiteral("50%"),
        QStringLiteral("75%"),
        QStringLiteral("100%"),
        QStringLiteral("150%"),
    };
    return choices;
}

// The printer is created before the preview widget because the widget renders into it; the dialog
// keeps ownership through the unique_ptr.
TF_Preview::TF_Preview(const seam::PagedDocument& document, seam::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_document(document), m_dialogs(dialogs),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(Qt::WindowMaximized);
    // The document title becomes the print job's name.
    m_printer->setDocName(document.title());

    B_Sair =
        toolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a visualização"), this);
    B_Imprime = toolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprime o relatório"), this);
    B_SalvarPdf = toolButton(QStringLiteral("B_SalvarPdf"), QStringLiteral("Salvar &PDF"),
                             QStringLiteral("Salva o relatório em um arquivo PDF"), this);
    B_Primeira =
        toolButton(QStringLiteral("B_Primeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"), this);
    B_Anterior = toolButton(QStringLiteral("B_Anterior"), QStringLiteral("<"), QStringLiteral("Página anterior"), this);
    B_Proxima = toolButton(QStringLiteral("B_Proxima"), QStringLiteral(">"), QStringLiteral("Próxima página"), this);
    B_Ultima = toolButton(QStringLiteral("B_Ultima"), QStringLiteral(">|"), QStringLiteral("Última página"), this);
    EditPagina = new QSpinBox(this);
    EditPagina->setObjectName(QStringLiteral("EditPagina"));
    EditPagina->setToolTip(QStringLiteral("Ir para a página ..."));
    // A document with no pages still gets a valid range of 1 to 1.
    EditPagina->setRange(1, std::max(1, document.pageCount()));
    // With tracking off, typing "12" does not jump to page 1 on the first keystroke; the value is
    // applied only when editing finishes.
    EditPagina->setKeyboardTracking(false);
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItems(zoomChoices());
    cbZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{B_Sair, B_Imprime, B_SalvarPdf, B_Primeira, B_Anterior,
                                                      EditPagina, B_Proxima, B_Ultima, cbZoom})
        tools->addWidget(w);
    tools->addStretch();

    // The preview widget holds only a raw pointer to m_printer, which lives as long as the dialog
    // does.
    ppViewer = new QPrintPreviewWidget(m_printer.get(), this);
    ppViewer->setObjectName(QStringLiteral("ppViewer"));
    // The preview widget asks for the pages whenever it re-renders, and each time they are painted
    // again from m_document.
    connect(ppViewer, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { paged::paint(m_document, *printer); });
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ppViewer, 1);
    layout->addWidget(lblStatus);

    // Closing accepts the dialog; the report has no Cancel result.
    connect(B_Sair, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Imprime, &QPushButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(B_SalvarPdf, &QPushButton::clicked, this, &TF_Preview::B_SalvarPdfClick);
    connect(B_Primeira, &QPushButton::clicked, this, [this] { goToPage(1); });
    // Out-of-range targets, such as page 0 from the first page, are clamped by goToPage().
    connect(B_Anterior, &QPushButton::clicked, this, [this] { goToPage(ppViewer->currentPage() - 1); });
    connect(B_Proxima, &QPushButton::clicked, this, [this] { goToPage(ppViewer->currentPage() + 1); });
    connect(B_Ultima, &QPushButton::clicked, this, [this] { goToPage(ppViewer->pageCount()); });
    // The comparison skips goToPage() when the value already matches the current page, for example
    // after a navigation button has moved the page.
    connect(EditPagina, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != ppViewer->currentPage())
            goToPage(page);
    });
    // activated fires only on a user choice, so setting the index from code inside setZoomChoice()
    // does not call it again.
    connect(cbZoom, &QComboBox::activated, this, &TF_Preview::setZoomChoice);
    connect(ppViewer, &QPrintPreviewWidget::previewChanged, this, &TF_Preview::showStatus);

    // The pages are laid out once, here, rather than when first painted.
    ppViewer->updatePreview();
    // Fitting to width is applied after updatePreview(), once the pages exist to measure.
    setZoomChoice(0);
    showStatus();
    resize(900, 700);
}

TF_Preview::~TF_Preview() = default;

// The index follows zoomChoices(): 0 fits to width, 1 fits the whole page, 2 is 1.0, and the rest
// are parsed percentages.
void TF_Preview::setZoomChoice(int index)
{
    cbZoom->setCurrentIndex(index);
    switch (index) {
    case 0:
        ppViewer->fitToWidth();
        break;
    case 1:
        ppViewer->fitInView();
        break;
    case 2:
        ppViewer->setZoomFactor(1.0);
        break;
    default: {
        // For index 6, "75%" loses its last character to become "75", which gives a zoom factor of
        // 0.75.
        const QString text = zoomChoices().value(index);
        ppViewer->setZoomFactor(QStringView(text).chopped(1).toDouble() / 100.0);
        break;
    }
    }
}

void TF_Preview::goToPage(int page)
{
    // With 5 pages, 0 becomes 1 and 6 becomes 5; with 0 pages the target is 1.
    page = std::clamp(page, 1, std::max(1, ppViewer->pageCount()));
    ppViewer->setCurrentPage(page);
    showStatus();
}

void TF_Preview::showStatus()
{
    // Called both directly and from previewChanged, so it reads the live page and count from the
    // widget.
    const int page = ppViewer->currentPage();
    const int count = ppViewer->pageCount();
    {
        // Blocking signals stops setValue() from emitting valueChanged and re-entering goToPage().
        const QSignalBlocker quiet(EditPagina);
        EditPagina->setMaximum(std::max(1, count));
        EditPagina->setValue(page);
    }
    B_Primeira->setEnabled(page > 1);
    B_Anterior->setEnabled(page > 1);
    // With a count of 0, both forward buttons are disabled, because no page is below the count.
    B_Proxima->setEnabled(page < count);
    B_Ultima->setEnabled(page < count);
    lblStatus->setText(QStringLiteral("Página %1 de %2").arg(page).arg(count));
}

// The printer is shared with the preview, so settings chosen here stay in effect for the next
// print from this dialog.
void TF_Preview::B_ImprimeClick()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Pages are painted straight to the chosen printer; a cancelled dialog prints nothing.
    paged::paint(m_document, *m_printer);
}

void TF_Preview::B_SalvarPdfClick()
{
    // The suggested file is the document title plus ".pdf", placed in the user's home folder.
    QString path = m_dialogs.saveFileName(QStringLiteral("Salvar PDF"),
                                          QDir::home().filePath(m_document.title() + QStringLiteral(".pdf")),
                                          QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    // The case-insensitive check keeps "R.PDF" as it is and turns "relatorio" into
    // "relatorio.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // Only a false from writePdf shows an error, and the message names the path that was tried.
    if (!paged::writePdf(m_document, path))
        seam::showError(m_dialogs, QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}
