// Scale and reader input from the outside world, byte by byte: stream
// framing, the scale message interpreter, the packets of serial scales and
// readers, and the model routines' frames. Properties checked on any input:
// - a reading comes only from a whole frame, and a refused message changes
//   neither the weight nor its stability;
// - frames have the frame length and no start character inside; what waits
//   for a frame stays under the buffer limit;
// - packets begin and end with their markers and respect the maximum;
// - weights are finite numbers; nothing crashes or hangs.
// The first bytes choose the scale's settings; the rest is the stream, cut
// into chunks whose sizes the input also chooses.

#include "DivisorPacotes.h"
#include "ParametrizacaoPeriferico.h"
#include "QuadrosBalanca.h"
#include "TBalanca.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void exigir(bool condicao)
{
    if (!condicao)
        std::abort();
}

class Entrada {
public:
    Entrada(const uint8_t* dados, size_t tamanho) : m_dados(dados), m_tamanho(tamanho) {}
    uint8_t byte() { return m_pos < m_tamanho ? m_dados[m_pos++] : 0; }
    bool fim() const { return m_pos >= m_tamanho; }
    // The next chunk of the stream, 1 to 32 bytes.
    QString pedaco()
    {
        const size_t pedido = 1 + byte() % 32;
        const size_t n = std::min(pedido, m_tamanho - std::min(m_pos, m_tamanho));
        QString s = QString::fromLatin1(reinterpret_cast<const char*>(m_dados + m_pos), qsizetype(n));
        m_pos += n;
        return s;
    }

private:
    const uint8_t* m_dados;
    size_t m_tamanho;
    size_t m_pos = 0;
};

// A message the interpreter reads: the weight and its stability must not
// move when it is refused.
void interpretar(TBalanca& b, const QString& mensagem)
{
    const double peso = b.Peso();
    const bool estavel = b.PesoEstavel();
    const bool lida = b.processarString(mensagem);
    exigir(lida == b.StringProcessada());
    exigir(std::isfinite(b.Peso()));
    if (!lida) {
        exigir(b.Peso() == peso);
        exigir(b.PesoEstavel() == estavel);
        return;
    }
    if (b.TamanhoBuffer() > 0)
        exigir(mensagem.size() >= b.TamanhoBuffer());
    // Stable by the character only when it is there (positional reading
    // without counting, sequence numbers or every-reading-stable).
    if (b.PesoEstavel() && b.UtilizaEstabilizacaoBalanca() == 1 && b.FormaEnvioPeso() == 0 &&
        b.ProtocoloCapturaPeso() != 2 && !b.UtilizaProtocoloPrt1() && b.QuantidadeVerificacoesPeso() == 0 &&
        !b.CaracterPesoEstavel().isEmpty()) {
        const int p = b.PosicaoCaracterEstabilizacao();
        const QString m = b.TamanhoBuffer() > 0 ? mensagem.left(b.TamanhoBuffer()) : mensagem;
        exigir(p >= 1 && p <= m.size() && m.at(p - 1) == b.CaracterPesoEstavel().at(0));
    }
}

void modelo(const QString& pacote, const TParametrizacaoPeriferico& p)
{
    for (const LeituraQuadro& l :
         {lerQuadroLider(pacote, p), lerQuadroToledo(pacote, p), lerQuadroDigitron(pacote, p)}) {
        exigir(std::isfinite(l.peso));
        if (!l.valida())
            exigir(l.peso == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    Entrada in(dados, tamanho);

    // The scale's settings.
    TBalanca b;
    const int inicio = in.byte() % 4 == 0 ? 0 : 2;
    b.setCaracterInicioString(inicio);
    b.setTamanhoBuffer(in.byte() % 70);
    b.setPosicaoCaracterEstabilizacao(in.byte() % 12);
    b.setCaracterPesoEstavel(QString(QChar(char16_t(in.byte() % 3 == 0 ? ' ' : 'E'))));
    b.setPosicaoInicioPeso(in.byte() % 12);
    b.setTamanhoPeso(in.byte() % 24);
    b.setCasasDecimaisPeso(in.byte() % 6);
    b.setUtilizaEstabilizacaoBalanca(in.byte() % 2);
    b.setQuantidadeVerificacoesPeso(in.byte() % 4);
    const uint8_t modo = in.byte();
    b.setUtilizaProtocoloPrt1(modo & 1);
    b.setFormaEnvioPeso((modo >> 1) % 4 == 0 ? 1 : 0);
    b.setProtocoloCapturaPeso((modo >> 3) % 4 == 0 ? 2 : 0);
    b.setPosicaoInicioIndicadorPesagem(in.byte() % 6);

    TParametrizacaoPeriferico p;
    p.CaracterInicio = 2;
    p.CaracterFim = in.byte() % 2 ? 3 : 13;
    p.CaracterEstab = QStringLiteral("E");
    p.CaracterOsc = QStringLiteral("M");
    p.PosicoesInicioEstab = b.PosicaoCaracterEstabilizacao();
    p.PosicoesInicioPeso = b.PosicaoInicioPeso();
    p.TamanhoString = b.TamanhoPeso();
    p.NumeroDecimais = b.CasasDecimaisPeso();

    DivisorPacotes::Configuracao cfgBalanca;
    cfgBalanca.inicio = QStringLiteral("\x02");
    cfgBalanca.fim = QString(QChar(char16_t(p.CaracterFim)));
    cfgBalanca.tamanhoMaximo = 40;
    DivisorPacotes balanca(cfgBalanca);

    DivisorPacotes::Configuracao cfgLeitor;
    cfgLeitor.fim = QStringLiteral("\r\n");
    cfgLeitor.incluirMarcadores = false;
    cfgLeitor.tamanhoMaximo = 128;
    DivisorPacotes leitor(cfgLeitor);

    const int L = b.TamanhoBuffer() > 0 ? b.TamanhoBuffer() : TBalanca::kTamanhoQuadroPadrao;
    const QChar stx{char16_t(inicio)};
    while (!in.fim()) {
        const QString pedaco = in.pedaco();

        // Stream framing (network scales) and the generic reading.
        for (QString q = b.geraStringLeitura(pedaco); !q.isEmpty(); q = b.geraStringLeitura(QStringView())) {
            exigir(q.size() == L);
            exigir(!q.contains(stx));
            interpretar(b, q);
        }
        exigir(b.tamanhoPendente() <= b.limiteBuffer());

        // Serial scale packets: whole messages between the markers.
        for (const DivisorPacotes::Pacote& pk : balanca.adicionar(pedaco)) {
            if (pk.longoDemais) {
                exigir(pk.texto.isEmpty());
                continue;
            }
            exigir(pk.texto.startsWith(cfgBalanca.inicio) && pk.texto.endsWith(cfgBalanca.fim));
            exigir(pk.texto.size() <= cfgBalanca.tamanhoMaximo + 2);
            exigir(pk.texto.count(cfgBalanca.inicio) == 1);
            interpretar(b, pk.texto);
            modelo(pk.texto, p);
        }
        exigir(balanca.pendente() <= cfgBalanca.tamanhoMaximo + 2);

        // Reader codes: never the line end, never longer than the maximum.
        for (const DivisorPacotes::Pacote& pk : leitor.adicionar(pedaco)) {
            exigir(pk.longoDemais ||
                   (pk.texto.size() <= cfgLeitor.tamanhoMaximo && !pk.texto.contains(QStringLiteral("\r\n"))));
        }
        exigir(leitor.pendente() <= cfgLeitor.tamanhoMaximo + 2);

        // Whatever arrived, read as one message.
        interpretar(b, pedaco);
        modelo(pedaco, p);
    }
    return 0;
}
