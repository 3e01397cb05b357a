#pragma once

#include "Dataset.h"

#include <QString>

#include <memory>

class QTextDocument;
struct Session;

// The accounting inconsistencies a failed posting left in
// zarlo_fis.inconsistencia_contabilizacao, as the inconsistency list shows
// and prints them. Widget-free: the list screen only displays what this
// holds and forwards its print button here.
class InconsistenciaContabil {
public:
    explicit InconsistenciaContabil(Session& session);

    // Every inconsistency, oldest first; `descricao` is the start of the
    // error text, as much as a grid cell and a report line can hold.
    static const QString kSqlInconsistencia;
    static const QString kTituloRelatorio;

    // Reads the rows and the company and period the report is headed with.
    void open();
    bool hasRows() const { return Q_Inconsistencia.isOpen() && Q_Inconsistencia.rowCount() > 0; }

    // The report of the rows read by open(), ready to print.
    std::unique_ptr<QTextDocument> reportDocument() const;
    QString reportHtml() const;
    // "&Imprime": the report straight to the printer; a message when no
    // printer took it.
    void imprime();

    Dataset Q_Inconsistencia;
    QString sEmpresaContabil; // the current company's name, upper case
    QString sPeriodoContabil; // "dd/mm/yyyy a dd/mm/yyyy", the server's date

private:
    Session& m_session;
};
