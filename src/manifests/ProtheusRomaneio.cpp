/*
 * Sends a manifest, then its reclassification, to Protheus, and succeeds without any call when the
 * integration is not configured.
 */
#include "ProtheusRomaneio.h"

#include "Session.h"

namespace protheus {

bool exportarRomaneio(Session& session, qint64 sequencialRomaneio, OperacaoIntegracao operacao)
{
    SharedServices& s = session.services;
    if (!s.protheusConfigured())
        return true;
    const QString chave = QString::number(sequencialRomaneio);
    // The && skips the reclassification call when the manifest call fails.
    return s.callProtheus(RecursoIntegracaoProtheus::riROMANEIOEXPEDICAO, chave, operacao) &&
           s.callProtheus(RecursoIntegracaoProtheus::riRECLASSIFICACAO, chave, operacao, QStringLiteral("EX"));
}

} // namespace protheus
