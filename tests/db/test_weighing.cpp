// The stations' scale parameters in the database: the device record (item
// over station, default item, company and station bound), the station's
// scale list, the port detection that stores the port where the scale was
// found, and choosing a scale on the shipping screen with simulated scales
// on pseudo-terminals.

#include "Perifericos.h"
#include "PesagemExpedicao.h"
#include "SerialPeers.h"
#include "SessionFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#ifndef EXPEDICAO_SCALE_SIM
#error "EXPEDICAO_SCALE_SIM must name the scale simulator"
#endif

namespace {

const QString kSimulador = QStringLiteral(EXPEDICAO_SCALE_SIM);
// Station name as stored in the fixture. SetUp gives the workstation the lowercase
// "estacao-teste", and the unparametrized-station warning shows the computer name upper-cased.
const QString kEstacao = QStringLiteral("ESTACAO-TESTE");

// Station 10 (company 1) has four scales: 102 the default TOLEDO with port
// detection, 101 a generic bench scale whose empty columns fall back to the
// station's, 103 a network scale and 104 a second generic scale. Company 2
// has its own row for the same station; SO-ESTACAO has no scale items.
const char* const kFixture = R"SQL(
INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste'), (2, 'Outra Empresa');
INSERT INTO zarlo_pcp.balanca (id_balanca, nome_modelo_balanca, rotina) VALUES
    (1, 'TOLEDO', 'F'), (2, 'GENERICA', NULL), (3, 'lider', 'f');
INSERT INTO zarlo_pcp.parametro_balanca
    (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, sleep, caracter_estab, caracter_zerada,
     utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, inicio_string,
     fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso, bits_segundos, bits_dados,
     bits_parada, paridade, controle_fluxo, porta_leitor, tipo_leitor, paridade_leitor, controle_fluxo_leitor,
     bits_segundos_leitor, enviar_feedback_leitor_serial, terminal_sem_porta_serial, porta_impressora_1)
VALUES
    (10, 'ESTACAO-TESTE', 1, 'estacao', 'com1', 0, 'Estab', 'M', 1, 0, 6, 3, 2, 13, 3, 2, 3, 9600, 8, 1.0,
     'Ímpar', 'hardware', 'com4', 'S', 'Nenhum', 'Nenhum', 9600, 1, 0, 'LPT1'),
    (20, 'ESTACAO-TESTE', 2, 'outra', 'COM8', 0, 'S', 'M', 1, 0, 6, 3, 2, 13, 3, 2, 3, 4800, 7, 2.0,
     'PAR', 'NENHUM', NULL, 'L', NULL, NULL, NULL, 0, 0, NULL),
    (30, 'OUTRA-ESTACAO', 1, 'outra', 'COM9', 0, 'S', 'M', 1, 0, 6, 3, 2, 13, 3, 2, 3, 4800, 7, 2.0,
     'PAR', 'NENHUM', NULL, 'L', NULL, NULL, NULL, 0, 0, NULL),
    (40, 'SO-ESTACAO', 1, 'digitron', '/dev/ttyACM0', 0, 'E', 'M', 1, 0, 6, 3, 2, 3, 3, 2, 3, 19200, 8, 1.0,
     'NENHUM', 'NENHUM', NULL, 'S', NULL, NULL, NULL, 0, 0, NULL);
INSERT INTO zarlo_pcp.parametro_balanca_item
    (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, descricao_balanca, comunicacao, ip,
     ip_porta, detectar_porta_serial, tamanho_buffer, porta, sleep, caracter_estab, fim_string, bits_segundos,
     paridade)
VALUES
    (101, 10, 2, 0, 'BANCADA', 'S', NULL, NULL, 0, NULL, 'COM2', NULL, '', NULL, 4800, NULL),
    (102, 10, 1, 1, 'PLATAFORMA', 'S', NULL, NULL, 1, 9, 'COM3', 250, 'E', 3, NULL, 'PAR'),
    (103, 10, NULL, 0, 'REDE', 'I', '127.0.0.1', 4001, 0, 8, NULL, NULL, NULL, NULL, NULL, NULL),
    (104, 10, 2, 0, 'BANCADA 2', 'S', NULL, NULL, 0, NULL, 'COM6', NULL, NULL, NULL, NULL, NULL),
    (201, 20, 2, 1, 'OUTRA', 'S', NULL, NULL, 0, NULL, 'COM8', NULL, NULL, NULL, NULL, NULL);
)SQL";

// Polls the condition until it holds or the deadline passes, and returns false on timeout (8
// seconds by default). Between checks it runs events for up to 20 ms and sleeps 2 ms, so serial
// reads and timers queued on the event loop can change what the condition sees.
bool esperar(const std::function<bool()>& pronto, int ms = 8000)
{
    const QDeadlineTimer prazo(ms);
    while (!pronto()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The SQL is loaded once for the whole suite, so tests that change a stored port put it back. Each
// test gets a fresh session, a workstation named after station 10 and a context with a production
// line and product selected.
class WeighingDbTest : public SessionTest {
protected:
    static void SetUpTestSuite() { loadOnce("weighing", QString::fromUtf8(kFixture)); }

    void SetUp() override
    {
        SessionTest::SetUp();
        // PORT.INI goes to a test folder.
        QStandardPaths::setTestModeEnabled(true);
        // The lowercase name must still find the fixture's 'ESTACAO-TESTE' row, so these tests
        // depend on the name being matched in upper case.
        ui.workstation.setComputerName(QStringLiteral("estacao-teste"));
        ctx.linhaProducaoSelecionada = true;
        ctx.produtoSelecionado = true;
        ctx.campoProdutoVazio = false;
        ctx.limitePeso = 15;
    }
    void TearDown() override
    {
        // The weighing is reset before the session teardown, so the object that was given the
        // session is gone before the session is torn down.
        pesagem.reset();
        SessionTest::TearDown();
    }

    // Replaces any earlier weighing, so the list test's second call for company 2 destroys the
    // first one.
    PesagemExpedicao& novaPesagem(int empresa = 1)
    {
        // The lambda returns ctx by value on each call, so changes a test makes to ctx after this
        // point are seen on the next call.
        pesagem = std::make_unique<PesagemExpedicao>(session, empresa, [this] { return ctx; });
        return *pesagem;
    }

    // Every COM name points at a path that does not exist, except those given.
    void mapearPortas(const QList<std::pair<int, QString>>& portas)
    {
        // Builds COM1 to COM20 joined by ';'. For example, {{3, p}} gives
        // "COM1=<dir>/inexistente1;…;COM3=p;…". Names above COM20 are not mapped at all.
        QStringList entradas;
        for (int i = 1; i <= 20; ++i) {
            QString caminho = pasta.filePath(QStringLiteral("inexistente%1").arg(i));
            for (const auto& [com, destino] : portas) {
                // There is no break, so if a COM number is given twice the later pair wins.
                if (com == i)
                    caminho = destino;
            }
            entradas << QStringLiteral("COM%1=%2").arg(i).arg(caminho);
        }
        ui.workstation.setVariable(QStringLiteral("EXPEDICAO_SERIAL_PORTS"), entradas.join(QLatin1Char(';')));
    }

    QString portaDoItem(int item)
    {
        // Reads the port column through testdb::adminScalar rather than the session, so a test
        // sees exactly what was written to the table.
        return testdb::adminScalar(
                   QStringLiteral(
                       "SELECT porta FROM zarlo_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = %1")
                       .arg(item))
            .toString();
    }

    // Holds the pseudo-terminal links and the nonexistent paths. It is removed when the fixture is
    // destroyed.
    QTemporaryDir pasta;
    ContextoPesagem ctx;
    std::unique_ptr<PesagemExpedicao> pesagem;
};

} // namespace

TEST_F(WeighingDbTest, item_padrao_sobre_a_estacao)
{
    // Item 0 asks for no particular item, so the default item 102 (padrao = 1) is loaded. The
    // checks below show which values come from the item and which from station row 10.
    const TParametrizacaoPeriferico r = carregarParametrosPeriferico(db, 1, kEstacao, 0);
    ASSERT_TRUE(r.Parametrizado);
    EXPECT_EQ(r.id_parametro_balanca_item.toLongLong(), 102);
    EXPECT_EQ(r.id_parametro_balanca.toLongLong(), 10);
    EXPECT_EQ(r.Balanca, QStringLiteral("TOLEDO"));
    EXPECT_EQ(r.TipoRotinaBalanca, QStringLiteral("F"));
    EXPECT_EQ(r.PortaComunicacao, QStringLiteral("COM3")); // the item's
    // 250 is the item's sleep; the station row has 0.
    EXPECT_EQ(r.TempoEspera, 250);
    EXPECT_EQ(r.CaracterEstab, QStringLiteral("E"));
    EXPECT_EQ(r.CaracterOsc, QStringLiteral("M")); // the station's
    // The item's fim_string 3 wins over the station's 13.
    EXPECT_EQ(r.CaracterFim, 3);
    EXPECT_EQ(r.TamanhoBuffer, 9);
    EXPECT_EQ(r.detectar_porta_serial, 1);
    EXPECT_EQ(r.BitsSegundos, 9600);
    // The item's 'PAR' overrides the station's 'Ímpar'.
    EXPECT_EQ(r.Paridade, TParidadePeriferico::ppPar);
    EXPECT_EQ(r.ControleFluxo, TControleFluxo::cfHardware);
    // The station stores 'com4', and it comes back upper-cased.
    EXPECT_EQ(r.PortaComunicacaoLeitor, QStringLiteral("COM4"));
    EXPECT_EQ(r.TipoLeitor, QStringLiteral("S"));
    EXPECT_EQ(r.ParidadeLeitor, TParidadePeriferico::ppNenhum);
    EXPECT_EQ(r.EnviarFeedBackLeitorSerial, 1);
    EXPECT_EQ(r.balancaComunicacao, QStringLiteral("S"));
    EXPECT_EQ(r.portaImpressora1, QStringLiteral("LPT1"));
    EXPECT_EQ(r.UtilizaEstabilizacaoBalancao, 0);
}

TEST_F(WeighingDbTest, item_escolhido_e_colunas_vazias_caem_na_estacao)
{
    // Item 101 has NULL or empty columns, and each of these takes station 10's value.
    const TParametrizacaoPeriferico r = carregarParametrosPeriferico(db, 1, kEstacao, 101);
    ASSERT_TRUE(r.Parametrizado);
    EXPECT_EQ(r.id_parametro_balanca_item.toLongLong(), 101);
    EXPECT_EQ(r.Balanca, QStringLiteral("GENERICA"));
    // Model GENERICA has rotina NULL in the fixture, yet "G" is expected here.
    EXPECT_EQ(r.TipoRotinaBalanca, QStringLiteral("G"));
    EXPECT_EQ(r.PortaComunicacao, QStringLiteral("COM2"));
    EXPECT_EQ(r.CaracterEstab, QStringLiteral("E")); // the item's is empty: "Estab" of the station
    EXPECT_EQ(r.BitsSegundos, 4800);
    // The item's paridade is NULL, so the station's accented 'Ímpar' maps to ppImpar.
    EXPECT_EQ(r.Paridade, TParidadePeriferico::ppImpar);
    // Neither the item nor the station row sets a buffer size here, so the result is 0.
    EXPECT_EQ(r.TamanhoBuffer, 0);
    EXPECT_EQ(r.CaracterFim, 13);

    // Item 103 has no id_balanca and communicates over IP ('I').
    const TParametrizacaoPeriferico rede = carregarParametrosPeriferico(db, 1, kEstacao, 103);
    EXPECT_EQ(rede.balancaComunicacao, QStringLiteral("I"));
    EXPECT_EQ(rede.balancaIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(rede.balancaIpPorta, 4001);
    EXPECT_EQ(rede.Balanca, QStringLiteral("ESTACAO")); // no model: the station's name
    // The network item has no port, so the station's 'com1' is used, upper-cased.
    EXPECT_EQ(rede.PortaComunicacao, QStringLiteral("COM1"));
}

TEST_F(WeighingDbTest, estacao_sem_itens_empresa_e_estacao_ligadas)
{
    // SO-ESTACAO has no items. Its station row alone is parametrized, model and port are
    // upper-cased, and the item id is 0.
    const TParametrizacaoPeriferico so = carregarParametrosPeriferico(db, 1, QStringLiteral("SO-ESTACAO"), 0);
    ASSERT_TRUE(so.Parametrizado);
    EXPECT_EQ(so.Balanca, QStringLiteral("DIGITRON"));
    EXPECT_EQ(so.PortaComunicacao, QStringLiteral("/DEV/TTYACM0"));
    EXPECT_EQ(so.id_parametro_balanca_item.toLongLong(), 0);
    EXPECT_EQ(so.BitsSegundos, 19200);

    // The other company's row of the same station, and nothing across.
    const TParametrizacaoPeriferico outra = carregarParametrosPeriferico(db, 2, kEstacao, 0);
    // Company 2's station row 20 yields its default item 201 and its own 7 data bits.
    EXPECT_EQ(outra.id_parametro_balanca_item.toLongLong(), 201);
    EXPECT_EQ(outra.BitsDados, 7);
    // Item 102 hangs off company 1's row 10, so company 2 cannot load it.
    EXPECT_FALSE(carregarParametrosPeriferico(db, 2, kEstacao, 102).Parametrizado);
    EXPECT_FALSE(carregarParametrosPeriferico(db, 1, QStringLiteral("NADA"), 0).Parametrizado);
    // A name containing quotes must match no station.
    EXPECT_FALSE(carregarParametrosPeriferico(db, 1, QStringLiteral("X' OR '1'='1"), 0).Parametrizado);
    // Company 3 has no row for this station.
    EXPECT_FALSE(carregarParametrosPeriferico(db, 3, kEstacao, 0).Parametrizado);
}

TEST_F(WeighingDbTest, lista_de_balancas_da_estacao)
{
    PesagemExpedicao& p = novaPesagem();
    p.abrirListaBalancas();
    const QList<ItemBalanca>& lista = p.qryBalanca();
    // Only station 10's four items are listed; item 201 belongs to company 2's row.
    ASSERT_EQ(lista.size(), 4);
    EXPECT_EQ(lista.at(0).idParametroBalancaItem, 102); // the default first
    EXPECT_EQ(lista.at(0).descricao, QStringLiteral("PLATAFORMA"));
    QList<int> indices;
    for (const ItemBalanca& i : lista)
        indices << i.indice;
    // Ports by key: 127.0.0.1:4001, COM2, COM3, COM6.
    EXPECT_EQ(indices, (QList<int>{2, 1, 0, 3}));
    // With four scales the list is enabled; company 2's single item leaves it disabled.
    EXPECT_TRUE(p.exibicao().listaBalancasHabilitada);

    // Loading the list for the computer's own station counts the serial ports and raises no
    // dialog.
    p.carregarListaBalancas();
    EXPECT_EQ(p.quantidadePortas(), 3); // COM2, COM3 and COM6; the network scale has none
    EXPECT_TRUE(ui.dialogs.texts().isEmpty());

    const PesagemExpedicao::LeitorEstacao leitor = p.leitorEstacao();
    // The reader settings come from station row 10: type 'S' and feedback flag 1.
    EXPECT_EQ(leitor.tipo, QStringLiteral("S"));
    EXPECT_TRUE(leitor.feedback);

    PesagemExpedicao& outra = novaPesagem(2);
    outra.abrirListaBalancas();
    EXPECT_EQ(outra.qryBalanca().size(), 1);
    EXPECT_FALSE(outra.exibicao().listaBalancasHabilitada);
}

TEST_F(WeighingDbTest, estacao_nao_parametrizada_avisa)
{
    // No station row has this name, so loading the list must warn.
    ui.workstation.setComputerName(QStringLiteral("nada"));
    PesagemExpedicao& p = novaPesagem();
    p.carregarListaBalancas();
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("ATENÇÃO! Estação de Trabalho NADA não parametrizada. "
                                                             "Verifique nos Parâmetros de Produção.")});
    EXPECT_FALSE(p.parametroPeriferico.Parametrizado);
}

TEST_F(WeighingDbTest, rotina_que_grava_a_porta_detectada)
{
    // A blank port leaves the stored COM2 untouched, while a real name overwrites it. The last
    // call restores COM2 for the suite's shared data.
    routines.setarPortaSerialBalanca(101, QStringLiteral("   "));
    EXPECT_EQ(portaDoItem(101), QStringLiteral("COM2"));
    routines.setarPortaSerialBalanca(101, QStringLiteral("COM11"));
    EXPECT_EQ(portaDoItem(101), QStringLiteral("COM11"));
    routines.setarPortaSerialBalanca(101, QStringLiteral("COM2"));
}

TEST_F(WeighingDbTest, deteccao_grava_a_porta_onde_chega_um_quadro_desta_balanca)
{
    // COM3 (the item's port) only hears noise and frames cut short; COM5 a
    // scale of another protocol; COM7 the TOLEDO scale.
    ScaleSimulator ruido(kSimulador, {QStringLiteral("--pty"), pasta.filePath(QStringLiteral("com3")),
                                      QStringLiteral("--loop"), QStringLiteral("garbage 50")});
    ScaleSimulator generica(kSimulador, {QStringLiteral("--pty"), pasta.filePath(QStringLiteral("com5")),
                                         QStringLiteral("--loop"), QStringLiteral("stable 20 50")});
    ScaleSimulator toledo(kSimulador, {QStringLiteral("--pty"), pasta.filePath(QStringLiteral("com7")),
                                       QStringLiteral("--protocol"), QStringLiteral("toledo"), QStringLiteral("--loop"),
                                       QStringLiteral("stable 45.5 50")});
    // All three simulators must run before their endpoints are mapped to COM3, COM5 and COM7.
    ASSERT_TRUE(ruido.start() && generica.start() && toledo.start());
    // Every other COM name points at a missing path, so only these three ports can answer.
    mapearPortas({{3, ruido.endpoint()}, {5, generica.endpoint()}, {7, toledo.endpoint()}});

    PesagemExpedicao& p = novaPesagem();
    // Item 102 has detection switched on. Choosing it probes the ports, keeps the one where a
    // frame of its own protocol arrives (COM7, not its own COM3 or COM5) and writes that port to
    // the table.
    p.cmbBalancaClick(102);
    // On failure, prints every dialog text joined by '|'.
    EXPECT_TRUE(ui.dialogs.texts().isEmpty()) << ui.dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(portaDoItem(102), QStringLiteral("COM7"));
    EXPECT_EQ(p.parametroPeriferico.PortaComunicacao, QStringLiteral("COM7"));
    ASSERT_NE(p.ComPortBalanca(), nullptr);
    EXPECT_TRUE(p.ComPortBalanca()->isOpen());
    // The port reports its COM name, not the pseudo-terminal path behind it.
    EXPECT_EQ(Perifericos::nomePorta(*p.ComPortBalanca()), QStringLiteral("COM7"));

    // The scale found is the one read: three equal stable TOLEDO readings.
    ASSERT_TRUE(esperar([&] { return p.exibicao().luzConfirma; }));
    EXPECT_EQ(p.exibicao().pesoBruto, QStringLiteral("45,500"));
    // Puts the fixture's port back for later tests in the suite.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_pcp.parametro_balanca_item SET porta = 'COM3' "
                                     "WHERE id_parametro_balanca_item = 102"));
}

TEST_F(WeighingDbTest, deteccao_sem_balanca_avisa_e_nao_grava)
{
    // With only noise on COM3, detection finds nothing, warns once and leaves the stored port as
    // COM3.
    ScaleSimulator ruido(kSimulador, {QStringLiteral("--pty"), pasta.filePath(QStringLiteral("com3")),
                                      QStringLiteral("--loop"), QStringLiteral("garbage 50")});
    ASSERT_TRUE(ruido.start());
    mapearPortas({{3, ruido.endpoint()}});
    PesagemExpedicao& p = novaPesagem();
    p.cmbBalancaClick(102);
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança "
                                                             "está ligada e conectada na Estação de Trabalho!!")});
    EXPECT_EQ(portaDoItem(102), QStringLiteral("COM3"));
    // Left on its own port, for a scale switched on later.
    ASSERT_NE(p.ComPortBalanca(), nullptr);
    EXPECT_EQ(Perifericos::nomePorta(*p.ComPortBalanca()), QStringLiteral("COM3"));
    EXPECT_TRUE(p.ComPortBalanca()->isOpen());
}

TEST_F(WeighingDbTest, trocar_de_balanca_recomeca_a_leitura)
{
    SocatPtyPair par2(pasta.path());
    ASSERT_TRUE(par2.ready());
    QTemporaryDir outraPasta;
    SocatPtyPair par6(outraPasta.path());
    ASSERT_TRUE(par6.ready());
    // COM2 and COM6 are the ports of bench scales 101 and 104.
    mapearPortas({{2, par2.a()}, {6, par6.a()}});
    PesagemExpedicao& p = novaPesagem();
    p.carregarListaBalancas();
    p.cmbBalancaClick(101);
    ASSERT_TRUE(p.ComPortBalanca() && p.ComPortBalanca()->isOpen());
    // History of the bench scale: equal readings counted, a frame begun.
    ASSERT_TRUE(p.objBalanca.processarString(QStringLiteral("\x02"
                                                            "E020000\r")));
    ASSERT_TRUE(p.objBalanca.processarString(QStringLiteral("\x02"
                                                            "E020000\r")));
    p.objBalanca.geraStringLeitura(QStringLiteral("\x02"
                                                  "E02"));
    // The three weight slots are set to 20 so the switch can be seen resetting them.
    p.nPeso1 = p.nPeso2 = p.nPeso3 = 20;
    // The old port is kept so the test can check that it was closed after switching.
    QSerialPort* anterior = p.ComPortBalanca();

    // Switching to 104 must clear the parser's count, pending buffer and weight, and open the new
    // scale's port.
    p.cmbBalancaClick(104);
    EXPECT_EQ(p.objBalanca.quantidadeVezesPesoVerificado(), 0);
    EXPECT_EQ(p.objBalanca.tamanhoPendente(), 0);
    EXPECT_DOUBLE_EQ(p.objBalanca.Peso(), 0);
    // The slots come back as 1 and 3 rather than keeping 20.
    EXPECT_DOUBLE_EQ(p.nPeso1, 1);
    EXPECT_DOUBLE_EQ(p.nPeso3, 3);
    EXPECT_FALSE(anterior->isOpen()); // the bench scale let go of its port
    ASSERT_NE(p.ComPortBalanca(), anterior);
    EXPECT_TRUE(p.ComPortBalanca()->isOpen());
    // Weighing stays active on the new scale.
    EXPECT_TRUE(p.pesagemAtiva);
}
