#pragma once

#include "Dataset.h"

#include <QString>
#include <QVariant>

struct Session;

// Stoppages of a manifest's loading (the truck waits, the cold room is
// blocked...): recorded with a reason from the shipping detail screen, open
// until shipping resumes. Start and end are read from the server's clock,
// so that every workstation's stoppages compare.

// Shipping resumed on the manifest: its oldest open stoppage ends now.
// True when there was one.
bool fecharParalisacaoAberta(Database& db, qint64 sequencialRomaneio);

// The stoppage dialog's record: who, when (the server's time when the
// dialog opened), the order and its manifest, and the reason typed.
// Saving the record (Grava) inserts the stoppage: its update statement is
// the insert. A reason of 0, empty or not registered is refused.
class ParalisacaoExpedicao {
public:
    explicit ParalisacaoExpedicao(Session& session);

    // The order selected on the detail screen.
    qint64 vSequencialPedido = 0;

    // usuario, data, pedido, romaneio, motivo.
    Dataset Q_Paralisacao;

    // Reads the dialog's record for vSequencialPedido; without an order
    // (none selected, or gone) says so and aborts (ActionAborted).
    void abrir();
    // The reason check: the description of a reason code; empty when no
    // reason has it.
    QString descricaoMotivo(const QVariant& codigo) const;

    // The reason lookup (every reason: "Código", "Descrição", "Observação").
    static const QString kPesquisaMotivos;

private:
    void confereMotivo(const Dataset& record) const;

    Session& m_session;
};

// The register of stoppage reasons: every reason, edited in cached mode and
// written by its update statements. A new reason (code 0 or empty) takes
// the next number of its sequence.
class MotivosParalisacao {
public:
    explicit MotivosParalisacao(Session& session);

    // id_motivo_paralisacao, descricao_motivo, observacao.
    Dataset Q_Motivo;

    // The code of the record being added, when it has none yet.
    void numeraNovoMotivo();

private:
    Session& m_session;
};
