/*
 * Turns a record-and-field export layout into label lines. camposLayout reads the fields in record
 * and field order. FormatacaoLayout, built from the data query's columns, turns each field into an
 * RPAD column of one formatting select wrapped around that query; constant texts and masks are
 * bound as numbered parameters. linhasRegistros then joins consecutive columns of the same record
 * into one text line per record for each data row. formatarLayout runs the data query, the field
 * build and the select inside a database savepoint, and reports each failure with the phase where
 * it happened.
 */
#include "FormatacaoLayout.h"

#include <QSqlField>
#include <QSqlQuery>

namespace {

// Ordering by record, then field, with ids breaking ties, keeps the columns of one record
// adjacent, which linhasRegistros relies on.
const QString kCamposSql =
    QStringLiteral("SELECT /*PRG #7843*/ r.ordem AS ordem_registro, c.id_layout_exp_campo, c.id_layout_exp_registro,"
                   "       c.ordem, c.tipo, c.formato, c.tamanho, c.conteudo, c.nome"
                   "  FROM zarlo_ven.layout_exp_registro r"
                   "  JOIN zarlo_ven.layout_exp_campo c ON c.id_layout_exp_registro = r.id_layout_exp_registro"
                   " WHERE r.id_layout_exp = :ID_LAYOUT_EXP"
                   " ORDER BY r.ordem, c.ordem, r.id_layout_exp_registro, c.id_layout_exp_campo");

// Followed by a 1-based count: ETQ_LAYOUT_1, ETQ_LAYOUT_2, and so on.
const QString kPrefixoParametro = QStringLiteral("ETQ_LAYOUT_");

enum class Categoria { Numero, DataHora, Texto, Outro };

// Types not listed here, such as bool or byte arrays, fall in Outro, and montarCampoLayout skips
// those fields.
Categoria categoria(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return Categoria::Numero;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return Categoria::DataHora;
    case QMetaType::QString:
    case QMetaType::QChar:
        return Categoria::Texto;
    default:
        return Categoria::Outro;
    }
}

// The plant's masks write the decimal separator as D and the group
// separator as G, and read them as decimal comma and group point whatever
// the server's locale; "." and "," in a mask stand for themselves. The mask
// handed to the server uses "." and "," for D and G; the result then has
// the two swapped back.
struct MascaraNumero {
    QString texto;
    bool trocaSeparadores = false;
    bool mista = false; // D/G together with "." or ","
};

// Example: "999G990D00" becomes "999,990.00" with the swap on; TO_CHAR then gives "1,234.50",
// which the swap turns into "1.234,50". A mask such as "9.99D9" comes back as mixed and is
// rejected by the caller.
MascaraNumero mascaraNumero(const QString& formato)
{
    MascaraNumero out;
    bool localizados = false;
    bool literais = false;
    bool aspas = false;
    for (const QChar c : formato) {
        // Quoted text is skipped, so letters inside quotes never count as D or G.
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        if (aspas)
            continue;
        const QChar u = c.toUpper();
        // Lowercase d and g count too.
        if (u == QLatin1Char('D') || u == QLatin1Char('G'))
            localizados = true;
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            literais = true;
    }
    out.mista = localizados && literais;
    out.trocaSeparadores = localizados;
    // With no D or G the mask is passed as written.
    if (!localizados) {
        out.texto = formato;
        return out;
    }
    aspas = false;
    for (const QChar c : formato) {
        if (c == QLatin1Char('"'))
            aspas = !aspas;
        const QChar u = c.toUpper();
        // The second pass copies quoted text, quotes included, unchanged.
        if (!aspas && u == QLatin1Char('D'))
            out.texto += QLatin1Char('.');
        else if (!aspas && u == QLatin1Char('G'))
            out.texto += QLatin1Char(',');
        else
            out.texto += c;
    }
    return out;
}

// Quoting makes the name match the column's exact spelling; inner quotes are doubled, so a"b
// becomes "a""b".
QString identificador(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A stored query ends where its text ends: a closing semicolon or a comment
// on its last line must not swallow what the formatting select adds.
QString consultaInterna(const QString& consulta)
{
    // Example: "SELECT 1 ;; " becomes "SELECT 1".
    QString t = consulta.trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.chopped(1).trimmed();
    return t;
}

QString descricaoCampo(const CampoLayout& campo)
{
    return QStringLiteral("Campo %1 do registro %2").arg(campo.ordem).arg(campo.ordemRegistro);
}

} // namespace

// The width is kept as a raw QVariant so that montarCampoLayout can reject a non-integer value
// with a message naming the field.
QList<CampoLayout> camposLayout(Database& db, qint64 idLayoutExp)
{
    QList<CampoLayout> out;
    QSqlQuery q = db.exec(kCamposSql, {{"ID_LAYOUT_EXP", idLayoutExp}});
    while (q.next()) {
        CampoLayout c;
        c.ordemRegistro = q.value(0).toInt();
        c.idCampo = q.value(1).toLongLong();
        c.idRegistro = q.value(2).toLongLong();
        c.ordem = q.value(3).toInt();
        c.tipo = q.value(4).toString();
        c.formato = q.value(5).toString();
        c.tamanho = q.value(6);
        c.conteudo = q.value(7).toString();
        c.nome = q.value(8).toString();
        out.append(c);
    }
    return out;
}

FormatacaoLayout::FormatacaoLayout(const QSqlRecord& dados) : m_dados(dados) {}

QString FormatacaoLayout::parametro(const QVariant& value)
{
    // Each call adds a new parameter, even for a repeated value. The CAST makes the server type
    // the bound value as text.
    const QString name = kPrefixoParametro + QString::number(m_parametros.size() + 1);
    m_parametros.append({name, value});
    return QStringLiteral("CAST(:") + name + QStringLiteral(" AS text)");
}

QString FormatacaoLayout::coluna(const CampoLayout& campo, QMetaType* tipo) const
{
    // An exact name wins first; only without one does a case-insensitive match count.
    const QString wanted = campo.conteudo.trimmed();
    int found = -1;
    for (int i = 0; i < m_dados.count() && found < 0; ++i) {
        if (m_dados.fieldName(i) == wanted)
            found = i;
    }
    for (int i = 0; i < m_dados.count() && found < 0; ++i) {
        if (m_dados.fieldName(i).compare(wanted, Qt::CaseInsensitive) == 0)
            found = i;
    }
    // Empty content fails as well; the message names the field and its record.
    if (wanted.isEmpty() || found < 0)
        throw LayoutError(descricaoCampo(campo) + QStringLiteral(": a coluna \"") + wanted +
                          QStringLiteral("\" não existe na consulta de dados da etiqueta."));
    *tipo = m_dados.field(found).metaType();
    // The found spelling is quoted, so the identifier matches the data column exactly.
    return identificador(m_dados.fieldName(found));
}

void FormatacaoLayout::montarCampoLayout(const CampoLayout& campo)
{
    ++m_campo;
    bool inteiro = false;
    const qlonglong largura = campo.tamanho.toLongLong(&inteiro);
    // Null, non-integer and negative widths are rejected; 0 is allowed.
    if (campo.tamanho.isNull() || !inteiro || largura < 0)
        throw LayoutError(descricaoCampo(campo) + QStringLiteral(": o tamanho \"") + campo.tamanho.toString() +
                          QStringLiteral("\" não é um número inteiro maior ou igual a zero."));
    const QString tamanho = QString::number(largura);
    const QString registro = QString::number(campo.ordemRegistro);

    QString valor;
    // Any type other than "V" (after trimming) is constant text: the content itself is bound, with
    // empty text turned into NULL.
    if (campo.tipo.trimmed() != QLatin1String("V")) {
        valor = QStringLiteral("NULLIF(") + parametro(campo.conteudo) + QStringLiteral(", '')");
    } else {
        QMetaType tipo;
        const QString nome = coluna(campo, &tipo);
        switch (categoria(tipo)) {
        case Categoria::Numero: {
            const MascaraNumero mascara = mascaraNumero(campo.formato);
            if (mascara.mista)
                throw LayoutError(descricaoCampo(campo) + QStringLiteral(": o formato \"") + campo.formato +
                                  QStringLiteral("\" mistura D e G com \".\" e \",\"."));
            const QVariant mask = campo.formato.isNull() ? QVariant() : QVariant(mascara.texto);
            QString numero =
                QStringLiteral("TO_CHAR(") + nome + QStringLiteral(", ") + parametro(mask) + QLatin1Char(')');
            // Example: 1234.5 with "9G999D99" gives "1,234.50" from TO_CHAR, then "1.234,50".
            if (mascara.trocaSeparadores)
                numero = QStringLiteral("TRANSLATE(") + numero + QStringLiteral(", '.,', ',.')");
            // TRIM removes the padding TO_CHAR puts before numbers.
            valor = QStringLiteral("TRIM(") + numero + QLatin1Char(')');
            break;
        }
        case Categoria::DataHora:
            valor = QStringLiteral("TO_CHAR(") + nome + QStringLiteral(", ") +
                    parametro(campo.formato.isNull() ? QVariant() : QVariant(campo.formato)) + QLatin1Char(')');
            break;
        case Categoria::Texto:
            valor = QStringLiteral("NULLIF(CAST(") + nome + QStringLiteral(" AS text), '')");
            break;
        case Categoria::Outro:
            // A field of an unsupported type adds neither a column nor a group entry, so columns
            // and groups stay aligned.
            return;
        }
    }
    // RPAD pads or cuts the value to the exact width. Every column is aliased X plus its record
    // order, and m_grupos keeps each column's record in the same order. Example: two fields of
    // record 1 and one of record 2 give groups "1","1","2".
    m_itens.append(QStringLiteral("RPAD(") + valor + QStringLiteral(", ") + tamanho + QStringLiteral(") AS X") +
                   registro);
    m_grupos.append(registro);
}

QString FormatacaoLayout::sql(const QString& consultaDados, SemCampos semCampos) const
{
    // The data query becomes the subquery `dados`; the newlines keep a comment on its last line
    // from hiding ") dados".
    const QString fonte = QStringLiteral(" FROM (\n") + consultaInterna(consultaDados) + QStringLiteral("\n) dados");
    if (m_itens.isEmpty()) {
        // Without fields the select still returns one line per data row: a single space, or NULL.
        const QString vazio = semCampos == SemCampos::Branco ? QStringLiteral("' '") : QStringLiteral("NULL");
        return QStringLiteral("SELECT /*PRG #7843*/ ") + vazio + QStringLiteral(" LINHA") + fonte;
    }
    return QStringLiteral("SELECT /*PRG #7843*/ ") + m_itens.join(QStringLiteral("\n, ")) + QStringLiteral("  ") +
           fonte;
}

QString FormatacaoLayout::aparar(const QString& text)
{
    // Strips every character up to 0x20, control characters included, from both ends.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QStringList FormatacaoLayout::linhasRegistros(QSqlQuery& formatacao, const QStringList& grupos)
{
    QStringList out;
    while (formatacao.next()) {
        const int columns = formatacao.record().count();
        QString linha;
        // Starting at the first group keeps column 0 from closing a line.
        QString grupo = grupos.isEmpty() ? QString() : grupos.first();
        for (int i = 0; i < columns; ++i) {
            // Columns beyond the group list count as an empty group.
            const QString g = i < grupos.size() ? grupos.at(i) : QString();
            // A change of record closes the current line. Example: groups "1","1","2" give one
            // line of columns 0 and 1, then a line of column 2, for each row.
            if (i > 0 && g != grupo) {
                out.append(aparar(linha));
                linha.clear();
            }
            linha += formatacao.value(i).toString();
            grupo = g;
        }
        out.append(aparar(linha));
    }
    return out;
}

EtiquetaLayout formatarLayout(Database& db, const QList<CampoLayout>& campos, const QString& consultaDados,
                              const SqlParams& parametrosDados,
                              const std::function<SqlParams(const QSqlRecord&)>& parametrosFormatacao,
                              FormatacaoLayout::SemCampos semCampos,
                              const std::function<QString(const QString&)>& traduzErro)
{
    using Fase = FormatacaoFalhou::Fase;
    // A failure of the database inside the savepoint; translated once the
    // savepoint is rolled back (the translation is a statement too).
    struct FalhaBanco {
        Fase fase;
        QString texto;
    };
    EtiquetaLayout out;
    auto produzir = [&] {
        std::shared_ptr<QSqlQuery> dados;
        try {
            // Database errors stay raw so they can be translated after the rollback; other
            // AppErrors are reported at once as the data phase.
            dados = db.execPrepared(consultaInterna(consultaDados), parametrosDados);
        } catch (const DatabaseError& e) {
            throw FalhaBanco{Fase::Dados, e.message()};
        } catch (const AppError& e) {
            throw FormatacaoFalhou(Fase::Dados, e.message());
        }
        // Columns are taken before stepping, so they exist even when no row comes back.
        const QSqlRecord colunas = dados->record();
        while (dados->next()) {
            // Every row is counted, but only the first is kept; with no rows `out.dados` stays an
            // empty record.
            if (out.linhasDados++ == 0)
                out.dados = dados->record();
        }
        FormatacaoLayout formatacao(colunas);
        try {
            for (const CampoLayout& campo : campos)
                formatacao.montarCampoLayout(campo);
        } catch (const LayoutError& e) {
            // A bad field aborts the whole label, before the select is run.
            throw FormatacaoFalhou(Fase::Campos, e.message());
        }
        // The select reruns the data query, so it needs the data parameters (or the builder's
        // version of them) plus the layout's own.
        SqlParams params = parametrosFormatacao ? parametrosFormatacao(out.dados) : parametrosDados;
        params += formatacao.parametros();
        try {
            const std::shared_ptr<QSqlQuery> q = db.execPrepared(formatacao.sql(consultaDados, semCampos), params);
            out.linhas = FormatacaoLayout::linhasRegistros(*q, formatacao.grupos());
        } catch (const DatabaseError& e) {
            throw FalhaBanco{Fase::Formatacao, e.message()};
        } catch (const AppError& e) {
            throw FormatacaoFalhou(Fase::Formatacao, e.message());
        }
    };
    try {
        db.withSavepoint(produzir);
    } catch (const FalhaBanco& f) {
        // FormatacaoFalhou raised inside passes through untouched; only database failures are
        // translated here, falling back to their raw text.
        throw FormatacaoFalhou(f.fase, traduzErro ? traduzErro(f.texto) : f.texto);
    }
    return out;
}
