#pragma once

#include "BarcodeLayout.h"
#include "Dataset.h"
#include "LabelData.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Why a code cannot be read, as the shipping messages show it: the text, its
// font size and whether it takes the multi-line label style.
struct LabelMessage {
    QString text;
    int fontSize = 28;
    bool multiLine = false;
    bool operator==(const LabelMessage&) const = default;
};

// A decoded value, or the message that refuses the code.
template <typename T> class Decoded {
public:
    Decoded(T value) : m_value(std::move(value)) {}
    Decoded(LabelMessage refusal) : m_refusal(std::move(refusal)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    const LabelMessage& refusal() const { return *m_refusal; }

private:
    std::optional<T> m_value;
    std::optional<LabelMessage> m_refusal;
};

// What a code is, told by its first character (of the trimmed code; callers
// that accept a lower-case "p" upper-case the code first).
enum class LabelKind {
    Box,         // decoded by the layout of its length
    Pallet,      // "P": a pallet of boxes or of hanging meat
    HookRack,    // "G": a hook rack (gancheira)
    Traceability // "R": a quarter's traceability label
};

// The box number of a code and the side printed at its 15th character.
struct BoxNumber {
    QString numeroCaixa;
    int banda = 1;
};

// What a plant label reads, taken from the box's production row.
struct PlantLabel {
    qint64 idLoteEntrada = 0;
    QString numeroCaixa;
    QString codigoProduto;
    QString descricao;
    int diasValidade = 0;
    double peso = 0; // net weight, or the shipped weight once one was written
    double taraTotal = 0;
    double quantidade = 0;
    QDate dataProducao; // the printed date, else the production date
    QDate dataValidade; // stored, else production date + the product's days
    int numeroLote = 0;
    int codigoAlmoxarifado = 0;
    qint64 idEnderecoAlmoxarifado = 0;
    qint64 idPallet = 0;
    QString codigoSif;
    QString origemOp;
    QString origemEtiqueta;
    bool produtoComposto = false;
    bool produtoSemEtiqueta = false;
};

// The product of a foreign label's EAN.
struct ExternalProduct {
    qint64 sequencialProduto = 0;
    QString codigoProduto;
    QString descricao;
    int diasValidade = 0;
    QString sexo; // "MACHO" or "FEMEA"
    int quartoTraseiro = 0;
};

// A quarter's traceability label: "R", the 13-digit slaughter record, the
// side and the piece type.
struct Traceability {
    qint64 idRegistroAbate = 0;
    int banda = 0;    // 1 or 2
    int tipoPeca = 0; // 1 "Traseiro", 2 "P.A.", 3 "Dianteiro"
};

// Decodes the labels read on the shipping screens by the plant's barcode
// layouts, keyed by the code's length. It shows nothing: a code it cannot
// read comes back as the message to show (LabelMessage), and the caller
// shows it and ends the reading. Widget-free.
//
// The layouts looked up and the company's label-number setting are kept for
// one reading: beginReading() forgets them, so that each reading sees the
// plant's current setting while one reading reads each layout only once.
class LabelDecoder {
public:
    explicit LabelDecoder(Database& db);

    void beginReading();

    // --- Layouts ---
    // The row of `field` in the layout for codes of `length` characters (an
    // empty field: the layout's first row); {0, 0} when there is none. The
    // layout becomes the current one.
    BarcodeField LocalizaParametros(int length, const QString& field);
    // The layout looked up last.
    const BarcodeLayout& layout() const { return m_current; }
    // A layout describes codes of this length (it becomes the current one).
    bool layoutExists(int length);
    // The message for a code whose length, or field, has no layout.
    static LabelMessage missingLayout(int length, const QString& field);

    // --- Box labels ---
    // The box number of a code: the NUMERO_CAIXA field of the layout of its
    // length, read longer by the plant code when the company prints it after
    // the box number (imprime_empresa); refused when the code is too short.
    Decoded<BoxNumber> boxNumber(const QString& code);
    // The pieces a label states: its QUANTIDADE field when the layout has
    // one and it reads as a number above 0; 1 otherwise.
    double quantity(const QString& code);

    // The box's production row (labeldata::kLoteEntrada): the newest
    // unshipped row of the box number in a warehouse of the company. Opened by
    // openLoteEntrada; true when the box is there.
    Dataset Q_LoteEntrada;
    bool openLoteEntrada(const QString& numeroCaixa, int codigoEmpresa);
    // The label as its production row reads (the current row of
    // Q_LoteEntrada; empty when it has none).
    PlantLabel plantLabel() const;

    // --- Foreign labels (the box number is not in stock) ---
    // The product of the label's EAN13 field: a stored EAN ending with the
    // read digits, else one starting with them.
    Decoded<ExternalProduct> externalProduct(const QString& code);
    // The net weight: PESO_LIQUIDO over 10 to the NUMERO_DECIMAIS (2 when
    // the layout has no such field); plant 90 prints one or two decimals as
    // three, in tenths of grams (975 reads 97.5).
    Decoded<double> externalWeight(const QString& code);
    // The production date printed as YYMMDD; `today` when the layout has no
    // DATA_PRODUCAO field.
    Decoded<QDate> productionDate(const QString& code, const QDate& today);

    // --- Label kinds ---
    static LabelKind kind(const QString& code);
    // The pallet key of a pallet of boxes: characters 2 to 15.
    static QString palletKey(const QString& code);
    // The boxes of the pallet a "P" code names; refused when the pallet does
    // not exist or has no boxes.
    Decoded<QList<labeldata::PalletBox>> palletBoxes(const QString& code);
    // The key of a hanging-meat pallet ("P" + number) and of a hook rack
    // ("G" + number): the rest of the code as a number; none when it is not
    // one.
    static std::optional<qint64> palletTendalKey(const QString& code);
    static std::optional<qint64> hookRackKey(const QString& code);
    // A traceability label of 16 characters: "R" (or, with
    // `withoutPrefix`, any first character when the 16th is 1, 2 or 3), the
    // slaughter record, the side (1 or A, 2 or B) and the piece type.
    static Decoded<Traceability> traceability(const QString& code, bool withoutPrefix = false);
    static QString pieceName(int tipoPeca);

    // A field's characters as a decimal number (digits with at most one
    // decimal point or comma); none otherwise.
    static std::optional<double> number(const QString& text);

    // The refusals the readings share.
    static LabelMessage codigoInvalido(); // "Código de barra inválido !"
    static LabelMessage palletInvalido();
    static LabelMessage palletVazio();

private:
    const BarcodeLayout& layoutFor(int length);
    int imprimeEmpresa();

    Database& m_db;
    QHash<int, BarcodeLayout> m_layouts;
    BarcodeLayout m_current;
    std::optional<int> m_imprimeEmpresa;
};
