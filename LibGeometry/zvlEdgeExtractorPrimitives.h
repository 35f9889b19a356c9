#pragma once

// The input walks that the mesh and outline edge extractors share: the
// checks of a primitive call, the edges of one primitive and the faces of a
// face list (a vertex count n > 0 followed by n vertex indices, repeated).
// Every walk stays inside the arrays it is given, also when the failed
// assertions it reports are configured to let the caller go on.

#include "zvlArray.h"
#include "zvlAssert.h"

#include <cstddef>

namespace zvl {
namespace edgeextraction {

// The assertions of addPrimitives' pointer form; false when the call must
// add nothing.
inline bool primitiveCallIsValid(unsigned int verticesPerPrimitive, const unsigned int* indices, size_t indexCount)
{
    ZVL_ASSERT_RETURN(verticesPerPrimitive > 0, false);
    ZVL_ASSERT_RETURN(indices, false);
    ZVL_ASSERT_RETURN(indexCount > 0, false);
    return true;
}

// The edges of the primitive of n corners, corner j paired with the next and
// the last with the first, in that order; a pair of equal indices is skipped.
template <typename Fn>
inline void forEachPrimitiveEdge(const unsigned int* corners, unsigned int n, Fn&& fn)
{
    for (unsigned int j = 0; j < n; ++j)
    {
        const unsigned int a = corners[j];
        const unsigned int b = corners[j + 1 < n ? j + 1 : 0];
        if (a != b)
            fn(a, b);
    }
}

// Calls fn(corners, n) for each face of the list. A count of zero or a face
// that runs past the end of the list ends the walk.
template <typename Fn>
inline void forEachFaceOfFaceList(const Array<unsigned int>& faceList, Fn&& fn)
{
    const size_t numFaceListEntries = faceList.size();
    const unsigned int* entries = faceList.ptr();
    size_t i = 0;
    while (i < numFaceListEntries)
    {
        const unsigned int numVerticesInFace = entries[i];
        ++i;
        ZVL_ASSERT_RETURN(numVerticesInFace > 0, );
        ZVL_ASSERT_RETURN(i + numVerticesInFace <= numFaceListEntries, );
        fn(entries + i, numVerticesInFace);
        i += numVerticesInFace;
    }
}

} // namespace edgeextraction
} // namespace zvl
