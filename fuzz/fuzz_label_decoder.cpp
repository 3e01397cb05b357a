// The label decoder over any barcode layout the plant's tables may hold,
// damaged rows included, and any code a reader may deliver. Properties:
// - a box number is a piece of the code;
// - a label's quantity and a foreign label's weight are finite and above 0;
// - a production date that is accepted is a real date;
// - a traceability label accepted has a side of 1 or 2 and a piece digit;
// - a layout is refused (with its message) exactly when one of its values
//   lies beyond 9999 either way; nothing else raises but the refusal of a
//   NUL sent to the database.
// Each input writes its layout inside a transaction that is rolled back.
//
// Input: byte 0 flags (bit 0 the company prints the plant code after the box
// number), then for each layout field a presence byte and two value bytes,
// the rest the code (Latin-1).

#include "Database.h"
#include "Errors.h"
#include "FuzzDatabase.h"
#include "LabelDecoder.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const char* const kFields[] = {"NUMERO_CAIXA", "CODIGO_FABRICA",  "QUANTIDADE",   "EAN13",
                               "PESO_LIQUIDO", "NUMERO_DECIMAIS", "DATA_PRODUCAO"};
constexpr int kFieldCount = int(std::size(kFields));
constexpr int kLimit = 9999;

// Made once and kept to the end of the program (the runner exits from
// within), never destroyed.
Database* g_db = nullptr;

int value(std::uint8_t choice, std::uint8_t small)
{
    switch (choice % 10) {
    case 0:
        return std::numeric_limits<int>::max();
    case 1:
        return std::numeric_limits<int>::min();
    case 2:
        return kLimit;
    case 3:
        return kLimit + 1;
    case 4:
        return -kLimit - 1;
    case 5:
        return -(small % 8);
    default:
        return small % 40;
    }
}

[[noreturn]] void broken(const char* property, const QString& code)
{
    std::fprintf(stderr, "property broken: %s\ncode: %s\n", property, code.toUtf8().toHex().constData());
    std::abort();
}

void require(bool condition, const char* property, const QString& code)
{
    if (!condition)
        broken(property, code);
}

void decode(LabelDecoder& decoder, const QString& code, bool damaged)
{
    const QString trimmed = code.trimmed();
    try {
        decoder.beginReading();
        const Decoded<BoxNumber> box = decoder.boxNumber(code);
        if (box)
            require(trimmed.contains(box->numeroCaixa), "box number is not part of the code", code);
        const double q = decoder.quantity(code);
        require(std::isfinite(q) && q > 0, "quantity not finite and above 0", code);
        const Decoded<double> weight = decoder.externalWeight(code);
        if (weight)
            require(std::isfinite(weight.value()) && weight.value() > 0, "weight not finite and above 0", code);
        const Decoded<QDate> date = decoder.productionDate(code, QDate(2024, 5, 1));
        if (date)
            require(date.value().isValid(), "accepted date is not a date", code);
        decoder.externalProduct(code);
        require(!damaged, "a damaged layout was read", code);
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "database error: %s\n", e.message().toUtf8().constData());
        broken("a statement failed", code);
    } catch (const AppError& e) {
        // A NUL in the EAN the label names is refused before it is looked up.
        const bool nul = code.contains(QChar(0)) && e.message().contains(QStringLiteral("caractere nulo"));
        require(nul || (damaged && e.message().startsWith(QStringLiteral("Parâmetro de Código de Barras inválido"))),
                "refused without a damaged layout", code);
    }

    const Decoded<Traceability> t = LabelDecoder::traceability(code, code.size() % 2 == 0);
    if (t)
        require((t->banda == 1 || t->banda == 2) && t->tipoPeca >= 0 && t->tipoPeca <= 9 && t->idRegistroAbate >= 0,
                "traceability out of range", code);
    if (const std::optional<double> n = LabelDecoder::number(code))
        require(std::isfinite(*n) && *n >= 0, "number not finite", code);
    if (const std::optional<qint64> k = LabelDecoder::hookRackKey(code))
        require(*k >= 0, "negative key", code);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argc > 0 ? (*argv)[0] : nullptr), nullptr};
    new QCoreApplication(qtArgc, qtArgv);
    fuzzdb::openSuiteConnection(QStringLiteral("fuzz_label_decoder"), QStringLiteral("fuzz"));
    g_db = new Database;
    g_db->attach(QStringLiteral("fuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t pos = 0;
    const auto next = [&]() -> std::uint8_t { return pos < size ? data[pos++] : 0; };
    const std::uint8_t flags = next();
    struct Field {
        QString name;
        int posicao;
        int qtd;
    };
    QList<Field> fields;
    bool damaged = false;
    for (int f = 0; f < kFieldCount; ++f) {
        const std::uint8_t present = next();
        const std::uint8_t a = next();
        const std::uint8_t b = next();
        if (present % 3 == 0)
            continue;
        const Field field{QString::fromLatin1(kFields[f]), value(a >> 4, a), value(b >> 4, b)};
        damaged = damaged || std::abs(qint64(field.posicao)) > kLimit || std::abs(qint64(field.qtd)) > kLimit;
        fields.append(field);
    }
    const QString code =
        QString::fromLatin1(reinterpret_cast<const char*>(data + pos), qsizetype(size - std::min(pos, size)));
    if (fields.isEmpty())
        damaged = false;

    // The company's setting, the layout and its rows in one statement.
    QString sql = QStringLiteral(
        "WITH etiqueta AS (INSERT INTO zarlo_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa)"
        "                  VALUES (1, :imprime)),"
        "     layout AS (INSERT INTO zarlo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave)"
        "                VALUES (1, :comprimento) RETURNING id_parametro_codigo_barras)"
        " INSERT INTO zarlo_pcp.item_parametro_codigo_barras"
        "   (id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)"
        " SELECT layout.id_parametro_codigo_barras, c.campo, c.posicao, c.qtd FROM layout"
        "   JOIN (VALUES (NULL::text, NULL::integer, NULL::integer)");
    SqlParams params{{QStringLiteral("imprime"), (flags & 1) ? 1 : 0},
                     {QStringLiteral("comprimento"), int(code.trimmed().size())}};
    for (int i = 0; i < fields.size(); ++i) {
        sql += QStringLiteral(", (:c%1, :p%1, :q%1)").arg(i);
        params.append({QStringLiteral("c%1").arg(i), fields[i].name});
        params.append({QStringLiteral("p%1").arg(i), fields[i].posicao});
        params.append({QStringLiteral("q%1").arg(i), fields[i].qtd});
    }
    sql += QStringLiteral(") AS c(campo, posicao, qtd) ON c.campo IS NOT NULL");
    Database& db = *g_db;
    db.begin();
    db.execPrepared(sql, params);
    LabelDecoder decoder(db);
    decode(decoder, code, damaged);
    db.rollback();
    return 0;
}
