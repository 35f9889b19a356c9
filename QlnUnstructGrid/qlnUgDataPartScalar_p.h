#pragma once

#include "qlnUgDataPartScalar.h"

#include "DataModel/KRODataScalarResult.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataPart;

class DataPartScalarPrivate
{
public:
    DataPartScalarPrivate() : m_krPart(new KRDataPartScalarResult) {}

    KRDataPartScalarResult* krPart() const { return m_krPart.p(); }
    void setKRPart(KRDataPartScalarResult* krPart) { m_krPart = krPart; }
    // Node averages over the engine part of the given part.
    void computeNodeAverage(const DataPart* part);

private:
    zvl::ref<KRDataPartScalarResult> m_krPart;
};

} // namespace ug
} // namespace qln
