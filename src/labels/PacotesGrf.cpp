/*
 * Lists GRF packages, collects their files and sends the chosen files to a printer, logging each
 * success. Pacotes::abrir loads the packages and the layouts whose ids sit in the session's
 * IN-list under key 99, and it preselects the packages those layouts use. arquivos fills the
 * IN-list under key 1 with the selected packages and reads their files. enviar then delivers each
 * selected file's content through the transport and inserts a row into ARQUIVOS_GRF_IMPRESSAO. The
 * session's IN-list is the state these queries share, so its keys must be filled before the
 * queries run.
 */
#include "PacotesGrf.h"

#include "Database.h"
#include "Errors.h"
#include "Interaction.h"
#include "LabelSender.h"
#include "PortasImpressora.h"
#include "PrinterPorts.h"
#include "PrinterTransport.h"
#include "Session.h"
#include "SharedServices.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace grf {
namespace {

// These IN-list keys must match the CHAVE literals written in the queries below: 99 for layouts, 1
// for packages.
constexpr int kChaveLayouts = 99;
constexpr int kChavePacotes = 1;

const QString kPacotesSql =
    QStringLiteral("SELECT /*PRG #7843*/ 0 AS SELECIONADO, P.* FROM ZARLO_PCP.PACOTE_GRF P ORDER BY P.ID_PACOTE_GRF");
const QString kLayoutsSql =
    QStringLiteral("SELECT /*PRG #7843*/ L.ID_LAYOUT_EXP, L.DESCRICAO FROM ZARLO_VEN.LAYOUT_EXP L"
                   " WHERE L.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM ZARLO.CLAUSULA_IN C WHERE C.CHAVE = 99)"
                   " ORDER BY L.ID_LAYOUT_EXP");
// These are the packages linked to any listed layout; abrir preselects them.
const QString kPacotesLayoutsSql =
    QStringLiteral("SELECT /*PRG #7843*/ DISTINCT G.ID_PACOTE_GRF FROM ZARLO_VEN.LAYOUT_EXP_GRF G"
                   " WHERE G.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM ZARLO.CLAUSULA_IN C WHERE C.CHAVE = 99)"
                   " ORDER BY G.ID_PACOTE_GRF");
const QString kArquivosSql =
    QStringLiteral("SELECT /*PRG #7843*/ A.ID_ARQUIVOS_GRF, A.NOME_ARQUIVO, P.DESCRICAO AS DESCRICAO_PACOTE"
                   "  FROM ZARLO_PCP.ARQUIVOS_GRF A"
                   "  JOIN ZARLO_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = A.ID_PACOTE_GRF"
                   " WHERE A.ID_PACOTE_GRF IN (SELECT C.NUMERO FROM ZARLO.CLAUSULA_IN C WHERE C.CHAVE = 1)"
                   " ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF");
// A file's content is fetched one file at a time, only when it is about to be sent.
const QString kConteudoSql = QStringLiteral(
    "SELECT /*PRG #7843*/ A.ARQUIVO FROM ZARLO_PCP.ARQUIVOS_GRF A WHERE A.ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF");
// The database supplies the id, from the sequence, along with the timestamp and the user; only the
// file, package, name, workstation and port are bound.
const QString kLogSql = QStringLiteral(
    "INSERT /*PRG #7843*/ INTO ZARLO_PCP.ARQUIVOS_GRF_IMPRESSAO"
    " (ID_ARQUIVOS_GRF_IMPRESSAO, ID_ARQUIVOS_GRF, DESCRICAO_PACOTE, NOME_ARQUIVO, DATA_IMPRESSAO,"
    "  USUARIO_IMPRESSAO, ESTACAO_TRABALHO, PORTA_IMPRESSAO)"
    " VALUES (nextval('zarlo_pcp.sq_arquivos_grf_impressao'), :ID_ARQUIVOS_GRF, :DESCRICAO_PACOTE, :NOME_ARQUIVO,"
    "         LOCALTIMESTAMP(0), TRIM(ZARLO.USUARIO()), :ESTACAO_TRABALHO, :PORTA_IMPRESSAO)");

} // namespace

void Pacotes::abrir()
{
    // Both lists are rebuilt from scratch, so reopening drops any earlier selection.
    m_pacotes.clear();
    m_layouts.clear();
    QSqlQuery pacotes = m_session.db.exec(kPacotesSql);
    while (pacotes.next()) {
        m_pacotes.append({pacotes.value(QStringLiteral("id_pacote_grf")).toLongLong(),
                          pacotes.value(QStringLiteral("descricao")).toString(), false});
    }
    QSqlQuery layouts = m_session.db.exec(kLayoutsSql);
    while (layouts.next())
        m_layouts.append({layouts.value(0).toLongLong(), layouts.value(1).toString()});
    QSet<qint64> necessarios;
    QSqlQuery ligados = m_session.db.exec(kPacotesLayoutsSql);
    while (ligados.next())
        necessarios.insert(ligados.value(0).toLongLong());
    // Preselection overwrites every flag: a package not linked to a listed layout ends up
    // unselected.
    for (Pacote& p : m_pacotes)
        p.selecionado = necessarios.contains(p.id);
}

void Pacotes::selecionarTodos()
{
    for (Pacote& p : m_pacotes)
        p.selecionado = true;
}

void Pacotes::desmarcarTodos()
{
    for (Pacote& p : m_pacotes)
        p.selecionado = false;
}

void Pacotes::inverterSelecao()
{
    for (Pacote& p : m_pacotes)
        p.selecionado = !p.selecionado;
}

bool Pacotes::arquivos(const QString& pastaPorta, QString* porta, QList<Arquivo>* arquivos)
{
    // The package IN-list is cleared before the port check, so an empty port leaves it empty.
    m_session.services.clearInList(kChavePacotes);
    *porta = portasimpressora::portaGrf(pastaPorta);
    // An empty port stops here with an error dialog, and `arquivos` is left untouched.
    if (porta->isEmpty()) {
        seam::showError(m_session.ui.dialogs, QStringLiteral("A porta de impressão não foi selecionada!"));
        return false;
    }
    for (const Pacote& p : m_pacotes) {
        if (p.selecionado)
            m_session.services.addInListMember(kChavePacotes, double(p.id));
    }
    arquivos->clear();
    QSqlQuery q = m_session.db.exec(kArquivosSql);
    // Every file starts out selected, with an empty status.
    while (q.next())
        arquivos->append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), true, QString()});
    // Both no selected package and selected packages without files end here.
    if (arquivos->isEmpty()) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
        return false;
    }
    return true;
}

void Pacotes::sair()
{
    // Only the layouts' key is cleared here; the packages' key is cleared at the start of each
    // arquivos call.
    m_session.services.clearInList(kChaveLayouts);
}

// The returned log holds one line per attempted file, with `falhas` counting the failures;
// `enviado` is set once any file is attempted.
ResultadoEnvio enviar(Session& session, PrinterTransport& transport, const PrinterPorts& mapa, const QString& porta,
                      QList<Arquivo>& arquivos)
{
    ResultadoEnvio out;
    seam::Dialogs& dialogs = session.ui.dialogs;
    // With no file selected, only the warning is shown and the empty result returned.
    const bool algum = std::any_of(arquivos.begin(), arquivos.end(), [](const Arquivo& a) { return a.selecionado; });
    if (!algum) {
        seam::warn(dialogs, QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        return out;
    }
    const QString upper = porta.trimmed().toUpper();
    std::optional<PrinterTarget> destino;
    // TSPRN and PRN, trimmed and in any case, skip the map and use the text-device target; any
    // other name goes through the map, which may resolve to nothing.
    if (upper == QLatin1String("TSPRN") || upper == QLatin1String("PRN"))
        destino = PrinterTarget{PrinterTarget::Kind::TextDevice, {}, {}, 0, {}};
    else
        destino = mapa.resolve(porta);

    for (Arquivo& a : arquivos) {
        if (!a.selecionado)
            continue;
        // The generic port is refused at the first selected file: nothing is sent, `enviado` stays
        // false and the closing message is skipped.
        if (porta == PrinterPorts::kGeneric) {
            seam::showError(dialogs, QStringLiteral("Porta inválida! (") + porta + QStringLiteral(")"));
            return out;
        }
        out.enviado = true;
        auto falhou = [&](const QString& linha) {
            out.log.append(linha);
            a.status = QStringLiteral("Falhou");
            ++out.falhas;
        };
        // An unresolved port fails each selected file with the same access-denied line, and the
        // loop goes on.
        if (!destino) {
            falhou(QStringLiteral("FALHA: Acesso Negado. Arquivo ") + a.nome);
            continue;
        }
        try {
            const QString conteudo = session.db.scalar(kConteudoSql, {{"ID_ARQUIVOS_GRF", a.id}}).toString();
            const printerio::Result r = transport.deliver(*destino, conteudo.toUtf8(), conteudo, a.nome);
            // An Open-stage failure reads as access denied, like an unresolved port; the other
            // stages get the stage's own message.
            if (r.stage == printerio::Result::Stage::Open) {
                falhou(QStringLiteral("FALHA: Acesso Negado. Arquivo ") + a.nome);
                continue;
            }
            if (!r.ok()) {
                falhou(QStringLiteral("FALHA: ") + LabelSender::mensagemFalha(r, porta) + QStringLiteral(". Arquivo ") +
                       a.nome);
                continue;
            }
            out.log.append(QStringLiteral("SUCESSO: Arquivo ") + a.nome + QStringLiteral(" OK!"));
            // A sent file is deselected, so calling again with the same list sends only the files
            // that failed.
            a.selecionado = false;
            a.status = QStringLiteral("Enviado com sucesso!");
            // The log insert commits in its own transaction.
            TransactionGuard registro(session.db);
            session.db.exec(kLogSql, {{"ID_ARQUIVOS_GRF", a.id},
                                      {"DESCRICAO_PACOTE", a.pacote},
                                      {"NOME_ARQUIVO", a.nome},
                                      {"ESTACAO_TRABALHO", session.services.workstationName()},
                                      {"PORTA_IMPRESSAO", porta}});
            registro.commit();
        } catch (const AppError& e) {
            // An AppError from the content query, the delivery or the log insert rolls back the
            // failed transaction before the file is counted as failed, and the loop moves on to
            // the next file.
            session.db.rollbackFailedTransaction();
            falhou(QStringLiteral("FALHA: ") + e.message() + QStringLiteral(". Arquivo ") + a.nome);
        }
    }
    // A single failure among any number of successes still gives the warning.
    if (out.falhas > 0)
        seam::warn(dialogs, QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));
    else
        seam::inform(dialogs, QStringLiteral("Procedimento de Envio concluído!"));
    return out;
}

} // namespace grf
