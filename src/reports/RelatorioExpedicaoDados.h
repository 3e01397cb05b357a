#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class Database;

// What the loading report prints, read from the database in one pass for
// every chosen manifest: the manifest's data, its item lines in loading
// order with their shipping criteria, and the summary by product.

// One shipping criterion of an item line.
struct CriterioRelatorio {
    QString criterio; // "P", "V": dates; "C": quality; other: lot
    QDate dataInicial;
    QDate dataFinal;
    QVariant quantidade;
    QVariant numeroLote;
    QString descQualidade;
    QString descClassificacao;
};

// One item of an order of the manifest.
struct LinhaRelatorio {
    qint64 sequencialPedido = 0;
    QVariant ordemCarregamento;
    QString descricaoOrdemCarregamento; // "3", "1 - FUNDO", "5 - PORTA"
    QVariant codigoCliente;
    QString razaoSocialCliente;
    QString nomeFantazia;
    QString codigoProduto;
    QString descricaoProduto;
    qint64 sequencialItemPedido = 0;
    QString observacaoExpedicao; // the order's remark
    QVariant quantidade;         // null: cannot be worked out (no net weight)
    QVariant peso;               // null: printed empty
    QString tipoEmbarque;        // "(S/LEITOR)" or empty
    QString codigoUnidadeMedida; // "UN", "KG"
    QList<CriterioRelatorio> criterios;
};

// One product of the summary.
struct ProdutoResumo {
    QString codigoProduto;
    QString descricaoProduto;
    QVariant quantidade;
    QVariant peso;
    int linha = 0; // 1 on odd lines (shaded), 0 on even
};

struct ResumoRelatorio {
    QList<ProdutoResumo> produtos;
    double quantidadeAcumulada = 0;
    double pesoAcumulado = 0;
};

struct RomaneioRelatorio {
    qint64 sequencialRomaneio = 0;
    QString observacoes;
    QDate data;
    QDate dataSaida;
    QString agente;
    QVariant codigoAgente;
    int quantidadeAgente = 0;
    int pedido = 0; // orders neither cancelled nor under review
    QString placaVeiculo;
    QDateTime dataHoraSaida;
    QString transportadora;
    QString nomeAgente;
    QVariant codigoRepresentante; // the agent when there is one, else 0
    QString nomeFantasia;         // the agent's, or "DIVERSOS"
    QString cidadeAgente;
    QString ufAgente;
    QString usuario;
    QString nomeEntregador1;
    QString nomeEntregador2;
    QString nomeMotorista;

    QList<LinhaRelatorio> linhas;
    ResumoRelatorio caixas;
    ResumoRelatorio pecas;
};

// What restricts the item lines and the summary.
struct FiltroRelatorio {
    bool familias = false;  // only the families of IN-list 8
    bool grupos = false;    // only the groups of IN-list 9
    bool criterios = false; // read the items' shipping criteria
};

struct RelatorioExpedicaoDados {
    QList<RomaneioRelatorio> romaneios; // by manifest number
    // Chosen manifests that are left out: none of their orders has a
    // representative.
    QList<qint64> semRepresentante;
};

// Reads the report of `romaneios` (bound as one array, in any order).
RelatorioExpedicaoDados carregarRelatorioExpedicao(Database& db, const QList<qint64>& romaneios,
                                                   const FiltroRelatorio& filtro);
