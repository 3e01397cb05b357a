// Eight stations of the dock on one manifest: each station is a thread with
// its own connection and its own screen logic (manifest list, detail, box
// reading with the plant's shipping rules), and all of them read the same
// boxes, each in an order of its own, through the reading the barcode field
// runs. A box must be shipped once, by one station, with its label; the
// others are refused.
//
// Prints what must stay 0, sampled while the stations read and again at the
// end: boxes shipped twice, boxes shipped without a label, labels without a
// box, items whose totals disagree with their labels. And what contention
// costs: labels per second in all, and each station's p95 time per label
// recorded against one station reading alone, earlier in the same run, on
// boxes of its own (the goal: p95 at most twice the lone station's).
//
// usage: bench_stations SOCKET_DIR PORT DATABASE USER [BOXES] [STATIONS]
// (1,000 boxes and 8 stations unless given; password in EXPEDICAO_PASSWORD,
// role password in EXPEDICAO_ROLE_PASSWORD; the manifest and the boxes are
// made and removed again as the cluster's administrator, EXPEDICAO_ADMIN_USER,
// "postgres" by default, over the socket). Works on any plant made from the
// demo: the boxes are copies of boxes in stock of the manifest's products.

#include "BenchDetail.h"
#include "BenchManifest.h"
#include "BenchSession.h"
#include "Errors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

namespace {

constexpr int kLoneBoxes = 300; // read by one station alone, before the others start

// The run's boxes: copies of the oldest box in stock of each of the
// manifest's products, numbered after the highest box id, noted in a table
// of the run's own (lote 0: the lone station's, 1: everybody's).
const char* const kCaixas = R"SQL(
SET client_min_messages = warning;
DROP TABLE IF EXISTS public.bench_estacoes_caixa;
CREATE TABLE public.bench_estacoes_caixa (id_lote_entrada bigint PRIMARY KEY, numero_caixa text, lote integer);
WITH modelo AS (
    SELECT DISTINCT ON (le.sequencial_produto) le.*
      FROM zarlo_pcp.lote_entrada le
      JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado AND a.codigo_empresa = 1
      JOIN zarlo_ven.produto p ON p.sequencial_produto = le.sequencial_produto
      LEFT JOIN zarlo_ven.linha lin ON lin.sequencial_linha = p.sequencial_linha
     WHERE le.sequencial_produto IN (SELECT i.sequencial_produto FROM zarlo_ven.item_pedido i
                                      WHERE i.sequencial_pedido = %1)
       AND le.expedido = 0 AND le.cancelado = 0 AND le.bloqueado = 0 AND le.liberado = 1
       AND le.id_item_pedido_lote IS NULL AND le.id_item_lote_devolucao IS NULL
       AND le.origem = 'P' AND le.numero_caixa ~ '^[0-9]{11}$'
       AND le.data_validade >= current_date AND le.data_producao < current_date
     ORDER BY le.sequencial_produto,
              CASE WHEN lin.habilita_peps = 2 THEN le.data_validade ELSE le.data_impressa END, le.id_lote_entrada),
numerado AS (SELECT row_number() OVER (ORDER BY sequencial_produto) - 1 AS k, count(*) OVER () AS modelos, modelo.*
               FROM modelo),
base AS (SELECT max(id_lote_entrada) AS id FROM zarlo_pcp.lote_entrada),
novo AS (
    INSERT INTO zarlo_pcp.lote_entrada
    SELECT (jsonb_populate_record(NULL::zarlo_pcp.lote_entrada,
            to_jsonb(m) - 'k' - 'modelos' ||
            jsonb_build_object('id_lote_entrada', base.id + g,
                               'numero_caixa', '9' || lpad((base.id + g)::text, 10, '0')))).*
      FROM generate_series(1, %2) g
      CROSS JOIN base
      JOIN numerado m ON m.k = g % m.modelos
    RETURNING id_lote_entrada, numero_caixa)
INSERT INTO public.bench_estacoes_caixa
SELECT id_lote_entrada, numero_caixa,
       CASE WHEN row_number() OVER (ORDER BY id_lote_entrada) <= %3 THEN 0 ELSE 1 END
  FROM novo;
)SQL";

const char* const kApagaCaixas = R"SQL(
SET client_min_messages = warning;
DO $$
BEGIN
    IF to_regclass('public.bench_estacoes_caixa') IS NOT NULL THEN
        DELETE FROM zarlo_pcp.lote_entrada WHERE id_lote_entrada IN (SELECT id_lote_entrada FROM public.bench_estacoes_caixa);
        DROP TABLE public.bench_estacoes_caixa;
    END IF;
END
$$;
)SQL";

// What must stay 0, in one snapshot.
const char* const kIntegridade = R"SQL(
WITH etiqueta AS (
    SELECT l.* FROM zarlo_ven.item_pedido_lote l
      JOIN zarlo_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido
      JOIN zarlo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
     WHERE p.sequencial_romaneio = %1),
caixa AS (SELECT le.* FROM zarlo_pcp.lote_entrada le
            JOIN public.bench_estacoes_caixa b ON b.id_lote_entrada = le.id_lote_entrada)
SELECT
  (SELECT count(*) FROM (SELECT numero_caixa FROM etiqueta GROUP BY numero_caixa HAVING count(*) > 1) d),
  (SELECT count(*) FROM caixa c WHERE c.expedido = 1
      AND NOT EXISTS (SELECT 1 FROM etiqueta e WHERE e.id_item_pedido_lote = c.id_item_pedido_lote
                                                 AND e.numero_caixa = c.numero_caixa)),
  (SELECT count(*) FROM etiqueta e
    WHERE NOT EXISTS (SELECT 1 FROM zarlo_pcp.lote_entrada c WHERE c.id_item_pedido_lote = e.id_item_pedido_lote
                                                               AND c.expedido = 1)),
  (SELECT count(*) FROM zarlo_ven.item_pedido i
     JOIN zarlo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido AND p.sequencial_romaneio = %1
     LEFT JOIN zarlo_ven.produto pi ON pi.sequencial_produto = i.sequencial_produto
     LEFT JOIN LATERAL (
         SELECT COALESCE(SUM(CASE WHEN e.id_item_pedido_lote_capote IS NOT NULL THEN 0
                                  WHEN COALESCE(pl.apuracao_quantidade_expedida, pi.apuracao_quantidade_expedida, 0) <> 0
                                  THEN COALESCE(e.quantidade, 1) ELSE 1 END), 0) AS quantidade,
                COALESCE(SUM(COALESCE(e.peso, 0)), 0) AS peso
           FROM zarlo_ven.item_pedido_lote e
           LEFT JOIN zarlo_ven.produto pl ON pl.sequencial_produto = e.sequencial_produto
          WHERE e.sequencial_item_pedido = i.sequencial_item_pedido) t ON true
    WHERE COALESCE(i.quantidade_expedido, 0) <> t.quantidade OR COALESCE(i.quantidade_peso, 0) <> t.peso),
  (SELECT count(*) FROM etiqueta)
)SQL";

struct Params {
    QString socketDir;
    int port = 0;
    QString database;
    QString user;
};

struct Integridade {
    qint64 duasVezes = 0, semEtiqueta = 0, semCaixa = 0, totaisErrados = 0, etiquetas = 0;
    qint64 falhas() const { return duasVezes + semEtiqueta + semCaixa + totaisErrados; }
};

// Reads the figures that must stay 0 on a connection of the caller's thread.
Integridade integridade(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QString::fromUtf8(kIntegridade).arg(benchmanifest::kRomaneio)) || !q.next())
        throw AppError(QStringLiteral("integrity query: %1").arg(q.lastError().text()));
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
            q.value(4).toLongLong()};
}

struct Estacao {
    Timings gravadas; // ms per label recorded
    int recusadas = 0;
    int erros = 0;
    std::map<QString, int> motivos;
};

// One station: its connection, session and screen logic live in its thread.
void estacao(const Params& p, int indice, const QStringList& codigos, std::barrier<>* largada, Estacao& out)
{
    try {
        BenchSession bench(p.socketDir, p.port, p.database, p.user, QStringLiteral("estacao-%1").arg(indice));
        Session& session = bench.session();
        session.services.setCompany(1);
        BenchDetail aberto(session);
        ShippingDetail& detail = aberto.detail();
        bench.takeMessages();
        if (largada)
            largada->arrive_and_wait();
        for (const QString& codigo : codigos) {
            QElapsedTimer t;
            t.start();
            try {
                detail.controls.setText(QStringLiteral("EditCodBarra"), codigo);
                detail.EditCodBarraExit(codigo);
            } catch (const std::exception& e) {
                ++out.erros;
                ++out.motivos[QStringLiteral("error: ") + QString::fromUtf8(e.what()).simplified().left(120)];
                bench.db().rollbackFailedTransaction();
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            static const QRegularExpression quando(QStringLiteral("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]+"));
            for (const QString& m : bench.takeMessages())
                ++out.motivos[m.simplified().replace(quando, QStringLiteral("<data>")).left(120)];
            if (detail.ultimaLeitura().gravou())
                out.gravadas.ms.push_back(ms);
            else
                ++out.recusadas;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "station %d: %s\n", indice, e.what());
        ++out.erros;
        if (largada)
            largada->arrive_and_drop();
    }
}

QSqlDatabase monitorConnection(const Params& p)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("monitor"));
    db.setHostName(p.socketDir);
    db.setPort(p.port);
    db.setDatabaseName(p.database);
    db.setUserName(qEnvironmentVariable("EXPEDICAO_ADMIN_USER", QStringLiteral("postgres")));
    if (!db.open())
        throw AppError(QStringLiteral("monitor: %1").arg(db.lastError().text()));
    return db;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOCKET_DIR PORT DATABASE USER [BOXES] [STATIONS]\n", argv[0]);
        return 2;
    }
    const Params p{QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]),
                   QString::fromLocal8Bit(argv[4])};
    const int caixas = argc > 5 ? std::max(10, std::atoi(argv[5])) : 1000;
    const int estacoes = argc > 6 ? std::clamp(std::atoi(argv[6]), 2, 32) : 8;
    const auto limpa = [&] {
        adminExec(p.socketDir, p.port, p.database, benchmanifest::cleanUp());
        adminExec(p.socketDir, p.port, p.database, QString::fromUtf8(kApagaCaixas));
    };

    int rc = 0;
    try {
        limpa();
        adminExec(p.socketDir, p.port, p.database, benchmanifest::setUp());
        adminExec(
            p.socketDir, p.port, p.database,
            QString::fromUtf8(kCaixas).arg(benchmanifest::kPrimeiroPedido).arg(kLoneBoxes + caixas).arg(kLoneBoxes));
        QSqlDatabase monitor = monitorConnection(p);
        QStringList sozinha, todas;
        {
            QSqlQuery q(monitor);
            q.exec(
                QStringLiteral("SELECT numero_caixa, lote FROM public.bench_estacoes_caixa ORDER BY id_lote_entrada"));
            while (q.next())
                (q.value(1).toInt() == 0 ? sozinha : todas) << q.value(0).toString();
        }
        std::printf("stations: %d, boxes: %lld read by every station (shuffled), %lld by one station alone first\n",
                    estacoes, qlonglong(todas.size()), qlonglong(sozinha.size()));

        // One station alone.
        Estacao lone;
        estacao(p, 0, sozinha, nullptr, lone);

        // Every station at once, the monitor sampling as they read.
        std::vector<Estacao> resultado(static_cast<std::size_t>(estacoes));
        std::barrier<> largada(estacoes + 1);
        std::vector<std::thread> threads;
        for (int i = 0; i < estacoes; ++i) {
            QStringList ordem = todas;
            std::mt19937 rng(unsigned(1000 + i));
            std::shuffle(ordem.begin(), ordem.end(), rng);
            threads.emplace_back(estacao, std::cref(p), i + 1, ordem, &largada, std::ref(resultado[std::size_t(i)]));
        }
        largada.arrive_and_wait();
        QElapsedTimer relogio;
        relogio.start();
        std::atomic<int> prontas{0};
        int amostras = 0;
        Integridade pior;
        std::thread vigia([&] {
            for (auto& t : threads)
                t.join();
            prontas = 1;
        });
        while (prontas.load() == 0) {
            const Integridade i = integridade(monitor);
            ++amostras;
            pior.duasVezes = std::max(pior.duasVezes, i.duasVezes);
            pior.semEtiqueta = std::max(pior.semEtiqueta, i.semEtiqueta);
            pior.semCaixa = std::max(pior.semCaixa, i.semCaixa);
            pior.totaisErrados = std::max(pior.totaisErrados, i.totaisErrados);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        vigia.join();
        const double segundos = double(relogio.nsecsElapsed()) / 1e9;
        const Integridade final = integridade(monitor);

        lone.gravadas.sort();
        const double loneP95 = lone.gravadas.percentile(95);
        std::printf("\none station alone: %zu labels, p50 %.2f ms, p95 %.2f ms\n", lone.gravadas.ms.size(),
                    lone.gravadas.percentile(50), loneP95);
        std::printf("\n%-10s %8s %8s %7s %9s %9s %9s\n", "station", "labels", "refused", "errors", "p50 ms", "p95 ms",
                    "p95/lone");
        qint64 gravadas = 0;
        double piorRazao = 0;
        std::map<QString, int> motivos;
        for (int i = 0; i < estacoes; ++i) {
            Estacao& e = resultado[std::size_t(i)];
            e.gravadas.sort();
            const double p95 = e.gravadas.percentile(95);
            const double razao = loneP95 > 0 ? p95 / loneP95 : 0;
            piorRazao = std::max(piorRazao, razao);
            gravadas += qint64(e.gravadas.ms.size());
            std::printf("%-10d %8zu %8d %7d %9.2f %9.2f %9.2f\n", i + 1, e.gravadas.ms.size(), e.recusadas, e.erros,
                        e.gravadas.percentile(50), p95, razao);
            for (const auto& [m, n] : e.motivos)
                motivos[m] += n;
        }
        std::printf("\nall stations: %lld labels in %.1f s = %.1f labels/s; worst p95 %.2f x the lone station's "
                    "(goal <= 2)\n",
                    gravadas, segundos, double(gravadas) / segundos, piorRazao);
        std::printf("refusals and errors met:\n");
        for (const auto& [m, n] : motivos)
            std::printf("  %6d  %s\n", n, qPrintable(m));
        std::printf("\nmust be 0 (worst of %d samples while reading / at the end):\n", amostras);
        std::printf("  boxes shipped twice                  %lld / %lld\n", pior.duasVezes, final.duasVezes);
        std::printf("  boxes shipped without a label        %lld / %lld\n", pior.semEtiqueta, final.semEtiqueta);
        std::printf("  labels without a box                 %lld / %lld\n", pior.semCaixa, final.semCaixa);
        std::printf("  items whose totals disagree          %lld / %lld\n", pior.totaisErrados, final.totaisErrados);
        std::printf("  labels on the manifest: %lld (boxes: %lld)\n", final.etiquetas,
                    qlonglong(todas.size() + sozinha.size()));
        if (pior.falhas() + final.falhas() > 0 || final.etiquetas != qint64(todas.size() + sozinha.size()))
            rc = 1;
        monitor.close();
        monitor = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("monitor"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    try {
        limpa();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clean-up: %s\n", e.what());
    }
    return rc;
}
