// The save of the closing detail: the checks of the row before it is
// written, and the work that goes with the write in the same unit of work.
#include "RomaneioDetalhe.h"

#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "ProtheusRomaneio.h"
#include "RomaneioAcesso.h"
#include "Session.h"
#include "TExpedicao.h"

#include <QRegularExpression>

#include <QSqlQuery>
#include <cmath>

namespace {

const QString kIdSetorSql = QStringLiteral("SELECT ID_SETOR_ENTREGA FROM ZARLO_VEN.SETOR_ENTREGA "
                                           " WHERE CODIGO_SETOR_ENTREGA = :CODIGO::text "
                                           " LIMIT 1");

// Bone-in meat shipped on the manifest: the units of shipped items that were
// shipped without labels, else the labels of such items.
const QString kCarneComOssoSql =
    QStringLiteral("/*PRG #7842*/\n"
                   "SELECT QUANTIDADE FROM (\n"
                   "  SELECT SUM(I.QUANTIDADE_EXPEDIDO) AS QUANTIDADE, 1 AS ORDEM\n"
                   "    FROM ZARLO_VEN.PEDIDO P\n"
                   "    JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                   "    JOIN ZARLO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                   "   WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint\n"
                   "     AND P.EXPEDIDO = 1 AND I.EXPEDIDO = 1 AND PR.TIPO_CLASSIFICACAO = 'CCO'\n"
                   "     AND NOT EXISTS (SELECT 1 FROM ZARLO_VEN.ITEM_PEDIDO_LOTE L\n"
                   "                      WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)\n"
                   "  HAVING SUM(I.QUANTIDADE_EXPEDIDO) > 0\n"
                   "  UNION ALL\n"
                   "  SELECT COUNT(*), 2\n"
                   "    FROM ZARLO_VEN.PEDIDO P\n"
                   "    JOIN ZARLO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                   "    JOIN ZARLO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                   "    JOIN ZARLO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
                   "   WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO::bigint\n"
                   "     AND P.EXPEDIDO = 1 AND I.EXPEDIDO = 1 AND PR.TIPO_CLASSIFICACAO = 'CCO'\n"
                   "  HAVING COUNT(*) > 0) X\n"
                   " ORDER BY ORDEM\n"
                   " LIMIT 1");

// A carrier of its own is one of the group's companies (same tax number).
const QString kTransportadoraTerceiroSql = QStringLiteral(
    "SELECT 1 FROM ZARLO_VEN.TRANSPORTADORA T "
    " WHERE T.SEQUENCIAL_TRANSPORTADORA = :CODIGO::bigint "
    "   AND NOT EXISTS (SELECT 1 FROM ZARLO_FIS.EMPRESA E "
    "                    WHERE zarlo.so_numero(E.CGC) = zarlo.so_numero(T.CGC) AND zarlo.so_numero(E.CGC) <> '')");

const QString kEntidadeTransportadoraSql = QStringLiteral(
    "SELECT ID_ENTIDADE FROM ZARLO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :CODIGO::bigint");
const QString kEntidadeFuncionarioSql =
    QStringLiteral("SELECT ID_ENTIDADE FROM ZARLO_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :CODIGO::integer");

bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A code that is set, not 0 and shows a name.
bool informado(const QVariant& codigo, const QVariant& nome)
{
    return !vazio(codigo) && codigo.toString().trimmed() != QLatin1String("0") && !vazio(nome);
}

} // namespace

std::optional<double> RomaneioDetalhe::carneComOsso() const
{
    const QVariant v = m_session.db.scalar(kCarneComOssoSql, {{QStringLiteral("SEQUENCIAL_ROMANEIO"), numero()}});
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

void RomaneioDetalhe::validar()
{
    const auto erro = [this](const QString& texto) { recusa(seam::MessageKind::Error, texto); };
    const qint64 romaneioNumero = numero();

    // The manifest stays this station's until the save commits (a failed
    // commit lets it go: it is taken again here), and nobody closed it
    // meanwhile.
    const QString lacreGravado = romaneio::travar(m_session, romaneioNumero);
    if (!lacreGravado.isEmpty())
        erro(QStringLiteral("O Romaneio %1 já foi fechado (Lacre %2).").arg(romaneioNumero).arg(lacreGravado));

    // A load goes on a truck unless nobody pays freight (9) or the client
    // fetches it (2).
    const int modalidade = valor("CODIGO_MODALIDADE_FRETE").toInt();
    const bool transportado = vazio(valor("CODIGO_MODALIDADE_FRETE")) || (modalidade != 2 && modalidade != 9);
    const QString placa = valor("PLACA_VEICULO").toString().trimmed();

    if (transportado && (placa.isEmpty() || placa == QLatin1String("-")))
        erro(QStringLiteral("É necessário digitar a Placa do Veículo !"));
    if (vazio(valor("NUMERO_LACRE")))
        erro(QStringLiteral("É necessário digitar o Lacre !"));
    const QString horario = valor("HORARIO_LACRE").toString().trimmed();
    static const QRegularExpression horaMinuto(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    if (!horario.isEmpty() && !horaMinuto.match(horario).hasMatch())
        erro(QStringLiteral("Horário Lacre inválido: informe horas e minutos (hh:mm)."));
    if (transportado && vazio(valor("SEQUENCIAL_TRANSPORTADORA")))
        erro(QStringLiteral("É necessário selecionar a Transportadora !"));
    if (transportado && !placa.isEmpty() && vazio(valor("UF_PLACA")))
        erro(QStringLiteral("Atenção: Para Romaneio que possui Placa Veículo é necessário informar a UF! Por favor, "
                            "verifique!"));
    if (transportado) {
        if (vazio(valor("UF_PLACA")))
            erro(QStringLiteral("É necessário informar a UF da Placa do Veículo!"));
        if (vazio(valor("MARCA_VEICULO")))
            erro(QStringLiteral("É necessário informar a Marca do Veículo!"));
    }

    // The sector is kept by its id.
    const QVariant setor = valor("CODIGO_SETOR_ENTREGA");
    define("ID_SETOR_ENTREGA",
           vazio(setor) ? QVariant() : m_session.db.scalar(kIdSetorSql, {{QStringLiteral("CODIGO"), setor}}));

    // Hooks only for bone-in meat, and no more than was shipped.
    const int ganchos = valor("QUANTIDADE_GANCHO").toInt();
    if (ganchos != 0) {
        const std::optional<double> figura = carneComOsso();
        if (!figura)
            erro(QStringLiteral("Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio não "
                                "possue carregamento de carne com osso!"));
        if (std::abs(ganchos) > *figura)
            erro(QStringLiteral("Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ "
                                "osso (") +
                 QString::number(*figura) + QStringLiteral(")!"));
    }

    // A carrier from outside the group that issues transport documents needs
    // the CT-e order.
    const QVariant transportadora = valor("SEQUENCIAL_TRANSPORTADORA");
    if (!vazio(transportadora) && controls.visible(detalhe::PanelCtePedido) && vazio(valor("ID_CTE_PEDIDO")) &&
        !m_session.db.scalar(kTransportadoraTerceiroSql, {{QStringLiteral("CODIGO"), transportadora}}).isNull())
        recusa(seam::MessageKind::Information,
               QStringLiteral("Atenção! A Transportadora informada está parametrizada para gerar Conhecimento de "
                              "Transporte.\rÉ necessário informar o Pedido CT-e. "),
               detalhe::EditCtePedido);
    if (!vazio(valor("ID_CTE_PEDIDO")))
        checaCtePedido();

    if (parametro("SOLICITA_PLACA_EXPEDICAO").toInt() == 1 && vazio(valor("ID_PESAGEM")))
        recusa(seam::MessageKind::Warning, QStringLiteral("É necessário informar uma pesagem para este romaneio."));

    // Nobody inactive goes with the load.
    if (informado(transportadora, valor("RAZAO_SOCIAL_TRANSPORTADORA")))
        checaEntidadeAtiva(
            m_session.db.scalar(kEntidadeTransportadoraSql, {{QStringLiteral("CODIGO"), transportadora}}),
            QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o "
                           "Cadastro de Entidades! "));
    const std::tuple<const char*, const char*, QString> pessoas[] = {
        {"CODIGO_MOTORISTA", "MOTORISTA_NOME",
         QStringLiteral("Atenção! Esse Mototrista encontra-se inativada no Sistema. Verificar o Cadastro de "
                        "Entidades! ")},
        {"CODIGO_ENTREGADOR", "ENTREGADOR_NOME",
         QStringLiteral("Atenção! Esse Entregador 1 encontra-se inativada no Sistema. Verificar o Cadastro de "
                        "Entidades! ")},
        {"CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2",
         QStringLiteral("Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro de "
                        "Entidades! ")},
    };
    for (const auto& [codigo, nome, mensagem] : pessoas) {
        if (informado(valor(codigo), valor(nome)))
            checaEntidadeAtiva(
                m_session.db.scalar(kEntidadeFuncionarioSql, {{QStringLiteral("CODIGO"), valor(codigo)}}), mensagem);
    }
    if (!vazio(valor("CODIGO_VEICULO")))
        checaVeiculo();
}

void RomaneioDetalhe::aoGravar(int tipo)
{
    if (tipo != 0)
        return;
    const qint64 romaneioNumero = numero();
    // The document is read with the seal just written, before anything else.
    m_envio = std::make_unique<EnvioExpedicaoWebhook>(m_session, QString::number(romaneioNumero), QStringLiteral("I"));
    m_envio->montar();
    if (!protheus::exportarRomaneio(m_session, romaneioNumero, OperacaoIntegracao::Insert))
        throw ActionAborted();
}

void RomaneioDetalhe::confirmarGravacao(const std::function<void()>& commit)
{
    const std::unique_ptr<EnvioExpedicaoWebhook> envio = std::move(m_envio);
    bool commitTentado = false;
    const auto confirma = [&] {
        commitTentado = true;
        commit();
    };
    try {
        if (envio)
            envio->confirmar(confirma);
        else
            confirma();
    } catch (...) {
        // A commit that failed took back the certificates written as the
        // screen went, too: the grid shows what is left.
        if (commitTentado) {
            try {
                if (Q_Certificado.isOpen())
                    Q_Certificado.refresh();
            } catch (...) {
            }
        }
        throw;
    }
}
