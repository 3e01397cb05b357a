#pragma once

#include "BoxReadingState.h"
#include "ItemLogTexts.h"
#include "LabelReader.h"
#include "ReadingScreens.h"
#include "ReadingUnit.h"
#include "ShippingRules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <optional>

class Database;
class LabelDecoder;
class ManifestList;
class ReadingRoutes;
class ShippingMessages;
struct Session;

// What the box reading works with besides its context: the session, the
// screen's label decoder and shipping messages (its questions, notices and
// the bars of every message), the manifest list (the truck's weighing and
// load release) and the routes of the other readings. The detail gives them
// (ShippingDetail::servicosLeitura).
struct ReadingServices {
    Session& session;
    LabelDecoder& decoder;
    ShippingMessages& mensagens;
    ManifestList& lista;
    const ReadingRoutes& rotas;
};

// The reading of one box label: the checks a code passes before the box
// reading (sale blocks, a third party's composite reception, the routes of
// traceability and hook-rack codes), the box's start (its order, its hook
// rack), the shipping checks in their order, the order item the box goes to,
// the shipping rules, its acceptance (with the option dialogs and the
// release of a complete item) and the recording of the shipped label.
//
// One value in, one outcome out: every call takes the reading's context and
// returns what happened (LabelReader). Refusals are returned, never thrown:
// each group of checks gives its refusal or nothing (verifica::), and the
// first refusal ends the reading with nothing of it written. A box that
// passes is recorded by the database routine that locks the item and the
// box and asks "already shipped" again, so that two stations reading the
// same box never both ship it.
//
// Transactions: see ReadingTransaction and ReadingUnit.
class BoxReading : public LabelReader, private ReadingNotices {
public:
    explicit BoxReading(ReadingServices services, ReadingScreens screens = {});
    ~BoxReading() override;
    BoxReading(const BoxReading&) = delete;
    BoxReading& operator=(const BoxReading&) = delete;

    ReadingScreens& screens() { return m_screens; }
    void setRules(ShippingRules* rules) { m_rules = rules ? rules : &m_noRules; }

    // LabelReader
    ReadingOutcome selecionaItem(const ReadingContext& context) override;
    ReadingOutcome codigoLido(const ReadingContext& context) override;
    ReadingOutcome caixa(const ReadingContext& context) override;

    // What the reading under way (or the last one) learned.
    const BoxReadingState& estado() const { return m_state; }
    bool inUnit() const { return m_unitDepth > 0; }

private:
    friend class ReadingUnit;

    Session& session() const { return m_services.session; }
    Database& db() const;

    // --- The frame (BoxReading.cpp) ---
    // Refused, or Declined when the refusal is silent; what the reading
    // wrote is taken back.
    ReadingOutcome recusa(const Refusal& refusal);
    // The reading ends on an answer: nothing more to say.
    ReadingOutcome encerra();
    void avisa(const Refusal& notice) override;
    void leDados();
    std::optional<Refusal> identificaCaixa();
    void encerraParalisacao();
    ReadingOutcome expede();
    std::optional<Refusal> regra(std::optional<Refusal> (ShippingRules::*rule)(const BoxReadingState&));

    // --- The order item and the order's questions (ItemResolution.cpp) ---
    void resolveItem();
    void defineContextoMensagem(const ReadingRow& item);
    std::optional<ReadingOutcome> trocaDeProduto();

    // --- Composition items (CompositionItems.cpp) ---
    ReadingOutcome aceitaComposicao();

    // --- Acceptance (ItemAcceptance.cpp) ---
    struct Recording {
        bool aceita = true;
        bool encerra = false;
        QList<itemlog::Row> logs; // item log rows written with the label
    };
    ReadingOutcome aceitaItem();
    std::optional<ReadingOutcome> liberaItemCompleto(Recording& rec);
    std::optional<ReadingOutcome> capacidadeDoVeiculo();
    // The order may still ship: its clients are not blocked at the tax
    // registry, it was not released for billing, and (for a release) not
    // invoiced or (for the recording) not cancelled.
    std::optional<Refusal> pedidoPodeExpedir(bool liberacao) const;
    ReadingOutcome encerraSemEtiqueta(const Recording& feito);

    // --- Recording (LabelRecording.cpp) ---
    // One label row as the recording block takes it.
    struct LabelValues {
        QString numeroCaixa;
        double peso = 0;
        QString codigoProduto;
        double quantidade = 1;
        QDate dataProducao;
        QVariant codigoAlmoxarifado;
        QVariant idLoteEntrada;
        QVariant idCapote;
        QVariant idItemPrateleira;
    };
    ReadingOutcome grava(const Recording& r);
    LabelValues valoresDaEtiqueta() const;
    std::optional<qint64> gravaUma(const Recording& r, const LabelValues& v);
    ReadingOutcome jaExpedidaPorOutra(const QString& numeroCaixa);
    ReadingOutcome gravaCapote(const Recording& r);
    ReadingOutcome aposGravar(ReadingOutcome gravado);
    ReadingChange mudanca(qint64 idEtiqueta, bool encerra) const;

    ReadingServices m_services;
    ReadingScreens m_screens;
    ShippingRules m_noRules;
    ShippingRules* m_rules = &m_noRules;

    // The reading under way: its own copy of the context (the state points at
    // it), its transaction and what it learned.
    ReadingContext m_contexto;
    ReadingTransaction* m_tx = nullptr;
    BoxReadingState m_state;
    // The items the label's product may go to (the item resolution's rows).
    QList<ReadingRow> m_candidatos;

    // Units of readings.
    int m_unitDepth = 0;
    struct StoppageClosing {
        qint64 sequencialRomaneio = 0;
    };
    std::optional<StoppageClosing> m_paralisacaoPendente;
    void fechaParalisacao(const StoppageClosing& f);

    // What the item selection read of the box, for the checks that follow
    // it at once in the same reading.
    struct Selection {
        QString numeroCaixa;
        ReadingRow box;
        QElapsedTimer age;
    };
    std::optional<Selection> m_selection;
    const ReadingRow* selectionFor(const QString& numeroCaixa) const;
};
