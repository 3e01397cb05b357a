#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Cuts a device's byte stream (as text, one character per byte) into
// packets between a start and an end marker:
// - start and end: from a start to the next end; what lies outside is noise;
// - only an end: everything up to each end;
// - only a start: from a start to the next start;
// - neither: every piece of input as it came.
// A start inside a packet shows that the packet before it was cut short: it
// is dropped and the packet is taken from that start. A packet that grows
// past the maximum length is reported once as too long and its characters
// are dropped up to its end (or the next start); nothing else is lost, and
// nothing grows without bound.
class DivisorPacotes {
public:
    struct Configuracao {
        QString inicio;
        QString fim;
        bool incluirMarcadores = true; // the packet keeps its start and end
        int tamanhoMaximo = 256;       // characters between the markers
    };
    struct Pacote {
        QString texto;
        bool longoDemais = false; // refused: texto is empty
    };

    DivisorPacotes() = default;
    explicit DivisorPacotes(const Configuracao& c) : m_config(c) {}

    void configurar(const Configuracao& c);
    const Configuracao& configuracao() const { return m_config; }

    // The packets the input completes, in order.
    QList<Pacote> adicionar(QStringView dados);
    // Forgets a partial packet.
    void limpar();
    qsizetype pendente() const { return m_buffer.size(); }

private:
    void entregar(QList<Pacote>& saida, qsizetype tamanho);
    void descartarAte(qsizetype posicao);

    Configuracao m_config;
    QString m_buffer;
    bool m_dentro = false;      // the buffer begins with a packet's start
    bool m_descartando = false; // dropping a packet that was too long
};
