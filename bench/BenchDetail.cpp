/*
 * Opens the benchmark's manifest as a clerk would: lists pending and in-process manifests, moves
 * to it, then builds its shipping detail and plugs in a box reading that applies the shipping
 * rules.
 */
#include "BenchDetail.h"

#include "BenchManifest.h"
#include "Errors.h"
#include "Session.h"

BenchDetail::BenchDetail(Session& session) : m_list(session)
{
    m_list.formShow();
    m_list.pendente = m_list.processo = true;
    m_list.atualizaRomaneio();
    if (!m_list.Q_Romaneio.locate(QStringLiteral("sequencial_romaneio"), benchmanifest::kRomaneio))
        throw AppError(QStringLiteral("the benchmark's manifest is not listed"));
    m_detail = std::make_unique<ShippingDetail>(m_list);
    m_detail->FormCreate();
    m_detail->FormShow();
    m_regras = std::make_unique<RegrasExpedicao>(session.db);
    m_reading = std::make_unique<BoxReading>(m_detail->servicosLeitura());
    m_reading->setRules(m_regras.get());
    m_detail->leitor = m_reading.get();
}
