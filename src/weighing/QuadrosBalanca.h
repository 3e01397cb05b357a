#pragma once

#include <QString>
#include <QStringView>

struct TParametrizacaoPeriferico;

// The text with every character other than "0" to "9" removed.
QString somenteDigitos(QStringView texto);
// The text with every `de` replaced by `para`.
QString substituirCaractere(const QString& texto, QChar de, QChar para);

// One message of a scale model that has a routine of its own, read by the
// station's parameters: the start and end characters, the stability (and
// oscillation) character, the weight field and its decimals.
struct LeituraQuadro {
    enum class Estado { Invalida, Movel, Estavel };
    Estado estado = Estado::Invalida;
    double peso = 0;

    bool valida() const { return estado != Estado::Invalida; }
    bool estavel() const { return estado == Estado::Estavel; }
};

// LIDER: the last whole frame of the message (start character ... end
// character); stable when the character at PosicoesInicioEstab is
// CaracterEstab; the weight is the trimmed TamanhoString characters at
// PosicoesInicioPeso, in kilograms.
LeituraQuadro lerQuadroLider(QStringView mensagem, const TParametrizacaoPeriferico& p);
// TOLEDO (and the free routine): the text between the start character (and
// the character after it) and the end character. Moving when CaracterOsc is
// there, stable when CaracterEstab is; the weight is the six characters that
// begin two after that character, with NumeroDecimais implied decimals.
LeituraQuadro lerQuadroToledo(QStringView mensagem, const TParametrizacaoPeriferico& p);
// DIGITRON: the frame from the start character to the end character.
// Stable when the character at PosicoesInicioEstab is CaracterEstab and
// CaracterOsc is not in the frame; the weight is the digits of the
// TamanhoString characters at PosicoesInicioPeso (all of them digits for a
// stable reading), with NumeroDecimais implied decimals.
LeituraQuadro lerQuadroDigitron(QStringView mensagem, const TParametrizacaoPeriferico& p);
