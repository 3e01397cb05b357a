/*
 * Records a report as a list of placed pieces per page and replays them onto any painter, so
 * printer, preview and PDF all paint the same layout. Fonts are resolved once per size and style
 * and cached, and the measuring functions use those same fonts, so the room measured during layout
 * is the room the text takes when painted. A page must exist through addPage before pieces are
 * added to it, and pieces are painted in the order they were added, so later ones lie over earlier
 * ones. PageFlow stacks bands down the body of the pages, breaking to a new page through take()
 * and calling onNewPage and then onContinue on each break.
 */
#include "ReportPages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace {

constexpr int kWrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

ReportPages::ReportPages(QString title, QSizeF paper) : m_title(std::move(title)), m_paper(paper) {}

ReportPages::~ReportPages() = default;

const ReportPages::FontAndMetrics& ReportPages::resolved(const ReportFont& f) const
{
    // Each size gets four slots for its styles, so size 10 bold is 42 and size 10 italic is 41;
    // the key is distinct for every size and style pair.
    const int key = f.size * 4 + (f.bold ? 2 : 0) + (f.italic ? 1 : 0);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        // One family for every report, condensed where the workstation has
        // the condensed faces. The layout is measured with it, so the same
        // text takes the same room on screen, on paper and in a PDF.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStretch(QFont::Condensed);
        // Sizes are in points and the painter's unit is the point: a pixel
        // size, which the painter's scale carries to the device.
        font.setPixelSize(f.size);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        // std::map keeps its nodes in place, so references returned for earlier fonts stay valid
        // while new fonts are added.
        it = m_fonts.try_emplace(key, FontAndMetrics{font, QFontMetricsF(font)}).first;
    }
    return it->second;
}

int ReportPages::addPage()
{
    m_pages.emplace_back();
    // The index is the new size minus one, so the first page is 0.
    return int(m_pages.size()) - 1;
}

std::vector<ReportPages::Piece>& ReportPages::pieces(int page)
{
    // at() throws std::out_of_range for a page that was never added, instead of writing past the
    // end.
    return m_pages.at(std::size_t(page));
}

void ReportPages::text(int page, const QRectF& box, const QString& text, const ReportFont& font, Qt::Alignment align)
{
    // Empty text adds no piece at all.
    if (!text.isEmpty())
        pieces(page).emplace_back(Text{box, text, font, align, false});
}

void ReportPages::wrappedText(int page, const QRectF& box, const QString& text, const ReportFont& font)
{
    if (!text.isEmpty())
        pieces(page).emplace_back(Text{box, text, font, Qt::AlignLeft | Qt::AlignTop, true});
}

void ReportPages::line(int page, const QLineF& line, double width)
{
    pieces(page).emplace_back(Line{line, width});
}

void ReportPages::shade(int page, const QRectF& box, const QColor& colour)
{
    pieces(page).emplace_back(Shade{box, colour});
}

void ReportPages::frame(int page, const QRectF& box, double width)
{
    pieces(page).emplace_back(Frame{box, width});
}

void ReportPages::image(int page, const QRectF& box, const QImage& picture)
{
    if (!picture.isNull())
        pieces(page).emplace_back(Picture{box, picture});
}

double ReportPages::lineHeight(const ReportFont& font) const
{
    return resolved(font).metrics.height();
}

double ReportPages::textWidth(const QString& text, const ReportFont& font) const
{
    return resolved(font).metrics.horizontalAdvance(text);
}

double ReportPages::wrappedHeight(const QString& text, const ReportFont& font, double width) const
{
    if (text.isEmpty())
        return 0;
    // The height of 1e6 leaves wrapping limited only by the width, so the result is the full
    // height of every broken line.
    return resolved(font).metrics.boundingRect(QRectF(0, 0, width, 1e6), kWrapFlags, text).height();
}

void ReportPages::paintPage(QPainter& painter, int page) const
{
    // An out-of-range page paints nothing.
    if (page < 0 || page >= pageCount())
        return;
    // Saving and restoring keeps the font, pen, brush and hints set below from reaching the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Piece& piece : m_pages.at(std::size_t(page))) {
        if (const auto* t = std::get_if<Text>(&piece)) {
            const FontAndMetrics& f = resolved(t->font);
            painter.setFont(f.font);
            painter.setPen(Qt::black);
            if (t->wrap) {
                painter.drawText(t->box, kWrapFlags, t->text);
            } else {
                // Single-line text is cut with "…" to the box width, measured with the same cached
                // metrics used for layout.
                const QString shown = f.metrics.elidedText(t->text, Qt::ElideRight, t->box.width());
                painter.drawText(t->box, int(t->align) | Qt::TextSingleLine, shown);
            }
        } else if (const auto* l = std::get_if<Line>(&piece)) {
            painter.setPen(QPen(Qt::black, l->width));
            painter.drawLine(l->line);
        } else if (const auto* s = std::get_if<Shade>(&piece)) {
            painter.fillRect(s->box, s->colour);
        } else if (const auto* fr = std::get_if<Frame>(&piece)) {
            painter.setPen(QPen(Qt::black, fr->width));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(fr->box);
        } else if (const auto* p = std::get_if<Picture>(&piece)) {
            QSizeF size = p->image.size();
            // The picture keeps its proportions: a 200 by 100 image in a 100 by 100 box is drawn
            // 100 by 50, from the box's top-left corner.
            size.scale(p->box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(p->box.topLeft(), size), p->image);
        }
    }
    painter.restore();
}

PageFlow::PageFlow(ReportPages& pages, double top, double bottom) : m_pages(pages), m_top(top), m_bottom(bottom) {}

void PageFlow::newPage()
{
    m_page = m_pages.addPage();
    // Every page starts its bands at the top of the body.
    m_y = m_top;
    if (onNewPage)
        onNewPage(m_page);
}

// Before the first newPage m_page is -1, so fits() fails and the first take() starts page 0.
// Example with top 50 and bottom 800: at y 780 a band of 30 does not fit, so a new page starts at
// 50, onContinue may take 12 for titles, and the band is placed at 62, leaving y at 92.
double PageFlow::take(double height)
{
    if (!fits(height)) {
        newPage();
        // What a list repeats at the top of its next page; a band taller
        // than a whole page goes there anyway, cut at the bottom.
        if (onContinue && !m_continuing) {
            // The flag stops the titles' own take() calls from running onContinue again when they
            // break a page themselves.
            m_continuing = true;
            onContinue();
            m_continuing = false;
        }
    }
    const double at = m_y;
    m_y += height;
    return at;
}

void PageFlow::skip(double height)
{
    // Clamping to the bottom means any later take() of a positive height starts a new page.
    m_y = std::min(m_y + height, m_bottom);
}
