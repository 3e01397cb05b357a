#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace seam {
class Dialogs;
class PagedDocument;
} // namespace seam

// The report preview ("Visualização", maximised): the pages at the width of
// the window to start with, page by page or by number, zoomed from the list,
// printed on a printer of the user's choice or saved as a PDF file.
//
// Child widgets carry their control names: ppViewer, B_Sair, B_Imprime,
// B_SalvarPdf, B_Primeira, B_Anterior, B_Proxima, B_Ultima, EditPagina,
// cbZoom, lblStatus.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    TF_Preview(const seam::PagedDocument& document, seam::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TF_Preview() override;

    QPrintPreviewWidget* ppViewer = nullptr;
    QPushButton* B_Sair = nullptr;
    QPushButton* B_Imprime = nullptr;
    QPushButton* B_SalvarPdf = nullptr;
    QPushButton* B_Primeira = nullptr;
    QPushButton* B_Anterior = nullptr;
    QPushButton* B_Proxima = nullptr;
    QPushButton* B_Ultima = nullptr;
    QSpinBox* EditPagina = nullptr;
    QComboBox* cbZoom = nullptr;
    QLabel* lblStatus = nullptr;

    // The zoom list's entries, in order.
    static const QStringList& zoomChoices();
    void setZoomChoice(int index);
    void goToPage(int page); // 1-based
    // Asks for a file name and writes the pages there as a PDF.
    void B_SalvarPdfClick();
    void B_ImprimeClick();

private:
    void showStatus();

    const seam::PagedDocument& m_document;
    seam::Dialogs& m_dialogs;
    std::unique_ptr<QPrinter> m_printer;
};
