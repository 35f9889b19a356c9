#pragma once

// KRIFSConverter: turns an indexed face set into the flat index lists the
// rendering layer draws: triangles (every polygon of three or more vertices
// fanned from its first vertex), line segments (the polygons of two vertices)
// and points (the polygons of one vertex), each with optional per-primitive
// keys, and for triangles the position in the face set's node-index array of
// every triangle corner (for per-corner values).
//
// Made on the stack for one conversion; the face set must outlive it and is
// never changed. A generator returns null when the set yields no primitive of
// its kind and then leaves the caller's key and corner arrays untouched;
// otherwise those arrays are replaced by exactly the collected entries.

#include "zvlRef.h"

class KRIFS;

namespace zvl {
template <typename T>
class Array;
}

class KRIFSConverter
{
public:
    explicit KRIFSConverter(const KRIFS& ifs) : m_ifs(ifs) {}

    // Three node indices per triangle. Keys: the polygon's source index when
    // the set has source indices, else the polygon index.
    zvl::ref<zvl::Array<unsigned int>> generateTriangles(zvl::Array<unsigned int>* pKeys = nullptr,
                                                         zvl::Array<unsigned int>* pCorners = nullptr) const;
    // Two node indices per segment. Keys: the source index, -1 (4294967295)
    // without source indices; likewise for points.
    zvl::ref<zvl::Array<unsigned int>> generateLines(zvl::Array<unsigned int>* pKeys = nullptr) const;
    zvl::ref<zvl::Array<unsigned int>> generatePoints(zvl::Array<unsigned int>* pKeys = nullptr) const;

private:
    // The polygons of exactly iNumVertices vertices, their nodes in order.
    zvl::ref<zvl::Array<unsigned int>> generatePrimitives(int iNumVertices, zvl::Array<unsigned int>* pKeys) const;

    const KRIFS& m_ifs;
};
