/*
 * Lays the loaded report data out on A4 pages and draws them in two passes. Layout walks the
 * manifests in order: for each, a framed header block, then the item lines with each order's
 * remark and each item's optional criteria table, then the box and piece summaries. One PageFlow
 * hands out vertical space between kBodyTop and kBodyBottom. Its onNewPage hook records which
 * manifest owns each page, and its onContinue hook is swapped per section so the right column
 * titles repeat when content runs on to a new page. The page headers and footers are drawn only
 * after every manifest is laid out, because they need the final page count.
 */
#include "RelatorioExpedicaoLayout.h"

#include "DateFormat.h"
#include "PictureFormat.h"

#include <optional>

namespace {

// A4 with margins of 6.35 mm; every measure in points.
constexpr double kLeft = 18.0;
// 595.276 points is the A4 width; the right margin mirrors the left, so kWidth is 559.276 points.
constexpr double kRight = 595.276 - 18.0;
constexpr double kWidth = kRight - kLeft;
// The rule at 82 sits below the page header texts, whose last row ends at 67 + 12 = 79, and above
// the body, which starts at 88.
constexpr double kHeaderLine = 82.0;
constexpr double kBodyTop = 88.0;
constexpr double kFooterTop = 780.0;
// The body stops 6 points above the footer area, whose first texts are drawn at 784.
constexpr double kBodyBottom = kFooterTop - 6.0;

const ReportFont kTitle{14, true};
const ReportFont kHeading{9, true};
const ReportFont kHeader{9};
const ReportFont kBody{8};
const ReportFont kBodyBold{8, true};
const ReportFont kSmall{7};
const ReportFont kSmallBold{7, true};

const QColor kLineShade(232, 232, 232);
const QColor kTitleShade(210, 210, 210);

// kRow is the height of item, header and summary rows; kSmallRow is used only by the criteria rows
// under an item.
constexpr double kRow = 12.0;
constexpr double kSmallRow = 10.0;

// x is measured from the page's left edge; cells default to left-aligned and vertically centred.
struct Column {
    double x;
    double width;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};
constexpr Qt::Alignment kRightAligned = Qt::AlignRight | Qt::AlignVCenter;

// The item lines: "Carreg.", "Cliente", "Nome Fantasia", "Pedido",
// "Produto", "Descrição", "Qtde", "Peso" and the way of shipping.
const Column kCarreg{kLeft, 54};
// Each column starts 2 points after the previous one ends: kCarreg covers 0–54 from kLeft, so
// kCliente starts at 56.
const Column kCliente{kLeft + 56, 34};
const Column kFantasia{kLeft + 92, 92};
const Column kPedido{kLeft + 186, 42};
const Column kProduto{kLeft + 230, 40};
const Column kDescricao{kLeft + 272, 150};
const Column kQtde{kLeft + 424, 40, kRightAligned};
const Column kPeso{kLeft + 466, 52, kRightAligned};
// The shipping-way column takes what is left of the width: 559.276 − 521 = 38.276 points, and it
// has no title in itemTitles.
const Column kTipo{kLeft + 521, kWidth - 521};

// The summary by product.
const Column kResumoProduto{kLeft, 60};
const Column kResumoDescricao{kLeft + 62, 300};
const Column kResumoQuantidade{kLeft + 366, 90, kRightAligned};
const Column kResumoPeso{kLeft + 460, kWidth - 460, kRightAligned};

QString quantidade(const QVariant& v)
{
    // A null value prints as an empty cell rather than zero, so an item whose boxes cannot be
    // worked out shows a blank quantity.
    return v.isNull() ? QString() : picture::format(QStringLiteral("#,##0.###"), v.toDouble());
}

QString peso(const QVariant& v)
{
    return v.isNull() ? QString() : picture::format(QStringLiteral("#,##0.00"), v.toDouble());
}

QString quantidadeResumo(const QVariant& v)
{
    // Summary quantities use two decimals at most, while item lines allow three.
    return v.isNull() ? QString() : picture::format(QStringLiteral("#,##0.##"), v.toDouble());
}

class Layout {
public:
    // m_flow binds to *m_pages in the initialiser list, so m_pages must stay declared before
    // m_flow.
    Layout(const RelatorioExpedicaoDados& dados, const CabecalhoRelatorio& cabecalho)
        : m_dados(dados), m_cab(cabecalho), m_pages(std::make_unique<ReportPages>(kTituloRelatorioExpedicao)),
          m_flow(*m_pages, kBodyTop, kBodyBottom)
    {
        // Every new page appends the manifest being laid out, so m_manifestOfPage holds exactly
        // one entry per page, indexed by page number; pageFrames depends on this.
        m_flow.onNewPage = [this](int) { m_manifestOfPage.push_back(m_current); };
    }

    // Ownership of the pages moves to the caller, so a Layout serves a single run.
    std::unique_ptr<ReportPages> run()
    {
        for (const RomaneioRelatorio& r : m_dados.romaneios)
            manifest(r);
        // Frames come last because "Página %1 de %2" needs the total page count.
        pageFrames();
        return std::move(m_pages);
    }

private:
    ReportPages& pages() { return *m_pages; }
    int page() const { return m_flow.page(); }

    void cell(const Column& c, double y, double height, const QString& text, const ReportFont& font)
    {
        pages().text(page(), QRectF(c.x, y, c.width, height), text, font, c.align);
    }

    // "Label:" in bold and its value after it, within `width`.
    void field(double x, double y, double labelWidth, double width, const QString& label, const QString& value)
    {
        // The value box starts right after the label and stops 4 points short of `width`. For
        // example, field(x, y, 48, 100, …) gives a 48-point label and a 48-point value.
        pages().text(page(), QRectF(x, y, labelWidth, kRow), label, kBodyBold);
        pages().text(page(), QRectF(x + labelWidth, y, width - labelWidth - 4, kRow), value, kBody);
    }

    void manifest(const RomaneioRelatorio& r)
    {
        // m_current is set before newPage, so the onNewPage hook credits this page to the new
        // manifest.
        m_current = r.sequencialRomaneio;
        // Cleared before the new page, so no item titles are drawn above the manifest header.
        m_flow.onContinue = nullptr;
        m_flow.newPage();
        manifestHeader(r);

        // Installed only after the header, so header space taken at the top of the page never
        // triggers item titles.
        m_flow.onContinue = [this] { itemTitles(); };
        itemTitles();
        // −1 matches no page, so the first line always counts as the start of a page and prints
        // its client and order.
        m_pageOfLastLine = -1;
        // An empty optional means there was no previous line, so the first line is a new position
        // even when its loading position is null.
        std::optional<QVariant> carregamento; // loading position of the previous line
        bool shaded = false;
        for (qsizetype i = 0; i < r.linhas.size(); ++i) {
            const LinhaRelatorio& l = r.linhas.at(i);
            const bool firstOfOrder = i == 0 || r.linhas.at(i - 1).sequencialPedido != l.sequencialPedido;
            const bool lastOfOrder =
                i + 1 == r.linhas.size() || r.linhas.at(i + 1).sequencialPedido != l.sequencialPedido;
            if (firstOfOrder)
                shaded = false;
            // Shading alternates within an order and restarts at each order, so each order's first
            // line is shaded. For example, an order of three lines gives shaded, plain, shaded,
            // and the next order starts shaded again.
            shaded = !shaded;
            const bool newPosition = !carregamento || *carregamento != l.ordemCarregamento;
            carregamento = l.ordemCarregamento;
            itemLine(l, newPosition, shaded, firstOfOrder);
            if (lastOfOrder)
                orderFooter(l);
        }
        // Cleared so the summary's space requests do not repeat the item titles.
        m_flow.onContinue = nullptr;
        summary(r);
    }

    void manifestHeader(const RomaneioRelatorio& r)
    {
        const double observacaoWidth = kWidth - 58;
        const double observacao = std::max(kRow, pages().wrappedHeight(r.observacoes, kBody, observacaoWidth));
        // The block is four rows of fields plus the remark height plus 6 points of padding. For a
        // one-line remark that is 48 + 12 + 6 = 66 points, and 72 points are taken, leaving a
        // 6-point gap below the frame.
        const double height = 4 * kRow + observacao + 6;
        const double top = m_flow.take(height + 6);
        double y = top + 3;
        field(kLeft + 3, y, 48, 100, QStringLiteral("Romaneio:"), QString::number(r.sequencialRomaneio));
        field(kLeft + 103, y, 28, 90, QStringLiteral("Data:"), datefmt::date(r.dataSaida));
        field(kLeft + 193, y, 40, 70, QStringLiteral("Pedidos:"), QString::number(r.pedido));
        field(kLeft + 263, y, 30, 110, QStringLiteral("Placa:"), r.placaVeiculo);
        // Only the time is shown; an invalid departure time leaves the field empty.
        field(kLeft + 373, y, 50, kWidth - 376, QStringLiteral("Hora Saída:"),
              r.dataHoraSaida.isValid() ? r.dataHoraSaida.toString(QStringLiteral("H:mm:ss")) : QString());
        y += kRow;
        field(kLeft + 3, y, 36, 360, QStringLiteral("Agente:"), r.agente);
        field(kLeft + 363, y, 18, 40, QStringLiteral("UF:"), r.ufAgente);
        field(kLeft + 403, y, 34, kWidth - 406, QStringLiteral("Cidade:"), r.cidadeAgente);
        y += kRow;
        field(kLeft + 3, y, 68, 300, QStringLiteral("Transportadora:"), r.transportadora);
        field(kLeft + 303, y, 46, kWidth - 306, QStringLiteral("Motorista:"), r.nomeMotorista);
        y += kRow;
        field(kLeft + 3, y, 60, 300, QStringLiteral("Entregador 1:"), r.nomeEntregador1);
        field(kLeft + 303, y, 60, kWidth - 306, QStringLiteral("Entregador 2:"), r.nomeEntregador2);
        y += kRow;
        pages().text(page(), QRectF(kLeft + 3, y, 54, kRow), QStringLiteral("Observação:"), kBodyBold);
        pages().wrappedText(page(), QRectF(kLeft + 58, y + 1.5, observacaoWidth - 4, observacao), r.observacoes, kBody);
        // The frame is drawn last, around the height computed before any text was placed.
        pages().frame(page(), QRectF(kLeft, top, kWidth, height));
    }

    void itemTitles()
    {
        // The extra point leaves a gap between the shaded title row and the first item line.
        const double y = m_flow.take(kRow + 1);
        pages().shade(page(), QRectF(kLeft, y, kWidth, kRow), kTitleShade);
        cell(kCarreg, y, kRow, QStringLiteral("Carreg."), kBodyBold);
        cell(kCliente, y, kRow, QStringLiteral("Cliente"), kBodyBold);
        cell(kFantasia, y, kRow, QStringLiteral("Nome Fantasia"), kBodyBold);
        cell(kPedido, y, kRow, QStringLiteral("Pedido"), kBodyBold);
        cell(kProduto, y, kRow, QStringLiteral("Produto"), kBodyBold);
        cell(kDescricao, y, kRow, QStringLiteral("Descrição"), kBodyBold);
        cell(kQtde, y, kRow, QStringLiteral("Qtde"), kBodyBold);
        cell(kPeso, y, kRow, QStringLiteral("Peso"), kBodyBold);
    }

    // The columns of an item's criteria, chosen by its first criterion.
    struct CriteriaColumns {
        QStringList titles;
        QList<Column> columns;
    };
    // The criteria table sits under the product and description columns, starting at kProduto.x.
    // "P" and "V" get dates and quantity, "C" gets quantity, quality and classification, and any
    // other kind gets lot number and quantity.
    static CriteriaColumns criteriaColumns(const QString& criterio)
    {
        const double x = kProduto.x;
        if (criterio == QLatin1String("P") || criterio == QLatin1String("V"))
            return {{QStringLiteral("Data Inicial"), QStringLiteral("Data Final"), QStringLiteral("Quantidade")},
                    {{x, 70}, {x + 72, 70}, {x + 144, 56, kRightAligned}}};
        if (criterio == QLatin1String("C"))
            return {{QStringLiteral("Quantidade"), QStringLiteral("Qualidade"), QStringLiteral("Classificação")},
                    {{x, 56, kRightAligned}, {x + 62, 110}, {x + 176, 110}}};
        return {{QStringLiteral("Número do Lote"), QStringLiteral("Quantidade")},
                {{x, 70}, {x + 72, 56, kRightAligned}}};
    }
    // Values come in the same order as the titles of criteriaColumns for the same kind; a null lot
    // number prints empty.
    static QStringList criteriaValues(const QString& kind, const CriterioRelatorio& k)
    {
        const QString qtde = quantidade(k.quantidade);
        if (kind == QLatin1String("P") || kind == QLatin1String("V"))
            return {datefmt::date(k.dataInicial), datefmt::date(k.dataFinal), qtde};
        if (kind == QLatin1String("C"))
            return {qtde, k.descQualidade, k.descClassificacao};
        return {k.numeroLote.isNull() ? QString() : k.numeroLote.toString(), qtde};
    }

    // The loading position and its client print on the first line of the
    // position, the order's number on the first line of the order; both
    // again on the first line of a page the lines run on to.
    void itemLine(const LinhaRelatorio& l, bool newPosition, bool shaded, bool firstOfOrder)
    {
        const double descricao = pages().wrappedHeight(l.descricaoProduto, kBody, kDescricao.width);
        // A line grows with the wrapped description plus 2 points of padding, and is never shorter
        // than one row.
        const double line = std::max(kRow, descricao + 2);
        const bool criterios = m_cab.imprimeCriterio && !l.criterios.isEmpty();
        // The criteria block has a caption row, a title row, one row per criterion and 2 points of
        // padding. With three criteria that is 20 + 30 + 2 = 52 points.
        const double criteria = criterios ? 2 * kSmallRow + kSmallRow * double(l.criterios.size()) + 2 : 0;
        // The line and its criteria block are taken together, so the block always stays on the
        // same page as its item.
        const double y = m_flow.take(line + criteria);
        // The page differs from the last line's page only when this take moved on to a new page.
        const bool pageStart = page() != m_pageOfLastLine;
        m_pageOfLastLine = page();
        if (shaded)
            pages().shade(page(), QRectF(kLeft, y, kWidth, line), kLineShade);
        if (newPosition || pageStart) {
            cell(kCarreg, y, kRow, l.descricaoOrdemCarregamento, kBody);
            cell(kCliente, y, kRow, l.codigoCliente.isNull() ? QString() : l.codigoCliente.toString(), kBody);
            cell(kFantasia, y, kRow, l.nomeFantazia, kBody);
        }
        if (firstOfOrder || pageStart)
            cell(kPedido, y, kRow, QString::number(l.sequencialPedido), kBody);
        cell(kProduto, y, kRow, l.codigoProduto, kBody);
        pages().wrappedText(page(), QRectF(kDescricao.x, y + 1.5, kDescricao.width, descricao), l.descricaoProduto,
                            kBody);
        cell(kQtde, y, kRow, quantidade(l.quantidade), kBody);
        cell(kPeso, y, kRow, peso(l.peso), kBody);
        cell(kTipo, y, kRow, l.tipoEmbarque, kSmall);
        if (!criterios)
            return;

        double cy = y + line;
        pages().text(page(), QRectF(kProduto.x, cy, 200, kSmallRow), QStringLiteral("Critérios de Expedição"),
                     kSmallBold);
        cy += kSmallRow;
        // Every criterion of the item is printed under the columns chosen by its first criterion.
        const QString kind = l.criterios.first().criterio;
        const CriteriaColumns cols = criteriaColumns(kind);
        for (qsizetype i = 0; i < cols.columns.size(); ++i)
            cell(cols.columns.at(i), cy, kSmallRow, cols.titles.at(i), kSmallBold);
        // The rule under the criteria titles runs from the product column to the right edge of the
        // weight column.
        pages().line(page(), QLineF(kProduto.x, cy + kSmallRow, kPeso.x + kPeso.width, cy + kSmallRow), 0.3);
        for (const CriterioRelatorio& k : l.criterios) {
            cy += kSmallRow;
            const QStringList values = criteriaValues(kind, k);
            for (qsizetype i = 0; i < cols.columns.size(); ++i)
                cell(cols.columns.at(i), cy, kSmallRow, values.value(i), kSmall);
        }
    }

    void orderFooter(const LinhaRelatorio& l)
    {
        // With no remark nothing is printed, not even the arrival and departure lines.
        if (l.observacaoExpedicao.isEmpty())
            return;
        const double x = kCliente.x;
        // The text starts 56 points after x, so x + 56 + textWidth ends exactly at kRight.
        const double textWidth = kRight - x - 56;
        const double observacao = std::max(kRow, pages().wrappedHeight(l.observacaoExpedicao, kBody, textWidth) + 2);
        // 18 points are reserved for the arrival and departure time line when the header options
        // ask for it.
        const double linhas = m_cab.imprimeLinhasObservacao ? 18 : 0;
        const double y = m_flow.take(observacao + linhas + 2);
        pages().text(page(), QRectF(x, y, 54, kRow), QStringLiteral("Observação:"), kBodyBold);
        pages().wrappedText(page(), QRectF(x + 56, y + 1.5, textWidth, observacao), l.observacaoExpedicao, kBody);
        if (linhas > 0) {
            const double ly = y + observacao + 4;
            pages().text(page(), QRectF(x, ly, 220, kRow), QStringLiteral("Hora Chegada:     _____:_____:_____"),
                         kBody);
            pages().text(page(), QRectF(x + 240, ly, 220, kRow), QStringLiteral("Hora Saída:     _____:_____:_____"),
                         kBody);
        }
        // The closing rule lies 1 point below the reserved space, inside the extra 2 points taken.
        pages().line(page(), QLineF(kLeft, y + observacao + linhas + 1, kRight, y + observacao + linhas + 1), 0.3);
    }

    void summaryTitles(const QString& especie)
    {
        // The species caption and the shaded title row are taken as one block, so they never split
        // across pages.
        const double y = m_flow.take(2 * kRow + 1);
        pages().text(page(), QRectF(kLeft, y, 200, kRow), especie, kBodyBold);
        const double ty = y + kRow;
        pages().shade(page(), QRectF(kLeft, ty, kWidth, kRow), kTitleShade);
        cell(kResumoProduto, ty, kRow, QStringLiteral("Produto"), kBodyBold);
        cell(kResumoDescricao, ty, kRow, QStringLiteral("Descrição"), kBodyBold);
        cell(kResumoQuantidade, ty, kRow, QStringLiteral("Total (Unidades)"), kBodyBold);
        cell(kResumoPeso, ty, kRow, QStringLiteral("Total (Quilos)"), kBodyBold);
    }

    void summaryTable(const QString& especie, const QString& total, const ResumoRelatorio& resumo)
    {
        m_flow.skip(4);
        // The titles do not stay behind alone at the foot of a page.
        if (!m_flow.fits(3 * kRow + 1))
            m_flow.newPage();
        summaryTitles(especie);
        // especie is copied into the hook, so repeated titles name the same species.
        m_flow.onContinue = [this, especie] { summaryTitles(especie); };
        for (const ProdutoResumo& p : resumo.produtos) {
            const double y = m_flow.take(kRow);
            // Shading follows the row flag that came with the data, not a counter kept here.
            if (p.linha == 1)
                pages().shade(page(), QRectF(kLeft, y, kWidth, kRow), kLineShade);
            cell(kResumoProduto, y, kRow, p.codigoProduto, kBody);
            cell(kResumoDescricao, y, kRow, p.descricaoProduto, kBody);
            cell(kResumoQuantidade, y, kRow, quantidadeResumo(p.quantidade), kBody);
            cell(kResumoPeso, y, kRow, peso(p.peso), kBody);
        }
        // Cleared before the total row, so a page break at the totals does not repeat the titles.
        m_flow.onContinue = nullptr;
        const double y = m_flow.take(kRow + 2);
        pages().line(page(), QLineF(kResumoQuantidade.x, y + 1, kRight, y + 1), 0.5);
        cell(Column{kResumoDescricao.x, kResumoDescricao.width, kRightAligned}, y + 2, kRow, total, kBodyBold);
        // The totals print the accumulated values that came with the data, not a sum of the rows
        // drawn here.
        cell(kResumoQuantidade, y + 2, kRow, quantidadeResumo(resumo.quantidadeAcumulada), kBodyBold);
        cell(kResumoPeso, y + 2, kRow, peso(resumo.pesoAcumulado), kBodyBold);
    }

    void summary(const RomaneioRelatorio& r)
    {
        m_flow.skip(8);
        // The heading moves to a new page unless its 14 points and four more rows fit, so it is
        // not left alone at a page foot.
        if (!m_flow.fits(14 + 4 * kRow))
            m_flow.newPage();
        const double y = m_flow.take(14);
        pages().text(page(), QRectF(kLeft, y, kWidth, 14), QStringLiteral("Resumo por Produto"), kHeading);
        summaryTable(QStringLiteral("Caixa"), QStringLiteral("Total Caixas"), r.caixas);
        summaryTable(QStringLiteral("Peça"), QStringLiteral("Total Peças"), r.pecas);
        // The grand total adds the box and piece accumulations. Its quantity uses "0.00" and its
        // weight ",0.000", patterns that differ from the per-table totals.
        const double gy = m_flow.take(kRow + 4) + 2;
        pages().line(page(), QLineF(kResumoQuantidade.x, gy, kRight, gy), 0.8);
        cell(Column{kResumoDescricao.x, kResumoDescricao.width, kRightAligned}, gy + 1, kRow,
             QStringLiteral("Total Geral"), kBodyBold);
        cell(kResumoQuantidade, gy + 1, kRow,
             picture::format(QStringLiteral("0.00"), r.caixas.quantidadeAcumulada + r.pecas.quantidadeAcumulada),
             kBodyBold);
        cell(kResumoPeso, gy + 1, kRow,
             picture::format(QStringLiteral(",0.000"), r.caixas.pesoAcumulado + r.pecas.pesoAcumulado), kBodyBold);
    }

    // The header and footer of every page, once the number of pages is known.
    void pageFrames()
    {
        const int count = pages().pageCount();
        // The user name comes from the first manifest and is printed on every page; it is empty
        // when there are no manifests.
        const QString usuario = m_dados.romaneios.isEmpty() ? QString() : m_dados.romaneios.first().usuario;
        const QString impressao = datefmt::date(m_cab.impressao) + QLatin1Char(' ') + datefmt::time(m_cab.impressao);
        for (int p = 0; p < count; ++p) {
            ReportPages& pg = pages();
            pg.image(p, QRectF(kLeft, 18, 80, 50), m_cab.logotipo);
            pg.text(p, QRectF(kLeft, 18, kWidth, 20),
                    QStringLiteral("Expedição - Romaneio: ") + QString::number(m_manifestOfPage.at(std::size_t(p))),
                    kTitle, Qt::AlignCenter);
            pg.text(p, QRectF(kLeft + 100, 40, kWidth - 100, 13), QStringLiteral("Empresa: ") + m_cab.empresa, kHeader);
            pg.text(p, QRectF(kLeft + 100, 55, kWidth - 100, 12), QStringLiteral("Família: ") + m_cab.familias, kBody);
            pg.text(p, QRectF(kLeft + 100, 67, kWidth - 100, 12), QStringLiteral("Grupo: ") + m_cab.grupos, kBody);
            pg.line(p, QLineF(kLeft, kHeaderLine, kRight, kHeaderLine), 0.8);

            // The signature lines sit between kFooterTop (780) and the bottom rule at 804.
            pg.text(p, QRectF(kLeft, 784, 50, kRow), QStringLiteral("Motorista:"), kBodyBold);
            pg.line(p, QLineF(kLeft + 50, 794, kLeft + 270, 794), 0.5);
            pg.text(p, QRectF(kLeft + 290, 784, 62, kRow), QStringLiteral("Placa Veículo"), kBodyBold);
            pg.line(p, QLineF(kLeft + 354, 794, kRight, 794), 0.5);
            pg.line(p, QLineF(kLeft, 804, kRight, 804), 0.5);
            pg.text(p, QRectF(kLeft, 806, 120, 11), QStringLiteral("TOLVANIC Software"), kSmall);
            pg.text(p, QRectF(kLeft + 130, 806, 100, 11), impressao, kSmall);
            pg.text(p, QRectF(kLeft + 240, 806, 180, 11), usuario, kSmall);
            // Page numbers run across the whole document, not per manifest.
            pg.text(p, QRectF(kRight - 120, 806, 120, 11), QStringLiteral("Página %1 de %2").arg(p + 1).arg(count),
                    kSmall, kRightAligned);
        }
    }

    // Both references are held only for the life of the Layout, so the data and header must
    // outlive run.
    const RelatorioExpedicaoDados& m_dados;
    const CabecalhoRelatorio& m_cab;
    std::unique_ptr<ReportPages> m_pages;
    PageFlow m_flow;
    std::vector<qint64> m_manifestOfPage;
    qint64 m_current = 0;
    int m_pageOfLastLine = -1; // the page of the last item line printed
};

} // namespace

std::unique_ptr<ReportPages> montarRelatorioExpedicao(const RelatorioExpedicaoDados& dados,
                                                      const CabecalhoRelatorio& cabecalho)
{
    // The temporary Layout lives only for this call, during which its references to dados and
    // cabecalho stay valid.
    return Layout(dados, cabecalho).run();
}
