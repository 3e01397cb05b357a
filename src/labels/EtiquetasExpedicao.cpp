/*
 * Builds the label of a weighed unit on the shipping screen. It checks that the material's layout
 * is active and numbers the unit, then gathers the label values (dates, weights, tares, order,
 * client). It runs the layout through formatarLayout and writes the resulting lines to the user's
 * label file. The label's code then goes to the screen's box reading. The file goes to the printer
 * only after that reading records the code, or at once when the caller ships the boxes itself.
 * Failures become messages on LabelNotices and flags on the returned ResultadoEtiqueta, which tell
 * the screen what to do next; the class holds only references to the session, notices and sender.
 */
#include "EtiquetasExpedicao.h"

#include "BarcodeLayout.h"
#include "ConsultasEtiqueta.h"
#include "Interaction.h"
#include "LabelFile.h"
#include "LabelNotices.h"
#include "PictureFormat.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

#include <QFile>
#include <QSqlQuery>

namespace {

// Sets a parameter, replacing one of the same name.
void definir(SqlParams& params, const QString& name, const QVariant& value)
{
    // Names match without regard to case, so "numero_caixa" overwrites "NUMERO_CAIXA" in its
    // place; only the first match changes, and a new name is appended at the end.
    for (auto& p : params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    params.append({name, value});
}

// A missing column gives a null QVariant instead of failing, so callers can probe optional columns
// such as ETIQUETA or codigo_barra.
QVariant valor(const QSqlRecord& row, const QString& column)
{
    const int i = row.indexOf(column);
    return i < 0 ? QVariant() : row.value(i);
}

QString texto(const QVariant& v)
{
    // Null gives an empty string, so messages and barcodes show nothing for a missing value.
    return v.isNull() ? QString() : v.toString();
}

} // namespace

EtiquetasExpedicao::EtiquetasExpedicao(Session& session, LabelNotices& notices, LabelSender& sender)
    : m_session(session), m_notices(notices), m_sender(sender)
{}

QString EtiquetasExpedicao::arquivoEtiqueta() const
{
    return labelfile::path(m_session.ui.workstation);
}

int EtiquetasExpedicao::idiomaLayout(qint64 idLayout)
{
    // With no row or a null language the scalar is invalid and toInt gives 0.
    return m_session.db.scalar(consultas::kIdiomaLayout, {{"id_layout_exp", idLayout}}).toInt();
}

EtiquetasExpedicao::LayoutProduto EtiquetasExpedicao::layoutProduto(const QString& codigoProduto)
{
    LayoutProduto out;
    // Only the first row counts. Without one, idLayout stays null and ativo false, so the weighing
    // reports the layout as inactive with an empty id.
    QSqlQuery q = m_session.db.exec(consultas::kLayoutProduto, {{"CODIGO_PRODUTO", codigoProduto}});
    if (q.next()) {
        out.idLayout = q.value(0);
        // Active only when the second column is non-null and non-zero.
        out.ativo = !q.value(1).isNull() && q.value(1).toInt() != 0;
    }
    return out;
}

std::optional<EtiquetasExpedicao::LayoutArquivo> EtiquetasExpedicao::layoutAtivo(qint64 idLayout)
{
    QSqlQuery q = m_session.db.exec(consultas::kLayoutAtivo, {{"ID_LAYOUT", idLayout}});
    // No row: the caller stops without a message.
    if (!q.next())
        return std::nullopt;
    return LayoutArquivo{q.value(0).toLongLong(), q.value(1).toString()};
}

int EtiquetasExpedicao::produtoSimilar(const ContextoEtiqueta& contexto, const QString& codigoProduto)
{
    // Only traceability labels (parameter 1) can mark a product as similar; any other value gives
    // 0.
    if (contexto.utilizaEtiquetaRast != 1)
        return 0;
    const QVariant found =
        m_session.db.scalar(consultas::kItemLeituraAberto,
                            {{"SEQUENCIAL_PEDIDO", contexto.sequencialPedido}, {"CODIGO_PRODUTO", codigoProduto}});
    // 1 when the query finds nothing for the order and product (null scalar), 0 when it finds a
    // value.
    return found.isNull() ? 1 : 0;
}

QString EtiquetasExpedicao::consultaDados(const ContextoEtiqueta& contexto) const
{
    // A blank or whitespace-only text falls back to the built-in query; any other text is used as
    // written, untrimmed.
    return contexto.consultaEtiqueta.trimmed().isEmpty() ? consultas::kEtiquetaPadrao : contexto.consultaEtiqueta;
}

QString EtiquetasExpedicao::traduzErro(const QString& raw) const
{
    // The translation is itself a routine that may throw. An exception or an empty translation
    // falls back to the raw text, so the message is never lost.
    try {
        const QString translated = m_session.routines.mensagemErro(raw);
        return translated.isEmpty() ? raw : translated;
    } catch (const std::exception&) {
        return raw;
    }
}

// Example: numero "123" with plant code 5 gives "00000123" followed by "005". An empty number
// takes the next sequence value; text that is not a number raises AppError before anything is
// formatted.
QString EtiquetasExpedicao::numeroEtiquetaUnidade(const QString& numero, const QVariant& codigoFabrica)
{
    double n = 0;
    if (numero.trimmed().isEmpty()) {
        n = double(m_session.services.nextSequenceValue(QStringLiteral("ZARLO_PCP.SQ_NUMERO_CAIXA")));
    } else {
        bool ok = false;
        n = numero.trimmed().toDouble(&ok);
        if (!ok)
            throw AppError(QStringLiteral("O número de etiqueta \"") + numero + QStringLiteral("\" não é um número."));
    }
    return picture::format(QStringLiteral("00000000"), n) +
           picture::format(QStringLiteral("000"), codigoFabrica.toDouble());
}

void EtiquetasExpedicao::mensagemCodigoFabrica(const LinhaEtiqueta& linha, bool multiLine)
{
    m_notices.mensagem(QStringLiteral("\r\nÉ necessário parametrizar o Código de Fábrica no Cadastro de Linha de "
                                      "Produção (Linha: ") +
                           linha.descricao + QStringLiteral(")! "),
                       20, multiLine);
}

// Starts from the label values and lets the first data row override them: its ETIQUETA column
// becomes NUMERO_CAIXA, and each listed column present in the row replaces the parameter of that
// name. Example: a row whose PESO is 12.5 replaces the unit's weight. QSqlRecord::indexOf ignores
// case; an empty record (no data rows) leaves `dados` as it was.
SqlParams EtiquetasExpedicao::parametrosFormatacao(const QSqlRecord& linha, const SqlParams& dados,
                                                   const QStringList& daConsulta)
{
    SqlParams out = dados;
    if (linha.indexOf(QStringLiteral("ETIQUETA")) >= 0)
        definir(out, QStringLiteral("NUMERO_CAIXA"), valor(linha, QStringLiteral("ETIQUETA")));
    for (const QString& column : daConsulta) {
        if (linha.indexOf(column) >= 0)
            definir(out, column, valor(linha, column));
    }
    return out;
}

bool EtiquetasExpedicao::lerCodigo(const LeituraCaixa& lerCaixa, const QString& codBarra)
{
    // Without a reading function nothing is recorded, so the label is not sent.
    if (!lerCaixa)
        return false;
    try {
        return lerCaixa(codBarra);
    } catch (const ActionAborted&) {
        return false;
    } catch (const DatabaseError& e) {
        // Database errors are shown translated; any other error shows the code read plus a
        // technical message. Every failure returns false, which keeps the file from being sent.
        m_notices.mensagem(traduzErro(e.message()), 18);
    } catch (const AppError& e) {
        m_notices.mensagem(QStringLiteral("Não foi possível ler o código de barras: ") + codBarra, 28);
        m_notices.erro(QStringLiteral("Mensagem Técnica: ") + e.message());
    } catch (const std::exception& e) {
        m_notices.mensagem(QStringLiteral("Não foi possível ler o código de barras: ") + codBarra, 28);
        m_notices.erro(QStringLiteral("Mensagem Técnica: ") + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

EnvioEtiqueta EtiquetasExpedicao::enviar(const ContextoEtiqueta& contexto, const QString& arquivo, qint64 idLayout,
                                         bool mostrarFalha)
{
    EnvioEtiqueta envio =
        m_sender.enviarArquivoImpressora(arquivo, contexto.portaImpressora, contexto.suprimirImpressao, mostrarFalha);
    // Marking depends only on suppression, not on what `envio` reports.
    if (!contexto.suprimirImpressao)
        m_session.services.markLayoutUsed(idLayout);
    return envio;
}

ResultadoEtiqueta EtiquetasExpedicao::imprimirEtiquetaPesagem(const ContextoEtiqueta& contexto,
                                                              const UnidadePesada& unidade,
                                                              const LeituraCaixa& lerCaixa)
{
    ResultadoEtiqueta r;
    // Computed before the layout check; it only needs the order and the product.
    const int similar = produtoSimilar(contexto, unidade.codigoProduto);
    const LayoutProduto layout = layoutProduto(unidade.codigoProduto);
    // An inactive or missing layout returns the empty result: imprimiuEtiqueta stays false and
    // nothing is read or sent.
    if (!layout.ativo) {
        m_notices.mensagem(QStringLiteral("O Layout (") + texto(layout.idLayout) +
                               QStringLiteral(") parametrizado no Material, encontra-se \"Inativo\", alterar o "
                                              "Layout no cadastro de Materiais!"),
                           20);
        return r;
    }
    r.idLayout = layout.idLayout.toLongLong();
    // A layout not found as active returns a result with only idLayout set and no message.
    const std::optional<LayoutArquivo> arquivoLayout = layoutAtivo(r.idLayout);
    if (!arquivoLayout)
        return r;

    // A quarter just created ships by its own number; its label text is
    // needed only when it is printed.
    // Nothing of a label that failed is written, shipped or sent.
    auto falhaFormatacao = [&](const QString& original) {
        // In scale-file mode the screen turns the scale off after a failure. The message names the
        // layout's id and description, and the original text goes to a warning. The copy returned
        // keeps imprimiuEtiqueta false.
        if (contexto.arquivoBalanca)
            r.desligarBalanca = true;
        m_notices.mensagem(QStringLiteral("Erro ao formatar Etiqueta! Verifique Lay-Out de Exportação : ") +
                               QString::number(r.idLayout) + QStringLiteral(" - ") + arquivoLayout->descricao +
                               QStringLiteral("!"),
                           19);
        m_notices.advertencia(QStringLiteral("Erro original : ") + original);
        return r;
    };
    // A just-created traceability quarter that has a number.
    const bool quarteio = unidade.gerouQuarteio && !unidade.numeroCaixaRastreabilidade.trimmed().isEmpty();
    QString arquivo;
    bool escreveu = false;
    int linhasDados = 1;
    int permiteTendal = 0;
    // The label is formatted when printing is on, or for any unit that is not such a quarter,
    // since that unit's barcode comes from the data query. A quarter with printing off skips
    // formatting and ships its own number.
    if (contexto.imprimirEtiqueta || !quarteio) {
        // The label number needs the plant code; without it only the message is shown.
        if (contexto.linha.codigoFabrica.isNull()) {
            mensagemCodigoFabrica(contexto.linha);
            return r;
        }
        try {
            arquivo = arquivoEtiqueta();
            // The file is emptied only when it is about to be written; with printing off it is
            // left as it is.
            if (contexto.imprimirEtiqueta)
                labelfile::clear(arquivo);

            // In scale mode with traceability labels, a fresh quarter keeps its traceability
            // number when the panel is visible or stock control is version 2; every other case
            // builds the number from the unit and the plant code.
            if (contexto.modoBalanca && contexto.utilizaEtiquetaRast == 1 && unidade.gerouQuarteio &&
                (unidade.painelRastreabilidadeVisivel || contexto.versaoControleEstoque == 2))
                r.numeroEtiqueta = unidade.numeroCaixaRastreabilidade;
            else
                r.numeroEtiqueta = numeroEtiquetaUnidade(unidade.numeroEtiqueta, contexto.linha.codigoFabrica);

            QSqlQuery produto = m_session.db.exec(consultas::kProduto, {{"CODIGO_PRODUTO", unidade.codigoProduto}});
            // Without a product row the sequential is null, shelf life 0 days and permiteTendal 0.
            const bool temProduto = produto.next();
            const QVariant sequencialProduto = temProduto ? produto.value(0) : QVariant();
            const int diasValidade = temProduto ? produto.value(1).toInt() : 0;

            QVariant dataProducao;
            QDate dataValidade;
            // With a valid slaughter date and the parameter at 1, production is that date's
            // midnight and expiry is that date plus shelf life. Example: 10 days of validity on
            // slaughter day D gives D+10.
            if (unidade.dataAbateEtiqueta.isValid() && contexto.imprimirDataAbateEtiqueta == 1) {
                dataProducao = QDateTime(unidade.dataAbateEtiqueta, QTime(0, 0));
                dataValidade = unidade.dataAbateEtiqueta.addDays(diasValidade);
            } else {
                // A screen date other than today prints at that day's midnight; today uses the
                // server's date and time rather than the workstation clock.
                if (contexto.dataTela != m_session.ui.clock.now().date())
                    dataProducao = QDateTime(contexto.dataTela, QTime(0, 0));
                else
                    dataProducao = m_session.services.serverDateTime();
                dataValidade = contexto.dataTela.addDays(diasValidade);
            }
            // These bind the data query, and through parametrosFormatacao the formatting select
            // too.
            const SqlParams dados{
                {"NUMERO_CAIXA", r.numeroEtiqueta},
                {"CODIGO_EMPRESA", contexto.codigoEmpresa},
                {"DATA_PRODUCAO", dataProducao},
                {"DATA_VALIDADE", QDateTime(dataValidade, QTime(0, 0))},
                {"DATA_IMPRESSA", QDateTime(contexto.dataTela, QTime(0, 0))},
                {"PESO", unidade.pesoLiquido},
                {"NUMERO_LOTE", contexto.numeroLote},
                {"QUANTIDADE", contexto.quantidade},
                {"CODIGO_PRODUTO", unidade.codigoProduto},
                {"TARA_EMBALAGEM", contexto.valorTara},
                {"TARA_CAIXA", contexto.taraCaixa},
                {"PESO_BRUTO", unidade.pesoBruto},
                {"PESO_LIQUIDO", unidade.pesoLiquido},
                {"SEQUENCIAL_PRODUTO", sequencialProduto},
                {"CLIENTE", contexto.codigoCliente},
                {"CODIGO_FABRICA", contexto.linha.codigoFabrica},
                {"PRODUTO_SIMILAR", similar},
                {"SEQUENCIAL_PRODUTO_SIMILAR",
                 contexto.utilizaEtiquetaRast == 1 ? contexto.sequencialProdutoItem : sequencialProduto},
                {"SEQUENCIAL_PEDIDO", contexto.sequencialPedido},
                {"ORDEM_CARREGAMENTO", contexto.ordemCarregamento},
            };
            // The values the first data row may override.
            const QStringList daLinha{QStringLiteral("DATA_PRODUCAO"), QStringLiteral("PESO"),
                                      QStringLiteral("NUMERO_LOTE"),   QStringLiteral("DATA_VALIDADE"),
                                      QStringLiteral("QUANTIDADE"),    QStringLiteral("CODIGO_PRODUTO"),
                                      QStringLiteral("TARA_CAIXA"),    QStringLiteral("SEQUENCIAL_PRODUTO"),
                                      QStringLiteral("CLIENTE")};
            // With no fields the select still yields a blank line per data row. Database failures
            // are translated through traduzErro.
            const EtiquetaLayout etiqueta = formatarLayout(
                m_session.db, camposLayout(m_session.db, r.idLayout), consultaDados(contexto), dados,
                [&](const QSqlRecord& linha) { return parametrosFormatacao(linha, dados, daLinha); },
                FormatacaoLayout::SemCampos::Branco, [this](const QString& raw) { return traduzErro(raw); });
            linhasDados = etiqueta.linhasDados;
            // Read from the first data row only.
            r.codigoBarra = texto(valor(etiqueta.dados, QStringLiteral("codigo_barra")));
            if (contexto.imprimirEtiqueta) {
                labelfile::write(arquivo, etiqueta.linhas);
                escreveu = true;
            }
            // The product query still holds its row, so its third column is read here.
            permiteTendal = temProduto ? produto.value(2).toInt() : 0;
        } catch (const AppError& e) {
            return falhaFormatacao(e.message());
        } catch (const std::exception& e) {
            return falhaFormatacao(QString::fromLocal8Bit(e.what()));
        }
    }
    // Reached only after formatting succeeded or was skipped for a quarter.
    r.imprimiuEtiqueta = true;

    // The caller ships the boxes itself, so the file goes out at once, and only if it was written.
    if (unidade.enviarSemLer) {
        if (escreveu)
            r.envio = enviar(contexto, arquivo, r.idLayout);
    } else {
        // A quarter ships by its traceability number and clears the carcass field; any other unit
        // ships the data query's barcode.
        if (quarteio) {
            r.codBarra = unidade.numeroCaixaRastreabilidade.trimmed();
            r.limparCarcaca = true;
        } else {
            r.codBarra = r.codigoBarra.trimmed();
        }
        // The barcode parameters are looked up by the code's length. Without them a message is
        // shown and nothing is read or sent.
        const BarcodeLayout codigo = BarcodeLayout::forLength(m_session.db, int(r.codBarra.size()));
        if (!codigo.exists()) {
            m_notices.mensagem(QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código "
                                              "de Barra !\rChave: ") +
                                   QString::number(r.codBarra.size()) + QStringLiteral("\r") +
                                   QStringLiteral("Campo: "),
                               19);
        } else if (unidade.confirmaHabilitado) {
            // The reading runs only while confirmation is enabled, and the file is sent only after
            // the reading recorded the code.
            r.gravou = lerCodigo(lerCaixa, r.codBarra);
            // Marks the label reading only for a recorded unit with the traceability panel visible
            // and a product whose third column is 0.
            if (r.gravou && unidade.painelRastreabilidadeVisivel && permiteTendal == 0)
                r.marcarLerEtiqueta = true;
            if (r.gravou && escreveu)
                r.envio = enviar(contexto, arquivo, r.idLayout);
        }
    }

    // Without a scale file the screen switches the scale back on, whatever happened above.
    if (!contexto.arquivoBalanca)
        r.religarBalanca = true;
    // A written file whose data query returned no rows is removed, even after it was sent.
    if (escreveu && linhasDados == 0)
        QFile::remove(arquivo);
    return r;
}
