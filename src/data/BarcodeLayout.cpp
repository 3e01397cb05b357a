/*
 * Loads a barcode layout from the database by code length and cuts named fields out of scanned
 * codes. forLength runs the layout query once, keeping the first row of each upper-cased column
 * name and the very first row overall. field and cut look those up. The static helpers copy,
 * integer and dateAt turn slices into text, numbers and dates, falling back instead of throwing on
 * short or malformed input.
 */
#include "BarcodeLayout.h"

#include "Database.h"
#include "Errors.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Names come back upper-cased to match field()'s upper-cased look-up. Null positions and lengths
// become 0, which cut reads as an absent field. The ordering decides which row counts as first.
const QString kLayout = QStringLiteral(
    "/*PRG #7843*/ SELECT upper(i.coluna_relacionada) AS coluna_relacionada,"
    "       COALESCE(i.posicao, 0) AS posicao, COALESCE(i.qtd_digitos, 0) AS qtd_digitos"
    "  FROM zarlo_pcp.parametro_codigo_barras p"
    "  JOIN zarlo_pcp.item_parametro_codigo_barras i ON i.id_parametro_codigo_barras = p.id_parametro_codigo_barras"
    " WHERE p.campo_chave = :campo_chave"
    " ORDER BY p.id_parametro_codigo_barras, i.posicao");

// Far beyond any code a reader delivers; a layout value past it is a damaged
// row, and sums of positions and lengths stay well inside an int.
constexpr int kFieldLimit = 9999;

} // namespace

BarcodeLayout BarcodeLayout::forLength(Database& db, int length)
{
    BarcodeLayout layout;
    layout.m_length = length;
    const std::shared_ptr<QSqlQuery> q = db.execPrepared(kLayout, {{QStringLiteral("campo_chave"), length}});
    while (q->next()) {
        const QString name = q->value(0).toString();
        const BarcodeField field{q->value(1).toInt(), q->value(2).toInt()};
        // Widened to 64 bits before abs, since abs of the lowest int overflows an int.
        if (std::abs(qint64(field.posicao)) > kFieldLimit || std::abs(qint64(field.qtdDigitos)) > kFieldLimit)
            throw AppError(QStringLiteral("Parâmetro de Código de Barras inválido: posição ou quantidade de dígitos "
                                          "fora dos limites.\nChave: %1\nCampo: %2\nPosição: %3\nDígitos: %4")
                               .arg(length)
                               .arg(name)
                               .arg(field.posicao)
                               .arg(field.qtdDigitos));
        if (layout.m_fields.isEmpty())
            layout.m_first = field;
        // Read like the layout query's current row: the first row of a field wins.
        if (!layout.m_fields.contains(name))
            layout.m_fields.insert(name, field);
    }
    return layout;
}

BarcodeField BarcodeLayout::field(const QString& name) const
{
    // A name the layout lacks yields the default {0, 0}.
    return name.isEmpty() ? m_first : m_fields.value(name.toUpper());
}

QString BarcodeLayout::copy(const QString& text, int position, int count)
{
    if (count <= 0)
        return QString();
    // Position 3 reads from index 2; copy("240131", 3, 2) gives "01". Zero or negative positions
    // start at index 0.
    const int from = position < 1 ? 0 : position - 1;
    if (from >= text.size())
        return QString();
    return text.mid(from, count);
}

QString BarcodeLayout::cut(const QString& code, const QString& name) const
{
    const BarcodeField f = field(name);
    if (f.posicao == 0)
        return QString();
    return copy(code, f.posicao, f.qtdDigitos);
}

int BarcodeLayout::integer(const QString& text, int fallback)
{
    const QString digits = text.trimmed();
    // More than nine digits could overflow an int, so they give the fallback; integer(" 07 ", 1)
    // gives 7, "-5" gives 1.
    if (digits.isEmpty() || digits.size() > 9)
        return fallback;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fallback;
    }
    return digits.toInt();
}

QDate BarcodeLayout::dateAt(const QString& code, int posicao)
{
    // Positions past the end of any text read as nothing, whatever they are.
    posicao = std::min(posicao, std::numeric_limits<int>::max() - 4);
    // With "240131" at position 1, yy=24, mm=1 and dd=31 give 31 January 2024. A pair like "AB"
    // reads as 1.
    const int yy = integer(copy(code, posicao, 2), 1);
    const int mm = integer(copy(code, posicao + 2, 2), 1);
    const int dd = integer(copy(code, posicao + 4, 2), 1);
    return QDate(yy < 100 ? 2000 + yy : yy, mm, dd);
}
