#include "LimitesPeso.h"

#include "PictureFormat.h"

#include <cmath>

namespace {

// Weights come from numeric columns with three decimals and the band from
// percentages of them: a weight on a limit must not miss it by a rounding
// of the last bit.
constexpr double kEpsilon = 1e-6;

const QString kFormato = QStringLiteral("######0.00");

QString kg(double value)
{
    return picture::format(kFormato, value);
}

Refusal limiteProduto(bool liquido, bool acima, double limite)
{
    return {QStringLiteral("Produto com Peso ") + (liquido ? QStringLiteral("Liquido") : QStringLiteral("Bruto")) +
                (acima ? QStringLiteral(" acima") : QStringLiteral(" abaixo")) + QStringLiteral(" do limite de ") +
                kg(limite) + QStringLiteral(" KG \r\nestipulado no cadastro de produtos!"),
            18, true, std::nullopt};
}

Refusal pesoInvalido(bool acima, double limite)
{
    return {QStringLiteral("PESO INVÁLIDO !\r") +
                (acima ? QStringLiteral("Acima do Limite de ") : QStringLiteral("Abaixo do Limite de ")) + kg(limite) +
                QStringLiteral(".\r\nVerifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de "
                               "Tolerância nos Parâmetros de Vendas, aba \"Expedição\""),
            19, true, std::nullopt};
}

} // namespace

std::optional<Refusal> LimitesPeso::verifica(const BoxReadingState& estado) const
{
    const ReadingRow& produto = estado.produtoItem;
    const double liquido = estado.peso;

    if (produto.toInt("p_validar_limite_peso") != 1) {
        // The order's minimum weight, where the plant uses it.
        const double minimoPedido = estado.item.row.toDouble("peso_minimo_expedicao");
        if (estado.contexto().estacao.utilizaPesoMinimo && minimoPedido > 0 && minimoPedido > liquido + kEpsilon)
            return Refusal{QStringLiteral("O PESO MÍNIMO PARA ESTE PRODUTO É ") + kg(minimoPedido) +
                               QStringLiteral(" KG!"),
                           18, false, std::nullopt};
    } else {
        // The product's own limits, on the gross weight unless it says net.
        const bool porLiquido = produto.toString("p_tipo_limite_peso") == QLatin1String("L");
        const double peso = porLiquido ? liquido : estado.pesoBruto;
        const bool temMaximo = !produto.isNull("p_peso_exped_maximo");
        const bool temMinimo = !produto.isNull("p_peso_exped_minimo");
        const double maximo = produto.toDouble("p_peso_exped_maximo");
        const double minimo = produto.toDouble("p_peso_exped_minimo");
        // Limits set the wrong way round fail both ways: the minimum is the
        // one the user is told about.
        if (temMinimo && peso < minimo - kEpsilon)
            return limiteProduto(porLiquido, false, minimo);
        if (temMaximo && peso > maximo + kEpsilon)
            return limiteProduto(porLiquido, true, maximo);
    }

    // The band of the box: nothing above the limit, nothing below the
    // minimum unless the box's lot may ship leftovers. A product without a
    // nominal weight has an endless band.
    if (std::isfinite(estado.limite) && liquido > estado.limite + kEpsilon)
        return pesoInvalido(true, estado.limite);
    if (liquido < estado.minimo - kEpsilon && estado.dados.toInt("permiti_expedir_sobra") != 1)
        return pesoInvalido(false, estado.minimo);
    return std::nullopt;
}
