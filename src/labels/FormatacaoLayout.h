#pragma once

#include "Database.h"
#include "Errors.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The record-and-field layouts: a layout (ZARLO_VEN.LAYOUT_EXP) is a list of
// records, each a list of fields; every field is a literal text or a column
// of the label's data query, padded or cut to its width, numbers and dates in
// the field's format. The database formats the fields: the layout's fields
// become the select list of a statement around the data query (the
// formatting select), and each row of it gives one text line per record.

// A field of a layout record, as Q_Campos reads it.
struct CampoLayout {
    int ordemRegistro = 0; // the record's order: names the line
    qint64 idCampo = 0;
    qint64 idRegistro = 0;
    int ordem = 0;
    QString tipo;     // "V": a column of the data query; anything else: literal text
    QString formato;  // TO_CHAR mask of numbers and dates
    QVariant tamanho; // width
    QString conteudo; // the column's name, or the literal text
    QString nome;
};

// The fields of every record of a layout, by record order, then field order.
QList<CampoLayout> camposLayout(Database& db, qint64 idLayoutExp);

// A layout that cannot produce a label as it stands (a column its data query
// lacks, a width that is not a whole number, a mask the database cannot
// read). The message says what is wrong in the plant's terms; it never
// carries the database's own text.
class LayoutError : public AppError {
public:
    using AppError::AppError;
};

class FormatacaoLayout {
public:
    // The select of a layout without any item still gives one line per data
    // row: blank (weighing labels) or empty (the others).
    enum class SemCampos { Branco, Nulo };

    // `dados`: the columns of the open data query (names and types).
    explicit FormatacaoLayout(const QSqlRecord& dados);

    // montarCampoLayout: the select-list item of one field. A field whose
    // column has a type that is neither number, date-time nor text gives no
    // item. Throws LayoutError for a bad field.
    void montarCampoLayout(const CampoLayout& campo);

    // Fields seen so far (the running counter `campo`).
    int campo() const { return m_campo; }
    int itens() const { return int(m_grupos.size()); }

    // The formatting select around `consultaDados`, and the values of its
    // own parameters (literal texts and masks), to be bound together with
    // those of the data query.
    QString sql(const QString& consultaDados, SemCampos semCampos) const;
    const SqlParams& parametros() const { return m_parametros; }

    // The record of each select-list item, in order.
    const QStringList& grupos() const { return m_grupos; }

    // Writing the record lines: within a row, consecutive items of the same
    // record make one line; each line is trimmed of blanks and control
    // characters at both ends. Each row starts afresh.
    static QStringList linhasRegistros(QSqlQuery& formatacao, const QStringList& grupos);
    // Blanks and control characters (anything up to the space) off both ends.
    static QString aparar(const QString& text);

private:
    QString parametro(const QVariant& value);
    QString coluna(const CampoLayout& campo, QMetaType* tipo) const;

    QSqlRecord m_dados;
    QStringList m_itens;
    QStringList m_grupos;
    SqlParams m_parametros;
    int m_campo = 0;
};

// One label of a record-and-field layout: the data query's first row (the
// values the module reads back: ETIQUETA, codigo_barra, ...) and the lines.
struct EtiquetaLayout {
    QStringList linhas;
    QSqlRecord dados;    // empty when the data query returned no row
    int linhasDados = 0; // rows of the data query
};

// Where producing a label went wrong.
class FormatacaoFalhou : public AppError {
public:
    enum class Fase {
        Campos,     // the layout's fields (LayoutError)
        Dados,      // the data query failed
        Formatacao, // the formatting select failed
    };
    FormatacaoFalhou(Fase fase, const QString& text) : AppError(text), m_fase(fase) {}
    Fase fase() const { return m_fase; }

private:
    Fase m_fase;
};

// Runs the layout's data query (one prepared statement, bound with
// `parametrosDados`), builds the formatting select from the layout's fields,
// binds it with `parametrosFormatacao`(first data row) and writes the lines.
// Inside a transaction it runs under a savepoint, so that a failure leaves
// the transaction usable. Throws FormatacaoFalhou; a database failure's text
// is the suite's readable translation of it.
EtiquetaLayout formatarLayout(Database& db, const QList<CampoLayout>& campos, const QString& consultaDados,
                              const SqlParams& parametrosDados,
                              const std::function<SqlParams(const QSqlRecord&)>& parametrosFormatacao,
                              FormatacaoLayout::SemCampos semCampos,
                              const std::function<QString(const QString&)>& traduzErro = {});
