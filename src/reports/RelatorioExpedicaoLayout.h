#pragma once

#include "RelatorioExpedicaoDados.h"
#include "ReportPages.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <memory>

// What every page of the loading report repeats, and the run's options.
struct CabecalhoRelatorio {
    QString empresa;  // the company's name as the manifest list shows it
    QString familias; // "< Todas > " or the chosen families
    QString grupos;   // "< Todos > " or the chosen groups
    QImage logotipo;  // empty: no logo
    QDateTime impressao;
    bool imprimeCriterio = false;
    bool imprimeLinhasObservacao = false;
};

// The report's title, also the name of its print job and PDF.
inline const QString kTituloRelatorioExpedicao = QStringLiteral("Relatório Expedição");

// Lays the report out on A4 pages: each manifest from a new page, its data,
// its orders' item lines in loading order (with the remarks and the arrival
// and departure lines of each order, and each item's shipping criteria when
// asked), and its summary by product; every page with the company, the
// manifest, the filters, the printing time, the page number and the lines
// the driver signs.
std::unique_ptr<ReportPages> montarRelatorioExpedicao(const RelatorioExpedicaoDados& dados,
                                                      const CabecalhoRelatorio& cabecalho);
