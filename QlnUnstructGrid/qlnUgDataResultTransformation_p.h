/*
 * Holds the engine transformation result that the public class reads and writes.
 */
#pragma once

#include "qlnUgDataResultTransformation.h"

#include "DataModel/KRODataTransformations.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataResultTransformationPrivate
{
public:
    DataResultTransformationPrivate() : m_krResult(new KRDataTransformations) { m_krResult->SetID(1); }

    KRDataTransformations* krTransformations() const { return m_krResult.p(); }
    // Replaces the whole result, id included: the id 1 set at construction is not applied again.
    void setKRTransformations(KRDataTransformations* krResult) { m_krResult = krResult; }

private:
    zvl::ref<KRDataTransformations> m_krResult;
};

} // namespace ug
} // namespace qln
