/*
 * Runs the close and reopen actions of the manifest list's closing button. B_EncerrarRomaneioClick
 * checks the employee flag and the selection, asks for confirmation, then closes each selected
 * manifest or reopens the current one, and reloads the list keeping its position. Each write
 * happens inside a transaction, with each manifest locked before its suite routine runs.
 */
#include "EncerramentoRomaneio.h"

#include "Database.h"
#include "Errors.h"
#include "ManifestList.h"
#include "RomaneioAcesso.h"
#include "Session.h"
#include "SharedServices.h"
#include "SuiteRoutines.h"

EncerramentoRomaneio::EncerramentoRomaneio(ManifestList& list) : m_list(list), m_session(list.session()) {}

void EncerramentoRomaneio::B_EncerrarRomaneioClick(const QList<int>& selectedRows, bool desfazerEncerramento)
{
    const QString usuario = m_session.services.databaseUser();
    // Only a flag value of exactly 1 allows the action; 0, null or any other value refuses.
    if (romaneio::flagFuncionario(m_session, QStringLiteral("permite_encerrar_romaneio_exp"), usuario).toInt() != 1) {
        seam::showError(m_session.ui.dialogs, QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O usuário (") + usuario +
                                                  QStringLiteral(") não possui permissão para esta operação. Por "
                                                                 "favor verifique."));
        throw ActionAborted();
    }
    if (selectedRows.isEmpty()) {
        seam::inform(m_session.ui.dialogs, QStringLiteral("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !"));
        throw ActionAborted();
    }
    const seam::Buttons okCancel = seam::Button::Ok | seam::Button::Cancel;
    if (!desfazerEncerramento) {
        // Cancel returns before any write and without reloading.
        if (seam::ask(m_session.ui.dialogs, QStringLiteral("Confirma Encerramento do(s) Romaneio(s) selecionado(s)?"),
                      okCancel, seam::Button::Ok) != seam::Button::Ok)
            return;
        encerrar(m_list.manifestsAt(selectedRows));
    } else {
        if (seam::ask(m_session.ui.dialogs,
                      QStringLiteral("Confirma a ação Desfazer Encerramento do(s) Romaneio(s) selecionado(s)?"),
                      okCancel, seam::Button::Ok) != seam::Button::Ok)
            return;
        // The current manifest only, whatever else is selected.
        reabrir(m_list.currentManifest());
    }
    // Reached only after a confirmed action; a thrown error skips the reload.
    m_list.reloadKeepingPosition();
}

void EncerramentoRomaneio::encerrar(const QList<qint64>& romaneios)
{
    TransactionGuard tx(m_session.db);
    for (qint64 numero : romaneios) {
        // Locked inside the transaction before the routine runs on it.
        romaneio::travar(m_session, numero);
        try {
            m_session.routines.encerrarExpedicaoRomaneio(numero);
        } catch (const AppError& e) {
            // Only AppError is rethrown with the manifest named, as in "Romaneio 1520: <message>";
            // other exceptions pass through unchanged, and either way commit is never reached.
            throw AppError(QStringLiteral("Romaneio %1: %2").arg(numero).arg(e.message()));
        }
    }
    tx.commit();
}

void EncerramentoRomaneio::reabrir(qint64 numero)
{
    // Zero returns without writing, and the caller still reloads.
    if (numero == 0)
        return;
    TransactionGuard tx(m_session.db);
    romaneio::travar(m_session, numero);
    m_session.routines.desfazEncerrExpedRomaneio(numero);
    tx.commit();
}
