// The closing detail's logic without its window: what the show step prepares
// and decides, the exit checks of the codes, the health certificates and the
// checks of the row before it is written.

#include "ClosingFixture.h"
#include "Errors.h"
#include "RomaneioDetalhe.h"

namespace {

// Opens manifests in the closing detail and runs its steps, turning a refusal into the text shown
// with it, so each test compares that text or an empty one.
class ClosingDetailTest : public ClosingTest {
protected:
    // The detail on `romaneio`, its row being edited and the show step run.
    struct Aberto {
        // The list owns the row: the detail is built on it and edits its current Q_Romaneio row,
        // which valor and define read and write by field name.
        ManifestList list;
        std::unique_ptr<RomaneioDetalhe> detalhe;
        // Control names given to the detail's focus hook, in the order it asked for them.
        QStringList focos;
        explicit Aberto(Session& session) : list(session) {}
        QVariant valor(const char* campo) const { return list.Q_Romaneio.value(QString::fromLatin1(campo)); }
        void define(const char* campo, const QVariant& v) { list.Q_Romaneio.setValue(QString::fromLatin1(campo), v); }
    };
    std::unique_ptr<Aberto> abre(qint64 romaneio)
    {
        // Held on the heap so the address the focus hook captures stays the same when the
        // unique_ptr is returned.
        auto a = std::make_unique<Aberto>(session);
        abrirLista(a->list, romaneio);
        a->detalhe = std::make_unique<RomaneioDetalhe>(a->list);
        // The hook is installed and the row put in edit before FormShow, so the show step's focus
        // calls are recorded and the fields it fills land in the edited row.
        a->detalhe->focus = [p = a.get()](const QString& c) { p->focos << c; };
        a->list.Q_Romaneio.edit();
        a->detalhe->FormShow();
        return a;
    }
    // Runs a step; the text it refused with (the last message), or "".
    QString passo(const std::function<void()>& step)
    {
        // Cleared first so the last text can only come from this step.
        ui.dialogs.clear();
        try {
            step();
        } catch (const ActionAborted&) {
            return ui.dialogs.texts().isEmpty() ? QStringLiteral("(silêncio)") : ui.dialogs.texts().last();
        }
        // A null QString, which the tests match with QString() for an accepted step.
        return QString();
    }
};

TEST_F(ClosingDetailTest, ShowStepPreparesTheRowAndDecidesWhatShows)
{
    // Company carrier 33, two containers inserted with the higher id first, and the manifest's
    // freight modality cleared with freight C and transport PR, so the show step has each choice
    // to make.
    testdb::adminExec(QStringLiteral(
        "UPDATE zarlo_ven.parametros SET sequencial_transportadora = 33 WHERE codigo_empresa = 1;"
        "INSERT INTO zarlo_ven.container (id_container, sequencial_pedido, numero_container) VALUES "
        "(2, 800102, 'MSCU 222222-2'), (1, 800101, 'MSCU 111111-1');"
        "UPDATE zarlo_ven.romaneio SET codigo_modalidade_frete = NULL, frete = 'C', tipo_transporte = 'PR' "
        "WHERE sequencial_romaneio = 8001"));
    auto a = abre(8001);
    RomaneioDetalhe& d = *a->detalhe;
    // The company's carrier replaces the manifest's, and it issues CT-e.
    EXPECT_EQ(a->valor("SEQUENCIAL_TRANSPORTADORA").toInt(), 33);
    EXPECT_EQ(a->valor("RAZAO_SOCIAL_TRANSPORTADORA").toString(), QStringLiteral("Frota Própria do Vale"));
    EXPECT_TRUE(d.controls.visible(detalhe::PanelCtePedido));
    // FRETE was set to C and TIPO_TRANSPORTE to PR above; the show step rewrites them.
    EXPECT_EQ(a->valor("FRETE").toString(), QStringLiteral("E"));
    EXPECT_EQ(a->valor("TIPO_TRANSPORTE").toString(), QStringLiteral("TE"));
    // The first container of the orders; no ship seals outside the 5860 country.
    EXPECT_TRUE(d.controls.visible(detalhe::PanelContainer));
    // The container of id 1 and order 800101 wins though it was inserted second, so insertion
    // order is not what picks it.
    EXPECT_EQ(a->valor("NUMERO_CONTAINER").toString(), QStringLiteral("MSCU 111111-1"));
    EXPECT_FALSE(d.controls.visible(detalhe::PanelLacreNavio));
    EXPECT_EQ(d.mascaraContainer, QStringLiteral(">LLLL 000000-0;1;_"));
    EXPECT_TRUE(d.mascaraPlaca);
    // Health certificates in use; no tax seal.
    EXPECT_TRUE(d.controls.visible(detalhe::TabCertificado));
    EXPECT_TRUE(d.controls.visible(detalhe::PanelCarregamento));
    EXPECT_FALSE(d.controls.visible(detalhe::PanelSeloFiscal));
    // The weighing gives the plate; the clerk may give hooks, not pallets.
    EXPECT_FALSE(d.controls.enabled(detalhe::EditPlaca));
    EXPECT_FALSE(d.controls.enabled(detalhe::ComboUF));
    EXPECT_TRUE(d.controls.enabled(detalhe::EditPesagem));
    EXPECT_TRUE(d.controls.enabled(detalhe::EditGanchos));
    EXPECT_FALSE(d.controls.enabled(detalhe::EditPallet));
    // Layout 3.10: the first modalities only, the first one taken.
    QStringList modalidades;
    // Column 1 of each row is the modality's label.
    for (int r = 0; r < d.Q_ModalidadePadrao.rowCount(); ++r)
        modalidades << d.Q_ModalidadePadrao.value(r, 1).toString();
    EXPECT_EQ(modalidades, (QStringList{QStringLiteral("0 - Por conta do Remetente"),
                                        QStringLiteral("1 - Por conta do Destinatário"),
                                        QStringLiteral("2 - Por conta de Terceiros"),
                                        QStringLiteral("9 - Sem Ocorrência de Transporte")}));
    // The modality was NULL in the setup; the show step takes the first entry, code 0.
    EXPECT_EQ(a->valor("CODIGO_MODALIDADE_FRETE").toInt(), 0);
    EXPECT_EQ(d.Q_UF.value(0, 0).toString(), QString());
    EXPECT_EQ(d.Q_UF.rowCount(), 3); // the empty entry, PR and SP
    EXPECT_EQ(d.Q_Pedido.rowCount(), 3);
    // Exact comparison holds because both sides are values a double keeps exactly: 3800 + 355 =
    // 4155.
    EXPECT_EQ(d.Q_Pedido.value(0, d.Q_Pedido.fieldIndex(QStringLiteral("valor_total"))).toDouble(),
              4 * 10.00 * 95.0 + 10 * 35.50);
    EXPECT_EQ(a->focos.first(), detalhe::EditData);
}

TEST_F(ClosingDetailTest, ShowStepForAnotherCompanysRulesAndATruckFromAbroad)
{
    // Plate asked for, tax seal on, certificate control off and layout 4.00; order 800102 moves to
    // client 1002 and the manifest loses its plate and UF, which the show step then refills.
    testdb::adminExec(QStringLiteral(
        "UPDATE zarlo_ven.parametros SET solicita_placa_expedicao = 1, utiliza_selo_fiscal = 1, "
        "utiliza_controle_csn = 0, versao_xml_nfe = '4.00' WHERE codigo_empresa = 1;"
        "UPDATE zarlo_ven.pedido SET codigo_cliente = 1002 WHERE sequencial_pedido = 800102;"
        "UPDATE zarlo_ven.romaneio SET placa_veiculo = NULL, uf_placa = NULL WHERE sequencial_romaneio = 8001"));
    auto a = abre(8001);
    RomaneioDetalhe& d = *a->detalhe;
    EXPECT_FALSE(d.mascaraPlaca);
    EXPECT_FALSE(d.controls.visible(detalhe::TabCertificado));
    EXPECT_FALSE(d.controls.visible(detalhe::PanelCarregamento));
    EXPECT_TRUE(d.controls.visible(detalhe::PanelSeloFiscal));
    // Six modalities under layout 4.00, against the four listed under 3.10 in the test before.
    EXPECT_EQ(d.Q_ModalidadePadrao.rowCount(), 6);
    // The weighing chosen at the start stays, and it filled the plate.
    for (const QString& c : {detalhe::EditPesagem, detalhe::B_Pesagem, detalhe::EditPlaca, detalhe::ComboUF})
        EXPECT_FALSE(d.controls.enabled(c)) << c.toStdString();
    // Written with a space, as the weighing gives it; the vehicle exit in the next test gives
    // ABC-1D23 with a hyphen.
    EXPECT_EQ(a->valor("PLACA_VEICULO").toString(), QStringLiteral("ABC 1D23"));
    EXPECT_EQ(a->valor("UF_PLACA").toString(), QStringLiteral("SP"));
}

// Each exit check runs on the same open detail in turn; field values carry over from step to step,
// so later steps start from what earlier ones left.
TEST_F(ClosingDetailTest, ExitChecksFillNamesAndRefuseBadCodes)
{
    auto a = abre(8001);
    RomaneioDetalhe& d = *a->detalhe;

    // Weighings: a failed validation warns and stays in the field.
    a->define("ID_PESAGEM", 9003);
    // 9003 is refused with a warning, keeps its value and sends focus back to the weighing field.
    EXPECT_EQ(passo([&] { d.pesagemExit(); }),
              QStringLiteral("A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma "
                             "nova pesagem!"));
    EXPECT_EQ(a->valor("ID_PESAGEM").toInt(), 9003);
    EXPECT_EQ(a->focos.last(), detalhe::EditPesagem);
    EXPECT_EQ(ui.dialogs.shown().last().kind, seam::MessageKind::Warning);
    a->define("ID_PESAGEM", 9005);
    // An id not found is refused too, but the field is cleared.
    EXPECT_EQ(passo([&] { d.pesagemExit(); }),
              QStringLiteral("Id da Pesagem não localizado! Verifique as Pesagens efetuadas no Balanção!"));
    EXPECT_TRUE(a->valor("ID_PESAGEM").isNull());
    a->define("ID_PESAGEM", 9002);
    // The expected text ends in a newline, which must match too.
    EXPECT_EQ(passo([&] { d.pesagemExit(); }),
              QStringLiteral("A Pesagem informada já está relacionada ao Romaneio: 8003. Verifique!\n"));
    a->define("ID_PESAGEM", 9006);
    // An accepted weighing fills plate and UF and locks the plate field; clearing the weighing
    // unlocks it.
    EXPECT_EQ(passo([&] { d.pesagemExit(); }), QString());
    EXPECT_EQ(a->valor("PLACA_VEICULO").toString(), QStringLiteral("JKL 2M34"));
    EXPECT_EQ(a->valor("UF_PLACA").toString(), QStringLiteral("PR"));
    EXPECT_FALSE(d.controls.enabled(detalhe::EditPlaca));
    a->define("ID_PESAGEM", QVariant());
    EXPECT_EQ(passo([&] { d.pesagemExit(); }), QString());
    EXPECT_TRUE(d.controls.enabled(detalhe::EditPlaca));

    // A vehicle whose parameters link a driver brings him when none is set.
    a->define("CODIGO_MOTORISTA", QVariant());
    // Driver cleared first, so vehicle 301 brings its linked driver 201 along with the names.
    a->define("CODIGO_VEICULO", 301);
    EXPECT_EQ(passo([&] { d.veiculoExit(); }), QString());
    EXPECT_EQ(a->valor("CODIGO_MOTORISTA").toInt(), 201);
    EXPECT_EQ(a->valor("MOTORISTA_NOME").toString(), QStringLiteral("José Motorista"));
    EXPECT_EQ(a->valor("VEICULO_DESCRICAO").toString(), QStringLiteral("CARRETA BAÚ FRIGORÍFICO"));
    EXPECT_EQ(a->valor("PLACA_VEICULO").toString(), QStringLiteral("ABC-1D23"));
    a->define("CODIGO_MOTORISTA", 203);
    a->define("CODIGO_VEICULO", 303);
    EXPECT_EQ(passo([&] { d.veiculoExit(); }), QString());
    EXPECT_EQ(a->valor("CODIGO_MOTORISTA").toInt(), 203); // a driver set stays

    // Each case sets one field, runs that field's exit check and expects the refusal text, or an
    // empty one when the value is accepted.
    const struct {
        const char* campo;
        QVariant valor;
        std::function<void(RomaneioDetalhe&)> check;
        QString recusa;
    } cases[] = {
        {"CODIGO_VEICULO", 302, [](RomaneioDetalhe& x) { x.veiculoExit(); },
         QStringLiteral("Atenção! Veículo encontra-se Inativo no sistema. Verifique!")},
        {"CODIGO_VEICULO", 999, [](RomaneioDetalhe& x) { x.veiculoExit(); },
         QStringLiteral("Atenção! Veículo não localizado. Verifique!")},
        {"CODIGO_MOTORISTA", 202, [](RomaneioDetalhe& x) { x.motoristaExit(); },
         QStringLiteral(
             "Atenção! Esse Motorista encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ")},
        {"CODIGO_ENTREGADOR2", 202, [](RomaneioDetalhe& x) { x.entregadorExit(2); },
         QStringLiteral("Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro de "
                        "Entidades! ")},
        {"SEQUENCIAL_TRANSPORTADORA", 32, [](RomaneioDetalhe& x) { x.transportadoraExit(); },
         QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de "
                        "Entidades! ")},
        {"ID_CTE_PEDIDO", 999, [](RomaneioDetalhe& x) { x.ctePedidoExit(); },
         QStringLiteral("Atenção! Pedido CT-e não cadastrado.")},
        {"ID_CTE_PEDIDO", 504, [](RomaneioDetalhe& x) { x.ctePedidoExit(); },
         QStringLiteral("Atenção! O emitente do Pedido CT-e é diferente da transportadora informada.")},
        {"ID_CTE_PEDIDO", 502, [](RomaneioDetalhe& x) { x.ctePedidoExit(); },
         QStringLiteral("Atenção! O Pedido CT-e informado já está Fechado.")},
        {"ID_CTE_PEDIDO", 503, [](RomaneioDetalhe& x) { x.ctePedidoExit(); },
         QStringLiteral("Atenção! O Pedido CT-e informado foi Cancelado.")},
        {"ID_CTE_PEDIDO", 505, [](RomaneioDetalhe& x) { x.ctePedidoExit(); },
         QStringLiteral("Atenção! O Saldo do Pedido CT-e deve ser maior que zero.")},
        {"ID_CTE_PEDIDO", 501, [](RomaneioDetalhe& x) { x.ctePedidoExit(); }, QString()},
        {"CODIGO_ENTREGADOR", 203, [](RomaneioDetalhe& x) { x.entregadorExit(1); }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valor.toString().toStdString());
        // Carrier 31 is set again before each case, since the CT-e order checks compare the
        // order's issuer to it; the carrier case sets its own value after this.
        a->define("SEQUENCIAL_TRANSPORTADORA", 31);
        a->define(c.campo, c.valor);
        EXPECT_EQ(passo([&] { c.check(d); }), c.recusa);
    }
    // Filled by the last case, the accepted deliverer 203.
    EXPECT_EQ(a->valor("ENTREGADOR_NOME").toString(), QStringLiteral("Luiz Entregador"));

    // No carrier: no CT-e order.
    a->define("SEQUENCIAL_TRANSPORTADORA", QVariant());
    EXPECT_EQ(passo([&] { d.transportadoraExit(); }), QString());
    EXPECT_FALSE(d.controls.visible(detalhe::PanelCtePedido));
    EXPECT_TRUE(a->valor("ID_CTE_PEDIDO").isNull());
    EXPECT_TRUE(a->valor("RAZAO_SOCIAL_TRANSPORTADORA").isNull());
}

// The list's check before the row is written, case by case from a load
// that passes every check.
TEST_F(ClosingDetailTest, SaveChecksOfTheRow)
{
    const QString placa = QStringLiteral("É necessário digitar a Placa do Veículo !");
    const QString semLacre = QStringLiteral("É necessário digitar o Lacre !");
    // Each case names a manifest, the fields to change from a passing load and the refusal text
    // expected from post, empty when the row is written.
    const struct {
        const char* nome;
        qint64 romaneio;
        SqlParams valores;
        QString recusa;
    } cases[] = {
        {"passes", 8001, {}, QString()},
        {"no freight: no plate, carrier, UF or brand needed",
         8001,
         {{"CODIGO_MODALIDADE_FRETE", 9},
          {"PLACA_VEICULO", QVariant()},
          {"SEQUENCIAL_TRANSPORTADORA", QVariant()},
          {"UF_PLACA", QVariant()},
          {"MARCA_VEICULO", QVariant()},
          {"ID_CTE_PEDIDO", QVariant()}},
         QString()},
        {"no freight still needs the seal",
         8001,
         {{"CODIGO_MODALIDADE_FRETE", 9}, {"NUMERO_LACRE", QVariant()}},
         semLacre},
        {"client fetches it, plate '-'",
         8001,
         {{"CODIGO_MODALIDADE_FRETE", 2}, {"PLACA_VEICULO", QStringLiteral("-")}},
         QString()},
        {"'-' is no plate", 8001, {{"PLACA_VEICULO", QStringLiteral("-")}}, placa},
        {"blank plate", 8001, {{"PLACA_VEICULO", QStringLiteral("  ")}}, placa},
        {"plate first, then the seal", 8001, {{"PLACA_VEICULO", QVariant()}, {"NUMERO_LACRE", QString()}}, placa},
        {"seal time",
         8001,
         {{"HORARIO_LACRE", QStringLiteral("25:10")}},
         QStringLiteral("Horário Lacre inválido: informe horas e minutos (hh:mm).")},
        {"carrier",
         8001,
         {{"SEQUENCIAL_TRANSPORTADORA", QVariant()}},
         QStringLiteral("É necessário selecionar a Transportadora !")},
        {"UF of a plate",
         8001,
         {{"UF_PLACA", QVariant()}},
         QStringLiteral("Atenção: Para Romaneio que possui Placa Veículo é necessário informar a UF! Por favor, "
                        "verifique!")},
        {"brand", 8001, {{"MARCA_VEICULO", QString()}}, QStringLiteral("É necessário informar a Marca do Veículo!")},
        {"hooks as many as the bone-in meat", 8001, {{"QUANTIDADE_GANCHO", 4}}, QString()},
        {"hooks counted without sign", 8001, {{"QUANTIDADE_GANCHO", -4}}, QString()},
        {"hooks above the bone-in meat",
         8001,
         {{"QUANTIDADE_GANCHO", 5}},
         QStringLiteral(
             "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (4)!")},
        {"hooks without bone-in meat",
         8003,
         {{"QUANTIDADE_GANCHO", 1}},
         QStringLiteral("Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio não possue "
                        "carregamento de carne com osso!")},
        {"an outside carrier's CT-e order",
         8001,
         {{"ID_CTE_PEDIDO", QVariant()}},
         QStringLiteral("Atenção! A Transportadora informada está parametrizada para gerar Conhecimento de "
                        "Transporte.\rÉ necessário informar o Pedido CT-e. ")},
        {"the group's own carrier needs none",
         8001,
         {{"SEQUENCIAL_TRANSPORTADORA", 33},
          {"RAZAO_SOCIAL_TRANSPORTADORA", QVariant()},
          {"ID_CTE_PEDIDO", QVariant()}},
         QString()},
        {"a closed CT-e order",
         8001,
         {{"ID_CTE_PEDIDO", 502}},
         QStringLiteral("Atenção! O Pedido CT-e informado já está Fechado.")},
        {"an inactive driver",
         8001,
         {{"CODIGO_MOTORISTA", 202}, {"MOTORISTA_NOME", QStringLiteral("Antônio")}},
         QStringLiteral("Atenção! Esse Mototrista encontra-se inativada no Sistema. Verificar o Cadastro de "
                        "Entidades! ")},
        {"an inactive driver without a name passes",
         8001,
         {{"CODIGO_MOTORISTA", 202}, {"MOTORISTA_NOME", QVariant()}},
         QString()},
        {"an inactive vehicle",
         8001,
         {{"CODIGO_VEICULO", 302}},
         QStringLiteral("Atenção! Veículo encontra-se Inativo no sistema. Verifique!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // A fresh opening per case, since a refused post leaves the row in edit until cancel.
        auto a = abre(c.romaneio);
        // Seal, CT-e order 501 and sector code INT make the base load pass; the case's fields are
        // applied after them and override them.
        a->define("NUMERO_LACRE", QStringLiteral("L-1"));
        a->define("ID_CTE_PEDIDO", 501);
        a->define("CODIGO_SETOR_ENTREGA", QStringLiteral("INT"));
        for (const auto& [campo, valor] : c.valores)
            a->list.Q_Romaneio.setValue(campo, valor);
        EXPECT_EQ(passo([&] { a->list.Q_Romaneio.post(); }), c.recusa);
        // A written row gets sector id 22 for the code INT; a refused one is cancelled so the next
        // case starts clean.
        if (c.recusa.isEmpty())
            EXPECT_EQ(a->valor("ID_SETOR_ENTREGA").toInt(), 22);
        else
            a->list.Q_Romaneio.cancel();
    }

    // A carrier made inactive while the screen was open.
    {
        auto a = abre(8001);
        a->define("NUMERO_LACRE", QStringLiteral("L-1"));
        a->define("ID_CTE_PEDIDO", 501);
        // Marks entity 2001 inactive only after the screen opened; the second statement sets it
        // active again.
        testdb::SchemaChange inativa(
            QStringLiteral("UPDATE zarlo_ven.entidade SET ativa = 0 WHERE id_entidade = 2001"),
            QStringLiteral("UPDATE zarlo_ven.entidade SET ativa = 1 WHERE id_entidade = 2001"));
        // post refuses with the carrier message, so the check reads the carrier's state at save
        // time, not as it was at opening.
        EXPECT_EQ(passo([&] { a->list.Q_Romaneio.post(); }),
                  QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro "
                                 "de Entidades! "));
        a->list.Q_Romaneio.cancel();
    }

    // A company that asks for the truck plate wants its weighing.
    testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.parametros SET solicita_placa_expedicao = 1"));
    auto a = abre(8001);
    a->define("NUMERO_LACRE", QStringLiteral("L-1"));
    a->define("ID_CTE_PEDIDO", 501);
    a->define("ID_PESAGEM", QVariant());
    EXPECT_EQ(passo([&] { a->list.Q_Romaneio.post(); }),
              QStringLiteral("É necessário informar uma pesagem para este romaneio."));
    EXPECT_EQ(ui.dialogs.shown().last().kind, seam::MessageKind::Warning);
}

TEST_F(ClosingDetailTest, CertificatesAreWrittenAsTheyArePosted)
{
    auto a = abre(8001);
    RomaneioDetalhe& d = *a->detalhe;
    // The written certificates sorted and joined by commas; with none left string_agg yields NULL,
    // which reads as an empty string.
    const auto gravados = [&] {
        return campo(QStringLiteral("SELECT string_agg(certificado_sanitario_nacional, ',' ORDER BY "
                                    "certificado_sanitario_nacional) FROM "
                                    "zarlo_ven.romaneio_certificado WHERE sequencial_romaneio = 8001"))
            .toString();
    };
    // Adding a certificate moves focus to the grid.
    d.adicionaCertificado();
    EXPECT_EQ(a->focos.last(), detalhe::DBGridCertificado);
    d.Q_Certificado.setValue(QStringLiteral("CERTIFICADO_SANITARIO_NACIONAL"), QStringLiteral("CSN-001"));
    d.certificadoColunaExit(true); // posted, and a new row to type in
    EXPECT_EQ(gravados(), QStringLiteral("CSN-001"));
    EXPECT_EQ(d.Q_Certificado.state(), Dataset::State::Insert);
    d.certificadoColunaExit(true); // nothing typed: dropped
    // The blank row was not posted: one row remains.
    EXPECT_EQ(d.Q_Certificado.rowCount(), 1);
    d.adicionaCertificado();
    d.Q_Certificado.setValue(QStringLiteral("CERTIFICADO_SANITARIO_NACIONAL"), QStringLiteral("CSN-002"));
    d.fechaCertificadoPendente(); // saving posts it
    EXPECT_EQ(gravados(), QStringLiteral("CSN-001,CSN-002"));
    // Posting the pending row leaves the dataset browsing.
    EXPECT_EQ(d.Q_Certificado.state(), Dataset::State::Browse);

    // From the first row, each delete removes the current certificate: CSN-001, then CSN-002.
    d.Q_Certificado.first();
    d.excluiCertificado();
    EXPECT_EQ(gravados(), QStringLiteral("CSN-002"));
    d.excluiCertificado();
    EXPECT_TRUE(gravados().isEmpty());
    // Cleared so the count below holds only the dialog of the delete on an empty list.
    ui.dialogs.clear();
    // With no rows left the delete shows exactly one message, with the warning caption.
    d.excluiCertificado();
    ASSERT_EQ(ui.dialogs.shown().size(), 1);
    EXPECT_EQ(ui.dialogs.shown().first().text, QStringLiteral("Não existe nenhum registro para ser excluído!"));
    EXPECT_EQ(ui.dialogs.shown().first().caption, QStringLiteral(".:: Advertência ::."));
}

} // namespace
