#pragma once

#include "qlnUgDataPartDisplacement.h"

#include "DataModel/KRODataDisplacements.h"
#include "Foundation/KRONodes.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataPartDisplacementPrivate
{
public:
    DataPartDisplacementPrivate();

    KRDataPartDisplacements* krPart() const { return m_krPart.p(); }
    // The object must be given; one without a node container gets an empty one.
    void setKRPart(KRDataPartDisplacements* krPart);
    KRNodes* krNodes() const;

private:
    zvl::ref<KRDataPartDisplacements> m_krPart;
};

} // namespace ug
} // namespace qln
