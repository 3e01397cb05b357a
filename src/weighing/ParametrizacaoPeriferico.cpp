/*
 * Loads one station's device settings with a single SQL statement and maps the resulting row into
 * a TParametrizacaoPeriferico. The statement joins the station row to one scale item and that
 * item's scale model. Linha reads the columns of the current row by name. paridadePeriferico and
 * controleFluxoPeriferico turn the text parity and flow columns into enums. The record starts at
 * its member defaults and is filled only when a row comes back.
 */
#include "ParametrizacaoPeriferico.h"

#include "Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The station row, its scale item (default or chosen) and the item's model.
// A text column of the item overrides the station's when it holds text (an
// empty text counts as none, as the suite's other database reads it).
const QString kParametrosPerifericoSql = QStringLiteral(
    "/*ROTINASBALANCA*/ "
    "SELECT COALESCE(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) AS ARMAZENA_BUFFER, "
    "       COALESCE(NULLIF(B.NOME_MODELO_BALANCA, ''), P.BALANCA) AS BALANCA, "
    "       COALESCE(NULLIF(B.ROTINA, ''), 'G') AS ROTINA, "
    "       COALESCE(NULLIF(PBI.PORTA, ''), P.PORTA) AS PORTA, "
    "       COALESCE(PBI.SLEEP, P.SLEEP) AS SLEEP, "
    "       COALESCE(NULLIF(PBI.CARACTER_ESTAB, ''), P.CARACTER_ESTAB) AS CARACTER_ESTAB, "
    "       COALESCE(NULLIF(PBI.CARACTER_ZERADA, ''), P.CARACTER_ZERADA) AS CARACTER_ZERADA, "
    "       COALESCE(NULLIF(PBI.MASCARA_STRING_PESO, ''), P.MASCARA_STRING_PESO) AS MASCARA_STRING_PESO, "
    "       COALESCE(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA) "
    "           AS UTILIZA_ESTABILIZACAO_BALANCA, "
    "       P.UTILIZA_ESTABILIZACAO_BALANCAO, "
    "       COALESCE(PBI.TAMANHO_BUFFER, 0) AS TAMANHO_BUFFER, "
    "       COALESCE(PBI.TAMANHO_STRING, P.TAMANHO_STRING) AS TAMANHO_STRING, "
    "       COALESCE(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) AS NUMERO_DECIMAIS, "
    "       COALESCE(PBI.INICIO_STRING, P.INICIO_STRING) AS INICIO_STRING, "
    "       COALESCE(PBI.FIM_STRING, P.FIM_STRING) AS FIM_STRING, "
    "       COALESCE(PBI.POSICOES_PESO, P.POSICOES_PESO) AS POSICOES_PESO, "
    "       COALESCE(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) AS POSICOES_ESTAB, "
    "       COALESCE(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO) "
    "           AS QUANTIDADE_VERIFICACAO_PESO, "
    "       COALESCE(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) AS VARIACAO_VERIFICACAO_PESO, "
    "       COALESCE(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) AS BITS_SEGUNDOS, "
    "       COALESCE(PBI.BITS_DADOS, P.BITS_DADOS) AS BITS_DADOS, "
    "       COALESCE(PBI.BITS_PARADA, P.BITS_PARADA) AS BITS_PARADA, "
    "       COALESCE(NULLIF(PBI.PARIDADE, ''), P.PARIDADE) AS PARIDADE, "
    "       COALESCE(NULLIF(PBI.CONTROLE_FLUXO, ''), P.CONTROLE_FLUXO) AS CONTROLE_FLUXO, "
    "       COALESCE(PBI.INTERVALO_PESO, P.INTERVALO_PESO) AS INTERVALO_PESO, "
    "       P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR, P.STRING_FIM_LEITOR, "
    "       P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR, P.PARIDADE_LEITOR, "
    "       P.CONTROLE_FLUXO_LEITOR, P.ENVIAR_FEEDBACK_LEITOR_SERIAL, "
    "       COALESCE(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) AS FORMA_ENVIO_PESO, "
    "       COALESCE(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) AS POSICAO_INICIO_SEQ_PESAGEM, "
    "       COALESCE(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) AS TAMANHO_SEQ_PESAGEM, "
    "       P.ATIVA_LEITOR_2, P.PORTA_LEITOR_2, P.TIPO_LEITOR_2, P.STRING_INICIO_LEITOR_2, "
    "       P.STRING_FIM_LEITOR_2, P.BITS_SEGUNDOS_LEITOR_2, P.BITS_DADOS_LEITOR_2, P.BITS_PARADA_LEITOR_2, "
    "       P.PARIDADE_LEITOR_2, P.CONTROLE_FLUXO_LEITOR_2, P.ENV_FEEDBACK_LEITOR_SERIAL_2, "
    "       P.PORTA_LEITOR_PH, P.TIPO_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.BITS_DADOS_LEITOR_PH, "
    "       P.BITS_PARADA_LEITOR_PH, P.PARIDADE_LEITOR_PH, P.CONTROLE_FLUXO_LEITOR_PH, P.UTILIZA_LEITOR_PH, "
    "       P.STRING_INICIO_LEITOR_PH, P.STRING_FIM_LEITOR_PH, P.TAMANHO_MEDICAO_PH, "
    "       P.POSICAO_INICIO_MEDICAO_PH, P.NUMERO_DECIMAIS_MEDICAO_PH, "
    "       P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.TERMINAL_SEM_PORTA_SERIAL, P.UTILIZA_RFID, "
    "       P.EQUIP_CLAS_CONFIRMACAO_AUTO, P.EQUIP_CLAS_CARC_INI_STR, P.EQUIP_CLAS_CARC_FIM_STR, "
    "       P.EQUIP_CLAS_PORTA_COMUNICACAO, P.EQUIP_CLAS_BITS_SEGUNDOS, P.EQUIP_CLAS_BITS_DADOS, "
    "       P.EQUIP_CLAS_BITS_PARADA, P.EQUIP_CLAS_PARIDADE, P.EQUIP_CLAS_CONTROLE_FLUXO, "
    "       P.EQUIP_CLAS_POS_INI_TOUCINHO, P.EQUIP_CLAS_TAMANHO_TOUCINHO, P.EQUIP_CLAS_POS_INI_LOMBO, "
    "       P.EQUIP_CLAS_TAMANHO_LOMBO, P.EQUIP_CLAS_POS_CARNE_MAGRA, P.EQUIP_CLAS_TAMANHO_CARNE_MAGRA, "
    "       PBI.COMANDO_LEITURA_BALANCA, PBI.PROTOCOLO_CAPTURA_PESO, P.TROCAR_PROD_BALANCA_ZERADA, "
    "       P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, PBI.COMUNICACAO, PBI.IP, PBI.IP_PORTA, "
    "       P.TERMINAL_DIF, PBI.DETECTAR_PORTA_SERIAL, PBI.ID_PARAMETRO_BALANCA_ITEM, P.ID_PARAMETRO_BALANCA "
    "  FROM ZARLO_PCP.PARAMETRO_BALANCA P "
    "  LEFT JOIN ZARLO_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA "
    "  LEFT JOIN ZARLO_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA "
    " WHERE P.ESTACAO = :NOME_ESTACAO "
    "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "   AND ((:ITEM_BALANCA::bigint = 0 AND COALESCE(PBI.PADRAO, 1) = 1) "
    "        OR PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA::bigint) "
    " ORDER BY PBI.ID_PARAMETRO_BALANCA_ITEM "
    " LIMIT 1");

// Reads the columns of one row by name.
class Linha {
public:
    // Holds a reference to the query, so a Linha is valid only while that query stays on the same
    // row. The record is fetched once for the name lookups.
    explicit Linha(const QSqlQuery& q) : m_q(q), m_rec(q.record()) {}
    // A name missing from the record gives index -1, and QSqlQuery::value then returns an invalid
    // QVariant. That value, like a null column, is read by the helpers below as 0, 0.0 or an empty
    // string.
    QVariant valor(const char* coluna) const { return m_q.value(m_rec.indexOf(QLatin1String(coluna))); }
    QString texto(const char* coluna) const { return valor(coluna).toString(); }
    QString maiusculo(const char* coluna) const { return texto(coluna).toUpper(); }
    // Keeps only the first character of the text: "SS" gives "S", and an empty value gives an
    // empty string.
    QString primeiroCaractere(const char* coluna) const { return texto(coluna).left(1); }
    int inteiro(const char* coluna) const { return valor(coluna).toInt(); }
    double real(const char* coluna) const { return valor(coluna).toDouble(); }
    // True only for exactly 1, so null, 0 and 2 are all false.
    bool um(const char* coluna) const { return inteiro(coluna) == 1; }
    // Both enum readers go through the free functions below, so unknown text becomes space parity
    // or no flow control.
    TParidadePeriferico paridade(const char* coluna) const { return paridadePeriferico(texto(coluna)); }
    TControleFluxo fluxo(const char* coluna) const { return controleFluxoPeriferico(texto(coluna)); }

private:
    const QSqlQuery& m_q;
    QSqlRecord m_rec;
};

} // namespace

TParidadePeriferico paridadePeriferico(const QString& texto)
{
    // The text is trimmed and upper-cased first, so " par " and "Par" both match "PAR".
    // QString::toUpper turns "ímpar" into "ÍMPAR".
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("NENHUM"))
        return TParidadePeriferico::ppNenhum;
    if (t == QLatin1String("PAR"))
        return TParidadePeriferico::ppPar;
    if (t == QStringLiteral("ÍMPAR"))
        return TParidadePeriferico::ppImpar;
    if (t == QLatin1String("MARCA"))
        return TParidadePeriferico::ppMarca;
    // Everything unmatched falls to space parity, including "ESPAÇO", an empty string and a null
    // column.
    return TParidadePeriferico::ppEspaco;
}

TControleFluxo controleFluxoPeriferico(const QString& texto)
{
    // Matched after trimming and upper-casing, as for parity.
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("HARDWARE"))
        return TControleFluxo::cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return TControleFluxo::cfSoftware;
    // Unrecognised text, empty included, means no flow control, so "NENHUM" needs no branch of its
    // own.
    return TControleFluxo::cfNenhum;
}

TParametrizacaoPeriferico carregarParametrosPeriferico(Database& db, int codigoEmpresa, const QString& estacao,
                                                       qint64 itemBalanca)
{
    // Returned unchanged, with Parametrizado false and the member defaults, when no row matches.
    TParametrizacaoPeriferico r;
    // Binds station, company and item. With itemBalanca 0, the WHERE keeps items whose PADRAO is 1
    // or null. It also keeps the station alone when the LEFT JOIN finds no item, because all PBI
    // columns are then null and COALESCE(PBI.PADRAO, 1) is 1. With a nonzero id only that item can
    // match, so an id belonging to another station gives no row. ORDER BY the item id with LIMIT 1
    // picks a single row when several defaults exist.
    QSqlQuery q =
        db.exec(kParametrosPerifericoSql,
                {{"NOME_ESTACAO", estacao}, {"CODIGO_EMPRESA", codigoEmpresa}, {"ITEM_BALANCA", itemBalanca}});
    // Only one row is read, and LIMIT 1 means there is no other.
    if (!q.next())
        return r;
    // Each COALESCE takes the item's value when it is not null. NULLIF also treats an empty text
    // as missing, so an item PORTA of '' falls back to the station's PORTA. ROTINA falls back to
    // 'G' and TAMANHO_BUFFER to 0, not to a station column.
    const Linha l(q);
    // Set as soon as a row exists, even when every column in it is null.
    r.Parametrizado = true;
    r.ArmazenaBuffer = l.um("ARMAZENA_BUFFER");
    // Names and ports are upper-cased here, so later comparisons such as Balanca == "TOLEDO" match
    // text stored in any case.
    r.Balanca = l.maiusculo("BALANCA");
    r.TipoRotinaBalanca = l.maiusculo("ROTINA");
    r.PortaComunicacao = l.maiusculo("PORTA");
    r.TempoEspera = l.inteiro("SLEEP");
    // The stability and zero markers keep one character each, and a longer stored string is cut.
    r.CaracterEstab = l.primeiroCaractere("CARACTER_ESTAB");
    r.CaracterOsc = l.primeiroCaractere("CARACTER_ZERADA");
    r.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    r.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoBuffer = l.inteiro("TAMANHO_BUFFER");
    r.TamanhoString = l.inteiro("TAMANHO_STRING");
    r.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    // The start and end markers are stored as character codes and read as integers, not as text.
    r.CaracterInicio = l.inteiro("INICIO_STRING");
    r.CaracterFim = l.inteiro("FIM_STRING");
    r.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    r.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    // The variation and stop bits are read as doubles, so a value such as 1.5 stop bits survives.
    r.VariacaoVerificacaoPeso = l.real("VARIACAO_VERIFICACAO_PESO");
    r.BitsSegundos = l.inteiro("BITS_SEGUNDOS");
    r.BitsDados = l.inteiro("BITS_DADOS");
    r.BitsParada = l.real("BITS_PARADA");
    r.Paridade = l.paridade("PARIDADE");
    r.ControleFluxo = l.fluxo("CONTROLE_FLUXO");
    r.IntervaloPeso = l.inteiro("INTERVALO_PESO");

    // The reader columns come from the station row only; no item can override them.
    r.PortaComunicacaoLeitor = l.maiusculo("PORTA_LEITOR");
    r.TipoLeitor = l.texto("TIPO_LEITOR");
    r.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    r.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = l.inteiro("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = l.inteiro("BITS_DADOS_LEITOR");
    r.BitsParadaLeitor = l.real("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    r.ControleFluxoLeitor = l.fluxo("CONTROLE_FLUXO_LEITOR");
    r.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    // In these three columns the item overrides the scale model rather than the station.
    r.FormaEnvioPeso = l.inteiro("FORMA_ENVIO_PESO");
    r.PosicaoInicioIndicadorPesagem = l.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    r.TamanhoIndicadorPesagem = l.inteiro("TAMANHO_SEQ_PESAGEM");

    // The second reader, the pH meter and the classification equipment are also read from the
    // station row alone.
    r.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = l.maiusculo("PORTA_LEITOR_2");
    r.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = l.inteiro("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = l.inteiro("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = l.real("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    r.ControleFluxoLeitor2 = l.fluxo("CONTROLE_FLUXO_LEITOR_2");
    r.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    r.PortaComunicacaoLeitorPH = l.maiusculo("PORTA_LEITOR_PH");
    r.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = l.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = l.inteiro("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = l.real("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    r.ControleFluxoLeitorPH = l.fluxo("CONTROLE_FLUXO_LEITOR_PH");
    r.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");

    // Stored as an integer flag, and only 1 turns it on.
    r.UsaSpoolImpressaoEtiqueta = l.um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    r.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    r.utilizaRFID = l.inteiro("UTILIZA_RFID");

    r.EquipClasConfirmacaoAuto = l.um("EQUIP_CLAS_CONFIRMACAO_AUTO");
    r.EquipClasCarcIniStr = l.texto("EQUIP_CLAS_CARC_INI_STR");
    r.EquipClasCarcFimStr = l.texto("EQUIP_CLAS_CARC_FIM_STR");
    r.EquipClasPortaComunicacao = l.texto("EQUIP_CLAS_PORTA_COMUNICACAO");
    r.EquipClasBitsSegundos = l.inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    r.EquipClasBitsDados = l.inteiro("EQUIP_CLAS_BITS_DADOS");
    r.EquipClasBitsParada = l.real("EQUIP_CLAS_BITS_PARADA");
    r.EquipClasParidade = l.paridade("EQUIP_CLAS_PARIDADE");
    r.EquipClasControleFluxo = l.fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
    r.PosicaoInicialToucinho = l.inteiro("EQUIP_CLAS_POS_INI_TOUCINHO");
    r.TamanhoToucinho = l.inteiro("EQUIP_CLAS_TAMANHO_TOUCINHO");
    r.PosicaoInicialLombo = l.inteiro("EQUIP_CLAS_POS_INI_LOMBO");
    r.TamanhoLombo = l.inteiro("EQUIP_CLAS_TAMANHO_LOMBO");
    r.PosicaoCarneMagra = l.inteiro("EQUIP_CLAS_POS_CARNE_MAGRA");
    r.TamanhoCarneMagra = l.inteiro("EQUIP_CLAS_TAMANHO_CARNE_MAGRA");

    // Read from the item alone, so with no item row these fields are 0.
    r.ComandoLeituraPrix = l.inteiro("COMANDO_LEITURA_BALANCA");
    // protocoloBalancaPrix and protocoloCapturaPeso are both taken from PROTOCOLO_CAPTURA_PESO.
    r.protocoloBalancaPrix = l.inteiro("PROTOCOLO_CAPTURA_PESO");
    r.trocarProdBalancaZerada = l.inteiro("TROCAR_PROD_BALANCA_ZERADA");
    r.protocoloCapturaPeso = l.inteiro("PROTOCOLO_CAPTURA_PESO");
    r.portaImpressora1 = l.texto("PORTA_IMPRESSORA_1");
    r.portaImpressora2 = l.texto("PORTA_IMPRESSORA_2");
    // Upper-cased and then trimmed, so " s " becomes "S". The IP address is trimmed but keeps its
    // case.
    r.balancaComunicacao = l.maiusculo("COMUNICACAO").trimmed();
    r.balancaIP = l.texto("IP").trimmed();
    r.balancaIpPorta = l.inteiro("IP_PORTA");
    r.terminalDIF = l.inteiro("TERMINAL_DIF");
    r.detectar_porta_serial = l.inteiro("DETECTAR_PORTA_SERIAL");
    // The ids are kept as 64-bit values in a QVariant. A missing item row gives a null value,
    // which toLongLong turns into 0.
    r.id_parametro_balanca_item = l.valor("ID_PARAMETRO_BALANCA_ITEM").toLongLong();
    r.id_parametro_balanca = l.valor("ID_PARAMETRO_BALANCA").toLongLong();
    return r;
}
