/*
 * Builds one shipping screen's label printing from the session; members initialize in declaration
 * order, so the sender and etiquetas receive notices and transport already built.
 */
#include "ImpressaoEtiquetas.h"

#include "Session.h"

ImpressaoEtiquetas::ImpressaoEtiquetas(Session& session)
    : notices(session.ui.dialogs), transport(session.ui.printing, PrinterPorts::timeoutMs(session.ui.workstation)),
      sender(PrinterPorts::forWorkstation(session.ui.workstation), transport, notices),
      etiquetas(session, notices, sender)
{}
