#pragma once

#include <QString>
#include <QVariant>

class Database;

// Every call of a routine of the suite's database goes through here, so that
// the names, argument types and calling form live in one place.
class SuiteRoutines {
public:
    explicit SuiteRoutines(Database& db) : m_db(db) {}

    // zarlo.pkg_zarlo: the session's company and edit restrictions.
    int getEmpresa() const;
    void setEmpresa(int empresa) const;
    struct Restricoes {
        bool noInsert = false;
        bool noUpdate = false;
        bool noDelete = false;
    };
    Restricoes restricoesEdicao() const;

    // zarlo: session settings, company visibility, digits of a tax number.
    void setNlsParameters() const;
    bool permissaoEmpresa(int empresa) const;
    QString soNumero(const QString& text) const;

    // zarlo.pkg_erro: readable text for a raw database error.
    QString mensagemErro(const QString& rawMessage) const;

    // zarlo_fis.pkg_inconsistencia_contabil: inconsistencies of an accounting
    // posting that failed ("CTB_ONLINE"). gravaInconsistencia copies the
    // session's pending list into zarlo_fis.inconsistencia_contabilizacao;
    // zeraInconsistenciaELimpa clears the pending list and then empties that
    // table (every row, as the list shows every row). Run the latter inside a
    // transaction where the two must stand or fall together.
    void gravaInconsistencia() const;
    void zeraInconsistenciaELimpa() const;

    // zarlo_ven.pkg_layout_exp: marks a label layout as used today.
    void setarDataUtilizacao(qint64 idLayoutExp) const;

    // A procedure whose name is data (the integration registry): the name is
    // checked as a qualified identifier and quoted; the arguments are bound.
    void chamaProcedimentoIntegracao(const QString& procedure, const QStringList& textArguments) const;

private:
    Database& m_db;
};
