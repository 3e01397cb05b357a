// Text nobody types (control characters from a paste or a misconfigured
// reader) and damaged layout rows: each input path refuses them with its own
// message before any statement runs, and no value reaches a statement's text.

#include "BarcodeLayout.h"
#include "Errors.h"
#include "LookupQuery.h"
#include "PlateWeighing.h"
#include "SessionFixture.h"
#include "StatementTrace.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Empty fixture: the db and ui members used below come from SessionTest.
class HostileInputTest : public SessionTest {};

// Each entry is ordinary text with one control character in it: a NUL in the middle, a tab, an
// escape followed by printable text, DEL at the end, and 0x85 from the C1 range. Refusal must
// therefore not depend on where the character sits or on it being ASCII.
const QList<QString> kHostile{
    QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"),
    QStringLiteral("ABC\t1D23"),
    QStringLiteral("ABC") + QChar(0x1B) + QStringLiteral("[2J"),
    QStringLiteral("ABC") + QChar(0x7F),
    QStringLiteral("ABC") + QChar(0x85),
};

TEST_F(HostileInputTest, LookupSearchesRefuseControlCharactersBeforeAnyStatement)
{
    // The query needs no table: generate_series(1, 5) yields five rows whose descricao is 'PRODUTO
    // ' followed by the number.
    LookupQuery lookup(db, ui.dialogs);
    lookup.prepare(QStringLiteral("SELECT n AS codigo, 'PRODUTO ' || n AS descricao FROM generate_series(1, 5) n"), {},
                   lookup::Shape::Plain, QStringLiteral("codigo"));
    for (const QString& typed : kHostile) {
        // The input is traced as hex of its UTF-8 bytes because the control characters would be
        // unreadable or would garble a failure message.
        SCOPED_TRACE(typed.toUtf8().toHex().toStdString());
        // Dialogs are cleared on every pass so the check below sees exactly the two messages
        // raised for this input.
        ui.dialogs.clear();
        // The trace starts after prepare, so it records only statements issued by the two refused
        // calls.
        StatementTrace trace(db);
        EXPECT_THROW(
            lookup.search({QStringLiteral("descricao"), lookup::Operator::Containing, lookup::TextCase::Upper, typed}),
            ActionAborted);
        EXPECT_THROW(lookup.openWithWordSearch(typed, lookup::WordMatch::Containing), ActionAborted);
        // An empty trace proves the refusal happens before a statement is built, not after one
        // fails. On failure, any recorded statements are printed.
        EXPECT_TRUE(trace.statements().isEmpty()) << trace.statements().join('\n').toStdString();
        // One dialog per refused call, so both input paths show the same text twice.
        EXPECT_EQ(ui.dialogs.texts(),
                  QStringList(2, QStringLiteral("O texto da pesquisa contém caracteres de controle (não imprimíveis).\n"
                                                "Digite o texto novamente.")));
    }
    // Accents and quotes are text like any other.
    ui.dialogs.clear();
    // Both accepted searches return 0 and show no dialog. The apostrophe would end a string
    // literal if the value were spliced into the SQL, and 'ção 3' checks that non-ASCII letters
    // pass the control-character check.
    EXPECT_EQ(lookup.search({QStringLiteral("descricao"), lookup::Operator::Containing, lookup::TextCase::Upper,
                             QStringLiteral("produto 3'")}),
              0);
    EXPECT_EQ(lookup.search({QStringLiteral("descricao"), lookup::Operator::Containing, lookup::TextCase::Upper,
                             QStringLiteral("ção 3")}),
              0);
    EXPECT_TRUE(ui.dialogs.texts().isEmpty());
}

TEST_F(HostileInputTest, PlateWithControlCharactersIsRefusedWithItsOwnMessage)
{
    // recusa returns the refusal text for a bad plate and an empty string when the plate is
    // accepted.
    for (const QString& typed : kHostile)
        EXPECT_EQ(plateweighing::recusa(typed),
                  QStringLiteral("A placa informada contém caracteres de controle (não imprimíveis).\n"
                                 "Digite a placa novamente."));
    // A space is printable, so a plate written with one is accepted, and a null QString is not
    // refused either.
    EXPECT_TRUE(plateweighing::recusa(QStringLiteral("ABC 1D23")).isEmpty());
    EXPECT_TRUE(plateweighing::recusa(QString()).isEmpty());
}

// A damaged layout row (a position or length far past any code) is refused
// with a message naming it; values up to the limit read as before.
TEST_F(HostileInputTest, DamagedLayoutRowsAreRefusedNamingTheField)
{
    // posicao and qtd are stored in the DATA_PRODUCAO row. refused says whether
    // BarcodeLayout::forLength must throw for them.
    struct Case {
        int posicao;
        int qtd;
        bool refused;
    };
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    // The cases bracket the limit. Magnitudes of 9999 are accepted, even negative ones, and come
    // back unchanged. 10000 as a position or -10000 as a length is refused, and so are both int
    // extremes.
    for (const Case& c : {Case{1, 6, false}, Case{-3, 9999, false}, Case{9999, -9999, false}, Case{10000, 2, true},
                          Case{2, -10000, true}, Case{max, 2, true}, Case{1, min, true}}) {
        SCOPED_TRACE(testing::Message() << c.posicao << " " << c.qtd);
        // Child rows are deleted before the parent row. Each pass rebuilds layout key 12 with a
        // fixed NUMERO_CAIXA field and the case's DATA_PRODUCAO field.
        testdb::adminExec(QStringLiteral("DELETE FROM zarlo_pcp.item_parametro_codigo_barras;"
                                         "DELETE FROM zarlo_pcp.parametro_codigo_barras;"
                                         "INSERT INTO zarlo_pcp.parametro_codigo_barras VALUES (1, 12);"
                                         "INSERT INTO zarlo_pcp.item_parametro_codigo_barras VALUES"
                                         " (1, 'NUMERO_CAIXA', 1, 6), (1, 'DATA_PRODUCAO', %1, %2)")
                              .arg(c.posicao)
                              .arg(c.qtd));
        try {
            const BarcodeLayout layout = BarcodeLayout::forLength(db, 12);
            EXPECT_FALSE(c.refused);
            // An accepted row is read back exactly as stored, with no clamping.
            EXPECT_EQ(layout.field(QStringLiteral("DATA_PRODUCAO")), (BarcodeField{c.posicao, c.qtd}));
        } catch (const AppError& e) {
            EXPECT_TRUE(c.refused);
            // The message names the layout key, the field and the raw stored values, so the
            // damaged row can be found.
            EXPECT_EQ(e.message(), QStringLiteral("Parâmetro de Código de Barras inválido: posição ou quantidade de "
                                                  "dígitos fora dos limites.\nChave: 12\nCampo: DATA_PRODUCAO\n"
                                                  "Posição: %1\nDígitos: %2")
                                       .arg(c.posicao)
                                       .arg(c.qtd));
        }
    }
    // A date read from past the end of any code reads as nothing there.
    EXPECT_EQ(BarcodeLayout::dateAt(QStringLiteral("240501"), max), QDate(2001, 1, 1));
    // Reading from position 1 takes the six digits as year, month and day. The line above shows
    // that a position past the end gives the date an empty read produces.
    EXPECT_EQ(BarcodeLayout::dateAt(QStringLiteral("240501"), 1), QDate(2024, 5, 1));
}

} // namespace
