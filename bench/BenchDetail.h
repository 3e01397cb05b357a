#pragma once

#include "BoxReading.h"
#include "ManifestList.h"
#include "RegrasExpedicao.h"
#include "ShippingDetail.h"

#include <memory>

struct Session;

// The shipping detail of the benchmarks' manifest as the clerk opens it
// (benchmanifest::kRomaneio, listed with the pending and in-process ones),
// reading with the plant's shipping rules on. Throws AppError when the
// manifest is not listed.
class BenchDetail {
public:
    explicit BenchDetail(Session& session);
    ShippingDetail& detail() { return *m_detail; }

private:
    ManifestList m_list;
    std::unique_ptr<ShippingDetail> m_detail;
    std::unique_ptr<RegrasExpedicao> m_regras;
    std::unique_ptr<BoxReading> m_reading;
};
