// How long the manifest list takes to open on a plant with a large history:
// the list's statement for the default period (the last 15 days, every
// status), run repeatedly on a connection like the host's.
//
// usage: bench_manifest_list SOCKET_DIR PORT DATABASE USER [RUNS]
// (password in EXPEDICAO_PASSWORD, role password in EXPEDICAO_ROLE_PASSWORD)

#include "BenchSession.h"
#include "ManifestList.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOCKET_DIR PORT DATABASE USER [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 20;
    BenchSession bench(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
    Session& session = bench.session();
    Database& db = bench.db();

    const qint64 manifests = db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.romaneio")).toLongLong();
    ManifestList list(session);
    list.empresa = 1;
    list.dataInicial = QDate::currentDate().addDays(-15);
    list.dataFinal = QDate::currentDate();
    list.pendente = list.processo = list.concluido = true;

    Timings ms;
    int rows = 0;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        list.Q_Romaneio.close();
        list.atualizaRomaneio();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        rows = list.Q_Romaneio.rowCount();
        if (i > 0) // the first run warms the caches
            ms.ms.push_back(elapsed);
    }
    ms.sort();
    std::printf("manifest list: %lld manifests in the database, %d listed (15 days, every status)\n", manifests, rows);
    std::printf("open (list, sales and scale parameters): median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n",
                ms.percentile(50), ms.ms.front(), ms.ms.back(), runs);
    return 0;
}
