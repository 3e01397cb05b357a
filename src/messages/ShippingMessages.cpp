/*
 * Builds a seam::ShippingPrompt for each kind of shipping message and shows it through the
 * session's dialogs, translating the returned button number into an answer enum. Before a prompt
 * is shown, show() fills the product and quantity bars from the context set by
 * DefineContextoMensagem, then plays the alert and beeps the serial reader. The product bar
 * decodes the trimmed code inside a database savepoint: as a pallet key, or through the barcode
 * layout for its length with box, EAN and pallet look-ups. A look-up that fails leaves the bar's
 * values empty, and the message is shown anyway.
 */
#include "ShippingMessages.h"

#include "Database.h"
#include "DateFormat.h"
#include "LabelData.h"
#include "LabelDetails.h"
#include "LabelLookups.h"
#include "PictureFormat.h"
#include "Session.h"
#include "SharedServices.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcMessages, "expedicao.messages")

using Kind = seam::ShippingPrompt::Kind;

// The bar captions are prefixed to each value, so when a value stays empty the bar still shows its
// caption.
const QString kCodigo = QStringLiteral(" Código : ");
const QString kProduto = QStringLiteral(" Produto : ");
const QString kPeso = QStringLiteral(" Peso : ");
const QString kData = QStringLiteral(" Data : ");
const QString kWeightPicture = QStringLiteral(",0.000");

// The four product-bar values are empty strings until productBar's look-ups fill them.
struct ProductValues {
    QString codigo;
    QString produto;
    QString peso;
    QString data;
};

} // namespace

const QString ShippingMessages::kDefaultAlertSound = QStringLiteral(":/sounds/alerta.wav");

ShippingMessages::ShippingMessages(Session& session, ShippingMessageHost& host) : m_session(session), m_host(host) {}

// The context persists until the next call, and both bars are built from it, so it must describe
// the current reading before any message is shown.
void ShippingMessages::DefineContextoMensagem(const QString& codigo, const QString& formato, double maxima,
                                              double minima, double expedida, double pedida)
{
    m_context = {codigo, formato, maxima, minima, expedida, pedida};
}

void ShippingMessages::MostraMensagem(const QString& text, int fontSize, bool multiLine, bool details)
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::Message;
    prompt.text = text;
    prompt.fontSize = fontSize;
    prompt.multiLine = multiLine;
    prompt.details = details;
    if (details) {
        // Read when asked: the screen's state at the moment of the click.
        prompt.showDetails = [this] {
            if (openLabelDetails)
                openLabelDetails(m_session, m_host.labelDetailsRequest());
        };
    }
    show(std::move(prompt), true);
}

// Unlike the overload above, this one copies the request into the callback, so the details window
// lists the request as it was when the message was built.
void ShippingMessages::MostraMensagem(const QString& text, int fontSize, bool multiLine,
                                      const LabelDetailsRequest& detalhes)
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::Message;
    prompt.text = text;
    prompt.fontSize = fontSize;
    prompt.multiLine = multiLine;
    prompt.details = true;
    prompt.showDetails = [this, detalhes] {
        if (openLabelDetails)
            openLabelDetails(m_session, detalhes);
    };
    show(std::move(prompt), true);
}

// Button 2 means NaoAceitaEncerra and button 3 means AceitaEncerra; any other result, including 1
// or a closed dialog, means NaoAceitaContinua.
RespostaLimiteMaximo ShippingMessages::OpcaoLimiteMaximo(bool peso)
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::LimiteMaximo;
    prompt.weightText = peso;
    switch (show(std::move(prompt), true)) {
    case 2:
        return RespostaLimiteMaximo::NaoAceitaEncerra;
    case 3:
        return RespostaLimiteMaximo::AceitaEncerra;
    default:
        return RespostaLimiteMaximo::NaoAceitaContinua;
    }
}

// Only button 1 ends the item; every other result continues.
RespostaLimiteMinimo ShippingMessages::OpcaoLimiteMinimo()
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::LimiteMinimo;
    return show(std::move(prompt), true) == 1 ? RespostaLimiteMinimo::Encerra : RespostaLimiteMinimo::Continua;
}

RespostaTrocaProduto ShippingMessages::OpcaoTrocaProduto()
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::TrocaProduto;
    return show(std::move(prompt), true) == 1 ? RespostaTrocaProduto::Substitui : RespostaTrocaProduto::Cancela;
}

RespostaLiberacao ShippingMessages::OpcaoLiberacaoQuantidade()
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::LiberacaoQuantidade;
    return show(std::move(prompt), true) == 1 ? RespostaLiberacao::Libera : RespostaLiberacao::Cancela;
}

// The "do not accept, end" button is offered only when the host's sales parameter asks for it;
// buttons 2 and 3 map as shown, and anything else means NaoAceitaContinua.
RespostaPesoForaFaixa ShippingMessages::OpcaoPesoForaFaixa()
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::PesoForaFaixa;
    prompt.showNaoAceitaEncerra = m_host.exibeOpcaoNaoAceitaEncerra();
    switch (show(std::move(prompt), true)) {
    case 2:
        return RespostaPesoForaFaixa::NaoAceitaEncerra;
    case 3:
        return RespostaPesoForaFaixa::AceitaContinua;
    default:
        return RespostaPesoForaFaixa::NaoAceitaContinua;
    }
}

void ShippingMessages::MensagemProdutoDiferente()
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::ProdutoDiferente;
    show(std::move(prompt), true);
}

// Only button 2 releases the load; every other result goes back.
RespostaCargaMaxima ShippingMessages::OpcaoCargaMaxima()
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::CargaMaxima;
    return show(std::move(prompt), true) == 2 ? RespostaCargaMaxima::LiberaCarga : RespostaCargaMaxima::Volta;
}

RespostaArquivoImportado ShippingMessages::OpcaoArquivoImportado()
{
    seam::ShippingPrompt prompt;
    prompt.kind = Kind::ArquivoImportado;
    // The file's errors concern no single label: the bars stay bare.
    switch (show(std::move(prompt), false)) {
    case 1:
        return RespostaArquivoImportado::ExibeErros;
    case 2:
        return RespostaArquivoImportado::Cancela;
    default:
        return RespostaArquivoImportado::Nenhuma;
    }
}

// The bars are filled first, since their look-ups can take time, then the alert plays right before
// the dialog opens. The dialog's button number is returned as it comes.
int ShippingMessages::show(seam::ShippingPrompt prompt, bool withBars)
{
    if (withBars) {
        Barras barras = PreencheBarras(m_context.codigo);
        prompt.productBar = std::move(barras.produto);
        prompt.quantityBar = std::move(barras.quantidade);
    }
    TocaAlerta();
    return m_session.ui.dialogs.shippingPrompt(prompt);
}

ShippingMessages::Barras ShippingMessages::PreencheBarras(const QString& codigo) const
{
    return {productBar(codigo), quantityBar()};
}

// Every quantity uses the context's format picture, so the four values are shown alike.
QStringList ShippingMessages::quantityBar() const
{
    const auto value = [this](double v) { return picture::format(m_context.formato, v); };
    return {QStringLiteral(" Quantia Pedida : ") + value(m_context.pedida),
            QStringLiteral(" Quantia Expedida : ") + value(m_context.expedida),
            QStringLiteral(" Quantia Mínima : ") + value(m_context.minima),
            QStringLiteral(" Quantia Máxima : ") + value(m_context.maxima)};
}

QStringList ShippingMessages::productBar(const QString& codigo) const
{
    ProductValues v;
    Database& db = m_session.db;
    const auto serverDate = [this] { return m_session.services.serverDateTime().date(); };
    const QString code = codigo.trimmed();
    // The bars only inform: a failing look-up leaves them without values and
    // the message is shown all the same (and the reading's transaction is
    // left as it was).
    try {
        m_session.db.withSavepoint([&] {
            // In pallet mode, an optional leading P or p is dropped and the rest must be an
            // integer: "P123" becomes id 123, while "PX1" stops with all values empty. The date
            // shown is the server's date.
            if (m_host.palletReading()) {
                QString key = code;
                if (key.startsWith(QLatin1Char('P'), Qt::CaseInsensitive))
                    key.remove(0, 1);
                bool isNumber = false;
                const qint64 idPallet = key.toLongLong(&isNumber);
                if (!isNumber)
                    return;
                const std::optional<labellookup::Pallet> pallet = labellookup::pallet(db, idPallet);
                if (!pallet)
                    return;
                v = {key, pallet->produto, picture::format(kWeightPicture, pallet->peso), datefmt::date(serverDate())};
                return;
            }

            // The layout is chosen by the trimmed code's length. An unknown length gives no
            // fields, so the copy count is 0 and numeroCaixa comes out empty, skipping the box
            // look-ups.
            const BarcodeLayout layout = BarcodeLayout::forLength(db, int(code.size()));
            // The plant code is always read with the box number here.
            const BarcodeField caixa = layout.field(QStringLiteral("NUMERO_CAIXA"));
            // The box number spans the box digits plus the plant digits. For example, a box at
            // position 5 with 8 digits and a plant code with 2 digits gives 10 characters from
            // position 5.
            const QString numeroCaixa = BarcodeLayout::copy(
                code, caixa.posicao, caixa.qtdDigitos + layout.field(QStringLiteral("CODIGO_FABRICA")).qtdDigitos);
            v.codigo = numeroCaixa;

            // The product comes from the stock box first. Otherwise it comes from the EAN13 field
            // when the layout has one, and only when there is no EAN field from any box with that
            // number. That is also the only path on which anyBox is looked up.
            std::optional<labellookup::StockBox> box;
            if (!numeroCaixa.isEmpty())
                box = labellookup::stockBox(db, numeroCaixa, m_host.codigoEmpresa());
            std::optional<labellookup::AnyBox> anyBox;
            if (box) {
                v.produto = box->codigoProduto;
            } else {
                const QString ean = layout.cut(code, QStringLiteral("EAN13"));
                if (!ean.isEmpty()) {
                    if (const std::optional<labeldata::EanProduct> p = labeldata::productByEan(db, ean))
                        v.produto = p->codigoProduto;
                } else if (!numeroCaixa.isEmpty() && (anyBox = labellookup::anyBox(db, numeroCaixa))) {
                    v.produto = anyBox->codigoProduto;
                }
            }

            // The decoded weight defaults to 2 decimals. The "0" prefix turns an empty field into
            // 0 instead of a parse failure. For example, PESO_LIQUIDO "012345" with 2 decimals
            // gives 12345 / 100 = 123.45. A result of 0 falls back to a positive weight of anyBox.
            double peso = 0;
            if (box) {
                peso = box->peso;
            } else {
                int decimais = 2;
                if (layout.field(QStringLiteral("NUMERO_DECIMAIS")).posicao != 0)
                    decimais = BarcodeLayout::integer(layout.cut(code, QStringLiteral("NUMERO_DECIMAIS")), 0);
                if (!code.isEmpty()) {
                    bool isNumber = false;
                    const double raw = (QLatin1Char('0') + layout.cut(code, QStringLiteral("PESO_LIQUIDO")).trimmed())
                                           .toDouble(&isNumber);
                    peso = isNumber ? raw / std::pow(10.0, decimais) : 0;
                }
                if (peso == 0 && anyBox && anyBox->peso > 0)
                    peso = anyBox->peso;
            }
            v.peso = picture::format(kWeightPicture, peso);

            // The date comes from the stock box's printed date, else its production date.
            // Otherwise it comes from the layout's DATA_PRODUCAO field, else anyBox's production
            // date. When none of these is valid, the server's date is used.
            QDate data;
            if (box) {
                data = box->dataImpressa.isValid() ? box->dataImpressa : box->dataProducao;
            } else {
                const BarcodeField producao = layout.field(QStringLiteral("DATA_PRODUCAO"));
                if (producao.posicao != 0)
                    data = BarcodeLayout::dateAt(code, producao.posicao);
                if (!data.isValid() && anyBox)
                    data = anyBox->dataProducao;
            }
            if (!data.isValid())
                data = serverDate();
            v.data = datefmt::date(data);
        });
    } catch (const std::exception& e) {
        // Values filled before the failure stay in v, so a bar can be partly filled.
        qCWarning(lcMessages) << "barras da mensagem:" << e.what();
    }
    return {kCodigo + v.codigo, kProduto + v.produto, kPeso + v.peso, kData + v.data};
}

// A blank or missing EXPEDICAO_ALERT_SOUND falls back to the bundled sound; a configured path is
// kept untrimmed.
QString ShippingMessages::alertSoundFile() const
{
    const QString configured = m_session.ui.workstation.environmentVariable(QStringLiteral("EXPEDICAO_ALERT_SOUND"));
    return configured.trimmed().isEmpty() ? kDefaultAlertSound : configured;
}

// A file that does not exist gives a plain beep instead. The reader beep runs outside this try, so
// it happens even when the sound fails.
void ShippingMessages::TocaAlerta()
{
    try {
        const QString file = alertSoundFile();
        if (QFileInfo::exists(file))
            m_session.ui.sounds.play(file);
        else
            m_session.ui.sounds.beep();
    } catch (...) {
        // A missing sound must not keep the operator from the message.
    }
    BipaLeitor();
}

// Only a reader kind of "S" after trimming, with a reader present that can beep, gets the five BEL
// writes, so it beeps five times per message.
void ShippingMessages::BipaLeitor()
{
    try {
        if (m_host.tipoLeitor().trimmed() != QLatin1String("S"))
            return;
        ReaderFeedback* reader = m_host.readerFeedback();
        if (!reader || !reader->canBeep())
            return;
        // One character at a time: readers beep once per BEL they receive.
        for (int i = 0; i < 5; ++i)
            reader->write(QByteArray(1, '\x07'));
    } catch (...) {
        // A reader that does not answer is no reason to hide the message.
    }
}
