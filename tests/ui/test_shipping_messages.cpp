// The shipping messages: the answers of the questions, the real dialog
// (heights, panels, buttons, keys), the bars about the label just read, the
// alert sound and the reader's beep, and the label details window.

#include "Errors.h"
#include "LabelDetails.h"
#include "ScriptedInteraction.h"
#include "Session.h"
#include "SessionFixture.h"
#include "ShippingMessages.h"
#include "TF_MensagemExpedicaoNovo.h"
#include "TF_MensagemExpedicaoNovoDetalheEtiqueta.h"
#include "TestDatabase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

using Kind = seam::ShippingPrompt::Kind;

// Company 1 (warehouse 10) and company 2 (warehouse 20); four products.
// Barcode layouts by length: 10 a plant box number; 33 a foreign label with
// EAN, weight, date and box number and no decimals field; 34 the same with a
// decimals digit; 12 a box number and a weight without EAN.
// Boxes: 0000012345 in stock; pallet 501 of two products, pallet 502 of one;
// 77000001 already shipped. Product 2001 has the stock the details window
// lists (see the details tests), order 700 its item with a criterion, order
// 710 its item in campaign 1.
const char* const kFixture = R"SQL(
DELETE FROM zarlo_pcp.hist_bloqueio_lote_entrada;
DELETE FROM zarlo_pcp.lote_entrada;
DELETE FROM zarlo_pcp.pallet;
DELETE FROM zarlo_pcp.parametro_lote;
DELETE FROM zarlo_pcp.item_parametro_codigo_barras;
DELETE FROM zarlo_pcp.parametro_codigo_barras;
DELETE FROM zarlo_ven.criterio_expedicao;
DELETE FROM zarlo_ven.item_pedido;
DELETE FROM zarlo_ven.pedido;
DELETE FROM zarlo_ven.campanha_fifo;
DELETE FROM zarlo_ven.produto_ean;
DELETE FROM zarlo_ven.produto;
DELETE FROM zarlo_ven.item_lote_devolucao;
DELETE FROM zarlo_mat.almoxarifado;
INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social)
     VALUES (1, 'Frigorífico Teste'), (2, 'Outra Unidade') ON CONFLICT DO NOTHING;
INSERT INTO zarlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa)
     VALUES (10, 'Câmara 1', 1), (20, 'Câmara da outra unidade', 2);
INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto, descricao)
     VALUES (1, '1001', 'PICANHA'), (2, '1002', 'ALCATRA'), (3, '1003', 'FRALDINHA'), (4, '2001', 'CONTRAFILÉ');
INSERT INTO zarlo_ven.produto_ean (sequencial_produto, codigo_ean)
     VALUES (1, '07891234567895'), (3, '44455566677701'), (2, '12345%78901234');
INSERT INTO zarlo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave)
     VALUES (1, 10), (2, 33), (3, 34), (4, 12);
INSERT INTO zarlo_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
     VALUES (1, 'NUMERO_CAIXA', 1, 10),
            (2, 'EAN13', 1, 13), (2, 'PESO_LIQUIDO', 14, 6), (2, 'DATA_PRODUCAO', 20, 6), (2, 'NUMERO_CAIXA', 26, 8),
            (3, 'EAN13', 1, 13), (3, 'PESO_LIQUIDO', 14, 6), (3, 'DATA_PRODUCAO', 20, 6), (3, 'NUMERO_CAIXA', 26, 8),
            (3, 'NUMERO_DECIMAIS', 34, 1),
            (4, 'NUMERO_CAIXA', 1, 8), (4, 'PESO_LIQUIDO', 9, 4);
INSERT INTO zarlo_pcp.pallet (id_pallet, tipo) VALUES (501, 'M'), (502, 'N');
INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, data_impressa,
                                    data_producao, data_validade, codigo_almoxarifado, id_pallet,
                                    id_pallet_expedicao, expedido, cancelado)
     VALUES (1001, '0000012345', 2, 18.25, DATE '2024-03-10', DATE '2024-03-09', current_date + 60, 10, NULL, NULL, 0, 0),
            (1002, 'P501A', 1, 10.5, NULL, NULL, current_date + 60, 10, 501, NULL, 0, 0),
            (1003, 'P501B', 2, 20.0, NULL, NULL, current_date + 60, 10, NULL, 501, 0, 0),
            (1004, 'P502A', 1, 7.25, NULL, NULL, current_date + 60, 10, 502, NULL, 0, 0),
            (1005, 'P502B', 1, 7.75, NULL, NULL, current_date + 60, 10, 502, NULL, 0, 0),
            (1006, '77000001', 2, 12.5, NULL, DATE '2024-02-20', current_date + 60, 10, NULL, NULL, 1, 0);

-- Stock of product 2001 for the details window. Lots: 1 a leftover that may
-- not be shipped, 2 a leftover that may, 3 an ordinary one.
INSERT INTO zarlo_pcp.parametro_lote (id_parametro_lote, sobra_producao, permiti_expedir_sobra)
     VALUES (1, 1, 0), (2, 1, 1), (3, 0, 0);
INSERT INTO zarlo_ven.item_lote_devolucao (id_item_lote_devolucao) VALUES (1);
INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, data_impressa,
                                    data_validade, codigo_almoxarifado, expedido, cancelado, id_item_pedido_lote,
                                    id_parametro_lote, id_item_lote_devolucao)
     VALUES (2001, 'E2001', 4, 10.0, current_date - 10, current_date + 50, 10, 0, 0, NULL, 3, NULL),
            (2002, 'E2002', 4, 12.0, current_date - 10, current_date + 50, 10, 0, 0, NULL, NULL, NULL),
            (2003, 'E2003', 4, 11.0, current_date - 8, current_date + 52, 10, 0, 0, NULL, NULL, NULL), -- unblocked again
            (2004, 'E2004', 4, 11.1, current_date - 8, current_date + 52, 10, 0, 0, NULL, NULL, NULL), -- blocked
            (2005, 'E2005', 4, 11.2, current_date - 8, current_date + 52, 10, 1, 0, NULL, NULL, NULL), -- shipped
            (2006, 'E2006', 4, 11.3, current_date - 8, current_date + 52, 10, 0, 1, NULL, NULL, NULL), -- cancelled
            (2007, 'E2007', 4, 11.4, current_date - 8, current_date + 52, 10, 0, 0, 99, NULL, NULL),   -- on an order
            (2008, 'E2008', 4, 11.5, current_date - 8, current_date - 1, 10, 0, 0, NULL, NULL, NULL),  -- expired
            (2009, 'E2009', 4, 11.6, current_date - 8, current_date + 52, 20, 0, 0, NULL, NULL, NULL), -- other company
            (2010, 'E2010', 4, 11.7, current_date - 8, current_date + 52, 10, 0, 0, NULL, 1, NULL),    -- leftover
            (2011, 'E2011', 4, 9.5, current_date - 8, current_date + 52, 10, 0, 0, NULL, 2, NULL),
            (2012, 'E2012', 4, 8.0, current_date - 8, current_date + 52, 10, 0, 0, NULL, NULL, 1),     -- return
            (2013, 'E2013', 4, 13.0, current_date - 6, current_date + 54, 10, 0, 0, NULL, NULL, NULL),  -- campaign
            (2014, 'E2014', 4, 14.0, current_date, current_date + 60, 10, 0, 0, NULL, NULL, NULL),      -- refused one's day
            (2015, 'E2015', 4, 15.0, current_date - 20, current_date + 40, 10, 0, 0, NULL, NULL, NULL); -- before criterion
INSERT INTO zarlo_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, data_operacao, bloqueado)
     VALUES (2003, LOCALTIMESTAMP - INTERVAL '2 days', 1), (2003, LOCALTIMESTAMP - INTERVAL '1 day', 0),
            (2004, LOCALTIMESTAMP - INTERVAL '2 days', 0), (2004, LOCALTIMESTAMP - INTERVAL '1 day', 1);
INSERT INTO zarlo_ven.campanha_fifo (id_campanha_fifo, descricao, codigo_empresa) VALUES (1, 'Campanha', 1);
INSERT INTO zarlo_ven.pedido (sequencial_pedido, codigo_empresa, situacao) VALUES (700, 1, 'A'), (710, 1, 'A');
INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, id_campanha_fifo)
     VALUES (701, 700, 4, NULL), (711, 710, 4, 1);
INSERT INTO zarlo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, criterio, data_inicial,
                                          data_final, quantidade)
     VALUES (1, 701, 'P', current_date - 15, current_date, 100);
)SQL";

// The serial reader as the detail screen will hand it over.
class RecordingReader : public ReaderFeedback {
public:
    // false stands for feedback turned off or a closed port, so no beep should reach write.
    bool canBeep() const override { return allowed; }
    // With broken set, every write throws, to show a failing reader still lets the message
    // through; otherwise each call is kept in writes as one entry.
    void write(const QByteArray& bytes) override
    {
        if (broken)
            throw std::runtime_error("porta do leitor fechada");
        writes << bytes;
    }
    bool allowed = true;
    bool broken = false;
    // One element per write call; the beep test expects five, each the one-byte string "\x07".
    QList<QByteArray> writes;
};

// What the detail screen tells the messages.
class Screen : public ShippingMessageHost {
public:
    // These are what ShippingMessages reads from its host; the public fields let each test change
    // them between calls.
    bool palletReading() const override { return pallets; }
    // Fixed at 1, matching company 1 of the fixture, whose warehouse is 10.
    int codigoEmpresa() const override { return 1; }
    bool exibeOpcaoNaoAceitaEncerra() const override { return naoAceitaEncerra; }
    QString tipoLeitor() const override { return leitor; }
    ReaderFeedback* readerFeedback() override { return reader; }
    LabelDetailsRequest labelDetailsRequest() const override { return details; }

    bool pallets = false;
    bool naoAceitaEncerra = false;
    // "S" is the serial reader the beep test needs; "T" and an empty kind never beep.
    QString leitor = QStringLiteral("S");
    // nullptr is a screen with no reader; SetUp points it at the fixture's RecordingReader.
    ReaderFeedback* reader = nullptr;
    // Handed to the details window when its button is pressed; the details button test fills it.
    LabelDetailsRequest details;
};

// First visible push button whose text matches exactly, mnemonic ampersand included ("&Detalhes");
// hidden buttons on other panels are skipped, so a text several panels share resolves to the one
// shown. nullptr when none matches.
QPushButton* buttonByText(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

// Texts of the current panel's visible buttons in the order buttonsOf gives them, which the look
// test compares with its expected order.
QStringList visibleButtons(TF_MensagemExpedicaoNovo& d)
{
    QStringList out;
    for (QPushButton* b : d.buttonsOf(d.currentPanel())) {
        if (b->isVisible())
            out << b->text();
    }
    return out;
}

// Only labels directly under the bar, in child order, so each section's text comes once.
QStringList barTexts(QStatusBar* bar)
{
    QStringList out;
    for (QLabel* l : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        out << l->text();
    return out;
}

// The production dialog behind the seam, answered by a hand: `answer` gets
// the dialog shown (not modal) and acts on it; by default it clicks the
// button whose text is `click`.
class RealDialogs : public ScriptedDialogs {
public:
    // Shows the real dialog without a modal loop and waits until it is the active window, so focus
    // and key clicks reach it. The answer comes from answer when set, otherwise from clicking the
    // visible button titled click; with neither the test fails and the dialog stays open, which
    // the visibility check reports as well. The returned ResultTag is what ShippingMessages turns
    // into its answer.
    int shippingPrompt(const seam::ShippingPrompt& prompt) override
    {
        TF_MensagemExpedicaoNovo d;
        d.setup(prompt);
        d.show();
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        if (answer) {
            answer(d);
        } else if (QPushButton* b = buttonByText(d, click)) {
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "no button " << click.toStdString();
        }
        EXPECT_FALSE(d.isVisible()) << "the answer should close the dialog";
        return d.ResultTag();
    }
    // Text of the button clicked when answer is empty.
    QString click;
    // Acts on the shown dialog and must close it; takes precedence over click.
    std::function<void(TF_MensagemExpedicaoNovo&)> answer;
};

// Two ShippingMessages share the fixture: messages records its prompts in ui.dialogs, while
// realMessages shows each one on the real dialog through RealDialogs. Both read the same Screen.
class ShippingMessagesTest : public SessionTest {
protected:
    void SetUp() override
    {
        // The fixture SQL runs before the base SetUp, so the session the base opens already sees
        // the fixture's products, boxes and layouts.
        testdb::adminExec(QString::fromUtf8(kFixture));
        SessionTest::SetUp();
        services.setCompany(1);
        // List 97 is emptied each test, so the box the details tests add to it (2013) does not
        // reach the others.
        services.clearInList(97);
        screen.reader = &reader;
        // Only realMessages opens the real details window; messages keeps its own.
        realMessages.openLabelDetails = openLabelDetailsWindow;
    }

    void TearDown() override
    {
        // Every test also fails on any error reported during it, even one its own checks don't
        // look at.
        EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
        SessionTest::TearDown();
    }

    // The server's date in the dd/MM/yyyy form the bars print, for dates that fall back to today.
    QString today() const { return services.serverDateTime().date().toString(QStringLiteral("dd/MM/yyyy")); }

    // Holds the copy of the alert sound the sound test uses as the plant's file.
    QTemporaryDir temp;
    Screen screen;
    RecordingReader reader;
    ShippingMessages messages{session, screen};
    // The same operations shown on the real dialog.
    RealDialogs real;
    // Declaration order matters: realSeam needs real, realSession needs realSeam, realMessages
    // needs realSession. Clock, workstation, sounds and printing are the ui ones, so sounds from
    // the real dialog still land in ui.sounds, while its prompts go to real instead of ui.dialogs.
    seam::Interaction realSeam{real, ui.clock, ui.workstation, ui.sounds, ui.printing};
    Session realSession{db, routines, services, realSeam};
    ShippingMessages realMessages{realSession, screen};
};

// ---------------------------------------------------------------------------
// Answers
// ---------------------------------------------------------------------------

struct AnswerCase {
    const char* operation;
    std::function<int(ShippingMessages&)> ask;
    Kind kind;
    // tag is the button tag scripted as the dialog's result; expected is the caller's answer as an
    // int.
    int tag;
    int expected;
};

// Several tags fold into one answer: OpcaoLimiteMaximo gives 0 for tags 0 and 1, 1 for tag 2 and 2
// for tag 3, while OpcaoCargaMaxima turns tag 2 into 3. MensagemProdutoDiferente returns nothing,
// so its lambda returns 0 to fit the table.
TEST_F(ShippingMessagesTest, QuestionsTurnTheButtonTagIntoTheCallersAnswer)
{
    const auto limiteMaximo = [](ShippingMessages& m) { return int(m.OpcaoLimiteMaximo(true)); };
    const auto limiteMinimo = [](ShippingMessages& m) { return int(m.OpcaoLimiteMinimo()); };
    const auto troca = [](ShippingMessages& m) { return int(m.OpcaoTrocaProduto()); };
    const auto liberacao = [](ShippingMessages& m) { return int(m.OpcaoLiberacaoQuantidade()); };
    const auto pesoForaFaixa = [](ShippingMessages& m) { return int(m.OpcaoPesoForaFaixa()); };
    const auto diferente = [](ShippingMessages& m) {
        m.MensagemProdutoDiferente();
        return 0;
    };
    const auto cargaMaxima = [](ShippingMessages& m) { return int(m.OpcaoCargaMaxima()); };
    const auto arquivo = [](ShippingMessages& m) { return int(m.OpcaoArquivoImportado()); };
    const QList<AnswerCase> cases = {
        {"OpcaoLimiteMaximo", limiteMaximo, Kind::LimiteMaximo, 0, 0},
        {"OpcaoLimiteMaximo", limiteMaximo, Kind::LimiteMaximo, 1, 0},
        {"OpcaoLimiteMaximo", limiteMaximo, Kind::LimiteMaximo, 2, 1},
        {"OpcaoLimiteMaximo", limiteMaximo, Kind::LimiteMaximo, 3, 2},
        {"OpcaoLimiteMinimo", limiteMinimo, Kind::LimiteMinimo, 0, 0},
        {"OpcaoLimiteMinimo", limiteMinimo, Kind::LimiteMinimo, 1, 1},
        {"OpcaoTrocaProduto", troca, Kind::TrocaProduto, 0, 0},
        {"OpcaoTrocaProduto", troca, Kind::TrocaProduto, 1, 1},
        {"OpcaoLiberacaoQuantidade", liberacao, Kind::LiberacaoQuantidade, 0, 0},
        {"OpcaoLiberacaoQuantidade", liberacao, Kind::LiberacaoQuantidade, 1, 1},
        {"OpcaoPesoForaFaixa", pesoForaFaixa, Kind::PesoForaFaixa, 0, 0},
        {"OpcaoPesoForaFaixa", pesoForaFaixa, Kind::PesoForaFaixa, 1, 0},
        {"OpcaoPesoForaFaixa", pesoForaFaixa, Kind::PesoForaFaixa, 2, 1},
        {"OpcaoPesoForaFaixa", pesoForaFaixa, Kind::PesoForaFaixa, 3, 3},
        {"MensagemProdutoDiferente", diferente, Kind::ProdutoDiferente, 0, 0},
        {"OpcaoCargaMaxima", cargaMaxima, Kind::CargaMaxima, 0, 0},
        {"OpcaoCargaMaxima", cargaMaxima, Kind::CargaMaxima, 1, 0},
        {"OpcaoCargaMaxima", cargaMaxima, Kind::CargaMaxima, 2, 3},
        {"OpcaoArquivoImportado", arquivo, Kind::ArquivoImportado, 0, 0},
        {"OpcaoArquivoImportado", arquivo, Kind::ArquivoImportado, 1, 3},
        {"OpcaoArquivoImportado", arquivo, Kind::ArquivoImportado, 2, 1},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " tag " + std::to_string(c.tag));
        ui.dialogs.clear();
        // Each pass scripts one tag, so pendingPromptAnswers back at 0 shows the question asked
        // once and consumed exactly its answer.
        ui.dialogs.answerPrompt(c.tag);
        EXPECT_EQ(c.ask(messages), c.expected);
        ASSERT_EQ(ui.dialogs.prompts().size(), 1);
        EXPECT_EQ(ui.dialogs.prompts().first().kind, c.kind);
        EXPECT_EQ(ui.dialogs.pendingPromptAnswers(), 0);
    }
}

// The buttons of the real dialog carry the tags the answers are made of.
TEST_F(ShippingMessagesTest, RealButtonsGiveTheDocumentedAnswers)
{
    // With naoAceitaEncerra set, "Não aceita o produto e Encerra ?" also shows on the weight
    // question, so all three of its answers can be clicked.
    screen.naoAceitaEncerra = true;
    struct Case {
        std::function<int(ShippingMessages&)> ask;
        QString button;
        int expected;
    };
    const auto limiteMaximo = [](ShippingMessages& m) { return int(m.OpcaoLimiteMaximo(false)); };
    const auto pesoForaFaixa = [](ShippingMessages& m) { return int(m.OpcaoPesoForaFaixa()); };
    const auto cargaMaxima = [](ShippingMessages& m) { return int(m.OpcaoCargaMaxima()); };
    const auto arquivo = [](ShippingMessages& m) { return int(m.OpcaoArquivoImportado()); };
    const QList<Case> cases = {
        {limiteMaximo, QStringLiteral("Não aceita o produto e Continua ?"), 0},
        {limiteMaximo, QStringLiteral("Não aceita o produto e Encerra ?"), 1},
        {limiteMaximo, QStringLiteral("Aceita o produto e Encerra ?"), 2},
        {pesoForaFaixa, QStringLiteral("Não aceita o produto e Continua ?"), 0},
        {pesoForaFaixa, QStringLiteral("Não aceita o produto e Encerra ?"), 1},
        {pesoForaFaixa, QStringLiteral("Aceita o produto e Continua ?"), 3},
        {[](ShippingMessages& m) { return int(m.OpcaoLimiteMinimo()); }, QStringLiteral("Deseja Continuar ?"), 0},
        {[](ShippingMessages& m) { return int(m.OpcaoLimiteMinimo()); }, QStringLiteral("Deseja Encerrar ?"), 1},
        {[](ShippingMessages& m) { return int(m.OpcaoTrocaProduto()); }, QStringLiteral("Deseja Cancelar ?"), 0},
        {[](ShippingMessages& m) { return int(m.OpcaoTrocaProduto()); },
         QStringLiteral("Deseja substituir este produto por outro ?"), 1},
        {[](ShippingMessages& m) { return int(m.OpcaoLiberacaoQuantidade()); },
         QStringLiteral("Deseja liberar expedição deste produto ?"), 1},
        {[](ShippingMessages& m) {
             m.MensagemProdutoDiferente();
             return 0;
         },
         QStringLiteral("Retorna"), 0},
        {cargaMaxima, QStringLiteral("Voltar"), 0},
        {cargaMaxima, QStringLiteral("Liberar carga"), 3},
        {arquivo, QStringLiteral("Exibir relatório de erros ?"), 3},
        {arquivo, QStringLiteral("Cancelar operação ?"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        // Each click goes through RealDialogs to the real dialog; e.g. "Liberar carga" gives 3,
        // which the tag table above gives OpcaoCargaMaxima only for tag 2, the same ResultTag that
        // button leaves when Enter presses it.
        real.click = c.button;
        EXPECT_EQ(c.ask(realMessages), c.expected);
    }
}

TEST_F(ShippingMessagesTest, AMessageIsRecordedWithItsLookAndAnUnscriptedQuestionFailsTheTest)
{
    // After the code and picture, the numbers reach the quantity bar as Máxima 12, Mínima 8,
    // Expedida 4, Pedida 10, and picture "0" prints them without decimals. The product bar comes
    // from box 0000012345 in stock: product 1002 and weight 18.25 shown as 18,250.
    messages.DefineContextoMensagem(QStringLiteral("0000012345"), QStringLiteral("0"), 12, 8, 4, 10);
    messages.MostraMensagem(QStringLiteral("Código de barra inválido !"), 28);
    // The two trailing true arguments set multiLine, details and showDetails on the second prompt;
    // the plain call leaves all three false.
    messages.MostraMensagem(QStringLiteral("Etiqueta lida não atende o critério de PEPS."), 16, true, true);
    ASSERT_EQ(ui.dialogs.prompts().size(), 2);
    const seam::ShippingPrompt& plain = ui.dialogs.prompts().at(0);
    EXPECT_EQ(plain.kind, Kind::Message);
    EXPECT_EQ(plain.text, QStringLiteral("Código de barra inválido !"));
    EXPECT_EQ(plain.fontSize, 28);
    EXPECT_FALSE(plain.multiLine);
    EXPECT_FALSE(plain.details);
    EXPECT_FALSE(plain.showDetails);
    EXPECT_EQ(plain.productBar, (QStringList{QStringLiteral(" Código : 0000012345"), QStringLiteral(" Produto : 1002"),
                                             QStringLiteral(" Peso : 18,250"), QStringLiteral(" Data : 10/03/2024")}));
    EXPECT_EQ(plain.quantityBar,
              (QStringList{QStringLiteral(" Quantia Pedida : 10"), QStringLiteral(" Quantia Expedida : 4"),
                           QStringLiteral(" Quantia Mínima : 8"), QStringLiteral(" Quantia Máxima : 12")}));
    const seam::ShippingPrompt& withDetails = ui.dialogs.prompts().at(1);
    EXPECT_EQ(withDetails.fontSize, 16);
    EXPECT_TRUE(withDetails.multiLine);
    EXPECT_TRUE(withDetails.details);
    EXPECT_TRUE(withDetails.showDetails);

    // A question nobody answered fails the test and counts as closed.
    ::testing::TestPartResultArray failures;
    // The fake reporter catches the failure the unscripted question raises, so the test does not
    // fail from it; it then checks that exactly one nonfatal failure came and that the question
    // read as not substituting.
    bool substitute = true;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        substitute = messages.OpcaoTrocaProduto() == RespostaTrocaProduto::Substitui;
    }
    EXPECT_FALSE(substitute);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

struct LookCase {
    const char* name;
    seam::ShippingPrompt prompt;
    // Fixed dialog height in pixels; panel is the objectName of the one panel shown.
    int height;
    const char* panel;
    QStringList buttons; // visible, in order; the first has the focus
};

// Only kind is set; everything else keeps the prompt's defaults.
seam::ShippingPrompt prompt(Kind kind)
{
    seam::ShippingPrompt p;
    p.kind = kind;
    return p;
}

// kind stays at its default, which the look test treats as Kind::Message, with a fixed text at
// size 28.
seam::ShippingPrompt message(bool multiLine, bool details)
{
    seam::ShippingPrompt p;
    p.text = QStringLiteral("Pallet Vazio !");
    p.fontSize = 28;
    p.multiLine = multiLine;
    p.details = details;
    return p;
}

// One fresh dialog per case. A plain message is 180 high, one that wraps or has details 250, the
// questions 240 to 320 by panel. Exactly one of the nine panels is visible, and for questions the
// first visible button both has the focus and is the default button.
TEST_F(ShippingMessagesTest, EachPromptHasItsPanelHeightButtonsAndFocus)
{
    const QString naoContinua = QStringLiteral("Não aceita o produto e Continua ?");
    const QString naoEncerra = QStringLiteral("Não aceita o produto e Encerra ?");
    seam::ShippingPrompt pesoComEncerra = prompt(Kind::PesoForaFaixa);
    pesoComEncerra.showNaoAceitaEncerra = true;
    const QList<LookCase> cases = {
        {"message", message(false, false), 180, "PanelMsg", {}},
        {"multi-line message", message(true, false), 250, "PanelMsg", {}},
        {"message with details", message(false, true), 250, "PanelMsg", {QStringLiteral("&Detalhes")}},
        {"multi-line message with details", message(true, true), 250, "PanelMsg", {QStringLiteral("&Detalhes")}},
        {"limite maximo",
         prompt(Kind::LimiteMaximo),
         320,
         "PanelMsgOpcao",
         {naoContinua, naoEncerra, QStringLiteral("Aceita o produto e Encerra ?")}},
        {"limite minimo",
         prompt(Kind::LimiteMinimo),
         250,
         "PanelMsgEncerrar",
         {QStringLiteral("Deseja Continuar ?"), QStringLiteral("Deseja Encerrar ?")}},
        {"troca",
         prompt(Kind::TrocaProduto),
         280,
         "PanelMsgTroca",
         {QStringLiteral("Deseja Cancelar ?"), QStringLiteral("Deseja substituir este produto por outro ?")}},
        {"liberacao",
         prompt(Kind::LiberacaoQuantidade),
         280,
         "PanelMsgLiberacao",
         {QStringLiteral("Deseja Cancelar ?"), QStringLiteral("Deseja liberar expedição deste produto ?")}},
        {"peso fora da faixa",
         prompt(Kind::PesoForaFaixa),
         320,
         "PanelOpcaoPeso",
         {naoContinua, QStringLiteral("Aceita o produto e Continua ?")}},
        {"peso fora da faixa, encerra",
         pesoComEncerra,
         320,
         "PanelOpcaoPeso",
         {naoContinua, naoEncerra, QStringLiteral("Aceita o produto e Continua ?")}},
        {"produto diferente", prompt(Kind::ProdutoDiferente), 240, "PanelMsgDiferenca", {QStringLiteral("Retorna")}},
        {"carga maxima",
         prompt(Kind::CargaMaxima),
         320,
         "PanelOpcaoCargaMaxima",
         {QStringLiteral("Voltar"), QStringLiteral("Liberar carga")}},
        {"arquivo importado",
         prompt(Kind::ArquivoImportado),
         320,
         "pnlPanelMsgImportaArquivo",
         {QStringLiteral("Exibir relatório de erros ?"), QStringLiteral("Cancelar operação ?")}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        TF_MensagemExpedicaoNovo d;
        d.setup(c.prompt);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Mensagem"));
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(d.height(), c.height);
        EXPECT_EQ(d.currentPanel()->objectName(), QLatin1String(c.panel));
        for (QFrame* panel :
             {d.PanelMsg, d.PanelMsgOpcao, d.PanelMsgEncerrar, d.PanelMsgTroca, d.PanelMsgLiberacao, d.PanelOpcaoPeso,
              d.PanelMsgDiferenca, d.PanelOpcaoCargaMaxima, d.pnlPanelMsgImportaArquivo})
            EXPECT_EQ(panel->isVisible(), panel == d.currentPanel()) << panel->objectName().toStdString();
        // A message has no answer buttons: the details area and its button show only with details,
        // and the focus sits on PanelMsg itself.
        if (c.prompt.kind == Kind::Message) {
            EXPECT_EQ(d.pnlDetalhes->isVisible(), c.prompt.details);
            EXPECT_EQ(d.btnDetalhesEtiqueta->isVisible(), c.prompt.details);
            EXPECT_EQ(QApplication::focusWidget(), d.PanelMsg);
        } else {
            EXPECT_EQ(visibleButtons(d), c.buttons);
            ASSERT_FALSE(c.buttons.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), buttonByText(d, c.buttons.first()));
            EXPECT_TRUE(buttonByText(d, c.buttons.first())->isDefault());
        }
        // What the panel holds fits in its fixed height.
        EXPECT_LE(d.currentPanel()->minimumSizeHint().height(), d.currentPanel()->height());
        // Centred on its screen.
        const QRect screenArea = d.screen()->availableGeometry();
        // Up to 2 pixels between the frame's centre and the available area's centre, allowing for
        // rounding.
        EXPECT_LE((d.frameGeometry().center() - screenArea.center()).manhattanLength(), 2);
    }
}

// The same dialog is set up twice, which also checks the second setup undoes the first: the
// single-line label is hidden and emptied once the text moves to Label14.
TEST_F(ShippingMessagesTest, TheMessageIsLargeRedBoldSerifAndMultiLineTextWraps)
{
    TF_MensagemExpedicaoNovo d;
    seam::ShippingPrompt p = message(false, false);
    p.text = QStringLiteral("Código de barra inválido !");
    d.setup(p);
    d.show();
    EXPECT_TRUE(d.lblPanelMsg->isVisible());
    EXPECT_FALSE(d.Label14->isVisible());
    EXPECT_EQ(d.lblPanelMsg->text(), p.text);
    const QFont f = d.lblPanelMsg->font();
    EXPECT_EQ(f.pointSize(), 28);
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(f.family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(d.lblPanelMsg->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    p.text = QStringLiteral("É necessário parametrizar o Código de Barras!\rChave: 5\rCampo: ");
    p.fontSize = 19;
    p.multiLine = true;
    d.setup(p);
    EXPECT_FALSE(d.lblPanelMsg->isVisible());
    EXPECT_TRUE(d.lblPanelMsg->text().isEmpty());
    EXPECT_TRUE(d.Label14->isVisible());
    EXPECT_TRUE(d.Label14->wordWrap());
    // Label14 wraps and shows each \r of the prompt as a line break.
    EXPECT_EQ(d.Label14->text(), QStringLiteral("É necessário parametrizar o Código de Barras!\nChave: 5\nCampo: "));
    EXPECT_EQ(d.Label14->font().pointSize(), 19);
    // Events are processed so the label has its laid-out width before heightForWidth is asked.
    QApplication::processEvents();
    // The text stays inside the window.
    EXPECT_LE(d.Label14->heightForWidth(d.Label14->width()), d.Label14->height());
}

TEST_F(ShippingMessagesTest, OnlyButtonsAndEnterWhereAllowedCloseTheDialog)
{
    // Shows and activates the dialog and reports whether it became active, so keys sent to the
    // focus widget reach it.
    const auto shown = [](TF_MensagemExpedicaoNovo& d, const seam::ShippingPrompt& p) {
        d.setup(p);
        d.show();
        d.activateWindow();
        return QTest::qWaitForWindowActive(&d);
    };
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    // For these four prompts Escape is ignored and close() returns false with the dialog still up;
    // only buttons or Enter, below, answer them.
    for (const seam::ShippingPrompt& p :
         {message(false, true), prompt(Kind::LimiteMaximo), prompt(Kind::TrocaProduto), prompt(Kind::CargaMaxima)}) {
        SCOPED_TRACE(int(p.kind));
        TF_MensagemExpedicaoNovo d;
        ASSERT_TRUE(shown(d, p));
        press(Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible()) << "Esc does nothing";
        EXPECT_FALSE(d.close()) << "not closed by its border";
        EXPECT_TRUE(d.isVisible());
    }

    {
        // The plain message: Enter closes it, even with the details button focused.
        TF_MensagemExpedicaoNovo d;
        // Return on the plain message closes it with tag 0 even while the details button has the
        // focus.
        ASSERT_TRUE(shown(d, message(false, true)));
        d.btnDetalhesEtiqueta->setFocus();
        press(Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.ResultTag(), 0);
    }
    {
        // The product change: Enter closes it as a cancel, whatever button has the focus.
        TF_MensagemExpedicaoNovo d;
        // On the product change Enter means cancel, tag 0, even with the substitute button
        // focused.
        ASSERT_TRUE(shown(d, prompt(Kind::TrocaProduto)));
        buttonByText(d, QStringLiteral("Deseja substituir este produto por outro ?"))->setFocus();
        press(Qt::Key_Enter);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.ResultTag(), 0);
    }
    {
        // Elsewhere Enter is the focused button's own key.
        TF_MensagemExpedicaoNovo d;
        // Elsewhere Enter presses the focused button: "Liberar carga" closes with tag 2.
        ASSERT_TRUE(shown(d, prompt(Kind::CargaMaxima)));
        buttonByText(d, QStringLiteral("Liberar carga"))->setFocus();
        press(Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.ResultTag(), 2);
    }
}

// ---------------------------------------------------------------------------
// The bars
// ---------------------------------------------------------------------------

struct BarCase {
    const char* name;
    bool pallets;
    // pallets turns pallet reading on; code is the label read; expected holds the four product bar
    // texts.
    QString code;
    QStringList expected; // "%today%" is the server's date
};

// Pallet 501 holds box 1002 (product 1, 10.5) through id_pallet and box 1003 (product 2, 20.0)
// through id_pallet_expedicao, so two products give "Misto" and 10.5 + 20.0 gives 30,500. Pallet
// 502 has two boxes of product 1: 7.25 + 7.75 = 15,000 under 1001. A pallet key that isn't a
// number or isn't found leaves every value blank.
TEST_F(ShippingMessagesTest, TheProductBarTellsWhatTheLabelIs)
{
    const QList<BarCase> cases = {
        {"pallet of several products",
         true,
         QStringLiteral("P501"),
         {QStringLiteral(" Código : 501"), QStringLiteral(" Produto : Misto"), QStringLiteral(" Peso : 30,500"),
          QStringLiteral(" Data : %today%")}},
        {"pallet of one product",
         true,
         QStringLiteral("P502"),
         {QStringLiteral(" Código : 502"), QStringLiteral(" Produto : 1001"), QStringLiteral(" Peso : 15,000"),
          QStringLiteral(" Data : %today%")}},
        {"pallet key not a number",
         true,
         QStringLiteral("PABC"),
         {QStringLiteral(" Código : "), QStringLiteral(" Produto : "), QStringLiteral(" Peso : "),
          QStringLiteral(" Data : ")}},
        {"unknown pallet",
         true,
         QStringLiteral("P999"),
         {QStringLiteral(" Código : "), QStringLiteral(" Produto : "), QStringLiteral(" Peso : "),
          QStringLiteral(" Data : ")}},
        {"plant box in stock",
         false,
         QStringLiteral("0000012345"),
         {QStringLiteral(" Código : 0000012345"), QStringLiteral(" Produto : 1002"), QStringLiteral(" Peso : 18,250"),
          QStringLiteral(" Data : 10/03/2024")}},
        {"foreign label, EAN at the end of the stored one, weight in hundredths",
         false,
         QStringLiteral("7891234567895") + QStringLiteral("001975") + QStringLiteral("240315") +
             QStringLiteral("99000001"),
         {QStringLiteral(" Código : 99000001"), QStringLiteral(" Produto : 1001"), QStringLiteral(" Peso : 19,750"),
          QStringLiteral(" Data : 15/03/2024")}},
        {"EAN at the start of the stored one; letters for the day",
         false,
         QStringLiteral("4445556667770") + QStringLiteral("012000") + QStringLiteral("2403XX") +
             QStringLiteral("99000002"),
         {QStringLiteral(" Código : 99000002"), QStringLiteral(" Produto : 1003"), QStringLiteral(" Peso : 120,000"),
          QStringLiteral(" Data : 01/03/2024")}},
        {"EAN with a wildcard character matches only itself",
         false,
         QStringLiteral("12345_7890123") + QStringLiteral("000100") + QStringLiteral("240101") +
             QStringLiteral("99000003"),
         {QStringLiteral(" Código : 99000003"), QStringLiteral(" Produto : "), QStringLiteral(" Peso : 1,000"),
          QStringLiteral(" Data : 01/01/2024")}},
        {"decimals digit on the label; no such date",
         false,
         QStringLiteral("7891234567895") + QStringLiteral("019750") + QStringLiteral("240230") +
             QStringLiteral("99000004") + QStringLiteral("3"),
         {QStringLiteral(" Código : 99000004"), QStringLiteral(" Produto : 1001"), QStringLiteral(" Peso : 19,750"),
          QStringLiteral(" Data : %today%")}},
        {"no EAN: a shipped box tells product, weight and date",
         false,
         QStringLiteral("770000010000"),
         {QStringLiteral(" Código : 77000001"), QStringLiteral(" Produto : 1002"), QStringLiteral(" Peso : 12,500"),
          QStringLiteral(" Data : 20/02/2024")}},
        {"no layout for the length",
         false,
         QStringLiteral("12345"),
         {QStringLiteral(" Código : "), QStringLiteral(" Produto : "), QStringLiteral(" Peso : 0,000"),
          QStringLiteral(" Data : %today%")}},
    };
    // A 33-character label takes layout 2: EAN 7891234567895 matches the stored 07891234567895 by
    // its end, weight field 001975 read in hundredths is 1975 / 100 = 19,750, and the box is the
    // last eight characters. 12345_7890123 finds no product though the stored EAN has % there:
    // neither character acts as a pattern. The 12-character label takes layout 4, and its shipped
    // box 77000001 supplies product, weight 12,500 and date; a 5-character label matches no layout
    // and shows 0,000 and today.
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.pallets = c.pallets;
        QStringList expected = c.expected;
        // %today% is replaced with the server's date before comparing, since dates that can't be
        // read fall back to it.
        expected.replaceInStrings(QStringLiteral("%today%"), today());
        EXPECT_EQ(messages.PreencheBarras(c.code).produto, expected);
    }
}

TEST_F(ShippingMessagesTest, TheQuantityBarUsesTheContextPictureAndReachesTheDialog)
{
    // Picture ",0.000" adds a thousands separator and three decimals: 1100.5 prints as 1.100,500
    // and 45.5 as 45,500. The numbers land as Máxima, Mínima, Expedida and Pedida, in that
    // argument order.
    messages.DefineContextoMensagem(QStringLiteral("0000012345"), QStringLiteral(",0.000"), 1100.5, 900, 45.5, 1000);
    EXPECT_EQ(
        messages.PreencheBarras(messages.contexto().codigo).quantidade,
        (QStringList{QStringLiteral(" Quantia Pedida : 1.000,000"), QStringLiteral(" Quantia Expedida : 45,500"),
                     QStringLiteral(" Quantia Mínima : 900,000"), QStringLiteral(" Quantia Máxima : 1.100,500")}));

    realMessages.DefineContextoMensagem(QStringLiteral("0000012345"), QStringLiteral("0"), 12, 8, 4, 10);
    // The checks run inside the shown dialog, since barTexts reads the real bars; Return on the
    // focused PanelMsg then closes it.
    real.answer = [](TF_MensagemExpedicaoNovo& d) {
        EXPECT_EQ(barTexts(d.BarProduto),
                  (QStringList{QStringLiteral(" Código : 0000012345"), QStringLiteral(" Produto : 1002"),
                               QStringLiteral(" Peso : 18,250"), QStringLiteral(" Data : 10/03/2024")}));
        EXPECT_EQ(barTexts(d.BarQuantidade),
                  (QStringList{QStringLiteral(" Quantia Pedida : 10"), QStringLiteral(" Quantia Expedida : 4"),
                               QStringLiteral(" Quantia Mínima : 8"), QStringLiteral(" Quantia Máxima : 12")}));
        // Every panel shows its whole text, inside the window.
        for (QStatusBar* bar : {d.BarProduto, d.BarQuantidade}) {
            for (QLabel* l : bar->findChildren<QLabel*>()) {
                // Each label is at least as wide as its text needs, and its right edge stays
                // within the dialog.
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
                EXPECT_LE(l->mapTo(&d, QPoint(l->width(), 0)).x(), d.width()) << l->text().toStdString();
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    realMessages.MostraMensagem(QStringLiteral("Pallet Vazio !"), 28);

    // The imported file's question is about no label: bare bars.
    real.answer = [](TF_MensagemExpedicaoNovo& d) {
        // The imported file question has no label behind it, so the bars keep their captions with
        // nothing after them, even though a context was defined above.
        EXPECT_EQ(barTexts(d.BarProduto), (QStringList{QStringLiteral(" Código : "), QStringLiteral(" Produto : "),
                                                       QStringLiteral(" Peso : "), QStringLiteral(" Data : ")}));
        QTest::mouseClick(buttonByText(d, QStringLiteral("Cancelar operação ?")), Qt::LeftButton);
    };
    EXPECT_EQ(realMessages.OpcaoArquivoImportado(), RespostaArquivoImportado::Cancela);
}

// The bars only inform: a look-up that fails never keeps the message away,
// nor spoils the reading's transaction.
TEST_F(ShippingMessagesTest, ABarThatCannotBeReadStillShowsTheMessage)
{
    // The context points at box 0000012345, whose look-up the first block denies by revoking
    // SELECT on lote_entrada.
    messages.DefineContextoMensagem(QStringLiteral("0000012345"), QStringLiteral("0"), 1, 1, 1, 1);
    {
        // A healthy reading: its work stays, and the session goes on.
        testdb::SchemaChange revoke(QStringLiteral("REVOKE SELECT ON zarlo_pcp.lote_entrada FROM zarlo_user"),
                                    QStringLiteral("GRANT SELECT ON zarlo_pcp.lote_entrada TO zarlo_user"));
        // Pallet 900, inserted before the message, must still be there after it: the failed bar
        // look-up must not undo the reading's own work in the open transaction.
        db.begin();
        db.exec(QStringLiteral("INSERT INTO zarlo_pcp.pallet (id_pallet, tipo) VALUES (900, 'N')"));
        messages.MostraMensagem(QStringLiteral("Etiqueta já expedida !"), 28);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo_pcp.pallet WHERE id_pallet = 900")).toInt(), 1);
        db.rollback();
    }
    {
        // A reading whose transaction already failed.
        db.begin();
        // A division by zero aborts the open transaction; the message is still recorded, with
        // blank bars.
        EXPECT_THROW(db.exec(QStringLiteral("SELECT 1 / 0")), DatabaseError);
        messages.MostraMensagem(QStringLiteral("Etiqueta já expedida !"), 28);
        db.rollback();
    }
    // Both messages reach ui.dialogs, and each also plays its sound or beeps, two in all.
    ASSERT_EQ(ui.dialogs.prompts().size(), 2);
    for (const seam::ShippingPrompt& p : ui.dialogs.prompts())
        EXPECT_EQ(p.productBar.value(1), QStringLiteral(" Produto : "));
    EXPECT_EQ(ui.sounds.played.size() + ui.sounds.beeps, 2);
}

// ---------------------------------------------------------------------------
// Sound and reader
// ---------------------------------------------------------------------------

TEST_F(ShippingMessagesTest, TheAlertPlaysItsFileOrBeepsWhenTheFileIsMissing)
{
    // The module's own sound is inside it.
    ASSERT_TRUE(QFileInfo::exists(ShippingMessages::kDefaultAlertSound));
    // The WAV file starts with a RIFF header, checked within its first 12 bytes.
    QFile wav(ShippingMessages::kDefaultAlertSound);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wav.read(12).startsWith("RIFF"));

    // A copy of the default sound under temp plays the part of a plant's own file.
    const QString plantSound = temp.filePath(QStringLiteral("Erro.wav"));
    ASSERT_TRUE(QFile::copy(ShippingMessages::kDefaultAlertSound, plantSound));
    struct Case {
        const char* name;
        QString setting;
        QStringList played;
        int beeps;
    };
    // An empty EXPEDICAO_ALERT_SOUND plays the module's file, a path plays that file, and a path
    // with no file beeps instead; e.g. the missing case leaves played empty and beeps at 2.
    const QList<Case> cases = {
        {"default", QString(), {ShippingMessages::kDefaultAlertSound}, 0},
        {"the plant's file", plantSound, {plantSound}, 0},
        {"a file that is not there", temp.filePath(QStringLiteral("nada.wav")), {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.dialogs.clear();
        ui.sounds.played.clear();
        ui.sounds.beeps = 0;
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_ALERT_SOUND"), c.setting);
        // The message needs no script; the tag 1 answer is set just before OpcaoCargaMaxima, which
        // consumes it.
        messages.MostraMensagem(QStringLiteral("Pallet inválido !"), 28);
        ui.dialogs.answerPrompt(1);
        messages.OpcaoCargaMaxima();
        // Each expected file is listed twice, since both the message and the question play the
        // alert.
        QStringList played;
        for (const QString& f : c.played)
            played << f << f; // the message and the question
        EXPECT_EQ(ui.sounds.played, played);
        EXPECT_EQ(ui.sounds.beeps, 2 * c.beeps);
        EXPECT_EQ(ui.dialogs.prompts().size(), 2) << "the messages are shown all the same";
    }
}

TEST_F(ShippingMessagesTest, TheSerialReaderBeepsFiveTimesOnlyWhenItAskedTo)
{
    struct Case {
        const char* name;
        QString leitor;
        bool allowed;
        bool hasReader;
        int writes;
    };
    // Only a serial reader ("S") that is present and allowed to beep gets the five writes; any one
    // condition missing gives none.
    const QList<Case> cases = {
        {"serial reader with feedback", QStringLiteral("S"), true, true, 5},
        {"feedback off or port closed", QStringLiteral("S"), false, true, 0},
        {"keyboard reader", QStringLiteral("T"), true, true, 0},
        {"no reader kind", QString(), true, true, 0},
        {"screen without a reader", QStringLiteral("S"), true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.writes.clear();
        reader.allowed = c.allowed;
        screen.leitor = c.leitor;
        screen.reader = c.hasReader ? &reader : nullptr;
        messages.MostraMensagem(QStringLiteral("Código de barra inválido !"), 28);
        EXPECT_EQ(reader.writes.size(), c.writes);
        for (const QByteArray& w : std::as_const(reader.writes))
            EXPECT_EQ(w, QByteArray("\x07"));
    }

    // A reader that fails does not keep the message from showing.
    ui.dialogs.clear();
    screen.reader = &reader;
    screen.leitor = QStringLiteral("S");
    reader.allowed = true;
    // The reader is serial and allowed, so it is written to, and every write throws;
    // MostraMensagem must swallow that and still record the message once.
    reader.broken = true;
    EXPECT_NO_THROW(messages.MostraMensagem(QStringLiteral("Código de barra inválido !"), 28));
    EXPECT_EQ(ui.dialogs.prompts().size(), 1);
}

// ---------------------------------------------------------------------------
// Label details
// ---------------------------------------------------------------------------

struct DateRow {
    // daysAgo counts from the row's date to today, so dates after today, such as validity dates,
    // come out negative: a validity 40 days ahead is -40.
    int daysAgo;
    int etiquetas;
    double peso;
};

// Date, label count and total weight of each row of the dates dataset, in its order.
QList<DateRow> rowsOf(Dataset& q, const QDate& today)
{
    QList<DateRow> out;
    for (int r = 0; r < q.rowCount(); ++r)
        out.append({int(q.value(r, q.fieldIndex(QStringLiteral("data"))).toDate().daysTo(today)),
                    q.value(r, q.fieldIndex(QStringLiteral("etiquetas"))).toInt(),
                    q.value(r, q.fieldIndex(QStringLiteral("peso_total"))).toDouble()});
    return out;
}

// Box numbers of the boxes dataset in its order; it lists the boxes of the dates dataset's current
// row.
QStringList boxesOf(Dataset& q)
{
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r)
        out << q.value(r, q.fieldIndex(QStringLiteral("numero_caixa"))).toString();
    return out;
}

// Weights are sums of doubles, so they are compared with qFuzzyCompare: 10.0 + 12.0 matches 22.0.
bool operator==(const DateRow& a, const DateRow& b)
{
    return a.daysAgo == b.daysAgo && a.etiquetas == b.etiquetas && qFuzzyCompare(a.peso, b.peso);
}

// Lets gtest print a DateRow when a list comparison fails.
void PrintTo(const DateRow& r, std::ostream* os)
{
    *os << "{" << r.daysAgo << " days ago, " << r.etiquetas << " labels, " << r.peso << " kg}";
}

// Asks about product 2001 for company 1 with habilitaPeps 1, which opens with tipoData "P";
// dataBase is the refused label's day.
LabelDetailsRequest request(const QDate& today, qint64 pedido, int incluirDevolucao = 0)
{
    LabelDetailsRequest r;
    r.codigoProduto = QStringLiteral("2001");
    r.dataBase = today;
    r.sequencialPedido = pedido;
    r.habilitaPeps = 1;
    r.codigoEmpresa = 1;
    r.incluirDevolucaoPeps = incluirDevolucao;
    return r;
}

TEST_F(ShippingMessagesTest, DetailsListTheOlderBoxesThatCouldBeShipped)
{
    const QDate today = services.serverDateTime().date(); // the fixture's dates are the server's
    services.addInListMember(97, 2013);                   // the campaign's box, as the rotation check leaves it
    LabelDetails details(db);

    // Order 700: no campaign, criterion from 15 days ago. Blocked, shipped,
    // cancelled, ordered, expired, other company's, leftover, returned and
    // campaign boxes stay out; so do the refused label's day and before the criterion.
    details.open(request(today, 700));
    // Order 700: the 10-days row holds E2001 10.0 + E2002 12.0 = 22.0, the 8-days row E2003 11.0
    // (its last history entry unblocks it) + E2011 9.5 (a leftover that may ship) = 20.5. E2004's
    // last entry blocks it, E2010 is a leftover that may not ship, E2014 is dated today and E2015,
    // at 20 days, is before the criterion's 15.
    EXPECT_EQ(details.tipoData, QStringLiteral("P"));
    EXPECT_EQ(details.sequencialItemPedido, 701);
    EXPECT_EQ(details.idCampanhaFifo, 0);
    EXPECT_EQ(details.dataCriterio, today.addDays(-15));
    EXPECT_EQ(rowsOf(details.qryEtiqueta, today), (QList<DateRow>{{10, 2, 22.0}, {8, 2, 20.5}}));
    EXPECT_EQ(boxesOf(details.qryEtiquetaDetalhe), (QStringList{QStringLiteral("E2001"), QStringLiteral("E2002")}));
    // Moving the dates dataset to its second row reloads the boxes with that date's.
    details.qryEtiqueta.setCurrentRow(1);
    EXPECT_EQ(boxesOf(details.qryEtiquetaDetalhe), (QStringList{QStringLiteral("E2003"), QStringLiteral("E2011")}));

    // Returns count when the plant says so.
    details.open(request(today, 700, 1));
    // With returns included E2012 (8.0) joins the 8-days row: 3 labels, 20.5 + 8.0 = 28.5.
    EXPECT_EQ(rowsOf(details.qryEtiqueta, today), (QList<DateRow>{{10, 2, 22.0}, {8, 3, 28.5}}));

    // An item of the campaign sees only the campaign's boxes.
    details.open(request(today, 710));
    // Item 711 is in campaign 1, so only box 2013 remains; dataCriterio is then a date far in the
    // past instead of the criterion's.
    EXPECT_EQ(details.idCampanhaFifo, 1);
    EXPECT_EQ(details.dataCriterio, QDate(1899, 1, 1));
    EXPECT_EQ(rowsOf(details.qryEtiqueta, today), (QList<DateRow>{{6, 1, 13.0}}));
    EXPECT_EQ(boxesOf(details.qryEtiquetaDetalhe), (QStringList{QStringLiteral("E2013")}));

    // No item of the product in the order: no criterion, no campaign.
    details.open(request(today, 999));
    // Order 999 has no item of the product, so there is no criterion date and E2015 at 20 days ago
    // is listed too; rows run oldest date first.
    EXPECT_EQ(rowsOf(details.qryEtiqueta, today), (QList<DateRow>{{20, 1, 15.0}, {10, 2, 22.0}, {8, 2, 20.5}}));

    // By validity: the validity dates before the refused label's.
    LabelDetailsRequest byValidity = request(today, 999);
    // habilitaPeps 2 switches to validity dates (tipoData "V") with dataBase 51 days ahead: E2015
    // (validity +40) and E2001 with E2002 (+50) are before it, E2003 and E2011 (+52) are not.
    byValidity.habilitaPeps = 2;
    byValidity.dataBase = today.addDays(51);
    details.open(byValidity);
    EXPECT_EQ(details.tipoData, QStringLiteral("V"));
    const QList<DateRow> rows = rowsOf(details.qryEtiqueta, today);
    EXPECT_EQ(rows, (QList<DateRow>{{-40, 1, 15.0}, {-50, 2, 22.0}}));
}

TEST_F(ShippingMessagesTest, TheDetailsButtonOpensTheDetailsWindow)
{
    const QDate today = services.serverDateTime().date();
    services.addInListMember(97, 2013);
    screen.details = request(today, 700);
    int shown = 0;
    // The details window is modal, so its checks run in the onModal handler, which rejects it to
    // return to the message.
    real.onModal([&](QDialog& form) {
        ++shown;
        auto* w = qobject_cast<TF_MensagemExpedicaoNovoDetalheEtiqueta*>(&form);
        EXPECT_TRUE(w);
        if (!w)
            return int(QDialog::Rejected);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Detalhes das Etiquetas"));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(w->B_Grava->isVisible());
        EXPECT_FALSE(w->B_Novo->isVisible());
        EXPECT_EQ(w->lblRodape->text(),
                  QStringLiteral("*Não estão sendo consideradas etiquetas com Data Validade vencida"));
        // Both grids' models are checked for consistency while the window is up.
        QAbstractItemModelTester dates(w->DBGridEtiqueta->model(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester boxes(w->DBGridEtiquetaDetalhe->model(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModel* m = w->DBGridEtiqueta->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data Produção"));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qtde Etiqueta"));
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Peso Total"));
        EXPECT_EQ(m->rowCount(), 2);
        // The first row is the date 10 days ago with 22,000, the E2001 and E2002 boxes of order
        // 700.
        EXPECT_EQ(m->index(0, 0).data().toString(), today.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("22,000"));
        QAbstractItemModel* b = w->DBGridEtiquetaDetalhe->model();
        EXPECT_EQ(b->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Etiqueta"));
        EXPECT_EQ(b->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Peso"));
        // Choosing the second date in the grid lists its boxes.
        w->DBGridEtiqueta->setCurrentIndex(m->index(1, 1));
        // Processing events lets the grid's row change move the dates dataset before the boxes
        // grid is read: E2003 and E2011 at 9,500.
        QApplication::processEvents();
        EXPECT_EQ(b->rowCount(), 2);
        EXPECT_EQ(b->index(0, 0).data().toString(), QStringLiteral("E2003"));
        EXPECT_EQ(b->index(1, 1).data().toString(), QStringLiteral("9,500"));
        return int(QDialog::Rejected);
    });
    // The details button opens the window without closing the message and gives up the focus, so
    // the Return that follows closes the message.
    real.answer = [](TF_MensagemExpedicaoNovo& d) {
        QTest::mouseClick(d.btnDetalhesEtiqueta, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "the message stays until answered";
        EXPECT_FALSE(d.btnDetalhesEtiqueta->hasFocus());
        QTest::keyClick(&d, Qt::Key_Return);
    };
    realMessages.MostraMensagem(QStringLiteral("Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas "
                                               "produzidas com data de Produção mais antiga disponível no estoque."),
                                16, true, true);
    // Exactly one details window shown, recorded under its title.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(real.modalForms(), QStringList{QStringLiteral("Detalhes das Etiquetas")});
}

// ---------------------------------------------------------------------------
// How it looks
// ---------------------------------------------------------------------------

// With EXPEDICAO_SCREENSHOTS set to a folder, leaves pictures of a refusal at
// font 28 with its bars and of the weight question there.
TEST_F(ShippingMessagesTest, Pictures)
{
    const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "EXPEDICAO_SCREENSHOTS not set";
    screen.naoAceitaEncerra = true;
    QString file;
    // Each answer saves a grab to the file set just before the call, then closes: Return on a
    // plain message, else the first button of the question's panel.
    real.answer = [&](TF_MensagemExpedicaoNovo& d) {
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(file));
        std::printf("picture: %s\n", qPrintable(file));
        if (d.currentPanel() == d.PanelMsg)
            QTest::keyClick(&d, Qt::Key_Return);
        else
            QTest::mouseClick(d.buttonsOf(d.currentPanel()).value(0), Qt::LeftButton);
    };
    // A 33-character foreign label as context, with a picture showing thousands and three
    // decimals, fills both bars in every picture.
    realMessages.DefineContextoMensagem(QStringLiteral("7891234567895001975240315") + QStringLiteral("99000001"),
                                        QStringLiteral(",0.000"), 1100, 900, 452.75, 1000);
    file = QDir(folder).filePath(QStringLiteral("mensagem_fonte28.png"));
    realMessages.MostraMensagem(QStringLiteral("Código de barra inválido !"), 28);
    file = QDir(folder).filePath(QStringLiteral("mensagem_detalhes.png"));
    realMessages.MostraMensagem(QStringLiteral("Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas "
                                               "produzidas com data de Produção mais antiga disponível no estoque."),
                                16, true, true);
    file = QDir(folder).filePath(QStringLiteral("opcao_peso_fora_faixa.png"));
    realMessages.OpcaoPesoForaFaixa();
    file = QDir(folder).filePath(QStringLiteral("opcao_limite_maximo.png"));
    realMessages.OpcaoLimiteMaximo(true);
}

} // namespace
