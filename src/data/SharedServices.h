#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Interaction.h"

class Database;
class RecordView;
class SuiteRoutines;

// The process that read a label, stored by name in the label-read log.
enum class LogEtiquetaProcesso { EXPEDICAO, RECEPCAO, DEVOLUCAO };

// Resources of the Protheus ERP integration, in the registry's order.
enum class RecursoIntegracaoProtheus {
    riGRUPO,
    riFAMILIA,
    riPRODUTO,
    riRECEBIMENTOANIMAIS,
    riACERTOPECUARISTA,
    riABATE,
    riQUARTEIO,
    riDESOSSA,
    riRECLASSIFICACAO,
    riREPROCESSO,
    riINVENTARIO,
    riROMANEIOEXPEDICAO,
    riDEVOLUCAOFISICA,
    riRECEPCAOPRODUTO
};
// The resource name sent to the database: the enumerator without "ri".
QString nomeRecursoProtheus(RecursoIntegracaoProtheus r);

enum class OperacaoIntegracao { Insert, Update, Delete };

// The small services most screens call: company, user, clock, configuration,
// sequences, lookups, IN-lists, logs and the workstation's name. Each runs one
// short statement on the shared connection.
class SharedServices {
public:
    SharedServices(Database& db, SuiteRoutines& routines, seam::Interaction& ui);

    // Session parameter handoff: the host's "*BDE*" rows as NAME=VALUE lines,
    // in N_VALUE order; the rows are consumed.
    QStringList takeSessionParameters() const;

    QString companyName(int empresa) const;
    QImage companyLogo() const;
    QString databaseUser() const;
    qint64 databaseUserId() const;
    int currentCompany() const;
    void setCompany(int empresa) const;

    // SELECT field FROM table WHERE key = :1 [AND (condition)]. Names are
    // checked identifiers; the key value (as text) and the condition's own
    // parameters are bound. Null when no row matches.
    QVariant lookupValue(const QString& table, const QString& field, const QString& keyField, const QVariant& keyValue,
                         const QString& condition = {},
                         const QList<std::pair<QString, QVariant>>& conditionParams = {}) const;
    // A column of the one-row configuration table; null when it is empty.
    QVariant configValue(const QString& column) const;
    qint64 nextSequenceValue(const QString& sequence) const;
    QDateTime serverDateTime() const;

    void clearInList(int key) const;
    void addInListMember(int key, const QVariant& value) const;

    void markLayoutUsed(qint64 idLayoutExp) const;
    // Problems that keep a truck weighing from being used by a manifest; empty
    // when it may be used.
    QString truckWeighingProblems(qint64 sequencialRomaneio, qint64 idPesagem) const;
    int entityActive(qint64 idEntidade) const;

    bool protheusConfigured() const;
    bool callProtheus(RecursoIntegracaoProtheus resource, const QString& key, OperacaoIntegracao op,
                      const QString& extra = {}) const;
    bool integrationResourceConfigured(const QString& apiName, const QString& resourceName) const;

    // Writes one label-read log row and commits (the row survives a later
    // rollback of the reading, and whatever was pending is committed too).
    // Without `commit` the row goes with the transaction under way (a unit
    // of readings that must not be committed halfway).
    void logLabelRead(const QString& key, const QString& barcode, const QString& terminal, LogEtiquetaProcesso process,
                      bool commit = true) const;

    // The remote-desktop client's name when it is usable, else the computer
    // name (its first 15 characters); upper case.
    QString workstationName() const;
    QString tempFolder() const;
    bool formPermission() const { return true; }

    static bool isRecordModified(const RecordView* record);
    // Replaces every occurrence of `find` (case-sensitive) in every line.
    static void replaceInStatement(QStringList& lines, const QString& find, const QString& replacement);
    // Hexadecimal digits → bytes → UTF-16 (little-endian) text.
    static QString decodeHexUtf16(const QString& hex);

private:
    Database& m_db;
    SuiteRoutines& m_routines;
    seam::Interaction& m_ui;
};
