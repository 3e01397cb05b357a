// The printer dialogs and the printer's graphics packages: the label port of
// the shipping screens, the port of the packages (both in PORT.INI without
// touching its other settings), choosing packages and sending their files to
// a raw printer on loopback with a log row per file.

#include "IniFile.h"
#include "LoopbackPrinter.h"
#include "PacotesGrf.h"
#include "PortasImpressora.h"
#include "PrinterTransport.h"
#include "SessionFixture.h"
#include "TF_ExpedicaoNovoDetalheImpressora.h"
#include "TF_ImpressaoEtiquetaInternaGRF.h"
#include "TF_PortaImpressao.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Returns an empty array when the file cannot be opened, so a PORT.INI that was never written
// compares equal to "" instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. A failed open is a fatal assertion, but inside a helper it only returns
// from the helper, so the test itself goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The reader's serial settings, kept in the same PORT.INI.
const QByteArray kLeitor = "[LEITOR]\r\nPort=COM4\r\nBaudRate=9600\r\n";

// Packages 801-803: 801 (two files) and 803 (one file) are needed by layouts
// 880 and 881, which share 801; 802 has no file.
const char* const kPacotes = R"SQL(
INSERT INTO zarlo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout) VALUES
    (880, 'CLIENTE A', 1, 1), (881, 'CLIENTE B', 1, 1), (882, 'OUTRO', 1, 1);
INSERT INTO zarlo_pcp.pacote_grf (id_pacote_grf, descricao) VALUES
    (801, 'LOGOTIPOS'), (802, 'VAZIO'), (803, 'CARIMBOS');
INSERT INTO zarlo_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES
    (8011, 801, 'LOGO.GRF', '~DGR:LOGO.GRF,4,1,F0F0F0F0'),
    (8012, 801, 'FAIXA.GRF', '~DGR:FAIXA.GRF,2,1,FFFF'),
    (8031, 803, 'SIF.GRF', '~DGR:SIF.GRF,2,1,C3C3');
INSERT INTO zarlo_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES
    (880, 801), (881, 801), (881, 803), (882, 802);
)SQL";

// Each test gets fresh temporary folders and a fresh loopback printer, because these are members
// built anew for every test. The package rows are loaded only once for the suite.
class LabelDialogs : public SessionTest {
protected:
    // gtest calls this once before the suite's first test, so every test sees packages 801-803 and
    // layouts 880-882 as they are in kPacotes.
    static void SetUpTestSuite() { loadOnce("grf packages", QString::fromUtf8(kPacotes)); }

    // Gives every test a workstation named doca-2 and a printer map file naming ZEBRA-DOCA, and
    // starts it with list 99 empty.
    void SetUp() override
    {
        SessionTest::SetUp();
        // The log rows later expect this name as DOCA-2, in upper case.
        ui.workstation.setComputerName(QStringLiteral("doca-2"));
        const QString map = mapDir.filePath(QStringLiteral("impressoras.ini"));
        // The workstation variable points at the map file, so PrinterPorts::forWorkstation reads
        // ZEBRA-DOCA from it.
        ui.workstation.setVariable(PrinterPorts::kMapVariable, map);
        // ZEBRA-DOCA is mapped to the loopback printer's target, so sending to that name reaches
        // this test's printer.
        writeFile(map, QByteArray("[PORTAS]\nZEBRA-DOCA=") + printer.target() + "\n");
        // A layout list left by one test must not preselect packages in the next one.
        services.clearInList(99);
    }

    // Returns the files of packages 801 and 803 with a port kept. Package 801 has two files and
    // 803 has one, so three come back: LOGO.GRF, FAIXA.GRF, then SIF.GRF. The sending tests index
    // them in that order.
    QList<grf::Arquivo> escolhidos()
    {
        grf::Pacotes pacotes(session);
        pacotes.abrir();
        // Unmarks everything first, so only the two packages chosen below contribute files.
        pacotes.desmarcarTodos();
        for (grf::Pacote& p : pacotes.pacotes())
            p.selecionado = p.id == 801 || p.id == 803;
        // arquivos reads the kept port from PORT.INI in the folder. Without a [PORTA] section it
        // refuses, as the package dialog test shows.
        writeFile(folder.filePath(QStringLiteral("PORT.INI")), "[PORTA]\r\nPORT=ZEBRA-DOCA\r\n");
        QString porta;
        QList<grf::Arquivo> arquivos;
        EXPECT_TRUE(pacotes.arquivos(folder.path(), &porta, &arquivos));
        return arquivos;
    }

    // Holds PORT.INI, the file every dialog here reads and writes.
    QTemporaryDir folder;
    // Holds the printer map named by the workstation variable, apart from PORT.INI.
    QTemporaryDir mapDir;
    // A raw printer that records each job it receives and each connection made to it.
    LoopbackPrinter printer;
};

// PORT.INI starts with only the reader's section, so the test can check that the dialog keeps
// those bytes.
TEST_F(LabelDialogs, ThePrinterDialogSetsThePortAtOnceAndKeepsItWhenClosed)
{
    writeFile(folder.filePath(QStringLiteral("PORT.INI")), kLeitor);
    QString porta = QStringLiteral("LPT1");
    // The handler runs in place of the real modal loop. The int it returns is the result the
    // dialog closed with.
    ui.dialogs.onModal([](QDialog& d) {
        auto& form = static_cast<TF_ExpedicaoNovoDetalheImpressora&>(d);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Impressora"));
        // The port passed in is shown as the current choice.
        EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("LPT1"));
        // The workstation's printers are offered after the usual names.
        EXPECT_EQ(form.ComboBox1->itemText(form.ComboBox1->count() - 1), QStringLiteral("ZEBRA-DOCA"));
        // Any typed text is taken, here a network share that is in neither list.
        form.ComboBox1->setEditText(QStringLiteral("\\\\SERVIDOR\\ZEBRA01"));
        return int(QDialog::Accepted);
    });
    // Both porta and PORT.INI must change when the dialog is accepted.
    openImpressora(session, porta, folder.path());

    EXPECT_EQ(porta, QStringLiteral("\\\\SERVIDOR\\ZEBRA01"));
    // The new section is appended after a blank line, and the reader's lines stay byte for byte.
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("PORT.INI"))),
              kLeitor + "\r\n[F_ExpedicaoNovo]\r\nPORT=\\\\SERVIDOR\\ZEBRA01\r\n");
    // Reading the port back through portaEtiqueta confirms which section the label port lives in.
    EXPECT_EQ(portasimpressora::portaEtiqueta(folder.path()), QStringLiteral("\\\\SERVIDOR\\ZEBRA01"));
}

TEST_F(LabelDialogs, ThePortDialogRefusesAnEmptyChoiceAndKeepsTheReadersSettings)
{
    writeFile(folder.filePath(QStringLiteral("PORT.INI")), kLeitor);
    const PrinterPorts mapa = PrinterPorts::forWorkstation(ui.workstation);
    // The form is built directly, not through the modal seam, so the test shows it and clicks it
    // itself.
    TF_PortaImpressao form(session, folder.path(), mapa);
    // PORT.INI has no [PORTA] section yet, so nothing is preselected.
    EXPECT_EQ(form.ComboBox1->currentText(), QString());
    form.show();
    form.B_OK->click();
    // The refusal leaves the form open, and the message is the only text shown so far.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui.dialogs.texts(), QStringList{QStringLiteral("A porta de impressão não foi selecionada!")});

    form.ComboBox1->setEditText(QStringLiteral("ZEBRA-DOCA"));
    form.B_OK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The package port goes to its own [PORTA] section, after the reader's lines, which are left
    // untouched.
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("PORT.INI"))), kLeitor + "\r\n[PORTA]\r\nPORT=ZEBRA-DOCA\r\n");
    EXPECT_EQ(portasimpressora::portaGrf(folder.path()), QStringLiteral("ZEBRA-DOCA"));

    // A file the old dialog wrote as one line.
    writeFile(folder.filePath(QStringLiteral("PORT.INI")), "[PORTA] LPT2\r\n");
    EXPECT_EQ(portasimpressora::portaGrf(folder.path()), QStringLiteral("LPT2"));
}

// Layouts 880 and 881 are in the caller's list 99. Both need 801 and 881 also needs 803, so those
// two come marked. 802 is needed only by layout 882, which is not in the list.
TEST_F(LabelDialogs, ThePackagesTheLayoutsNeedComeChosen)
{
    services.addInListMember(99, 880);
    services.addInListMember(99, 881);
    ui.dialogs.onModal([this](QDialog& d) {
        // Only the package dialog is inspected. Any other modal, such as the file list it opens,
        // is rejected at once but still recorded in modalForms.
        if (d.windowTitle() != QLatin1String("Selecionar Pacotes GRF"))
            return int(QDialog::Rejected);
        auto& form = static_cast<TF_ImpressaoEtiquetaInternaGRF&>(d);
        QStringList chosen;
        for (const grf::Pacote& p : form.pacotes().pacotes())
            chosen << QStringLiteral("%1 %2 %3").arg(p.id).arg(p.descricao).arg(p.selecionado);
        EXPECT_EQ(chosen, (QStringList{QStringLiteral("801 LOGOTIPOS 1"), QStringLiteral("802 VAZIO 0"),
                                       QStringLiteral("803 CARIMBOS 1")}));
        // One grid row for each layout of the caller's list.
        EXPECT_EQ(form.DBGridLayouts->model()->rowCount(), 2);
        EXPECT_TRUE(form.B_Arquivos->isEnabled());
        // Without a port kept, the files are not offered.
        form.B_Arquivos->click();
        EXPECT_EQ(ui.dialogs.texts().value(0), QStringLiteral("A porta de impressão não foi selecionada!"));
        // With one, the files of the chosen packages are.
        writeFile(folder.filePath(QStringLiteral("PORT.INI")), "[PORTA]\r\nPORT=ZEBRA-DOCA\r\n");
        // Inverting twice leaves the selection as it was, so the files dialog that follows is
        // still offered the packages marked from the layouts.
        form.btnInverterSelecao->click();
        form.btnInverterSelecao->click();
        form.B_Arquivos->click();
        return int(QDialog::Rejected);
    });
    // After the call, the two dialog titles show that the files dialog opened only on the second
    // click.
    openPacotesGrf(session, folder.path());
    EXPECT_EQ(ui.dialogs.modalForms(),
              (QStringList{QStringLiteral("Selecionar Pacotes GRF"), QStringLiteral("Selecionar Arquivos")}));
    // Leaving lets the caller's layouts go.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 99")).toInt(), 0);
    // The layouts of the caller's list end up counted under key 1.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zarlo.clausula_in WHERE chave = 1")).toInt(), 2);
}

TEST_F(LabelDialogs, FilesAreSentWholeAndEachSendingIsLogged)
{
    // The log table outlives each test, so it is emptied and only this test's rows remain to
    // compare.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_pcp.arquivos_grf_impressao"));
    QList<grf::Arquivo> arquivos = escolhidos();
    ASSERT_EQ(arquivos.size(), 3);
    // An unmarked file is neither sent nor given a status.
    arquivos[1].selecionado = false; // FAIXA.GRF stays
    PrinterTransport transport(ui.printing, 5000);
    const PrinterPorts mapa = PrinterPorts::forWorkstation(ui.workstation);

    // Sends to the name ZEBRA-DOCA, which the workstation map resolves to the loopback printer.
    const grf::ResultadoEnvio r = grf::enviar(session, transport, mapa, QStringLiteral("ZEBRA-DOCA"), arquivos);

    EXPECT_EQ(r.falhas, 0);
    // Each marked file is its own job, sent exactly as stored in arquivo.
    EXPECT_EQ(printer.jobs(), (QList<QByteArray>{"~DGR:LOGO.GRF,4,1,F0F0F0F0", "~DGR:SIF.GRF,2,1,C3C3"}));
    EXPECT_EQ(r.log, (QStringList{QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!"),
                                  QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!")}));
    EXPECT_EQ(arquivos[0].status, QStringLiteral("Enviado com sucesso!"));
    // A file that was sent successfully comes back unmarked.
    EXPECT_FALSE(arquivos[0].selecionado);
    EXPECT_TRUE(arquivos[1].status.isEmpty());
    EXPECT_EQ(ui.dialogs.texts().last(), QStringLiteral("Procedimento de Envio concluído!"));
    QSqlQuery log = db.exec(QStringLiteral(
        "SELECT id_arquivos_grf, descricao_pacote, nome_arquivo, usuario_impressao, estacao_trabalho, porta_impressao"
        "  FROM zarlo_pcp.arquivos_grf_impressao ORDER BY id_arquivos_grf_impressao"));
    QStringList rows;
    while (log.next()) {
        QStringList cols;
        // Six columns, matching the select list above.
        for (int i = 0; i < 6; ++i)
            cols << log.value(i).toString();
        rows << cols.join(QLatin1Char('|'));
    }
    // The user is logged in upper case, as is the station name.
    const QString user = testdb::loginRole().toUpper();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("8011|LOGOTIPOS|LOGO.GRF|%1|DOCA-2|ZEBRA-DOCA").arg(user),
                                 QStringLiteral("8031|CARIMBOS|SIF.GRF|%1|DOCA-2|ZEBRA-DOCA").arg(user)}));
    // The log rows are committed.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(LabelDialogs, FailuresAreLoggedPerFileAndGenericStopsTheSending)
{
    // The same transport serves every send below.
    PrinterTransport transport(ui.printing, 300);
    const PrinterPorts mapa = PrinterPorts::forWorkstation(ui.workstation);
    QList<grf::Arquivo> arquivos = escolhidos();

    // GENERIC is refused before any file is tried, so enviado is false and nothing is logged per
    // file.
    grf::ResultadoEnvio r = grf::enviar(session, transport, mapa, QStringLiteral("GENERIC"), arquivos);
    EXPECT_FALSE(r.enviado);
    EXPECT_EQ(ui.dialogs.texts().last(), QStringLiteral("Porta inválida! (GENERIC)"));

    // The same list is used again, since the GENERIC refusal touched no file. All three files fail
    // on LPT9.
    r = grf::enviar(session, transport, mapa, QStringLiteral("LPT9"), arquivos);
    EXPECT_EQ(r.falhas, 3);
    EXPECT_EQ(r.log.first(), QStringLiteral("FALHA: Acesso Negado. Arquivo LOGO.GRF"));
    EXPECT_EQ(arquivos.first().status, QStringLiteral("Falhou"));
    EXPECT_EQ(ui.dialogs.texts().last(),
              QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));

    // A printer that accepts the connection but never reads, so the data cannot be delivered.
    LoopbackPrinter stuck(LoopbackPrinter::Mode::NeverReads);
    // A map with only PRESA in it, pointing at the stuck printer.
    PrinterPorts presa;
    presa.set(QStringLiteral("PRESA"), *PrinterPorts::parseTarget(QString::fromLatin1(stuck.target())));
    // A fresh list, because the LPT9 run left every file marked Falhou.
    arquivos = escolhidos();
    r = grf::enviar(session, transport, presa, QStringLiteral("PRESA"), arquivos);
    EXPECT_EQ(r.log.first(), QStringLiteral("FALHA: Problemas ao enviar dados para a impressora !. Arquivo LOGO.GRF"));

    // The printer text device takes them as documents.
    arquivos = escolhidos();
    // PRN bypasses the raw port: each file becomes one text document in ui.printing.
    r = grf::enviar(session, transport, mapa, QStringLiteral("PRN"), arquivos);
    EXPECT_EQ(r.falhas, 0);
    ASSERT_EQ(ui.printing.jobs.size(), 3);
    EXPECT_EQ(ui.printing.jobs.first().text, QStringLiteral("~DGR:LOGO.GRF,4,1,F0F0F0F0"));

    // With every file unmarked, enviar only shows its message.
    for (grf::Arquivo& a : arquivos)
        a.selecionado = false;
    grf::enviar(session, transport, mapa, QStringLiteral("PRN"), arquivos);
    EXPECT_EQ(ui.dialogs.texts().last(), QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
    // No send in this test reached the loopback printer: GENERIC was refused, LPT9 and PRESA went
    // elsewhere, and PRN went to documents.
    EXPECT_EQ(printer.connections(), 0);
}

} // namespace
