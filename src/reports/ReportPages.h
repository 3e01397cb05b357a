#pragma once

#include "Interaction.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <variant>
#include <vector>

// How a piece of report text looks: size in points, weight, slant.
struct ReportFont {
    int size = 8;
    bool bold = false;
    bool italic = false;
};

// A report laid out in pages of positioned pieces (text, lines, shades,
// pictures), in points from the paper's corner. The layout is done once,
// with the measures below; painting only replays it, on any device.
class ReportPages : public seam::PagedDocument {
public:
    explicit ReportPages(QString title, QSizeF paper = a4());
    ~ReportPages() override;

    static QSizeF a4() { return {595.276, 841.89}; }

    QString title() const override { return m_title; }
    QSizeF paperSize() const override { return m_paper; }
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(QPainter& painter, int page) const override;

    // A new empty page at the end; its index.
    int addPage();

    // One line of text in `box`, cut short with "…" when it is too long.
    void text(int page, const QRectF& box, const QString& text, const ReportFont& font,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // Text broken into lines at word boundaries, from the top of `box`.
    void wrappedText(int page, const QRectF& box, const QString& text, const ReportFont& font);
    void line(int page, const QLineF& line, double width = 0.5);
    void shade(int page, const QRectF& box, const QColor& colour);
    void frame(int page, const QRectF& box, double width = 0.5);
    // The picture fitted into `box`, in proportion, at its left.
    void image(int page, const QRectF& box, const QImage& picture);

    // Measures, in points.
    double lineHeight(const ReportFont& font) const;
    double textWidth(const QString& text, const ReportFont& font) const;
    double wrappedHeight(const QString& text, const ReportFont& font, double width) const;

private:
    struct Text {
        QRectF box;
        QString text;
        ReportFont font;
        Qt::Alignment align;
        bool wrap;
    };
    struct Line {
        QLineF line;
        double width;
    };
    struct Shade {
        QRectF box;
        QColor colour;
    };
    struct Frame {
        QRectF box;
        double width;
    };
    struct Picture {
        QRectF box;
        QImage image;
    };
    using Piece = std::variant<Text, Line, Shade, Frame, Picture>;

    struct FontAndMetrics {
        QFont font;
        QFontMetricsF metrics;
    };
    const FontAndMetrics& resolved(const ReportFont& font) const;
    std::vector<Piece>& pieces(int page);

    QString m_title;
    QSizeF m_paper;
    std::vector<std::vector<Piece>> m_pages;
    mutable std::map<int, FontAndMetrics> m_fonts; // by size and style
};

// Places bands one below the other in the body of the pages (between
// `top` and `bottom`), starting a new page when a band does not fit.
class PageFlow {
public:
    PageFlow(ReportPages& pages, double top, double bottom);

    ReportPages& pages() const { return m_pages; }
    int page() const { return m_page; }
    double y() const { return m_y; }
    double bottom() const { return m_bottom; }

    // Starts a new page (onNewPage runs for it).
    void newPage();
    // Room for a band of `height`: the y where it starts, on this page or,
    // when it does not fit, at the top of a new one (after onContinue has
    // placed what a continued list repeats).
    double take(double height);
    // Moves down without placing anything (a gap; never starts a page).
    void skip(double height);
    bool fits(double height) const { return m_page >= 0 && m_y + height <= m_bottom; }

    // Runs for every new page, before anything is placed on it.
    std::function<void(int page)> onNewPage;
    // Runs after a page break that take() made in the middle of a list: the
    // titles of the list again, through take().
    std::function<void()> onContinue;

private:
    ReportPages& m_pages;
    double m_top;
    double m_bottom;
    int m_page = -1;
    double m_y = 0;
    bool m_continuing = false;
};
