#pragma once

#include "Database.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

struct Session;
class LabelSender;

// The template layouts (NOVO_LAYOUT = 1): the layout keeps a whole ZPL
// template for each printer resolution (203, 300 and 600 dpi) and its own
// data query; each row of the query gives one label, the template with every
// "<<COLUMN>>" placeholder replaced by that column's value.

// One value the printing routine offers the layout's query.
struct TParametrosEtiqueta {
    QString nome;
    QVariant valor;
    QMetaType tipoDados; // the value is converted to it before it is bound
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// The values a label is printed with, and the printing itself.
class TParametrosEtiquetaList {
public:
    void Add(const TParametrosEtiqueta& entry) { m_items.append(entry); }
    const TParametrosEtiqueta& Get(int index) const { return m_items.at(index); }
    int Count() const { return int(m_items.size()); }
    // The first entry of that name (case ignored); null when there is none.
    const TParametrosEtiqueta* GetParam(const QString& ParamName) const;

    // Prints one label per row of the layout's data query (`consulta` when
    // given, else the layout's own SQL) on `porta`, with the template of
    // `resolucao` ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi; empty: the
    // workstation's setting, 203 dpi without one) and marks the layout as
    // used. Every failure is raised (AppError) with its message; labels of
    // rows before a failure stay sent.
    bool imprimirLayout(Session& session, LabelSender& sender, const QString& porta, const QString& consulta,
                        const QString& resolucao, qint64 idLayout) const;

    // A column's value as the template shows it: dates "dd/mm/yyyy" (with
    // the time when it is not midnight), numbers with a decimal comma.
    static QString textoValor(const QVariant& value);
    // Every placeholder of `coluna` in `modelo` replaced by `valor` (and the
    // hexadecimal UTF-16 text of "<<UNICODE coluna>>" by its decoding). A
    // placeholder counts only when written exactly as the column's name;
    // once it is there, its other spellings are replaced too.
    static QString preencher(QString modelo, const QString& coluna, const QVariant& valor);

private:
    QList<TParametrosEtiqueta> m_items;
};

// imprimirLayoutComParametros: the label printed with the values of an SQL
// query's parameters (name, type and value in order), at the workstation's
// resolution.
bool imprimirLayoutComParametros(Session& session, LabelSender& sender, const SqlParams& parametros,
                                 const QString& porta, const QString& consulta, qint64 idLayout);

// The workstation's printer resolution for the company ("1" when unset).
QString resolucaoImpressora(Session& session);
