/*
 * Parses one message of the LIDER, TOLEDO or DIGITRON scale models into a LeituraQuadro: invalid,
 * moving or stable, plus the weight. The station's peripheral parameters supply the frame
 * delimiters, the stability and oscillation marks, and the position, width and decimals of the
 * weight field. Positions from the parameters are 1-based and pass through small helpers, so a
 * short frame yields a null character or an empty field instead of reading out of range. The
 * conversion to a number is done by lerDecimalBalanca; a field it rejects makes the reading
 * invalid.
 */
#include "QuadrosBalanca.h"

#include "ParametrizacaoPeriferico.h"
#include "TBalanca.h"

namespace {

QChar caractere(int codigo)
{
    return QChar(char16_t(codigo));
}

// The character at a 1-based position; a null character outside the text.
QChar na(QStringView s, int posicao)
{
    return posicao >= 1 && posicao <= s.size() ? s[posicao - 1] : QChar();
}

// Positions are 1-based: trecho("ABCDEF", 2, 3) is "BCD". A position below 1 starts at the first
// character, and a length past the end is cut, so trecho("ABC", 3, 5) is "C".
QStringView trecho(QStringView s, int posicao, int tamanho)
{
    const qsizetype de = qMax(posicao, 1) - 1;
    if (de >= s.size() || tamanho <= 0)
        return {};
    return s.mid(de, qMin<qsizetype>(tamanho, s.size() - de));
}

// Blanks in front and digits only.
bool lerDigitos(QStringView campo, int decimais, double& valor)
{
    // Only leading blanks may come before the digits: " 01234" passes, but "12 34", "12.34" and a
    // field of blanks only fail. Non-ASCII digits fail too.
    bool digito = false;
    for (QChar c : campo) {
        if (c.isDigit() && c.unicode() < 128)
            digito = true;
        else if (!(c == QLatin1Char(' ') && !digito))
            return false;
    }
    return digito && lerDecimalBalanca(campo, decimais, valor);
}

// Only the first character of the parameter is searched for; an empty parameter never matches.
bool contem(QStringView s, const QString& c)
{
    return !c.isEmpty() && s.contains(c.at(0));
}

} // namespace

QString somenteDigitos(QStringView texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r.append(c);
    }
    return r;
}

QString substituirCaractere(const QString& texto, QChar de, QChar para)
{
    QString r = texto;
    r.replace(de, para);
    return r;
}

LeituraQuadro lerQuadroLider(QStringView m, const TParametrizacaoPeriferico& p)
{
    LeituraQuadro r;
    const QChar ini = caractere(p.CaracterInicio);
    const QChar fim = caractere(p.CaracterFim);
    QStringView quadro;
    qsizetype de = 0;
    // Keeps the last complete start..end pair, so when several frames are buffered the newest is
    // read. A trailing start character with no end is ignored.
    for (;;) {
        const qsizetype a = m.indexOf(ini, de);
        if (a < 0)
            break;
        const qsizetype b = m.indexOf(fim, a + 1);
        if (b < 0)
            break;
        quadro = m.mid(a, b - a + 1);
        de = b + 1;
    }
    if (quadro.isEmpty())
        return r;
    double peso = 0;
    // The LIDER field is converted with 0 decimals, not NumeroDecimais.
    if (!lerDecimalBalanca(trecho(quadro, p.PosicoesInicioPeso, p.TamanhoString), 0, peso))
        return r;
    r.peso = peso;
    const bool estavel = !p.CaracterEstab.isEmpty() && na(quadro, p.PosicoesInicioEstab) == p.CaracterEstab.at(0);
    r.estado = estavel ? LeituraQuadro::Estado::Estavel : LeituraQuadro::Estado::Movel;
    return r;
}

LeituraQuadro lerQuadroToledo(QStringView m, const TParametrizacaoPeriferico& p)
{
    LeituraQuadro r;
    const qsizetype a = m.indexOf(caractere(p.CaracterInicio));
    if (a < 0)
        return r;
    // The body starts two characters after the start character, so the end character is searched
    // for only from there.
    const qsizetype b = m.indexOf(caractere(p.CaracterFim), a + 2);
    if (b < 0)
        return r;
    const QStringView corpo = m.mid(a + 2, b - (a + 2));
    constexpr int kTamanhoCampo = 6;
    double peso = 0;
    // Oscillation is checked before stability, so a body holding both marks reads as moving. A
    // moving field may be shorter than six characters.
    if (contem(corpo, p.CaracterOsc)) {
        const qsizetype o = corpo.indexOf(p.CaracterOsc.at(0));
        if (!lerDigitos(corpo.mid(o + 2).left(kTamanhoCampo), p.NumeroDecimais, peso))
            return r;
        r.peso = peso;
        r.estado = LeituraQuadro::Estado::Movel;
        return r;
    }
    if (!contem(corpo, p.CaracterEstab))
        return r;
    const QStringView campo = corpo.mid(corpo.indexOf(p.CaracterEstab.at(0)) + 2).left(kTamanhoCampo);
    // A stable reading needs the full six characters after the mark, e.g. " 12345" with 3
    // decimals. A cut field makes the whole reading invalid.
    if (campo.size() != kTamanhoCampo || !lerDigitos(campo, p.NumeroDecimais, peso))
        return r;
    r.peso = peso;
    r.estado = LeituraQuadro::Estado::Estavel;
    return r;
}

LeituraQuadro lerQuadroDigitron(QStringView m, const TParametrizacaoPeriferico& p)
{
    LeituraQuadro r;
    const qsizetype a = m.indexOf(caractere(p.CaracterInicio));
    if (a < 0)
        return r;
    const qsizetype b = m.indexOf(caractere(p.CaracterFim), a + 1);
    if (b < 0)
        return r;
    // The frame keeps the start character at position 1 and leaves out the end character, so
    // PosicoesInicioPeso and PosicoesInicioEstab count from the start character.
    const QStringView quadro = m.mid(a, b - a);
    const QString digitos = somenteDigitos(trecho(quadro, p.PosicoesInicioPeso, p.TamanhoString));
    double peso = 0;
    if (digitos.isEmpty() || !lerDecimalBalanca(digitos, p.NumeroDecimais, peso))
        return r;
    r.peso = peso;
    const bool marcaEstavel = !p.CaracterEstab.isEmpty() && na(quadro, p.PosicoesInicioEstab) == p.CaracterEstab.at(0);
    // A reading with no stability mark, or with the oscillation character anywhere in the frame,
    // still gives its weight but is reported as moving.
    if (!marcaEstavel || contem(quadro, p.CaracterOsc)) {
        r.estado = LeituraQuadro::Estado::Movel;
        return r;
    }
    // A stable reading must have only digits in its field. With TamanhoString 6, "012.50" leaves 5
    // digits, and the reading is returned as invalid, not as moving.
    if (digitos.size() != p.TamanhoString)
        return {};
    r.estado = LeituraQuadro::Estado::Estavel;
    return r;
}
