#pragma once

#include "qlnUgDataElements.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"

#include "DataModel/KRODataFEMPart.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataPartPrivate
{
public:
    DataPartPrivate() {}

    KRDataFEMPart* krPart() const { return m_krPart.p(); }
    void setKRFEMPart(KRDataFEMPart* part) { m_krPart = part; }

    // Wraps the engine part's current containers, keeping the public
    // containers that already wrap them.
    void updateNqObjects();

    zvl::ref<DataNodes> m_nodes;
    zvl::ref<DataElements> m_elements;

private:
    zvl::ref<KRDataFEMPart> m_krPart;
};

} // namespace ug
} // namespace qln
