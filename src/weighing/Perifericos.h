#pragma once

#include "ParametrizacaoPeriferico.h"
#include "QuadrosBalanca.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class QSerialPort;
class QTcpSocket;
struct Session;

// The device operations of the shipping stations: opening, closing and
// probing serial ports, connecting network scales, finding the port a scale
// is on, and the serial settings kept in the workstation's PORT.INI.
// Warnings go to the person through the session's dialogs; device errors
// never escape.
//
// A serial port object carries its port name as the station tables write it
// ("COM3") in the property "nomePorta"; the device it opens comes from
// portas_serial::caminhoDispositivo.
//
// Workstation settings (environment):
//   EXPEDICAO_SERIAL_PORTS     where COM1..COM20 are (see PortasSerial.h)
//   EXPEDICAO_SCALE_SAMPLE_MS  how long the scale detection listens on each
//                              port for a whole frame (default 250; at least
//                              the 124 ms of 31 reads of 4 ms)
class Perifericos {
public:
    explicit Perifericos(Session& session);

    // Configures and opens a serial port by the record (the record's port,
    // speed, bits, parity and flow), or with the settings PORT.INI holds for
    // it when the station has no parameters. True when the port is open.
    bool abrirPortaPeriferico(QSerialPort& porta, const TParametrizacaoPeriferico& r);
    // Connects a network scale (balancaIP:balancaIpPorta). The connection
    // completes later (confirmarConexaoIP waits for it); true while it is
    // under way, false (with a warning) when it could not even start.
    bool abrirPortaPeriferico(QTcpSocket& socket, const TParametrizacaoPeriferico& r);
    // Either of the above by the object's kind; any other object is an
    // unknown device.
    bool abrirPortaPeriferico(QObject* dispositivo, const TParametrizacaoPeriferico& r);
    // Closes a serial port (after storing its settings in PORT.INI) or a
    // network connection; errors are ignored.
    void fecharPortaPeriferico(QObject* dispositivo);

    // Stores the port's settings in the INI file (folder empty: the local
    // configuration folder); false when the file could not be written.
    bool gravarConfiguracaoPorta(const QSerialPort& porta, const QString& pasta, const QString& arquivo);
    // Loads settings stored that way into the port; false when the file has
    // none for it.
    bool carregarConfiguracaoPorta(QSerialPort& porta, const QString& pasta, const QString& arquivo);

    // The port's device exists and nobody else holds it.
    bool portaDisponivel(const QString& nomePorta) const;
    // Waits up to 600 ms for the connection; false (with the
    // port-unavailable warning naming host:port) when it is not up.
    bool confirmarConexaoIP(QTcpSocket& socket);
    // Opens the port under `nomePorta` and returns what it receives within
    // 31 reads of 4 ms (empty on any error). With `quadroCompleto`, keeps
    // listening (up to `janelaMs`) until the text received holds a whole
    // frame. The port stays open.
    QByteArray lerAmostraPorta(QSerialPort& porta, const QString& nomePorta,
                               const std::function<bool(const QByteArray&)>& quadroCompleto = {}, int janelaMs = 0);
    // With detectar_porta_serial 1: listens on the scale's port and, when no
    // frame of this scale comes, on COM1..COM20; a port whose sample holds a
    // frame of this scale becomes the scale's port (stored in the item row
    // when it changed, and left open). Nothing found: the warning, and the
    // port is left on its own name.
    void detectarPortaBalanca(TParametrizacaoPeriferico& r, QSerialPort& porta);
    // Stores the detected port in the scale item row.
    void gravarPortaSerialBalanca(const TParametrizacaoPeriferico& r, const QString& nomePorta);

    // The folder of this workstation's local settings, with a trailing
    // separator; created when missing. On Linux the user's configuration
    // folder (~/.config/TOLVANIC/), elsewhere the temporary folder's
    // "TOLVANIC"; without either, the temporary folder's "ZARLO".
    QString pastaConfiguracaoLocal() const;

    // Whether the text received from a scale holds a whole frame of the
    // scale of record `r` (the check of the port detection).
    static bool contemQuadroBalanca(const TParametrizacaoPeriferico& r, const QByteArray& amostra);

    // The port name of a port object ("COM3"), and setting it.
    static QString nomePorta(const QSerialPort& porta);
    void definirNomePorta(QSerialPort& porta, const QString& nome) const;

    static constexpr int kEsperaAmostraMs = 4;
    static constexpr int kLeiturasAmostra = 31;

private:
    void avisoPortaIndisponivel(const QString& porta) const;

    Session& m_session;
};

// The settings of a serial port: the record's (speed only when it is one of
// the speeds serial devices use, data bits 5 to 8, stop bits 1, 1.5 or 2,
// parity, flow); values outside those lists leave the port's own setting.
void aplicarConfiguracaoSerial(QSerialPort& porta, int bitsSegundos, int bitsDados, double bitsParada,
                               TParidadePeriferico paridade, TControleFluxo fluxo);
// The speeds a scale may be set to.
bool velocidadeBalancaValida(int bitsSegundos);

class TBalanca;

// Copies a generic-routine scale's parameters into the interpreter.
void configurarObjetoBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& r);
