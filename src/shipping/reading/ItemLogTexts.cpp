/*
 * Words the item log's event texts with the product and order codes filled in and weights
 * formatted through numero, turns log rows into the compact JSON array the recording routine
 * takes, and writes numbers with a decimal comma.
 */
#include "ItemLogTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace itemlog {

QString encerramento(const QString& produto, const QString& pedido)
{
    // The multi-argument arg fills both markers in one pass, so a product code holding "%2" is not
    // substituted again.
    return QStringLiteral("(ENCERRAMENTO) - PRODUTO : %1 - PEDIDO : %2").arg(produto, pedido);
}

QString pesoForaFaixa(const QString& produto, const QString& pedido, double pesoMedio, double peso)
{
    return QStringLiteral("(PESO FORA DA FAIXA) - PRODUTO : %1 - PEDIDO : %2 - PESO_MEDIO : %3 - PESO : %4")
        .arg(produto, pedido, numero(pesoMedio), numero(peso));
}

QString liberacao(const QString& produto, const QString& pedido)
{
    return QStringLiteral("(LIBERACAO) - PRODUTO : %1 - PEDIDO : %2").arg(produto, pedido);
}

QString trocaProduto(const QString& produtoPedido, const QString& produtoExpedido, const QString& pedido)
{
    return QStringLiteral("(TROCA PRODUTO) - PRODUTO PEDIDO : %1 - PRODUTO EXPEDIDO : %2 - PEDIDO : %3")
        .arg(produtoPedido, produtoExpedido, pedido);
}

QString estorno(const QString& produto, const QString& pedido, const QString& numeroCaixa)
{
    return QStringLiteral("(ESTORNO) - PRODUTO : %1 - PEDIDO : %2 - NUMERO CAIXA : %3")
        .arg(produto, pedido, numeroCaixa);
}

QString json(const QList<Row>& rows)
{
    // No rows give an empty string rather than "[]", and usuario is left out of a row when it is
    // empty.
    if (rows.isEmpty())
        return QString();
    QJsonArray array;
    for (const Row& r : rows) {
        QJsonObject o;
        o.insert(QStringLiteral("descricao"), r.descricao);
        o.insert(QStringLiteral("liberacao"), r.liberacao);
        if (!r.usuario.isEmpty())
            o.insert(QStringLiteral("usuario"), r.usuario);
        array.append(o);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString numero(double value)
{
    // Fifteen significant digits are tried first; when that form needs an exponent, three fixed
    // decimals replace it, so 0.00001 gives "0,000".
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        text = QString::number(value, 'f', 3);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace itemlog
