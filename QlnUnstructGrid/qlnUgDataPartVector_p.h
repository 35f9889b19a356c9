/*
 * Holds the engine vector result behind a DataPartVector in a zvl::ref, starting with a newly made
 * one that setKRPart() can replace.
 */
#pragma once

#include "qlnUgDataPartVector.h"

#include "DataModel/KRODataVectorResult.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataPart;

class DataPartVectorPrivate
{
public:
    DataPartVectorPrivate() : m_krPart(new KRDataPartVectorResult) {}

    KRDataPartVectorResult* krPart() const { return m_krPart.p(); }
    void setKRPart(KRDataPartVectorResult* krPart) { m_krPart = krPart; }
    void computeNodeAverage(const DataPart* part);

private:
    zvl::ref<KRDataPartVectorResult> m_krPart;
};

} // namespace ug
} // namespace qln
