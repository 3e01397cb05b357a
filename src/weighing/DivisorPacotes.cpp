/*
 * Keeps a buffer of input not yet cut into packets and two flags: m_dentro, set once the buffer
 * begins at a start marker, and m_descartando, set while an overlong packet's remaining characters
 * are dropped. adicionar appends input and loops. Each pass either delivers a packet through
 * entregar, drops noise or a cut-short packet, or stops to wait for more input. entregar removes
 * the packet from the buffer and decides whether it is emitted, refused or swallowed.
 */
#include "DivisorPacotes.h"

void DivisorPacotes::configurar(const Configuracao& c)
{
    m_config = c;
    // Text buffered under the old markers no longer fits the new ones, so it is dropped.
    limpar();
}

void DivisorPacotes::limpar()
{
    m_buffer.clear();
    m_dentro = false;
    m_descartando = false;
}

void DivisorPacotes::descartarAte(qsizetype posicao)
{
    // The position is clamped so that one past the end empties the buffer rather than overrunning
    // it.
    m_buffer.remove(0, qMin(posicao, m_buffer.size()));
}

void DivisorPacotes::entregar(QList<Pacote>& saida, qsizetype tamanho)
{
    const QString& ini = m_config.inicio;
    const QString& fim = m_config.fim;
    QString texto = m_buffer.left(tamanho);
    descartarAte(tamanho);
    // With start "<" and end ">", the packet "<12345>" gives 7 - 1 - 1 = 5 characters of content.
    const qsizetype conteudo = texto.size() - ini.size() - (texto.endsWith(fim) ? fim.size() : 0);
    // This is the end of a packet already reported as too long, so it is consumed but not emitted
    // a second time.
    if (m_descartando) {
        m_descartando = false;
        return;
    }
    if (m_config.tamanhoMaximo > 0 && conteudo > m_config.tamanhoMaximo) {
        saida.append({QString(), true});
        return;
    }
    if (!m_config.incluirMarcadores) {
        texto.remove(0, ini.size());
        if (!fim.isEmpty() && texto.endsWith(fim))
            texto.chop(fim.size());
    }
    saida.append({texto, false});
}

QList<DivisorPacotes::Pacote> DivisorPacotes::adicionar(QStringView dados)
{
    QList<Pacote> saida;
    const QString& ini = m_config.inicio;
    const QString& fim = m_config.fim;
    // With no markers there is nothing to cut on: each non-empty chunk passes straight through and
    // nothing is buffered.
    if (ini.isEmpty() && fim.isEmpty()) {
        if (!dados.isEmpty())
            saida.append({dados.toString(), false});
        return saida;
    }
    m_buffer.append(dados);
    for (;;) {
        if (!ini.isEmpty() && !m_dentro) {
            const qsizetype a = m_buffer.indexOf(ini);
            if (a < 0) {
                // Keep what could be the beginning of a start marker.
                descartarAte(m_buffer.size() - (ini.size() - 1));
                break;
            }
            descartarAte(a);
            m_dentro = true;
            // A new start ends the dropping of an overlong packet.
            m_descartando = false;
        }
        // Searches begin after the current start marker so it is not found again; with no start
        // marker they begin at 0.
        const qsizetype aposInicio = ini.size();
        const qsizetype proximoInicio = ini.isEmpty() ? -1 : m_buffer.indexOf(ini, aposInicio);
        const qsizetype e = fim.isEmpty() ? -1 : m_buffer.indexOf(fim, aposInicio);
        if (e >= 0 && (proximoInicio < 0 || e < proximoInicio)) {
            entregar(saida, e + fim.size());
            m_dentro = false;
            continue;
        }
        if (proximoInicio >= 0) {
            // With an end marker the packet before this start never ended;
            // without one, the start ends it.
            if (fim.isEmpty())
                entregar(saida, proximoInicio);
            else
                descartarAte(proximoInicio);
            m_descartando = false;
            continue;
        }
        // Incomplete: drop a packet that already passed the maximum.
        const qsizetype conteudo = m_buffer.size() - ini.size();
        // The allowance of fim.size() - 1 covers an end marker that has only partly arrived; with
        // a maximum of 256 and end ">>", 257 characters may still be 256 plus ">", so only 258
        // counts as too long.
        if (m_config.tamanhoMaximo > 0 && conteudo > m_config.tamanhoMaximo + qMax<qsizetype>(fim.size() - 1, 0)) {
            if (!m_descartando)
                saida.append({QString(), true});
            m_descartando = true;
            // Keep what could be the beginning of an end marker.
            const qsizetype manter = qMax<qsizetype>(fim.size() - 1, 0);
            descartarAte(m_buffer.size() - manter);
            // With a start marker, what follows is noise until the next start.
            m_dentro = false;
        }
        break;
    }
    return saida;
}
