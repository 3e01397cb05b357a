// Weighing on the shipping screen, fed with scale messages directly: what is
// shown and offered, arming and automatic confirmation, the model routines,
// the free routine, the scale file and switching weighing off and on.

#include "Database.h"
#include "PesagemExpedicao.h"
#include "ScriptedInteraction.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// Start-of-text control character that opens every generic frame; balancaGenerica sets
// CaracterInicio to 2 to match it.
const QChar STX(u'\x02');

// Frame in the generic layout: STX, 'E' when stable or 'M' when moving, the weight in grams as six
// zero-padded digits, then CR. For example, 80.125 kg rounds to 80125 and gives STX "E080125" CR,
// and 0.5 kg gives "000500".
QString generico(double kg, bool estavel = true)
{
    return QString(STX) + (estavel ? QLatin1Char('E') : QLatin1Char('M')) +
           QStringLiteral("%1").arg(qRound64(kg * 1000), 6, 10, QLatin1Char('0')) + QLatin1Char('\r');
}

QString toledo(double kg, bool estavel = true)
{
    // The literal is split after \x02 because a hex escape takes every hex digit that follows, so
    // "\x020" would become one character. The frame is STX, '0', E or M, a space, six digits of
    // grams, ETX.
    return QStringLiteral("\x02"
                          "0%1 %2\x03")
        .arg(estavel ? QLatin1Char('E') : QLatin1Char('M'))
        .arg(qRound64(kg * 1000), 6, 10, QLatin1Char('0'));
}

QString lider(double kg, bool estavel = true)
{
    // LIDER frame: STX, E or M, then the weight with two decimals right-justified to seven
    // characters, then ETX. For example, 50 kg gives "  50.00".
    return QStringLiteral("\x02%1%2\x03")
        .arg(estavel ? QLatin1Char('E') : QLatin1Char('M'))
        .arg(QString::number(kg, 'f', 2).rightJustified(7, QLatin1Char(' ')));
}

QString digitron(double kg, QChar marca = QLatin1Char('E'))
{
    // The mark goes in as given, so tests can pass any character other than 'E' to send a moving
    // reading. No split is needed here because '%' is not a hex digit.
    return QStringLiteral("\x02%1%2\x03").arg(marca).arg(qRound64(kg * 1000), 6, 10, QLatin1Char('0'));
}

// The station's generic scale: STX, stability character "E" at 2, six
// digits with three decimals at 3, CR.
TParametrizacaoPeriferico balancaGenerica()
{
    // Each test starts from this scale through usar in the fixture's constructor.
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoRotinaBalanca = QStringLiteral("G");
    p.Balanca = QStringLiteral("GENERICA");
    p.balancaComunicacao = QStringLiteral("S");
    // Start 2 and end 13 are the STX and CR that generico writes.
    p.CaracterInicio = 2;
    p.CaracterFim = 13;
    p.CaracterEstab = QStringLiteral("E");
    p.CaracterOsc = QStringLiteral("M");
    // Positions count STX as 1: generico puts the mark at index 1 and the digits from index 2,
    // which matches 2 and 3 here.
    p.PosicoesInicioEstab = 2;
    p.PosicoesInicioPeso = 3;
    p.TamanhoString = 6;
    p.NumeroDecimais = 3;
    p.UtilizaEstabilizacaoBalanca = 1;
    return p;
}

TParametrizacaoPeriferico balancaModelo(const char* modelo)
{
    // Model scales keep the generic positions but use routine "F" and end on ETX (3).
    TParametrizacaoPeriferico p = balancaGenerica();
    p.TipoRotinaBalanca = QStringLiteral("F");
    p.Balanca = QString::fromLatin1(modelo);
    p.CaracterFim = 3;
    // LIDER's weight field is seven characters wide, like "  50.00"; the TOLEDO and DIGITRON
    // fields are six digits.
    p.TamanhoString = QByteArray(modelo) == "LIDER" ? 7 : 6;
    return p;
}

// Drives PesagemExpedicao directly with scale messages and screen state, with no window or real
// scale.
class WeighingTest : public ::testing::Test {
protected:
    WeighingTest()
    {
        // The screen state is set so that weighing is allowed: a production line, a product, and a
        // lot and product entered.
        ctx.linhaProducaoSelecionada = true;
        ctx.produtoSelecionado = true;
        ctx.campoProdutoVazio = false;
        ctx.loteEProdutoInformados = true;
        // Readings under 15 kg count as an empty scale, as abaixo_do_limite shows with 14.999.
        ctx.limitePeso = 15;
        ctx.valorTara = 0;
        // The lambda returns ctx by value at each call, so a test can change ctx between readings
        // and the next reading sees the change.
        pesagem = std::make_unique<PesagemExpedicao>(session, 1, [this] { return ctx; });
        // Replaces the real confirmation: it counts the calls, records the stable gross weight at
        // that moment, and reports gravar as whether the record was saved.
        pesagem->confirmar = [this] {
            ++confirmacoes;
            pesosConfirmados << pesagem->peso_bruto_estabilizado;
            return gravar;
        };
        usar(balancaGenerica());
    }

    // Installs a scale configuration: restarts the scale object, rebuilds it from the parameters
    // and switches weighing on. Tests call it again to change model.
    void usar(const TParametrizacaoPeriferico& p)
    {
        pesagem->parametroPeriferico = p;
        pesagem->objBalanca.reiniciar();
        pesagem->configurarObjetoBalanca();
        pesagem->pesagemAtiva = true;
    }

    // Hands the message over as if the scale had sent it; it is processed before ler returns.
    void ler(const QString& m) { pesagem->receberLeituraBalanca(m); }
    void ler(const QString& m, int vezes)
    {
        for (int i = 0; i < vezes; ++i)
            ler(m);
    }
    const ExibicaoPesagem& tela() const { return pesagem->exibicao(); }
    // A weight counts as offered only when both the confirm light and the confirm button are on.
    bool oferecido() const { return tela().luzConfirma && tela().confirmaHabilitado; }

    // Members are built in this order: routines uses db, services uses db, routines and the UI
    // seam, and session uses all of them. Moving a line up would hand over references to members
    // not yet built.
    Database db;
    ScriptedInteraction ui;
    SuiteRoutines routines{db};
    SharedServices services{db, routines, ui.seam};
    Session session{db, routines, services, ui.seam};
    ContextoPesagem ctx;
    std::unique_ptr<PesagemExpedicao> pesagem;
    int confirmacoes = 0;
    QList<double> pesosConfirmados;
    // The value the replaced confirmation returns; tests set it to false to simulate a
    // confirmation that did not save.
    bool gravar = true;
};

} // namespace

// --- The generic routine ---------------------------------------------------

TEST_F(WeighingTest, peso_estavel_acima_do_limite_e_mostrado_e_oferecido)
{
    // With 2.5 kg tare, the net is 80.125 − 2.5 = 77.625. It is shown with a decimal comma and
    // three decimals even while the scale is moving.
    ctx.valorTara = 2.5;
    ler(generico(80.125, false));
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("80,125"));
    EXPECT_EQ(tela().pesoLiquido, QStringLiteral("77,625"));
    EXPECT_EQ(tela().tara, QStringLiteral("2,500"));
    EXPECT_FALSE(oferecido());

    ler(generico(80.125));
    EXPECT_TRUE(oferecido());
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 80.125);
    EXPECT_DOUBLE_EQ(pesagem->peso_liquido_estabilizado, 77.625);
    EXPECT_EQ(confirmacoes, 0); // not automatic

    // Moving again: the offer goes.
    ler(generico(81, false));
    EXPECT_FALSE(oferecido());
    // A moving reading clears the stable weight to zero, not just the offer.
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 0);
}

// With no limit and 10 kg tare, the net is gross minus 10. Gross 11.0 gives net 1.0 and is
// refused, while 11.001 gives 1.001 and is offered, so the net must be strictly above 1 kg.
TEST_F(WeighingTest, liquido_de_exatamente_um_quilo_nao_e_oferecido)
{
    ctx.limitePeso = 0;
    ctx.valorTara = 10;
    struct Caso {
        double bruto;
        bool oferece;
    };
    for (const Caso& c : {Caso{10.999, false}, Caso{11.0, false}, Caso{11.001, true}, Caso{12.5, true}}) {
        SCOPED_TRACE(c.bruto);
        // Without the empty reading, each case would be the same load still on the scale.
        ler(generico(0)); // an empty scale between loads
        ler(generico(c.bruto));
        EXPECT_EQ(oferecido(), c.oferece);
    }
}

TEST_F(WeighingTest, abaixo_do_limite_a_balanca_conta_como_vazia)
{
    // At 14.999 kg the scale counts as empty and stays armed. Exactly 15 kg is offered, so the
    // limit itself counts as a load.
    ler(generico(14.999));
    EXPECT_FALSE(oferecido());
    EXPECT_TRUE(pesagem->Nova_Pesagem);
    ler(generico(15));
    EXPECT_TRUE(oferecido());
}

// Replays one load after another: confirmations come only from a stable load reached after an
// empty scale.
TEST_F(WeighingTest, confirmacao_automatica_uma_vez_por_carga_e_de_novo_so_depois_de_esvaziar)
{
    ctx.pesagemAutomatica = true;
    QSignalSpy mudou(pesagem.get(), &PesagemExpedicao::exibicaoMudou);
    ler(generico(80));
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_TRUE(tela().pesoConfirmadoVisivel);
    EXPECT_FALSE(oferecido());
    EXPECT_FALSE(pesagem->Nova_Pesagem);

    // The same load stays: stable, moving, stable again. Never twice.
    ler(generico(80), 5);
    ler(generico(79.8, false), 3);
    ler(generico(80), 5);
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_FALSE(oferecido());

    // Taken off: the empty scale arms the next weighing, whether the empty
    // reading is moving or stable.
    ler(generico(0));
    EXPECT_TRUE(pesagem->Nova_Pesagem);
    // The same weight again is a new load.
    ler(generico(80));
    EXPECT_EQ(confirmacoes, 2);
    // 10 kg is under the 15 kg limit, so even a moving reading arms the next load. That is why 60
    // is confirmed as the third weight.
    ler(generico(10, false)); // below the limit while taking it off
    ler(generico(60));
    EXPECT_EQ(confirmacoes, 3);
    EXPECT_EQ(pesosConfirmados, (QList<double>{80, 80, 60}));
    EXPECT_GT(mudou.count(), 0);
}

// A confirmation that returned false is still counted as done for this load: three more stable
// readings do not call it again.
TEST_F(WeighingTest, confirmacao_que_nao_gravou_tambem_espera_a_balanca_esvaziar)
{
    ctx.pesagemAutomatica = true;
    gravar = false;
    ler(generico(80));
    ler(generico(80), 3);
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_FALSE(tela().pesoConfirmadoVisivel);
    EXPECT_FALSE(pesagem->gravou);
}

// confirmacaoConcluida(true) reports a manual F5 confirmation that saved. From then on, only an
// empty reading lets the same weight be offered again.
TEST_F(WeighingTest, confirmacao_manual_que_gravou_espera_a_balanca_esvaziar)
{
    ler(generico(50));
    ASSERT_TRUE(pesagem->podeConfirmarF5());
    pesagem->confirmacaoConcluida(true);
    EXPECT_FALSE(oferecido());
    ler(generico(50), 3);
    EXPECT_FALSE(oferecido());
    ler(generico(0));
    ler(generico(50));
    EXPECT_TRUE(oferecido());
}

TEST_F(WeighingTest, balanca_estavel_em_zero_apaga_a_oferta_anterior)
{
    // A load offered and taken off without confirming: the empty scale
    // must not leave its weight ready for F5.
    ler(generico(50));
    ASSERT_TRUE(oferecido());
    ler(generico(0));
    EXPECT_FALSE(oferecido());
    EXPECT_FALSE(pesagem->podeConfirmarF5());
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 0);
    // The last-label action stays enabled after the empty reading clears the offer.
    EXPECT_TRUE(tela().ultimaEtiquetaHabilitada);
}

TEST_F(WeighingTest, mensagem_recusada_nao_muda_nada)
{
    ler(generico(50));
    ASSERT_TRUE(oferecido());
    const ExibicaoPesagem antes = tela();
    // Each literal is split after \x02 so the letter that follows is not read as part of the hex
    // escape. The frames have a letter among the digits, no digits at all, and spaces among the
    // digits.
    for (const QString& lixo : {QStringLiteral("\x02"
                                               "E01A345\r"),
                                QStringLiteral("\x02"
                                               "E\r"),
                                QStringLiteral("\x02"
                                               "E 12 45\r")}) {
        ler(lixo);
        EXPECT_TRUE(oferecido());
        EXPECT_EQ(tela().pesoBruto, antes.pesoBruto);
        EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 50);
    }
}

// Each case breaks one condition the screen needs. An empty reading then a 50 kg load must still
// be neither offered nor shown.
TEST_F(WeighingTest, nada_e_lido_fora_das_condicoes_da_tela)
{
    struct Caso {
        const char* nome;
        std::function<void(ContextoPesagem&, TParametrizacaoPeriferico&)> muda;
    };
    const QList<Caso> casos = {
        {"estorno", [](ContextoPesagem& c, TParametrizacaoPeriferico&) { c.estorno = true; }},
        {"sem_linha", [](ContextoPesagem& c, TParametrizacaoPeriferico&) { c.linhaProducaoSelecionada = false; }},
        {"sem_parametros", [](ContextoPesagem&, TParametrizacaoPeriferico& p) { p.Parametrizado = false; }},
        {"sem_porta_serial", [](ContextoPesagem&, TParametrizacaoPeriferico& p) { p.TerminalSemPortaSerial = 1; }},
        {"rastreabilidade_sem_produto",
         [](ContextoPesagem& c, TParametrizacaoPeriferico&) {
             c.utilizaEtiquetaRast = 1;
             c.campoProdutoVazio = true;
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // ctx is rebuilt from its defaults for each case, so a change from one case does not leak
        // into the next.
        ctx = ContextoPesagem{};
        ctx.linhaProducaoSelecionada = true;
        ctx.produtoSelecionado = true;
        ctx.campoProdutoVazio = false;
        TParametrizacaoPeriferico p = balancaGenerica();
        caso.muda(ctx, p);
        // usar reconfigures the scale with the case's parameters and switches weighing back on.
        // Only the case's own change keeps readings out.
        usar(p);
        ler(generico(0));
        ler(generico(50));
        EXPECT_FALSE(oferecido());
        EXPECT_NE(tela().pesoBruto, QStringLiteral("50,000"));
    }
}

TEST_F(WeighingTest, peso_oferecido_sai_quando_a_tela_deixa_de_pesar)
{
    // An offer made for one product does not survive the product going,
    // nor the screen turning to a reversal.
    ler(generico(50));
    ASSERT_TRUE(oferecido());
    ctx.produtoSelecionado = false;
    // The same stable 50 kg is sent again so that the change of screen state is seen on the next
    // reading.
    ler(generico(50));
    EXPECT_FALSE(oferecido());
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 0);

    ctx.produtoSelecionado = true;
    ler(generico(50));
    ASSERT_TRUE(oferecido());
    ctx.estorno = true;
    ler(generico(50));
    EXPECT_FALSE(oferecido());
}

TEST_F(WeighingTest, carga_ja_na_balanca_ao_abrir_e_lida)
{
    // Nothing read before: the first stable reading of a loaded scale.
    ASSERT_TRUE(pesagem->Nova_Pesagem);
    // Nova_Pesagem starts true, so no empty reading is needed before the first load.
    ler(generico(42));
    EXPECT_TRUE(oferecido());
}

TEST_F(WeighingTest, com_a_pesagem_parada_so_a_balanca_vazia_arma_a_proxima)
{
    ctx.pesagemAutomatica = true;
    ler(generico(80));
    ASSERT_EQ(confirmacoes, 1);
    // Weighing off (reader mode, or no product) while the load stays on.
    pesagem->pesagemAtiva = false;
    ler(generico(80), 3);
    pesagem->pesagemAtiva = true;
    ler(generico(80), 3);
    EXPECT_EQ(confirmacoes, 1);

    pesagem->pesagemAtiva = false;
    ler(generico(0));
    pesagem->pesagemAtiva = true;
    ler(generico(80));
    EXPECT_EQ(confirmacoes, 2);
}

// The replaced confirmation feeds readings while it runs, as a dialog's event loop would.
TEST_F(WeighingTest, leituras_durante_a_confirmacao_esperam_e_so_a_mais_nova_conta)
{
    ctx.pesagemAutomatica = true;
    QStringList telaDuranteConfirmacao;
    pesagem->confirmar = [&] {
        ++confirmacoes;
        // The confirmation shows dialogs: the event loop runs and the
        // scale keeps talking.
        ler(generico(0));
        ler(generico(33));
        ler(generico(65));
        telaDuranteConfirmacao << tela().pesoBruto;
        // Returns true only if the stable weight was still 80 when the confirmation ended. So
        // gravou being true shows that the nested readings did not overwrite it.
        return pesagem->peso_bruto_estabilizado == 80.0;
    };
    ler(generico(80));
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_EQ(telaDuranteConfirmacao, QStringList{QStringLiteral("80,000")});
    EXPECT_TRUE(pesagem->gravou);
    // Only the newest (65) was read after it: not armed, not offered.
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("65,000"));
    EXPECT_FALSE(oferecido());
}

TEST_F(WeighingTest, erro_na_rotina_generica_e_mostrado_e_a_pesagem_continua)
{
    ctx.pesagemAutomatica = true;
    // The confirmation throws, to check that the exception becomes a dialog instead of leaving the
    // scale handler.
    pesagem->confirmar = []() -> bool { throw std::runtime_error("sem impressora"); };
    ler(generico(80));
    ASSERT_EQ(ui.dialogs.texts().size(), 1);
    // The dialog text is the routine's fixed prefix followed by the exception's what().
    EXPECT_EQ(ui.dialogs.texts().first(), QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:sem impressora"));
    ler(generico(0));
    EXPECT_TRUE(pesagem->Nova_Pesagem);
}

TEST_F(WeighingTest, peso_liquido_de_carne_pendurada)
{
    // With origemOp "T" and 3 kg tare, peso is the net: 103 − 3 = 100.
    ctx.origemOp = QStringLiteral("T");
    ctx.valorTara = 3;
    ler(generico(103));
    EXPECT_DOUBLE_EQ(pesagem->peso, 100);
}

// --- The model routines ----------------------------------------------------

TEST_F(WeighingTest, toledo_confirma_so_depois_de_tres_leituras_estaveis_iguais)
{
    usar(balancaModelo("TOLEDO"));
    ctx.pesagemAutomatica = true;
    // TOLEDO needs three stable readings in a row with the same weight; two are not even offered.
    ler(toledo(80));
    ler(toledo(80));
    EXPECT_EQ(confirmacoes, 0);
    EXPECT_FALSE(oferecido());
    ler(toledo(80));
    EXPECT_EQ(confirmacoes, 1);

    // Moving readings and different stable ones do not agree.
    ler(toledo(0));
    ler(toledo(70));
    ler(toledo(71));
    ler(toledo(70, false));
    ler(toledo(70));
    EXPECT_EQ(confirmacoes, 1);
    ler(toledo(70));
    ler(toledo(70));
    EXPECT_EQ(confirmacoes, 2);
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("70,000"));

    // Net weight of 1 kg or less is not confirmed.
    ctx.limitePeso = 0;
    ctx.valorTara = 19;
    ler(toledo(0));
    ler(toledo(20), 3);
    EXPECT_EQ(confirmacoes, 2);
}

TEST_F(WeighingTest, lider_duas_leituras_iguais_e_formato_proprio)
{
    usar(balancaModelo("LIDER"));
    ler(lider(50));
    EXPECT_FALSE(oferecido());
    // LIDER shows the weight with three integer digits and three decimals, so 50 kg shows as
    // "050,000" after a single reading.
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("050,000"));
    ler(lider(50));
    EXPECT_TRUE(oferecido());
    ler(lider(50, false));
    EXPECT_FALSE(oferecido());
    // Several frames in one packet: the last whole one.
    ler(lider(10) + lider(55) +
        QStringLiteral("\x02"
                       "E  6"));
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("055,000"));
}

TEST_F(WeighingTest, digitron_oscilacao_e_zero_reiniciam)
{
    usar(balancaModelo("DIGITRON"));
    ler(digitron(40), 2);
    // The moving frame does not break the run: the 40s before and after it still count together.
    ler(digitron(40, QLatin1Char('X'))); // moving
    EXPECT_FALSE(oferecido());
    ler(digitron(40));
    EXPECT_TRUE(oferecido()); // 40, 40, 40 agree
    // The zero reading resets the routine's counters to the values checked below.
    ler(digitron(0));
    EXPECT_DOUBLE_EQ(pesagem->nPeso1, 1);
    EXPECT_DOUBLE_EQ(pesagem->nPeso3, 3);
    // The oscillation character 'M' sits among the weight digits, and the frame is not offered.
    ler(QStringLiteral("\x02"
                       "E04M000\x03")); // the oscillation character in the frame
    EXPECT_FALSE(oferecido());
}

TEST_F(WeighingTest, rotina_livre_deixa_o_operador_decidir)
{
    // The model parameters are kept, but the routine type goes back to generic. With stabilization
    // disabled on the screen, the operator may confirm any reading.
    usar(balancaModelo("GENERICA"));
    pesagem->parametroPeriferico.TipoRotinaBalanca = QStringLiteral("G");
    ctx.desabEstabilizacaoPesagem = 1;
    ler(toledo(37.5, false));
    // A moving reading is offered, and each new one replaces the stable weight.
    EXPECT_TRUE(oferecido());
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 37.5);
    ler(toledo(38, false));
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 38);
    // Automatic weighing needs stability again: back to the generic routine.
    ctx.pesagemAutomatica = true;
    ler(toledo(38));
    EXPECT_EQ(confirmacoes, 0);
}

// --- Weighing off and on -------------------------------------------------

TEST_F(WeighingTest, desativar_e_ativar_a_pesagem)
{
    ler(generico(50));
    QSignalSpy reativada(pesagem.get(), &PesagemExpedicao::pesagemReativada);
    // B_DesativaClick toggles weighing: the first call switches it off and blanks the weight
    // fields and their captions.
    pesagem->B_DesativaClick();
    EXPECT_FALSE(pesagem->pesagemAtiva);
    EXPECT_FALSE(oferecido());
    EXPECT_EQ(tela().legendaDesativar, QStringLiteral("Ativar - F6"));
    EXPECT_FALSE(tela().pesagemLigada);
    EXPECT_EQ(tela().pesagemDesativada, QStringLiteral("Pesagem Desativada"));
    EXPECT_TRUE(tela().legendaBruto.isEmpty());
    EXPECT_TRUE(tela().pesoBruto.isEmpty());
    // While switched off, a stable load is still not offered.
    ler(generico(50));
    EXPECT_FALSE(oferecido());

    // Switching back on restores the captions and resets the fields. Here the text uses a decimal
    // point, unlike the comma of formatted readings.
    pesagem->B_DesativaClick();
    EXPECT_TRUE(pesagem->pesagemAtiva);
    EXPECT_EQ(tela().legendaDesativar, QStringLiteral("Desativar - F6"));
    EXPECT_EQ(tela().legendaBruto, QStringLiteral("Peso Bruto"));
    EXPECT_EQ(tela().legendaTara, QStringLiteral("Tara"));
    EXPECT_EQ(tela().legendaLiquido, QStringLiteral("Líquido"));
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("0.0"));
    EXPECT_EQ(tela().tara, QStringLiteral("0.000"));
    EXPECT_EQ(tela().pesoLiquido, QStringLiteral("0.0"));
    EXPECT_TRUE(tela().pesagemDesativada.isEmpty());
    EXPECT_EQ(reativada.count(), 1);
}

TEST_F(WeighingTest, com_arquivo_de_balanca_f6_nao_faz_nada)
{
    // While a scale file is set, F6 leaves weighing on and the caption unchanged.
    pesagem->setArquivoBalanca(QStringLiteral("/tmp/peso.txt"));
    pesagem->B_DesativaClick();
    EXPECT_TRUE(pesagem->pesagemAtiva);
    EXPECT_EQ(tela().legendaDesativar, QStringLiteral("Desativar - F6"));
}

// --- The scale file --------------------------------------------------------

namespace {

// A failed ASSERT here returns from the helper only; the test goes on. QFile closes when it goes
// out of scope, so the content is on disk before the caller reads it.
void escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

} // namespace

// Runs the weighing logic from a scale file in a temporary folder, which is removed with the
// fixture. Liga starts the timed reads.
class ScaleFileTest : public WeighingTest {
protected:
    ScaleFileTest()
    {
        caminho = pasta.filePath(QStringLiteral("peso.txt"));
        pesagem->setArquivoBalanca(caminho);
        pesagem->Liga();
    }
    // Writes the file and reads it at once, so these tests do not wait for the timer.
    void lerArquivo(const QByteArray& conteudo)
    {
        escrever(caminho, conteudo);
        pesagem->lerArquivoBalanca();
    }
    QTemporaryDir pasta;
    QString caminho;
};

TEST_F(ScaleFileTest, seis_digitos_da_quarta_posicao_em_decimos_de_quilo)
{
    // The six digits from the fourth position, "012345", are tenths of a kilogram: 1234.5 kg,
    // shown as "1234,50". A file that was read is deleted.
    lerArquivo("P: 012345 kg\r\n");
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("1234,50"));
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_FALSE(oferecido());
    // Three equal stable readings in a row in total are needed before the weight is offered.
    lerArquivo("P: 012345\n");
    lerArquivo("P: 012345\n");
    EXPECT_TRUE(oferecido());
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 1234.5);
}

TEST_F(ScaleFileTest, escrita_pela_metade_espera_o_resto)
{
    // A file cut before its six digits is left in place and changes nothing on the screen.
    lerArquivo("P: 01");
    EXPECT_TRUE(QFile::exists(caminho)); // left for the writer to finish
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("0.0"));
    lerArquivo("P: 012345\r\n");
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("1234,50"));
    EXPECT_FALSE(QFile::exists(caminho));
}

TEST_F(ScaleFileTest, conteudo_invalido_e_descartado_sem_mudar_nada)
{
    // "000500" is 50.0 kg, shown as "050,00". The next file has a letter among its digits and is
    // deleted, but the 50 kg stays on screen.
    lerArquivo("P: 000500\n");
    lerArquivo("P: 0A0500\n");
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_EQ(tela().pesoBruto, QStringLiteral("050,00"));
}

TEST_F(ScaleFileTest, confirmacao_automatica_e_rearme_abaixo_do_limite)
{
    ctx.pesagemAutomatica = true;
    ctx.valorTara = 2;
    // A load already on the scale when switched on is read.
    for (int i = 0; i < 3; ++i)
        lerArquivo("P: 000800\n");
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_DOUBLE_EQ(pesosConfirmados.value(0), 80);
    for (int i = 0; i < 6; ++i)
        lerArquivo("P: 000800\n");
    EXPECT_EQ(confirmacoes, 1);
    // 10 kg is under the 15 kg limit, which arms the next load of 80.
    lerArquivo("P: 000100\n"); // 10 kg: below the limit
    EXPECT_FALSE(oferecido());
    for (int i = 0; i < 3; ++i)
        lerArquivo("P: 000800\n");
    EXPECT_EQ(confirmacoes, 2);
}

TEST_F(ScaleFileTest, outro_programa_escrevendo_aos_pedacos)
{
    // The timer reads every 500 ms while another program writes the file in
    // two steps, the first of them cut in the middle of the weight.
    QProcess escritor;
    // Each round writes "P: 00" and later appends "0750\n", giving "P: 000750", which is 75.0 kg.
    // The 0.7 s pauses let the 500 ms timer catch the file half-written.
    const QString script =
        QStringLiteral(
            "for i in 1 2 3 4; do printf 'P: 00' > '%1'; sleep 0.7; printf '0750\\n' >> '%1'; sleep 0.7; done")
            .arg(caminho);
    escritor.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(escritor.waitForStarted());
    const QDeadlineTimer prazo(15000);
    // The loop pumps events until the weight is offered, 15 seconds pass, or the writer ends.
    while (!oferecido() && !prazo.hasExpired() && escritor.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // The writer is killed so that its loop stops even if the weight was offered early.
    escritor.kill();
    escritor.waitForFinished();
    EXPECT_TRUE(oferecido());
    EXPECT_DOUBLE_EQ(pesagem->peso_bruto_estabilizado, 75);
}

TEST_F(ScaleFileTest, desligar_para_a_leitura)
{
    QSignalSpy desligado(pesagem.get(), &PesagemExpedicao::arquivoDesligado);
    pesagem->Desliga();
    EXPECT_FALSE(tela().ligaLigado);
    EXPECT_EQ(desligado.count(), 1);
    escrever(caminho, "P: 000800\n");
    // The 600 ms sleep is longer than the timer's 500 ms, so a timer still running would be due.
    // The second processEvents would deliver it, and the file would then be gone.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 700);
    QThread::msleep(600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(caminho));
}
