/*
 * Small database and workstation services for the module's screens, each reaching the shared
 * connection, the routines facade or the seam kept as references from construction. Most methods
 * run one fixed or assembled statement and convert its single value. The weighing checks run in a
 * fixed order, so that each failure gets its own message. Names that reach SQL text pass through
 * sqlident, while values are always bound. The static helpers (record test, line replacement, hex
 * decoding) use no connection.
 */
#include "SharedServices.h"

#include "Database.h"
#include "Errors.h"
#include "RecordView.h"
#include "SqlIdentifier.h"
#include "SuiteRoutines.h"

#include <QMetaEnum>
#include <QSqlRecord>

namespace {

const QString kLineBreak = QStringLiteral("\n");

// The length of a workstation's computer name (its NetBIOS name).
constexpr int kComputerNameLength = 15;

// Indexed by the LogEtiquetaProcesso value, so its order must match that enum's order.
const char* const kProcessos[] = {"EXPEDICAO", "RECEPCAO", "DEVOLUCAO"};

// Indexed by the RecursoIntegracaoProtheus value, so its order must match that enum's order
// exactly.
const char* const kRecursos[] = {
    "riGRUPO",      "riFAMILIA",           "riPRODUTO",         "riRECEBIMENTOANIMAIS", "riACERTOPECUARISTA",
    "riABATE",      "riQUARTEIO",          "riDESOSSA",         "riRECLASSIFICACAO",    "riREPROCESSO",
    "riINVENTARIO", "riROMANEIOEXPEDICAO", "riDEVOLUCAOFISICA", "riRECEPCAOPRODUTO"};

// Weighing checks. A weighing is usable for three days: the window covers
// whole days, so that one made today (at any hour) counts as recent.
const QString kPesagemExiste = QStringLiteral(" SELECT P.ID_PESAGEM "
                                              "   FROM ZARLO_PEC.PESAGEM P "
                                              "  WHERE P.ID_PESAGEM = :ID_PESAGEM");

// The window compares days, not instants. With today as day D, creation days D-3 through D pass,
// so a weighing made late on D-3 is still accepted. No row means either an unknown id or one that
// is too old; the caller tells these apart with kPesagemExiste first.
const QString kPesagemDados = QStringLiteral(
    " SELECT COALESCE(P.TARA, 0) AS TARA, COALESCE(P.CANCELADO, 0) AS CANCELADO, C.CONFERE_FATURAMENTO,"
    "        P.PESO_BRUTO, PR.DESABILITAR_PESAGEM_BALANCAO, PR.PERMITE_PESAGEM_MULT_ROMANEIO "
    "   FROM ZARLO_PEC.PESAGEM P "
    "   JOIN ZARLO_PEC.CATEGORIA_PESAGEM C ON P.ID_CATEGORIA_PESAGEM = C.ID_CATEGORIA_PESAGEM "
    "   JOIN ZARLO_VEN.PARAMETROS PR ON PR.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
    "  WHERE date_trunc('day', P.DATA_CRIACAO) BETWEEN date_trunc('day', LOCALTIMESTAMP) - INTERVAL '3 days' "
    "                                              AND date_trunc('day', LOCALTIMESTAMP) "
    "    AND P.ID_PESAGEM = :ID_PESAGEM");

// Finds the lowest other manifest carrying this weighing. The NOT EXISTS drops every result when
// some manifest with the weighing is the given manifest's master or its child. That lets a master
// and its child share one weighing.
const QString kPesagemOutroRomaneio =
    QStringLiteral(" SELECT R.SEQUENCIAL_ROMANEIO "
                   "   FROM ZARLO_VEN.ROMANEIO R "
                   "  WHERE R.ID_PESAGEM = :ID_PESAGEM "
                   "    AND R.SEQUENCIAL_ROMANEIO <> :SEQUENCIAL_ROMANEIO "
                   "    AND NOT EXISTS (SELECT 1 "
                   "                      FROM ZARLO_VEN.ROMANEIO RM, ZARLO_VEN.ROMANEIO RR "
                   "                     WHERE RM.ID_PESAGEM = :ID_PESAGEM "
                   "                       AND ((RR.SEQUENCIAL_ROMANEIO_MESTRE = :SEQUENCIAL_ROMANEIO "
                   "                             AND RR.SEQUENCIAL_ROMANEIO = RM.SEQUENCIAL_ROMANEIO) "
                   "                         OR (RR.SEQUENCIAL_ROMANEIO_MESTRE = RM.SEQUENCIAL_ROMANEIO "
                   "                             AND RR.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO))) "
                   "  ORDER BY R.SEQUENCIAL_ROMANEIO "
                   "  LIMIT 1");

// Shared FROM/JOIN tail for the integration-resource lookups, so every caller adds only its SELECT
// list and WHERE clause.
const QString kIntegracaoJoin =
    QStringLiteral("   FROM ZARLO_MAT.INTEGRACAO_RECURSO IR "
                   "   JOIN ZARLO_MAT.INTEGRACAO_API IA ON IR.ID_INTEGRACAO_API = IA.ID_INTEGRACAO_API ");

} // namespace

QString nomeRecursoProtheus(RecursoIntegracaoProtheus r)
{
    // Skips the two-character "ri" prefix, e.g. riABATE gives "ABATE".
    return QString::fromLatin1(kRecursos[static_cast<int>(r)]).mid(2);
}

SharedServices::SharedServices(Database& db, SuiteRoutines& routines, seam::Interaction& ui)
    : m_db(db), m_routines(routines), m_ui(ui)
{}

QStringList SharedServices::takeSessionParameters() const
{
    // Removed from anywhere in the name, e.g. a row named "*BDE*HOST" with value "srv" yields
    // "HOST=srv".
    static const QString marker = QStringLiteral("*BDE*");
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT name, c_value FROM zarlo.zarlo_session WHERE name LIKE '*BDE*%' ORDER BY n_value"));
    QStringList lines;
    while (q.next()) {
        QString name = q.value(0).toString();
        name.remove(marker);
        lines << name + QLatin1Char('=') + q.value(1).toString();
    }
    // Runs after the read, so the rows are returned once and then gone; a second call returns an
    // empty list.
    m_db.exec(QStringLiteral("DELETE FROM zarlo.zarlo_session WHERE name LIKE '*BDE*%'"));
    return lines;
}

QString SharedServices::companyName(int empresa) const
{
    // Zero or a negative code stands for every company, so no query runs.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    return m_db
        .scalar(QStringLiteral("SELECT RAZAO_SOCIAL AS NOME FROM ZARLO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa"),
                {{"empresa", empresa}})
        .toString()
        .toUpper();
}

QImage SharedServices::companyLogo() const
{
    try {
        QImage image;
        // The read runs inside the savepoint, and the catch below turns any failure into an empty
        // image. Empty bytes also leave the image null.
        m_db.withSavepoint([&] {
            const QVariant v = m_db.scalar(QStringLiteral(
                "SELECT LOGOTIPO FROM ZARLO_FIS.EMPRESA WHERE CODIGO_EMPRESA = zarlo.pkg_zarlo__get_empresa()"));
            const QByteArray bytes = v.toByteArray();
            if (!bytes.isEmpty())
                image = QImage::fromData(bytes);
        });
        return image;
    } catch (...) {
        // A missing or broken logo only leaves the report without it.
        return QImage();
    }
}

QString SharedServices::databaseUser() const
{
    return m_db.scalar(QStringLiteral("SELECT zarlo.usuario() AS \"USER\"")).toString();
}

qint64 SharedServices::databaseUserId() const
{
    return m_db
        .scalar(
            QStringLiteral("SELECT oid::bigint AS CODIGO_USER FROM pg_catalog.pg_roles WHERE rolname = session_user"))
        .toLongLong();
}

int SharedServices::currentCompany() const
{
    return m_routines.getEmpresa();
}

void SharedServices::setCompany(int empresa) const
{
    m_routines.setEmpresa(empresa);
}

QVariant SharedServices::lookupValue(const QString& table, const QString& field, const QString& keyField,
                                     const QVariant& keyValue, const QString& condition,
                                     const QList<std::pair<QString, QVariant>>& conditionParams) const
{
    // Field and key names may not be schema-qualified, but the table may. Each name is quoted, and
    // quoted throws for anything that is not an identifier.
    QString sql = QStringLiteral("SELECT ") + sqlident::quoted(field, false) + QStringLiteral(" FROM ") +
                  sqlident::quoted(table) + QStringLiteral(" WHERE ") + sqlident::quoted(keyField, false) +
                  QStringLiteral(" = :1");
    // The condition is appended as raw text in parentheses, so its own OR cannot widen the key
    // match. Its placeholders are bound from conditionParams.
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral("\nAND (") + condition + QLatin1Char(')');
    // The key is bound as text, e.g. 42 becomes "42", and the server converts it. A null key stays
    // null, so it matches no row.
    SqlParams params{{QStringLiteral("1"), keyValue.isNull() ? QVariant() : QVariant(keyValue.toString())}};
    params.append(conditionParams);
    return m_db.scalar(sql, params);
}

QVariant SharedServices::configValue(const QString& column) const
{
    // Takes the first row without ordering, which relies on the table holding one row.
    return m_db.scalar(QStringLiteral("SELECT ") + sqlident::quoted(column, false) +
                       QStringLiteral(" FROM ZARLO.CONFIG_ZARLO LIMIT 1"));
}

qint64 SharedServices::nextSequenceValue(const QString& sequence) const
{
    const QString name = sequence.trimmed();
    qint64 value = 0;
    try {
        // The name is checked before it reaches the regclass cast. An invalid name and a missing
        // row both throw inside the try, and the catch reports either as the one "does not exist"
        // message.
        if (!sqlident::isValid(name))
            throw AppError(name);
        m_db.withSavepoint([&] {
            // The text is lower-cased because regclass folds unquoted names. Binding it as text
            // and casting keeps the name out of the statement's text.
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT nextval(:nome::text::regclass) AS SEQUENCIAL"),
                                    {{"nome", name.toLower()}});
            if (!q.next())
                throw AppError(name);
            value = q.value(0).toLongLong();
        });
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
    return value;
}

QDateTime SharedServices::serverDateTime() const
{
    // Whole seconds, cut rather than rounded: the server's clock is never
    // reported ahead of itself.
    return m_db.scalar(QStringLiteral("SELECT date_trunc('second', LOCALTIMESTAMP) AS \"Data\"")).toDateTime();
}

void SharedServices::clearInList(int key) const
{
    m_db.exec(QStringLiteral("DELETE FROM ZARLO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", key}});
}

void SharedServices::addInListMember(int key, const QVariant& value) const
{
    QString column;
    QString text;
    // A null value of any type falls to default and throws. So do types not listed, such as 64-bit
    // integers or booleans.
    switch (value.isNull() ? QMetaType::UnknownType : value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        // Numbers are sent as text, e.g. an int 7 becomes "7", and the NUMERO column converts it
        // on insert.
        column = QStringLiteral("NUMERO");
        text = value.toString();
        break;
    case QMetaType::QDate:
        column = QStringLiteral("DATA");
        text = value.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA");
        // DateTimes drop milliseconds and any zone and keep local wall-clock time to the second.
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        column = QStringLiteral("CARACTER");
        text = value.toString();
        break;
    default:
        throw AppError(QStringLiteral("Tipo de dado inválido!"));
    }
    // Only the column name comes from a fixed set chosen above; the key and the text are bound.
    m_db.exec(QStringLiteral("INSERT INTO ZARLO.CLAUSULA_IN ( CHAVE , ") + column +
                  QStringLiteral(" ) VALUES ( :CHAVE , :DADOS )"),
              {{"CHAVE", key}, {"DADOS", text}});
}

void SharedServices::markLayoutUsed(qint64 idLayoutExp) const
{
    m_routines.setarDataUtilizacao(idLayoutExp);
}

QString SharedServices::truckWeighingProblems(qint64 sequencialRomaneio, qint64 idPesagem) const
{
    const SqlParams pesagem{{"ID_PESAGEM", idPesagem}};
    // Checked first because kPesagemDados filters by age. Without this step an unknown id would
    // get the "older than 3 days" message.
    if (m_db.scalar(kPesagemExiste, pesagem).isNull())
        return QStringLiteral("A Pesagem informada não está cadastrada!");

    QSqlQuery q = m_db.exec(kPesagemDados, pesagem);
    if (!q.next())
        return QStringLiteral("A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! "
                              "Efetue uma nova pesagem!");
    const QSqlRecord rec = q.record();
    // Looks up columns by name. PostgreSQL returns unquoted aliases in lower case, hence the
    // lower-case names here.
    const auto field = [&](const char* name) { return q.value(rec.indexOf(QLatin1String(name))); };

    QString result;
    if (field("cancelado").toInt() == 1)
        result += QStringLiteral("Esta Pesagem está cancelada!") + kLineBreak;

    // The other-manifest check applies only when the company does not allow one weighing on
    // several manifests. A hit returns at once, skipping the tare and category messages.
    if (field("permite_pesagem_mult_romaneio").toInt() == 0) {
        const QVariant outro = m_db.scalar(kPesagemOutroRomaneio,
                                           {{"ID_PESAGEM", idPesagem}, {"SEQUENCIAL_ROMANEIO", sequencialRomaneio}});
        if (!outro.isNull())
            return result + QStringLiteral("A Pesagem informada já está relacionada ao Romaneio: ") + outro.toString() +
                   QStringLiteral(". Verifique!") + kLineBreak;
    }
    // TARA is coalesced to 0, so a missing tare and a zero tare read the same.
    if (field("tara").toDouble() == 0)
        result += QStringLiteral("Esta Pesagem não possui a tara informada!") + kLineBreak;
    // A category or a company that says nothing counts as "no": such a
    // weighing is not offered to the closing either.
    if (field("confere_faturamento").toInt() == 0 && field("desabilitar_pesagem_balancao").toInt() == 0)
        result += QStringLiteral("A categoria desta Pesagem não está configurada para estar disponível no "
                                 "Fechamento de Expedição! Verifique!");
    return result;
}

int SharedServices::entityActive(qint64 idEntidade) const
{
    return m_db
        .scalar(QStringLiteral(" select ativa from zarlo_ven.entidade where id_entidade = :id_entidade "),
                {{"id_entidade", idEntidade}})
        .toInt();
}

bool SharedServices::protheusConfigured() const
{
    return !m_db.scalar(QStringLiteral(" SELECT 1 FROM ZARLO_MAT.INTEGRACAO_API I "
                                       "  WHERE UPPER(I.NOME) LIKE '%PROTHEUS%' AND I.URL IS NOT NULL LIMIT 1"))
                .isNull();
}

bool SharedServices::callProtheus(RecursoIntegracaoProtheus resource, const QString& key, OperacaoIntegracao op,
                                  const QString& extra) const
{
    const QString nome = nomeRecursoProtheus(resource);
    // Only a resource registered under an API whose name contains PROTHEUS and that has a URL
    // qualifies; the first match is used.
    const QVariant procedure = m_db.scalar(QStringLiteral(" SELECT IR.STORED_PROCEDURE ") + kIntegracaoJoin +
                                               QStringLiteral("  WHERE IR.NOME_RECURSO = :NOME_RECURSO "
                                                              "    AND UPPER(IA.NOME) LIKE '%PROTHEUS%' "
                                                              "    AND IA.URL IS NOT NULL "
                                                              "  LIMIT 1"),
                                           {{"NOME_RECURSO", nome}});
    if (procedure.isNull()) {
        seam::inform(m_ui.dialogs,
                     QStringLiteral("Recurso (") + nome +
                         QStringLiteral(") não lozalizado no Console de Integração. Por favor verifique."));
        return false;
    }
    // Maps the operation to the one-letter code the procedure expects; anything other than Insert
    // or Update sends "D".
    const QString letter = op == OperacaoIntegracao::Insert   ? QStringLiteral("I")
                           : op == OperacaoIntegracao::Update ? QStringLiteral("U")
                                                              : QStringLiteral("D");
    QStringList args{key, letter};
    // Only reclassification sends a third argument; for other resources `extra` is ignored.
    if (resource == RecursoIntegracaoProtheus::riRECLASSIFICACAO)
        args << extra;
    try {
        // Runs inside a savepoint. An AppError from the procedure is shown to the user and
        // reported as false instead of propagating; other exceptions still propagate.
        m_db.withSavepoint([&] { m_routines.chamaProcedimentoIntegracao(procedure.toString(), args); });
    } catch (const AppError& e) {
        seam::inform(m_ui.dialogs, e.message());
        return false;
    }
    return true;
}

bool SharedServices::integrationResourceConfigured(const QString& apiName, const QString& resourceName) const
{
    // The resource name matches whole but ignoring case. The API name matches as a substring. Both
    // are bound as text.
    return !m_db.scalar(QStringLiteral(" select 1 ") + kIntegracaoJoin +
                            QStringLiteral("  where upper(ir.nome_recurso) = upper(:NomeRecurso::text) "
                                           "    and upper(ia.nome) like '%' || upper(:nomeApi::text) || '%' "
                                           "    and ia.url is not null "
                                           "  limit 1"),
                        {{"NomeRecurso", resourceName}, {"nomeApi", apiName}})
                .isNull();
}

void SharedServices::logLabelRead(const QString& key, const QString& barcode, const QString& terminal,
                                  LogEtiquetaProcesso process, bool commit) const
{
    // Every label read writes a row: the statement is kept prepared.
    m_db.execPrepared(
        QStringLiteral("INSERT INTO zarlo.log_leitura_etiqueta "
                       "  (id_log_leitura_etiqueta, usuario, data, terminal, codbar, chave, processo) "
                       "VALUES (nextval('zarlo.sq_log_leitura_etiqueta'), trim(zarlo.usuario()), LOCALTIMESTAMP(0), "
                       "        :terminal, :codbar, :chave, :processo)"),
        {{"terminal", terminal},
         {"codbar", barcode},
         {"chave", key},
         {"processo", QString::fromLatin1(kProcessos[static_cast<int>(process)])}});
    // With commit, everything pending on the connection is committed along with the row.
    if (commit)
        m_db.commitPending();
}

QString SharedServices::workstationName() const
{
    const QString client = m_ui.workstation.environmentVariable(QStringLiteral("ClientName")).trimmed();
    // Rejects client names that carry no station identity: empty, "Console", a font name, fewer
    // than 4 characters, or containing '?' or U+00FF. For example, "AB" falls back to the computer
    // name.
    const bool unusable = client.isEmpty() || client == QLatin1String("Console") ||
                          client == QLatin1String("MS Sans Serif") || client.size() < 4 ||
                          client.contains(QLatin1Char('?')) || client.contains(QChar(0x00FF));
    // A computer name is at most 15 characters where the station keys were
    // made; a longer host name keeps its first 15, so that it finds them.
    return (unusable ? m_ui.workstation.computerName().left(kComputerNameLength) : client).toUpper();
}

QString SharedServices::tempFolder() const
{
    return m_ui.workstation.tempFolder();
}

bool SharedServices::isRecordModified(const RecordView* record)
{
    // Inactive, empty or absent records count as unmodified, so no field is read.
    if (!record || record->state() == RecordView::State::Inactive || record->isEmpty())
        return false;
    const RecordView::State st = record->state();
    // Blob fields report their own change flag in any state. In Browse state only blobs can make
    // the record modified.
    for (int i = 0; i < record->fieldCount(); ++i) {
        if (record->isBlobField(i)) {
            if (record->isBlobModified(i))
                return true;
        } else if (st == RecordView::State::Edit) {
            // Compares text forms, so a double 1.0 against "1" counts as unchanged.
            if (record->newValue(i).toString() != record->oldValue(i).toString())
                return true;
        } else if (st == RecordView::State::Insert) {
            // In an inserted record any non-null field counts, even if it holds a default.
            if (!record->newValue(i).isNull())
                return true;
        }
    }
    return false;
}

void SharedServices::replaceInStatement(QStringList& lines, const QString& find, const QString& replacement)
{
    // An empty `find` would match at every position and splice the replacement between every
    // character.
    if (find.isEmpty())
        return;
    for (QString& line : lines)
        line.replace(find, replacement, Qt::CaseSensitive);
}

QString SharedServices::decodeHexUtf16(const QString& hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // Pairs are read left to right, and an odd trailing digit is ignored. For example, "41004200"
    // gives bytes 41 00 42 00, and then "AB".
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        const int b = QStringView(hex).mid(i, 2).toInt(&ok, 16);
        // toInt accepts a leading sign, so "+1" would parse. The sign check stops there instead.
        if (!ok || hex.at(i) == QLatin1Char('+') || hex.at(i) == QLatin1Char('-'))
            break; // the text ends at the first pair that is not hexadecimal
        bytes.append(static_cast<char>(b));
    }
    // Two bytes per character, low byte first. An odd final byte is dropped.
    const qsizetype chars = bytes.size() / 2;
    QString text(chars, Qt::Uninitialized);
    for (qsizetype c = 0; c < chars; ++c) {
        const auto lo = static_cast<uchar>(bytes.at(2 * c));
        const auto hi = static_cast<uchar>(bytes.at(2 * c + 1));
        text[c] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    return text;
}
