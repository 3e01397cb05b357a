#pragma once

#include <QString>
#include <QVariant>

class Database;

// Parity and flow control of a station's serial devices, stored in the
// station tables as text.
enum class TParidadePeriferico { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum class TControleFluxo { cfNenhum, cfHardware, cfSoftware };

// "NENHUM", "PAR", "ÍMPAR", "MARCA" (any case); anything else is space parity.
TParidadePeriferico paridadePeriferico(const QString& texto);
// "NENHUM", "HARDWARE", "SOFTWARE" (any case); anything else is none.
TControleFluxo controleFluxoPeriferico(const QString& texto);

// The devices of one workstation: its scale (serial or network), its
// barcode readers and its label printer ports, as the station row
// (ZARLO_PCP.PARAMETRO_BALANCA), one of its scale items
// (PARAMETRO_BALANCA_ITEM, whose non-null columns override the station's)
// and the item's scale model (BALANCA) give them. A value: loaded once and
// copied by whoever uses it.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false; // a station row was found
    bool ArmazenaBuffer = false;
    QString Balanca;           // model name, upper case ("LIDER", "TOLEDO", "DIGITRON" have fixed routines)
    QString TipoRotinaBalanca; // "G" generic routine, "F" the model's fixed routine
    QString PortaComunicacao;  // upper case: "COM3", or a device name such as "/DEV/TTYUSB0"
    int TempoEspera = 0;       // ms to wait before a scale message is processed
    QString CaracterEstab;     // one character: marks a stable reading
    QString CaracterOsc;       // one character: marks a moving reading (fixed routines)
    QString MascaraStringPeso;
    int UtilizaEstabilizacaoBalanca = 1; // 1: stability from the stability character
    int UtilizaEstabilizacaoBalancao = 1;
    int TamanhoBuffer = 0;             // frame length of stream input; 0 none
    int TamanhoString = 0;             // length of the weight field
    int NumeroDecimais = 0;            // implied decimals of the weight field
    int CaracterInicio = 0;            // code of the character that starts a message; 0 none
    int CaracterFim = 0;               // code of the character that ends a message; 0 none
    int PosicoesInicioPeso = 0;        // 1-based position of the weight field
    int PosicoesInicioEstab = 0;       // 1-based position of the stability character
    int QuantidadeVerificacaoPeso = 0; // equal readings in a row that make a weight stable
    double VariacaoVerificacaoPeso = 0;
    int BitsSegundos = 0;
    int BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxo = TControleFluxo::cfNenhum;
    int IntervaloPeso = 0;

    // The barcode reader.
    QString PortaComunicacaoLeitor; // upper case
    QString TipoLeitor;             // "S" serial, "L" keyboard
    QString StringInicioLeitor;
    QString StringFimLeitor;
    int BitsSegundosLeitor = 0;
    int BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitor = TControleFluxo::cfNenhum;
    int EnviarFeedBackLeitorSerial = 0; // 1: the reader beeps on a refusal

    int FormaEnvioPeso = 0; // 1: messages carry a weighing sequence number
    int PosicaoInicioIndicadorPesagem = 0;
    int TamanhoIndicadorPesagem = 0;

    // A second reader.
    int AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    int BitsSegundosLeitor2 = 0;
    int BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = TControleFluxo::cfNenhum;
    int EnviarFeedBackLeitorSerial2 = 0;

    // The pH meter.
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    int BitsSegundosLeitorPH = 0;
    int BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = TControleFluxo::cfNenhum;
    int TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    int TamanhoMedicaoPH = 0;
    int PosicaoInicioMedicaoPH = 0;
    int NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false;
    int TerminalSemPortaSerial = 0; // 1: the station has no serial scale
    int utilizaRFID = 0;

    // The carcass classification equipment.
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    int EquipClasBitsSegundos = 0;
    int EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = TParidadePeriferico::ppNenhum;
    TControleFluxo EquipClasControleFluxo = TControleFluxo::cfNenhum;
    int PosicaoInicialToucinho = 0;
    int TamanhoToucinho = 0;
    int PosicaoInicialLombo = 0;
    int TamanhoLombo = 0;
    int PosicaoCarneMagra = 0;
    int TamanhoCarneMagra = 0;

    int ComandoLeituraPrix = 0;
    int protocoloBalancaPrix = 0; // 1: every parsed weight counts as stable
    int trocarProdBalancaZerada = 0;
    int protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao; // "S" serial scale, "I" network scale
    QString balancaIP;
    int balancaIpPorta = 0;
    int terminalDIF = 0;
    int detectar_porta_serial = 0; // 1: search COM1..COM20 for the scale
    QVariant id_parametro_balanca_item = 0;
    QVariant id_parametro_balanca = 0;
};

// The devices of station `estacao` (the workstation name, upper case) in
// company `codigoEmpresa`: scale item `itemBalanca`, or with 0 the station's
// default item (PADRAO 1 or empty), or the station alone when it has no
// items. One statement; the station, company and item are bound. Without a
// station row the record comes back with Parametrizado false.
TParametrizacaoPeriferico carregarParametrosPeriferico(Database& db, int codigoEmpresa, const QString& estacao,
                                                       qint64 itemBalanca);
