/*
 * Builds the shipping document of one manifest from three reads (the manifest, its orders, their
 * items) and posts it through TConexao, either as a one-shot call that returns text or as a step
 * of a save. TExpedicao owns the connection and a cached service path: montarDocumento reads under
 * a savepoint and returns a DocumentoExpedicao, and postar sends its envelope by POST.
 * EnvioExpedicaoWebhook wraps one TExpedicao for a save. montar checks the resource once and
 * builds the document, and enviar posts it. confirmar posts and then commits, and desfazer sends
 * the opposite operation if the commit fails after the peer accepted. Building and posting
 * failures reach EnvioExpedicaoWebhook's callers as AppError with a fixed prefix, while
 * Post_Expedicao returns them as text.
 */
#include "TExpedicao.h"

#include "Database.h"
#include "Errors.h"
#include "Interaction.h"
#include "Session.h"
#include "SharedServices.h"

#include <QHash>
#include <QSqlQuery>

#include <initializer_list>

const QString TExpedicao::kNomeApi = QStringLiteral("TolvanicWebhooks");
const QString TExpedicao::kRecurso = QStringLiteral("Expedicao");
const QString TExpedicao::kDocumento = QStringLiteral("Expedicao");

namespace {

// Prefix of every error EnvioExpedicaoWebhook raises; the trailing carriage return puts the reason
// on a line of its own.
const QString kFalhaWebhooks = QStringLiteral("Erro ao comunicar com o WebHooks \r");

// The manifest: only a sealed one has a document. Numbers come as their
// exact decimal text, dates already in the document's form.
const QString kDadosExpedicao =
    QStringLiteral("SELECT r.codigo_empresa::text AS codigo_empresa,"
                   "       r.sequencial_romaneio::text AS numero_romaneio,"
                   "       to_char(r.data, 'YYYY-MM-DD HH24:MI:SS') AS data_emissao,"
                   "       to_char(r.data_saida, 'YYYY-MM-DD HH24:MI:SS') AS data_encerramento,"
                   "       r.numero_lacre AS numero_lacre,"
                   "       coalesce(p.peso_liquido, 0)::text AS peso_liquido,"
                   "       coalesce(p.peso_bruto, 0)::text AS peso_bruto,"
                   "       r.placa_veiculo AS placa,"
                   "       r.valor_frete::text AS valor_frete,"
                   "       t.sequencial_transportadora::text AS codigo_transportadora,"
                   "       r.sequencial_romaneio::text AS id_documento"
                   "  FROM zarlo_ven.romaneio r"
                   "  LEFT JOIN zarlo_ven.transportadora t ON t.sequencial_transportadora = r.sequencial_transportadora"
                   "  LEFT JOIN zarlo_pec.pesagem p ON p.id_pesagem = r.id_pesagem"
                   " WHERE r.sequencial_romaneio = :sequencial_romaneio"
                   "   AND NULLIF(r.numero_lacre, '') IS NOT NULL");

// Column 0, the order key, only matches orders to their items and is not written; ordering by it
// keeps the document's bytes the same for the same manifest.
const QString kPedidos =
    QStringLiteral("SELECT ped.sequencial_pedido, ped.numero_pedido AS numero_pedido, c.cgc AS cnpj"
                   "  FROM zarlo_ven.pedido ped"
                   "  JOIN zarlo_fin.cliente c ON c.codigo_cliente = ped.codigo_cliente"
                   " WHERE ped.sequencial_romaneio = :sequencial_romaneio"
                   " ORDER BY ped.sequencial_pedido");

// Every item of the manifest's orders, also those with nothing shipped.
const QString kItens =
    QStringLiteral("SELECT itp.sequencial_pedido, p.codigo_produto AS codigo_produto,"
                   "       itp.quantidade_expedido::text AS quantidade, itp.quantidade_peso::text AS peso"
                   "  FROM zarlo_ven.item_pedido itp"
                   "  JOIN zarlo_ven.produto p ON p.sequencial_produto = itp.sequencial_produto"
                   "  JOIN zarlo_ven.pedido ped ON ped.sequencial_pedido = itp.sequencial_pedido"
                   " WHERE ped.sequencial_romaneio = :sequencial_romaneio"
                   " ORDER BY itp.sequencial_pedido, itp.sequencial_item_pedido");

// How valor writes a column: Numero as a JSON number, Texto as a string, DataHora as a string or
// null.
enum class Tipo { Numero, Texto, DataHora };
struct Coluna {
    const char* chave;
    Tipo tipo;
};

// A column's value as the document writes it: an empty number is 0, an empty
// text "", an empty date-time null.
OrderedJson valor(const QVariant& v, const Coluna& coluna)
{
    // A SQL NULL and an empty string both become an empty text here, so each type below treats
    // them alike.
    const QString texto = v.isNull() ? QString() : v.toString();
    switch (coluna.tipo) {
    case Tipo::Texto:
        return OrderedJson::string(texto);
    case Tipo::DataHora:
        return texto.isEmpty() ? OrderedJson::null() : OrderedJson::string(texto);
    case Tipo::Numero: {
        // Blank or whitespace-only text counts as empty; e.g. a null valor_frete reaches here as
        // an empty text and is written as 0.
        if (texto.trimmed().isEmpty())
            return OrderedJson::number(qint64(0));
        // A text OrderedJson::number cannot read raises AppError naming the column and showing at
        // most 40 characters of the value.
        const std::optional<OrderedJson> n = OrderedJson::number(texto);
        if (!n)
            throw AppError(QStringLiteral("O valor \"%1\" de %2 não é um número.")
                               .arg(texto.left(40), QString::fromLatin1(coluna.chave)));
        return *n;
    }
    }
    // Reached only for a Tipo value outside the three named ones.
    return OrderedJson::null();
}

// The row's columns from `primeira` on, as an object keyed by `colunas`.
OrderedJson objeto(const QSqlQuery& q, int primeira, std::initializer_list<Coluna> colunas)
{
    // Columns are taken by position: the n-th entry of `colunas` reads column primeira + n, so the
    // list must follow the SELECT's column order; e.g. objeto(iq, 1, ...) skips the order key in
    // column 0.
    OrderedJson o = OrderedJson::object();
    int i = primeira;
    for (const Coluna& c : colunas)
        o.insert(QString::fromLatin1(c.chave), valor(q.value(i++), c));
    return o;
}

// An AppError gives its own message; any other exception gives its what() text, decoded with the
// local 8-bit codec.
QString messageOf(const std::exception& e)
{
    const auto* app = dynamic_cast<const AppError*>(&e);
    return app ? app->message() : QString::fromLocal8Bit(e.what());
}

// Only operations starting with "I" or "D" have an opposite; any other gives an empty text, which
// operacaoOposta turns into nullopt.
QString operacaoOpostaLetra(const QString& operacao)
{
    if (operacao.startsWith(QLatin1Char('I')))
        return QStringLiteral("D");
    if (operacao.startsWith(QLatin1Char('D')))
        return QStringLiteral("I");
    return QString();
}

} // namespace

// The TConexao lives as long as this object, so what it looked up serves both the posting and a
// later opposite posting.
TExpedicao::TExpedicao(Session& session) : m_session(session), m_conexao(std::make_unique<TConexao>(session)) {}

TExpedicao::~TExpedicao() = default;

bool TExpedicao::habilitado() const
{
    return m_conexao->RecursoHabilitado(kNomeApi, kRecurso);
}

// Looked up once per object and kept in m_servico; later calls return the cached path without
// asking TConexao again.
QString TExpedicao::servico()
{
    if (!m_servico)
        m_servico = m_conexao->RetornaNomeServico(kNomeApi, kRecurso);
    return *m_servico;
}

DocumentoExpedicao TExpedicao::montarDocumento(const QString& ASequencial_Romaneio, const QString& AOperacao)
{
    // The key is trimmed and parsed as a 64-bit integer, so " 0012" gives 12 and chave "12"; a
    // non-numeric text raises before any read.
    bool ok = false;
    const qint64 romaneio = ASequencial_Romaneio.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' não é um número de romaneio válido.").arg(ASequencial_Romaneio.left(40)));
    const QString chave = QString::number(romaneio);

    DocumentoExpedicao documento;
    documento.chave = chave;
    documento.operacao = AOperacao;
    // The envelope gets the operation word of RetornaOperacao, e.g. "I" gives "insert"; "dados" is
    // inserted only after all three reads succeed.
    documento.envelope = TConexao::RetornaHeadJson(kDocumento, TConexao::RetornaOperacao(AOperacao), chave);

    // A failed read inside the caller's transaction must not leave it
    // unusable: the reads run under a savepoint of their own.
    m_session.db.withSavepoint([&] {
        // Looked up now, so that a later post (the opposite operation after a
        // failed commit) needs nothing more from the session's connection.
        servico();
        const SqlParams chaveRomaneio{{QStringLiteral("sequencial_romaneio"), romaneio}};
        QSqlQuery dq = m_session.db.exec(kDadosExpedicao, chaveRomaneio);
        // No row means either no such manifest or one whose seal is empty, since the query filters
        // on numero_lacre; both give the "incompleto" message.
        if (!dq.next())
            throw AppError(QStringLiteral("Romaneio ") + chave +
                           QStringLiteral(" está incompleto, verifique o número do lacre no Encerramento!"));
        // The eleven entries follow the eleven columns of kDadosExpedicao's SELECT, starting at
        // column 0.
        OrderedJson dados = objeto(dq, 0,
                                   {{"codigo_empresa", Tipo::Numero},
                                    {"numero_romaneio", Tipo::Numero},
                                    {"data_emissao", Tipo::DataHora},
                                    {"data_encerramento", Tipo::DataHora},
                                    {"numero_lacre", Tipo::Texto},
                                    {"peso_liquido", Tipo::Numero},
                                    {"peso_bruto", Tipo::Numero},
                                    {"placa", Tipo::Texto},
                                    {"valor_frete", Tipo::Numero},
                                    {"codigo_transportadora", Tipo::Numero},
                                    {"id_documento", Tipo::Numero}});

        // next() leaves the cursor on the first order, which the do/while below consumes before
        // advancing.
        QSqlQuery pq = m_session.db.exec(kPedidos, chaveRomaneio);
        if (!pq.next())
            throw AppError(QStringLiteral("Romaneio ") + chave + QStringLiteral(" não existe pedidos."));

        // Items are grouped by order key once, so each order finds its items without another
        // query; each list keeps the query's item order.
        QHash<qint64, QList<OrderedJson>> itensPorPedido;
        QSqlQuery iq = m_session.db.exec(kItens, chaveRomaneio);
        while (iq.next()) {
            itensPorPedido[iq.value(0).toLongLong()].append(objeto(
                iq, 1, {{"codigo_produto", Tipo::Numero}, {"quantidade", Tipo::Numero}, {"peso", Tipo::Numero}}));
        }

        OrderedJson pedidos = OrderedJson::array();
        do {
            OrderedJson pedido = objeto(pq, 1, {{"numero_pedido", Tipo::Numero}, {"cnpj", Tipo::Texto}});
            // An order with no item rows gets an empty list and stops the build, naming the order
            // by the text of its numero_pedido.
            const QList<OrderedJson> itens = itensPorPedido.value(pq.value(0).toLongLong());
            if (itens.isEmpty())
                throw AppError(QStringLiteral("O Pedido Número ") +
                               pedido.find(QStringLiteral("numero_pedido"))->text() +
                               QStringLiteral(" não existe Itens, Processo parou."));
            OrderedJson lista = OrderedJson::array();
            for (const OrderedJson& item : itens)
                lista.append(item);
            pedido.insert(QStringLiteral("itens"), lista);
            pedidos.append(pedido);
        } while (pq.next());
        dados.insert(QStringLiteral("pedidos"), pedidos);
        documento.envelope.insert(QStringLiteral("dados"), dados);
    });
    return documento;
}

// Always sends operation "I", so TConexao issues a POST; the log still records the document's own
// operation (e.g. "D" for a reversal) through operacaoLog.
TConexao::Resultado TExpedicao::postar(const DocumentoExpedicao& documento, bool julgarStatus)
{
    TConexao::Envio envio;
    envio.nomeApi = kNomeApi;
    // Every document goes by POST; its operation is in the document.
    envio.operacao = QStringLiteral("I");
    envio.servico = servico();
    envio.chave = documento.chave;
    // corpo() serialises the envelope to compact JSON on each call.
    envio.corpo = documento.corpo();
    envio.operacaoLog = documento.operacao;
    envio.julgarStatus = julgarStatus;
    return m_conexao->enviar(envio);
}

// Copies the document and changes only the letter and the envelope's "operacao" word; chave and
// "dados" stay as built, e.g. "I" becomes "D" with "delete".
std::optional<DocumentoExpedicao> TExpedicao::operacaoOposta(const DocumentoExpedicao& documento)
{
    const QString oposta = operacaoOpostaLetra(documento.operacao);
    if (oposta.isEmpty())
        return std::nullopt;
    DocumentoExpedicao d = documento;
    d.operacao = oposta;
    d.envelope.insert(QStringLiteral("operacao"), OrderedJson::string(TConexao::RetornaOperacao(oposta)));
    return d;
}

QString TExpedicao::Post_Expedicao(const QString& ASequencial_Romaneio, const QString& AOperacao,
                                   const QString& AJsonRetorno)
{
    // Any exception from building or posting becomes the returned text, so this method never
    // raises.
    try {
        // A resource that is not enabled counts as success: nothing is read or sent.
        if (!habilitado())
            return QStringLiteral("OK");
        const DocumentoExpedicao documento = montarDocumento(ASequencial_Romaneio, AOperacao);
        // Only the exact text "N" judges the reply's status; any other value posts with
        // julgarStatus false.
        const TConexao::Resultado r = postar(documento, AJsonRetorno == QLatin1String("N"));
        if (r.aceito)
            return r.texto;
        // Not accepted: the user message when TConexao marked it to be raised, otherwise the
        // result text (the reply or an error object).
        return r.levanta ? r.erro : r.texto;
    } catch (const std::exception& e) {
        return messageOf(e);
    }
}

// One-shot posting with no commit after it, so desfazer is never called here.
void EnviarExpedicaoWebhook(Session& session, const QString& ASequencial_Romaneio, const QString& AOperacao)
{
    EnvioExpedicaoWebhook envio(session, ASequencial_Romaneio, AOperacao);
    envio.enviar();
}

EnvioExpedicaoWebhook::EnvioExpedicaoWebhook(Session& session, const QString& romaneio, const QString& operacao)
    : m_session(session), m_romaneio(romaneio), m_operacao(operacao)
{}

EnvioExpedicaoWebhook::~EnvioExpedicaoWebhook() = default;

void EnvioExpedicaoWebhook::montar()
{
    // The enabled check uses the shared services, not TConexao, and runs once per object.
    if (!m_verificado) {
        m_habilitado = m_session.services.integrationResourceConfigured(TExpedicao::kNomeApi, TExpedicao::kRecurso);
        m_verificado = true;
    }
    // Disabled, or already built: montar followed by enviar reads the database only once.
    if (!m_habilitado || m_documento)
        return;
    try {
        // Created only when the resource is enabled, and kept for enviar and desfazer.
        if (!m_expedicao)
            m_expedicao = std::make_unique<TExpedicao>(m_session);
        m_documento = m_expedicao->montarDocumento(m_romaneio, m_operacao);
    } catch (const std::exception& e) {
        // m_documento stays empty after a failure, so a later montar or enviar tries the build
        // again.
        throw AppError(kFalhaWebhooks + messageOf(e));
    }
}

void EnvioExpedicaoWebhook::enviar()
{
    montar();
    // montar left the resource disabled: nothing is posted and m_aceito stays false.
    if (!m_habilitado)
        return;
    TConexao::Resultado r;
    try {
        // postar reports the peer's and the network's failures in the result; anything it still
        // raises is wrapped with the same prefix.
        r = m_expedicao->postar(*m_documento);
    } catch (const std::exception& e) {
        throw AppError(kFalhaWebhooks + messageOf(e));
    }
    // Raising leaves m_aceito false, so confirmar never reaches the commit and desfazer has
    // nothing to undo.
    if (!r.aceito)
        throw AppError(kFalhaWebhooks + r.erro);
    // desfazer acts only when this is set, so it must follow acceptance and nothing else.
    m_aceito = true;
}

QString EnvioExpedicaoWebhook::desfazer()
{
    // Empty text means nothing was accepted and the user needs no warning.
    if (!m_aceito || !m_documento)
        return QString();
    // Cleared before posting, so a second call returns empty whatever the opposite posting did.
    m_aceito = false;
    const QString romaneio = m_documento->chave;
    const std::optional<DocumentoExpedicao> oposto = TExpedicao::operacaoOposta(*m_documento);
    if (!oposto)
        return QStringLiteral("A gravação do romaneio %1 falhou depois que o WebHooks aceitou o documento, e esta "
                              "operação não tem operação contrária: verifique o romaneio no sistema de destino.")
            .arg(romaneio);
    QString falha;
    // Every failure is caught, because desfazer runs inside confirmar's catch, where a new
    // exception would replace the commit's error.
    try {
        const TConexao::Resultado r = m_expedicao->postar(*oposto);
        if (!r.aceito)
            falha = r.erro;
    } catch (const std::exception& e) {
        falha = messageOf(e);
    }
    // The word shown comes from RetornaOperacao, e.g. an opposite "D" is shown as "delete".
    const QString palavra = TConexao::RetornaOperacao(oposto->operacao);
    if (falha.isEmpty())
        return QStringLiteral("A gravação do romaneio %1 falhou depois que o WebHooks aceitou o documento. O WebHooks "
                              "foi avisado com a operação contrária (%2).")
            .arg(romaneio, palavra);
    return QStringLiteral("A gravação do romaneio %1 falhou depois que o WebHooks aceitou o documento, e o aviso com "
                          "a operação contrária (%2) também falhou:\r%3\rVerifique o log de integração.")
        .arg(romaneio, palavra, falha);
}

void EnvioExpedicaoWebhook::confirmar(const std::function<void()>& commit)
{
    // Posting comes first: a refusal raises here, commit never runs and the caller rolls back.
    enviar();
    try {
        commit();
    } catch (...) {
        const QString aviso = desfazer();
        if (!aviso.isEmpty())
            seam::warn(m_session.ui.dialogs, aviso);
        // The commit's own exception goes on to the caller, after any warning has been shown.
        throw;
    }
}
