#include "PagedOutput.h"

#include "Interaction.h"

#include <QFile>

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace paged {

void paint(const seam::PagedDocument& document, QPagedPaintDevice& device, int from, int to)
{
    const int last = document.pageCount() - 1;
    if (to < 0 || to > last)
        to = last;
    from = std::max(from, 0);
    if (from > to)
        return;

    // The document places everything from the paper's corner; a device that
    // keeps margins of its own (a printer's unprintable edge) has its origin
    // further in, which the translation below takes back.
    const QPageSize paper(document.paperSize(), QPageSize::Point, QString(), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
    const QPointF origin = device.pageLayout().paintRectPoints().topLeft();

    QPainter painter;
    if (!painter.begin(&device))
        return;
    const double scale = device.logicalDpiX() / 72.0;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.translate(-origin);
        document.paintPage(painter, page);
        painter.restore();
    }
    painter.end();
}

bool writePdf(const seam::PagedDocument& document, const QString& path)
{
    // Written beside the file and moved over it at the end: a failure never
    // leaves half a PDF under the name asked for.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(document.title());
        pdf.setCreator(QStringLiteral("Expedição"));
        paint(document, pdf);
    }
    return file.commit();
}

} // namespace paged
