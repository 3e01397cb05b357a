#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <random>

// What the scale simulator plays: the frames of one scale protocol, driven
// by a script of weights.
namespace sim {

enum class Protocolo { Generico, Lider, Toledo, Digitron, Delimitado };

// "generic", "lider", "toledo", "digitron", "delimited"; false when unknown.
bool protocoloDoNome(const QString& nome, Protocolo& p);

struct Formato {
    Protocolo protocolo = Protocolo::Generico;
    char estavel = 'E'; // stability character
    char movel = 'M';   // moving (oscillation) character
    int digitos = -1;   // width of the weight field (-1: the protocol's own)
    int decimais = -1;  // decimals of the weight (-1: the protocol's own)
};

// One frame of the protocol:
//   generic   STX, E|M, weight (6 digits, 3 implied decimals), CR
//   lider     STX, E|M, weight in kg ("%7.2f", point), ETX
//   toledo    STX, '0', E|M, blank, weight (6 digits, 3 implied decimals), ETX
//   digitron  STX, E|M, weight (6 digits, 3 implied decimals), ETX
//   delimited "[12.345]" stable or "[U12.345]" moving, CR LF
QByteArray quadro(const Formato& f, double peso, bool estavel);

// One step of the output: bytes to write (a frame, noise, raw text), a
// pause, or the end of a network client's connection.
struct Passo {
    enum class Tipo { Bytes, Pausa, Derrubar };
    Tipo tipo = Tipo::Bytes;
    QByteArray bytes;
    int pausaMs = 0;
};

// The steps of a script (one command per line or separated by ";"):
//   stable W [N]   N frames (10) of W, stable
//   moving W [N]   N frames around W, moving
//   ramp A B [N]   N moving frames from A to B
//   zero [N]       N stable frames of 0
//   garbage [N]    N pieces of noise: random bytes and frames cut short
//   silence MS     nothing for MS milliseconds
//   drop           a network client's connection is closed
//   raw TEXT       the text itself (\r, \n, \t, \xHH)
// Throws std::invalid_argument with the line for a command it cannot read.
QList<Passo> compilar(const QStringList& linhas, const Formato& f, std::mt19937& aleatorio);

} // namespace sim
