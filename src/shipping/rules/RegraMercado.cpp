#include "RegraMercado.h"

#include "Database.h"
#include "PictureFormat.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// The destination, and the carcass the box was quartered from, in one row
// (none when the destination does not exist):
//   the destination's columns and habilitado_ue (the plant's European
//   market flag);
//   id_registro_abate, id_lote_abate, classificacao, idade_minima,
//   idade_maxima, classificacao_chile_a, classificacao_chile_b,
//   id_destino_abate_origem: the box's quarter (not reversed), its slaughter
//   record and carcass weighing; all null when the box is no quarter;
//   lote_desclassificado: the suite's answer for the slaughter lot;
//   procedencias: origins set up for the destination; origem_permitir and
//   origem_exige_chile: the row of the carcass's origin; origem_sigla,
//   origem_descricao: that origin;
//   chile_permitida: the destination takes the classification of the side;
//   desclassificada, motivos: the carcass's disqualifications for it.
// Binds :ID_DESTINO_ABATE, :ID_LOTE_ENTRADA, :BANDA and :CODIGO_EMPRESA.
const QString kDestino = QStringLiteral(
    "/*PRG #7843*/\n"
    "SELECT D.ID_DESTINO_ABATE, D.SIGLA, D.DESCRICAO, COALESCE(D.PH, 0) AS PH, D.MINIMO_PH, D.LIMITE_PH,\n"
    "       D.MINIMO_PH_MATURADO, D.LIMITE_PH_MATURADO, COALESCE(D.MODELO_RASTREABILIDADE, 0) AS "
    "MODELO_RASTREABILIDADE,\n"
    "       COALESCE(D.TEMPO_MATURACAO, 0) AS TEMPO_MATURACAO, COALESCE(D.QTDE_TEMPO_MATURACAO, 0) AS "
    "QTDE_TEMPO_MATURACAO,\n"
    "       COALESCE(D.EXIGENCIA_CRONOLOGIA, 0) AS EXIGENCIA_CRONOLOGIA, D.MES_MININO_CRONOLOGIA,\n"
    "       D.MES_MAXIMO_CRONOLOGIA, COALESCE(D.CLASSIFICADO_ABATE, 0) AS CLASSIFICADO_ABATE,\n"
    "       COALESCE((SELECT MAX(PA.HABILITADO_UE) FROM ZARLO_PEC.PARAMETROS PA\n"
    "                  WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA::integer), 0) AS HABILITADO_UE,\n"
    "       R.ID_REGISTRO_ABATE, R.ID_LOTE_ABATE, R.CLASSIFICACAO, R.IDADE_MINIMA, R.IDADE_MAXIMA,\n"
    "       R.CLASSIFICACAO_CHILE_A, R.CLASSIFICACAO_CHILE_B, R.ID_DESTINO_ABATE_ORIGEM,\n"
    "       CASE WHEN R.ID_REGISTRO_ABATE IS NOT NULL\n"
    "            THEN ZARLO_PEC.DESCLASSIFICA_DESTINO_ABATE(R.ID_LOTE_ABATE, 0, D.ID_DESTINO_ABATE) END\n"
    "           AS LOTE_DESCLASSIFICADO,\n"
    "       (SELECT COUNT(*) FROM ZARLO_PEC.DESTINO_ABATE_PROCEDENCIA DP\n"
    "         WHERE DP.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE) AS PROCEDENCIAS,\n"
    "       COALESCE(PR.PERMITIR, 0) AS ORIGEM_PERMITIR, COALESCE(PR.EXIGE_CLASSIFICACAO_CHILE, 0) AS "
    "ORIGEM_EXIGE_CHILE,\n"
    "       O.SIGLA AS ORIGEM_SIGLA, O.DESCRICAO AS ORIGEM_DESCRICAO,\n"
    "       EXISTS (SELECT 1 FROM ZARLO_PEC.DESTINO_ABATE_CLASSIF_CHILE CC\n"
    "                WHERE CC.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE\n"
    "                  AND CC.CLASSIFICACAO = CASE WHEN :BANDA::integer = 1 THEN R.CLASSIFICACAO_CHILE_A\n"
    "                                              ELSE R.CLASSIFICACAO_CHILE_B END) AS CHILE_PERMITIDA,\n"
    "       X.ID_REGISTRO_ABATE IS NOT NULL AS DESCLASSIFICADA, X.MOTIVOS\n"
    "  FROM ZARLO_PEC.DESTINO_ABATE D\n"
    "  LEFT JOIN LATERAL (\n"
    "       SELECT RA.ID_REGISTRO_ABATE, RA.ID_LOTE_ABATE, CP.CLASSIFICACAO, CP.IDADE_MINIMA, CP.IDADE_MAXIMA,\n"
    "              CP.CLASSIFICACAO_CHILE_A, CP.CLASSIFICACAO_CHILE_B, CP.ID_DESTINO_ABATE_ORIGEM\n"
    "         FROM ZARLO_PCP.QUARTEIO Q\n"
    "         JOIN ZARLO_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
    "         LEFT JOIN LATERAL (\n"
    "              SELECT C.* FROM ZARLO_PEC.CARCACA_PESAGEM C\n"
    "               WHERE C.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE\n"
    "               ORDER BY (C.ID_CARCACA_PESAGEM = RA.ID_CARCACA_PESAGEM) DESC NULLS LAST, C.ID_CARCACA_PESAGEM "
    "DESC\n"
    "               LIMIT 1) CP ON TRUE\n"
    "        WHERE Q.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA::bigint\n"
    "          AND Q.DATA_ESTORNO IS NULL\n"
    "        ORDER BY Q.ID_QUARTEIO DESC\n"
    "        LIMIT 1) R ON TRUE\n"
    "  LEFT JOIN ZARLO_PEC.DESTINO_ABATE_PROCEDENCIA PR ON PR.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE\n"
    "                                                AND PR.ID_DESTINO_ABATE_ORIGEM = R.ID_DESTINO_ABATE_ORIGEM\n"
    "  LEFT JOIN ZARLO_PEC.DESTINO_ABATE O ON O.ID_DESTINO_ABATE = R.ID_DESTINO_ABATE_ORIGEM\n"
    "  LEFT JOIN LATERAL (\n"
    "       SELECT DA.ID_REGISTRO_ABATE,\n"
    "              STRING_AGG(DA.MOTIVO, ', ' ORDER BY DA.ID_DESCLASSIFICACAO_ABATE) AS MOTIVOS\n"
    "         FROM ZARLO_PEC.DESCLASSIFICACAO_ABATE DA\n"
    "        WHERE DA.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE\n"
    "          AND DA.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE\n"
    "        GROUP BY DA.ID_REGISTRO_ABATE) X ON TRUE\n"
    " WHERE D.ID_DESTINO_ABATE = :ID_DESTINO_ABATE::integer");

// The pH readings of a carcass in the order they were typed: ph, maturacao,
// resultado_classificacao, camara_maturada, camara (its description, else
// its number) and horas (between the chamber's closing and opening; 0 when
// either is missing). Binds :ID_REGISTRO_ABATE.
const QString kLeiturasPH = QStringLiteral(
    "/*PRG #7843*/\n"
    "SELECT P.PH, COALESCE(P.MATURACAO, 0) AS MATURACAO, P.RESULTADO_CLASSIFICACAO,\n"
    "       COALESCE(P.CAMARA_MATURADA, 0) AS CAMARA_MATURADA,\n"
    "       COALESCE(NULLIF(BTRIM(C.DESCRICAO), ''), P.ID_CAMARA::text, '') AS CAMARA,\n"
    "       COALESCE(EXTRACT(EPOCH FROM (P.DATA_ABERTURA - P.DATA_FECHAMENTO)) / 3600, 0)::float8 AS HORAS\n"
    "  FROM ZARLO_PEC.DIGITACAO_PH P\n"
    "  LEFT JOIN ZARLO_MAT.CAMARA C ON C.ID_CAMARA = P.ID_CAMARA\n"
    " WHERE P.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE::bigint\n"
    " ORDER BY P.ID_DIGITACAO_PH");

const QString kQuote = QStringLiteral("\"");

Refusal recusa(const QString& text, int fontSize = 16)
{
    return {text, fontSize, true, std::nullopt};
}

QString ph(const QVariant& value)
{
    return value.isNull() ? QString() : picture::format(QStringLiteral("0.00"), value.toDouble());
}

bool dentro(const QVariant& value, const QVariant& minimo, const QVariant& limite)
{
    if (value.isNull())
        return false;
    const double v = value.toDouble();
    return (minimo.isNull() || v >= minimo.toDouble()) && (limite.isNull() || v <= limite.toDouble());
}

const QString kExigePH = QStringLiteral(" \rE o destino informado no Item do Pedido exige que o PH seja verificado.!!");

} // namespace

std::optional<Refusal> RegraMercado::verifica(const BoxReadingState& estado)
{
    const QVariant destino = estado.item.row["id_destino_abate"];
    if (destino.isNull())
        return std::nullopt;
    Database& db = m_db;
    const auto found = db.execPrepared(kDestino, {{"ID_DESTINO_ABATE", destino},
                                                  {"ID_LOTE_ENTRADA", estado.dados["id_lote_entrada"]},
                                                  {"BANDA", estado.banda},
                                                  {"CODIGO_EMPRESA", estado.contexto().estacao.codigoEmpresa}});
    QSqlQuery& q = *found;
    if (!q.next())
        return std::nullopt; // a destination the register no longer has: nothing to require
    const ReadingRow d(q.record());
    const bool ue = d.toInt("habilitado_ue") == 1;

    // What the market asks is known only of a quartered carcass.
    if (d.isNull("id_registro_abate"))
        return recusa(QStringLiteral("A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter "
                                     "dados necessários para validação de exigências do destino informado no Item do "
                                     "Pedido !\rEsta etiqueta não pode ser expedida!"));

    // The carcass's slaughter lot is not disqualified for the market.
    const QString lote = d.toString("lote_desclassificado");
    if (!lote.isEmpty())
        return recusa(QStringLiteral("Operação não permitida!\rEsta carcaça pertence a um lote desclassificado para o "
                                     "Mercado de Destino ") +
                      lote + QStringLiteral("!"));

    // The origins the market takes.
    if (d.toInt("procedencias") == 0)
        return recusa(
            QStringLiteral("Não está parametrizado as procedências do Mercado Destino Informado no Item deste "
                           "Pedido.\rAcesse o cadastro de \"Destino Abate\" e informe as procedências "
                           "permitidas!!!"),
            18);
    if (d.toInt("origem_permitir") != 1)
        return recusa(QStringLiteral("O Mercado Destino ") + kQuote + d.toString("sigla") + kQuote +
                      QStringLiteral(" - ") + d.toString("descricao") +
                      QStringLiteral(" da O.V. não permite carcaça habilitada para ") + kQuote +
                      d.toString("origem_sigla") + kQuote + QStringLiteral(" - ") + d.toString("origem_descricao"));

    // The Chile classification of the label's side, when the origin asks for it.
    if (d.toInt("origem_exige_chile") == 1 && !d["chile_permitida"].toBool()) {
        const QString classificacao =
            estado.banda == 1 ? d.toString("classificacao_chile_a") : d.toString("classificacao_chile_b");
        return recusa(QStringLiteral("O Mercado Destino ") + kQuote + d.toString("descricao") + kQuote +
                      QStringLiteral(" da O.V. não permite a Classificação Chile ") + kQuote + classificacao + kQuote);
    }

    // The pH typed for the carcass and the chamber it matured in. A
    // carcass with no reading at all has not been verified: it fails the
    // requirement rather than passing it for want of a reading.
    const bool exigePH = d.toInt("ph") == 1;
    const bool exigeMaturacao = d.toInt("tempo_maturacao") == 1;
    if (exigePH || exigeMaturacao) {
        QList<ReadingRow> leituras;
        const auto lidas = db.execPrepared(kLeiturasPH, {{"ID_REGISTRO_ABATE", d["id_registro_abate"]}});
        while (lidas->next())
            leituras.append(ReadingRow(lidas->record()));
        const ReadingRow ultima = leituras.isEmpty() ? ReadingRow() : leituras.last();

        if (exigePH) {
            if (ue) {
                const auto foraDaFaixa = [&](const ReadingRow& l) {
                    const bool maturado = l.toInt("maturacao") == 1;
                    const QVariant minimo = d[maturado ? "minimo_ph_maturado" : "minimo_ph"];
                    const QVariant limite = d[maturado ? "limite_ph_maturado" : "limite_ph"];
                    return recusa(QStringLiteral("Esta carcaça não está classificada por PH!\rPH Carcaça = ") +
                                  ph(l["ph"]) + QStringLiteral("\r\nPH Mercado Destino = ") + ph(minimo) +
                                  QStringLiteral(" e ") + ph(limite));
                };
                if (leituras.isEmpty())
                    return foraDaFaixa(ReadingRow());
                for (const ReadingRow& l : leituras) {
                    const bool maturado = l.toInt("maturacao") == 1;
                    if (!dentro(l["ph"], d[maturado ? "minimo_ph_maturado" : "minimo_ph"],
                                d[maturado ? "limite_ph_maturado" : "limite_ph"]))
                        return foraDaFaixa(l);
                }
            } else {
                const QString resultado = ultima.toString("resultado_classificacao").trimmed().toUpper();
                const int modelo = d.toInt("modelo_rastreabilidade");
                if (modelo >= 2 && resultado != QLatin1String("EX"))
                    return recusa(QStringLiteral("Esta carcaça não está classificada como \"EX\" - Exportável na "
                                                 "Digitação de PH.") +
                                  kExigePH);
                if (modelo == 1 && (leituras.isEmpty() || resultado == QLatin1String("NE")))
                    return recusa(QStringLiteral("Esta carcaça não está classificada como \"EX\" ou \"NR\" - "
                                                 "Exportável ou Não Exportável na Digitação de PH.") +
                                  kExigePH);
            }
        }

        if (exigeMaturacao) {
            // The chamber the carcass was last read in is where it matured.
            if (ultima.toInt("camara_maturada") != 1)
                return recusa(QStringLiteral("A Carcaça pertence a uma Câmara que NÃO está marcada como Maturada na "
                                             "Digitação de PH!!\rE o destino informado no Item do Pedido exige o tempo "
                                             "de maturação!"));
            const double horas = ultima.toDouble("horas");
            const int exigidas = d.toInt("qtde_tempo_maturacao");
            if (horas < exigidas)
                return recusa(QStringLiteral("A quantidade de tempo de maturação - ") + QString::number(exigidas) +
                              QStringLiteral(" hora(s) -  é maior que o intervalo entre o fechamento e a abertura da "
                                             "câmara (") +
                              ultima.toString("camara") + QStringLiteral(") - ") +
                              QString::number(static_cast<qint64>(std::floor(horas))) +
                              QStringLiteral(" hora(s) -. \r\nE o destino informado no Item do Pedido exige que seja "
                                             "maior ou igual.!!"));
        }
    }

    // The carcass's age within the market's months; an age not known
    // does not meet a bound the market sets.
    if (d.toInt("exigencia_cronologia") == 1) {
        const QVariant idadeMin = d["idade_minima"];
        const QVariant idadeMax = d["idade_maxima"];
        const QVariant mesMin = d["mes_minino_cronologia"];
        const QVariant mesMax = d["mes_maximo_cronologia"];
        const bool minimoOk = mesMin.isNull() || (!idadeMin.isNull() && idadeMin.toInt() >= mesMin.toInt());
        const bool maximoOk = mesMax.isNull() || (!idadeMax.isNull() && idadeMax.toInt() <= mesMax.toInt());
        if (!minimoOk || !maximoOk)
            return recusa(QStringLiteral("Esta carcaça possui uma cronologia(") + idadeMin.toString() +
                          QStringLiteral(" - ") + idadeMax.toString() +
                          QStringLiteral(") não válida para o Destino informado no Item do Pedido que prevê "
                                         "Cronologia de \"") +
                          mesMin.toString() + QStringLiteral(" à ") + mesMax.toString() +
                          QStringLiteral("\". \r\nO destino informado no Item do Pedido exige que a Cronologia seja "
                                         "válida!!"));
    }

    // The carcass itself is not disqualified for the market.
    if ((d.toInt("classificado_abate") == 1 || ue) && d["desclassificada"].toBool())
        return recusa(QStringLiteral("Esta carcaça foi desclassificada para o Mercado Destino ") + kQuote +
                      d.toString("sigla") + kQuote + QStringLiteral(" !\r\nMotivos: ") + d.toString("motivos"));
    return std::nullopt;
}
