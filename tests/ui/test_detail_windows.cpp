// The small windows of the shipping detail: an item's shipped labels with
// their totals and what is left, a product's physical stock at a base date,
// a manifest's labels by volume kind, and the manifest's hooks and pallets
// with the permissions that allow them.

#include "PalletHookCounts.h"
#include "SessionFixture.h"
#include "TF_ConsultaEstoqueFisico.h"
#include "TF_ExpedicaoNovoDetalheItens.h"
#include "TF_ExpedicaoNovoDetalheQtdePalletGancho.h"
#include "TF_Expedidos.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

// Manifest 701 has orders 801 and 802; 702 (order 803) is another truck;
// order 804 belongs to no manifest and holds the labels that took stock
// boxes away. Items:
//   901 picanha by weight: labels 11, 12 (from a product reception), 13 (an
//       alcatra shipped in its place), 20.5 + 19.25 + 21 kg, one unit each;
//   902 costela by unit: labels 21, 22, 12.3 + 11.9 kg, two pieces each;
//   903 fígado: label 31, 12 kg with no quantity;
//   904 on manifest 702: label 41;  905: nothing shipped.
const char* const kShipping = R"SQL(
DELETE FROM zarlo_pcp.lote_entrada;
DELETE FROM zarlo_ven.item_pedido_lote;
DELETE FROM zarlo_ven.item_recepcao_produto;
DELETE FROM zarlo_ven.recepcao_produto;
DELETE FROM zarlo_ven.item_pedido;
DELETE FROM zarlo_ven.pedido;
DELETE FROM zarlo_ven.romaneio;
DELETE FROM zarlo_ven.produto;
DELETE FROM zarlo_mat.endereco_almoxarifado;
DELETE FROM zarlo_mat.camara;
DELETE FROM zarlo_mat.almoxarifado;
INSERT INTO zarlo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste') ON CONFLICT DO NOTHING;
INSERT INTO zarlo_ven.produto (sequencial_produto, codigo_produto, descricao, especie_volume)
     VALUES (1, '1001', 'PICANHA BOVINA RESFRIADA', 'CX'), (2, '1002', 'ALCATRA COMPLETA RESFRIADA', 'CX'),
            (3, '2001', 'COSTELA JANELA', 'PC'), (4, '3001', 'FÍGADO BOVINO CONGELADO', NULL);
INSERT INTO zarlo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio, local_expedicao,
                                expedido, quantidade_gancho, quantidade_pallet)
     VALUES (701, 1, current_date, 'A', 'L', 1, 4, 7), (702, 1, current_date, 'A', 'L', 1, NULL, NULL);
INSERT INTO zarlo_ven.pedido (sequencial_pedido, sequencial_romaneio, codigo_empresa, situacao)
     VALUES (801, 701, 1, 'A'), (802, 701, 1, 'A'), (803, 702, 1, 'A'), (804, NULL, 1, 'A');
INSERT INTO zarlo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida)
     VALUES (901, 801, 1, 'K'), (902, 802, 3, 'U'), (903, 801, 4, 'K'), (904, 803, 1, 'K'), (905, 801, 2, 'K'),
            (907, 804, 1, 'K');
INSERT INTO zarlo_ven.recepcao_produto (id_recepcao_produto) VALUES (5);
INSERT INTO zarlo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa)
     VALUES (50, 5, '00040112');
INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa,
                                        data_producao, sequencial_produto, quantidade, id_item_recepcao_produto,
                                        data_movimentacao)
     VALUES (11, 901, 'L-0311', 20.500, '00040111', DATE '2024-03-11', 1, 1, NULL, TIMESTAMP '2024-03-15 08:00'),
            (12, 901, 'L-0311', 19.250, '00040112', DATE '2024-03-11', 1, 1, 50, TIMESTAMP '2024-03-15 08:01'),
            (13, 901, 'L-0312', 21.000, '00040113', DATE '2024-03-12', 2, 1, NULL, TIMESTAMP '2024-03-15 08:02'),
            (21, 902, 'L-0310', 12.300, '00050021', DATE '2024-03-10', 3, 2, NULL, TIMESTAMP '2024-03-15 08:03'),
            (22, 902, 'L-0310', 11.900, '00050022', DATE '2024-03-10', 3, 2, NULL, TIMESTAMP '2024-03-15 08:04'),
            (31, 903, 'L-0309', 12.000, '00060031', DATE '2024-03-09', 4, 0, NULL, TIMESTAMP '2024-03-15 08:05'),
            (41, 904, 'L-0311', 20.000, '00040141', DATE '2024-03-11', 1, 1, NULL, TIMESTAMP '2024-03-15 08:06'),
            (71, 907, 'L-0305', 20.000, '00030071', DATE '2024-03-05', 1, 1, NULL, TIMESTAMP '2024-03-14 10:00'),
            (72, 907, 'L-0305', 20.000, '00030072', DATE '2024-03-05', 1, 1, NULL, TIMESTAMP '2024-03-16 07:00'),
            (73, 907, 'L-0305', 20.000, '00030073', DATE '2024-03-05', 1, 1, NULL, TIMESTAMP '2024-03-15 18:00');
)SQL";

// Warehouse 10 with chambers 1 and 2; address 101 ("DOCA") has no chamber.
// Boxes of product 1 around the base day 15/03/2024.
const char* const kStock = R"SQL(
INSERT INTO zarlo_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo)
     VALUES (10, 'ESTOQUE PRODUTO ACABADO', 1, 1), (11, 'ESTOQUE EXPORTAÇÃO', 1, 1);
INSERT INTO zarlo_mat.camara (id_camara, descricao) VALUES (1, 'CÂMARA 01'), (2, 'CÂMARA 02');
INSERT INTO zarlo_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao, id_camara)
     VALUES (100, 10, 'RUA A-01', 1), (101, 10, 'DOCA', NULL), (102, 10, 'RUA B-03', 2);
INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, data_producao,
                                    data_etiqueta, codigo_almoxarifado, id_endereco_almoxarifado, codigo_sif,
                                    cancelado, expedido, id_item_pedido_lote)
     VALUES
     -- in stock: labelled before the base day, and late on it
     (1, '00020001', 1, 20.000, DATE '2024-03-01', TIMESTAMP '2024-03-01 08:00', 10, 100, '1234', 0, 0, NULL),
     (2, '00020002', 1, 21.500, DATE '2024-03-01', TIMESTAMP '2024-03-15 23:30', 10, 100, '1234', 0, 0, NULL),
     -- labelled after the base day
     (3, '00020003', 1, 20.000, DATE '2024-03-01', TIMESTAMP '2024-03-16 00:10', 10, 100, '1234', 0, 0, NULL),
     -- another stamp: a group of its own
     (4, '00020004', 1, 22.000, DATE '2024-03-01', TIMESTAMP '2024-03-01 08:00', 10, 100, '9999', NULL, NULL, NULL),
     -- no address; an address without a chamber
     (5, '00020005', 1, 18.000, DATE '2024-03-02', TIMESTAMP '2024-03-02 08:00', 10, NULL, '1234', 0, 0, NULL),
     (6, '00020006', 1, 19.000, DATE '2024-03-02', TIMESTAMP '2024-03-02 08:00', 10, 101, '1234', 0, 0, NULL),
     -- cancelled; shipped
     (7, '00020007', 1, 20.000, DATE '2024-03-05', TIMESTAMP '2024-03-05 08:00', 10, 102, '1234', 1, 0, NULL),
     (8, '00020008', 1, 20.000, DATE '2024-03-05', TIMESTAMP '2024-03-05 08:00', 10, 102, '1234', 0, 1, NULL),
     -- left before the base day, after it, and on it
     (9, '00030071', 1, 20.000, DATE '2024-03-05', TIMESTAMP '2024-03-05 08:00', 10, 102, '1234', 0, 0, 71),
     (10, '00030072', 1, 20.000, DATE '2024-03-05', TIMESTAMP '2024-03-05 08:00', 10, 102, '1234', 0, 0, 72),
     (11, '00030073', 1, 20.000, DATE '2024-03-05', TIMESTAMP '2024-03-05 08:00', 10, 102, '1234', 0, 0, 73),
     -- another warehouse; another product
     (12, '00020012', 1, 20.000, DATE '2024-03-01', TIMESTAMP '2024-03-01 08:00', 11, NULL, '1234', 0, 0, NULL),
     (13, '00020013', 2, 20.000, DATE '2024-03-01', TIMESTAMP '2024-03-01 08:00', 10, 100, '1234', 0, 0, NULL);
-- A pallet's worth of one day's production.
INSERT INTO zarlo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, data_producao,
                                    data_etiqueta, codigo_almoxarifado, id_endereco_almoxarifado, codigo_sif,
                                    cancelado, expedido)
SELECT 1000 + g, lpad((21000 + g)::text, 8, '0'), 1, 20.575, DATE '2024-03-10', TIMESTAMP '2024-03-10 09:00',
       10, 102, '1234', 0, 0
  FROM generate_series(1, 60) g;
)SQL";

class DetailWindowsTest : public SessionTest {
protected:
    // Seeding runs before SessionTest::SetUp, so the session opens with these rows already in
    // place. kShipping deletes its tables before inserting, and the company row uses ON CONFLICT
    // DO NOTHING, so every test starts from the same rows whatever earlier tests wrote.
    void SetUp() override
    {
        testdb::adminExec(QString::fromUtf8(kShipping));
        // A single employee row, with its username padded with spaces. The permission tests below
        // update or delete every row of this table, and they only pass if this row is the one
        // matched to the session's login.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_rh.funcionario;"
                                         "INSERT INTO zarlo_rh.funcionario (username, codigo_funcionario, nome) "
                                         "VALUES ('  teste ', 1, 'Expedidor')"));
        SessionTest::SetUp();
    }

    // The grid as the user reads it: display texts, row by row.
    static QList<QStringList> gridTexts(const QTableView& grid)
    {
        // Reads each cell's display role, so the expected strings carry the grid's own formatting:
        // decimal commas, dd/MM/yyyy dates and empty text for nulls.
        QList<QStringList> rows;
        const QAbstractItemModel* m = grid.model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row << m->index(r, c).data().toString();
            rows << row;
        }
        return rows;
    }

    // Collects the horizontal header texts in column order. Tests compare the whole list, so an
    // added, removed or reordered column fails them.
    static QStringList headers(const QTableView& grid)
    {
        QStringList out;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            out << grid.model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    // Reads a column of manifest 701 through the admin connection. This shows what the database
    // holds, whatever the session has pending. The column name is inserted into the SQL as
    // written.
    static QVariant romaneio(const char* column)
    {
        return testdb::adminScalar(QStringLiteral("SELECT %1 FROM zarlo_ven.romaneio WHERE sequencial_romaneio = 701")
                                       .arg(QLatin1String(column)));
    }
};

// Item 901 has three labels. They are listed by movement time, newest first, so label 13 (08:02)
// comes before 12 and 11. The alcatra label keeps its own product code, and the "Registro" column
// shows the id_item_pedido_lote.
TEST_F(DetailWindowsTest, ItemLabelsNewestFirstWithReceptionRowsInBlue)
{
    // The arguments are the item, the amount still to ship (101.25) and whether that amount is
    // weight or units.
    TF_ExpedicaoNovoDetalheItens form(session, 901, 101.25, ItemUnitKind::Weight);
    // Fatal mode aborts the test on the first breach of the model contract while the form fills or
    // reads the model.
    QAbstractItemModelTester tester(form.DBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The handler runs while the dialog is modal. It checks the grid is on screen and then returns
    // the dialog's current result, so showModal ends without user input.
    ui.dialogs.onModal([&](QDialog& d) {
        EXPECT_TRUE(form.DBGrid1->isVisible());
        return d.result();
    });
    form.showModal();
    // modalForms records the title of each window shown modally; exactly one must have been
    // opened.
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Detalhes Itens Expedidos")});

    EXPECT_EQ(form.lblProduto->text(), QStringLiteral("1001 - PICANHA BOVINA RESFRIADA"));
    EXPECT_EQ(headers(*form.DBGrid1),
              (QStringList{QStringLiteral("Etiqueta"), QStringLiteral("Produto"), QStringLiteral("Descrição"),
                           QStringLiteral("Peso"), QStringLiteral("Qtde"), QStringLiteral("Data Produção"),
                           QStringLiteral("Lote"), QStringLiteral("Recepção"), QStringLiteral("Registro")}));
    // The alcatra shipped in the picanha's place shows its own code.
    EXPECT_EQ(gridTexts(*form.DBGrid1),
              (QList<QStringList>{
                  {"00040113", "1002", "ALCATRA COMPLETA RESFRIADA", "21,000", "1", "12/03/2024", "L-0312", "", "13"},
                  {"00040112", "1001", "PICANHA BOVINA RESFRIADA", "19,250", "1", "11/03/2024", "L-0311", "50", "12"},
                  {"00040111", "1001", "PICANHA BOVINA RESFRIADA", "20,500", "1", "11/03/2024", "L-0311", "", "11"},
              }));
    // Only row 1 (label 12, linked to reception item 50) carries a foreground colour, in every
    // column. The other rows must return an invalid QVariant, meaning no colour is set at all, not
    // a default black.
    const QAbstractItemModel* m = form.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < m->columnCount(); ++c) {
            const QVariant colour = m->index(r, c).data(Qt::ForegroundRole);
            if (r == 1)
                EXPECT_EQ(colour.value<QColor>(), QColor(Qt::blue));
            else
                EXPECT_FALSE(colour.isValid());
        }
    }
    // errorsSeen gathers errors reported through the session; none may have been raised while
    // loading or showing the form.
    EXPECT_TRUE(errorsSeen.isEmpty());
}

TEST_F(DetailWindowsTest, ItemTotalsAndRemainingAmountsByUnitKind)
{
    // Each case gives the item, the remaining amount and its unit kind, then the five label texts
    // the form must show.
    struct Case {
        const char* name;
        qint64 item;
        ItemUnitKind kind;
        double restante;
        const char *pesoTotal, *quantidade, *media, *restantePeso, *restanteQuantidade;
    } cases[] = {
        // 60,75 kg in 3 units: 20,25 kg each.
        {"weight item", 901, ItemUnitKind::Weight, 101.25, "60,750", "3", "20,250", "101,250", "5"},
        // 24,2 kg in 4 pieces: 6,05 kg each.
        {"unit item", 902, ItemUnitKind::Unit, 6, "24,200", "4", "6,050", "36,300", "6"},
        {"weight item, fractional units left", 902, ItemUnitKind::Weight, 10, "24,200", "4", "6,050", "10,000", "1,65"},
        // Labels without quantity: no average, nothing to divide by.
        {"weight item, no quantity", 903, ItemUnitKind::Weight, 10, "12,000", "0", "0,000", "10,000", "10"},
        {"unit item, no quantity", 903, ItemUnitKind::Unit, 3, "12,000", "0", "0,000", "0,000", "3"},
        {"weight item, nothing shipped", 905, ItemUnitKind::Weight, 30, "0,000", "0", "0,000", "30,000", "30"},
        {"unit item, nothing shipped", 905, ItemUnitKind::Unit, 7, "0,000", "0", "0,000", "0,000", "7"},
    };
    // Each case builds a fresh form, so nothing carries over from the previous case's totals. For
    // weight kind the remaining weight is the amount given and the remaining units is that amount
    // divided by the average weight: 101.25 / 20.25 = 5. For unit kind the remaining units is the
    // amount and the remaining weight is the amount times the average: 6 × 6.05 = 36.3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TF_ExpedicaoNovoDetalheItens form(session, c.item, c.restante, c.kind);
        QAbstractItemModelTester tester(form.DBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(form.lblPesoTotal->text(), QString::fromUtf8(c.pesoTotal));
        // The quantity sums the labels' quantidade column, not the label count: item 902 has two
        // labels of two pieces each, so 4.
        EXPECT_EQ(form.lblQuantidadeUnidade->text(), QString::fromUtf8(c.quantidade));
        // With no quantity the average is 0. The weight kind then shows the remaining amount
        // itself as units (10), and the unit kind shows 0 kg left (3 × 0).
        EXPECT_EQ(form.lblMediaPesoUnidade->text(), QString::fromUtf8(c.media));
        EXPECT_EQ(form.lblRestantePeso->text(), QString::fromUtf8(c.restantePeso));
        EXPECT_EQ(form.lblRestanteQuantidade->text(), QString::fromUtf8(c.restanteQuantidade));
    }
    // The figures behind the texts are not rounded.
    ShippedItemLabels labels(session, 902, 10, ItemUnitKind::Weight);
    // ShippedItemLabels computes the same figures without a form; open() runs its query.
    labels.open();
    EXPECT_DOUBLE_EQ(labels.mediaPesoUnidade(), 6.05);
    // 10 / 6.05 = 1.6528…, which the label shows as "1,65". The value returned keeps full
    // precision.
    EXPECT_NEAR(labels.restanteQuantidade(), 10 / 6.05, 1e-12);
    EXPECT_TRUE(errorsSeen.isEmpty());
}

TEST_F(DetailWindowsTest, PhysicalStockAtTheEndOfTheBaseDayByChamberAddressDateAndStamp)
{
    // Stock is loaded on top of the shipping rows. Boxes 9 to 11 point at labels 71 to 73 of order
    // 804, whose movement times decide whether each box had left by the base day.
    testdb::adminExec(QString::fromUtf8(kStock));
    // The arguments are the base date, the warehouse code (10) and the product's
    // sequencial_produto (1), which the header shows by its code "1001".
    TF_ConsultaEstoqueFisico form(session, QDate(2024, 3, 15), 10, 1);
    QAbstractItemModelTester tester(form.DBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The handler returns at once, so the modal window closes as soon as it is shown.
    ui.dialogs.onModal([](QDialog& d) { return d.result(); });
    form.showModal();
    EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Consulta Estoque Físico")});

    // Warehouse and product appear as code and name, both looked up from the ids passed in.
    EXPECT_EQ(form.lblAlmoxarifado->text(), QStringLiteral("10"));
    EXPECT_EQ(form.lblNomeAlmoxarifado->text(), QStringLiteral("ESTOQUE PRODUTO ACABADO"));
    EXPECT_EQ(form.lblProduto->text(), QStringLiteral("1001"));
    EXPECT_EQ(form.lblDescricaoProduto->text(), QStringLiteral("PICANHA BOVINA RESFRIADA"));
    EXPECT_EQ(form.lblDataBase->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(headers(*form.DBGrid1),
              (QStringList{QStringLiteral("Câmara"), QStringLiteral("Endereço"), QStringLiteral("Data Produção"),
                           QStringLiteral("SIF"), QStringLiteral("Qtde Cx"), QStringLiteral("Qtde Kg")}));
    // In: boxes 1 and 2 (labelled late on the base day), 4, 5, 6, 10 (left
    // the day after) and the pallet. Out: 3 (labelled the day after), 7
    // (cancelled), 8 (shipped), 9 (left the day before), 11 (left on the
    // base day), 12 and 13 (other warehouse, other product).
    EXPECT_EQ(gridTexts(*form.DBGrid1), (QList<QStringList>{
                                            {"CÂMARA 01", "RUA A-01", "01/03/2024", "1234", "2", "41,500"},
                                            {"CÂMARA 01", "RUA A-01", "01/03/2024", "9999", "1", "22,000"},
                                            {"CÂMARA 02", "RUA B-03", "05/03/2024", "1234", "1", "20,000"},
                                            {"CÂMARA 02", "RUA B-03", "10/03/2024", "1234", "60", "1.234,500"},
                                            {"NENHUMA", "DOCA", "02/03/2024", "1234", "1", "19,000"},
                                            {"NENHUMA", "NENHUM", "02/03/2024", "1234", "1", "18,000"},
                                        }));

    // At the end of the day before, box 2 was not labelled yet, box 9 had
    // just left and box 11 was still there.
    PhysicalStock earlier(session, QDate(2024, 3, 14), 10, 1);
    // Same warehouse and product, base day 14/03. Every group still holds a box, so the row count
    // stays 6.
    earlier.open();
    // Q_EstoqueFisico is the dataset behind the grid; its columns are read by field name.
    Dataset& q = earlier.Q_EstoqueFisico;
    ASSERT_EQ(q.rowCount(), 6);
    // The first group loses box 2 (labelled at 23:30 on the 15th) and keeps box 1 alone.
    EXPECT_EQ(q.value(0, q.fieldIndex(QStringLiteral("qtde_cx"))).toInt(), 1);
    EXPECT_EQ(q.value(2, q.fieldIndex(QStringLiteral("qtde_cx"))).toInt(), 2); // boxes 10 and 11
    EXPECT_TRUE(errorsSeen.isEmpty());
}

// Manifest 701 covers orders 801 and 802: labels 11, 12, 13, 21, 22 and 31. Rows are counted per
// label, not per quantity: item 902's two labels of two pieces each count as 2 under "PC". Label
// 13 (alcatra) counts under CX like the picanha. The fígado has no volume kind, so it is grouped
// as "NÃO INFORMADA".
TEST_F(DetailWindowsTest, ManifestLabelsByVolumeKind)
{
    TF_Expedidos form(session, 701);
    QAbstractItemModelTester tester(form.DBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Labels of manifest 702 and of orders without a manifest do not count;
    // a product without a volume kind is a group of its own.
    EXPECT_EQ(gridTexts(*form.DBGrid1), (QList<QStringList>{{"CX", "3"}, {"PC", "2"}, {"NÃO INFORMADA", "1"}}));
    // The total is the sum of the groups: 3 + 2 + 1 = 6.
    EXPECT_EQ(form.lblTotal->text(), QStringLiteral("6"));

    TF_Expedidos other(session, 702);
    // Manifest 702 has only label 41. logic() gives the figures without reading the form's labels.
    EXPECT_EQ(other.logic().total(), 1);
    // With its only label gone, manifest 702 shows an empty grid and a total of "0", not a blank.
    testdb::adminExec(QStringLiteral("DELETE FROM zarlo_ven.item_pedido_lote WHERE sequencial_item_pedido = 904"));
    TF_Expedidos none(session, 702);
    EXPECT_EQ(none.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(none.lblTotal->text(), QStringLiteral("0"));
    EXPECT_TRUE(errorsSeen.isEmpty());
}

TEST_F(DetailWindowsTest, PalletsAndHooksShowAndWriteOnlyWhatTheUserMayFillIn)
{
    struct Case {
        const char* name;
        // The flag values are spliced into SQL as given, so "NULL" stores a null.
        const char* ganchos; // the user's flags (SQL values)
        const char* pallets;
    } cases[] = {
        {"both", "1", "1"},
        {"hooks only", "1", "0"},
        {"pallets only", "0", "1"},
        {"hooks only, pallet flag not set", "1", "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over from the shipping rows, so the counts go back to 4 hooks and 7
        // pallets. The flag update that follows touches the single employee row.
        testdb::adminExec(QString::fromUtf8(kShipping));
        testdb::adminExec(QStringLiteral("UPDATE zarlo_rh.funcionario SET permite_inf_qtde_ganchos_roman = %1, "
                                         "permite_inf_qtde_pallet_roman = %2")
                              .arg(QLatin1String(c.ganchos), QLatin1String(c.pallets)));
        // Clears the modal titles and messages recorded by the previous case, so the counts below
        // are per case.
        ui.dialogs.clear();
        // Only a flag of exactly "1" permits a field. "0" and NULL hide it.
        const bool ganchos = qstrcmp(c.ganchos, "1") == 0;
        const bool pallets = qstrcmp(c.pallets, "1") == 0;
        ui.dialogs.onModal([&](QDialog& d) {
            auto& form = static_cast<TF_ExpedicaoNovoDetalheQtdePalletGancho&>(d);
            EXPECT_EQ(form.edtQtdeGanchos->isVisible(), ganchos);
            EXPECT_EQ(form.lblQtdeGanchos->isVisible(), ganchos);
            EXPECT_EQ(form.edtQtdePallet->isVisible(), pallets);
            EXPECT_EQ(form.lblQtdePallet->isVisible(), pallets);
            // Both spin boxes load the manifest's stored counts, even when a field is hidden.
            EXPECT_EQ(form.edtQtdeGanchos->value(), 4);
            EXPECT_EQ(form.edtQtdePallet->value(), 7);
            // The user types into the fields shown; a hidden one is changed
            // too (it must not count), and someone else changes the
            // manifest's counts meanwhile.
            QSpinBox* typed[] = {form.edtQtdeGanchos, form.edtQtdePallet};
            const int values[] = {12, 9};
            // Visible fields are filled by keys after selectAll, so "12" replaces the loaded 4
            // instead of being appended to it. Hidden fields get 500 directly; that value must not
            // reach the database.
            for (int i = 0; i < 2; ++i) {
                if (typed[i]->isVisible()) {
                    typed[i]->setFocus();
                    typed[i]->selectAll();
                    QTest::keyClicks(typed[i], QString::number(values[i]));
                } else {
                    typed[i]->setValue(500);
                }
            }
            // The admin connection changes both counts after the window loaded them. A column the
            // user may not fill must keep this new value, not the 4 or 7 loaded earlier.
            testdb::adminExec(QStringLiteral("UPDATE zarlo_ven.romaneio SET quantidade_gancho = 40, "
                                             "quantidade_pallet = 70 WHERE sequencial_romaneio = 701"));
            // Enter in the last field shown confirms.
            QTest::keyClick(pallets ? form.edtQtdePallet : form.edtQtdeGanchos, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        // openPalletsGanchos returns true when the user confirms and the write succeeds.
        EXPECT_TRUE(openPalletsGanchos(session, 701));
        EXPECT_EQ(ui.dialogs.modalForms(), QStringList{QStringLiteral("Pallet's / Ganchos")});
        // No message box may appear on a permitted, successful write.
        EXPECT_TRUE(ui.dialogs.shown().isEmpty());
        // A permitted column takes the typed value. A forbidden one keeps the 40 or 70 written
        // meanwhile, so the update writes only the columns the user may fill.
        EXPECT_EQ(romaneio("quantidade_gancho").toInt(), ganchos ? 12 : 40);
        EXPECT_EQ(romaneio("quantidade_pallet").toInt(), pallets ? 9 : 70);
        // No transaction may stay open after the write.
        EXPECT_FALSE(db.inTransaction()); // committed
    }
    EXPECT_TRUE(errorsSeen.isEmpty());
}

TEST_F(DetailWindowsTest, PalletsAndHooksRefusedWithoutEitherPermission)
{
    struct Case {
        const char* name;
        const char* flags; // SET clause of the user's employee row, or nullptr: no row
    } cases[] = {
        {"both flags 0", "permite_inf_qtde_ganchos_roman = 0, permite_inf_qtde_pallet_roman = 0"},
        {"flags not set", "permite_inf_qtde_ganchos_roman = NULL, permite_inf_qtde_pallet_roman = NULL"},
        {"flags other than 1", "permite_inf_qtde_ganchos_roman = 2, permite_inf_qtde_pallet_roman = 0"},
        {"no employee row", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With flags, the employee row is updated; with no flags, the row is deleted, so the user
        // has no permissions at all.
        testdb::adminExec(c.flags ? QStringLiteral("UPDATE zarlo_rh.funcionario SET %1").arg(QLatin1String(c.flags))
                                  : QStringLiteral("DELETE FROM zarlo_rh.funcionario"));
        ui.dialogs.clear();
        // A refusal opens no window and shows a single warning with fixed text and caption.
        EXPECT_FALSE(openPalletsGanchos(session, 701));
        EXPECT_TRUE(ui.dialogs.modalForms().isEmpty());
        ASSERT_EQ(ui.dialogs.shown().size(), 1);
        const seam::Message& m = ui.dialogs.shown().first();
        EXPECT_EQ(m.text, QStringLiteral("Usuário não tem permissão para executar essa operação!"));
        EXPECT_EQ(m.caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(m.kind, seam::MessageKind::Warning);
    }
    // The loop never reseeds, so unchanged counts of 4 and 7 after all four cases show that no
    // refused case wrote anything.
    EXPECT_EQ(romaneio("quantidade_gancho").toInt(), 4);
    EXPECT_EQ(romaneio("quantidade_pallet").toInt(), 7);
}

TEST_F(DetailWindowsTest, PalletsAndHooksCancelWritesNothingAndAFailedWriteKeepsTheWindow)
{
    testdb::adminExec(QStringLiteral("UPDATE zarlo_rh.funcionario SET permite_inf_qtde_ganchos_roman = 1, "
                                     "permite_inf_qtde_pallet_roman = 1"));
    // Cancel after changing a field: the call returns false and the stored count stays 4.
    ui.dialogs.onModal([](QDialog& d) {
        auto& form = static_cast<TF_ExpedicaoNovoDetalheQtdePalletGancho&>(d);
        form.edtQtdeGanchos->setValue(30);
        QTest::mouseClick(form.B_Cancela, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_FALSE(openPalletsGanchos(session, 701));
    EXPECT_EQ(romaneio("quantidade_gancho").toInt(), 4);

    // The write is refused by the database: the error is reported, nothing
    // stays written or pending, and the typed values wait for another try.
    ui.dialogs.onModal([&](QDialog& d) {
        // Both values are set before the database refuses the update, so the test can check they
        // survive the failure.
        auto& form = static_cast<TF_ExpedicaoNovoDetalheQtdePalletGancho&>(d);
        form.edtQtdeGanchos->setValue(30);
        form.edtQtdePallet->setValue(8);
        {
            // UPDATE on the manifest table is revoked from the session's role only inside this
            // block; the second statement puts the grant back when the block ends. The first OK
            // click happens while the grant is missing.
            testdb::SchemaChange revoke(QStringLiteral("REVOKE UPDATE ON zarlo_ven.romaneio FROM zarlo_user"),
                                        QStringLiteral("GRANT UPDATE ON zarlo_ven.romaneio TO zarlo_user"));
            QTest::mouseClick(form.B_OK, Qt::LeftButton);
        }
        // After the failed write the window stays open, exactly one error is reported, the
        // transaction has been rolled back and the stored count is still 4.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(errorsSeen.size(), 1);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(romaneio("quantidade_gancho").toInt(), 4);
        // The typed values are kept, so a second OK can retry without retyping.
        EXPECT_EQ(form.edtQtdeGanchos->value(), 30);
        // This click comes after the grant is restored, so the write of 30 and 8 succeeds and the
        // window closes.
        QTest::mouseClick(form.B_OK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_TRUE(openPalletsGanchos(session, 701));
    EXPECT_EQ(romaneio("quantidade_gancho").toInt(), 30);
    EXPECT_EQ(romaneio("quantidade_pallet").toInt(), 8);
}

// Pictures of the four windows with a realistic load, for a person to look
// at: EXPEDICAO_SCREENSHOTS=<folder>.
TEST_F(DetailWindowsTest, Screenshots)
{
    // Without the variable the test is skipped, so normal runs write no files.
    const QString folder = qEnvironmentVariable("EXPEDICAO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "EXPEDICAO_SCREENSHOTS not set";
    testdb::adminExec(QString::fromUtf8(kStock));
    // Fourteen more labels for item 901 (ids 101 to 114) give the grid a fuller load. Weights step
    // by 0.375 kg through g % 7. The labels for g = 5 and g = 10 point at reception item 50, so
    // blue rows appear in the picture. Both permissions are granted so the pallet and hook window
    // shows both fields.
    testdb::adminExec(QStringLiteral(
        "INSERT INTO zarlo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, "
        "numero_caixa, data_producao, sequencial_produto, quantidade, id_item_recepcao_produto, data_movimentacao) "
        "SELECT 100 + g, 901, 'L-0313', 19.000 + (g % 7) * 0.375, lpad((40200 + g)::text, 8, '0'), DATE '2024-03-13', "
        "1, 1, CASE WHEN g % 5 = 0 THEN 50 END, TIMESTAMP '2024-03-15 09:00' + g * INTERVAL '1 minute' "
        "FROM generate_series(1, 14) g;"
        "UPDATE zarlo_rh.funcionario SET permite_inf_qtde_ganchos_roman = 1, permite_inf_qtde_pallet_roman = 1"));
    QStringList saved;
    // Shows the widget and processes pending events so layout and painting are done before
    // grabbing. Saves a PNG named after the window and records its path.
    const auto shoot = [&](QWidget& w, const QString& name) {
        w.show();
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(w.grab().save(path));
        saved << path;
    };
    {
        // Each form lives in its own block, so it is destroyed before the next one is shown.
        TF_ExpedicaoNovoDetalheItens form(session, 901, 145.5, ItemUnitKind::Weight);
        shoot(form, QStringLiteral("TF_ExpedicaoNovoDetalheItens"));
    }
    {
        TF_ConsultaEstoqueFisico form(session, QDate(2024, 3, 15), 10, 1);
        shoot(form, QStringLiteral("TF_ConsultaEstoqueFisico"));
    }
    {
        TF_Expedidos form(session, 701);
        shoot(form, QStringLiteral("TF_Expedidos"));
    }
    // The modal window is photographed from inside the handler. It then returns Rejected, so
    // nothing is written to the manifest.
    ui.dialogs.onModal([&](QDialog& d) {
        shoot(d, QStringLiteral("TF_ExpedicaoNovoDetalheQtdePalletGancho"));
        return int(QDialog::Rejected);
    });
    openPalletsGanchos(session, 701);
    // Prints every saved path so a person can find the pictures.
    for (const QString& path : saved)
        std::printf("picture: %s\n", qPrintable(path));
}

} // namespace
