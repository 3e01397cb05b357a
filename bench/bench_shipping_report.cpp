// How long the loading report of 50 manifests takes on a plant with a large
// history, from the click to the preview: the data of the manifests (one
// pass per kind of row for all of them), the pages laid out, and the preview
// window with every page drawn. Two sets of 50: the latest manifests of the
// plant (a day's loads) and the 50 with the most item lines.
//
// usage: bench_shipping_report SOCKET_DIR PORT DATABASE USER [RUNS]
// (password in EXPEDICAO_PASSWORD, role password in EXPEDICAO_ROLE_PASSWORD)

#include "BenchSession.h"
#include "RelatorioExpedicao.h"
#include "RelatorioExpedicaoLayout.h"
#include "TF_Preview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs the query and collects the first column of each row as a manifest number, in the order the
// query gives them.
QList<qint64> manifests(Database& db, const QString& sql)
{
    QList<qint64> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

// Turns the timer's nanoseconds into milliseconds with fractions, so 2,345,000 ns gives 2.345 ms.
double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Times one set of manifests runs + 1 times and prints, for each stage, the median and the maximum
// of the timed passes. The stages are the data load, the page layout, the report's own run and the
// preview window.
void run(BenchSession& bench, const char* name, const QList<qint64>& chosen, int runs)
{
    Session& session = bench.session();
    QStringList numbers;
    for (qint64 n : chosen)
        numbers << QString::number(n);
    // The report takes its manifests as one comma-separated text, such as 12,15,40. The same
    // manifests go as a list to the direct load below.
    const QString clausula = numbers.join(QLatin1Char(','));

    Timings data, layout, report, preview, total;
    int pages = 0;
    qsizetype lines = 0;
    // Pass 0 is run in full but dropped below, so there are runs + 1 passes for runs timings.
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        // Data and layout are timed apart from the click. Their sum can then be set against the
        // report's own run, which does both again.
        const RelatorioExpedicaoDados dados = carregarRelatorioExpedicao(session.db, chosen, {false, false, true});
        const double d = msSince(t);
        t.restart();
        const auto pagesOnly = montarRelatorioExpedicao(dados, CabecalhoRelatorio{});
        const double l = msSince(t);

        // The click: the report's own run, then the preview with every page.
        t.restart();
        RelatorioExpedicao relatorio(session, clausula, QStringLiteral("(01) Empresa"));
        relatorio.imprimeCriterio = true;
        relatorio.imprimeLinhasObservacao = true;
        const auto doc = relatorio.montar({}, {});
        const double r = msSince(t);
        // A second timer times only the preview window. The first timer keeps running, so `all`
        // covers the report run and the preview together.
        QElapsedTimer tp;
        tp.start();
        TF_Preview window(*doc, session.ui.dialogs);
        const double p = msSince(tp);
        const double all = msSince(t);
        // A page-count mismatch is only reported on stderr. It neither stops the run nor changes
        // the timings.
        if (window.ppViewer->pageCount() != doc->pageCount())
            std::fprintf(stderr, "the preview has %d pages of %d\n", window.ppViewer->pageCount(), doc->pageCount());
        pages = doc->pageCount();
        // The line count is reset on each pass, so the printed figure is one pass's count, not a
        // sum over passes.
        lines = 0;
        for (const RomaneioRelatorio& m : dados.romaneios)
            lines += m.linhas.size();
        if (i == 0) // the first run warms the caches
            continue;
        data.ms.push_back(d);
        layout.ms.push_back(l);
        report.ms.push_back(r);
        preview.ms.push_back(p);
        total.ms.push_back(all);
    }
    // Each list is sorted before its median is taken and its last element is printed as the
    // maximum.
    for (Timings* t : {&data, &layout, &report, &preview, &total})
        t->sort();
    std::printf("%s: %lld manifests, %lld item lines, %d pages\n", name, qlonglong(chosen.size()), qlonglong(lines),
                pages);
    std::printf("  data (4 statements for all):  median %7.1f ms, max %7.1f ms\n", data.percentile(50), data.ms.back());
    std::printf("  pages laid out:               median %7.1f ms, max %7.1f ms\n", layout.percentile(50),
                layout.ms.back());
    std::printf("  report run (filters, data, pages): median %6.1f ms, max %7.1f ms\n", report.percentile(50),
                report.ms.back());
    std::printf("  preview window, pages drawn:  median %7.1f ms, max %7.1f ms\n", preview.percentile(50),
                preview.ms.back());
    std::printf("  click to preview:             median %7.1f ms, max %7.1f ms over %d runs (goal: 1000 ms)\n",
                total.percentile(50), total.ms.back(), runs);
    // The messages the session gathered are printed once per set, and only when there are any.
    const QStringList seen = bench.takeMessages();
    if (!seen.isEmpty())
        std::printf("  messages: %s\n", qPrintable(seen.join(QStringLiteral(" | "))));
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication comes first because the preview window built in run() is a widget.
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOCKET_DIR PORT DATABASE USER [RUNS]\n", argv[0]);
        return 2;
    }
    // RUNS defaults to 10 and is at least 1. A value of 0, or one that is not a number, becomes 1.
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 10;
    BenchSession bench(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
    Database& db = bench.db();

    // Takes company 1's manifests that have at least one order with a representative, newest date
    // first, with ties going to the higher number.
    const QList<qint64> latest =
        manifests(db, QStringLiteral("SELECT R.SEQUENCIAL_ROMANEIO FROM ZARLO_VEN.ROMANEIO R "
                                     " WHERE R.CODIGO_EMPRESA = 1 "
                                     "   AND EXISTS (SELECT 1 FROM ZARLO_VEN.PEDIDO P "
                                     "                WHERE P.SEQUENCIAL_ROMANEIO = "
                                     "R.SEQUENCIAL_ROMANEIO "
                                     "                  AND P.CODIGO_REPRESENTANTE IS NOT NULL) "
                                     " ORDER BY R.DATA DESC, R.SEQUENCIAL_ROMANEIO DESC "
                                     " LIMIT 50"));
    // COUNT(*) counts joined item rows per manifest. Ties fall to the lower manifest number, so
    // the same 50 are picked on each run.
    const QList<qint64> largest =
        manifests(db, QStringLiteral("SELECT P.SEQUENCIAL_ROMANEIO "
                                     "  FROM ZARLO_VEN.PEDIDO P "
                                     "  JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = "
                                     "P.SEQUENCIAL_PEDIDO "
                                     " WHERE P.CODIGO_REPRESENTANTE IS NOT NULL "
                                     " GROUP BY P.SEQUENCIAL_ROMANEIO "
                                     " ORDER BY COUNT(*) DESC, P.SEQUENCIAL_ROMANEIO "
                                     " LIMIT 50"));
    // Counts manifests of every company, printed only as the size of the history.
    const qint64 total = db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.romaneio")).toLongLong();
    std::printf("loading report: %lld manifests in the database\n", total);
    run(bench, "latest 50", latest, runs);
    run(bench, "largest 50", largest, runs);
    return 0;
}
