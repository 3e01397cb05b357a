/*
 * Turns weight readings and text scripts into the bytes a simulated device sends. quadro formats
 * one reading in the chosen protocol, and any width or decimal count the Formato leaves unset
 * falls back to a per-protocol default. compilar turns script commands into a list of Passo steps,
 * each either raw bytes, a pause or a drop. The caller's std::mt19937 is shared by compilar and
 * ruido, so the same seed repeats the same jitter and noise.
 */
#include "SimScript.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace sim {

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

// Used when Formato leaves digitos at zero or below or decimais negative: 7 digits and 2 decimals
// for Lider, 6 and 3 for every other protocol.
int digitosPadrao(Protocolo p)
{
    return p == Protocolo::Lider ? 7 : 6;
}

int decimaisPadrao(Protocolo p)
{
    return p == Protocolo::Lider ? 2 : 3;
}

// The weight in implied decimals, zero padded to the field's width.
QByteArray implicito(double peso, int digitos, int decimais)
{
    // The sign is dropped and the value rounded to whole units: 12.345 with 3 decimals is 12345,
    // padded to "012345" in 6 digits. A value wider than the field keeps its first digits, so
    // 1234.567 gives "123456".
    const qint64 unidades = std::llround(std::fabs(peso) * std::pow(10.0, decimais));
    return QByteArray::number(unidades).rightJustified(digitos, '0', true);
}

QByteArray textoEscapado(const QString& texto)
{
    QByteArray out;
    // Characters outside Latin-1 become '?' in toLatin1.
    const QByteArray in = texto.toLatin1();
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Ordinary bytes and a lone trailing backslash pass through unchanged.
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out += in[i];
            continue;
        }
        // Escapes other than r, n, t and x keep just the character after the backslash, so "\q"
        // gives "q".
        const char c = in[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < in.size()) {
            // \x takes exactly two hex digits, so "\x41" gives "A". When they are not hex, only an
            // 'x' is written and those characters are handled on later passes; with fewer than two
            // characters left, the escape falls through to the last branch and writes 'x'.
            bool ok = false;
            const int valor = in.mid(i + 1, 2).toInt(&ok, 16);
            out += ok ? char(valor) : 'x';
            if (ok)
                i += 2;
        } else
            out += c;
    }
    return out;
}

QByteArray ruido(const Formato& f, std::mt19937& aleatorio)
{
    // Picks one of three kinds of noise with equal odds; the cut frame keeps at least one byte.
    std::uniform_int_distribution<int> tipo(0, 2);
    std::uniform_int_distribution<int> tamanho(1, 12);
    std::uniform_int_distribution<int> byte(0x20, 0x7e);
    switch (tipo(aleatorio)) {
    case 0: {
        // A frame cut short.
        const QByteArray q = quadro(f, 12.345, true);
        return q.left(qMax<qsizetype>(1, q.size() / 2));
    }
    case 1: {
        QByteArray b;
        for (int i = tamanho(aleatorio); i > 0; --i)
            b += char(byte(aleatorio));
        return b;
    }
    default:
        return QByteArray("\r\n\x7f\xff", 4);
    }
}

} // namespace

bool protocoloDoNome(const QString& nome, Protocolo& p)
{
    // The name is trimmed and matched case-insensitively; on an unknown name p is left unchanged
    // and false is returned.
    const QString n = nome.trimmed().toLower();
    if (n == QLatin1String("generic"))
        p = Protocolo::Generico;
    else if (n == QLatin1String("lider"))
        p = Protocolo::Lider;
    else if (n == QLatin1String("toledo"))
        p = Protocolo::Toledo;
    else if (n == QLatin1String("digitron"))
        p = Protocolo::Digitron;
    else if (n == QLatin1String("delimited"))
        p = Protocolo::Delimitado;
    else
        return false;
    return true;
}

QByteArray quadro(const Formato& f, double peso, bool estavel)
{
    const int digitos = f.digitos > 0 ? f.digitos : digitosPadrao(f.protocolo);
    const int decimais = f.decimais >= 0 ? f.decimais : decimaisPadrao(f.protocolo);
    const char marca = estavel ? f.estavel : f.movel;
    switch (f.protocolo) {
    case Protocolo::Generico:
        return QByteArray(1, STX) + marca + implicito(peso, digitos, decimais) + '\r';
    case Protocolo::Lider:
        // Lider writes the decimal text padded with spaces, not zeros: 5.5 becomes "   5.50" in 7
        // characters.
        return QByteArray(1, STX) + marca + QByteArray::number(peso, 'f', decimais).rightJustified(digitos, ' ') + ETX;
    case Protocolo::Toledo:
        return QByteArray(1, STX) + '0' + marca + ' ' + implicito(peso, digitos, decimais) + ETX;
    case Protocolo::Digitron:
        return QByteArray(1, STX) + marca + implicito(peso, digitos, decimais) + ETX;
    case Protocolo::Delimitado:
        // Delimited ignores digitos: "[12.345]\r\n" when stable, "[U12.345]\r\n" when moving, with
        // the default 3 decimals.
        return QByteArray("[") + (estavel ? "" : "U") + QByteArray::number(peso, 'f', decimais) + "]\r\n";
    }
    return {};
}

QList<Passo> compilar(const QStringList& linhas, const Formato& f, std::mt19937& aleatorio)
{
    QList<Passo> passos;
    const auto bytes = [&passos](const QByteArray& b) { passos.append({Passo::Tipo::Bytes, b, 0}); };
    QStringList comandos;
    // Semicolons split one line into several commands, so "zero 3; stable 5" gives two.
    for (const QString& l : linhas)
        comandos += l.split(QLatin1Char(';'));
    for (const QString& comando : std::as_const(comandos)) {
        const QString linha = comando.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const QStringList p = linha.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString nome = p.at(0).toLower();
        bool ok = true;
        // A missing argument takes its default, but an argument that is present and not a number
        // clears ok, and the line is rejected.
        const auto numero = [&](int i, double padrao) {
            if (i >= p.size())
                return padrao;
            bool bom = false;
            const double v = p.at(i).toDouble(&bom);
            ok = ok && bom;
            return v;
        };
        if (nome == QLatin1String("stable")) {
            const double w = numero(1, 0);
            // Counts are truncated to int; zero or a negative count makes no frames.
            for (int n = int(numero(2, 10)); n > 0; --n)
                bytes(quadro(f, w, true));
        } else if (nome == QLatin1String("zero")) {
            for (int n = int(numero(1, 10)); n > 0; --n)
                bytes(quadro(f, 0, true));
        } else if (nome == QLatin1String("moving")) {
            const double w = numero(1, 0);
            // Jitter of ±(0.5% of w + 0.05): w = 100 gives readings between 99.45 and 100.55; the
            // qMax with 0 keeps readings from going negative.
            std::uniform_real_distribution<double> oscila(-0.005 * w - 0.05, 0.005 * w + 0.05);
            for (int n = int(numero(2, 10)); n > 0; --n)
                bytes(quadro(f, qMax(0.0, w + oscila(aleatorio)), false));
        } else if (nome == QLatin1String("ramp")) {
            const double a = numero(1, 0);
            const double b = numero(2, 0);
            const int n = qMax(1, int(numero(3, 10)));
            for (int i = 0; i < n; ++i)
                bytes(quadro(f, a + (b - a) * (n == 1 ? 1.0 : double(i) / (n - 1)), false));
        } else if (nome == QLatin1String("garbage")) {
            for (int n = int(numero(1, 10)); n > 0; --n)
                bytes(ruido(f, aleatorio));
        } else if (nome == QLatin1String("silence")) {
            passos.append({Passo::Tipo::Pausa, {}, int(numero(1, 1000))});
        } else if (nome == QLatin1String("drop")) {
            passos.append({Passo::Tipo::Derrubar, {}, 0});
        } else if (nome == QLatin1String("raw")) {
            // mid(3) drops the three letters of the command in whatever case, and the rest of the
            // line, inner spacing included, is sent after escape processing.
            bytes(textoEscapado(linha.mid(3).trimmed()));
        } else {
            ok = false;
        }
        // One bad command aborts the whole script with the line in the message; steps built so far
        // are discarded.
        if (!ok)
            throw std::invalid_argument(("cannot read script line: " + linha).toStdString());
    }
    return passos;
}

} // namespace sim
