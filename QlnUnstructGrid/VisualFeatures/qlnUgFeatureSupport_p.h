#pragma once

// What the public cutting planes, isosurfaces and isovolumes share. Each is a
// facade over two engine records it creates itself (the versioned parameters
// and the attributes); while a model uses it, the model's frame set holds the
// same records in its manager and m_frameSet links the facade to that frame
// set. The frames compute the features; the facade reads their per-frame
// results back: the display object of the feature's id in the first frame that
// shows a state, and its pieces (one feature-extraction result per cut part).
// The data queries append with offset indices, counting what the pieces hold
// first so that every list grows once.

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KRODisplayFeatureResults.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"

#include "qlnColor.h"
#include "qlnVector.h"

#include "zvlRef.h"

#include <cfloat>
#include <cstddef>
#include <limits>
#include <vector>

namespace qln {
namespace ug {
namespace internal {

// The two records of a feature and the frame set of the model that uses it.
template <class TParams, class TAttribs>
class UgFeatureRecords
{
public:
    UgFeatureRecords() : m_krParameters(new TParams), m_krAttributes(new TAttribs) {}
    bool inUse() const { return m_frameSet.notNull(); }

    zvl::ref<TParams> m_krParameters;
    zvl::ref<TAttribs> m_krAttributes;
    zvl::ref<KRFrameSet> m_frameSet;
};

// The id with the first section the frame set's metadata lists for the result
// of that kind; the id as stored when there is none or no result is named.
KRResultID ugFeatureSectionedId(const KRFrameSet* frameSet, KRResultID id, KRFEMResultType type);

// The first frame that shows the state; null when none does.
KRFrame* ugFeatureFrameOfState(KRFrameSet* frameSet, int stateId);

inline qln::Vec3d ugFeatureUndefinedVector()
{
    return qln::Vec3d(DBL_MAX, DBL_MAX, DBL_MAX);
}

inline bool ugFeatureVectorDefined(const KRVector& v)
{
    return !(v.x > 1e308) && !(v.y > 1e308) && !(v.z > 1e308);
}

// The drawing style as the engine stores it: values 0 to 4 pass, others are
// ignored by the setters (false).
inline bool ugFeatureDrawStyleValid(int style)
{
    return style >= 0 && style <= 4;
}
inline int ugFeatureDrawStyleRead(int stored)
{
    return stored >= 1 && stored <= 4 ? stored : 0;
}

inline size_t ugFeatureTriangleCount(const KRFeatureExtractionResult& piece)
{
    return piece.trianglesIndices.notNull() ? piece.trianglesIndices->size() / 3 : 0;
}

// Samples the pieces in order; a triangle index (anything but the largest
// size_t) numbers the triangles across the pieces. fSample(piece, local)
// answers the value and whether it is defined.
template <class TParams, class TValue, class FSample>
TValue ugFeatureSampleWalk(const KRDisplayFeatureResults<TParams>& display, size_t triangleIndex, TValue undefined,
                           FSample fSample)
{
    size_t skipped = 0;
    for (int i = 0; i < display.GetNumFeatureExtractionResults(); ++i)
    {
        const KRFeatureExtractionResult* piece = display.GetFeatureExtractionResults(i);
        if (!piece) continue;
        int local = -1;
        const size_t n = ugFeatureTriangleCount(*piece);
        if (triangleIndex != std::numeric_limits<size_t>::max() && n > 0)
        {
            if (triangleIndex >= skipped + n)
            {
                skipped += n;
                continue;
            }
            local = static_cast<int>(triangleIndex - skipped);
        }
        TValue value = undefined;
        if (fSample(*piece, local, &value)) return value;
    }
    return undefined;
}

template <class TParams>
double ugFeatureSampleScalar(const KRDisplayFeatureResults<TParams>& display, const qln::Vec3d& position,
                             size_t triangleIndex, double tolerance)
{
    if (display.GetComputedParameters().GetMapScalarID().iID < 0) return DBL_MAX;
    const KRVector point = Convert::toKRVector(position);
    return ugFeatureSampleWalk(display, triangleIndex, DBL_MAX,
                               [&](const KRFeatureExtractionResult& piece, int local, double* value) {
                                   *value = piece.SampleScalarValue(point, local, tolerance);
                                   return *value < 1e308;
                               });
}

template <class TParams>
qln::Vec3d ugFeatureSampleVector(const KRDisplayFeatureResults<TParams>& display, const qln::Vec3d& position,
                                 size_t triangleIndex)
{
    if (display.GetComputedParameters().GetMapVectorID().iID < 0) return ugFeatureUndefinedVector();
    const KRVector point = Convert::toKRVector(position);
    return ugFeatureSampleWalk(display, triangleIndex, ugFeatureUndefinedVector(),
                               [&](const KRFeatureExtractionResult& piece, int local, qln::Vec3d* value) {
                                   const KRVector v = piece.SampleVectorValue(point, local);
                                   *value = Convert::toVec3d(v);
                                   return ugFeatureVectorDefined(v);
                               });
}

// The four lists every feature's data holds.
struct UgFeatureSurfaceLists
{
    std::vector<unsigned int> triangles;
    std::vector<qln::Vec3d> vertices;
    std::vector<double> scalars;
    std::vector<qln::Vec3d> vectors;
};

// Appends every piece with triangles (isosurfaces and isovolumes): indices
// offset by the vertices already there, the current vertex array, the mapped
// values (fScalars(piece, out) appends the scalars of one piece). Counts
// first, then grows each list once.
template <class TParams, class FScalarCount, class FScalars>
void ugFeatureAppendSurfaces(const KRDisplayFeatureResults<TParams>& display, UgFeatureSurfaceLists* lists,
                             FScalarCount fScalarCount, FScalars fScalars)
{
    size_t nTri = 0, nVert = 0, nScl = 0, nVec = 0;
    const int pieceCount = display.GetNumFeatureExtractionResults();
    auto usable = [](const KRFeatureExtractionResult* piece) {
        return piece && piece->trianglesIndices.notNull() && piece->trianglesIndices->size() > 0;
    };
    for (int i = 0; i < pieceCount; ++i)
    {
        const KRFeatureExtractionResult* piece = display.GetFeatureExtractionResults(i);
        if (!usable(piece)) continue;
        const zvl::Array<zvl::Vec3f>* verts = piece->CurrentVertexArray();
        nTri += piece->trianglesIndices->size();
        nVert += verts ? verts->size() : 0;
        nScl += fScalarCount(*piece);
        nVec += piece->pDataVec ? static_cast<size_t>(piece->pDataVec->GetNumVectors()) : 0;
    }
    lists->triangles.reserve(lists->triangles.size() + nTri);
    lists->vertices.reserve(lists->vertices.size() + nVert);
    lists->scalars.reserve(lists->scalars.size() + nScl);
    lists->vectors.reserve(lists->vectors.size() + nVec);
    for (int i = 0; i < pieceCount; ++i)
    {
        const KRFeatureExtractionResult* piece = display.GetFeatureExtractionResults(i);
        if (!usable(piece)) continue;
        const unsigned int offset = static_cast<unsigned int>(lists->vertices.size());
        for (unsigned int t : *piece->trianglesIndices) lists->triangles.push_back(t + offset);
        if (const zvl::Array<zvl::Vec3f>* verts = piece->CurrentVertexArray())
            for (const zvl::Vec3f& v : *verts) lists->vertices.emplace_back(v.x(), v.y(), v.z());
        fScalars(*piece, &lists->scalars);
        if (const KRDataPartVectorResult* vec = piece->pDataVec)
            for (int k = 0; k < vec->GetNumVectors(); ++k) lists->vectors.push_back(Convert::toVec3d(vec->GetVector(k)));
    }
}

// All values of a piece's mapped scalars, in order.
void ugFeatureAppendAllScalars(const KRFeatureExtractionResult& piece, std::vector<double>* out);
size_t ugFeatureScalarCount(const KRFeatureExtractionResult& piece);

// Copies a list into a caller's vector after the check of its name.
template <class T>
void ugFeatureCopyList(const std::vector<T>& list, std::vector<T>* target, const char* name)
{
    if (!QLNUG_CHECK_AS(target, name, "Parameter cannot be NULL")) return;
    *target = list;
}

} // namespace internal
} // namespace ug
} // namespace qln
