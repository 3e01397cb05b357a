#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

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

    // zarlo_ven.pkg_item_pedido_lote: one label recorded on an order item
    // (Q_Item_Lote). The box is locked and "already shipped" asked again
    // inside the call; see db/schema/230_routines_expedicao.sql.
    struct EtiquetaPedido {
        bool aceita = true;   // write the label
        bool encerra = false; // close the item
        qint64 sequencialItemPedido = 0;
        QString idLote; // the code being processed
        double peso = 0;
        double quantidade = 1;
        QString numeroCaixa;
        QDate dataProducao;
        QString codigoProduto;
        bool importado = false;
        QVariant codigoAlmoxarifado; // null: none
        bool lendoGancheira = false;
        double taraTotal = 0;
        QVariant idLoteEntrada;
        QString nomeTerminal;
        QVariant idItemPedidoLoteCapote;
        double tara = 0;
        int codigoEmpresa = 0;     // company of the already-shipped rule
        QVariant idItemPrateleira; // the box's shelf slot, freed with the label
        QString logs;              // item log rows, a JSON array (empty: none)
    };
    // The new label's id; 0 when only the item was closed; nothing when the
    // box was refused as already shipped (nothing was written).
    std::optional<qint64> gravaEtiqueta(const EtiquetaPedido& etiqueta) const;
    // Recomputes an item's shipped totals and, with `caixas`, the shipped
    // state of its boxes.
    void atualizaItemPedido(qint64 sequencialItemPedido, bool caixas = true) const;
    void setRecepcaoTriangular(int flag) const;

    // zarlo_ven.pkg_item_pedido_lote, after a load closing and after its
    // reversal: the order's billing release follows its items, or waits for
    // the next closing.
    void atualizaPedidoSimilar(qint64 sequencialPedido) const;
    void desfazerPedidoSimilar(qint64 sequencialPedido) const;

    // zarlo_ven.pkg_romaneio: closes the shipping of a manifest (every item
    // of its active orders counts as shipped) and reopens it (the items
    // closed short are open again). The manifest row is locked by the call.
    void encerrarExpedicaoRomaneio(qint64 sequencialRomaneio) const;
    void desfazEncerrExpedRomaneio(qint64 sequencialRomaneio) const;
    // The representatives of the manifest's orders, ", " between them.
    QString concatenaAgente(qint64 sequencialRomaneio) const;

    // zarlo_fis.pkg_cte_pedido: what is left to use of a transport-document
    // order (0 when it has no balance or does not exist).
    double saldoPedidoCte(qint64 idCtePedido) const;

    // zarlo_pcp.pkg_lote_entrada: one stock movement of a box.
    struct MovimentoContaCorrente {
        QDateTime data; // invalid: the server's clock
        QString especieMovimento;
        QVariant idLoteEntrada;
        double peso = 0;
        QVariant sequencialProduto;
        QVariant tipoMovimento;
        QString numeroCaixa;
        int codigoEmpresa = 0;
        QVariant idParametroLote;
        double quantidade = 0;
        QVariant sequencialLinha;
        QVariant codigoAlmoxarifado;
        char operacao = 'E'; // 'E' into stock, 'S' out of it
        QVariant documento;
        QVariant origem; // 1: a movement of the shipping's own weighing
    };
    void incluirContaCorrente(const MovimentoContaCorrente& movimento) const;

    // zarlo.pkg_rpl: the session's replication mode around writes that other
    // systems' copies must not react to.
    void enableReplicationMode() const;
    void disableReplicationMode() const;

    // zarlo_pcp.pkg_pallet: dismantles a pallet (its boxes leave it).
    void desmontarPallet(qint64 idPallet, int opcao) const;

    // zarlo_pcp.pkg_parametro_balanca_item: the serial port where a scale
    // item was found (nothing is stored for a blank port name).
    void setarPortaSerialBalanca(qint64 idParametroBalancaItem, const QString& porta) const;

    // zarlo_mat.pkg_saldo_estoque: whether a box in stock may be sold:
    // 1 chamber not available for sale, 2 not yet released by production,
    // anything else yes.
    int validaBloqueioProducao(int codigoEmpresa, const QVariant& codigoMaterial, const QString& numeroCaixa) const;

    // A procedure whose name is data (the integration registry): the name is
    // checked as a qualified identifier and quoted; the arguments are bound.
    void chamaProcedimentoIntegracao(const QString& procedure, const QStringList& textArguments) const;

private:
    Database& m_db;
};
