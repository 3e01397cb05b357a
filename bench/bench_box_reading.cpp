// What an accepted box label costs on a plant with a large volume: plant box
// labels read one after the other through the shipping detail's logic (no
// window) with the plant's shipping rules on, each with the refresh of orders, items and totals that follows an
// accepted label, on a manifest of its own whose orders ask for far more
// boxes than are read (a normal item, no dialog). Prints the time per
// accepted label (p50, p95), the statements an accepted label sends, and the
// floor measured in the same run: one transaction that locks one box row and
// inserts one shipped label, kept prepared.
//
// usage: bench_box_reading SOCKET_DIR PORT DATABASE USER [READINGS]
// (password in EXPEDICAO_PASSWORD, role password in EXPEDICAO_ROLE_PASSWORD;
// the manifest is set up and removed again as the cluster's administrator,
// EXPEDICAO_ADMIN_USER, "postgres" by default, over the socket)

#include "BenchDetail.h"
#include "BenchManifest.h"
#include "BenchSession.h"
#include "Errors.h"
#include "StatementTrace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr int kWarmUp = 30; // readings before the timing (plans, caches)
constexpr int kTraced = 20; // readings whose statements are counted
constexpr int kFloorRuns = 500;

// Boxes in stock of the manifest's products, oldest first as a dock ships
// them when stock rotates (by validity or by printed production date, as
// the product's line says).
const QString kCaixas = QStringLiteral(
    "SELECT le.numero_caixa, le.id_lote_entrada, le.peso, le.data_producao, le.sequencial_produto,\n"
    "       le.codigo_almoxarifado\n"
    "  FROM zarlo_pcp.lote_entrada le\n"
    "  JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado AND a.codigo_empresa = 1\n"
    "  JOIN zarlo_ven.produto p ON p.sequencial_produto = le.sequencial_produto\n"
    "  LEFT JOIN zarlo_ven.linha lin ON lin.sequencial_linha = p.sequencial_linha\n"
    " WHERE le.sequencial_produto IN (SELECT i.sequencial_produto FROM zarlo_ven.item_pedido i\n"
    "                                  WHERE i.sequencial_pedido = 190000101)\n"
    "   AND le.expedido = 0 AND le.cancelado = 0 AND le.bloqueado = 0 AND le.liberado = 1\n"
    "   AND le.id_item_pedido_lote IS NULL AND le.id_item_lote_devolucao IS NULL\n"
    "   AND le.origem = 'P' AND le.numero_caixa ~ '^[0-9]{11}$'\n"
    "   AND le.data_validade >= current_date\n"
    "   AND le.data_producao < current_date\n" // today's production is not loaded
    " ORDER BY CASE WHEN lin.habilita_peps = 2 THEN le.data_validade ELSE le.data_impressa END,\n"
    "          le.id_lote_entrada\n"
    " LIMIT :N");

// The floor: the least a recorded label can cost.
const QString kTrava =
    QStringLiteral("SELECT id_lote_entrada FROM zarlo_pcp.lote_entrada WHERE numero_caixa = :NUMERO_CAIXA FOR UPDATE");
const QString kInsere = QStringLiteral(
    "INSERT INTO zarlo_ven.item_pedido_lote\n"
    "    (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao,\n"
    "     sequencial_produto, quantidade, data_movimentacao, codigo_almoxarifado, importado, nome_terminal)\n"
    "VALUES (nextval('zarlo_ven.sq_item_pedido_lote'), :ITEM, :NUMERO_CAIXA, :PESO, :NUMERO_CAIXA, :DATA_PRODUCAO,\n"
    "        :PRODUTO, 1, LOCALTIMESTAMP(0), :ALMOXARIFADO, 0, 'BENCH')");

struct Caixa {
    QString numero;
    double peso = 0;
    QDate producao;
    qint64 produto = 0;
    int almoxarifado = 0;
};

void printTimings(const char* what, Timings t)
{
    t.sort();
    std::printf("%-40s p50 %6.2f ms   p95 %6.2f ms   max %6.2f ms   (%zu)\n", what, t.percentile(50), t.percentile(95),
                t.ms.empty() ? 0.0 : t.ms.back(), t.ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOCKET_DIR PORT DATABASE USER [READINGS]\n", argv[0]);
        return 2;
    }
    const QString socketDir = QString::fromLocal8Bit(argv[1]);
    const int port = std::atoi(argv[2]);
    const QString database = QString::fromLocal8Bit(argv[3]);
    const int readings = argc > 5 ? std::max(100, std::atoi(argv[5])) : 2000;

    try {
        adminExec(socketDir, port, database, benchmanifest::cleanUp());
        adminExec(socketDir, port, database, benchmanifest::setUp());

        BenchSession bench(socketDir, port, database, QString::fromLocal8Bit(argv[4]));
        Session& session = bench.session();
        Database& db = bench.db();
        session.services.setCompany(1);

        const qint64 caixasNoBanco =
            db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_pcp.lote_entrada")).toLongLong();
        const qint64 pedidosNoBanco = db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.pedido")).toLongLong();
        std::printf("volume: %lld boxes, %lld orders\n", caixasNoBanco, pedidosNoBanco);
        if (caixasNoBanco < 1000000 || pedidosNoBanco < 5000) {
            std::fprintf(stderr, "the database needs at least 1,000,000 boxes and 5,000 orders "
                                 "(tools/bench.sh --fresh builds it)\n");
            return 1;
        }

        std::vector<Caixa> caixas;
        {
            QSqlQuery q = db.exec(kCaixas, {{"N", kWarmUp + kTraced + readings + kFloorRuns}});
            while (q.next())
                caixas.push_back({q.value(0).toString(), q.value(2).toDouble(), q.value(3).toDate(),
                                  q.value(4).toLongLong(), q.value(5).toInt()});
        }
        if (int(caixas.size()) < kWarmUp + kTraced + readings + kFloorRuns) {
            std::fprintf(stderr, "only %zu boxes in stock for the manifest's products\n", caixas.size());
            return 1;
        }

        BenchDetail aberto(session);
        ShippingDetail& detail = aberto.detail();
        bench.takeMessages();

        std::map<QString, int> recusas;
        int aceitas = 0;
        std::size_t proxima = 0;
        // One reading as the barcode field makes it; true when the label was recorded.
        const auto ler = [&]() {
            const Caixa& c = caixas[proxima++];
            try {
                detail.controls.setText(QStringLiteral("EditCodBarra"), c.numero);
                detail.EditCodBarraExit(c.numero);
            } catch (const std::exception& e) {
                ++recusas[QStringLiteral("error: ") + QString::fromUtf8(e.what())];
                db.rollbackFailedTransaction();
            }
            for (const QString& m : bench.takeMessages())
                ++recusas[m.simplified()];
            const bool gravou = detail.ultimaLeitura().gravou();
            aceitas += gravou ? 1 : 0;
            return gravou;
        };

        for (int i = 0; i < kWarmUp; ++i)
            ler();

        int comandos = 0;
        int rastreadas = 0;
        QStringList exemplo;
        for (int i = 0; i < kTraced; ++i) {
            StatementTrace trace(db);
            if (ler()) {
                const QStringList s = trace.statements();
                comandos += int(s.size());
                ++rastreadas;
                if (exemplo.isEmpty())
                    exemplo = s;
            }
        }

        // Every label of the run goes on the one manifest, and the refresh
        // after a label sums all the manifest's labels: the timings are also
        // kept by how many labels the manifest already had (a truck takes a
        // few hundred boxes to over a thousand).
        constexpr int kFaixa = 500;
        Timings leitura;
        std::map<int, Timings> porFaixa;
        for (int i = 0; i < readings; ++i) {
            const int naCarga = aceitas;
            QElapsedTimer t;
            t.start();
            const bool gravou = ler();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (gravou) {
                leitura.ms.push_back(ms);
                porFaixa[naCarga / kFaixa].ms.push_back(ms);
            }
        }

        // The floor, on boxes no reading touched, on the first item.
        Timings piso;
        {
            const qint64 item = (190000100 + 1) * 10 + 1;
            for (int i = 0; i < kFloorRuns; ++i) {
                const Caixa& c = caixas[proxima++];
                QElapsedTimer t;
                t.start();
                db.begin();
                db.execPrepared(kTrava, {{"NUMERO_CAIXA", c.numero}});
                db.execPrepared(kInsere, {{"ITEM", item},
                                          {"NUMERO_CAIXA", c.numero},
                                          {"PESO", c.peso},
                                          {"DATA_PRODUCAO", c.producao},
                                          {"PRODUTO", c.produto},
                                          {"ALMOXARIFADO", c.almoxarifado}});
                db.commit();
                piso.ms.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }

        std::printf("readings: %d timed after %d warm-up and %d traced; %d accepted in all\n", readings, kWarmUp,
                    kTraced, aceitas);
        for (const auto& [texto, vezes] : recusas)
            std::printf("  not accepted %d x: %s\n", vezes, texto.toLocal8Bit().constData());
        printTimings("accepted label (with the refresh):", leitura);
        printTimings("floor (lock a box, insert a label):", piso);
        for (const auto& [faixa, t] : porFaixa) {
            const QByteArray titulo = QStringLiteral("  with %1-%2 labels on the manifest:")
                                          .arg(faixa * kFaixa)
                                          .arg(faixa * kFaixa + kFaixa - 1)
                                          .toLatin1();
            printTimings(titulo.constData(), t);
        }
        leitura.sort();
        piso.sort();
        if (piso.percentile(50) > 0)
            std::printf("ratio to the floor: p50 %.1f x   p95 %.1f x\n", leitura.percentile(50) / piso.percentile(50),
                        leitura.percentile(95) / piso.percentile(95));
        if (rastreadas > 0) {
            std::printf("statements per accepted label: %.1f (over %d labels); one of them:\n",
                        double(comandos) / rastreadas, rastreadas);
            for (const QString& s : exemplo)
                std::printf("  %s\n", s.toLocal8Bit().constData());
        }
        std::printf("budget: p95 <= 15 ms and <= 20 statements: %s\n",
                    leitura.percentile(95) <= 15.0 && rastreadas > 0 && double(comandos) / rastreadas <= 20
                        ? "met"
                        : "NOT met");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark stopped: %s\n", e.what());
        try {
            adminExec(socketDir, port, database, benchmanifest::cleanUp());
        } catch (...) {
        }
        return 1;
    }
    adminExec(socketDir, port, database, benchmanifest::cleanUp());
    return 0;
}
