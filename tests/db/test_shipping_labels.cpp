// The labels of the shipping screen on the demo plant: the label of a
// weighed unit, the new label of a weighed quarter read again, the reprint
// of the user's last label and the hook-rack label, each to a raw printer on
// loopback, byte for byte.

#include "AnsiText.h"
#include "Errors.h"
#include "EtiquetasExpedicao.h"
#include "IniFile.h"
#include "LabelFile.h"
#include "LabelNotices.h"
#include "LabelSender.h"
#include "LoopbackPrinter.h"
#include "SessionFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Truncation is on, so the text is cut to the width when it is longer and filled with spaces when
// it is shorter. The 37-character company name padded to 50 gets 13 spaces.
QString pad(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// What a label file of these lines puts on the wire.
QByteArray wire(const QStringList& lines)
{
    // The printer gets the lines joined with nothing between them and one CRLF at the end. The
    // label file on disk separates them with CRLF instead.
    return ansi::encode(lines.join(QString())) + "\r\n";
}

const QString kEmpresa = QStringLiteral("Frigorífico Vale do Paranapanema S.A.");

// The weighing label of the demo (layout 70), line by line.
QStringList etiquetaPesagem(const QString& numero, const QString& descricao, const QString& codigo, const QString& peso,
                            const QString& bruto, const QString& tara, const QString& producao, const QString& validade,
                            const QString& lote)
{
    // Weights are passed already in comma decimal form. The net weight is padded to 9 and the
    // gross and tare to 7, so "95,250" goes out followed by three spaces. The 32-character product
    // description is padded to 36.
    return {
        QStringLiteral("^XA^CI27^PW812^LL609^LH0,0"),
        QStringLiteral("^FO30,20^A0N,28,28^FD") + pad(kEmpresa, 50) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,55^A0N,22,22^FDSIF 3125 - CNPJ 31.806.452/0001-99^FS"),
        QStringLiteral("^FO30,95^A0N,40,40^FD") + pad(descricao, 36) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,145^A0N,24,24^FDProduto ") + codigo + QStringLiteral(" - MACHO^FS"),
        QStringLiteral("^FO30,188^A0N,36,36^FDPeso Líquido (kg): ") + pad(peso, 9) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,238^A0N,24,24^FDPeso Bruto (kg): ") + pad(bruto, 7) + QStringLiteral("^FS"),
        QStringLiteral("^FO430,238^A0N,24,24^FDTara (kg): ") + pad(tara, 7) + QStringLiteral("^FS"),
        QStringLiteral("^FO30,276^A0N,24,24^FDProdução: ") + producao + QStringLiteral("^FS"),
        QStringLiteral("^FO430,276^A0N,24,24^FDValidade: ") + validade + QStringLiteral("^FS"),
        QStringLiteral("^FO30,314^A0N,24,24^FDLote: ") + lote + QStringLiteral("^FS"),
        QStringLiteral("^FO430,314^A0N,24,24^FDEtiqueta: ") + numero + QStringLiteral("^FS"),
        QStringLiteral("^FO150,355^BY3^BCN,150,Y,N,N^FD") + numero + QStringLiteral("^FS"),
        QStringLiteral("^FO30,565^A0N,20,20^FDMantenha resfriado entre 0 °C e 7 °C^FS"),
        QStringLiteral("^PQ1^XZ"),
    };
}

// The fixture adds two things to the demo plant. One is quarter 990001, with no hook rack,
// weighing 88.5 kg with a 1.2 kg tare. The other is two boxes on rack 555 weighing 50 and 45.5 kg.
// Material 1011 points to layout 960, whose second field names a column the data query lacks.
class ShippingLabels : public SessionTest {
protected:
    static void SetUpTestSuite()
    {
        once("demo plant", testdb::loadDemoPlant);
        loadOnce("shipping label fixtures",
                 QStringLiteral(
                     // A weighed quarter in the hanging-meat room, and two boxes on hook rack 555.
                     "INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso,"
                     "  tara_total, tara_embalagem, tara_caixa, quantidade, data_producao, data_validade,"
                     "  codigo_almoxarifado, cancelado, expedido, id_gancheira) VALUES"
                     " (990001, '00077777001', 1010, 88.500, 1.200, 1.200, 0, 1, '2024-03-01', '2024-03-08', 11, 0, 0, "
                     "NULL),"
                     " (990002, '00077778001', 1010, 50.000, 0, 0, 0, 1, '2024-03-01', '2024-03-08', 11, 0, 0, 555),"
                     " (990003, '00077779001', 1010, 45.500, 0, 0, 0, 1, '2024-03-01', '2024-03-08', 11, 0, 0, 555);"
                     // A layout that names a column the data query does not have.
                     "INSERT INTO zarlo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout)"
                     "  VALUES (960, 'PESAGEM COM ERRO', 1, 0);"
                     "INSERT INTO zarlo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem)"
                     "  VALUES (96001, 960, 1);"
                     "INSERT INTO zarlo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo,"
                     "  tamanho, conteudo) VALUES (9600101, 96001, 1, 'L', 3, '^XA'), (9600102, 96001, 2, 'V', 9, "
                     "'PESO_TOTAL');"
                     "UPDATE zarlo_mat.material SET id_layout_exp = 960 WHERE codigo_material = 1011;"));
    }

    // Labels are written under a per-test temporary folder, and padrao resets the weighing so each
    // test starts from the same unit.
    void SetUp() override
    {
        SessionTest::SetUp();
        services.setCompany(1);
        ui.workstation.setTempFolder(temp.path());
        padrao();
    }

    // A weighing on the demo dock: quarter 200101 of 95.25 kg, lot 101.
    void padrao()
    {
        // Both structs are cleared before being filled, so a field set by an earlier case of the
        // same test does not carry over.
        contexto = {};
        unidade = {};
        contexto.codigoEmpresa = 1;
        contexto.portaImpressora = QStringLiteral("ZEBRA-DOCA");
        contexto.linha = {QStringLiteral("TENDAL 01 - EXPEDIÇÃO DE CARCAÇAS"), 1};
        contexto.modoBalanca = true;
        contexto.sequencialPedido = 700101;
        contexto.codigoCliente = 1001;
        contexto.dataTela = QDate(2024, 3, 5);
        contexto.numeroLote = 101;
        contexto.quantidade = 1;
        contexto.valorTara = 1.2;
        unidade.numeroEtiqueta = QStringLiteral("123");
        unidade.codigoProduto = QStringLiteral("200101");
        unidade.pesoBruto = 96.47;
        unidade.pesoLiquido = 95.25;
    }

    // A box reading that records every code it is given.
    LeituraCaixa registra(bool grava = true)
    {
        // The reading records each code it gets and answers with grava. With false the unit is
        // treated as not recorded, which lets tests look at the code without printing.
        return [this, grava](const QString& code) {
            lidos << code;
            return grava;
        };
    }
    // All prompts come first as "(font size) text", then the shown messages as "[caption] text".
    // The list therefore groups messages by kind, not by the order they appeared.
    QStringList mensagens() const
    {
        QStringList out;
        for (const auto& p : ui.dialogs.prompts())
            out << QStringLiteral("(%1) %2").arg(p.fontSize).arg(p.text);
        for (const auto& m : ui.dialogs.shown())
            out << QStringLiteral("[%1] %2").arg(m.caption, m.text);
        return out;
    }

    // Members are built in declaration order, so the printer, transport and notices exist before
    // the sender that uses them, and the sender exists before etiquetas.
    QTemporaryDir temp;
    LoopbackPrinter printer;
    LabelNotices notices{ui.dialogs};
    PrinterTransport transport{ui.printing, 5000};
    // The ini maps the port name ZEBRA-DOCA, the same name the context uses, to the loopback
    // printer's target.
    LabelSender sender{PrinterPorts::fromIni(IniFile::parse(QStringLiteral("[PORTAS]\nZEBRA-DOCA=") +
                                                            QString::fromLatin1(printer.target()))),
                       transport, notices};
    EtiquetasExpedicao etiquetas{session, notices, sender};
    ContextoEtiqueta contexto;
    UnidadePesada unidade;
    QStringList lidos;
};

// The unit's number "123" becomes "00000123001". The code read holds 95.25 kg as 95250 grams and
// the production date 05/03/2024 as 240305.
TEST_F(ShippingLabels, AWeighedUnitsLabelShipsItsCodeAndThenReachesThePrinter)
{
    const ResultadoEtiqueta r = etiquetas.imprimirEtiquetaPesagem(contexto, unidade, registra());

    EXPECT_TRUE(r.imprimiuEtiqueta);
    EXPECT_TRUE(r.gravou);
    EXPECT_TRUE(r.etiquetaEnviada());
    EXPECT_EQ(r.numeroEtiqueta, QStringLiteral("00000123001"));
    // Number, plant, weight in grams, "3", production date, "00".
    EXPECT_EQ(lidos, QStringList{QStringLiteral("000001230010095250324030500")});
    // The gross weight of 96.47 kg appears as "96,4", so a single decimal is kept without rounding
    // up.
    const QStringList lines = etiquetaPesagem(
        QStringLiteral("00000123001"), QStringLiteral("QUARTO TRASEIRO BOVINO RESFRIADO"), QStringLiteral("200101"),
        QStringLiteral("95,250"), QStringLiteral("96,4"), QStringLiteral("1,200"), QStringLiteral("05/03/2024"),
        QStringLiteral("12/03/2024"), QStringLiteral("00101"));
    EXPECT_EQ(printer.jobs(), QList<QByteArray>{wire(lines)});
    QFile file(labelfile::path(ui.workstation));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ansi::encode(lines.join(QStringLiteral("\r\n"))) + "\r\n");
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('\n')).toStdString();
    // In scale mode a printed label asks the screen to turn the scale back on.
    EXPECT_TRUE(r.religarBalanca);
}

// When the reading refuses, it is called once, nothing is recorded and nothing is sent, and the
// printer is never connected.
TEST_F(ShippingLabels, NothingReachesThePrinterForAUnitTheReadingRefused)
{
    const ResultadoEtiqueta r = etiquetas.imprimirEtiquetaPesagem(contexto, unidade, registra(false));
    EXPECT_FALSE(r.gravou);
    EXPECT_EQ(r.envio.status, EnvioEtiqueta::Status::NadaEnviar);
    EXPECT_EQ(lidos.size(), 1);
    EXPECT_EQ(printer.connections(), 0);

    // A reading that failed is said as the screen says it.
    auto falha = [](const QString& code) -> bool { throw AppError(QStringLiteral("sem conexão com ") + code); };
    etiquetas.imprimirEtiquetaPesagem(contexto, unidade, falha);
    EXPECT_EQ(mensagens(),
              (QStringList{QStringLiteral("(28) Não foi possível ler o código de barras: 000001230010095250324030500"),
                           QStringLiteral("[] Mensagem Técnica: sem conexão com 000001230010095250324030500")}));
    EXPECT_EQ(printer.connections(), 0);
}

// The earlier file is left with its old content, which shows no file was written, yet the unit's
// code is still read and recorded.
TEST_F(ShippingLabels, WithPrintingOffNoFileIsWrittenAndTheUnitsCodeStillShips)
{
    contexto.imprimirEtiqueta = false;
    const QString file = labelfile::path(ui.workstation);
    labelfile::write(file, {QStringLiteral("ETIQUETA ANTERIOR")});

    const ResultadoEtiqueta r = etiquetas.imprimirEtiquetaPesagem(contexto, unidade, registra());

    EXPECT_TRUE(r.imprimiuEtiqueta);
    EXPECT_TRUE(r.gravou);
    EXPECT_EQ(lidos, QStringList{QStringLiteral("000001230010095250324030500")});
    EXPECT_EQ(printer.connections(), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ETIQUETA ANTERIOR\r\n"));
}

// Printing is off and the reading refuses, so only the code is built. For example, 12.3456 kg is
// 12345.6 g and rounds to 12346, 1.9999 kg becomes 2000, 0.0005 kg gives 1 and 0.0004 kg gives 0.
TEST_F(ShippingLabels, TheBarcodeWeighsTheNetWeightInRoundedGrams)
{
    contexto.imprimirEtiqueta = false;
    struct Case {
        double peso;
        const char* gramas;
    } cases[] = {{95.25, "0095250"},  {12.3456, "0012346"}, {1.9999, "0002000"},
                 {0.0005, "0000001"}, {0.0004, "0000000"},  {0.1, "0000100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peso);
        unidade.pesoLiquido = c.peso;
        const ResultadoEtiqueta r = etiquetas.imprimirEtiquetaPesagem(contexto, unidade, registra(false));
        EXPECT_EQ(r.codigoBarra.mid(11, 7), QString::fromLatin1(c.gramas));
    }
}

// A quarter created by this weighing uses its traceability box number both as the label number and
// as the code read, instead of the long weighing code. The screen is also told to clear the
// carcass field.
TEST_F(ShippingLabels, AQuarterJustCreatedShipsByItsOwnNumber)
{
    contexto.utilizaEtiquetaRast = 1;
    unidade.gerouQuarteio = true;
    unidade.painelRastreabilidadeVisivel = true;
    unidade.numeroCaixaRastreabilidade = QStringLiteral("00055555001");

    const ResultadoEtiqueta r = etiquetas.imprimirEtiquetaPesagem(contexto, unidade, registra());

    EXPECT_EQ(r.numeroEtiqueta, QStringLiteral("00055555001"));
    EXPECT_EQ(lidos, QStringList{QStringLiteral("00055555001")});
    EXPECT_TRUE(r.limparCarcaca);
    ASSERT_EQ(printer.jobs().size(), 1);
    EXPECT_TRUE(printer.jobs().first().contains("^FO150,355^BY3^BCN,150,Y,N,N^FD00055555001^FS"));
}

TEST_F(ShippingLabels, LayoutsThatCannotPrintSayWhy)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QStringList expected;
    } cases[] = {
        {"a product whose material has no layout",
         [&] { unidade.codigoProduto = QStringLiteral("100101"); },
         {QStringLiteral("(20) O Layout () parametrizado no Material, encontra-se \"Inativo\", alterar o Layout no "
                         "cadastro de Materiais!")}},
        {"a field naming a column the data query lacks",
         [&] { unidade.codigoProduto = QStringLiteral("200102"); },
         {QStringLiteral("(19) Erro ao formatar Etiqueta! Verifique Lay-Out de Exportação : 960 - PESAGEM COM ERRO!"),
          QStringLiteral("[.::Advertência::.] Erro original : Campo 2 do registro 1: a coluna \"PESO_TOTAL\" não "
                         "existe na consulta de dados da etiqueta.")}},
        {"a production line without plant code",
         [&] { contexto.linha.codigoFabrica = QVariant(); },
         {QStringLiteral("(20) \r\nÉ necessário parametrizar o Código de Fábrica no Cadastro de Linha de Produção "
                         "(Linha: TENDAL 01 - EXPEDIÇÃO DE CARCAÇAS)! ")}},
    };
    // Each case restarts from the default weighing with no dialogs, so the messages compared are
    // its own. Across all cases nothing is read and the printer is never reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        padrao();
        ui.dialogs.clear();
        c.prepare();
        const ResultadoEtiqueta r = etiquetas.imprimirEtiquetaPesagem(contexto, unidade, registra());
        EXPECT_FALSE(r.imprimiuEtiqueta);
        EXPECT_EQ(mensagens(), c.expected);
    }
    EXPECT_TRUE(lidos.isEmpty());
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(ShippingLabels, APrinterThatNeverReadsTimesOutAndTheScreenIsToldTheLabelDidNotPrint)
{
    // This printer accepts the connection but never reads, and the 300 timeout of the second
    // transport makes the send give up.
    LoopbackPrinter stuck(LoopbackPrinter::Mode::NeverReads);
    PrinterTransport impaciente(ui.printing, 300);
    LabelSender outro(PrinterPorts::fromIni(IniFile::parse(QStringLiteral("[PORTAS]\nZEBRA-DOCA=") +
                                                           QString::fromLatin1(stuck.target()))),
                      impaciente, notices);
    EtiquetasExpedicao comImpressoraPresa(session, notices, outro);

    const ResultadoEtiqueta r = comImpressoraPresa.imprimirEtiquetaPesagem(contexto, unidade, registra());

    // The unit is recorded even though sending failed. The result says Falhou with a timeout, and
    // the user gets a size-18 prompt.
    EXPECT_TRUE(r.gravou);
    EXPECT_FALSE(r.etiquetaEnviada());
    EXPECT_EQ(r.envio.status, EnvioEtiqueta::Status::Falhou);
    EXPECT_TRUE(r.envio.detalhe.timedOut);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("(18) Problemas ao enviar dados para a impressora !")});
}

TEST_F(ShippingLabels, AWeighedQuarterReadAgainGetsItsLabelAndShips)
{
    contexto.utilizaEtiquetaRast = 1;
    contexto.sequencialProdutoItem = 1010;
    // Spaces around the code are trimmed before the reading, and the label comes from row 990001.
    // Its gross weight is 88.5 + 1.2 = 89.7 kg, and its dates are those of the row.
    const ResultadoEtiqueta r =
        etiquetas.imprimirEtiquetaCarcaca(contexto, QStringLiteral(" 00077777001 "), registra());

    EXPECT_TRUE(r.gravou);
    EXPECT_TRUE(r.etiquetaEnviada());
    EXPECT_EQ(lidos, QStringList{QStringLiteral("00077777001")});
    const QStringList lines = etiquetaPesagem(
        QStringLiteral("00077777001"), QStringLiteral("QUARTO TRASEIRO BOVINO RESFRIADO"), QStringLiteral("200101"),
        QStringLiteral("88,500"), QStringLiteral("89,7"), QStringLiteral("1,200"), QStringLiteral("01/03/2024"),
        QStringLiteral("08/03/2024"), QStringLiteral("00101"));
    ASSERT_EQ(printer.jobs().size(), 1);
    EXPECT_EQ(ansi::decode(printer.jobs().first()), ansi::decode(wire(lines)));
}

TEST_F(ShippingLabels, ACarcassCodeThatCannotBeReadEndsTheReading)
{
    contexto.utilizaEtiquetaRast = 1;
    contexto.arquivoBalanca = true;
    // A five-digit code that the barcode parameters cannot read asks the screen to undo the
    // recording and turn the scale off.
    ResultadoEtiqueta r = etiquetas.imprimirEtiquetaCarcaca(contexto, QStringLiteral("12345"), registra());
    EXPECT_TRUE(r.desfazerGravacao);
    EXPECT_TRUE(r.desligarBalanca);
    // A well-formed number with no weighed row asks the screen to undo the recording and focus the
    // carcass field instead.
    r = etiquetas.imprimirEtiquetaCarcaca(contexto, QStringLiteral("00099999001"), registra());
    EXPECT_TRUE(r.desfazerGravacao);
    EXPECT_TRUE(r.focarCarcaca);
    EXPECT_EQ(mensagens(),
              (QStringList{QStringLiteral("(19) É necessário parametrizar o Código de Barras no Parâmetros de Código "
                                          "de Barra !\rChave: 5\rCampo: NUMERO_CAIXA"),
                           QStringLiteral("(18) Carcaça expedida, ou não foi passada pela Pesagem de Quarteio !")}));
    // Outside scale mode, or without traceability labels, nothing happens.
    contexto.modoBalanca = false;
    // With scale mode off, the same valid code prints nothing and reads nothing.
    r = etiquetas.imprimirEtiquetaCarcaca(contexto, QStringLiteral("00077777001"), registra());
    EXPECT_FALSE(r.imprimiuEtiqueta);
    EXPECT_TRUE(lidos.isEmpty());
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(ShippingLabels, TheUsersLastLabelIsPrintedAgain)
{
    const QString usuario = testdb::loginRole().toUpper();
    // Two labels are inserted for the same order item: one created by the login user and one by
    // another user. The reprint must pick the login user's row.
    testdb::adminExec(
        QStringLiteral(
            "INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso,"
            "  numero_caixa, data_producao, sequencial_produto, quantidade, usuario_criacao) VALUES"
            " (990101, 70010101, '00077777001', 88.500, '00077777001', '2024-03-01', 1010, 1, '%1'),"
            " (990100, 70010101, '00077778001', 50.000, '00077778001', '2024-03-01', 1010, 1, 'OUTRO')")
            .arg(usuario));

    const ResultadoEtiqueta r = etiquetas.reimprimirUltimaEtiqueta(contexto);

    EXPECT_TRUE(r.etiquetaEnviada());
    const QStringList lines = etiquetaPesagem(
        QStringLiteral("00077777001"), QStringLiteral("QUARTO TRASEIRO BOVINO RESFRIADO"), QStringLiteral("200101"),
        QStringLiteral("88,500"), QStringLiteral("89,7"), QStringLiteral("1,200"), QStringLiteral("01/03/2024"),
        QStringLiteral("08/03/2024"), QStringLiteral("00101"));
    EXPECT_EQ(printer.jobs(), QList<QByteArray>{wire(lines)});
    // Nothing is recorded by a reprint.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_ven.item_pedido_lote WHERE id_item_pedido_lote "
                                       ">= 990100"))
                  .toInt(),
              2);

    ui.dialogs.clear();
    // Three reprints are refused in turn: no tare, no lot, and a company with no label. The single
    // printer connection overall shows that only the first reprint reached the printer.
    contexto.taraInformada = false;
    etiquetas.reimprimirUltimaEtiqueta(contexto);
    contexto.taraInformada = true;
    contexto.numeroLote = QVariant();
    etiquetas.reimprimirUltimaEtiqueta(contexto);
    contexto.numeroLote = 101;
    contexto.codigoEmpresa = 2;
    etiquetas.reimprimirUltimaEtiqueta(contexto);
    EXPECT_EQ(mensagens(),
              (QStringList{QStringLiteral("(28) Informe a Tara !"), QStringLiteral("(28) Informe o Lote !"),
                           QStringLiteral("(28) Etiqueta Inexistente !")}));
    EXPECT_EQ(printer.connections(), 1);
}

TEST_F(ShippingLabels, TheHookRackLabelCountsAndWeighsItsBoxes)
{
    // Rack 555 holds two boxes, 50 + 45.5 = 95.5 kg. The number is zero-padded to six digits in
    // the title, while the barcode is "G555" padded to ten characters.
    const ResultadoEtiqueta r = etiquetas.imprimirEtiquetaGancheira(contexto, 555);
    EXPECT_TRUE(r.etiquetaEnviada());
    const QStringList lines{
        QStringLiteral("^XA^CI27^PW812^LL406^LH0,0"),
        QStringLiteral("^FO30,25^A0N,40,40^FDGANCHEIRA 000555^FS"),
        QStringLiteral("^FO30,80^A0N,30,30^FD") + pad(QStringLiteral("QUARTO TRASEIRO BOVINO RESFRIADO"), 40) +
            QStringLiteral("^FS"),
        QStringLiteral("^FO30,125^A0N,26,26^FDPeças: 2     Peso (kg): 95,500   ^FS"),
        QStringLiteral("^FO150,180^BY3^BCN,150,Y,N,N^FDG555      ^FS"),
        QStringLiteral("^XZ"),
    };
    EXPECT_EQ(printer.jobs(), QList<QByteArray>{wire(lines)});

    // A company without a hook-rack layout.
    contexto.codigoEmpresa = 2;
    etiquetas.imprimirEtiquetaGancheira(contexto, 555);
    ASSERT_EQ(ui.dialogs.prompts().size(), 1);
    EXPECT_EQ(ui.dialogs.prompts().first().fontSize, 12);
    EXPECT_TRUE(ui.dialogs.prompts().first().multiLine);
    EXPECT_EQ(ui.dialogs.prompts().first().text,
              QStringLiteral("É necessário configurar o Layout de Etiqueta da Gancheira no Cadastro de Parâmetros de "
                             "Produção!!!"));
}

TEST_F(ShippingLabels, TheLayoutsLanguage)
{
    // Layout 70 has language 0. After id_idioma is set to 2, layout 71 reports 2, and an unknown
    // layout falls back to 0.
    EXPECT_EQ(etiquetas.idiomaLayout(70), 0);
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.layout_exp SET id_idioma = 2 WHERE id_layout_exp = 71"));
    EXPECT_EQ(etiquetas.idiomaLayout(71), 2);
    EXPECT_EQ(etiquetas.idiomaLayout(12345), 0);
}

} // namespace
