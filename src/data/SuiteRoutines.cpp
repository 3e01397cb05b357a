#include "SuiteRoutines.h"

#include "Database.h"
#include "SqlIdentifier.h"

int SuiteRoutines::getEmpresa() const
{
    return m_db.scalar(QStringLiteral("SELECT zarlo.pkg_zarlo__get_empresa() AS empresa")).toInt();
}

void SuiteRoutines::setEmpresa(int empresa) const
{
    m_db.exec(QStringLiteral("SELECT zarlo.pkg_zarlo__set_empresa(:empresa::integer)"), {{"empresa", empresa}});
}

SuiteRoutines::Restricoes SuiteRoutines::restricoesEdicao() const
{
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT COALESCE(zarlo.pkg_zarlo__get_no_insert(), 0) AS no_insert,"
        "       COALESCE(zarlo.pkg_zarlo__get_no_update(), 0) AS no_update,"
        "       COALESCE(zarlo.pkg_zarlo__get_no_delete(), 0) AS no_delete"));
    Restricoes r;
    if (q.next()) {
        r.noInsert = q.value(0).toInt() == 1;
        r.noUpdate = q.value(1).toInt() == 1;
        r.noDelete = q.value(2).toInt() == 1;
    }
    return r;
}

void SuiteRoutines::setNlsParameters() const
{
    m_db.exec(QStringLiteral("SELECT zarlo.set_nls_parameters()"));
}

bool SuiteRoutines::permissaoEmpresa(int empresa) const
{
    return m_db.scalar(QStringLiteral("SELECT zarlo.permissao_empresa(:empresa::integer)"), {{"empresa", empresa}})
               .toInt() == 1;
}

QString SuiteRoutines::soNumero(const QString& text) const
{
    return m_db.scalar(QStringLiteral("SELECT zarlo.so_numero(:texto::text)"), {{"texto", text}}).toString();
}

QString SuiteRoutines::mensagemErro(const QString& rawMessage) const
{
    return m_db
        .scalar(QStringLiteral("SELECT zarlo.pkg_erro__mensagem_erro(:erro::text) AS mensagem"), {{"erro", rawMessage}})
        .toString();
}

void SuiteRoutines::gravaInconsistencia() const
{
    m_db.exec(QStringLiteral("SELECT zarlo_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
}

void SuiteRoutines::zeraInconsistenciaELimpa() const
{
    m_db.exec(QStringLiteral("SELECT zarlo_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
    m_db.exec(QStringLiteral("DELETE FROM zarlo_fis.inconsistencia_contabilizacao"));
}

void SuiteRoutines::setarDataUtilizacao(qint64 idLayoutExp) const
{
    m_db.exec(QStringLiteral("SELECT zarlo_ven.pkg_layout_exp__setar_data_utilizacao(:id_layout_exp::bigint)"),
              {{"id_layout_exp", idLayoutExp}});
}

void SuiteRoutines::chamaProcedimentoIntegracao(const QString& procedure, const QStringList& textArguments) const
{
    QString sql = QStringLiteral("SELECT ") + sqlident::quoted(procedure) + QLatin1Char('(');
    SqlParams params;
    for (int i = 0; i < textArguments.size(); ++i) {
        const QString name = QStringLiteral("a%1").arg(i);
        sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + name + QStringLiteral("::text");
        params.append({name, textArguments.at(i)});
    }
    sql += QLatin1Char(')');
    m_db.exec(sql, params);
}
