#pragma once

#include "ClosingScreens.h"
#include "Dataset.h"

#include <QDateTime>
#include <QString>

class ManifestList;
struct Session;

// The release being made for a load above the truck's capacity, as the
// justification dialog shows and confirms it: the new row of the load
// release log (code, manifest, user, date and the reason typed) and the
// vehicle's load data.
class JustificativaLiberacaoCarga {
public:
    JustificativaLiberacaoCarga(Session& session, qint64 sequencialRomaneio, const QString& usuario);

    // The manifest's releases with the new one appended (current row).
    Dataset Q_JustificativaLiberacaoCarga;
    // The vehicle's load data of the manifest (of its master): capacity,
    // what is loaded, what is left, tare, plate, weighing; no row when the
    // weighing's truck is not in the fleet.
    Dataset Q_DadosVeiculo;

    // The least the reason must hold, in characters (blanks around it do not
    // count).
    static constexpr int kMinimoMotivo = 20;

    // "&Confirmar": a reason shorter than kMinimoMotivo is refused with a
    // warning (false: the dialog stays open); otherwise the release is
    // written for the manifest's (master's) weighing and true returned.
    bool confirmar(const QString& motivo);
    bool confirmada() const { return m_confirmada; }
    QString motivo() const { return m_motivo; }
    Session& session() const { return m_session; }

    // Weights as the dialog shows them (",0.0").
    static QString peso(const QVariant& valor);

    static const QString kDadosVeiculoSql;

private:
    Session& m_session;
    qint64 m_romaneio;
    QString m_motivo;
    bool m_confirmada = false;
};

// "&Liberar Carga" of the manifest list, and the release the shipping
// detail screen asks for when a load exceeds the truck's capacity: a
// supervisor with the permission writes why the load may leave; logistics is
// notified by e-mail when the company has an automatic text for it.
class LiberacaoCarga {
public:
    LiberacaoCarga(ManifestList& list, ClosingScreens screens);

    // The button: the release, then the list reloaded.
    void B_LiberarCargaClick();
    // True when the list's current manifest has a release, or has just been
    // given one.
    bool liberacaoCargaMaxima();

private:
    void notificar(const JustificativaLiberacaoCarga& justificativa);

    ManifestList& m_list;
    Session& m_session;
    ClosingScreens m_screens;
};
