/*
 * Reads and writes the displaced positions of a part through the engine's node container, which
 * the private object supplies if the engine part has no positions. The accessors check index and
 * count before casting to the engine's int. Bulk writes go through ugDisplacementFill, which
 * installs a new position array instead of reusing the old one, and then copy or widen the values
 * into it.
 */
#include "qlnUgDataPartDisplacement.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgDataPartDisplacement_p.h"

#include "qlnConstants.h"

#include "Foundation/KROVectorArray.h"

#include <cstring>
#include <limits>

namespace qln {
namespace ug {

DataPartDisplacementPrivate::DataPartDisplacementPrivate()
{
    // The temporary reference lives until the end of the statement, by which time m_krPart holds
    // the object too.
    setKRPart(zvl::ref<KRDataPartDisplacements>(new KRDataPartDisplacements).p());
}

void DataPartDisplacementPrivate::setKRPart(KRDataPartDisplacements* krPart)
{
    if (!QLNUG_CHECK(krPart, nullptr)) return;
    m_krPart = krPart;
    // Positions a reader left pending are computed when first read, not when
    // the part is wrapped.
    if (!m_krPart->HasPositions())
    {
        // An empty container is enough for count() to give 0 and for the setters to have a place
        // to write to.
        zvl::ref<KRNodes> nodes(new KRNodes(false, false));
        m_krPart->SetNodes(nodes.p());
    }
}

KRNodes* DataPartDisplacementPrivate::krNodes() const
{
    if (!QLNUG_CHECK(m_krPart.notNull(), nullptr)) return nullptr;
    KRNodes* nodes = m_krPart->GetNodes();
    QLNUG_CHECK(m_krPart->GetNodes(), nullptr);
    return nodes;
}

DataPartDisplacement::DataPartDisplacement()
    : m_pimpl(new DataPartDisplacementPrivate)
{
}

DataPartDisplacement::~DataPartDisplacement() = default;

size_t DataPartDisplacement::count() const
{
    const KRNodes* nodes = m_pimpl->krNodes();
    return nodes ? static_cast<size_t>(nodes->GetNumNodes()) : 0;
}

qln::Vec3d DataPartDisplacement::value(size_t index) const
{
    const bool inRange = QLNUG_CHECK(index < count(), "Invalid index");
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    // A bad index gives UNDEFINED_VECTOR, where DataNodes::node gives a default vector.
    if (!inRange || !inLimit) return qln::UNDEFINED_VECTOR;
    return Convert::toVec3d(m_pimpl->krNodes()->Get(static_cast<int>(index)));
}

void DataPartDisplacement::setValue(size_t index, const qln::Vec3d& value)
{
    const bool inRange = QLNUG_CHECK(index < count(), "Invalid index");
    const bool inLimit = QLNUG_CHECK(index < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr);
    if (!inRange || !inLimit) return;
    m_pimpl->krNodes()->Set(static_cast<int>(index), Convert::toKRVector(value));
}

void DataPartDisplacement::setValues(const std::vector<qln::Vec3d>& values)
{
    // Needed before values[0] is read. The pointer overload differs: a count of 0 there empties
    // the part.
    if (values.empty()) return;
    // Treats the vectors as one run of doubles, x, y, z for each, as the pointer overload expects.
    setValues(values[0].ptr(), values.size());
}

namespace {

// Hands a new position array of count items to the node container and
// answers it to be filled. A null pointer with a count is refused (the
// positions are left as they were).
double* ugDisplacementFill(KRNodes* nodes, const void* values, size_t vectorCount)
{
    if (!QLNUG_CHECK(vectorCount < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return nullptr;
    if (!nodes) return nullptr;
    if (vectorCount == 0)
    {
        static_cast<void>(nodes->SetNumNodes(0)); // emptying has nothing to allocate
        return nullptr;
    }
    if (!QLNUG_CHECK(values, "values cannot be NULL")) return nullptr;
    KRVectorArray* positions = new KRVectorArray;
    positions->Alloc(static_cast<int>(vectorCount), -1, true);
    // A pointer taken earlier from rawValuePointer does not refer to this new array and must be
    // fetched again.
    nodes->SetNodeArray(positions);
    return positions->GetDataPtr()->GetPtr();
}

} // namespace

void DataPartDisplacement::setValues(const double* values, size_t count)
{
    double* target = ugDisplacementFill(m_pimpl->krNodes(), values, count);
    // Two positions copy 2 * 3 = 6 doubles, 48 bytes where a double has 8.
    if (target) std::memcpy(target, values, count * 3 * sizeof(double));
}

void DataPartDisplacement::setValuesFloat(const float* values, size_t count)
{
    double* target = ugDisplacementFill(m_pimpl->krNodes(), values, count);
    // Null covers both a refused call and a count of 0, for which the container has already been
    // told to empty itself.
    if (!target) return;
    for (size_t i = 0; i < 3 * count; ++i) target[i] = values[i];
}

void DataPartDisplacement::resize(size_t count)
{
    if (!QLNUG_CHECK(count < static_cast<unsigned int>(std::numeric_limits<int>::max()), nullptr)) return;
    KRNodes* nodes = m_pimpl->krNodes();
    // Resizing fails only without a node array, which the engine's own
    // assertion reports.
    if (nodes)
        static_cast<void>(nodes->SetNumNodes(static_cast<int>(count)));
}

double* DataPartDisplacement::rawValuePointer()
{
    KRNodes* nodes = m_pimpl->krNodes();
    KRVector* first = nodes ? nodes->GetNodePtr() : nullptr;
    // Writes through this pointer go straight into the engine's position array, past the index
    // checks of setValue.
    return first ? first->GetPtr() : nullptr;
}

const double* DataPartDisplacement::rawValuePointer() const
{
    const KRNodes* nodes = m_pimpl->krNodes();
    const KRVector* first = nodes ? nodes->GetNodePtr() : nullptr;
    return first ? first->GetPtr() : nullptr;
}

} // namespace ug
} // namespace qln
