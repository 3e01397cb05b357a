#pragma once

#include "ControlModel.h"
#include "Dataset.h"
#include "Interaction.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class EnvioExpedicaoWebhook;
class ManifestList;
struct Session;

// Names of the closing detail's controls, shared by the logic (which decides
// on them) and the screen (whose widgets carry them).
namespace detalhe {
inline const QString TabCarga = QStringLiteral("TabCarga");
inline const QString TabCertificado = QStringLiteral("TabCertificado");
inline const QString PanelContainer = QStringLiteral("PanelContainer");
inline const QString PanelLacreNavio = QStringLiteral("PanelLacreNavio");
inline const QString PanelCtePedido = QStringLiteral("PanelCtePedido");
inline const QString PanelSeloFiscal = QStringLiteral("PanelSeloFiscal");
inline const QString PanelCarregamento = QStringLiteral("PanelCarregamento");
inline const QString EditData = QStringLiteral("EditData");
inline const QString EditPlaca = QStringLiteral("EditPlaca");
inline const QString ComboUF = QStringLiteral("ComboUF");
inline const QString EditPesagem = QStringLiteral("EditPesagem");
inline const QString B_Pesagem = QStringLiteral("B_Pesagem");
inline const QString EditCtePedido = QStringLiteral("EditCtePedido");
inline const QString EditGanchos = QStringLiteral("EditGanchos");
inline const QString EditPallet = QStringLiteral("EditPallet");
inline const QString DBGridCertificado = QStringLiteral("DBGridCertificado");
} // namespace detalhe

// What the closing detail screen (TF_ExpedicaoNovoRomaneioDetalhe) knows and
// does without its widgets. It edits the manifest list's current row in
// place: the show step prepares the row and decides which controls show,
// the exit checks fill names and refuse bad codes, the lookups offer codes,
// the health certificates are written as they are posted, and the save
// validates the row, writes it, exports it to the Protheus ERP and sends the
// shipping document just before the commit.
//
// A refusal says why in a message box and ends the step (ActionAborted);
// the screen keeps the focus where the logic asks for it.
class RomaneioDetalhe {
public:
    explicit RomaneioDetalhe(ManifestList& list);
    ~RomaneioDetalhe();
    RomaneioDetalhe(const RomaneioDetalhe&) = delete;
    RomaneioDetalhe& operator=(const RomaneioDetalhe&) = delete;

    ManifestList& list() const { return m_list; }
    Session& session() const { return m_session; }
    // The edited row: the list's current manifest.
    Dataset& romaneio() const;
    qint64 numero() const;

    // The user who opened the screen (the database user when empty).
    QString usuario;
    // The company's electronic invoice layout version ("3.10" when empty).
    QString versaoXmlNFE;

    // The orders of the manifest with their value.
    Dataset Q_Pedido;
    // The manifest's national health certificates (written as posted).
    Dataset Q_Certificado;
    // States: an empty entry, then every state.
    Dataset Q_UF;
    // Freight modalities: code and "code - description".
    Dataset Q_ModalidadePadrao;

    // Which controls show and take input (by the names above and the
    // controls' own names).
    ControlModel controls;
    // Input masks: the container number's (the export parameters', as the
    // plant writes edit masks; empty: none) and whether plates take one.
    QString mascaraContainer;
    bool mascaraPlaca = true;

    // Puts the focus on a control (set by the screen).
    std::function<void(const QString& control)> focus;

    // A lookup the screen runs with the module's dialogs.
    struct Pesquisa {
        enum class Dialogo {
            Global, // TF_PesquisaGlobal: word search on the first column (:wordsearch)
            Global5 // TF_PesquisaGlobal5: search on a chosen column
        };
        Dialogo dialogo = Dialogo::Global;
        QString sql;
        SqlParams params;
        int resultField = 1;  // Global: 1-based column of the value taken
        QString resultColumn; // Global5: column of the value taken
        QString orderField;   // Global5: column the rows are ordered by (empty: none)
        int defaultField = 1; // Global5: 1-based column searched at first
        int defaultOperator = 1;
    };
    // Runs a lookup: the value taken, null when nothing was chosen.
    std::function<QVariant(const Pesquisa&)> pesquisar;

    // The screen's show step.
    void FormShow();

    // Exit checks of the fields.
    void transportadoraExit();
    void motoristaExit();
    void entregadorExit(int qual); // 1 or 2
    void lacreExit();              // any of the four seal fields
    void setorEntregaExit();
    void pesagemExit();
    void veiculoExit();
    void ctePedidoExit();

    // Lookups (F3 or the button beside the field): the value chosen goes into
    // the field and the field's exit check runs.
    void pesquisaTransportadora();
    void pesquisaMotorista();
    void pesquisaEntregador(int qual);
    void pesquisaSetorEntrega();
    void pesquisaUF();
    void pesquisaVeiculo();
    void pesquisaPesagem();
    void pesquisaCtePedido();
    // The statements the lookups run (for tests and the screen's pictures).
    Pesquisa pesquisaDe(const QString& campo) const;

    // Health certificates: "Adiciona" appends a row; leaving the number
    // posts a row that has one (and appends the next) or drops one that has
    // none; "Exclui" deletes the current row at once.
    void adicionaCertificado();
    void certificadoColunaExit(bool proximo = true);
    void excluiCertificado();
    // Before a save: a pending certificate with a number is posted, one
    // without is dropped.
    void fechaCertificadoPendente();

    // The save: the list's check of the row before it is written
    // (installed as its beforePost while the screen lives), the work inside
    // the unit of work after the write (OnCommit) and the commit itself
    // (AroundCommit: the shipping document goes out just before it).
    void validar();
    void aoGravar(int tipo);
    void confirmarGravacao(const std::function<void()>& commit);

    // The figure the hooks may not exceed: the bone-in meat shipped on the
    // manifest; nothing when it has none.
    std::optional<double> carneComOsso() const;

private:
    QVariant valor(const char* campo) const;
    void define(const char* campo, const QVariant& valor);
    bool editando() const;
    QVariant parametro(const char* campo) const;
    // Runs the field's lookup and puts the value chosen into the field;
    // false when nothing was chosen.
    bool pesquisaCampo(const char* campo);
    void abrirDados();
    void limparCte();
    // Says `texto` in a box of the kind given, focuses `controle` (when
    // given) and ends the step.
    [[noreturn]] void recusa(seam::MessageKind tipo, const QString& texto, const QString& controle = {}) const;
    // Runs an exit check inside another step: its refusal was already said.
    void semInterromper(const std::function<void()>& check);
    // The employee's name into `campoNome`; refuses an inactive entity with
    // `mensagem`, when one is given.
    void funcionario(const char* campoCodigo, const char* campoNome, const QString& mensagem);
    void checaEntidadeAtiva(const QVariant& idEntidade, const QString& mensagem) const;
    void checaCtePedido();
    void checaVeiculo();

    ManifestList& m_list;
    Session& m_session;
    std::function<void(Dataset&)> m_beforePostAntes;
    std::unique_ptr<EnvioExpedicaoWebhook> m_envio;
    bool m_transportadoraChecada = false;
};
