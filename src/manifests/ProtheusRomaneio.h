#pragma once

#include "SharedServices.h"

struct Session;

// The Protheus ERP's part of a load closing and of its reversal: the
// manifest (resource ROMANEIOEXPEDICAO) and then its reclassification
// (RECLASSIFICACAO, extra "EX"), with the operation given. Nothing when the
// integration is not configured (true). False when a call failed; the call
// has already told the user why.
namespace protheus {

bool exportarRomaneio(Session& session, qint64 sequencialRomaneio, OperacaoIntegracao operacao);

} // namespace protheus
