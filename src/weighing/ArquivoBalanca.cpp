// The scale file: another program on the workstation writes the scale's
// weight into a file, read every 500 ms while the switch b_Liga is on.

#include "Errors.h"
#include "Interaction.h"
#include "PesagemExpedicao.h"
#include "PictureFormat.h"
#include "Session.h"

#include <QFile>

#include <cmath>

namespace {

const QString kFormatoArquivo = QStringLiteral("#000.00");
// The weight is the six digits from the fourth character of the first line
// (tenths of a kilogram).
constexpr int kInicioPeso = 3;
constexpr int kTamanhoPeso = 6;
constexpr qint64 kTamanhoMaximoLinha = 4096;

qint64 gramas(double kg)
{
    return std::llround(kg * 1000.0);
}

enum class LeituraArquivo { Peso, Incompleta, Invalida };

// The first line of the file. A line shorter than the weight field is a
// file still being written: it is left for the next reading.
LeituraArquivo lerPeso(QFile& arquivo, double& peso)
{
    if (!arquivo.open(QIODevice::ReadOnly))
        return LeituraArquivo::Invalida;
    QByteArray linha = arquivo.readLine(kTamanhoMaximoLinha);
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    if (linha.size() < kInicioPeso + kTamanhoPeso)
        return LeituraArquivo::Incompleta;
    const QByteArray campo = linha.mid(kInicioPeso, kTamanhoPeso).trimmed();
    if (campo.isEmpty())
        return LeituraArquivo::Invalida;
    for (char ch : campo) {
        if (ch < '0' || ch > '9')
            return LeituraArquivo::Invalida;
    }
    peso = campo.toLongLong() / 10.0;
    return LeituraArquivo::Peso;
}

} // namespace

void PesagemExpedicao::Liga()
{
    m_temporizadorArquivo.start();
    ligou = 1;
    reiniciarLeituras();
    gravou = false;
    retirarOferta();
    // Switched on by the operator: the next load is a new weighing.
    Nova_Pesagem = true;
    m_exibicao.ligaLigado = true;
    if (!m_arquivoBalanca.isEmpty())
        QFile::remove(m_arquivoBalanca);
    publicar();
}

void PesagemExpedicao::Desliga()
{
    const bool estavaLigado = m_temporizadorArquivo.isActive() || m_exibicao.ligaLigado;
    m_temporizadorArquivo.stop();
    m_exibicao.ligaLigado = false;
    publicar();
    if (estavaLigado)
        Q_EMIT arquivoDesligado();
}

void PesagemExpedicao::desabilitarLiga()
{
    Desliga();
    m_exibicao.ligaHabilitado = false;
    publicar();
}

void PesagemExpedicao::lerArquivoBalanca()
{
    if (m_ocupado || m_arquivoBalanca.isEmpty())
        return;
    const ContextoPesagem c = m_contexto();
    if (!c.linhaProducaoSelecionada || !c.loteEProdutoInformados || !QFile::exists(m_arquivoBalanca))
        return;
    m_ocupado = true;
    QFile arquivo(m_arquivoBalanca);
    double w = 0;
    const LeituraArquivo leitura = lerPeso(arquivo, w);
    arquivo.close();
    if (leitura == LeituraArquivo::Incompleta) {
        m_ocupado = false;
        return;
    }
    try {
        if (leitura == LeituraArquivo::Peso) {
            // A load already on the scale when the input is switched on is
            // read like any other.
            ligou = 0;
            if (vazia(w, c)) {
                retirarOferta();
                reiniciarLeituras();
                Nova_Pesagem = true;
            } else {
                switch (++contadorArquivo) {
                case 1:
                    nPeso1 = w;
                    break;
                case 2:
                    nPeso2 = w;
                    break;
                default:
                    nPeso3 = w;
                    contadorArquivo = 0;
                    break;
                }
            }
            const double liquido = w > 0 ? w - c.valorTara : -c.valorTara;
            m_exibicao.pesoBruto = picture::format(kFormatoArquivo, w);
            m_exibicao.pesoLiquido = picture::format(kFormatoArquivo, liquido);
            m_exibicao.ultimaEtiquetaHabilitada = gramas(liquido) == 0;
            m_exibicao.avisoBalanca.clear();
            if (!vazia(w, c) && gramas(nPeso1) == gramas(nPeso3)) {
                if (Nova_Pesagem) {
                    ofertar(w, liquido, c);
                    if (c.pesagemAutomatica)
                        reiniciarLeituras();
                } else {
                    retirarOferta();
                }
            } else {
                retirarOferta();
            }
        }
    } catch (const ActionAborted&) {
    } catch (const AppError& e) {
        seam::showError(m_session.ui.dialogs, e.message());
    } catch (const std::exception& e) {
        seam::showError(m_session.ui.dialogs, QString::fromLocal8Bit(e.what()));
    }
    // Read or unreadable, the file is done with.
    QFile::remove(m_arquivoBalanca);
    m_ocupado = false;
    publicar();
}
