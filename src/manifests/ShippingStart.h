#pragma once

#include "Dataset.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ManifestList;
struct Session;

// The taxpayer status check of a manifest's clients on the state registry, as
// the start of shipping uses it: run it, then read whether a client is
// blocked (and why) and how many orders could not be checked; those may be
// released by a person.
class ConsultaClienteSefaz {
public:
    virtual ~ConsultaClienteSefaz() = default;
    virtual void gerenciaConsultaClienteSefaz(qint64 sequencialRomaneio) = 0;
    virtual bool bloqueado() const = 0;
    virtual QString sMsg() const = 0;
    virtual int qtdeNaoConsultado() const = 0;
    // Lets the orders that could not be checked go; false when they may not.
    virtual bool validarPedidosSemConsulta() = 0;
};

// The dialogs the start opens besides its message boxes. Each creates its
// dialog, shows it through the seam and releases it.
struct ShippingStartScreens {
    struct Placa {
        bool pesagem_ok = false;
        bool cancelou = false;
        QVariant id_pesagem; // null when none was found
    };
    // The session user's password (TF_ExpedicaoLogin); true when proved.
    std::function<bool(Session&)> senha;
    // The truck's plate and its weighing (TF_ExpedicaoPlaca), offering the
    // plate of the weighing the manifest already has (empty when none).
    std::function<Placa(Session&, qint64 sequencialRomaneio, const QString& placaAtual)> placa;
    // A new taxpayer check. Without one a manifest with orders cannot
    // start: no client passes unchecked.
    std::function<std::unique_ptr<ConsultaClienteSefaz>(Session&)> consultaClienteSefaz;
};

// The module's own dialogs for the start: password, plate and the taxpayer
// check's screen (built by the folder's screens target).
ShippingStartScreens standardShippingStartScreens();

// Starting the shipping of the manifest selected in the list ("&Detalhes"):
// the checks in their order (release, scale, production parameters,
// password, plate and truck weighing, clients' tax status), the start
// record, then the shipping detail screen. A check that fails says why in a
// message box and ends the action (ActionAborted).
class ShippingStart {
public:
    ShippingStart(ManifestList& list, ShippingStartScreens screens);

    void b_contarClick();

    ShippingStartScreens& screens() { return m_screens; }

    // The readings of a truck weighing, newest first, with their difference
    // and whether it is outside the truck's (or the company's) tolerance.
    Dataset Q_ValidaItem;

private:
    qint64 romaneio() const;
    QVariant romaneioValue(const QString& field) const;
    QVariant parametro(const QString& field) const;
    [[noreturn]] void stop(const QString& text, bool warning = false) const;

    void checkReleased() const;
    void checkProductionParameters() const;
    void checkPassword() const;
    void checkPlateAndWeighing();
    void checkClientsTaxStatus() const;
    void recordStart() const;
    void openDetail() const;

    ManifestList& m_list;
    Session& m_session;
    ShippingStartScreens m_screens;
};
