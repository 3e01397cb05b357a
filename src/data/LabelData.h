#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// What the plant's tables tell about a label just read: the production row
// of a box, the product of an EAN, the label-number setting of a company and
// the boxes of a pallet. Used by the label decoder of the shipping screen and
// by the label bars of the shipping messages.
namespace labeldata {

// The production row of a box in stock (Q_LoteEntrada): the newest
// unshipped row with that box number in a warehouse of the company. Binds
// :NUMERO_CAIXA (text) and :CODIGO_EMPRESA. At most one row, with:
// - the box: id_lote_entrada, numero_caixa, sequencial_produto,
//   data_producao, data_impressa, data_validade, data_etiqueta, peso,
//   peso_expedido, tara_total, quantidade, codigo_almoxarifado,
//   id_endereco_almoxarifado, id_pallet, id_gancheira, cancelado, bloqueado,
//   liberado, id_item_lote_devolucao, id_item_recepcao_produto, codigo_sif,
//   numero_lote, id_tabela_pcp, id_parametro_lote;
// - id_ordem_venda: the box's, else its production order item's, else its
//   production order's;
// - the lot parameter's sobra_producao and permiti_expedir_sobra;
// - the product's codigo_produto, descricao, dias_validade, sexo,
//   tipo_classificacao, codigo_material, sequencial_linha, permite_tendal,
//   apuracao_quantidade_expedida, multiplas_etq_expedicao, emitir_etiqueta
//   (1 when unset) and produto_sem_etiqueta (1 for products moved by weight
//   without a label);
// - origem_op: 'T' for carcass products (tipo_classificacao 'CCO'), else the
//   production order's origem;
// - origem_etiqueta: the box's origem, 'X' when it has none;
// - produto_composto: 1 when the box came from the reception of a composite
//   product of a third party.
extern const QString kLoteEntrada;

// The label-number setting of the session's current company: 1 when the
// plant's box numbers are printed followed by the plant code. 0 when unset.
int imprimeEmpresa(Database& db);

// The product of an EAN read on a foreign label: the product whose stored
// EAN ends with the read digits, else the one whose EAN starts with them.
struct EanProduct {
    qint64 sequencialProduto = 0;
    QString codigoProduto;
    QString descricao;
    int diasValidade = 0;
    QString sexo; // as stored ("M", "F", ...)
    int quartoTraseiro = 0;
};
std::optional<EanProduct> productByEan(Database& db, const QString& ean);

// A pallet of boxes: whether the pallet exists and the boxes on it (or
// shipped on it), in the order they were produced.
struct PalletBox {
    qint64 idLoteEntrada = 0;
    qint64 sequencialProduto = 0;
    QString numeroCaixa;
    QString codigoProduto;
    double peso = 0;
    int bloqueado = 0;
    int produtoSemEtiqueta = 0;
};
bool palletExists(Database& db, qint64 idPallet);
QList<PalletBox> palletBoxes(Database& db, qint64 idPallet);

} // namespace labeldata
