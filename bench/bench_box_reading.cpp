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

#include "BenchSession.h"
#include "BoxReading.h"
#include "Errors.h"
#include "ManifestList.h"
#include "RegrasExpedicao.h"
#include "ShippingDetail.h"
#include "StatementTrace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr qint64 kRomaneio = 1900001;
constexpr int kWarmUp = 30; // readings before the timing (plans, caches)
constexpr int kTraced = 20; // readings whose statements are counted
constexpr int kFloorRuns = 500;

// The benchmark's manifest: a copy of the demo's manifest in process (7002)
// with a weighed road train that no reading fills, six orders copied from its
// first order, each with a unit item of every product that has the most
// boxes in stock at company 1 (ordinary boxed cuts: no composition, no
// hanging meat), asking for 100,000 boxes each.
const char* const kSetup = R"SQL(
SET client_min_messages = warning;
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 7002)
       OR NOT EXISTS (SELECT 1 FROM zarlo_ven.pedido WHERE sequencial_pedido = 700201)
       OR NOT EXISTS (SELECT 1 FROM zarlo_ven.item_pedido WHERE sequencial_item_pedido = 70020101) THEN
        RAISE EXCEPTION 'the demo plant is not in this database (tools/db.sh demo)';
    END IF;
END
$$;

INSERT INTO zarlo_fro.equipamento (codigo_equipamento, descricao, numero_placa, uf, situacao, condicao,
                                   capacidade_carga, id_tipo_frota)
SELECT 1900001, 'RODOTREM BAÚ FRIGORÍFICO (BENCHMARK)', 'BNC 9A01', 'SP', 'A', 'P', 200000, id_tipo_frota
  FROM zarlo_fro.equipamento WHERE codigo_equipamento = 302
ON CONFLICT DO NOTHING;

INSERT INTO zarlo_pec.pesagem
SELECT (jsonb_populate_record(NULL::zarlo_pec.pesagem,
        to_jsonb(p) || jsonb_build_object('id_pesagem', 1900001, 'placa', 'BNC 9A01',
                                          'data_criacao', LOCALTIMESTAMP(0), 'data_tara', LOCALTIMESTAMP(0)))).*
  FROM zarlo_pec.pesagem p
 WHERE p.id_pesagem = (SELECT id_pesagem FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 7002);

INSERT INTO zarlo_ven.romaneio
SELECT (jsonb_populate_record(NULL::zarlo_ven.romaneio,
        to_jsonb(r) || jsonb_build_object('sequencial_romaneio', 1900001, 'id_pesagem', 1900001,
                                          'data', current_date, 'placa_veiculo', 'BNC 9A01',
                                          'observacoes', 'Benchmark'))).*
  FROM zarlo_ven.romaneio r
 WHERE r.sequencial_romaneio = 7002;

INSERT INTO zarlo_ven.romaneio_log
SELECT (jsonb_populate_record(NULL::zarlo_ven.romaneio_log,
        to_jsonb(l) || jsonb_build_object('sequencial_romaneio', 1900001, 'data_inicio', LOCALTIMESTAMP(0)))).*
  FROM zarlo_ven.romaneio_log l
 WHERE l.sequencial_romaneio = 7002;

INSERT INTO zarlo_ven.pedido
SELECT (jsonb_populate_record(NULL::zarlo_ven.pedido,
        to_jsonb(p) || jsonb_build_object('sequencial_pedido', 190000100 + n, 'numero_pedido', (190000100 + n)::text,
                                          'sequencial_romaneio', 1900001, 'ordem_carregamento', n))).*
  FROM zarlo_ven.pedido p
 CROSS JOIN generate_series(1, 6) n
 WHERE p.sequencial_pedido = 700201;

CREATE TEMP TABLE bench_produto ON COMMIT DROP AS
SELECT le.sequencial_produto, row_number() OVER (ORDER BY count(*) DESC, le.sequencial_produto) AS n
  FROM zarlo_pcp.lote_entrada le
  JOIN zarlo_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado AND a.codigo_empresa = 1
  JOIN zarlo_ven.produto pr ON pr.sequencial_produto = le.sequencial_produto
 WHERE le.expedido = 0 AND le.cancelado = 0 AND le.bloqueado = 0 AND le.liberado = 1
   AND le.origem = 'P' AND le.numero_caixa ~ '^[0-9]{11}$'
   AND pr.romaneio_composicao = 0 AND COALESCE(pr.permite_tendal, 0) = 0
   AND NOT EXISTS (SELECT 1 FROM zarlo_ven.composicao c WHERE c.sequencial_produto = pr.sequencial_produto)
 GROUP BY le.sequencial_produto
 ORDER BY count(*) DESC, le.sequencial_produto
 LIMIT 4;

INSERT INTO zarlo_ven.item_pedido
SELECT (jsonb_populate_record(NULL::zarlo_ven.item_pedido,
        to_jsonb(i) || jsonb_build_object('sequencial_item_pedido', (190000100 + o) * 10 + b.n,
                                          'sequencial_pedido', 190000100 + o,
                                          'sequencial_produto', b.sequencial_produto,
                                          'tipo_unidade_medida', 'U', 'expedido', 0,
                                          'quantidade', 100000, 'quantidade_original', 100000,
                                          'quantidade_faturar', 100000, 'quantidade_corte', 0,
                                          'quantidade_expedido', 0, 'quantidade_peso', 0))).*
  FROM zarlo_ven.item_pedido i
 CROSS JOIN generate_series(1, 6) o
 CROSS JOIN bench_produto b
 WHERE i.sequencial_item_pedido = 70020101;
)SQL";

// Everything the benchmark wrote, the boxes it shipped back in stock.
const char* const kCleanUp = R"SQL(
SET client_min_messages = warning;
CREATE TEMP TABLE bench_etiqueta ON COMMIT DROP AS
SELECT l.id_item_pedido_lote
  FROM zarlo_ven.item_pedido_lote l
  JOIN zarlo_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido
  JOIN zarlo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
 WHERE p.sequencial_romaneio = 1900001;
UPDATE zarlo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL, peso_expedido = NULL
 WHERE id_item_pedido_lote IN (SELECT id_item_pedido_lote FROM bench_etiqueta);
DELETE FROM zarlo_ven.item_pedido_lote WHERE id_item_pedido_lote IN (SELECT id_item_pedido_lote FROM bench_etiqueta);
DELETE FROM zarlo_ven.item_pedido_log WHERE sequencial_item_pedido IN
    (SELECT i.sequencial_item_pedido FROM zarlo_ven.item_pedido i
       JOIN zarlo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
      WHERE p.sequencial_romaneio = 1900001);
DELETE FROM zarlo.log_leitura_etiqueta WHERE terminal = 'BENCH';
DELETE FROM zarlo_ven.item_pedido WHERE sequencial_pedido IN
    (SELECT sequencial_pedido FROM zarlo_ven.pedido WHERE sequencial_romaneio = 1900001);
DELETE FROM zarlo_ven.pedido WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_pcp.paralisacao WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_ven.romaneio_log WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 1900001;
DELETE FROM zarlo_pec.pesagem WHERE id_pesagem = 1900001;
)SQL";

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
        adminExec(socketDir, port, database, QString::fromUtf8(kCleanUp));
        adminExec(socketDir, port, database, QString::fromUtf8(kSetup));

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

        ManifestList list(session);
        list.formShow();
        list.pendente = list.processo = true;
        list.atualizaRomaneio();
        if (!list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), kRomaneio)) {
            std::fprintf(stderr, "the benchmark's manifest is not listed\n");
            return 1;
        }
        ShippingDetail detail(list);
        detail.FormCreate();
        detail.FormShow();
        // The plant's shipping rules on, as the screen reads with them.
        RegrasExpedicao regras(db);
        BoxReading reading(detail.servicosLeitura());
        reading.setRules(&regras);
        detail.leitor = &reading;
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
            adminExec(socketDir, port, database, QString::fromUtf8(kCleanUp));
        } catch (...) {
        }
        return 1;
    }
    adminExec(socketDir, port, database, QString::fromUtf8(kCleanUp));
    return 0;
}
