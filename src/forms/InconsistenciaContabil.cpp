/*
 * Lists the accounting inconsistencies stored in a table and prints them as an HTML report. `open`
 * fills the company and period strings from the shared services and then opens the query;
 * `reportHtml` reads those strings and the query's rows, so it depends on `open` having run first.
 * `reportDocument` wraps the HTML in a text document with a fixed font and title, and `imprime`
 * prints that document, showing a warning when printing fails.
 */
#include "InconsistenciaContabil.h"

#include "DateFormat.h"
#include "Session.h"
#include "SharedServices.h"

#include <QFont>
#include <QTextDocument>

// The description is cut to its first 250 characters; the rows come ordered by date, then by
// species.
const QString InconsistenciaContabil::kSqlInconsistencia =
    QStringLiteral("SELECT I.CODIGO_EMPRESA, I.DATA, I.CHAVE, I.ESPECIE, I.DOCUMENTO,"
                   "       substr(I.DESCRICAO_ERRO, 1, 250) AS DESCRICAO"
                   "  FROM ZARLO_FIS.INCONSISTENCIA_CONTABILIZACAO I"
                   " ORDER BY I.DATA, I.ESPECIE");

const QString InconsistenciaContabil::kTituloRelatorio = QStringLiteral("Relação Inconsistências Contabilização");

namespace {

// One report column: the query field it reads, its header text, its HTML alignment, and whether it
// stays on one line.
struct ReportColumn {
    const char* field;
    const char* caption;
    const char* align;
    bool nowrap;
};

// Codes and dates keep their natural width on one line; the description
// takes the rest of the line and wraps.
const ReportColumn kColumns[] = {
    {"codigo_empresa", "Empresa", "right", true},
    {"data", "Data", "center", true},
    {"chave", "Chave", "left", true},
    {"especie", "Espécie", "left", true},
    {"documento", "Documento", "left", true},
    {"descricao", "Descrição", "left", false},
};

// Only the description column is not nowrap, so it alone gets width 100% and takes up the space
// the other columns leave.
QString nowrap(const ReportColumn& c)
{
    return c.nowrap ? QStringLiteral(" style=\"white-space: nowrap;\"") : QStringLiteral(" width=\"100%\"");
}

QString cellText(const Dataset& ds, int row, const char* field)
{
    // A field the query lacks gives an empty cell rather than an error.
    const int column = ds.fieldIndex(QString::fromLatin1(field));
    const QVariant v = column < 0 ? QVariant() : ds.value(row, column);
    if (v.isNull())
        return QString();
    // The posting's date is what matters; its time only orders the rows.
    if (qstrcmp(field, "data") == 0)
        return datefmt::date(v.toDateTime());
    return v.toString();
}

} // namespace

InconsistenciaContabil::InconsistenciaContabil(Session& session) : Q_Inconsistencia(session.db), m_session(session)
{
    Q_Inconsistencia.setSql(kSqlInconsistencia);
}

void InconsistenciaContabil::open()
{
    SharedServices& services = m_session.services;
    // The company name is printed in upper case.
    sEmpresaContabil = services.companyName(services.currentCompany()).toUpper();
    const QString hoje = datefmt::date(services.serverDateTime());
    // The period covers just the server's current date, written as that date, " a ", and the same
    // date again.
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
    Q_Inconsistencia.open();
}

QString InconsistenciaContabil::reportHtml() const
{
    QString html;
    // Every text is HTML-escaped, so characters such as < or & in names or descriptions are
    // printed as text and do not break the markup.
    html += QStringLiteral("<h2 align=\"center\">%1</h2>").arg(kTituloRelatorio.toHtmlEscaped());
    html += QStringLiteral("<p><b>Empresa:</b> %1<br><b>Período:</b> %2</p>")
                .arg(sEmpresaContabil.toHtmlEscaped(), sPeriodoContabil.toHtmlEscaped());
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\""
                           " style=\"border-collapse: collapse; border-color: #808080;\">");
    // The header row repeats on every page.
    html += QStringLiteral("<thead><tr>");
    for (const ReportColumn& c : kColumns)
        html += QStringLiteral("<th align=\"%1\"%2 bgcolor=\"#e8e8e8\">%3</th>")
                    .arg(QString::fromLatin1(c.align), nowrap(c), QString::fromUtf8(c.caption));
    html += QStringLiteral("</tr></thead>");
    for (int row = 0; row < Q_Inconsistencia.rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (const ReportColumn& c : kColumns)
            html += QStringLiteral("<td align=\"%1\" valign=\"top\"%2>%3</td>")
                        .arg(QString::fromLatin1(c.align), nowrap(c),
                             cellText(Q_Inconsistencia, row, c.field).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // The total is the query's row count, the same as the number of table rows written above.
    html += QStringLiteral("<p>Total de inconsistências: %1</p>").arg(Q_Inconsistencia.rowCount());
    return html;
}

std::unique_ptr<QTextDocument> InconsistenciaContabil::reportDocument() const
{
    // The caller owns the document; imprime frees it when it leaves scope.
    auto doc = std::make_unique<QTextDocument>();
    QFont font;
    // Listing several families lets the first one installed on the system be used.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(9);
    doc->setDefaultFont(font);
    doc->setMetaInformation(QTextDocument::DocumentTitle, kTituloRelatorio);
    doc->setHtml(reportHtml());
    return doc;
}

void InconsistenciaContabil::imprime()
{
    const std::unique_ptr<QTextDocument> doc = reportDocument();
    // A false result from print brings a warning; in both cases the document is freed when the
    // method returns.
    if (!m_session.ui.printing.print(*doc, kTituloRelatorio))
        seam::warn(m_session.ui.dialogs,
                   QStringLiteral("Não foi possível imprimir a relação: nenhuma impressora aceitou o trabalho."));
}
