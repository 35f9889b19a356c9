// Face set to drawable index lists.
//
// Strategy: each generator walks the polygons twice: the first pass counts
// what it will emit, then the output and the caller's key and corner arrays
// are sized once and the second pass writes straight into them. There are no
// growable intermediate lists and nothing is allocated per polygon, which
// matters for surfaces of millions of polygons.
//
// Polygons are read through KRIFS::GetPolygonExtent, so a set made from
// broken file data never makes the converter read outside its node indices:
// such polygons are skipped and reported once per generator call. Corner
// positions are the polygons' own starts, which equal the running sum of the
// vertex counts in a well-formed set.

#include "Algorithms/KROIFSConverter.h"

#include "Foundation/KROIFS.h"
#include "zvlArray.h"
#include "zvlAssert.h"

#include <cstddef>

namespace {

using UIntArray = zvl::Array<unsigned int>;

// Sizes a caller's array to exactly iSize entries; null when it cannot take
// them (a borrowed buffer, reported by the array).
unsigned int* SizedOutput(UIntArray* pArray, size_t iSize)
{
    if (!pArray)
        return nullptr;
    pArray->resize(iSize);
    return pArray->size() == iSize ? pArray->ptr() : nullptr;
}

// Source index of polygon i, -1 where the set has none.
int SourceIndexOf(const KRIntArray* paiSources, int iPolyIndex)
{
    return (paiSources && paiSources->IsValidIndex(iPolyIndex)) ? paiSources->GetDataPtr()[iPolyIndex] : -1;
}

void ReportUnreadable(bool bAllReadable)
{
    ZVL_ASSERT_MSG(bAllReadable, "polygons outside the node indices are skipped");
}

} // namespace

zvl::ref<UIntArray> KRIFSConverter::generateTriangles(UIntArray* pKeys, UIntArray* pCorners) const
{
    const int iNumPolygons = m_ifs.GetNumPolygons();
    size_t iNumTriangles = 0;
    bool bAllReadable = true;
    for (int i = 0; i < iNumPolygons; ++i)
    {
        int iNumVerts = 0;
        if (!m_ifs.GetPolygonExtent(i, nullptr, &iNumVerts))
            bAllReadable = false;
        else if (iNumVerts >= 3)
            iNumTriangles += static_cast<size_t>(iNumVerts - 2);
    }
    ReportUnreadable(bAllReadable);
    if (iNumTriangles == 0)
        return zvl::ref<UIntArray>();

    zvl::ref<UIntArray> triangles = new UIntArray(3 * iNumTriangles);
    unsigned int* puiOut = triangles->ptr();
    unsigned int* puiKeys = SizedOutput(pKeys, iNumTriangles);
    unsigned int* puiCorners = SizedOutput(pCorners, 3 * iNumTriangles);
    const int* piConnects = m_ifs.GetConnects()->GetDataPtr();
    const KRIntArray* paiSources = m_ifs.GetSourceIndices();
    for (int i = 0; i < iNumPolygons; ++i)
    {
        int iStart = 0;
        int iNumVerts = 0;
        if (!m_ifs.GetPolygonExtent(i, &iStart, &iNumVerts) || iNumVerts < 3)
            continue;
        const unsigned int uiKey = static_cast<unsigned int>(paiSources ? SourceIndexOf(paiSources, i) : i);
        const int* piPoly = piConnects + iStart;
        const unsigned int uiStart = static_cast<unsigned int>(iStart);
        for (int k = 0; k + 2 < iNumVerts; ++k)
        {
            *puiOut++ = static_cast<unsigned int>(piPoly[0]);
            *puiOut++ = static_cast<unsigned int>(piPoly[k + 1]);
            *puiOut++ = static_cast<unsigned int>(piPoly[k + 2]);
            if (puiKeys)
                *puiKeys++ = uiKey;
            if (puiCorners)
            {
                *puiCorners++ = uiStart;
                *puiCorners++ = uiStart + static_cast<unsigned int>(k + 1);
                *puiCorners++ = uiStart + static_cast<unsigned int>(k + 2);
            }
        }
    }
    return triangles;
}

zvl::ref<UIntArray> KRIFSConverter::generateLines(UIntArray* pKeys) const
{
    return generatePrimitives(2, pKeys);
}

zvl::ref<UIntArray> KRIFSConverter::generatePoints(UIntArray* pKeys) const
{
    return generatePrimitives(1, pKeys);
}

zvl::ref<UIntArray> KRIFSConverter::generatePrimitives(int iNumVertices, UIntArray* pKeys) const
{
    const int iNumPolygons = m_ifs.GetNumPolygons();
    size_t iNumPrimitives = 0;
    bool bAllReadable = true;
    for (int i = 0; i < iNumPolygons; ++i)
    {
        int iNumVerts = 0;
        if (!m_ifs.GetPolygonExtent(i, nullptr, &iNumVerts))
            bAllReadable = false;
        else if (iNumVerts == iNumVertices)
            ++iNumPrimitives;
    }
    ReportUnreadable(bAllReadable);
    if (iNumPrimitives == 0)
        return zvl::ref<UIntArray>();

    zvl::ref<UIntArray> primitives = new UIntArray(static_cast<size_t>(iNumVertices) * iNumPrimitives);
    unsigned int* puiOut = primitives->ptr();
    unsigned int* puiKeys = SizedOutput(pKeys, iNumPrimitives);
    const int* piConnects = m_ifs.GetConnects()->GetDataPtr();
    const KRIntArray* paiSources = m_ifs.GetSourceIndices();
    for (int i = 0; i < iNumPolygons; ++i)
    {
        int iStart = 0;
        int iNumVerts = 0;
        if (!m_ifs.GetPolygonExtent(i, &iStart, &iNumVerts) || iNumVerts != iNumVertices)
            continue;
        for (int k = 0; k < iNumVertices; ++k)
            *puiOut++ = static_cast<unsigned int>(piConnects[iStart + k]);
        if (puiKeys)
            *puiKeys++ = static_cast<unsigned int>(SourceIndexOf(paiSources, i));
    }
    return primitives;
}
