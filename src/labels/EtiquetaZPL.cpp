/*
 * Fills a layout's ZPL template with the rows of its data query and sends one text per row to a
 * printer port. TParametrosEtiquetaList keeps named values with a declared type; imprimirLayout
 * picks the template column for the printer resolution, binds each placeholder of the query from
 * that list, reads every row inside a database savepoint, and replaces the <<COLUMN>> and
 * <<UNICODE COLUMN>> markers with each row's values. imprimirLayoutComParametros builds the list
 * from plain SQL parameters and lets the station's configured resolution decide.
 */
#include "EtiquetaZPL.h"

#include "Errors.h"
#include "LabelSender.h"
#include "Session.h"
#include "SharedServices.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The resolution configured for the company and workstation; a blank or null setting reads as '1',
// and when several rows match, the lowest id wins.
const QString kResolucaoSql =
    QStringLiteral("SELECT /*PRG #7843*/ COALESCE(NULLIF(TRIM(P.RESOLUCAO_IMPRESSORA_ZEBRA), ''), '1')"
                   "  FROM ZARLO_PCP.PARAMETRO_BALANCA P"
                   " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
                   "   AND P.ESTACAO = :ESTACAO"
                   " ORDER BY P.ID_PARAMETRO_BALANCA"
                   " LIMIT 1");

// Only layouts marked as new layouts are found. Columns 1 to 3 hold the templates for the three
// resolutions.
const QString kLayoutSql =
    QStringLiteral("SELECT /*PRG #7843*/ L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300DPI, L.LAYOUT_ETIQUETA_600DPI"
                   "  FROM ZARLO_VEN.LAYOUT_EXP L"
                   " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"
                   "   AND L.NOVO_LAYOUT = 1");

QString layoutTexto(qint64 id)
{
    return QString::number(id);
}

// The name a template writes for a column: the database folds names written
// without quotes to lower case, where the plants' templates know them in
// upper case.
QString nomeNoModelo(const QString& fieldName)
{
    // "numero_caixa" becomes "NUMERO_CAIXA", while a name with any upper-case letter, such as
    // "Peso", stays as it is.
    return fieldName == fieldName.toLower() ? fieldName.toUpper() : fieldName;
}

} // namespace

// Matches names without regard to case and returns the first match, so a duplicate name never
// overrides an earlier one.
const TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& ParamName) const
{
    const QString wanted = ParamName.toUpper();
    for (const TParametrosEtiqueta& p : m_items) {
        if (p.nome.toUpper() == wanted)
            return &p;
    }
    return nullptr;
}

// Decimals use a comma and up to 15 significant digits, so 2.5 becomes "2,5" and 12.345 becomes
// "12,345". A datetime at midnight prints as its date only, and null prints as empty.
QString TParametrosEtiquetaList::textoValor(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        QString t = QString::number(value.toDouble(), 'g', 15);
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Whether a marker is replaced is decided by a case-sensitive search, but once it is found every
// spelling of that marker, whatever its case, is replaced. The UNICODE marker receives the value
// passed through decodeHexUtf16.
QString TParametrosEtiquetaList::preencher(QString modelo, const QString& coluna, const QVariant& valor)
{
    const QString marcador = QStringLiteral("<<") + coluna + QStringLiteral(">>");
    if (modelo.contains(marcador, Qt::CaseSensitive))
        modelo.replace(marcador, textoValor(valor), Qt::CaseInsensitive);
    const QString unicode = QStringLiteral("<<UNICODE ") + coluna + QStringLiteral(">>");
    if (modelo.contains(unicode, Qt::CaseSensitive))
        modelo.replace(unicode, SharedServices::decodeHexUtf16(textoValor(valor)), Qt::CaseInsensitive);
    return modelo;
}

QString resolucaoImpressora(Session& session)
{
    const QVariant v = session.db.scalar(kResolucaoSql, {{"CODIGO_EMPRESA", session.services.currentCompany()},
                                                         {"ESTACAO", session.services.workstationName()}});
    // With no parameter row at all, the resolution also defaults to "1".
    return v.isNull() ? QStringLiteral("1") : v.toString();
}

bool TParametrosEtiquetaList::imprimirLayout(Session& session, LabelSender& sender, const QString& porta,
                                             const QString& consulta, const QString& resolucao, qint64 idLayout) const
{
    const QString numero = layoutTexto(idLayout);
    // An empty resolution is looked up for this company and workstation.
    const QString escolhida = resolucao.isEmpty() ? resolucaoImpressora(session) : resolucao;

    QSqlQuery layout = session.db.exec(kLayoutSql, {{"ID_LAYOUT_EXP", idLayout}});
    if (!layout.next())
        throw AppError(QStringLiteral("Layout Etiqueta (") + numero +
                       QStringLiteral(") não localizado. Por favor verifique."));
    const QString sqlLayout = layout.value(0).toString();
    if (sqlLayout.trimmed().isEmpty())
        throw AppError(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + numero +
                       QStringLiteral(") está vazio. Por favor verifique."));
    QString modelo;
    const struct {
        const char* valor;
        int coluna;
        const char* nome;
    } resolucoes[] = {{"1", 1, "203"}, {"2", 2, "300"}, {"3", 3, "600"}};
    // The chosen value picks the template column: "1" reads column 1 (203 dpi), "2" column 2 and
    // "3" column 3. An empty template for the chosen resolution is an error.
    for (const auto& r : resolucoes) {
        if (escolhida != QLatin1String(r.valor))
            continue;
        modelo = layout.value(r.coluna).toString();
        if (modelo.trimmed().isEmpty())
            throw AppError(QStringLiteral("O campo Código ZPL ") + QLatin1String(r.nome) +
                           QStringLiteral(" dpi do Layout Etiqueta (") + numero +
                           QStringLiteral(") está vazio. Por favor verifique."));
    }

    // A caller-given query replaces the layout's own SQL, but the layout's SQL must still be
    // non-empty.
    const QString dados = consulta.isEmpty() ? sqlLayout : consulta;
    SqlParams params;
    // Every placeholder in the query must name a parameter. Non-null values whose type differs
    // from the declared one are converted first: "12" declared as an integer binds 12, and "abc"
    // raises an error.
    for (const QString& nome : Database::placeholders(dados)) {
        const TParametrosEtiqueta* p = GetParam(nome);
        if (!p)
            throw AppError(QStringLiteral("Parâmetro (") + nome +
                           QStringLiteral(") informado no SQL do Layout de Etiqueta (") + numero +
                           QStringLiteral(") não previsto na Rotina de Impressão"));
        QVariant valor = p->valor;
        if (!valor.isNull() && p->tipoDados.isValid() && valor.metaType() != p->tipoDados &&
            !valor.convert(p->tipoDados))
            throw AppError(QStringLiteral("Atenção Problemas no parâmetro ") + nome + QStringLiteral(" com valor ") +
                           p->valor.toString() + QStringLiteral(" e tipo de dados ") +
                           QString::number(p->tipoDados.id()));
        params.append({nome, valor});
    }

    // Every row is read before the first label leaves: a label is made
    // whole before it is sent, and no statement runs while rows are open.
    QList<QString> etiquetas;
    session.db.withSavepoint([&] {
        const std::shared_ptr<QSqlQuery> q = session.db.execPrepared(dados, params);
        while (q->next()) {
            const QSqlRecord row = q->record();
            QString texto = modelo;
            for (int i = 0; i < row.count(); ++i)
                texto = preencher(texto, nomeNoModelo(row.fieldName(i)), row.value(i));
            etiquetas.append(texto);
        }
    });
    // One send per row, and the layout is marked as used once per label sent.
    for (const QString& texto : etiquetas) {
        sender.enviarTextoImpressora(texto, porta);
        session.services.markLayoutUsed(idLayout);
    }
    // Failures leave only as AppError exceptions, so a normal return is always true.
    return true;
}

// Each value is declared with its own type, so imprimirLayout never converts; a null value has no
// valid type and is bound as it is. The empty resolution leaves the choice to the workstation's
// setting.
bool imprimirLayoutComParametros(Session& session, LabelSender& sender, const SqlParams& parametros,
                                 const QString& porta, const QString& consulta, qint64 idLayout)
{
    TParametrosEtiquetaList lista;
    for (const auto& [nome, valor] : parametros)
        lista.Add({nome, valor, valor.metaType()});
    return lista.imprimirLayout(session, sender, porta, consulta, QString(), idLayout);
}
