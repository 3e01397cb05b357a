/*
 * Checks the typed manifest, family and group codes and fills IN-lists 8 and 9 with them. It then
 * loads the report data and builds the pages with the header texts. Invalid input goes through
 * recusa(), which warns and throws ActionAborted, so the whole action stops. montar() feeds
 * visualiza() and imprime(). prepararGrupos() only prepares list 8 for the group lookup.
 */
#include "RelatorioExpedicao.h"

#include "Database.h"
#include "Errors.h"
#include "RelatorioExpedicaoLayout.h"
#include "RelatorioExpedicaoSql.h"
#include "Session.h"
#include "SharedServices.h"

namespace {

constexpr int kListaFamilias = 8;
constexpr int kListaGrupos = 9;

// Shows the warning and then throws. Being [[noreturn]], it lets a caller go on after a failed
// check without an else branch.
[[noreturn]] void recusa(Session& session, const QString& text)
{
    seam::warn(session.ui.dialogs, text);
    throw ActionAborted();
}

} // namespace

const QString& RelatorioExpedicao::pesquisaFamilias()
{
    return relatoriosql::kPesquisaFamilias;
}

const QString& RelatorioExpedicao::pesquisaGrupos()
{
    return relatoriosql::kPesquisaGrupos;
}

const QString RelatorioExpedicao::kTodas = QStringLiteral("< Todas > ");
const QString RelatorioExpedicao::kTodos = QStringLiteral("< Todos > ");

RelatorioExpedicao::RelatorioExpedicao(Session& session, QString clausula_in_, QString empresa_)
    : clausula_in(std::move(clausula_in_)), empresa(std::move(empresa_)), m_session(session)
{}

// Each line is trimmed, and blank lines are skipped. A number seen again is ignored, so first-seen
// order is kept. For example, " 12", "", "7", "12" gives [12, 7], and "12a" stops the action with
// a message naming it.
QList<int> RelatorioExpedicao::codigos(const QStringList& linhas, const QString& oQue) const
{
    QList<int> out;
    for (const QString& linha : linhas) {
        const QString codigo = linha.trimmed();
        if (codigo.isEmpty())
            continue;
        bool ok = false;
        const int n = codigo.toInt(&ok);
        if (!ok)
            recusa(m_session, QStringLiteral("Atenção! \"%1\" não é um código de %2. Informe um código por linha.")
                                  .arg(codigo, oQue));
        if (!out.contains(n))
            out << n;
    }
    return out;
}

QList<qint64> RelatorioExpedicao::romaneios() const
{
    QList<qint64> out;
    // Commas with nothing between them are skipped. A part made only of spaces is kept, though,
    // and is then refused once trimmed to empty. For example, "7001, 7002,,7001" gives [7001,
    // 7002].
    for (const QString& part : clausula_in.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (!ok)
            recusa(m_session, QStringLiteral("Atenção! \"%1\" não é um número de romaneio.").arg(part.trimmed()));
        if (!out.contains(n))
            out << n;
    }
    return out;
}

bool RelatorioExpedicao::prepararGrupos(const QStringList& linhasFamilia)
{
    SharedServices& services = m_session.services;
    // List 8 is cleared before parsing. A refused line or an empty input therefore leaves it empty
    // rather than holding the previous families.
    services.clearInList(kListaFamilias);
    const QList<int> familias = codigos(linhasFamilia, QStringLiteral("família"));
    if (familias.isEmpty()) {
        seam::warn(m_session.ui.dialogs, QStringLiteral("Atenção! Informe a Família"));
        return false;
    }
    for (int f : familias)
        services.addInListMember(kListaFamilias, f);
    return true;
}

std::unique_ptr<ReportPages> RelatorioExpedicao::montar(const QStringList& linhasFamilia,
                                                        const QStringList& linhasGrupo)
{
    // The manifests are checked before anything else, so with none chosen, no IN-list is touched.
    const QList<qint64> escolhidos = romaneios();
    if (escolhidos.isEmpty())
        recusa(m_session, QStringLiteral("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !"));
    // Groups without families are dropped: no family means every family.
    const QList<int> familias = codigos(linhasFamilia, QStringLiteral("família"));
    // Group lines are only parsed when families exist. So a bad group line is not refused when no
    // family was typed, and the group filter is then off.
    const QList<int> grupos = familias.isEmpty() ? QList<int>() : codigos(linhasGrupo, QStringLiteral("grupo"));

    SharedServices& services = m_session.services;
    // Both lists are cleared and refilled before the header queries and the data load. Those read
    // the lists, so their contents must be in place first.
    services.clearInList(kListaFamilias);
    services.clearInList(kListaGrupos);
    for (int f : familias)
        services.addInListMember(kListaFamilias, f);
    for (int g : grupos)
        services.addInListMember(kListaGrupos, g);

    Database& db = m_session.db;
    // Without families, the header shows kTodas and no query runs. Otherwise the text comes from a
    // query run after list 8 was filled.
    m_textoFamilias = familias.isEmpty() ? kTodas : db.scalar(relatoriosql::kTextoFamilias).toString();
    m_textoGrupos = grupos.isEmpty() ? kTodos : db.scalar(relatoriosql::kTextoGrupos).toString();

    FiltroRelatorio filtro;
    // The flags tell the queries whether to restrict rows by the lists. An empty list therefore
    // means every family or group, not none.
    filtro.familias = !familias.isEmpty();
    filtro.grupos = !grupos.isEmpty();
    filtro.criterios = imprimeCriterio;
    const RelatorioExpedicaoDados dados = carregarRelatorioExpedicao(db, escolhidos, filtro);

    // Manifests the data load could not return are reported before the pages are built. One number
    // gives the singular message, several are joined with ", ".
    if (!dados.semRepresentante.isEmpty()) {
        QStringList numeros;
        for (qint64 n : dados.semRepresentante)
            numeros << QString::number(n);
        seam::inform(m_session.ui.dialogs,
                     numeros.size() == 1
                         ? QStringLiteral("O romaneio %1 não tem representante em seus pedidos e ficou fora do "
                                          "relatório.")
                               .arg(numeros.first())
                         : QStringLiteral("Os romaneios %1 não têm representante em seus pedidos e ficaram fora do "
                                          "relatório.")
                               .arg(numeros.join(QStringLiteral(", "))));
    }
    // If every chosen manifest was left out (for example, 7001 and 7002 both without a
    // representative), the user has just been told and no pages are built.
    if (dados.romaneios.isEmpty())
        return nullptr;

    CabecalhoRelatorio cabecalho;
    cabecalho.empresa = empresa;
    cabecalho.familias = m_textoFamilias;
    cabecalho.grupos = m_textoGrupos;
    // The print time comes from the session clock, so a replaced clock gives a fixed timestamp.
    cabecalho.logotipo = services.companyLogo();
    cabecalho.impressao = m_session.ui.clock.now();
    cabecalho.imprimeCriterio = imprimeCriterio;
    cabecalho.imprimeLinhasObservacao = imprimeLinhasObservacao;
    return montarRelatorioExpedicao(dados, cabecalho);
}

void RelatorioExpedicao::visualiza(const QStringList& linhasFamilia, const QStringList& linhasGrupo)
{
    // A null result from montar() means a message was already shown, so nothing is previewed.
    if (const std::unique_ptr<ReportPages> pages = montar(linhasFamilia, linhasGrupo))
        m_session.ui.printing.previewPages(*pages);
}

void RelatorioExpedicao::imprime(const QStringList& linhasFamilia, const QStringList& linhasGrupo)
{
    const std::unique_ptr<ReportPages> pages = montar(linhasFamilia, linhasGrupo);
    // Only a failed print is reported here. Null pages mean montar() has already spoken.
    if (pages && !m_session.ui.printing.printPages(*pages))
        seam::showError(m_session.ui.dialogs, QStringLiteral("Não foi possível imprimir o relatório: verifique a "
                                                             "impressora da estação."));
}
