// The demo plant's labels drawn by an offline ZPL renderer and read back by a
// barcode decoder: the label of a weighed unit must carry the label number
// that was recorded. With EXPEDICAO_LABEL_PNG_DIR set, the labels (.zpl) and
// their drawings (.png) are kept there to be looked at.

#include "EtiquetaZPL.h"
#include "ImpressaoEtiquetas.h"
#include "LoopbackPrinter.h"
#include "SessionFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// The path is fixed at build time from EXPEDICAO_SOURCE_DIR. SetUp skips the tests when the module
// below is absent.
const QString kRenderer = QStringLiteral(EXPEDICAO_SOURCE_DIR "/tools/zpl-render/render.cjs");
const QString kRendererModule = QStringLiteral(EXPEDICAO_SOURCE_DIR "/tools/zpl-render/node_modules/zpl-renderer-js");

class LabelRender : public SessionTest {
protected:
    // The demo plant is loaded once. Two boxes of product 1011 hang on hook rack 4321, which the
    // hook rack test prints.
    static void SetUpTestSuite()
    {
        once("demo plant", testdb::loadDemoPlant);
        loadOnce("hook rack",
                 QStringLiteral(
                     "INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso,"
                     "  quantidade, data_producao, codigo_almoxarifado, cancelado, expedido, id_gancheira) VALUES"
                     " (991001, '00088801001', 1011, 81.200, 1, current_date, 11, 0, 0, 4321),"
                     " (991002, '00088802001', 1011, 79.650, 1, current_date, 11, 0, 0, 4321)"));
    }

    void SetUp() override
    {
        SessionTest::SetUp();
        // Each missing tool skips the test instead of failing it, so a machine without Node.js,
        // the renderer module or zbarimg still passes the suite.
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
            GTEST_SKIP() << "Node.js is not installed: the labels cannot be drawn (tools/install-deps.sh)";
        if (!QFileInfo::exists(kRendererModule))
            GTEST_SKIP() << "the ZPL renderer is not installed: npm ci --prefix tools/zpl-render "
                            "(tools/install-deps.sh does it)";
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            GTEST_SKIP() << "zbarimg is not installed (Debian's zbar-tools; tools/install-deps.sh)";
        // Company 1 and a temp folder come first, before the printer map and ImpressaoEtiquetas
        // are set up.
        services.setCompany(1);
        ui.workstation.setTempFolder(temp.path());
        // The workstation's printer map names the loopback printer.
        const QString map = temp.filePath(QStringLiteral("impressoras.ini"));
        QFile f(map);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The port ZEBRA-DOCA, which every context and call below uses, points at the loopback
        // printer. The map is handed over through the variable PrinterPorts::kMapVariable.
        f.write("[PORTAS]\nZEBRA-DOCA=" + printer.target() + "\n");
        f.close();
        ui.workstation.setVariable(PrinterPorts::kMapVariable, map);
        // ImpressaoEtiquetas is built only after the company and map are in place.
        impressao = std::make_unique<ImpressaoEtiquetas>(session);
        const QString kept = qEnvironmentVariable("EXPEDICAO_LABEL_PNG_DIR");
        // Without EXPEDICAO_LABEL_PNG_DIR, the drawings go under the temp dir and are removed with
        // it.
        out = kept.isEmpty() ? temp.filePath(QStringLiteral("png")) : kept;
        QDir().mkpath(out);
    }

    // Writes the label as the printer got it and draws it; the PNG's path.
    QString draw(const QString& name, const QByteArray& label, int dpmm = 8)
    {
        // An empty return on any failure makes the caller's PNG check or barcode comparison fail.
        const QString zpl = QDir(out).filePath(name + QStringLiteral(".zpl"));
        QFile f(zpl);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(label);
        f.close();
        QProcess node;
        node.setProcessChannelMode(QProcess::MergedChannels);
        // `dpmm` is the dots per millimetre the renderer draws at: 8 for the 203 dpi labels and 12
        // for the 300 dpi ones.
        node.start(QStringLiteral("node"), {kRenderer, QStringLiteral("--dpmm"), QString::number(dpmm), out, zpl});
        // The renderer gets up to 120 seconds. Because the channels are merged, the failure
        // message carries both its output and its errors.
        if (!node.waitForFinished(120000) || node.exitCode() != 0) {
            ADD_FAILURE() << "the renderer failed: " << node.readAll().toStdString();
            return {};
        }
        // Only the first label of the file is read back, from the "-1" PNG.
        return QDir(out).filePath(name + QStringLiteral("-1.png"));
    }

    // The barcodes zbarimg reads in a picture, one per line.
    static QString barcodes(const QString& png)
    {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
        // The exit code is not checked. A picture with no readable code gives an empty string,
        // which the client-label cases with empty barcodes expect.
        zbar.waitForFinished(60000);
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir temp;
    QString out;
    LoopbackPrinter printer;
    std::unique_ptr<ImpressaoEtiquetas> impressao;
};

TEST_F(LabelRender, AWeighedUnitsBarcodeReadsAsTheRecordedLabelNumber)
{
    ContextoEtiqueta contexto;
    contexto.codigoEmpresa = 1;
    contexto.portaImpressora = QStringLiteral("ZEBRA-DOCA");
    contexto.linha = {QStringLiteral("TENDAL 01 - EXPEDIÇÃO DE CARCAÇAS"), 1};
    contexto.modoBalanca = true;
    contexto.sequencialPedido = 700104;
    contexto.codigoCliente = 1016;
    contexto.dataTela = ui.clock.now().date();
    contexto.numeroLote = 101;
    contexto.valorTara = 1.2;
    UnidadePesada unidade;
    unidade.codigoProduto = QStringLiteral("200101"); // the next label number
    unidade.pesoBruto = 97.65;
    unidade.pesoLiquido = 96.45;
    QString recorded;
    const ResultadoEtiqueta r =
        impressao->etiquetas.imprimirEtiquetaPesagem(contexto, unidade, [&](const QString& code) {
            // The callback keeps the first 11 characters of the code it is given and returns true.
            recorded = code.left(11); // the box number of the long barcode
            return true;
        });
    ASSERT_TRUE(r.etiquetaEnviada());
    ASSERT_EQ(printer.jobs().size(), 1);
    // The number the callback saw must be the one the result reports, before the drawing is
    // checked against it.
    ASSERT_EQ(recorded, r.numeroEtiqueta);

    const QString png = draw(QStringLiteral("etiqueta-pesagem"), printer.jobs().first());
    // The barcode read back from the drawing must equal that same recorded number.
    EXPECT_EQ(barcodes(png), r.numeroEtiqueta);
}

TEST_F(LabelRender, TheHookRackLabelReadsAsItsCode)
{
    ContextoEtiqueta contexto;
    contexto.codigoEmpresa = 1;
    contexto.portaImpressora = QStringLiteral("ZEBRA-DOCA");
    contexto.linha = {QStringLiteral("TENDAL 01"), 1};
    ASSERT_TRUE(impressao->etiquetas.imprimirEtiquetaGancheira(contexto, 4321).etiquetaEnviada());
    const QString png = draw(QStringLiteral("etiqueta-gancheira"), printer.jobs().first());
    // The hook rack label's barcode is "G" followed by the rack number 4321.
    EXPECT_EQ(barcodes(png), QStringLiteral("G4321"));
}

TEST_F(LabelRender, TheClientLabelsAtEachResolution)
{
    const SqlParams params{{"DATA_PRODUCAO", QDate(2024, 3, 5)},
                           {"CODIGO_PRODUTO", QStringLiteral("100102")},
                           {"QUANTIDADE_ETIQUETA", QStringLiteral("1")},
                           {"SEQUENCIAL_PEDIDO", 700203},
                           {"NUMERO_CAIXA", QStringLiteral("00030013001")}};
    TParametrosEtiquetaList lista;
    // Each entry takes its type from its own value: the date stays a date, the sequence an int,
    // and the codes strings.
    for (const auto& [nome, valor] : params)
        lista.Add({nome, valor, valor.metaType()});
    struct Case {
        qint64 layout;
        const char* resolucao;
        int dpmm;
        const char* barcode;
    } cases[] = {{60, "1", 8, ""}, {60, "2", 12, ""}, {61, "1", 8, "00030013001"}, {61, "2", 12, "00030013001"},
                 {62, "1", 8, ""}, {62, "2", 12, ""}};
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(lista.imprimirLayout(session, impressao->sender, QStringLiteral("ZEBRA-DOCA"), {},
                                         QString::fromLatin1(c.resolucao), c.layout));
        // Every call must add exactly one job, so `last()` is always the label just sent.
        ASSERT_EQ(printer.jobs().size(), ++sent);
        // The file name shows the layout and the dpi: 8 dots per millimetre is named 203, and
        // anything else 300.
        const QString png = draw(QStringLiteral("cliente-%1-%2dpi").arg(c.layout).arg(c.dpmm == 8 ? 203 : 300),
                                 printer.jobs().last(), c.dpmm);
        EXPECT_TRUE(QFileInfo::exists(png));
        EXPECT_EQ(barcodes(png), QString::fromLatin1(c.barcode));
    }
}

} // namespace
