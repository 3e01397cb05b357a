#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// The scale message interpreter: cuts frames out of a byte stream
// (geraStringLeitura) and reads a weight and its stability out of one
// message (processarString).
//
// A message is read in one of three ways:
// - positional: the weight field at a fixed position and length, with
//   implied decimals, and either a stability character at its own position
//   or a number of equal readings in a row that make a weight stable;
// - with a weighing sequence number (FormaEnvioPeso 1) before the weight:
//   a reading is stable (unless neither the stability character nor a count
//   of equal readings is set up) and a new number starts a new weighing;
// - delimited (ProtocoloCapturaPeso 2): "[12.345]" stable, "[U12.345]"
//   moving, accepted once three equal readings came in a row.
//
// A message that cannot be read changes nothing: neither the weight, nor its
// stability, nor the count of equal readings. processarString says whether
// the message was read.
class TBalanca {
public:
    TBalanca();

    // The frame length used for stream input when TamanhoBuffer is 0.
    static constexpr int kTamanhoQuadroPadrao = 25;

    // Settings (the scale's parameters).
    int PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void setPosicaoCaracterEstabilizacao(int v) { FPosicaoCaracterEstabilizacao = v; }
    QString CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void setCaracterPesoEstavel(const QString& v) { FCaracterPesoEstavel = v.left(1); }
    int PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void setPosicaoInicioPeso(int v) { FPosicaoInicioPeso = v; }
    int TamanhoPeso() const { return FTamanhoPeso; }
    void setTamanhoPeso(int v) { FTamanhoPeso = v; }
    int CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void setCasasDecimaisPeso(int v) { FCasasDecimaisPeso = v; }
    int UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void setUtilizaEstabilizacaoBalanca(int v) { FUtilizaEstabilizacaoBalanca = v; }
    int QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void setQuantidadeVerificacoesPeso(int v) { FQuantidadeVerificacoesPeso = v; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void setUtilizaProtocoloPrt1(bool v) { FUtilizaProtocoloPrt1 = v; }
    int ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void setProtocoloCapturaPeso(int v) { FProtocoloCapturaPeso = v; }
    int CaracterInicioString() const { return FCaracterInicioString; }
    void setCaracterInicioString(int v) { FCaracterInicioString = v; }
    int TamanhoBuffer() const { return FTamanhoBuffer; }
    void setTamanhoBuffer(int v) { FTamanhoBuffer = v; }
    int FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void setFormaEnvioPeso(int v) { FFormaEnvioPeso = v; }
    int PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void setPosicaoInicioIndicadorPesagem(int v) { FPosicaoInicioIndicadorPesagem = v; }
    int TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void setTamanhoIndicadorPesagem(int v) { FTamanhoIndicadorPesagem = v; }

    // The reading.
    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }
    bool StringProcessada() const { return FStringProcessada; }
    QDateTime UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void setUltimaLeituraBalanca(const QDateTime& v) { FUltimaLeituraBalanca = v; }
    int quantidadeVezesPesoVerificado() const { return QuantidadeVezesPesoVerificado; }
    double seqPesagemAnterior() const { return vSeqPesagemAnterior; }

    // Appends stream input and returns the next whole frame: the frame
    // length's characters after a start character, or empty text while no
    // whole frame is there. Call again with empty text for the frames that
    // are still waiting. A start character inside the characters that would
    // make a frame shows that the frame before it was cut short: it is
    // dropped and the frame is taken from that start character.
    QString geraStringLeitura(QStringView str);
    // Characters waiting for a frame, and the most it keeps (eight frame
    // lengths; past that only the last two frame lengths are kept).
    qsizetype tamanhoPendente() const { return FStringSerial.size(); }
    int limiteBuffer() const { return 8 * comprimentoQuadro(); }

    // Reads one message; true when it gave a reading (Peso, PesoEstavel).
    bool processarString(QStringView stringBalanca);

    // Forgets the reading history and any partial frame, as a new object
    // would (a different scale, a connection made again).
    void reiniciar();

private:
    int comprimentoQuadro() const { return FTamanhoBuffer > 0 ? FTamanhoBuffer : kTamanhoQuadroPadrao; }
    bool lerSequencia(QStringView s, double& numero, int& inicioPeso, int& tamanhoIndicador) const;
    bool processarDelimitado(QStringView s);
    bool estavelPorCaractere(QStringView s) const;

    int FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    int FPosicaoInicioPeso = 0;
    int FTamanhoPeso = 0;
    int FCasasDecimaisPeso = 0;
    int FUtilizaEstabilizacaoBalanca = 0;
    int FQuantidadeVerificacoesPeso = 0;
    double FPesoAnterior = 0;
    double FPesoAnteriorChecagem = 0;
    double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    bool FUtilizaProtocoloPrt1 = false;
    int FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    int FCaracterInicioString = 0;
    QDateTime FUltimaLeituraBalanca;
    int FTamanhoBuffer = 0;
    int FFormaEnvioPeso = 0;
    int FPosicaoInicioIndicadorPesagem = 0;
    int FTamanhoIndicadorPesagem = 0;
    int QuantidadeVezesPesoVerificado = 0;
    int QuantidadeChecagemPeso = 0;
    double vSeqPesagemAnterior = 0;
};

// Reads a number field of a scale message the way weights are read: blanks
// around it, an optional leading minus, digits, and as decimal marks a first
// "," and a first "." that are dropped and at most one more "." that is kept
// as the decimal point; the value is divided by ten to `decimais`. False
// (and `valor` untouched) when the field holds anything else.
bool lerNumeroBalanca(QStringView campo, int decimais, double& valor);
// A plain decimal number: blanks around it, an optional leading minus,
// digits and at most one decimal point ("." or ","), divided by ten to
// `decimais`. False (and `valor` untouched) for anything else.
bool lerDecimalBalanca(QStringView campo, int decimais, double& valor);
