// The scale messages on the shipping screen: which routine reads them, and
// the rules that turn readings into the weight shown and offered.

#include "Errors.h"
#include "Interaction.h"
#include "PesagemExpedicao.h"
#include "PictureFormat.h"
#include "Session.h"

#include <QSerialPort>
#include <QTcpSocket>

#include <cmath>

namespace {

const QString kFormatoPeso = QStringLiteral("###0.000");
const QString kFormatoLider = QStringLiteral("#000.000");

// Weights are compared in grams: a difference of two readings must not
// turn 1 kg net into 1.0000000000000002.
qint64 gramas(double kg)
{
    // Rounds to the nearest gram, e.g. 12.3456 kg gives 12346. Two readings that differ by less
    // than half a gram compare equal.
    return std::llround(kg * 1000.0);
}

} // namespace

bool PesagemExpedicao::usaRotinaLivre(const ContextoPesagem& c) const
{
    // With automatic weighing on, the stability rules apply even when the sales parameter disables
    // stabilization.
    return c.desabEstabilizacaoPesagem == 1 && !c.pesagemAutomatica;
}

void PesagemExpedicao::entregarMensagem(const QString& mensagem)
{
    const int espera = parametroPeriferico.TempoEspera;
    // Only the generic routine waits; the fixed and free routines are handled at once. Each
    // message is due at its arrival plus TempoEspera (arriving at 5000 ms with 300 gives 5300).
    // The timer is started only when it is not already running, so later messages queue behind
    // earlier ones.
    if (espera > 0 && !rotinaFixa() && !usaRotinaLivre(m_contexto())) {
        // The scale asks for a pause before each reading; the readings keep
        // their order and the screen is not held meanwhile.
        m_aguardando.append({m_relogio.elapsed() + espera, mensagem});
        if (!m_espera.isActive())
            m_espera.start(espera);
        return;
    }
    receberLeituraBalanca(mensagem);
}

void PesagemExpedicao::receberLeituraBalanca(const QString& mensagem)
{
    // A call made while handling is under way, for example from a dialog's event loop, only
    // replaces the pending message. Older waiting readings are dropped.
    if (m_ocupado) {
        // A confirmation (or a message) is on the stack: only the newest
        // reading is worth handling after it.
        m_pendente = mensagem;
        return;
    }
    m_ocupado = true;
    std::optional<QString> proxima = mensagem;
    while (proxima) {
        const QString m = *proxima;
        // Cleared before each pass, so the loop goes on only for messages that arrived during this
        // pass.
        m_pendente.reset();
        // The context is read again for each message because the screen may change while a
        // confirmation runs.
        const ContextoPesagem c = m_contexto();
        bool leu = false;
        bool generica = false;
        try {
            const TParametrizacaoPeriferico& r = parametroPeriferico;
            // Reversal mode, no production line, an unparametrized station or a terminal without a
            // serial port take precedence over every routine. Nothing is shown, and any offer is
            // withdrawn.
            if (c.estorno || !c.linhaProducaoSelecionada || !r.Parametrizado || r.TerminalSemPortaSerial != 0) {
                // Not read, but the scale is talking. A weight offered
                // before cannot be vouched for any more.
                retirarOferta();
                leu = true;
            } else if (usaRotinaLivre(c)) {
                leu = rotinaPesagemLivre(m, c);
            } else if (c.modoBalanca && c.utilizaEtiquetaRast == 1 && c.campoProdutoVazio) {
                retirarOferta();
                leu = true;
            } else if (!rotinaFixa()) {
                generica = true;
                leu = rotinaPesagemGenerica(m, c);
            } else if (r.Balanca == QLatin1String("LIDER")) {
                leu = rotinaPesagemLider(m, c);
            } else if (r.Balanca == QLatin1String("TOLEDO")) {
                leu = rotinaPesagemToledo(m, c);
            } else if (r.Balanca == QLatin1String("DIGITRON")) {
                leu = rotinaPesagemDigitron(m, c);
            } else {
                leu = true;
            }
        } catch (const ActionAborted&) {
            leu = true;
        } catch (const AppError& e) {
            leu = true;
            seam::showError(m_session.ui.dialogs,
                            generica ? QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + e.message()
                                     : e.message());
        } catch (const std::exception& e) {
            leu = true;
            const QString texto = QString::fromLocal8Bit(e.what());
            seam::showError(m_session.ui.dialogs,
                            generica ? QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + texto : texto);
        }
        // Messages that held no reading do not restart the silence time-out, so a scale that sends
        // only garbage is still reported as silent.
        if (leu)
            reiniciarSilencio();
        proxima = m_pendente;
    }
    m_pendente.reset();
    m_ocupado = false;
    // Publishes once, after the last pending message, not once for each message.
    publicar();
}

// --- Shared rules ----------------------------------------------------------

bool PesagemExpedicao::vazia(double bruto, const ContextoPesagem& c)
{
    // Zero or negative is always empty. With a limitePeso of 0.5, 0.4994 kg (499 g) is empty and
    // 0.4996 kg (500 g) is not.
    return gramas(bruto) <= 0 || gramas(bruto) < gramas(c.limitePeso);
}

void PesagemExpedicao::armarSeVazia(double bruto, const ContextoPesagem& c)
{
    if (vazia(bruto, c))
        Nova_Pesagem = true;
}

void PesagemExpedicao::reiniciarLeituras()
{
    contadorLider = contadorToledo = contadorDigitron = contadorArquivo = 0;
    nPeso1 = 1;
    nPeso2 = 2;
    nPeso3 = 3;
}

void PesagemExpedicao::mostrar(double bruto, double liquido, const QString& formato, const ContextoPesagem& c)
{
    m_exibicao.pesoBruto = picture::format(formato, bruto);
    m_exibicao.pesoLiquido = picture::format(formato, liquido);
    m_exibicao.tara = picture::format(kFormatoPeso, c.valorTara);
    // "Última Etiqueta" is enabled only while the gross weight rounds to 0 g.
    m_exibicao.ultimaEtiquetaHabilitada = gramas(bruto) == 0;
    m_exibicao.avisoBalanca.clear();
}

void PesagemExpedicao::retirarOferta()
{
    m_exibicao.luzConfirma = false;
    m_exibicao.confirmaHabilitado = false;
    // Zeroing the stabilized weights keeps them in step with what the screen offers.
    habilita_botao = 0;
    peso_bruto_estabilizado = 0;
    peso_liquido_estabilizado = 0;
}

void PesagemExpedicao::avaliarEstavel(double bruto, double liquido, bool exigeLiquidoMinimo, const ContextoPesagem& c)
{
    // Order of checks: an empty scale arms and withdraws. Next, an unarmed weighing, or a net of 1
    // kg or less when the routine asks for a minimum, withdraws. Only then is the weight offered.
    // Example: gross 3.2 with tare 2.2 gives 1000 g net, which is withdrawn.
    if (vazia(bruto, c)) {
        retirarOferta();
        Nova_Pesagem = true;
        return;
    }
    // One weighing per emptied scale, and more than 1 kg of product.
    if (!Nova_Pesagem || (exigeLiquidoMinimo && gramas(liquido) <= 1000)) {
        retirarOferta();
        return;
    }
    ofertar(bruto, liquido, c);
}

void PesagemExpedicao::ofertar(double bruto, double liquido, const ContextoPesagem& c)
{
    peso_bruto_estabilizado = bruto;
    peso_liquido_estabilizado = liquido;
    if (c.origemOp == QLatin1String("T"))
        peso = liquido;
    m_exibicao.luzConfirma = true;
    m_exibicao.confirmaHabilitado = true;
    habilita_botao = 1;
    // Runs inside the message handling while m_ocupado is set, so readings that arrive while the
    // confirmation's dialogs are open wait as the pending message.
    if (c.pesagemAutomatica)
        confirmarAutomaticamente();
}

void PesagemExpedicao::confirmarAutomaticamente()
{
    // Disarmed before the call, whatever its result, so the pending reading handled next cannot
    // offer the same load again. Even after a failed automatic confirmation, the scale must be
    // emptied first.
    Nova_Pesagem = false;
    bool ok = false;
    if (confirmar) {
        // The screen shows the weight it is about to confirm.
        publicar();
        ok = confirmar();
    }
    gravou = ok;
    if (ok) {
        m_exibicao.pesoConfirmadoVisivel = true;
        // Starts the timer that hides "Peso Confirmado!" again.
        m_tmrPesoConfirmado.start();
    }
    retirarOferta();
}

void PesagemExpedicao::confirmacaoConcluida(bool recorded)
{
    gravou = recorded;
    // Only a recorded confirmation disarms. After a failed one the offer stays, so the operator
    // can try again.
    if (recorded) {
        Nova_Pesagem = false;
        retirarOferta();
    }
    publicar();
}

bool PesagemExpedicao::podeConfirmarF5() const
{
    // F5 is never allowed while the station weighs through a scale file.
    return m_arquivoBalanca.isEmpty() && m_exibicao.confirmaHabilitado && m_exibicao.luzConfirma;
}

// --- Routines ----------------------------------------------------------------

bool PesagemExpedicao::rotinaPesagemGenerica(const QString& r, const ContextoPesagem& c)
{
    if (!objBalanca.processarString(r))
        return false;
    const double bruto = objBalanca.Peso();
    // While weighing is off or no product is selected, the display is not updated; the reading
    // serves only to arm the next weighing.
    if (!pesagemAtiva || !c.produtoSelecionado) {
        // Nothing is weighed now; an empty scale still arms the next weighing.
        retirarOferta();
        armarSeVazia(bruto, c);
        return true;
    }
    // Net weight is gross minus tare, e.g. 25.340 - 0.340 = 25.000.
    const double liquido = bruto - c.valorTara;
    mostrar(bruto, liquido, kFormatoPeso, c);
    if (objBalanca.PesoEstavel()) {
        avaliarEstavel(bruto, liquido, true, c);
    } else {
        retirarOferta();
        armarSeVazia(bruto, c);
    }
    return true;
}

bool PesagemExpedicao::rotinaPesagemLider(const QString& m, const ContextoPesagem& c)
{
    const LeituraQuadro l = lerQuadroLider(m, parametroPeriferico);
    if (!l.valida())
        return false;
    if (!pesagemAtiva || !c.produtoSelecionado) {
        retirarOferta();
        armarSeVazia(l.peso, c);
        return true;
    }
    const double liquido = l.peso - c.valorTara;
    mostrar(l.peso, liquido, kFormatoLider, c);
    if (vazia(l.peso, c)) {
        reiniciarLeituras();
        retirarOferta();
        Nova_Pesagem = true;
        return true;
    }
    if (!l.estavel()) {
        retirarOferta();
        return true;
    }
    // Stable readings alternate between two slots: odd ones go to nPeso1, even ones to nPeso2.
    // Each stable reading compares the latest two, so 10.000 then 10.000 is offered, and 10.000
    // then 10.020 is withdrawn.
    if (++contadorLider == 1) {
        nPeso1 = l.peso;
    } else {
        nPeso2 = l.peso;
        contadorLider = 0;
    }
    if (gramas(nPeso1) == gramas(nPeso2) && nPeso1 > 0)
        avaliarEstavel(l.peso, liquido, false, c);
    else
        retirarOferta();
    return true;
}

bool PesagemExpedicao::rotinaPesagemToledo(const QString& m, const ContextoPesagem& c)
{
    const LeituraQuadro l = lerQuadroToledo(m, parametroPeriferico);
    if (!pesagemAtiva || !c.produtoSelecionado) {
        // With the slots zeroed, the nPeso1 > 0 check and the equality checks fail until all three
        // slots hold new, equal readings.
        nPeso1 = nPeso2 = nPeso3 = 0;
        retirarOferta();
        if (l.valida())
            armarSeVazia(l.peso, c);
        // Returns whether the message held a reading even when nothing is shown, so that only real
        // readings restart the silence time-out.
        return l.valida();
    }
    if (!l.valida())
        return false;
    const double liquido = l.peso - c.valorTara;
    mostrar(l.peso, liquido, kFormatoPeso, c);
    if (vazia(l.peso, c)) {
        reiniciarLeituras();
        retirarOferta();
        Nova_Pesagem = true;
        return true;
    }
    if (!l.estavel()) {
        retirarOferta();
        return true;
    }
    // Three rotating slots: a weight is offered only once the last three stable readings have the
    // same gram value. TOLEDO also demands more than 1 kg net.
    switch (++contadorToledo) {
    case 1:
        nPeso1 = l.peso;
        break;
    case 2:
        nPeso2 = l.peso;
        break;
    default:
        nPeso3 = l.peso;
        contadorToledo = 0;
        break;
    }
    if (gramas(nPeso1) == gramas(nPeso2) && gramas(nPeso2) == gramas(nPeso3) && nPeso1 > 0)
        avaliarEstavel(l.peso, liquido, true, c);
    else
        retirarOferta();
    return true;
}

bool PesagemExpedicao::rotinaPesagemDigitron(const QString& m, const ContextoPesagem& c)
{
    const LeituraQuadro l = lerQuadroDigitron(m, parametroPeriferico);
    if (!pesagemAtiva || !c.produtoSelecionado) {
        nPeso1 = nPeso2 = nPeso3 = 0;
        retirarOferta();
        if (l.valida())
            armarSeVazia(l.peso, c);
        return l.valida();
    }
    if (!l.valida())
        return false;
    const double liquido = l.peso - c.valorTara;
    mostrar(l.peso, liquido, kFormatoPeso, c);
    if (vazia(l.peso, c)) {
        reiniciarLeituras();
        retirarOferta();
        Nova_Pesagem = true;
        return true;
    }
    if (!l.estavel()) {
        retirarOferta();
        return true;
    }
    switch (++contadorDigitron) {
    case 1:
        nPeso1 = l.peso;
        break;
    case 2:
        nPeso2 = l.peso;
        break;
    default:
        nPeso3 = l.peso;
        contadorDigitron = 0;
        break;
    }
    // DIGITRON passes no minimum: any armed weight above the limit is offered, even a net of 1 kg
    // or less.
    if (gramas(nPeso1) == gramas(nPeso2) && gramas(nPeso2) == gramas(nPeso3) && nPeso1 > 0)
        avaliarEstavel(l.peso, liquido, false, c);
    else
        retirarOferta();
    return true;
}

bool PesagemExpedicao::rotinaPesagemLivre(const QString& m, const ContextoPesagem& c)
{
    const LeituraQuadro l = lerQuadroToledo(m, parametroPeriferico);
    if (!l.valida())
        return false;
    // The free routine ignores whether a product is selected.
    if (!pesagemAtiva) {
        retirarOferta();
        armarSeVazia(l.peso, c);
        return true;
    }
    const double liquido = l.peso - c.valorTara;
    mostrar(l.peso, liquido, kFormatoPeso, c);
    // Arming is still kept here so that it carries over to the other routines, but Nova_Pesagem is
    // never checked or cleared by this routine.
    armarSeVazia(l.peso, c);
    // The operator decides when the weight is right: what is offered is
    // always the reading on the display.
    peso_bruto_estabilizado = l.peso;
    peso_liquido_estabilizado = liquido;
    if (c.origemOp == QLatin1String("T"))
        peso = liquido;
    m_exibicao.luzConfirma = true;
    m_exibicao.confirmaHabilitado = true;
    habilita_botao = 1;
    return true;
}
