#pragma once

#include <QString>

class QPagedPaintDevice;

namespace seam {
class PagedDocument;
}

// Paged documents onto paged devices: a printer, the preview's printer, a
// PDF file.
namespace paged {

// Paints pages [from, to] (0-based, inclusive; to < 0: up to the last) of
// `document` onto `device`, one device page each, on the document's paper
// without margins of the device's own.
void paint(const seam::PagedDocument& document, QPagedPaintDevice& device, int from = 0, int to = -1);
// Writes the whole document as a PDF file; false (and nothing left behind)
// when the file cannot be written.
bool writePdf(const seam::PagedDocument& document, const QString& path);

} // namespace paged
