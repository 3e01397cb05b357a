/*
 * Turns scale output into weights. geraStringLeitura keeps unread serial characters in
 * FStringSerial and hands out at most one fixed-length frame per call. processarString reads one
 * message, either by position (lerPosicional, then lerNumeroBalanca, then lerDecimal) or in
 * bracketed form (processarDelimitado). The number readers build an integer mantissa from the
 * digits and divide it once by a power of ten, so 12345 with three decimals is the single division
 * 12345 / 1000. Both paths share the equal-reading counters and FPesoAnterior. In sequence mode a
 * successful read also rewrites FPosicaoInicioPeso and FTamanhoIndicadorPesagem for later
 * messages.
 */
#include "TBalanca.h"

#include <QVarLengthArray>

#include <array>
#include <cmath>

namespace {

bool ehQuebra(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Powers 10^0 to 10^22 are exact doubles, so dividing an exact mantissa by one of them gives the
// nearest double to the written decimal (12345 / 1e3 is the nearest double to 12.345); other
// exponents, negative ones included, go to std::pow.
double potenciaDez(int e)
{
    static constexpr std::array<double, 23> exatas = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (e >= 0 && e < int(exatas.size()))
        return exatas[std::size_t(e)];
    return std::pow(10.0, e);
}

// A number written with "." as its decimal point (and no other mark):
// blanks around it, an optional leading minus, digits, at most one point.
// `ignorar1` and `ignorar2` are positions of the field that do not count
// (the marks the weight rule drops); -1 for none.
bool lerDecimal(QStringView campo, int decimais, qsizetype ignorar1, qsizetype ignorar2, double& valor)
{
    // Antes lasts until a sign, digit or point. A blank in Numero moves to Depois, where any later
    // non-blank fails, so "1 2" and "- 5" are refused while " -12.5 " is read.
    enum class Fase { Antes, Numero, Depois };
    Fase fase = Fase::Antes;
    bool negativo = false;
    bool ponto = false;
    int digitos = 0; // significant digits kept
    int casas = 0;   // digits after the point
    bool algumDigito = false;
    qint64 mantissa = 0;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        // This skip comes before every other test, so a dropped mark joins the digits on both
        // sides: "1,234" with ignorar1 = 1 is read as 1234.
        if (i == ignorar1 || i == ignorar2)
            continue;
        const QChar c = campo[i];
        if (c == QLatin1Char(' ')) {
            if (fase == Fase::Numero)
                fase = Fase::Depois;
            continue;
        }
        if (fase == Fase::Depois)
            return false;
        if (c == QLatin1Char('-')) {
            if (fase != Fase::Antes)
                return false;
            negativo = true;
            fase = Fase::Numero;
            continue;
        }
        fase = Fase::Numero;
        if (c == QLatin1Char('.')) {
            if (ponto)
                return false;
            ponto = true;
            continue;
        }
        if (!ehDigito(c))
            return false;
        algumDigito = true;
        // casas counts every digit after the point, leading zeros too, before the zero skip below:
        // "0.05" leaves casas = 2 and mantissa = 5, giving 5 / 100 = 0.05.
        if (ponto)
            ++casas;
        if (mantissa == 0 && c == QLatin1Char('0'))
            continue;
        // Leading zeros are not counted, so the limit is on significant digits; 18 of them stay
        // below 10^18, under the qint64 maximum of about 9.2 * 10^18, so the multiply below cannot
        // overflow.
        if (++digitos > 18)
            return false;
        mantissa = mantissa * 10 + (c.unicode() - '0');
    }
    if (!algumDigito)
        return false;
    // Written and implied decimals add up: "1.5" with decimais = 2 gives 15 / 10^3 = 0.015. A
    // negative total multiplies instead.
    const int expoente = casas + decimais;
    double v = double(mantissa);
    v = expoente >= 0 ? v / potenciaDez(expoente) : v * potenciaDez(-expoente);
    valor = negativo ? -v : v;
    return true;
}

// The characters of `s` without its line breaks, from 1-based `inicio`,
// `tamanho` of them (fewer when the message ends first).
template <qsizetype N> void campoSemQuebras(QStringView s, int inicio, int tamanho, QVarLengthArray<QChar, N>& campo)
{
    // Positions count the message with CR and LF left out, and inicio below 1 counts as 1: for a
    // CR LF pair followed by AB123, inicio 3 and tamanho 3 give de = 2, ate = 5 and the field
    // "123".
    const qsizetype de = qMax(inicio, 1) - 1;
    const qsizetype ate = de + qMax(tamanho, 0);
    qsizetype k = 0;
    for (qsizetype i = 0; i < s.size() && k < ate; ++i) {
        const QChar c = s[i];
        if (ehQuebra(c))
            continue;
        if (k >= de)
            campo.append(c);
        ++k;
    }
}

bool lerPosicional(QStringView s, int inicio, int tamanho, int decimais, double& valor)
{
    QVarLengthArray<QChar, 64> campo;
    campoSemQuebras(s, inicio, tamanho, campo);
    return lerNumeroBalanca(QStringView(campo.data(), campo.size()), decimais, valor);
}

} // namespace

// With "1.234,5" and decimais = 1, the comma (index 5) and the point (index 1) are dropped,
// leaving 12345 / 10 = 1234.5. In "1.2.3" the first point is dropped and the second kept, giving
// 12.3.
bool lerNumeroBalanca(QStringView campo, int decimais, double& valor)
{
    // The first "," and then the first "." are thousands or decimal marks
    // that the implied decimals replace.
    const qsizetype virgula = campo.indexOf(QLatin1Char(','));
    qsizetype ponto = -1;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        if (i != virgula && campo[i] == QLatin1Char('.')) {
            ponto = i;
            break;
        }
    }
    return lerDecimal(campo, decimais, virgula, ponto, valor);
}

bool lerDecimalBalanca(QStringView campo, int decimais, double& valor)
{
    // The field is copied because its commas are rewritten as points: "1,5" reads as 1.5, while
    // "1.234,5" then has two points and fails.
    QVarLengthArray<QChar, 64> texto(campo.begin(), campo.end());
    for (QChar& c : texto) {
        if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return lerDecimal(QStringView(texto.data(), texto.size()), decimais, -1, -1, valor);
}

TBalanca::TBalanca()
{
    reiniciar();
}

// Only reading state is reset. The settings stay, including FPosicaoInicioPeso and
// FTamanhoIndicadorPesagem, which sequence mode rewrites in processarString and which keep their
// last values here.
void TBalanca::reiniciar()
{
    FPesoAnterior = 0;
    FPesoAnteriorChecagem = 0;
    FPeso = 0;
    FPesoEstavel = false;
    FStringProcessada = false;
    FPesoEstavelAnterior = false;
    FStringSerial.clear();
    FUltimaLeituraBalanca = QDateTime();
    QuantidadeVezesPesoVerificado = 0;
    QuantidadeChecagemPeso = 0;
    vSeqPesagemAnterior = 0;
}

QString TBalanca::geraStringLeitura(QStringView str)
{
    FStringSerial.append(str);
    const int L = comprimentoQuadro();
    const QChar inicio{char16_t(FCaracterInicioString)};
    QString quadro;
    // A frame needs its start character plus L characters after it. With start character S and L =
    // 5, "xxS12345y" gives a = 2 and the frame "12345", and leaves "y" buffered.
    while (FStringSerial.size() >= L) {
        const qsizetype a = FStringSerial.indexOf(inicio);
        if (a < 0)
            break;
        if (FStringSerial.size() - a - 1 < L) {
            // Wait for the rest of the frame; what came before it is noise.
            FStringSerial.remove(0, a);
            break;
        }
        const QStringView candidato = QStringView(FStringSerial).mid(a + 1, L);
        const qsizetype outroInicio = candidato.indexOf(inicio);
        // For "S12S3456" and L = 5, the candidate "12S34" holds a start at offset 2, so three
        // characters go. The loop retries on "S3456", which is one character short and waits.
        if (outroInicio >= 0) {
            FStringSerial.remove(0, a + 1 + outroInicio);
            continue;
        }
        quadro = candidato.toString();
        FStringSerial.remove(0, a + 1 + L);
        break;
    }
    // For L = 25, a buffer that grows past 200 characters is cut to its last 50.
    if (FStringSerial.size() > limiteBuffer())
        FStringSerial.remove(0, FStringSerial.size() - 2 * L);
    return quadro;
}

// The indicator runs from its 1-based position up to and including the first blank, in the message
// without line breaks. A blank right at that position, or no blank at all, fails. With position 1
// and "0042 12.345" the indicator is "0042 ", giving tamanhoIndicador = 5, inicioPeso = 6 and
// numero = 42.
bool TBalanca::lerSequencia(QStringView s, double& numero, int& inicioPeso, int& tamanhoIndicador) const
{
    QVarLengthArray<QChar, 128> limpa;
    for (QChar c : s) {
        if (!ehQuebra(c))
            limpa.append(c);
    }
    const QStringView texto(limpa.data(), limpa.size());
    const qsizetype de = qMax(FPosicaoInicioIndicadorPesagem, 1) - 1;
    if (de >= texto.size())
        return false;
    const qsizetype branco = texto.mid(de).indexOf(QLatin1Char(' '));
    if (branco <= 0)
        return false;
    tamanhoIndicador = int(branco + 1);
    inicioPeso = tamanhoIndicador + int(de + 1);
    return lerNumeroBalanca(texto.mid(de, tamanhoIndicador), 0, numero);
}

bool TBalanca::estavelPorCaractere(QStringView s) const
{
    // Unlike the weight field, this 1-based position counts line breaks. Position 0, a position
    // past the end or an empty stability character gives false.
    const qsizetype p = FPosicaoCaracterEstabilizacao - 1;
    return !FCaracterPesoEstavel.isEmpty() && p >= 0 && p < s.size() && s[p] == FCaracterPesoEstavel.at(0);
}

bool TBalanca::processarString(QStringView stringBalanca)
{
    FStringProcessada = false;
    QStringView s = stringBalanca;
    // With TamanhoBuffer set, a longer message is cut to that length and a shorter one is refused;
    // 0 or less accepts any length.
    if (FTamanhoBuffer >= 1 && s.size() > FTamanhoBuffer)
        s = s.left(FTamanhoBuffer);
    if (FTamanhoBuffer > 0 && s.size() < FTamanhoBuffer)
        return false;

    int inicioPeso = FPosicaoInicioPeso;
    int tamanhoIndicador = FTamanhoIndicadorPesagem;
    double sequencia = 0;
    bool novaPesagem = false;
    if (FFormaEnvioPeso == 1) {
        if (!lerSequencia(s, sequencia, inicioPeso, tamanhoIndicador))
            return false;
        // Right after reiniciar the previous number is 0, so a first message numbered 0 is not a
        // new weighing.
        novaPesagem = sequencia != vSeqPesagemAnterior;
    }

    // In delimited mode the sequence number must still be readable, but neither it nor the
    // positions it gives are kept.
    if (FProtocoloCapturaPeso == 2)
        return processarDelimitado(s);

    double w = 0;
    if (!lerPosicional(s, inicioPeso, FTamanhoPeso, FCasasDecimaisPeso, w))
        return false;

    if (FFormaEnvioPeso == 1) {
        // The weighing's number fixes where its weight starts.
        FPosicaoInicioPeso = inicioPeso;
        FTamanhoIndicadorPesagem = tamanhoIndicador;
        vSeqPesagemAnterior = sequencia;
    }
    // An equal weight within the same weighing adds one repeat; a change or a new weighing
    // restarts at 0. After a weight of 5, readings 10, 10, 10 give counts 0, 1, 2, so with
    // QuantidadeVerificacoesPeso = 2 the third is stable.
    if (w == FPesoAnterior && !novaPesagem)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    FPeso = w;

    if (FFormaEnvioPeso == 1)
        FPesoEstavel = true;
    else if (FUtilizaEstabilizacaoBalanca == 1 && estavelPorCaractere(s))
        FPesoEstavel = true;
    else if (FUtilizaEstabilizacaoBalanca != 0)
        FPesoEstavel = false;
    else
        FPesoEstavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;
    // Applied after the choice above, so even sequence mode is unstable when neither the character
    // nor a repeat count is set up; Prt1 below overrides both.
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    if (FUtilizaProtocoloPrt1)
        FPesoEstavel = true;

    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = true;
    return true;
}

bool TBalanca::processarDelimitado(QStringView s)
{
    // Well-formed: one pair of brackets, at most one point, a "U" (moving)
    // only in front.
    const auto semPrimeiro = [](QString& t, QChar c) {
        const qsizetype i = t.indexOf(c);
        if (i >= 0)
            t.remove(i, 1);
    };
    QString copia = s.toString();
    semPrimeiro(copia, QLatin1Char('['));
    semPrimeiro(copia, QLatin1Char(']'));
    if (copia.contains(QLatin1Char('[')) || copia.contains(QLatin1Char(']')))
        return false;
    const qsizetype ponto = copia.indexOf(QLatin1Char('.'));
    if (ponto >= 0 && copia.indexOf(QLatin1Char('.'), ponto + 1) >= 0)
        return false;
    const qsizetype u = copia.indexOf(QLatin1Char('U'));
    if (u > 0 || (u == 0 && copia.indexOf(QLatin1Char('U'), 1) >= 0))
        return false;

    QString leitura;
    leitura.reserve(s.size());
    bool abre = false;
    bool fecha = false;
    for (QChar c : s) {
        if (ehQuebra(c))
            continue;
        if (!abre && c == QLatin1Char('[')) {
            abre = true;
            continue;
        }
        if (!fecha && c == QLatin1Char(']')) {
            fecha = true;
            continue;
        }
        leitura.append(c);
    }
    // Stability is judged before the U is removed: "[U12.5]" is moving, "[12.5]" and "[-3]" are
    // stable, and a leading blank also counts as moving.
    bool estavel = !leitura.isEmpty() && (leitura.at(0) == QLatin1Char('-') || ehDigito(leitura.at(0)));
    if (leitura.startsWith(QLatin1Char('U')))
        leitura.remove(0, 1);
    double w = 0;
    if (!lerDecimal(leitura, 0, -1, -1, w))
        return false;

    // Three equal readings in a row before one is taken.
    if (w == FPesoAnteriorChecagem) {
        ++QuantidadeChecagemPeso;
        ++QuantidadeVezesPesoVerificado;
    } else {
        QuantidadeChecagemPeso = 0;
        QuantidadeVezesPesoVerificado = 0;
    }
    FPesoAnteriorChecagem = w;
    if (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        estavel = false;
    if (FUtilizaEstabilizacaoBalanca == 0 && FQuantidadeVerificacoesPeso == 0)
        estavel = false;
    // Readings 7, 7, 7 after a different one give counts 0, 1, 2, so only the third is taken.
    // After reiniciar the reference is 0, so "[0]" is taken on the second message.
    if (QuantidadeChecagemPeso < 2)
        return false;
    // Here FPesoAnterior gets the weight taken before this one, while the positional path sets it
    // to the new weight.
    FPesoAnterior = FPeso;
    FPeso = w;
    FPesoEstavel = estavel;
    FPesoEstavelAnterior = estavel;
    FStringProcessada = true;
    return true;
}
