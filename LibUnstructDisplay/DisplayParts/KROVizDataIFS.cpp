/*
 * Keeps triangle, element-mesh and outline-mesh indices as 32-bit arrays, each with its largest
 * vertex index and, when that index is below 65535, a 16-bit copy. The triangle setter takes the
 * maximum from its caller, while the two mesh setters scan for it through a shared helper. Setters
 * replace array, copy and maximum together, and the reuse methods take all three from another
 * object, so no scan or conversion is repeated.
 */
#include "DisplayParts/KROVizDataIFS.h"

#include "zvlAssert.h"

namespace {

// Exclusive bound: a largest index of 65534 still gets a 16-bit copy, 65535 does not.
constexpr unsigned long kVizUShortIndexLimit = 65535;

// One pass over the indices in cache-sized blocks: each block is copied and
// then checked while it is still in cache. Whole blocks run two simple loops
// of fixed length, which the compiler vectorizes; one loop doing both over an
// open length stays scalar and is several times slower. The check collects
// the bits above 16 and whether any index is 65535, both plain ORs.
constexpr size_t kVizIndexBlock = 4096;

// A nonzero N fixes the loop length at compile time and n is ignored; N = 0 runs over n elements.
// The result is ORed into *puTooLarge, so the caller must set it to 0 before the first block. The
// two arrays must not overlap, as __restrict promises.
template <size_t N>
inline void KRVizCopyAndCheckBlock(const unsigned int* __restrict p, unsigned short* __restrict pOut, size_t n,
                                   unsigned int* puTooLarge)
{
    const size_t iCount = N ? N : n;
    for (size_t i = 0; i < iCount; ++i) pOut[i] = static_cast<unsigned short>(p[i]);
    unsigned int uHigh = 0, uLimit = 0;
    for (size_t i = 0; i < iCount; ++i)
    {
        // 65536 would be cut to 0 in the copy but leaves 1 here; 65535 has no high bits, so the
        // next line catches it.
        uHigh |= p[i] >> 16;
        uLimit |= p[i] == 0xFFFFu ? 1u : 0u;
    }
    *puTooLarge |= uHigh | uLimit;
}

// Gives 0 for n = 0, the same as for a block holding only zeros.
unsigned int KRVizLargestInBlock(const unsigned int* __restrict p, size_t n)
{
    unsigned int uMax = 0;
    for (size_t i = 0; i < n; ++i) uMax = p[i] > uMax ? p[i] : uMax;
    return uMax;
}

zvl::ref<zvl::Array<unsigned short>> KRVizMakeUShortCopy(const zvl::Array<unsigned int>& indices)
{
    const size_t n = indices.size();
    zvl::ref<zvl::Array<unsigned short>> copy = new zvl::Array<unsigned short>(n);
    const unsigned int* __restrict pSource = indices.ptr();
    unsigned short* __restrict pTarget = copy->ptr();
    unsigned int uTooLarge = 0;
    size_t iStart = 0;
    for (; iStart + kVizIndexBlock <= n; iStart += kVizIndexBlock)
        KRVizCopyAndCheckBlock<kVizIndexBlock>(pSource + iStart, pTarget + iStart, kVizIndexBlock, &uTooLarge);
    // The remainder is shorter than a block and may be empty: 10000 indices make two blocks of
    // 4096 and a tail of 1808.
    KRVizCopyAndCheckBlock<0>(pSource + iStart, pTarget + iStart, n - iStart, &uTooLarge);
    // Every index must lie below 65535.
    ZVL_ASSERT(uTooLarge == 0);
    return copy;
}

unsigned long KRVizLargestIndex(const zvl::Array<unsigned int>& indices)
{
    return KRVizLargestInBlock(indices.ptr(), indices.size());
}

void KRVizSetMeshIndices(zvl::Array<unsigned int>* indices, zvl::ref<zvl::Array<unsigned int>>& held,
                         zvl::ref<zvl::Array<unsigned short>>& heldUShort, unsigned long& maxIndex)
{
    ZVL_ASSERT(indices);
    held = indices;
    // Cleared before the early return, so that a null or empty array leaves no copy or maximum
    // from an earlier call.
    heldUShort = nullptr;
    maxIndex = 0;
    if (!indices || indices->empty())
        return;
    maxIndex = KRVizLargestIndex(*indices);
    if (maxIndex < kVizUShortIndexLimit)
        heldUShort = KRVizMakeUShortCopy(*indices);
}

} // namespace

KRVizDataIFS::KRVizDataIFS()
    : m_triangleMaxVertexIndex(0), m_elementMeshMaxVertexIndex(0), m_outlineMeshMaxVertexIndex(0)
{
}

KRVizDataIFS::~KRVizDataIFS() = default;

// maxVertexIndex is stored as given and alone decides whether a copy is made, so it must not be
// smaller than any index in the array. The assertion in the copy step checks this only when a copy
// is made.
void KRVizDataIFS::setTriangleIndices(zvl::Array<unsigned int>* indices, unsigned long maxVertexIndex)
{
    m_trianglesIndices = indices;
    m_trianglesIndicesUShort = nullptr;
    m_triangleMaxVertexIndex = maxVertexIndex;
    if (maxVertexIndex >= kVizUShortIndexLimit || !indices)
        return;
    m_trianglesIndicesUShort = KRVizMakeUShortCopy(*indices);
}

void KRVizDataIFS::setElementMeshIndices(zvl::Array<unsigned int>* indices)
{
    KRVizSetMeshIndices(indices, m_elementMeshIndices, m_elementMeshIndicesUShort, m_elementMeshMaxVertexIndex);
}

void KRVizDataIFS::setOutlineMeshIndices(zvl::Array<unsigned int>* indices)
{
    KRVizSetMeshIndices(indices, m_outlineMeshIndices, m_outlineMeshIndicesUShort, m_outlineMeshMaxVertexIndex);
}

// Element-mesh and outline-mesh indices are not counted, and the 16-bit triangle copy adds
// nothing, since it repeats the same indices.
size_t KRVizDataIFS::totalIndexCount() const
{
    size_t n = 0;
    if (m_trianglesIndices.notNull())
        n += m_trianglesIndices->size();
    if (linesIndices.notNull())
        n += linesIndices->size();
    if (pointsIndices.notNull())
        n += pointsIndices->size();
    return n;
}

// Overwrites the triangle state even where the other object holds null. The per-triangle source
// arrays move along with the indices; lines and points stay as they are.
void KRVizDataIFS::reuseTriangleDataFrom(const KRVizDataIFS* other)
{
    ZVL_ASSERT_RETURN(other, );
    m_trianglesIndices = other->m_trianglesIndices;
    m_trianglesIndicesUShort = other->m_trianglesIndicesUShort;
    m_triangleMaxVertexIndex = other->m_triangleMaxVertexIndex;
    trianglesSourceElementIndices = other->trianglesSourceElementIndices;
    trianglesSourceElementSurfaceLocalIndices = other->trianglesSourceElementSurfaceLocalIndices;
    trianglesFlatNormalSourceIndices = other->trianglesFlatNormalSourceIndices;
    trianglesVertexOrigIndices = other->trianglesVertexOrigIndices;
}

void KRVizDataIFS::reuseElementMeshDataFrom(const KRVizDataIFS* other)
{
    ZVL_ASSERT_RETURN(other, );
    m_elementMeshIndices = other->m_elementMeshIndices;
    m_elementMeshIndicesUShort = other->m_elementMeshIndicesUShort;
    m_elementMeshMaxVertexIndex = other->m_elementMeshMaxVertexIndex;
}

void KRVizDataIFS::reuseOutlineMeshDataFrom(const KRVizDataIFS* other)
{
    ZVL_ASSERT_RETURN(other, );
    m_outlineMeshIndices = other->m_outlineMeshIndices;
    m_outlineMeshIndicesUShort = other->m_outlineMeshIndicesUShort;
    m_outlineMeshMaxVertexIndex = other->m_outlineMeshMaxVertexIndex;
}
