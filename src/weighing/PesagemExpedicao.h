#pragma once

#include "DivisorPacotes.h"
#include "ParametrizacaoPeriferico.h"
#include "QuadrosBalanca.h"
#include "TBalanca.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

class QSerialPort;
class QTcpSocket;
struct Session;

// What the weighing needs to know about the detail screen at the moment a
// reading arrives. The screen hands a function that fills it.
struct ContextoPesagem {
    bool modoBalanca = true; // the scale mode is chosen (not the reader)
    bool estorno = false;    // reversal mode
    bool linhaProducaoSelecionada = false;
    bool produtoSelecionado = false;     // the product query has a row
    bool campoProdutoVazio = true;       // the product field is empty
    bool loteEProdutoInformados = false; // lot and product fields are not 0 (scale file)
    double limitePeso = 0;               // the product's limite_peso: below it the scale counts as empty
    double valorTara = 0;                // tare in kilograms
    QString origemOp;                    // production origin ("T" hanging meat)
    bool pesagemAutomatica = false;      // "Pesagem Automática" is checked
    int desabEstabilizacaoPesagem = 0;   // sales parameter desab_estabilizacao_pesagem
    int utilizaEtiquetaRast = 0;         // sales parameter utiliza_etiqueta_rast
};

// What the screen shows of the weighing; it mirrors these values.
struct ExibicaoPesagem {
    QString legendaBruto = QStringLiteral("Peso Bruto");
    QString legendaTara = QStringLiteral("Tara");
    QString legendaLiquido = QStringLiteral("Líquido");
    QString pesoBruto = QStringLiteral("0.0");
    QString tara = QStringLiteral("0.000");
    QString pesoLiquido = QStringLiteral("0.0");
    bool luzConfirma = false;              // LedConfirma
    bool confirmaHabilitado = false;       // B_Confirma
    bool ultimaEtiquetaHabilitada = false; // "&Última Etiqueta"
    QString legendaDesativar = QStringLiteral("Desativar - F6");
    bool pesagemLigada = true;           // red "on" picture; false: blue "off"
    QString pesagemDesativada;           // label_pesagem_desativada
    bool pesoConfirmadoVisivel = false;  // "Peso Confirmado!" (5 s after an automatic confirmation)
    QString avisoBalanca;                // the scale stopped talking
    bool listaBalancasHabilitada = true; // cmbBalanca (disabled with one scale)
    bool ligaVisivel = false;            // switch b_Liga (scale file)
    bool ligaHabilitado = true;
    bool ligaLigado = false;
};

// One scale of the station (qryBalanca).
struct ItemBalanca {
    QString descricao;
    QVariant idBalanca;
    qint64 idParametroBalancaItem = 0;
    QString porta;
    qint64 idParametroBalanca = 0;
    int indice = 0; // position of its port among the station's ports
    int padrao = 0;
};

// Weighing on the shipping detail screen, without its widgets: the station's
// scales and the connection to the chosen one, the readings turned into the
// gross and net weight shown, when a weight is offered for confirmation
// (light and confirm button) and when it is confirmed by itself, the
// scale-file input, and switching weighing off and on.
//
// A weight is offered only from readings that say so: a stable reading of
// the scale (for the fixed routines, equal readings in a row) above the
// product's weight limit, with the weighing armed. The weighing is armed by
// a reading of an empty scale (zero, or below the limit), so that one load is
// never confirmed twice. The offer is withdrawn as soon as a reading does not
// support it, when the scale stops talking (no reading within the time-out
// EXPEDICAO_SCALE_SILENCE_MS, default 3000 ms, 0 = never), when its
// connection fails, and after a confirmation.
//
// Readings that arrive while one is being handled (a confirmation shows
// dialogs and runs the event loop again) are not handled inside it: the
// newest waits and is handled after it.
class PesagemExpedicao : public QObject {
    Q_OBJECT
public:
    PesagemExpedicao(Session& session, int codigoEmpresa, std::function<ContextoPesagem()> contexto,
                     QObject* parent = nullptr);
    ~PesagemExpedicao() override;

    // The configuration value arquivo_balanca_expedicao: with a path the
    // station weighs through that file instead of a scale port.
    void setArquivoBalanca(const QString& caminho) { m_arquivoBalanca = caminho; }
    const QString& arquivoBalanca() const { return m_arquivoBalanca; }
    QString estacao() const;
    int codigoEmpresa() const { return m_codigoEmpresa; }

    // --- Confirmation (the screen connects its confirm button) ---
    // Clicks the confirm button for an automatic confirmation; returns
    // whether it recorded (gravou).
    std::function<bool()> confirmar;
    // The screen tells of a confirmation the operator made (button or F5):
    // when it recorded, the weighing waits for the scale to be emptied.
    void confirmacaoConcluida(bool gravou);
    // F5 may click confirm (the weighing is on, a weight is offered).
    bool podeConfirmarF5() const;

    // --- The station's scales ---
    // qryBalanca: the station's scales, default first (the screen's show step).
    void abrirListaBalancas();
    const QList<ItemBalanca>& qryBalanca() const { return m_qryBalanca; }
    // One port object per distinct port of the station's scales (once per
    // screen); warns when the station has no parameters at all.
    void carregarListaBalancas();
    int quantidadePortas() const { return int(FListaDeBalanca.size()); }
    // A scale chosen in the list: its parameters, the interpreter started
    // afresh, the connection.
    void cmbBalancaClick(qint64 idParametroBalancaItem);
    void configurarObjetoBalanca();
    void abrirConexaoBalanca();
    void fecharConexaoBalanca();
    // The device side of choosing the scale mode and the reader mode.
    void entrarModoBalanca();
    void entrarModoLeitor();
    // The reader kind of the station ("S" serial, "L" keyboard) and whether
    // it wants reader beeps.
    struct LeitorEstacao {
        QString tipo;
        bool feedback = false;
    };
    LeitorEstacao leitorEstacao();

    // --- Scale messages ---
    // One message of the scale (a serial packet with its start and end
    // characters, or one frame of a network scale).
    void receberLeituraBalanca(const QString& mensagem);
    // The device in use (tests look at it).
    QSerialPort* ComPortBalanca() const { return m_portaAtiva; }
    QTcpSocket& ssClientBalanca() const { return *m_socket; }

    // --- Scale file ---
    void Liga();
    void Desliga();
    // A refused lot, a missing lot list or an invalid barcode parameter:
    // the switch goes off and cannot be switched on.
    void desabilitarLiga();
    void lerArquivoBalanca();

    // --- Weighing on and off (F6) ---
    void B_DesativaClick();

    // --- State ---
    bool pesagemAtiva = false;
    bool Nova_Pesagem = true;
    bool gravou = false;
    double peso_bruto_estabilizado = 0;
    double peso_liquido_estabilizado = 0;
    double peso = 0; // net weight of hanging meat (origin "T")
    TBalanca objBalanca;
    TParametrizacaoPeriferico parametroPeriferico;
    double nPeso1 = 1, nPeso2 = 2, nPeso3 = 3;
    int contadorLider = 0, contadorToledo = 0, contadorDigitron = 0;
    int contadorArquivo = 0;
    int ligou = 0;
    int habilita_botao = 0;

    const ExibicaoPesagem& exibicao() const { return m_exibicao; }

Q_SIGNALS:
    // The display values changed.
    void exibicaoMudou();
    // The product field should take the focus (a scale was chosen).
    void focarCampoProduto();
    // Weighing was switched on again: the screen re-runs the exit step of
    // its product field (or of the tare field without a product).
    void pesagemReativada();
    // The scale-file switch went off: the lot field (the product field with
    // METODO_C) takes the focus.
    void arquivoDesligado();

private:
    // Routines; each returns whether the message held a reading.
    bool rotinaPesagemGenerica(const QString& r, const ContextoPesagem& c);
    bool rotinaPesagemLider(const QString& m, const ContextoPesagem& c);
    bool rotinaPesagemToledo(const QString& m, const ContextoPesagem& c);
    bool rotinaPesagemDigitron(const QString& m, const ContextoPesagem& c);
    bool rotinaPesagemLivre(const QString& m, const ContextoPesagem& c);
    // Handles one message unless another is being handled (then it waits).
    void entregarMensagem(const QString& mensagem);
    bool usaRotinaLivre(const ContextoPesagem& c) const;
    bool rotinaFixa() const { return parametroPeriferico.TipoRotinaBalanca == QLatin1String("F"); }

    // The rules every routine shares.
    void mostrar(double bruto, double liquido, const QString& formato, const ContextoPesagem& c);
    // A stable reading that the routine accepts as this weighing's weight.
    void avaliarEstavel(double bruto, double liquido, bool exigeLiquidoMinimo, const ContextoPesagem& c);
    void ofertar(double bruto, double liquido, const ContextoPesagem& c);
    void retirarOferta();
    static bool vazia(double bruto, const ContextoPesagem& c);
    void armarSeVazia(double bruto, const ContextoPesagem& c);
    void reiniciarLeituras();
    void confirmarAutomaticamente();
    void reiniciarInterpretador();

    // Devices.
    QSerialPort* portaDaLista(const QString& nome);
    void configurarDivisores();
    void dadosSerial(QSerialPort* porta);
    void dadosRede();
    void falhaDispositivo();
    void balancaEmSilencio();
    void reiniciarSilencio();
    void publicar();

    Session& m_session;
    int m_codigoEmpresa;
    std::function<ContextoPesagem()> m_contexto;
    QString m_arquivoBalanca;
    ExibicaoPesagem m_exibicao;

    QList<ItemBalanca> m_qryBalanca;
    qint64 m_itemAtual = 0;
    QList<QSerialPort*> FListaDeBalanca;
    bool m_listaCarregada = false;
    QSerialPort* m_portaAtiva = nullptr;
    QTcpSocket* m_socket;
    DivisorPacotes m_divisorSerial;
    DivisorPacotes m_divisorRede;

    bool m_conectando = false; // errors of a port being opened or probed are expected
    bool m_ocupado = false;
    std::optional<QString> m_pendente;
    QElapsedTimer m_relogio;
    QTimer m_espera;                                // TempoEspera before a generic reading
    QList<std::pair<qint64, QString>> m_aguardando; // (due time, message)
    QTimer m_silencio;
    int m_silencioMs = 3000;
    QTimer m_tmrPesoConfirmado;
    QTimer m_temporizadorArquivo;
};
