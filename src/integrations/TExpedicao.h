#pragma once

#include "OrderedJson.h"
#include "TConexao.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct Session;

// The shipping document of one manifest, ready to post.
struct DocumentoExpedicao {
    QString chave;    // the manifest's number as the document writes it ("12", never "0012")
    QString operacao; // the operation letter: "I" closing, "D" reversal
    OrderedJson envelope;
    QByteArray corpo() const { return envelope.toCompactJson(); }
};

// The shipping document ("documento" = "Expedicao"): the manifest, its
// orders and their items, read on the session's connection (inside the
// caller's transaction, so it sees what the caller has written) and sent to
// the resource "Expedicao" of the integration API "TolvanicWebhooks".
//
// Orders come in order of their key, items in order of theirs, so that the
// same manifest always gives the same bytes. Numbers carry at most 15
// significant digits; the key and the order and product numbers are written
// as the numbers they stand for.
class TExpedicao {
public:
    static const QString kNomeApi;   // "TolvanicWebhooks"
    static const QString kRecurso;   // "Expedicao"
    static const QString kDocumento; // "Expedicao"

    explicit TExpedicao(Session& session);
    ~TExpedicao();
    TExpedicao(const TExpedicao&) = delete;
    TExpedicao& operator=(const TExpedicao&) = delete;

    // Builds and posts the document. "OK" when the document was accepted or
    // the resource is not enabled; otherwise the error text. Raises nothing.
    // `AJsonRetorno` "N" judges the reply's status pair (both screens use it).
    QString Post_Expedicao(const QString& ASequencial_Romaneio, const QString& AOperacao, const QString& AJsonRetorno);

    // Whether the resource is enabled (the shared integration check).
    bool habilitado() const;
    // Reads the manifest and builds its document. Raises AppError with the
    // reason ("Romaneio 12 está incompleto, verifique o número do lacre no
    // Encerramento!", "... não existe pedidos.", "O Pedido Número ... não
    // existe Itens, Processo parou.", a key or number that is not a number).
    // Inside a transaction a failed read leaves the transaction usable.
    DocumentoExpedicao montarDocumento(const QString& ASequencial_Romaneio, const QString& AOperacao);
    // Posts a built document (always an HTTP POST; the log records the
    // document's operation). Raises nothing for the peer's or the network's
    // failures: the result says.
    TConexao::Resultado postar(const DocumentoExpedicao& documento, bool julgarStatus = true);
    // The same document with the opposite operation ("I" and "D" swapped);
    // nullopt for other operations.
    static std::optional<DocumentoExpedicao> operacaoOposta(const DocumentoExpedicao& documento);

private:
    QString servico();

    Session& m_session;
    std::unique_ptr<TConexao> m_conexao;
    std::optional<QString> m_servico;
};

// The posting step of the screens: nothing when the resource is not enabled;
// otherwise builds and posts the document and raises, when it was not
// accepted, "Erro ao comunicar com o WebHooks " + "\r" + the reason.
void EnviarExpedicaoWebhook(Session& session, const QString& ASequencial_Romaneio, const QString& AOperacao);

// The shipping document inside a save, for the closing and its reversal:
//
//   EnvioExpedicaoWebhook envio(session, romaneio, "I");   // or "D"
//   ... inside the transaction, while the manifest still has its seal
//       (after the closing wrote it; before the reversal clears it):
//   envio.montar();           // the document, built from the database
//   ... the rest of the database work ...
//   envio.confirmar([&] { tx.commit(); });
//
// confirmar() posts the document just before the commit (a refusal
// raises and the caller rolls back); when the commit then fails after the
// peer accepted the document, the peer is sent the opposite operation and the
// user is told what the peer was left with; then the commit's error goes on.
class EnvioExpedicaoWebhook {
public:
    EnvioExpedicaoWebhook(Session& session, const QString& romaneio, const QString& operacao);
    ~EnvioExpedicaoWebhook();

    // Builds the document, when the resource is enabled. Raises
    // "Erro ao comunicar com o WebHooks \r" + the reason.
    void montar();
    // Posts it (building it first if montar was not called). Raises
    // "Erro ao comunicar com o WebHooks \r" + the reason unless accepted.
    void enviar();
    // After a failed commit: sends the peer the opposite operation when it had
    // accepted the document. Returns what the user should be told (empty when
    // nothing had been sent). Raises nothing.
    QString desfazer();
    // Posts the document and runs `commit`; when `commit` raises after the
    // document was accepted, tells the peer the opposite operation, warns the
    // user (through the session's dialogs) and raises the commit's error
    // again.
    void confirmar(const std::function<void()>& commit);

    bool habilitado() const { return m_habilitado; }
    bool aceito() const { return m_aceito; }
    const std::optional<DocumentoExpedicao>& documento() const { return m_documento; }

private:
    Session& m_session;
    QString m_romaneio;
    QString m_operacao;
    std::unique_ptr<TExpedicao> m_expedicao;
    std::optional<DocumentoExpedicao> m_documento;
    bool m_verificado = false;
    bool m_habilitado = false;
    bool m_aceito = false;
};
