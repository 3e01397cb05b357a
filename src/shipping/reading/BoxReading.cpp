// The box reading's frame: the item selection, the checks a read code
// passes before the reading, the common start and the reading's state and
// transaction rules. The checks themselves live in BoxChecks.cpp,
// ItemResolution.cpp, CompositionItems.cpp, ItemAcceptance.cpp and
// LabelRecording.cpp.

#include "BoxReading.h"

#include "BoxReadingQueries.h"
#include "Database.h"
#include "Errors.h"
#include "LabelDecoder.h"
#include "ManifestList.h"
#include "Session.h"
#include "ShippingDetail.h"
#include "SuiteRoutines.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// How long the item selection's reading of a box serves the checks that
// follow it: they run at once, in the same reading.
constexpr qint64 kSelectionMaxAgeMs = 2000;

} // namespace

ReadingRow::ReadingRow(const QSqlRecord& record)
{
    for (int c = 0; c < record.count(); ++c)
        m_values.insert(record.fieldName(c).toLower(), record.value(c));
}

BoxReading::BoxReading(ShippingDetail& detail, ReadingScreens screens) : m_detail(detail), m_screens(std::move(screens))
{}

BoxReading::~BoxReading() = default;

Session& BoxReading::session() const
{
    return m_detail.session();
}

QVariant BoxReading::pedido(const char* field) const
{
    const Dataset& p = m_detail.Q_Pedidos;
    return p.isOpen() && p.currentRow() >= 0 ? p.value(QString::fromLatin1(field)) : QVariant();
}

QVariant BoxReading::venda(const char* field) const
{
    const Dataset& v = m_detail.Q_Parametro_Venda;
    return v.isOpen() && v.rowCount() > 0 ? v.value(0, v.fieldIndex(QString::fromLatin1(field))) : QVariant();
}

bool BoxReading::scaleMode() const
{
    return !m_detail.readerMode();
}

// --- Transactions and refusals ---

void BoxReading::startReading()
{
    // A reading on its own starts from a clean session: what an earlier
    // action left pending is committed. Inside a unit the owner decides.
    if (!inUnit()) {
        session().db.commitPending();
        m_began = false;
    }
}

void BoxReading::beginWrites()
{
    // A reading on its own writes in autocommit until it needs several
    // statements to stand or fall together.
    if (inUnit() || m_began)
        return;
    session().db.begin();
    m_began = true;
}

void BoxReading::commitReading()
{
    if (inUnit() || !m_began)
        return;
    session().db.commit();
    m_began = false;
}

void BoxReading::rollbackReading() noexcept
{
    if (inUnit())
        return;
    try {
        Database& db = session().db;
        if (m_began && db.isAttached())
            db.rollback();
        else
            db.rollbackFailedTransaction();
    } catch (...) {
        // The error that brought us here is the one worth reporting.
    }
    m_began = false;
}

void BoxReading::refuse(const QString& text, int fontSize, bool multiLine, bool details)
{
    rollbackReading();
    m_detail.gravou = false;
    m_detail.vErro = true;
    if (!details) {
        // The screen's own refusal: the message, the code forgotten and the
        // scale switch turned off.
        m_detail.recusa({text, fontSize, multiLine});
    } else {
        m_detail.mensagens.MostraMensagem(text, fontSize, multiLine, true);
        m_detail.CodBarra.clear();
        if (!m_detail.list().arquivo_balanca.isEmpty()) {
            m_detail.controls.setEnabled(QStringLiteral("b_Liga"), false);
            m_detail.controls.setChecked(QStringLiteral("b_Liga"), false);
        }
    }
    throw Stop{};
}

void BoxReading::refuse(const LabelMessage& message)
{
    refuse(message.text, message.fontSize, message.multiLine);
}

void BoxReading::refuse(const ReadingRefusal& r)
{
    refuse(r.text, r.fontSize, r.multiLine, r.details);
}

void BoxReading::endReading()
{
    rollbackReading();
    m_detail.gravou = false;
    m_detail.vErro = true;
    m_detail.CodBarra.clear();
    throw Stop{};
}

// --- Item selection (SetaItemPedido) ---

const ReadingRow* BoxReading::selectionFor(const QString& numeroCaixa) const
{
    if (!m_selection || m_selection->numeroCaixa != numeroCaixa || !m_selection->age.isValid() ||
        m_selection->age.elapsed() > kSelectionMaxAgeMs)
        return nullptr;
    return &m_selection->box;
}

void BoxReading::SetaItemPedido(const QString& numeroCaixa)
{
    m_selection.reset();
    const QString caixa = numeroCaixa.trimmed();
    if (caixa.isEmpty())
        return;
    Dataset& itens = m_detail.Q_Itens;
    const QVariant itemAtual =
        itens.isOpen() && itens.currentRow() >= 0 ? itens.value(QStringLiteral("sequencial_item_pedido")) : QVariant();
    const auto found = session().db.execPrepared(
        readingsql::kSelecaoItem,
        {{"NUMERO_CAIXA", caixa}, {"SEQUENCIAL_ITEM_PEDIDO", itemAtual}, {"CODIGO_EMPRESA", m_detail.codigoEmpresa()}});
    QSqlQuery& q = *found;
    if (!q.next())
        return;
    Selection s;
    s.numeroCaixa = caixa;
    s.box = ReadingRow(q.record());
    s.age.start();
    m_selection = s;

    const ReadingRow& box = m_selection->box;
    if (box.toInt("expedido") == 1 || box.toInt("item_aceita") == 1)
        return;
    // The item of the box's product, when the order has one.
    const QString produto = box.toString("codigo_produto");
    if (itens.isOpen() && itens.locate(QStringLiteral("codigo_produto"), produto)) {
        // Its product details, for weighing too (the screen runs this itself
        // when the grid moves).
        if (!m_detail.afterScrollOnSignal)
            m_detail.Q_ItensAfterScroll();
        if (m_detail.focus)
            m_detail.focus(QStringLiteral("DBGrid1"));
        return;
    }
    m_detail.mensagens.MostraMensagem(QStringLiteral("O produto ") + produto + QStringLiteral(" - ") +
                                          box.toString("descricao") + QStringLiteral(" não Pertence a este Pedido"),
                                      19, true);
    m_detail.vErro = true;
    m_detail.gravou = false;
}

// --- What a read code passes before the box reading ---

void BoxReading::leituraCodigoLido()
{
    ShippingDetail& d = m_detail;
    const QString code = d.CodBarra.trimmed();
    if (code.isEmpty())
        return;
    const ManifestList& list = d.list();
    const QChar first = code.at(0);
    const ReadingRow* box = selectionFor(code);
    const ReadingRow none;
    const ReadingRow& selecao = box ? *box : none;

    try {
        // 1: the box's sale blocks (chamber, production release).
        const int bloqueio =
            session().routines.validaBloqueioProducao(d.codigoEmpresa(), selecao["codigo_material"], code);
        if (bloqueio == 1)
            refuse(
                QStringLiteral("Esta etiqueta não pode ser expedida, pois está endereçada em uma câmara marcada como "
                               "\"Não disponível para venda\". Verifique Cadastro de Camara!"),
                18, true);
        if (bloqueio == 2)
            refuse(
                QStringLiteral("Esta etiqueta não pode ser expedida, pois não atingiu o tempo de liberação para venda "
                               "(Bloqueio Produção). Verifique o cadastro de produtos, aba Informações "
                               "Complementares/Produção!"),
                18, true);

        // 2: with stock control 1, a box from a third party's composite
        // reception is read only with the reader or the scale option.
        if (list.versao_controle_estoque == 1 && first != QLatin1Char('R') && first != QLatin1Char('G')) {
            const QVariant composto = session().db.scalar(readingsql::kRecepcaoComposto, {{"NUMERO_CAIXA", code}});
            if (!composto.isNull())
                refuse(QStringLiteral("Esta etiqueta não é permitida para o Modo de Embarque leitor , é necessário "
                                      "informar Leitor/Balança , pois foi feita uma recepção de terceiro com produto "
                                      "composto."),
                       19, true);
        }

        // 3: carcasses and hook racks go to their own readings.
        const bool rastreabilidade = venda("utiliza_etiqueta_rast").toInt() == 1;
        const bool carcacaConfirmada =
            d.v_confirma_peso_expedicao == 1 && d.Q_DetalhesProduto.isOpen() && d.Q_DetalhesProduto.rowCount() > 0 &&
            d.Q_DetalhesProduto.value(QStringLiteral("tipo_classificacao")).toString() == QLatin1String("CCO");
        if ((scaleMode() || carcacaConfirmada) && rastreabilidade) {
            if (first == QLatin1Char('G'))
                m_routes->leituraGancheira(code);
            else
                m_routes->leituraCarcaca(code);
            return;
        }
        if (first == QLatin1Char('G'))
            refuse(QStringLiteral("Para ler Etiqueta de Gancheira é Necessário informar a Opção Balança!"), 19, true);
    } catch (const Stop&) {
        return;
    }

    if (list.versao_controle_estoque == 2) {
        // 4: quarters made at shipping and hanging meat weighed again.
        const bool tendalConfirmado =
            selecao.toString("origem_op") == QLatin1String("T") && d.v_confirma_peso_expedicao == 1;
        const bool quarteio = d.Q_Parametros.isOpen() && d.Q_Parametros.rowCount() > 0 &&
                              d.Q_Parametros.value(QStringLiteral("utiliza_quarteio_expedicao")).toInt() == 1;
        if (first == QLatin1Char('R') && quarteio && !tendalConfirmado) {
            m_routes->geracaoQuarteio(code);
            return;
        }
        if (tendalConfirmado) {
            m_routes->selecionaPesagemTendal(code);
            return;
        }
        leituraCaixa();
        // A box the reading found nothing of, outside reversal, and that
        // nothing refused nor recorded.
        if (!m_state.temLote() && !d.Estorno && !d.vErro && !d.gravou) {
            d.recusa({QStringLiteral("Etiqueta não localizada ou já Expedida!"), 20, false});
            d.vErro = true;
        }
        return;
    }
    // 5
    leituraCaixa();
}

// --- The box reading ---

void BoxReading::leituraCaixa()
{
    ShippingDetail& d = m_detail;
    m_state = BoxReadingState{};
    try {
        startReading();
    } catch (...) {
        d.gravou = false;
        d.vErro = true;
        throw;
    }
    d.gravou = true;
    d.vErro = false;
    m_labelCommitted = false;
    if (d.CodBarra.trimmed().isEmpty())
        return;
    m_state.codigo = d.CodBarra.trimmed();

    struct ScaleWeights {
        ReadingRoutes* routes;
        ~ScaleWeights() { routes->limpaPesosBalanca(); }
    } scaleWeights{m_routes};

    try {
        run();
    } catch (const Stop&) {
        d.gravou = false;
    } catch (...) {
        // A database error (or a lost connection) in the middle of the
        // reading: nothing of it stays, the screen reads the next code. An
        // error after the label was committed (the pallet's dismantling)
        // leaves the label shipped.
        rollbackReading();
        d.gravou = m_labelCommitted;
        d.vErro = true;
        d.CodBarra.clear();
        throw;
    }
    m_selection.reset();
}

void BoxReading::run()
{
    ShippingDetail& d = m_detail;
    d.mensagens.DefineContextoMensagem(m_state.codigo, QStringLiteral("0.00"), 0, 0, 0, 0);

    commonStart();
    if (d.Estorno) {
        // What the reversal did is its to say.
        d.gravou = false;
        m_routes->estornoCaixa(m_state);
        return;
    }

    checkShipping1To8();
    checkBox9To16();
    checkWeightAndDates17To21();

    // 22 to 25
    resolveItem();
    if (const auto r = m_rules->peps(m_state))
        refuse(*r);
    checkPalletisation();
    if (!m_state.item.row.isEmpty() && !m_state.item.row.isNull("id_destino_abate")) {
        if (const auto r = m_rules->mercado(m_state))
            refuse(*r);
    }

    // 26: composition items have rules of their own.
    if (m_state.item.composicao) {
        composicaoChecks();
        return;
    }

    // 27 to 33
    checkNotInOrderAndContract();
    bool criterios = false;
    checkItemRules28To31(criterios);
    computeWeightBand();
    if (const auto r = m_rules->limitesPeso(m_state))
        refuse(*r);
    acceptNormalItem();
}

void BoxReading::readContext()
{
    ShippingDetail& d = m_detail;
    const auto found = session().db.execPrepared(
        readingsql::contextoCaixa(), {{"NUMERO_CAIXA", m_state.numeroCaixa},
                                      {"CODIGO_EMPRESA", d.codigoEmpresa()},
                                      {"SEQUENCIAL_PEDIDO", pedido("sequencial_pedido")},
                                      {"SEQUENCIAL_ROMANEIO", d.sequencialRomaneio()},
                                      {"SQ_NOTA_SAIDA_DEVOLUCAO", pedido("sq_nota_saida_devolucao")},
                                      {"CODIGO_ALMOXARIFADO_TERCEIRO", pedido("codigo_almoxarifado_terceiro")}});
    QSqlQuery& q = *found;
    if (!q.next())
        throw AppError(QStringLiteral("Leitura da etiqueta sem retorno do banco de dados."));
    m_state.contexto = ReadingRow(q.record());
    m_state.agora = m_state.contexto["agora"].toDateTime();
    m_state.hoje = m_state.agora.date();
}

void BoxReading::commonStart()
{
    ShippingDetail& d = m_detail;
    // 1: the box number and the side.
    const Decoded<BoxNumber> box = d.decoder.boxNumber(m_state.codigo);
    if (!box)
        refuse(box.refusal());
    m_state.numeroCaixa = box->numeroCaixa;
    m_state.banda = box->banda;
    d.CodBarra = m_state.codigo;

    readContext();
    const ReadingRow& c = m_state.contexto;
    // 2: an order returning an invoice ships only the boxes received back.
    if (c.toInt("recepcao_devolucao") == 0)
        refuse(QStringLiteral("Esta etiqueta não pertence a Recepção Física da Nota Entrada que está sendo devolvida!"),
               12);
    // 3
    if (c.toInt("pedido_fechado") == 0)
        refuse(QStringLiteral("Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!"), 14);
    // 4
    if (!d.pesandoGancheira && !c.isNull("gancheira_id"))
        refuse(QStringLiteral("Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da "
                              "gancheira!"),
               12);
}

// --- Units of readings ---

ReadingUnit::ReadingUnit(BoxReading& reading) : m_reading(reading)
{
    if (m_reading.m_unitDepth == 0) {
        Database& db = m_reading.session().db;
        db.commitPending();
        db.begin();
        m_owner = true;
    }
    ++m_reading.m_unitDepth;
}

ReadingUnit::~ReadingUnit()
{
    --m_reading.m_unitDepth;
    if (!m_owner || m_done)
        return;
    try {
        Database& db = m_reading.session().db;
        if (db.isAttached() && db.inTransaction())
            db.rollback();
    } catch (...) {
        // The error that unwound us is the one worth reporting.
    }
}

void ReadingUnit::commit()
{
    if (m_owner && !m_done)
        m_reading.session().db.commit();
    m_done = true;
}

// --- The routes not built here ---

bool BoxReading::leituraPalletTendal(const QString& code)
{
    return m_routes->leituraPalletTendal(code);
}

void BoxReading::leituraPallet(const QString& code)
{
    m_detail.gravou = false;
    m_routes->leituraPallet(code);
}

bool BoxReading::estornoSemEtiqueta(const QString& loteKey)
{
    return m_routes->estornoSemEtiqueta(loteKey);
}
