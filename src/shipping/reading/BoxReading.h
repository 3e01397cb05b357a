#pragma once

#include "BoxReadingState.h"
#include "ReadingChain.h"
#include "ReadingPlugins.h"
#include "ReadingScreens.h"

#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class ShippingDetail;
struct LabelMessage;
struct Session;

// The reading of one box label on the shipping detail screen: the checks a
// code passes before (sale blocks, third-party composite reception, the
// routing of traceability and hook-rack codes), the common start, the
// shipping checks in their order, the order item the box goes to, its
// acceptance (with the option dialogs and the release of a complete item)
// and the recording of the shipped label, then the screen's follow-up.
//
// The first check that fails shows its message and ends the reading:
// gravou is cleared, vErro set, what the reading wrote is rolled back and
// CodBarra emptied. A box that passes is recorded by the database routine
// that locks the box and asks "already shipped" again, so that two stations
// reading the same box never both ship it.
//
// Transactions. A reading on its own commits what is pending when it
// starts and commits its recording; nothing it refused stays written. Inside
// a ReadingUnit (a hook rack, a multiple-label unit, a weighed unit) the
// readings commit nothing: the unit's owner commits all of them once, or
// rolls them all back.
//
// The rules of stock rotation, market, criteria and weight limits plug in
// through ShippingRules; the readings of other label kinds and modes
// (reversal, carcasses, quarters, hook racks, pallets, weighing) through
// ReadingRoutes. Both do nothing until plugged in.
class BoxReading : public ReadingChain {
public:
    explicit BoxReading(ShippingDetail& detail, ReadingScreens screens = {});
    ~BoxReading() override;

    ShippingDetail& detail() const { return m_detail; }
    ReadingScreens& screens() { return m_screens; }
    void setRules(ShippingRules* rules) { m_rules = rules ? rules : &m_noRules; }
    void setRoutes(ReadingRoutes* routes) { m_routes = routes ? routes : &m_noRoutes; }

    // The screen's follow-up of a recorded label: the counter, the
    // confirmation sound and panel, the orders read again and the next order
    // when this one is complete (unless `mantemPedido`). Set by the screen;
    // without it the detail's own follow-up runs (no sound, no panel timer).
    std::function<void(bool mantemPedido)> etiquetaAceita;
    // Asks the screen to show what the reading changed (totals, counter).
    std::function<void()> atualizaTela;

    // ReadingChain
    void SetaItemPedido(const QString& numeroCaixa) override;
    void leituraCodigoLido() override;
    void leituraCaixa() override;
    bool leituraPalletTendal(const QString& code) override;
    void leituraPallet(const QString& code) override;
    bool estornoSemEtiqueta(const QString& loteKey) override;

    // The state of the reading under way (or of the last one).
    const BoxReadingState& estado() const { return m_state; }

private:
    friend class ReadingUnit;
    struct Stop {}; // ends the reading; what to show was shown

    Session& session() const;

    // --- The reading's frame (BoxReading.cpp) ---
    bool inUnit() const { return m_unitDepth > 0; }
    void startReading();
    void beginWrites();
    void commitReading();
    void rollbackReading() noexcept;
    [[noreturn]] void refuse(const QString& text, int fontSize, bool multiLine = false, bool details = false);
    [[noreturn]] void refuse(const LabelMessage& message);
    [[noreturn]] void refuse(const ReadingRefusal& refusal);
    // Ends the reading after an option the user chose (nothing more to say).
    [[noreturn]] void endReading();
    void run();
    void commonStart();
    void readContext();
    QVariant pedido(const char* field) const;
    QVariant venda(const char* field) const; // sales parameters of the screen
    bool scaleMode() const;

    // --- Checks 1 to 21 (BoxChecks.cpp) ---
    void checkShipping1To8();
    void checkBox9To16();
    void checkWeightAndDates17To21();
    void closeStoppage();
    // The already-shipped rule on a shipment row (expedida_*): refuses the
    // box, or ends the reading silently within 10 seconds of the shipment
    // (the same label read twice); returns when there is no shipment.
    void refuseWhenShipped(const ReadingRow& shipment);

    // --- Item resolution and the order's rules (ItemResolution.cpp) ---
    void resolveItem();
    void checkPalletisation();
    void checkNotInOrderAndContract();
    void checkItemRules28To31(bool& criterios);
    void computeWeightBand();
    void defineMessageContext(const ReadingRow& item, const QString& format);

    // --- Composition items (CompositionItems.cpp) ---
    void composicaoChecks();

    // --- Acceptance (ItemAcceptance.cpp) ---
    void acceptNormalItem();
    void releaseFlow(bool fromFile);
    void checkVehicleCapacity();
    void checkProductionDateAgainstItem();
    void closeWithoutLabel();

    // --- Recording and the follow-up (LabelRecording.cpp) ---
    struct Recording {
        bool aceita = true;
        bool encerra = false;
        QJsonArray logs; // item log rows written with the label
    };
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
    void record(const Recording& r);
    void recordOrderRechecks();
    LabelValues labelValues() const;
    qint64 recordOne(const Recording& r, const LabelValues& v);
    void recordCapote(const Recording& r);
    void afterRecording();
    void afterDecision(bool recorded);
    void dismantlePallet();
    QJsonObject logRow(const QString& text, int liberacao = 0, const QString& usuario = {}) const;

    ShippingDetail& m_detail;
    ReadingScreens m_screens;
    ShippingRules m_noRules;
    ReadingRoutes m_noRoutes;
    ShippingRules* m_rules = &m_noRules;
    ReadingRoutes* m_routes = &m_noRoutes;
    int m_unitDepth = 0;
    bool m_began = false;          // this reading opened the transaction it writes in
    bool m_labelCommitted = false; // this reading's label is committed (on its own)

    BoxReadingState m_state;
    // The items the label's product may go to (the item resolution's rows).
    QList<ReadingRow> m_candidatos;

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

// Readings that stand or fall together (a hook rack, the labels of a
// multiple-label unit, a weighed unit): the unit commits what is pending,
// opens one transaction and the readings inside it commit nothing; commit()
// commits them all once, and a unit left without commit() rolls them all
// back. Units nest: only the outermost one owns the transaction.
class ReadingUnit {
public:
    explicit ReadingUnit(BoxReading& reading);
    ~ReadingUnit();
    ReadingUnit(const ReadingUnit&) = delete;
    ReadingUnit& operator=(const ReadingUnit&) = delete;

    void commit();

private:
    BoxReading& m_reading;
    bool m_owner = false;
    bool m_done = false;
};
