/*
 * Gives checked access to an engine node container, fetched through the private object, and reads
 * or writes its coordinate and id arrays directly. The bulk setters check count and pointer first,
 * then ugPrepareNodeFill sizes the engine array and returns its buffer to be filled. Ids are
 * optional and must match the node count, so coordinates or a resize come before setNodeIds.
 * Counts and indices arrive as size_t but the engine takes int, which is why they are bounded
 * before the casts.
 */
#include "qlnUgDataNodes.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataNodes_p.h"

#include "qlnConstants.h"

#include "Foundation/KROIntArray.h"

#include <cstring>
#include <limits>

namespace qln {
namespace ug {

DataNodes::DataNodes(bool withNodeIds)
    : m_pimpl(new DataNodesPrivate)
{
    // A new private object holds no container, so one is installed here.
    // DataPartPrivate::updateNqObjects later swaps in an existing engine container for the
    // wrappers it makes.
    m_pimpl->setKRNodes(new KRNodes(withNodeIds, false));
}

DataNodes::~DataNodes() = default;

size_t DataNodes::nodeCount() const
{
    const KRNodes* krNodes = m_pimpl->krNodes();
    return krNodes ? static_cast<size_t>(krNodes->GetNumNodes()) : 0;
}

qln::Vec3d DataNodes::node(size_t nodeIndex) const
{
    const KRNodes* krNodes = m_pimpl->krNodes();
    const size_t count = krNodes ? static_cast<size_t>(krNodes->GetNumNodes()) : 0;
    // A null container counts as zero nodes, so it fails this check for any index before the
    // pointer is used. A failed check gives a default vector.
    if (!QLNUG_CHECK_AS(nodeIndex < count, "nodeIndex < nodeCount()", "Invalid index")) return qln::Vec3d();
    return Convert::toVec3d(krNodes->GetNodePtr()[nodeIndex]);
}

const double* DataNodes::rawNodesPointer() const
{
    const KRNodes* krNodes = m_pimpl->krNodes();
    const KRVector* first = krNodes ? krNodes->GetNodePtr() : nullptr;
    return first ? first->GetPtr() : nullptr;
}

const int* DataNodes::rawIdsPointer() const
{
    const KRNodes* krNodes = m_pimpl->krNodes();
    return krNodes ? krNodes->GetIDPtr() : nullptr;
}

void DataNodes::resize(size_t nodeCount)
{
    // The bound is strict: 2147483647 itself is refused as well where int has 32 bits, and the
    // cast to int below cannot overflow.
    if (!QLNUG_CHECK(nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    KRNodes* krNodes = m_pimpl->krNodes();
    if (!QLNUG_CHECK(krNodes, nullptr)) return;
    // Resizing fails only without a node array, which the engine's own
    // assertion reports.
    static_cast<void>(krNodes->SetNumNodes(static_cast<int>(nodeCount)));
}

void DataNodes::setNode(size_t nodeIndex, const qln::Vec3d& node)
{
    const bool inLimit = QLNUG_CHECK(nodeIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    // nodeCount() is 0 without a container, so passing the range check also proves that krNodes()
    // is not null.
    if (!inLimit || !QLNUG_CHECK(nodeIndex < nodeCount(), "Invalid index")) return;
    m_pimpl->krNodes()->Set(static_cast<int>(nodeIndex), Convert::toKRVector(node));
}

namespace {

// Sets the count (keeping ids as resize does) and answers the coordinate
// buffer to fill, null when there is nothing to fill.
double* ugPrepareNodeFill(KRNodes* krNodes, size_t count)
{
    // A failed resize (no node array) is caught by the count check below.
    static_cast<void>(krNodes->SetNumNodes(static_cast<int>(count)));
    if (count == 0) return nullptr;
    const KRVectorArray* krVecArr = krNodes->GetNodeArray();
    // The callers write three doubles for each of count nodes, so a buffer of another length must
    // not be handed out.
    if (!QLNUG_CHECK(krVecArr->GetNumItems() == static_cast<int>(count), nullptr)) return nullptr;
    return krNodes->GetNodeArray()->GetDataPtr()->GetPtr();
}

} // namespace

void DataNodes::setNodes(const std::vector<qln::Vec3d>& nodes)
{
    const size_t numIncomingNodes = nodes.size();
    if (!QLNUG_CHECK(numIncomingNodes < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    KRNodes* krNodes = m_pimpl->krNodes();
    if (!QLNUG_CHECK(krNodes, nullptr)) return;
    double* target = ugPrepareNodeFill(krNodes, numIncomingNodes);
    if (!target) return;
    for (size_t i = 0; i < numIncomingNodes; ++i)
    {
        // Coordinates lie interleaved: node 2 fills target[6], target[7] and target[8].
        target[3 * i + 0] = nodes[i].x();
        target[3 * i + 1] = nodes[i].y();
        target[3 * i + 2] = nodes[i].z();
    }
}

void DataNodes::setNodes(const double* nodes, size_t nodeCount)
{
    if (!QLNUG_CHECK(nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    KRNodes* krNodes = m_pimpl->krNodes();
    if (!QLNUG_CHECK(krNodes, nullptr)) return;
    // Tested before the container is resized, so that a refused call leaves the nodes as they
    // were. A null pointer with count 0 is accepted and empties the container.
    if (nodeCount > 0 && !QLNUG_CHECK(nodes, nullptr)) return;
    double* target = ugPrepareNodeFill(krNodes, nodeCount);
    if (target) std::memcpy(target, nodes, nodeCount * 3 * sizeof(double));
}

void DataNodes::setNodesFloat(const float* nodes, size_t nodeCount)
{
    if (!QLNUG_CHECK(nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    KRNodes* krNodes = m_pimpl->krNodes();
    if (!QLNUG_CHECK(krNodes, nullptr)) return;
    if (nodeCount > 0 && !QLNUG_CHECK(nodes, nullptr)) return;
    double* target = ugPrepareNodeFill(krNodes, nodeCount);
    if (!target) return;
    // Each float is widened to double, so the block copy of the double overload would not do.
    for (size_t i = 0; i < 3 * nodeCount; ++i) target[i] = nodes[i];
}

bool DataNodes::hasNodeIds() const
{
    const KRNodes* krNodes = m_pimpl->krNodes();
    return krNodes && krNodes->HasIDs();
}

int DataNodes::nodeId(size_t nodeIndex) const
{
    const bool inLimit = QLNUG_CHECK(nodeIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    const bool inRange = inLimit && QLNUG_CHECK(nodeIndex < nodeCount(), "Invalid index");
    // Evaluated even after a failed index check, so a call that is wrong in both ways runs into
    // both checks.
    const bool withIds = QLNUG_CHECK(hasNodeIds(), "DataNodes has no ids");
    if (!inRange || !withIds) return -1;
    return m_pimpl->krNodes()->GetID(static_cast<int>(nodeIndex));
}

size_t DataNodes::nodeIndex(int nodeId) const
{
    // The id check comes first because the code below uses the id array without a null test. With
    // ids 10, 20, 20, asking for 20 gives index 1.
    if (!QLNUG_CHECK(hasNodeIds(), "DataNodes has no ids")) return qln::UNDEFINED_SIZE_T;
    const int* ids = rawIdsPointer();
    const KRIntArray* idArray = m_pimpl->krNodes()->GetIDArray();
    const size_t count = static_cast<size_t>(idArray->GetNumItems());
    for (size_t i = 0; i < count; ++i)
        if (ids[i] == nodeId) return i;
    return qln::UNDEFINED_SIZE_T;
}

void DataNodes::setNodeId(size_t nodeIndex, int nodeId)
{
    const bool inLimit = QLNUG_CHECK(nodeIndex < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    const bool inRange = inLimit && QLNUG_CHECK(nodeIndex < nodeCount(), "Invalid index");
    const bool withIds = QLNUG_CHECK(hasNodeIds(), "DataNodes has no ids");
    if (!inRange || !withIds) return;
    m_pimpl->krNodes()->SetID(static_cast<int>(nodeIndex), nodeId);
}

void DataNodes::setNodeIds(const std::vector<int>& nodeIds)
{
    const size_t numIncomingIds = nodeIds.size();
    if (!QLNUG_CHECK(numIncomingIds < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    if (!QLNUG_CHECK(nodeCount() == numIncomingIds,
                     "nodeIds array does not match nodeCount(). Set the node coordinates or call resize() before setNodeIds()"))
        return;
    setNodeIds(nodeIds.data(), numIncomingIds);
}

void DataNodes::setNodeIds(const int* nodeIds, size_t nodeCount)
{
    if (!QLNUG_CHECK(nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    if (nodeCount != this->nodeCount())
    {
        ZVL_FAIL_MSG("nodeIds array does not match nodeCount(). Set the node coordinates or call resize() before setNodeIds()");
        return;
    }
    KRNodes* krNodes = m_pimpl->krNodes();
    if (!QLNUG_CHECK(krNodes, nullptr)) return;
    // A null pointer is accepted with count 0, which also covers data() of an empty vector, since
    // that may be null.
    if (nodeCount > 0 && !QLNUG_CHECK(nodeIds, nullptr)) return;
    // The engine allocates no id array of length 0: an empty container gets
    // an empty id array, which turns ids on all the same.
    KRIntArray* ids = new KRIntArray;
    if (nodeCount > 0)
    {
        ids->Alloc(static_cast<int>(nodeCount), -1, true);
        std::memcpy(ids->GetDataPtr(), nodeIds, nodeCount * sizeof(int));
    }
    // Handed over only once filled, so the container does not refer to a half-written array.
    // Earlier ids are replaced as a whole, not overwritten in place.
    krNodes->SetIDArray(ids);
}

} // namespace ug
} // namespace qln
