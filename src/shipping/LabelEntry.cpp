// Where a code enters the shipping detail screen: the barcode field, which a
// keyboard-wedge reader types into, and the manual shipping screen. Each
// decodes the code's kind and hands it to the reading chain.

#include "ShippingDetail.h"

#include "ManifestList.h"
#include "ReadingChain.h"
#include "Session.h"
#include "SharedServices.h"

namespace {

const QString kLeituraDePallets = QStringLiteral("cbLeituraDePallets");
const QString kNumeroCaixa = QStringLiteral("NUMERO_CAIXA");

LabelMessage habilitarPallets()
{
    return {QStringLiteral("É necessário habilitar a opção \"Leitura de Pallets\" !"), 20, false};
}

// At the end of every reading, accepted, refused or broken by an error: the
// code is forgotten, the barcode and carcass fields are emptied and the
// barcode field waits for the next code.
class ReadingEnd {
public:
    explicit ReadingEnd(ShippingDetail& d) : detail(d) {}
    ReadingEnd(const ReadingEnd&) = delete;
    ReadingEnd& operator=(const ReadingEnd&) = delete;
    ~ReadingEnd()
    {
        detail.CodBarra.clear();
        detail.controls.setText(QStringLiteral("EditCodBarra"), QString());
        detail.controls.setText(QStringLiteral("Edit_Carcaca"), QString());
        if (detail.focus)
            detail.focus(QStringLiteral("EditCodBarra"));
    }

private:
    ShippingDetail& detail;
};

// Traceability and hook-rack codes are told apart by their first character
// and read by their own routes, whatever the layouts say.
bool routedByKind(const QString& code)
{
    const LabelKind kind = LabelDecoder::kind(code);
    return kind == LabelKind::Traceability || kind == LabelKind::HookRack;
}

} // namespace

void ShippingDetail::recusa(const LabelMessage& message)
{
    mensagens.MostraMensagem(message.text, message.fontSize, message.multiLine);
    CodBarra.clear();
    if (!m_list.arquivo_balanca.isEmpty()) {
        controls.setEnabled(QStringLiteral("b_Liga"), false);
        controls.setChecked(QStringLiteral("b_Liga"), false);
    }
}

void ShippingDetail::EditCodBarraExit(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return;
    const ReadingEnd end(*this);
    decoder.beginReading();
    vErro = false;

    // What was read, before anything can refuse it.
    if (Q_Parametro_Venda.rowCount() > 0 &&
        Q_Parametro_Venda.value(QStringLiteral("ativa_controle_log_etiqueta")).toInt() == 1)
        m_session.services.logLabelRead(pedido("sequencial_pedido").toString(), text, nomeTerminal,
                                        LogEtiquetaProcesso::EXPEDICAO);

    // The pallet check box follows the code; any other code is cut down to
    // its box number, which is all the field holds from here on.
    const bool palletCode = code.startsWith(QLatin1Char('P'));
    CodBarra = code;
    if (palletCode) {
        controls.setChecked(kLeituraDePallets, true);
    } else {
        vLendoPalletTendal = false;
        if (palletReading())
            controls.setChecked(kLeituraDePallets, false);
        const BarcodeField caixa = decoder.LocalizaParametros(int(code.size()), kNumeroCaixa);
        if (caixa.qtdDigitos > 0) {
            CodBarra = BarcodeLayout::copy(code, caixa.posicao, caixa.qtdDigitos);
        } else if (!routedByKind(code)) {
            // Nothing to cut: the plant has not described codes of this length.
            recusa(LabelDecoder::missingLayout(int(code.size()), kNumeroCaixa));
            return;
        }
    }

    // The layout of what is left, and the label's product on the items grid.
    const bool layout = decoder.layoutExists(int(CodBarra.size()));
    if (readingChain) {
        readingChain->SetaItemPedido(CodBarra);
        if (vErro)
            return;
    }

    // The pallet check box decides the route (the item selection may have
    // changed it).
    if (palletCode != palletReading()) {
        recusa(palletCode ? habilitarPallets() : LabelDecoder::codigoInvalido());
        return;
    }
    if (palletCode) {
        if (readingChain && !readingChain->leituraPalletTendal(CodBarra))
            readingChain->leituraPallet(CodBarra);
        return;
    }
    if (!layout && !routedByKind(CodBarra)) {
        recusa(LabelDecoder::missingLayout(int(CodBarra.size()), QString()));
        return;
    }
    if (readingChain)
        readingChain->leituraCodigoLido();
}

void ShippingDetail::ExecutaLeituraManual(const QString& STR)
{
    const QString code = STR.trimmed();
    if (code.isEmpty())
        return;
    const ReadingEnd end(*this);
    decoder.beginReading();
    vErro = false;
    CodBarra = code;
    const bool layout = decoder.layoutExists(int(code.size()));
    const bool palletCode = code.at(0).toUpper() == QLatin1Char('P');
    controls.setChecked(kLeituraDePallets, palletCode);

    if (palletCode) {
        if (readingChain && !readingChain->leituraPalletTendal(CodBarra))
            readingChain->leituraPallet(CodBarra);
    } else if (layout) {
        // Typed labels reach the box reading whole: it cuts the box number.
        if (readingChain)
            readingChain->leituraCaixa();
    } else if (!readingChain || !readingChain->estornoSemEtiqueta(code)) {
        recusa(LabelDecoder::missingLayout(int(code.size()), QString()));
    }
}
