// Derived results: components, magnitudes, von Mises values, principal values
// and vectors of the vector, displacement and symmetric tensor results.
//
// Each source part becomes one new target part, sized once; the items are
// computed in one pass straight from the source's contiguous storage into the
// target's, and the target's range is recomputed once at the end. An
// operation that a source kind does not offer fails the check "0" once per
// part, leaving the part at its size with undefined values.

#include "qlnUgCheck_p.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar_p.h"
#include "qlnUgDataPartVector_p.h"
#include "qlnUgDataResultDisplacement_p.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor_p.h"
#include "qlnUgDataResultVector_p.h"

#include "qlnPtrRef.h"

#include <cmath>

namespace qln {
namespace ug {

namespace {

// Remakes the target's parts, one per source entry (null stays null), and
// calls fill(source part, new target part, item count) for every non-empty
// source part.
template <class TSourceList, class TTarget, class TTargetPart, class Fill>
void ugDeriveParts(const TSourceList& source, TTarget* target, Fill fill)
{
    // Old parts go first, so deriving twice into the same target replaces the first outcome
    // instead of appending to it.
    target->removeAllParts();
    for (size_t i = 0; i < source.count(); ++i)
    {
        auto* sourcePart = source.at(i);
        if (!sourcePart)
        {
            // The null entry keeps the indices aligned: target part i belongs to source part i.
            target->addPart(nullptr);
            continue;
        }
        qln::PtrRef<TTargetPart> derivedPart = new TTargetPart;
        if (!QLNUG_CHECK(derivedPart, nullptr)) continue;
        target->addPart(derivedPart.p());
        const size_t count = sourcePart->count();
        // An empty source part still gets its empty target part, but fill is not called, so the
        // fill functions can rely on a count of at least one.
        if (count == 0) continue;
        fill(i, *sourcePart, *derivedPart, count);
    }
}

// Sizes the scalar part to count undefined values and answers its storage.
double* ugScalarTarget(DataPartScalar& part, size_t count)
{
    part.resize(count);
    // The count is compared after the resize, so a part that did not reach the wanted size gives
    // null and the caller returns before writing through the pointer.
    return part.count() == count ? part.rawValuePointer() : nullptr;
}

// The vector counterpart of ugScalarTarget; here count is in vectors, and callers write three
// doubles for each.
double* ugVectorTarget(DataPartVector& part, size_t count)
{
    part.resize(count);
    return part.count() == count ? part.rawValuePointer() : nullptr;
}

// Needs three readable doubles at v; (3, 4, 0) gives 5.
double ugLength3(const double* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

// The return value only says whether there was a target. An unsupported operation is reported
// inside the fill function, and the call still returns true.
bool DataResultVector::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const
{
    if (!QLNUG_CHECK(derivedScalar, nullptr)) return false;
    ugDeriveParts<decltype(m_pimpl->m_parts), DataResultScalar, DataPartScalar>(
        m_pimpl->m_parts, derivedScalar, [operation](size_t, const DataPartVector& source, DataPartScalar& target, size_t n) {
            double* out = ugScalarTarget(target, n);
            const double* in = source.rawValuePointer();
            if (!out || !in) return;
            if (operation >= X_COMPONENT && operation <= Z_COMPONENT)
            {
                // The component operations must be numbered consecutively in storage order,
                // because the distance from the first is used as the offset within an item. With
                // offset 1, item 2 is read from in[7].
                const size_t c = static_cast<size_t>(operation - X_COMPONENT);
                for (size_t i = 0; i < n; ++i) out[i] = in[3 * i + c];
            }
            else if (operation == MAGNITUDE)
            {
                for (size_t i = 0; i < n; ++i) out[i] = ugLength3(in + 3 * i);
            }
            else
            {
                QLNUG_CHECK(0, nullptr);
                return;
            }
            // Reached only after values were written; the unsupported branch returns before it.
            target.updateMinMax();
        });
    return true;
}

// Works like the vector version, but the source holds six doubles per item. The operation is
// tested once per part, outside the item loops.
bool DataResultSymmetricTensor::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const
{
    if (!QLNUG_CHECK(derivedScalar, nullptr)) return false;
    ugDeriveParts<decltype(m_pimpl->m_parts), DataResultScalar, DataPartScalar>(
        m_pimpl->m_parts, derivedScalar,
        [operation](size_t, const DataPartSymmetricTensor& source, DataPartScalar& target, size_t n) {
            double* out = ugScalarTarget(target, n);
            const double* in = source.rawValuePointer();
            if (!out || !in) return;
            if (operation >= XX_COMPONENT && operation <= ZX_COMPONENT)
            {
                // The six component operations must follow the order in which the tensor's values
                // are stored. With offset 3, item 2 is read from in[15].
                const size_t c = static_cast<size_t>(operation - XX_COMPONENT);
                for (size_t i = 0; i < n; ++i) out[i] = in[6 * i + c];
            }
            else if (operation == VON_MISES)
            {
                // The tensor wrapper is built over the source's own memory and takes a non-const
                // pointer, hence the cast. The source is const here, so only reading calls belong
                // on the wrapper.
                for (size_t i = 0; i < n; ++i)
                    out[i] = qln::SharedMemorySymmetricTensor(const_cast<double*>(in + 6 * i)).vonMises();
            }
            else if (operation >= PRINCIPAL_1 && operation <= PRINCIPAL_3)
            {
                const int which = operation - PRINCIPAL_1;
                // One call delivers all three principal values, of which the requested one is
                // kept; an offset of 2 from PRINCIPAL_1 picks e[2].
                double e[3];
                for (size_t i = 0; i < n; ++i)
                {
                    qln::SharedMemorySymmetricTensor(const_cast<double*>(in + 6 * i)).principalValues(&e[0], &e[1], &e[2]);
                    out[i] = e[which];
                }
            }
            else
            {
                QLNUG_CHECK(0, nullptr);
                return;
            }
            target.updateMinMax();
        });
    return true;
}

bool DataResultSymmetricTensor::deriveVector(DeriveOperation operation, DataResultVector* derivedVector) const
{
    if (!QLNUG_CHECK(derivedVector, nullptr)) return false;
    ugDeriveParts<decltype(m_pimpl->m_parts), DataResultVector, DataPartVector>(
        m_pimpl->m_parts, derivedVector,
        [operation](size_t, const DataPartSymmetricTensor& source, DataPartVector& target, size_t n) {
            // Sizing comes before the operation test, so an unsupported operation leaves a part
            // with the source's item count rather than an empty one.
            double* out = ugVectorTarget(target, n);
            const double* in = source.rawValuePointer();
            if (!out || !in) return;
            if (operation < PRINCIPAL_VECTOR_1 || operation > PRINCIPAL_VECTOR_3)
            {
                QLNUG_CHECK(0, nullptr);
                return;
            }
            const int which = operation - PRINCIPAL_VECTOR_1;
            for (size_t i = 0; i < n; ++i)
            {
                const qln::SharedMemorySymmetricTensor tensor(const_cast<double*>(in + 6 * i));
                // The range test above is what makes the last branch valid: anything other than 0
                // or 1 is taken as the third vector.
                const qln::Vec3d v = which == 0   ? tensor.firstPrincipalVector()
                                     : which == 1 ? tensor.secondPrincipalVector()
                                                  : tensor.thirdPrincipalVector();
                out[3 * i + 0] = v.x();
                out[3 * i + 1] = v.y();
                out[3 * i + 2] = v.z();
            }
            // The values were written through a raw pointer, so the range is recomputed
            // afterwards, here directly on the engine part behind the target.
            target.m_pimpl->krPart()->RecomputeMinMax();
        });
    return true;
}

namespace {

// The undeformed node positions of geometry part i, checked against the
// displacement count; null when the part or its nodes are missing or differ.
const double* ugUndeformedNodes(const DataGeometry* geometry, size_t i, size_t count)
{
    const DataPart* geoPart = geometry->part(i);
    if (!QLNUG_CHECK(geoPart, nullptr)) return nullptr;
    const DataNodes* nodes = geoPart->nodes();
    if (!QLNUG_CHECK(nodes, nullptr)) return nullptr;
    // The callers read three node coordinates for each displacement item by the same index, so
    // equal counts keep those reads within the node array.
    if (!QLNUG_CHECK(nodes->nodeCount() == count, nullptr)) return nullptr;
    return nodes->rawNodesPointer();
}

} // namespace

// The source stores displaced positions, not offsets, so the undeformed node positions are
// subtracted first. A stored x of 2.5 at a node with x 2.0 gives an x component of 0.5.
bool DataResultDisplacement::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar,
                                          const DataGeometry* geometry) const
{
    if (!QLNUG_CHECK(derivedScalar, nullptr)) return false;
    if (!QLNUG_CHECK(geometry, nullptr)) return false;
    // A differing part count is reported but does not end the call; the geometry is then checked
    // again for each non-empty part.
    QLNUG_CHECK(geometry->partCount() == partCount(), nullptr);
    ugDeriveParts<decltype(m_pimpl->m_parts), DataResultScalar, DataPartScalar>(
        m_pimpl->m_parts, derivedScalar,
        [operation, geometry](size_t part, const DataPartDisplacement& source, DataPartScalar& target, size_t count) {
            // The nodes are looked up before the target is sized, so a part without matching nodes
            // stays as it was created, while the remaining parts are still derived.
            const double* nodes = ugUndeformedNodes(geometry, part, count);
            if (!nodes) return;
            double* out = ugScalarTarget(target, count);
            const double* in = source.rawValuePointer();
            if (!out || !in) return;
            if (operation >= X_COMPONENT && operation <= Z_COMPONENT)
            {
                const size_t c = static_cast<size_t>(operation - X_COMPONENT);
                for (size_t i = 0; i < count; ++i) out[i] = in[3 * i + c] - nodes[3 * i + c];
            }
            else if (operation == MAGNITUDE)
            {
                for (size_t i = 0; i < count; ++i)
                {
                    // The length is taken of the difference, not as a difference of two lengths: a
                    // node moved from (1, 0, 0) to (0, 1, 0) gives about 1.414, not 0.
                    const double d[3] = {in[3 * i] - nodes[3 * i], in[3 * i + 1] - nodes[3 * i + 1],
                                         in[3 * i + 2] - nodes[3 * i + 2]};
                    out[i] = ugLength3(d);
                }
            }
            else
            {
                QLNUG_CHECK(0, nullptr);
                return;
            }
            target.updateMinMax();
        });
    return true;
}

// Follows the same path as the scalar version, including the geometry checks, but offers a single
// operation.
bool DataResultDisplacement::deriveVector(DeriveOperation operation, DataResultVector* derivedVector,
                                          const DataGeometry* geometry) const
{
    if (!QLNUG_CHECK(derivedVector, nullptr)) return false;
    if (!QLNUG_CHECK(geometry, nullptr)) return false;
    QLNUG_CHECK(geometry->partCount() == partCount(), nullptr);
    ugDeriveParts<decltype(m_pimpl->m_parts), DataResultVector, DataPartVector>(
        m_pimpl->m_parts, derivedVector,
        [operation, geometry](size_t part, const DataPartDisplacement& source, DataPartVector& target, size_t count) {
            const double* nodes = ugUndeformedNodes(geometry, part, count);
            if (!nodes) return;
            // Tested before the target is sized, so an unsupported operation leaves the new part
            // as it was created, unlike in the scalar version.
            if (operation != DISPLACEMENT_VECTOR)
            {
                QLNUG_CHECK(0, nullptr);
                return;
            }
            double* out = ugVectorTarget(target, count);
            const double* in = source.rawValuePointer();
            if (!out || !in) return;
            // Both arrays hold x, y, z per item in the same order, so one flat loop over 3 * count
            // doubles covers them; two items take six subtractions.
            for (size_t i = 0; i < 3 * count; ++i) out[i] = in[i] - nodes[i];
            target.m_pimpl->krPart()->RecomputeMinMax();
        });
    return true;
}

} // namespace ug
} // namespace qln
