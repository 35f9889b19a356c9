/*
 * Holds the reference to the engine node container behind a public DataNodes, and lets library
 * code exchange that container.
 */
#pragma once

#include "qlnUgDataNodes.h"

#include "Foundation/KRONodes.h"

#include "zvlRef.h"

namespace qln {
namespace ug {

class DataNodesPrivate
{
public:
    DataNodesPrivate() {}

    KRNodes* krNodes() const { return m_krNodes.p(); }
    void setKRNodes(KRNodes* nodes) { m_krNodes = nodes; }

private:
    zvl::ref<KRNodes> m_krNodes;
};

} // namespace ug
} // namespace qln
