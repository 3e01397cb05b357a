#pragma once

#include "BlockingHttp.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

struct Session;
namespace seam {
class Workstation;
}

// A state tax registry (SEFAZ) registration as the company's NF-e gateway
// ("Manager eDoc") reports it, with the reply it came in.
struct TXMLCadastro {
    QString XML;              // the gateway's reply
    QString SituacaoRetorno;  // cStat of the reply; empty when there is no registry answer
    QString MotivoRetorno;    // xMotivo, or why there is no registry answer
    QString SituacaoCadastro; // cSit of the registration ("1" = active)
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
};

// Time limits of the gateway request, read from the environment of the
// workstation (milliseconds; a missing, non-numeric or non-positive value
// keeps the default):
//   EXPEDICAO_NFE_CONNECT_TIMEOUT_MS  reaching the gateway, TLS included (5000)
//   EXPEDICAO_NFE_READ_TIMEOUT_MS     waiting for the reply's next bytes (12000)
HttpTimeouts nfeGatewayTimeouts(const seam::Workstation& workstation);

// The registration lookup of a client's CNPJ in its state's tax registry,
// through the NF-e gateway of the current company. The suite knows it as the
// "Consulta Cadastro" form (TF_SEFAZ); the shipping module never shows that
// form, only runs its lookup, so here it is a plain class without widgets
// that keeps the suite's names for the lookup and its record.
//
// The gateway answers GET <base>/ManagerAPIWeb/nfe/conscad with the
// registry's XML reply (cStat, xMotivo and one infCad block per
// registration). Replies are cached in ZARLO.CACHE_CADASTRO for 24 hours.
class SefazLookup {
public:
    // ConsultaCNPJ results.
    enum Resultado {
        Ativo = 0,          // the registration is active
        Inativo = 1,        // the registration is not active
        OutraSituacao = -1, // the registry answered something else (e.g. not a taxpayer in the state)
        NaoConsultado = 9,  // no registry answer: gateway unreachable, failing, not configured...
    };

    explicit SefazLookup(Session& session);
    ~SefazLookup();
    SefazLookup(const SefazLookup&) = delete;
    SefazLookup& operator=(const SefazLookup&) = delete;

    // Looks up one registration. The gateway settings are always those of the
    // session's current company; `codigoEmpresa` is only kept. Never raises
    // for a lookup that fails: the result is NaoConsultado and
    // cadastro().MotivoRetorno says why.
    int ConsultaCNPJ(int codigoEmpresa, const QString& cnpj, const QString& uf);

    // Empties the record.
    void Inicializa(int codigoEmpresa);
    const TXMLCadastro& cadastro() const { return m_cadastro; }
    int codigoEmpresa() const { return m_codigoEmpresa; }

    // The text between the first "<tag>" and the first "</tag>" of the text;
    // empty when either is missing. Plain text search: no attributes,
    // namespaces or nesting.
    static QString GetValueTag(const QString& sTag, const QString& sXML);
    // Whether the substring occurs (case-sensitive).
    static bool FindString(const QString& sSubString, const QString& sString);
    // Decodes HTML character references (&amp;, &ccedil;, &#231;, &#xE7;);
    // unknown ones stay as they are (RegistryReply.h).
    static QString decodeHtmlReferences(const QString& text);

private:
    // A lookup's outcome: the record (fields of the first registration) and
    // every registration of the reply, in order.
    struct Consulta {
        TXMLCadastro registro;
        QList<TXMLCadastro> blocos;
    };
    struct Gateway;

    // Fills the outcome from the cache or the gateway; never raises.
    Consulta ConsultaCadastroEDoc(const QString& cnpj, const QString& uf);
    QString cachedReply(const QString& cnpj, const QString& uf) const;
    void storeInCache(const QString& cnpj, const QString& uf, const QString& xml) const;
    QString inscricaoEstadualCliente(const QString& cnpj) const;
    TXMLCadastro registration(const QHash<QString, QString>& block) const;

    Session& m_session;
    std::unique_ptr<BlockingHttpClient> m_http;
    TXMLCadastro m_cadastro;
    int m_codigoEmpresa = 0;
};
