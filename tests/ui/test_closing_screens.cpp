// The closing actions as a user drives them from the manifest list: the
// closing detail screen typed in and saved, its lookups and exit checks, the
// release justification dialog, the reversal's lookup, and the list finding
// its manifest again afterwards. Offscreen, on the suite database, with the
// webhook peer on loopback.

#include "ClosingFixture.h"
#include "DatasetModel.h"
#include "LiberacaoCarga.h"
#include "TF_ExpedicaoNovo.h"
#include "TF_ExpedicaoNovoJustificativaLiberacaoCarga.h"
#include "TF_ExpedicaoNovoRomaneioDetalhe.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Fixture for the closing screens: every modal form an action opens goes to the handler registered
// under the form's object name in quandoAberto, so each test scripts the dialogs it expects before
// clicking.
class ClosingScreensTest : public ClosingTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, and only then is the modal hook below installed.
        ClosingTest::SetUp();
        // Each form the actions open is driven by the handler of its name.
        ui.dialogs.onModal([this](QDialog& d) {
            // A form with no registered handler is recorded as a failure and answered Rejected, so
            // the action under test returns instead of waiting on a dialog nobody drives.
            const auto it = quandoAberto.constFind(d.objectName());
            if (it == quandoAberto.constEnd()) {
                ADD_FAILURE() << "unexpected form " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            // The form is made active and pending events are handled before the handler types into
            // it, so keystrokes and focus changes reach its widgets.
            d.activateWindow();
            QApplication::processEvents();
            const int result = (*it)(d);
            // If the handler closed the form itself, for example by clicking its save button, the
            // form's own result counts; if the form is still open, the handler's return value is
            // used.
            return d.isVisible() ? result : d.result();
        });
    }

    // The list with the concluded manifests shown, on `romaneio`.
    void mostra(TF_ExpedicaoNovo& form, qint64 romaneio)
    {
        // Both approval prompts are replaced by fixed answers, so no password dialog opens; the
        // checked user "SUPERVISOR" is what the justification dialog later shows.
        form.closingScreens.loginAprovacao = [](Session&) {
            return ClosingScreens::Senha{true, QStringLiteral("TESTE")};
        };
        form.closingScreens.verificaSenha = [](Session&) {
            return ClosingScreens::Senha{true, QStringLiteral("SUPERVISOR")};
        };
        // The list's period ends today (the webhook's fixture fixes the clock).
        ui.clock.set(QDateTime::currentDateTime());
        form.show();
        QApplication::processEvents();
        // Showing concluded manifests reloads the list; locate then moves the current row to the
        // requested manifest, and the test stops if it is not listed.
        form.cbConcluido->click();
        ASSERT_TRUE(form.list().Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), romaneio));
        QApplication::processEvents();
    }

    // Finds a descendant widget by object name; a missing one is reported with its name, but null
    // is still returned to the caller.
    static QWidget* filho(QWidget& w, const QString& name)
    {
        QWidget* c = w.findChild<QWidget*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // Types a certificate number into the grid's editor and ends it with `key`.
    static void digitaCertificado(TF_ExpedicaoNovoRomaneioDetalhe& f, const QString& numero, Qt::Key key)
    {
        QApplication::processEvents();
        // The grid opens its editor as a QLineEdit inside its viewport; processing events first
        // lets an editor opened by the previous click or key appear before it is looked up.
        auto* editor = f.DBGridCertificado->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, numero);
        QTest::keyClick(editor, key);
        QApplication::processEvents();
    }

    // The screenshot folder comes from the environment; when it is empty, picture does nothing.
    QString pictures() const { return qEnvironmentVariable("EXPEDICAO_SCREENSHOTS"); }
    void picture(QWidget& w, const QString& name)
    {
        if (pictures().isEmpty())
            return;
        QApplication::processEvents();
        // Each picture is saved as "<name>.png" in that folder, and a failed save is reported.
        EXPECT_TRUE(w.grab().save(QDir(pictures()).filePath(name + QStringLiteral(".png"))));
    }

    // Handlers keyed by form object name; each one drives the open dialog and returns the result
    // to report if the dialog is still showing.
    QHash<QString, std::function<int(QDialog&)>> quandoAberto;
};

TEST_F(ClosingScreensTest, LoadClosingTypedInTheDetailScreenAndSaved)
{
    TF_ExpedicaoNovo form(session);
    mostra(form, 8001);
    ASSERT_TRUE(form.b_fechamento->isEnabled());
    bool mostrou = false;
    // Runs while the detail form is modal inside the click on b_fechamento below; mostrou proves
    // that the form really opened.
    quandoAberto[QStringLiteral("F_ExpedicaoNovoRomaneioDetalhe")] = [&](QDialog& d) {
        auto& f = dynamic_cast<TF_ExpedicaoNovoRomaneioDetalhe&>(d);
        mostrou = true;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Detalhes Romaneio"));
        EXPECT_EQ(f.EditNumero->text(), QStringLiteral("8001"));
        EXPECT_EQ(f.EditTransportadora->text(), QStringLiteral("31"));
        // The carrier name is found by object name and cast to QLineEdit, so this check depends on
        // that widget type.
        EXPECT_EQ(static_cast<QLineEdit*>(filho(f, QStringLiteral("LabelTransportadora")))->text(),
                  QStringLiteral("Rodofrio Transportes"));
        EXPECT_TRUE(filho(f, detalhe::PanelCtePedido)->isVisible());
        EXPECT_FALSE(filho(f, detalhe::PanelSeloFiscal)->isVisible());
        EXPECT_FALSE(f.EditPlaca->isEnabled());
        EXPECT_EQ(f.EditPlaca->text(), QStringLiteral("ABC 1D23"));
        EXPECT_EQ(f.ComboUF->currentText(), QStringLiteral("SP"));
        EXPECT_EQ(f.ComboFrete->currentText(), QStringLiteral("0 - Por conta do Remetente"));
        EXPECT_EQ(f.ComboTransporte->currentText(), QStringLiteral("Terceiros"));
        EXPECT_TRUE(f.EditGanchos->isEnabled());
        EXPECT_FALSE(f.EditPallet->isEnabled());
        EXPECT_EQ(f.LabelQuantidadePedidos->text(), QStringLiteral("Quantidade de Pedidos : 3"));

        // Typed with key events rather than setText, so the form's edit handlers react as they
        // would to a user.
        QTest::keyClicks(f.EditLacre, QStringLiteral("L-7788"));
        QTest::keyClicks(f.EditHorarioLacre, QStringLiteral("06:30"));
        QTest::keyClicks(f.EditCtePedido, QStringLiteral("501"));
        f.EditGanchos->setValue(4);

        // Two certificates: Enter goes on to a new row, a row left empty goes.
        f.PageControl1->setCurrentIndex(1);
        // The certificates tab is selected first, because the add button and the grid editor live
        // on it.
        QTest::mouseClick(f.B_AdicionaCertificado, Qt::LeftButton);
        digitaCertificado(f, QStringLiteral("CSN-77"), Qt::Key_Return);
        // Tab ends the second row's editing without opening a third, so exactly two certificates
        // are expected.
        digitaCertificado(f, QStringLiteral("CSN-78"), Qt::Key_Tab);
        f.PageControl1->setCurrentIndex(0);
        // Saving closes the form, so the handler returns the form's own result.
        QTest::mouseClick(f.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        return f.result();
    };
    QTest::mouseClick(form.b_fechamento, Qt::LeftButton);
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();

    // The saved values are read back from the manifest row in the database, not from the screen.
    EXPECT_EQ(romaneio(8001, QStringLiteral("numero_lacre")).toString(), QStringLiteral("L-7788"));
    EXPECT_EQ(romaneio(8001, QStringLiteral("horario_lacre")).toString(), QStringLiteral("06:30"));
    EXPECT_EQ(romaneio(8001, QStringLiteral("quantidade_gancho")).toInt(), 4);
    // Ordering by certificate id checks that both rows were stored in the order they were typed.
    EXPECT_EQ(campo(QStringLiteral("SELECT string_agg(certificado_sanitario_nacional, ',' ORDER BY "
                                   "id_romaneio_certificado) FROM zarlo_ven.romaneio_certificado"))
                  .toString(),
              QStringLiteral("CSN-77,CSN-78"));
    // Saving sends exactly one webhook request to the loopback peer, and its JSON body carries the
    // seal number.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().body.contains("\"numero_lacre\":\"L-7788\""));
    // Closed: gone from the list, which stands on a manifest it still shows.
    EXPECT_FALSE(form.list().Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), 8001));
    // No transaction is left open once the save and the list reload are done.
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ClosingScreensTest, LookupFillsTheCarrierAndAnExitCheckKeepsTheFocus)
{
    // The detail form is driven directly on a ManifestList here, without the main form.
    ManifestList list(session);
    abrirLista(list, 8001);
    // AlteraRegistro shows this form modally, so the handler below receives f itself as d and
    // drives it through the captured reference.
    TF_ExpedicaoNovoRomaneioDetalhe f(list);
    quandoAberto[QStringLiteral("F_PesquisaGlobal")] = [](QDialog& d) {
        auto& lookup = dynamic_cast<TF_PesquisaGlobal&>(d);
        // The carrier lookup offers two rows; locate leaves the current row on the carrier that
        // the Accepted answer then returns.
        EXPECT_EQ(lookup.Query().rowCount(), 2); // the inactive carrier is not offered
        EXPECT_TRUE(lookup.Query().locate(QStringLiteral("Razão Social"), QStringLiteral("Frota Própria do Vale")));
        return int(QDialog::Accepted);
    };
    quandoAberto[QStringLiteral("F_ExpedicaoNovoRomaneioDetalhe")] = [&](QDialog& d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        f.EditTransportadora->setFocus();
        // F3 in the carrier field opens F_PesquisaGlobal; after it is accepted, the code 33 and
        // the name of the chosen carrier fill the form.
        QTest::keyClick(f.EditTransportadora, Qt::Key_F3);
        EXPECT_EQ(f.EditTransportadora->text(), QStringLiteral("33"));
        EXPECT_EQ(static_cast<QLineEdit*>(filho(f, QStringLiteral("LabelTransportadora")))->text(),
                  QStringLiteral("Frota Própria do Vale"));

        // An inactive carrier typed in: said, and the focus goes back.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        f.EditTransportadora->setFocus();
        f.EditTransportadora->selectAll();
        QTest::keyClicks(f.EditTransportadora, QStringLiteral("32"));
        // Leaving the field runs the exit check; two rounds of event processing let the warning
        // and the queued refocus complete before focus is checked.
        f.EditLacre->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.EditTransportadora);
        EXPECT_EQ(ui.dialogs.texts().last(), QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no "
                                                            "Sistema. Verificar o Cadastro de Entidades! "));
        // Rejected, so nothing typed here is saved.
        return int(QDialog::Rejected);
    };
    f.AlteraRegistro(list.Q_Romaneio);
    // Two modal forms were recorded, the detail form first, identified by its window title, and
    // then the lookup.
    ASSERT_EQ(ui.dialogs.modalForms().size(), 2);
    EXPECT_EQ(ui.dialogs.modalForms().first(), QStringLiteral("Detalhes Romaneio"));
}

TEST_F(ClosingScreensTest, ReleaseJustifiedInItsDialog)
{
    TF_ExpedicaoNovo form(session);
    mostra(form, 8001);
    ASSERT_TRUE(form.B_LiberarCarga->isVisible());
    ASSERT_TRUE(form.B_LiberarCarga->isEnabled());
    quandoAberto[QStringLiteral("F_ExpedicaoNovoJustificativaLiberacaoCarga")] = [&](QDialog& d) {
        auto& j = dynamic_cast<TF_ExpedicaoNovoJustificativaLiberacaoCarga&>(d);
        EXPECT_EQ(j.windowTitle(), QStringLiteral("Justificativa Liberação Carga Máxima"));
        // The user shown is the one returned by the verificaSenha stub set up in mostra.
        EXPECT_EQ(j.DBTextUsuario->text(), QStringLiteral("SUPERVISOR"));
        EXPECT_TRUE(j.DBTextRomaneio->text().startsWith(QStringLiteral("8001 - Data Saída: ")));
        EXPECT_EQ(j.LabelPlaca->text(), QStringLiteral("ABC-1D23"));
        // In the expected figures, the remaining load is capacity minus loaded: 20.000,0 −
        // 19.400,0 = 600,0.
        EXPECT_EQ(j.LabelTara->text(), QStringLiteral("15.000,0"));
        EXPECT_EQ(j.LabelCapacidade->text(), QStringLiteral("20.000,0"));
        EXPECT_EQ(j.LabelCarregado->text(), QStringLiteral("19.400,0"));
        EXPECT_EQ(j.LabelRestante->text(), QStringLiteral("600,0"));
        EXPECT_EQ(j.B_Confirmar->toolTip(), QStringLiteral("Confirmar Liberação de Carga Máxia Expedição"));
        // This text is 19 characters long, one short of the minimum, so the first confirm is
        // refused and the dialog stays open.
        QTest::keyClicks(j.DBMemoMotivo, QStringLiteral("Carga de 19 letras."));
        QTest::mouseClick(j.B_Confirmar, Qt::LeftButton);
        EXPECT_TRUE(j.isVisible());
        // One more "." brings the text to 20 characters, and the second confirm is accepted and
        // closes the dialog.
        QTest::keyClicks(j.DBMemoMotivo, QStringLiteral("."));
        picture(j, QStringLiteral("TF_ExpedicaoNovoJustificativaLiberacaoCarga"));
        QTest::mouseClick(j.B_Confirmar, Qt::LeftButton);
        EXPECT_FALSE(j.isVisible());
        return j.result();
    };
    QTest::mouseClick(form.B_LiberarCarga, Qt::LeftButton);
    // The only message shown during the whole action is the refusal of the short reason.
    EXPECT_EQ(ui.dialogs.texts(),
              QStringList{QStringLiteral("ATENÇÃO! O Motivo da Liberação deverá conter no mínimo 20 "
                                         "caracteres. Por favor verifique.")});
    // The stored reason is the full 20-character text, including the added period.
    EXPECT_EQ(campo(QStringLiteral("SELECT motivo_liberacao FROM zarlo_ven.log_permissao_carga_exp")).toString(),
              QStringLiteral("Carga de 19 letras.."));
    // Released: the button goes off for this manifest.
    EXPECT_EQ(form.list().currentManifest(), 8001);
    EXPECT_FALSE(form.B_LiberarCarga->isEnabled());
}

TEST_F(ClosingScreensTest, ReversalChosenInItsLookup)
{
    TF_ExpedicaoNovo form(session);
    mostra(form, 8001);
    // The reversal lookup opens with "=" as its operator; locating 8006 makes it the manifest
    // returned when the lookup is accepted.
    quandoAberto[QStringLiteral("F_PesquisaGlobal2")] = [](QDialog& d) {
        auto& lookup = dynamic_cast<TF_PesquisaGlobal2&>(d);
        EXPECT_EQ(lookup.operatorChoice()->currentText(), QStringLiteral("="));
        EXPECT_TRUE(lookup.query().dataset().locate(QStringLiteral("Romaneio"), 8006));
        return int(QDialog::Accepted);
    };
    // The confirmation question that follows the lookup is answered Yes ahead of time.
    ui.dialogs.answer(seam::Button::Yes);
    QTest::mouseClick(form.B_EstornarFechamento, Qt::LeftButton);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    // Reversing the closing clears manifest 8006's seal number, and the webhook is told with a
    // delete operation.
    EXPECT_TRUE(romaneio(8006, QStringLiteral("numero_lacre")).isNull());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().body.contains("\"operacao\":\"delete\""));
    // Although 8006 was reversed, the list returns to 8001, the manifest it stood on before.
    EXPECT_EQ(form.list().currentManifest(), 8001);
}

// A manifest created meanwhile on another station comes first in the list;
// after an action the list still stands on the manifest the user acted on.
TEST_F(ClosingScreensTest, ReloadFindsTheSameManifestAgain)
{
    TF_ExpedicaoNovo form(session);
    mostra(form, 8003);
    // antes is the row of 8003 before another station adds a manifest.
    const int antes = form.list().Q_Romaneio.currentRow();
    // The insert runs outside the session, so the open list does not show the new manifest until
    // it reloads.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio, "
        "local_expedicao, expedido) VALUES (8100, 1, current_date, 'A', 'L', 1);"
        "INSERT INTO zarlo_ven.pedido (sequencial_pedido, numero_pedido, sequencial_romaneio, codigo_empresa, "
        "codigo_cliente, situacao, expedido) VALUES (810001, '1', 8100, 1, 1001, 'A', 0);"
        "INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, expedido) "
        "VALUES (81000101, 810001, 1002, 0)"));
    // Reselecting the same row keeps the grid and the dataset on 8003 before the action.
    form.DBGrid1->selectRow(antes);
    // 8003 is already concluded, so the button offers to undo the concluding.
    ASSERT_EQ(form.B_EncerrarRomaneio->text(), QStringLiteral("Desfazer Encerramento"));
    ui.dialogs.answer(seam::Button::Ok);
    QTest::mouseClick(form.B_EncerrarRomaneio, Qt::LeftButton);
    EXPECT_TRUE(errorsSeen.isEmpty()) << errorsSeen.join(QLatin1Char('\n')).toStdString();
    // After the reload the list holds eight manifests, including the new 8100.
    EXPECT_EQ(form.list().Q_Romaneio.rowCount(), 8);
    EXPECT_EQ(form.list().currentManifest(), 8003);
    // The new manifest sorts first, so 8003 moves down one row: a row of 2 before becomes 3 after,
    // in both the dataset and the grid.
    EXPECT_EQ(form.list().Q_Romaneio.currentRow(), antes + 1);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), antes + 1);
}

// Pictures of the closing detail and the justification, for a person to
// look at: EXPEDICAO_SCREENSHOTS=<folder>.
TEST_F(ClosingScreensTest, Pictures)
{
    // Without a folder there is nothing to save, so the test is skipped instead of passing without
    // doing anything.
    if (pictures().isEmpty())
        GTEST_SKIP() << "EXPEDICAO_SCREENSHOTS not set";
    // Fills the container, certificate, driver and vehicle fields of 8001, so the pictures show a
    // populated form.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_ven.container (id_container, sequencial_pedido, numero_container) "
        "VALUES (1, 800101, 'MSCU 123456-7');"
        "INSERT INTO zarlo_ven.romaneio_certificado VALUES (1, 8001, 'CSN 0045/2024'), (2, 8001, 'CSN 0046/2024');"
        "UPDATE zarlo_ven.romaneio SET codigo_motorista = 201, codigo_entregador = 203, codigo_veiculo = 301, "
        "  codigo_modalidade_frete = 0, marca_veiculo = 'SCANIA R450', placa_carreta = 'RTM 4E18' "
        "WHERE sequencial_romaneio = 8001"));
    ManifestList list(session);
    abrirLista(list, 8001);
    // Fills the seal fields, takes pictures of the main tab and the certificates tab, and rejects,
    // so nothing is saved.
    quandoAberto[QStringLiteral("F_ExpedicaoNovoRomaneioDetalhe")] = [&](QDialog& d) {
        auto& f = dynamic_cast<TF_ExpedicaoNovoRomaneioDetalhe&>(d);
        QTest::keyClicks(f.EditLacre, QStringLiteral("0045871"));
        QTest::keyClicks(f.EditLacreAgencia, QStringLiteral("SIF 3125-A"));
        QTest::keyClicks(f.EditHorarioLacre, QStringLiteral("17:40"));
        QTest::keyClicks(f.EditCtePedido, QStringLiteral("501"));
        picture(f, QStringLiteral("TF_ExpedicaoNovoRomaneioDetalhe"));
        f.PageControl1->setCurrentIndex(1);
        picture(f, QStringLiteral("TF_ExpedicaoNovoRomaneioDetalhe_certificados"));
        return int(QDialog::Rejected);
    };
    TF_ExpedicaoNovoRomaneioDetalhe f(list);
    // The user is set before AlteraRegistro opens the form.
    f.usuario = QStringLiteral("TESTE");
    f.AlteraRegistro(list.Q_Romaneio);
}

} // namespace
