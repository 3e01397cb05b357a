// The new label of a weighed carcass quarter read again, and the reprint of
// the user's last label.
#include "EtiquetasExpedicao.h"

#include "BarcodeLayout.h"
#include "ConsultasEtiqueta.h"
#include "LabelData.h"
#include "LabelFile.h"
#include "LabelNotices.h"
#include "PictureFormat.h"
#include "Session.h"
#include "SharedServices.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The tail of the inactive-layout notice; both functions put "O Layout (" and the layout id in
// front of it.
const QString kInativoMaterial =
    QStringLiteral(") parametrizado no Material, encontrasse \"Inativo\", alterar o Layout no cadastro de Materiais!");

// The notice shown when formatting a layout fails, naming the layout by its description.
QString erroFormatacao(const QString& descricao)
{
    return QStringLiteral("Erro ao formatar campo do arquivo! Verifique Lay-Out de Exportação : ") + descricao +
           QStringLiteral("'!'");
}

// Looks a column up by name; a missing column gives a null QVariant, so conversions yield an empty
// string, 0 or an invalid date instead of a value from another column.
QVariant coluna(const QSqlRecord& row, const QString& name)
{
    const int i = row.indexOf(name);
    return i < 0 ? QVariant() : row.value(i);
}

// The columns of the data row bound again into the formatting select.
const QStringList kDaLinha{QStringLiteral("DATA_PRODUCAO"), QStringLiteral("PESO"),
                           QStringLiteral("NUMERO_LOTE"),   QStringLiteral("DATA_VALIDADE"),
                           QStringLiteral("QUANTIDADE"),    QStringLiteral("CODIGO_PRODUTO"),
                           QStringLiteral("TARA_CAIXA"),    QStringLiteral("SEQUENCIAL_PRODUTO"),
                           QStringLiteral("CLIENTE")};

} // namespace

// Builds the label of a carcass read at the scale. It takes the box number out of the barcode,
// finds its production row, checks the product's layout, formats the layout with the row's data
// into the label file, records the reading through lerCaixa, and sends the file. Outside scale
// mode, or when the traceability label flag is not 1, it returns an empty result and does nothing.
ResultadoEtiqueta EtiquetasExpedicao::imprimirEtiquetaCarcaca(const ContextoEtiqueta& contexto, const QString& codBarra,
                                                              const LeituraCaixa& lerCaixa)
{
    ResultadoEtiqueta r;
    if (!contexto.modoBalanca || contexto.utilizaEtiquetaRast != 1)
        return r;
    // Every refusal ends the reading unrecorded, the scale switch off.
    auto recusa = [&](const QString& text, int fontSize) {
        // The flags are set on r itself and a copy is returned, so each refusal both undoes the
        // reading and switches off a file-based scale.
        m_notices.mensagem(text, fontSize);
        r.desligarBalanca = contexto.arquivoBalanca;
        r.desfazerGravacao = true;
        return r;
    };

    const QString codigo = codBarra.trimmed();
    // The barcode layout is chosen by the length of the trimmed code, the same number the notice
    // shows as "Chave".
    const BarcodeLayout layoutCodigo = BarcodeLayout::forLength(m_session.db, int(codigo.size()));
    const BarcodeField caixa = layoutCodigo.field(QStringLiteral("NUMERO_CAIXA"));
    // A position of 0 means the length's layout has no NUMERO_CAIXA field configured.
    if (caixa.posicao == 0)
        return recusa(QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra "
                                     "!\rChave: ") +
                          QString::number(codigo.size()) + QStringLiteral("\rCampo: NUMERO_CAIXA"),
                      19);
    // When the company prints its plant code, the box number also covers the plant code's digits.
    // With position 5, 8 box digits and 3 plant digits, digitos is 11 and the code must have at
    // least 5 - 1 + 11 = 15 characters.
    int digitos = caixa.qtdDigitos;
    if (labeldata::imprimeEmpresa(m_session.db) == 1)
        digitos += layoutCodigo.field(QStringLiteral("CODIGO_FABRICA")).qtdDigitos;
    if (codigo.size() < caixa.posicao - 1 + digitos)
        return recusa(QStringLiteral("Código de barra inválido !"), 28);
    // Positions are 1-based, so the copy starts at the field's position and takes digitos
    // characters.
    const QString numeroCaixa = BarcodeLayout::copy(codigo, caixa.posicao, digitos);

    QSqlQuery lote = m_session.db.exec(labeldata::kLoteEntrada,
                                       {{"NUMERO_CAIXA", numeroCaixa}, {"CODIGO_EMPRESA", contexto.codigoEmpresa}});
    // No production row for the number: the result also asks the screen to put the focus back on
    // the carcass field.
    if (!lote.next()) {
        r.focarCarcaca = true;
        return recusa(QStringLiteral("Carcaça expedida, ou não foi passada pela Pesagem de Quarteio !"), 18);
    }
    const QSqlRecord producao = lote.record();
    r.origemOp = coluna(producao, QStringLiteral("origem_op")).toString();
    r.produtoComposto = coluna(producao, QStringLiteral("produto_composto")).toInt() == 1;
    const QString codigoProduto = coluna(producao, QStringLiteral("codigo_produto")).toString();

    const int similar = produtoSimilar(contexto, codigoProduto);
    const LayoutProduto layout = layoutProduto(codigoProduto);
    // An inactive layout only shows the notice: unlike the refusals, the reading is not undone and
    // the scale stays as it was.
    if (!layout.ativo) {
        m_notices.mensagem(QStringLiteral("O Layout (") + layout.idLayout.toString() + kInativoMaterial, 20);
        return r;
    }
    r.idLayout = layout.idLayout.toLongLong();
    const std::optional<LayoutArquivo> arquivoLayout = layoutAtivo(r.idLayout);
    if (!arquivoLayout)
        return r;

    // The file is emptied before the plant-code check, so a missing plant code leaves an empty
    // label file.
    const QString arquivo = arquivoEtiqueta();
    labelfile::clear(arquivo);
    r.codBarra = codigo;
    if (contexto.linha.codigoFabrica.isNull()) {
        mensagemCodigoFabrica(contexto.linha);
        return r;
    }

    // The tares come from the production row's own lot; when that row is missing, all three tares
    // are 0.
    QSqlQuery taras = m_session.db.exec(consultas::kTarasLote,
                                        {{"ID_LOTE_ENTRADA", coluna(producao, QStringLiteral("id_lote_entrada"))}});
    const bool temTaras = taras.next();
    const double taraEmbalagem = temTaras ? taras.value(0).toDouble() : 0;
    const double taraCaixa = temTaras ? taras.value(1).toDouble() : 0;
    const double taraTotal = temTaras ? taras.value(2).toDouble() : 0;
    const double peso = coluna(producao, QStringLiteral("peso")).toDouble();
    // The label number is the production row's numero_caixa, not the slice read from the barcode.
    r.numeroEtiqueta = coluna(producao, QStringLiteral("numero_caixa")).toString();
    // Gross weight adds the lot's total tare to the weighed weight: 100.0 plus 2.5 binds 102.5.
    // The same list feeds the data query and, through kDaLinha, the per-row formatting parameters.
    const SqlParams dados{
        {"NUMERO_CAIXA", r.numeroEtiqueta},
        {"CODIGO_EMPRESA", contexto.codigoEmpresa},
        {"DATA_PRODUCAO", coluna(producao, QStringLiteral("data_producao"))},
        {"PESO", peso},
        {"DATA_VALIDADE", coluna(producao, QStringLiteral("data_validade"))},
        {"DATA_IMPRESSA", QDateTime(contexto.dataTela, QTime(0, 0))},
        {"QUANTIDADE", coluna(producao, QStringLiteral("quantidade"))},
        {"CODIGO_PRODUTO", codigoProduto},
        {"SEQUENCIAL_PRODUTO", coluna(producao, QStringLiteral("sequencial_produto"))},
        {"NUMERO_LOTE", contexto.numeroLote},
        {"TARA_EMBALAGEM", taraEmbalagem},
        {"TARA_CAIXA", taraCaixa},
        {"PESO_BRUTO", peso + taraTotal},
        {"PESO_LIQUIDO", peso},
        {"CLIENTE", contexto.codigoCliente},
        {"CODIGO_FABRICA", contexto.linha.codigoFabrica},
        {"PRODUTO_SIMILAR", similar},
        {"SEQUENCIAL_PRODUTO_SIMILAR", contexto.sequencialProdutoItem},
        {"SEQUENCIAL_PEDIDO", contexto.sequencialPedido},
        {"ORDEM_CARREGAMENTO", contexto.ordemCarregamento},
    };
    EtiquetaLayout etiqueta;
    try {
        // For each data row, the formatting parameters rebind the kDaLinha columns from that row.
        // Database errors are reworded by traduzErro before they reach the FormatacaoFalhou
        // handler.
        etiqueta = formatarLayout(
            m_session.db, camposLayout(m_session.db, r.idLayout), consultaDados(contexto), dados,
            [&](const QSqlRecord& linha) { return parametrosFormatacao(linha, dados, kDaLinha); },
            FormatacaoLayout::SemCampos::Nulo, [this](const QString& raw) { return traduzErro(raw); });
    } catch (const FormatacaoFalhou& e) {
        // The partial file is removed and a file-based scale is switched off, but the reading is
        // not undone, because it has not been recorded yet.
        QFile::remove(arquivo);
        m_notices.erro(erroFormatacao(arquivoLayout->descricao));
        m_notices.advertencia(QStringLiteral("Erro original : ") + e.message());
        r.desligarBalanca = contexto.arquivoBalanca;
        return r;
    }
    labelfile::write(arquivo, etiqueta.linhas);
    r.codigoBarra = codigo;
    r.imprimiuEtiqueta = true;

    // The reading is recorded only after the label file is complete. The label is sent only when
    // that recording succeeded and printing is enabled.
    r.gravou = lerCodigo(lerCaixa, r.codBarra);
    if (r.gravou && contexto.imprimirEtiqueta)
        r.envio = enviar(contexto, arquivo, r.idLayout);

    // A scale that is not file-based is switched back on whether or not the recording succeeded.
    if (!contexto.arquivoBalanca)
        r.religarBalanca = true;
    // A layout that produced no data rows leaves no file behind once sending is done.
    if (etiqueta.linhasDados == 0)
        QFile::remove(arquivo);
    return r;
}

// Reprints the newest label the user shipped for the company. It requires a tare and a lot on the
// screen, rebuilds the label number and the parameters from that label, formats its product's
// layout and always sends the result.
ResultadoEtiqueta EtiquetasExpedicao::reimprimirUltimaEtiqueta(const ContextoEtiqueta& contexto)
{
    ResultadoEtiqueta r;
    if (!contexto.taraInformada) {
        m_notices.mensagem(QStringLiteral("Informe a Tara !"), 28);
        return r;
    }
    // Both a null lot and one made only of spaces count as not informed.
    if (contexto.numeroLote.isNull() || contexto.numeroLote.toString().trimmed().isEmpty()) {
        m_notices.mensagem(QStringLiteral("Informe o Lote !"), 28);
        return r;
    }
    QSqlQuery ultima = m_session.db.exec(consultas::kUltimaEtiqueta, {{"CODIGO_EMPRESA", contexto.codigoEmpresa}});
    if (!ultima.next()) {
        m_notices.mensagem(QStringLiteral("Etiqueta Inexistente !"), 28);
        return r;
    }
    const QSqlRecord linhaUltima = ultima.record();
    const QString codigoProduto = coluna(linhaUltima, QStringLiteral("codigo_produto")).toString();
    const LayoutProduto layout = layoutProduto(codigoProduto);
    if (!layout.ativo) {
        m_notices.mensagem(QStringLiteral("O Layout (") + layout.idLayout.toString() + kInativoMaterial, 20);
        return r;
    }
    r.idLayout = layout.idLayout.toLongLong();
    const std::optional<LayoutArquivo> arquivoLayout = layoutAtivo(r.idLayout);
    if (!arquivoLayout)
        return r;

    const QString arquivo = arquivoEtiqueta();
    labelfile::clear(arquivo);
    if (contexto.linha.codigoFabrica.isNull()) {
        // The empty file goes to the printer, which sends nothing.
        mensagemCodigoFabrica(contexto.linha);
        return r;
    }

    // Numbers of eight digits or less were printed followed by the plant
    // code; longer ones already carry it.
    const QString numero = coluna(linhaUltima, QStringLiteral("numero_caixa")).toString().trimmed();
    // Stock-control version 2 keeps the number as stored. Otherwise "12345678" is rebuilt with the
    // plant code, while "123456789" is kept.
    if (contexto.versaoControleEstoque == 2 || numero.size() > 8) {
        r.numeroEtiqueta = numero;
    } else {
        try {
            r.numeroEtiqueta = numeroEtiquetaUnidade(numero, contexto.linha.codigoFabrica);
        } catch (const AppError& e) {
            m_notices.erro(erroFormatacao(arquivoLayout->descricao));
            m_notices.advertencia(QStringLiteral("Erro original : ") + e.message());
            return r;
        }
    }
    const double peso = coluna(linhaUltima, QStringLiteral("peso")).toDouble();
    // The expiry date is bound at midnight, so textual formatting elsewhere reads it as a plain
    // date.
    const QDate dataValidade = coluna(linhaUltima, QStringLiteral("data_validade")).toDate();
    // Tares come from the last-label query rather than from a lot row, and the similar-product
    // parameters are fixed at 0, so the product's own description is used.
    const SqlParams dados{
        {"NUMERO_CAIXA", r.numeroEtiqueta},
        {"CODIGO_EMPRESA", contexto.codigoEmpresa},
        {"DATA_PRODUCAO", coluna(linhaUltima, QStringLiteral("data_producao"))},
        {"PESO", peso},
        {"DATA_VALIDADE", QDateTime(dataValidade, QTime(0, 0))},
        {"DATA_IMPRESSA", QDateTime(contexto.dataTela, QTime(0, 0))},
        {"QUANTIDADE", coluna(linhaUltima, QStringLiteral("quantidade"))},
        {"CODIGO_PRODUTO", codigoProduto},
        {"TARA_EMBALAGEM", coluna(linhaUltima, QStringLiteral("tara_embalagem"))},
        {"TARA_CAIXA", coluna(linhaUltima, QStringLiteral("tara_caixa"))},
        {"SEQUENCIAL_PRODUTO", coluna(linhaUltima, QStringLiteral("sequencial_produto"))},
        {"NUMERO_LOTE", contexto.numeroLote},
        {"PESO_BRUTO", peso + coluna(linhaUltima, QStringLiteral("tara_total")).toDouble()},
        {"PESO_LIQUIDO", peso},
        {"CLIENTE", contexto.codigoCliente},
        {"CODIGO_FABRICA", contexto.linha.codigoFabrica},
        {"PRODUTO_SIMILAR", 0},
        {"SEQUENCIAL_PRODUTO_SIMILAR", 0},
        {"SEQUENCIAL_PEDIDO", contexto.sequencialPedido},
        {"ORDEM_CARREGAMENTO", contexto.ordemCarregamento},
    };
    EtiquetaLayout etiqueta;
    try {
        etiqueta = formatarLayout(
            m_session.db, camposLayout(m_session.db, r.idLayout), consultaDados(contexto), dados,
            [&](const QSqlRecord& linha) {
                // TARA_EMBALAGEM is rebound from the row's peso_embalagem column; a data row
                // without that column binds null.
                SqlParams p = parametrosFormatacao(linha, dados, kDaLinha);
                for (auto& [name, value] : p) {
                    if (name == QLatin1String("TARA_EMBALAGEM"))
                        value = coluna(linha, QStringLiteral("peso_embalagem"));
                }
                return p;
            },
            FormatacaoLayout::SemCampos::Nulo, [this](const QString& raw) { return traduzErro(raw); });
    } catch (const FormatacaoFalhou& e) {
        // Unlike the carcass label, a formatting failure here changes no scale flags.
        QFile::remove(arquivo);
        m_notices.erro(erroFormatacao(arquivoLayout->descricao));
        m_notices.advertencia(QStringLiteral("Erro original : ") + e.message());
        return r;
    }
    labelfile::write(arquivo, etiqueta.linhas);
    // The barcode reported is the one the data query built, because no barcode was read.
    r.codigoBarra = coluna(etiqueta.dados, QStringLiteral("codigo_barra")).toString();
    r.imprimiuEtiqueta = true;
    // The reprint is sent without checking the screen's print option.
    r.envio = enviar(contexto, arquivo, r.idLayout);
    if (etiqueta.linhasDados == 0)
        QFile::remove(arquivo);
    return r;
}
