#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SefazLookup;
struct Session;

// The taxpayer status check of one load manifest: every client (and shipment
// recipient) of its orders is looked up in the state tax registry; the
// outcome goes to the order, to the client's occurrence history and, for an
// inactive taxpayer, to the client's block history. The results table is
// built line by line for the check dialog to show.
//
// A lookup that gets no registry answer (gateway unreachable or failing, no
// gateway settings, a failure report of the gateway) leaves the order "not
// consulted" ("N"): no client ever passes as allowed because the gateway was
// down; the start of shipping then asks a person to release the manifest.
class ConsultaClienteSefazLogic : public QObject {
    Q_OBJECT
public:
    enum class Cor { Preto, Vermelho, Verde };
    Q_ENUM(Cor)
    struct Linha {
        QString texto;
        Cor cor = Cor::Preto;
    };
    // How the last check ended.
    enum class Estado { NaoExecutada, Concluida, Falhou };

    static const QString kHistoricoConsulta;      // occurrence of a registry answer
    static const QString kHistoricoNaoConsultado; // occurrence of an order not consulted
    static const QString kMotivoBloqueio;         // block history of an inactive taxpayer
    static const QString kSemPedidos;             // the text when no order needs the check

    ConsultaClienteSefazLogic(Session& session, QObject* parent = nullptr);
    ~ConsultaClienteSefazLogic() override;

    // Whether the manifest has an order whose category asks for the check
    // (false for a manifest without orders).
    bool PossuiPedidoParaConsulta(qint64 romaneio) const;
    // Forgets the outcome of an earlier check: nobody blocked, nothing
    // pending, not run.
    void reinicia();
    // Runs the check of the manifest. Database failures outside the lookups
    // stop it and go on to the caller (estado() is then Falhou).
    void ConsultaRomaneio(qint64 romaneio);
    // The latest block type of the client's history ("B" = blocked); "N"
    // when it has none.
    QString RetornaTipoBloqueio(int codigoCliente) const;

    // Writers, one statement each.
    void AtualizaSituacaoPedido(const QString& situacao, int tipo, qint64 pedido) const;
    void GravaOcorrencia(const QString& cnpj, const QString& historico, int codigoCliente) const;
    void GravaHistoricoBloqueio(int codigoCliente) const;

    // Lets an authorised user release a manifest with orders not consulted:
    // without the permission flag a warning is shown and the caller's action
    // ends (ActionAborted); with it, the result of the shipping login.
    bool validarPedidosSemConsulta();
    // The shipping login dialog; true when the password was proved.
    std::function<bool()> loginExpedicao;

    bool bloqueado() const { return m_bloqueado; }
    const QString& sMsg() const { return m_sMsg; }
    int qtdeNaoConsultado() const { return m_qtdeNaoConsultado; }
    Estado estado() const { return m_estado; }
    // The table of the last check (or the text that replaced it).
    const QList<Linha>& linhas() const { return m_linhas; }
    const QString& texto() const { return m_texto; }
    SefazLookup& lookup() const { return *m_sefaz; }

Q_SIGNALS:
    void limpo();
    void textoDefinido(const QString& texto);
    void progressoIniciado(int maximo, const QString& rotulo);
    void progressoAvancado(int valor);
    void linhaAdicionada(const QString& texto, ConsultaClienteSefazLogic::Cor cor);

private:
    void AdicionaLinha(const QString& texto, Cor cor);
    void bloqueia(int codigoCliente);

    Session& m_session;
    std::unique_ptr<SefazLookup> m_sefaz;
    bool m_bloqueado = false;
    QString m_sMsg;
    int m_qtdeNaoConsultado = 0;
    Estado m_estado = Estado::NaoExecutada;
    QList<Linha> m_linhas;
    QString m_texto;
};
