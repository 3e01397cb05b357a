/*
 * Decodes scanned label codes into typed results. Each code is trimmed first, and its length picks
 * a BarcodeLayout, loaded through Database and cached per length; beginReading clears that cache
 * and the cached imprimeEmpresa value, so a reading should start there. Fields are cut from the
 * code at the positions the layout gives. Methods return a Decoded value holding either the result
 * or a LabelMessage with a text, a number and a flag. For box labels, openLoteEntrada opens
 * Q_LoteEntrada, whose current row plantLabel then reads; pallet, hook-rack and traceability codes
 * are told apart by their first character.
 */
#include "LabelDecoder.h"

#include "Database.h"

#include <cmath>

namespace {

// Field names looked up in the layout chosen by a code's length.
const QString kNumeroCaixa = QStringLiteral("NUMERO_CAIXA");
const QString kCodigoFabrica = QStringLiteral("CODIGO_FABRICA");
const QString kQuantidade = QStringLiteral("QUANTIDADE");
const QString kEan13 = QStringLiteral("EAN13");
const QString kNumeroDecimais = QStringLiteral("NUMERO_DECIMAIS");
const QString kPesoLiquido = QStringLiteral("PESO_LIQUIDO");
const QString kDataProducao = QStringLiteral("DATA_PRODUCAO");

// The plant whose scales print one or two decimals of a weight kept in
// thousandths.
constexpr int kPlantaDecimaisMilesimos = 90;

// Shared head of the traceability error texts, which fieldError extends with the detail.
const QString kBarrasInvalido = QStringLiteral("Código de Barras Inválido!");

// True only for a non-empty run of ASCII 0 to 9, so signs, spaces, points, digits of other scripts
// and empty text all fail.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The whole of `text` as a non-negative whole number.
std::optional<qint64> wholeNumber(QStringView text)
{
    // At most 18 digits always fits qint64, whose largest value has 19 digits, so toLongLong
    // cannot overflow; "00042" gives 42.
    const QStringView digits = text.trimmed();
    if (!allDigits(digits) || digits.size() > 18)
        return std::nullopt;
    return digits.toLongLong();
}

} // namespace

LabelDecoder::LabelDecoder(Database& db) : Q_LoteEntrada(db), m_db(db)
{
    Q_LoteEntrada.setSql(labeldata::kLoteEntrada);
}

void LabelDecoder::beginReading()
{
    // Drops every cached layout and the imprimeEmpresa value, so both are read again from the
    // database the next time they are used.
    m_layouts.clear();
    m_imprimeEmpresa.reset();
}

// --- Layouts ---

const BarcodeLayout& LabelDecoder::layoutFor(int length)
{
    // A layout is loaded only for the first code of a given length since the last beginReading.
    auto it = m_layouts.find(length);
    if (it == m_layouts.end())
        it = m_layouts.insert(length, BarcodeLayout::forLength(m_db, length));
    // Returns the copy in m_current rather than the cache entry, so a later insert into m_layouts
    // can't leave the reference dangling; the next lookup overwrites it, so callers must not hold
    // it across another call.
    m_current = *it;
    return m_current;
}

BarcodeField LabelDecoder::LocalizaParametros(int length, const QString& field)
{
    return layoutFor(length).field(field);
}

bool LabelDecoder::layoutExists(int length)
{
    return layoutFor(length).exists();
}

LabelMessage LabelDecoder::missingLayout(int length, const QString& field)
{
    return {QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\r"
                           "Chave: %1\rCampo: %2")
                .arg(length)
                .arg(field),
            19, true};
}

LabelMessage LabelDecoder::codigoInvalido()
{
    return {QStringLiteral("Código de barra inválido !"), 28, false};
}

LabelMessage LabelDecoder::palletInvalido()
{
    return {QStringLiteral("Pallet inválido !"), 28, false};
}

LabelMessage LabelDecoder::palletVazio()
{
    return {QStringLiteral("Pallet Vazio !"), 28, false};
}

// --- Box labels ---

int LabelDecoder::imprimeEmpresa()
{
    if (!m_imprimeEmpresa)
        m_imprimeEmpresa = labeldata::imprimeEmpresa(m_db);
    return *m_imprimeEmpresa;
}

Decoded<BoxNumber> LabelDecoder::boxNumber(const QString& code)
{
    const QString trimmed = code.trimmed();
    const int length = int(trimmed.size());
    const BarcodeField caixa = LocalizaParametros(length, kNumeroCaixa);
    int digitos = caixa.qtdDigitos;
    // Read from the database once per reading; when it is 1, the box number also takes the factory
    // code's digits, so 8 plus 3 digits makes 11.
    if (imprimeEmpresa() == 1)
        digitos += layout().field(kCodigoFabrica).qtdDigitos;
    BoxNumber box;
    box.numeroCaixa = BarcodeLayout::copy(trimmed, caixa.posicao, digitos);
    // A code too short for all those digits yields fewer characters and is rejected.
    if (box.numeroCaixa.size() < digitos)
        return codigoInvalido();
    // Only traceability labels carry a side there; any other character reads 1.
    box.banda = BarcodeLayout::integer(BarcodeLayout::copy(trimmed, 15, 1), 1);
    return box;
}

double LabelDecoder::quantity(const QString& code)
{
    const QString trimmed = code.trimmed();
    const BarcodeField f = LocalizaParametros(int(trimmed.size()), kQuantidade);
    // A layout without a quantity field counts the label as one unit; so do a value that is not a
    // number and a value of zero.
    if (f.posicao <= 0 || f.qtdDigitos <= 0)
        return 1;
    const std::optional<double> q = number(BarcodeLayout::copy(trimmed, f.posicao, f.qtdDigitos));
    return q && *q > 0 ? *q : 1;
}

bool LabelDecoder::openLoteEntrada(const QString& numeroCaixa, int codigoEmpresa)
{
    Q_LoteEntrada.setParam(QStringLiteral("NUMERO_CAIXA"), numeroCaixa.trimmed());
    Q_LoteEntrada.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    Q_LoteEntrada.open();
    return Q_LoteEntrada.rowCount() > 0;
}

PlantLabel LabelDecoder::plantLabel() const
{
    PlantLabel p;
    // With no open query or no current row, a default PlantLabel is returned.
    if (!Q_LoteEntrada.isOpen() || Q_LoteEntrada.currentRow() < 0)
        return p;
    const auto v = [this](const char* field) { return Q_LoteEntrada.value(QString::fromLatin1(field)); };
    p.idLoteEntrada = v("id_lote_entrada").toLongLong();
    p.numeroCaixa = v("numero_caixa").toString();
    p.codigoProduto = v("codigo_produto").toString();
    p.descricao = v("descricao").toString();
    p.diasValidade = v("dias_validade").toInt();
    const double expedido = v("peso_expedido").toDouble();
    // The shipped weight is used when it is positive; otherwise the stored weight is.
    p.peso = expedido > 0 ? expedido : v("peso").toDouble();
    p.taraTotal = v("tara_total").toDouble();
    p.quantidade = v("quantidade").toDouble();
    // A printed date, when present, overrides the production date. A missing expiry date is
    // derived from the result: with dias_validade 30, it falls 30 days later.
    p.dataProducao = v("data_impressa").isNull() ? v("data_producao").toDate() : v("data_impressa").toDate();
    p.dataValidade = v("data_validade").isNull() ? p.dataProducao.addDays(p.diasValidade) : v("data_validade").toDate();
    p.numeroLote = v("numero_lote").toInt();
    p.codigoAlmoxarifado = v("codigo_almoxarifado").toInt();
    p.idEnderecoAlmoxarifado = v("id_endereco_almoxarifado").toLongLong();
    p.idPallet = v("id_pallet").toLongLong();
    p.codigoSif = v("codigo_sif").toString();
    p.origemOp = v("origem_op").toString();
    p.origemEtiqueta = v("origem_etiqueta").toString();
    p.produtoComposto = v("produto_composto").toInt() == 1;
    p.produtoSemEtiqueta = v("produto_sem_etiqueta").toInt() == 1;
    return p;
}

// --- Foreign labels ---

Decoded<ExternalProduct> LabelDecoder::externalProduct(const QString& code)
{
    const QString trimmed = code.trimmed();
    const QString ean = layoutFor(int(trimmed.size())).cut(trimmed, kEan13).trimmed();
    // No digits would match every stored EAN: the label names no product.
    if (ean.isEmpty())
        return LabelMessage{QStringLiteral("Código do produto inválido !"), 28, false};
    const std::optional<labeldata::EanProduct> found = labeldata::productByEan(m_db, ean);
    if (!found)
        return LabelMessage{QStringLiteral("É necessário informar o Código EAN no Cadastro de Produtos !"), 18, false};
    ExternalProduct p;
    p.sequencialProduto = found->sequencialProduto;
    p.codigoProduto = found->codigoProduto;
    p.descricao = found->descricao;
    p.diasValidade = found->diasValidade;
    // Only "M" maps to MACHO; any other value, empty included, gives FEMEA.
    p.sexo = found->sexo == QLatin1String("M") ? QStringLiteral("MACHO") : QStringLiteral("FEMEA");
    p.quartoTraseiro = found->quartoTraseiro;
    return p;
}

Decoded<double> LabelDecoder::externalWeight(const QString& code)
{
    const QString trimmed = code.trimmed();
    const BarcodeLayout& l = layoutFor(int(trimmed.size()));
    const int planta = BarcodeLayout::integer(l.cut(trimmed, kCodigoFabrica), 0);
    // A layout whose decimals field has position 0 assumes two decimals.
    int decimais =
        l.field(kNumeroDecimais).posicao != 0 ? BarcodeLayout::integer(l.cut(trimmed, kNumeroDecimais), 0) : 2;
    const std::optional<double> bruto = number(l.cut(trimmed, kPesoLiquido));
    if (!bruto)
        return LabelMessage{QStringLiteral("Peso do produto inválido !"), 28, false};
    double peso = 0;
    if (planta == kPlantaDecimaisMilesimos && (decimais == 1 || decimais == 2)) {
        decimais = 3;
        // Hundredths of the thousandths: multiplied first, so that 975 reads
        // exactly 97.5.
        peso = *bruto * 100 / std::pow(10.0, decimais);
    } else {
        // Other plants scale the raw number by its own decimals: 12345 with 2 decimals gives
        // 123.45.
        peso = *bruto / std::pow(10.0, decimais);
    }
    // Written as !(peso > 0), so zero fails; number() accepts no sign, so no negative value
    // reaches this check.
    if (!(peso > 0))
        return LabelMessage{QStringLiteral("Peso do produto deve ser maior que zero !"), 26, false};
    return peso;
}

Decoded<QDate> LabelDecoder::productionDate(const QString& code, const QDate& today)
{
    const QString trimmed = code.trimmed();
    const BarcodeField f = LocalizaParametros(int(trimmed.size()), kDataProducao);
    // A layout without a date field makes the label take the caller's today.
    if (f.posicao == 0)
        return today;
    const QDate date = BarcodeLayout::dateAt(trimmed, f.posicao);
    if (!date.isValid())
        return LabelMessage{QStringLiteral("Data inválida !"), 28, false};
    return date;
}

// --- Label kinds ---

LabelKind LabelDecoder::kind(const QString& code)
{
    const QString trimmed = code.trimmed();
    // An empty code is treated as a box label. The prefix test is case-sensitive, so a code
    // starting with "p" is a box too.
    if (trimmed.isEmpty())
        return LabelKind::Box;
    switch (trimmed.at(0).unicode()) {
    case 'P':
        return LabelKind::Pallet;
    case 'G':
        return LabelKind::HookRack;
    case 'R':
        return LabelKind::Traceability;
    default:
        return LabelKind::Box;
    }
}

QString LabelDecoder::palletKey(const QString& code)
{
    // Takes 14 characters from position 2 of the trimmed code.
    return BarcodeLayout::copy(code.trimmed(), 2, 14);
}

Decoded<QList<labeldata::PalletBox>> LabelDecoder::palletBoxes(const QString& code)
{
    // A key that is no number names no pallet.
    const std::optional<qint64> id = wholeNumber(palletKey(code));
    // A non-numeric key and an unknown pallet both give palletInvalido; a known pallet with no
    // boxes gives palletVazio.
    if (!id || !labeldata::palletExists(m_db, *id))
        return palletInvalido();
    QList<labeldata::PalletBox> boxes = labeldata::palletBoxes(m_db, *id);
    if (boxes.isEmpty())
        return palletVazio();
    return boxes;
}

std::optional<qint64> LabelDecoder::palletTendalKey(const QString& code)
{
    // Drops the first, prefix character: "G000123" gives 123, and a bare prefix leaves nothing,
    // which gives nullopt.
    return wholeNumber(QStringView(code).trimmed().mid(1));
}

std::optional<qint64> LabelDecoder::hookRackKey(const QString& code)
{
    return wholeNumber(QStringView(code).trimmed().mid(1));
}

Decoded<Traceability> LabelDecoder::traceability(const QString& code, bool withoutPrefix)
{
    const QString c = code.trimmed();
    const auto fieldError = [](const char* text) {
        return LabelMessage{kBarrasInvalido + QLatin1Char(' ') + QString::fromUtf8(text), 12, false};
    };
    // A code must be exactly 16 characters and either start with R or, when withoutPrefix is set,
    // end in 1, 2 or 3.
    const bool shape =
        c.size() == 16 && (c.at(0) == QLatin1Char('R') ||
                           (withoutPrefix && c.at(15) >= QLatin1Char('1') && c.at(15) <= QLatin1Char('3')));
    if (!shape)
        return LabelMessage{kBarrasInvalido, 18, false};
    Traceability t;
    // Characters 1 to 13 hold the registro, 14 the banda and 15 the piece: "R0000000012345A2"
    // gives registro 12345, banda 1 and piece 2.
    const QStringView registro = QStringView(c).mid(1, 13);
    if (!allDigits(registro))
        return fieldError("Informe somente números para o campo registro abate.");
    t.idRegistroAbate = registro.toLongLong();
    if (!allDigits(QStringView(c).mid(15, 1)))
        return fieldError("Informe somente números para o campo peça");
    // A code with the R prefix may still carry 0 or 4 to 9 here, and pieceName returns an empty
    // name for those.
    t.tipoPeca = c.at(15).digitValue();
    const QChar banda = c.at(14);
    if (banda == QLatin1Char('1') || banda == QLatin1Char('A'))
        t.banda = 1;
    else if (banda == QLatin1Char('2') || banda == QLatin1Char('B'))
        t.banda = 2;
    else
        return fieldError("Permitido somente os caracteres 1, 2, A e B para o campo banda");
    return t;
}

QString LabelDecoder::pieceName(int tipoPeca)
{
    switch (tipoPeca) {
    case 1:
        return QStringLiteral("Traseiro");
    case 2:
        return QStringLiteral("P.A.");
    case 3:
        return QStringLiteral("Dianteiro");
    default:
        return QString();
    }
}

std::optional<double> LabelDecoder::number(const QString& text)
{
    QString t = text.trimmed();
    // Comma and point are both accepted as the decimal mark: "12,5" reads 12.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QStringView whole = QStringView(t).left(point < 0 ? t.size() : point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(t).mid(point + 1);
    // Both sides of the point must be non-empty runs of digits, so ".5", "5.", "-1" and "1.2.3"
    // are all rejected.
    if (!allDigits(whole) || (point >= 0 && !allDigits(fraction)))
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}
