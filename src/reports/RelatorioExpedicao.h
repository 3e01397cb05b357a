#pragma once

#include "RelatorioExpedicaoDados.h"
#include "ReportPages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct Session;

// What the loading report screen does, without its widgets: it takes the
// manifests chosen on the manifest list, lets the families and groups be
// chosen (one code per line; IN-lists 8 and 9 hold them for the queries and
// the group lookup), and previews or prints the report of those manifests.
class RelatorioExpedicao {
public:
    // `clausula_in`: the chosen manifest numbers separated by ","; `empresa`:
    // the company as the manifest list shows it.
    RelatorioExpedicao(Session& session, QString clausula_in, QString empresa);

    Session& session() const { return m_session; }

    QString clausula_in;
    QString empresa;
    // "Imprime Critério Expedição", "Imprime Linhas para Observação por Pedido".
    bool imprimeCriterio = false;
    bool imprimeLinhasObservacao = false;

    // The lookups' statements: families of materials sold; groups of the
    // families in IN-list 8 (prepared by prepararGrupos()).
    static const QString& pesquisaFamilias();
    static const QString& pesquisaGrupos();
    static const QString kTodas; // "< Todas > "
    static const QString kTodos; // "< Todos > "

    // Before the group lookup: IN-list 8 := the families typed. Without any,
    // warns "Atenção! Informe a Família" and returns false; a line that is
    // not a family code is refused with a message (ActionAborted).
    bool prepararGrupos(const QStringList& linhasFamilia);

    // The report's run ("&Visualiza" and "&Imprime"): the filters to the
    // IN-lists, the data, the pages. Null when there is nothing to print
    // (after saying so); manifests left out for lack of a representative are
    // named first. Bad family or group lines are refused with a message.
    std::unique_ptr<ReportPages> montar(const QStringList& linhasFamilia, const QStringList& linhasGrupo);
    // montar() and then the preview, or the printer.
    void visualiza(const QStringList& linhasFamilia, const QStringList& linhasGrupo);
    void imprime(const QStringList& linhasFamilia, const QStringList& linhasGrupo);

    // The chosen manifests, in the order chosen; a number that is not one is
    // refused with a message (ActionAborted).
    QList<qint64> romaneios() const;
    // The header texts of the last run.
    const QString& textoFamilias() const { return m_textoFamilias; }
    const QString& textoGrupos() const { return m_textoGrupos; }

private:
    // Codes typed one per line (blank lines skipped); a line that is not a
    // whole number is refused with a message naming it.
    QList<int> codigos(const QStringList& linhas, const QString& oQue) const;

    Session& m_session;
    QString m_textoFamilias;
    QString m_textoGrupos;
};
