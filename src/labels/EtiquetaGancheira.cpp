// The label of a hook rack, printed after its boxes were shipped.
#include "EtiquetasExpedicao.h"

#include "ConsultasEtiqueta.h"
#include "LabelFile.h"
#include "LabelNotices.h"
#include "Session.h"

#include <QFile>
#include <QSqlQuery>

// Prints a hook rack's label. It needs the company's hook-rack layout to be configured and active,
// formats that layout's own data query with only ID_GANCHEIRA bound, and sends the result,
// reporting a failed send itself.
ResultadoEtiqueta EtiquetasExpedicao::imprimirEtiquetaGancheira(const ContextoEtiqueta& contexto, qint64 idGancheira)
{
    ResultadoEtiqueta r;
    QSqlQuery parametros = m_session.db.exec(consultas::kLayoutGancheira, {{"CODIGO_EMPRESA", contexto.codigoEmpresa}});
    const bool temParametros = parametros.next();
    const qint64 idLayout = temParametros ? parametros.value(0).toLongLong() : 0;
    // Both a company without production parameters and a null or zero layout id end here.
    if (idLayout == 0) {
        m_notices.mensagem(QStringLiteral("É necessário configurar o Layout de Etiqueta da Gancheira no Cadastro de "
                                          "Parâmetros de Produção!!!"),
                           12, true);
        return r;
    }
    // A null ATIVO, which the LEFT JOIN gives when the layout row does not exist, counts as
    // inactive.
    if (parametros.value(1).isNull() || parametros.value(1).toInt() == 0) {
        m_notices.mensagem(QStringLiteral("O Layout (") + QString::number(idLayout) +
                               QStringLiteral(") parametrizado nos Parãmetros de Produção, encontrasse \"Inativo\", "
                                              "alterar o Layout no cadastro de Parâmetros de Produção!"),
                           20, true);
        return r;
    }
    r.idLayout = idLayout;
    const std::optional<LayoutArquivo> arquivoLayout = layoutAtivo(idLayout);
    if (!arquivoLayout)
        return r;
    // The plant code is checked before the file is emptied, so a missing code leaves the previous
    // file untouched.
    if (contexto.linha.codigoFabrica.isNull()) {
        mensagemCodigoFabrica(contexto.linha, true);
        return r;
    }

    const QString arquivo = arquivoEtiqueta();
    labelfile::clear(arquivo);
    // The data query is the layout's own SQL; an empty or null column gives an empty string.
    const QString consulta = m_session.db.scalar(consultas::kSqlLayout, {{"ID_LAYOUT_EXP", idLayout}}).toString();
    const SqlParams dados{{"ID_GANCHEIRA", idGancheira}};
    EtiquetaLayout etiqueta;
    try {
        // No per-row callback is given, so formatting gets no parameters derived from the data
        // rows.
        etiqueta =
            formatarLayout(m_session.db, camposLayout(m_session.db, idLayout), consulta, dados, {},
                           FormatacaoLayout::SemCampos::Nulo, [this](const QString& raw) { return traduzErro(raw); });
    } catch (const FormatacaoFalhou& e) {
        m_notices.erro(QStringLiteral("Erro ao formatar campo do arquivo! Verifique Lay-Out de Exportação : ") +
                       arquivoLayout->descricao + QStringLiteral("'!'"));
        m_notices.advertencia(QStringLiteral("Erro original : ") + e.message());
        return r;
    }
    labelfile::write(arquivo, etiqueta.linhas);
    r.imprimiuEtiqueta = true;
    // The trailing false is passed to enviar, and a failed send is reported here with the sender's
    // message.
    r.envio = enviar(contexto, arquivo, idLayout, false);
    if (r.envio.status == EnvioEtiqueta::Status::Falhou)
        m_notices.mensagem(QStringLiteral("Não foi possível imprimir a Etiqueta da Gancheira:\r") + r.envio.mensagem,
                           28);
    if (etiqueta.linhasDados == 0)
        QFile::remove(arquivo);
    return r;
}
