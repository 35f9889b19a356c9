#pragma once

// One render class of a rebuild: the visible parts that share a
// classification key, merged into one geometry. Adding a part queues
// pointers to its arrays and copies nothing; the first read of the merged
// arrays copies, transforms and shifts every queued part once, into arrays
// reserved once to their final sizes. `partStartMap` tells where each
// part's primitives start in the merged arrays, in the unit of the kind.

#include "qlnGeoPartSettings.h"
#include "qlnMat4d.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnVector.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

namespace qln {
namespace geo {

class CombinedPart : public RefCountedObject
{
public:
    CombinedPart();
    ~CombinedPart() override;

    // The settings of the part that opened the class; they stand for all.
    PtrRef<PartSettings> settings;
    // Part index in the rebuild's list of processed parts -> start.
    std::map<size_t, size_t> partStartMap;

    // Keeps the texture array aligned with the vertex array after a part's
    // vertices were appended: empty while no part brought coordinates,
    // else one per merged vertex, defaults for parts without. A part whose
    // coordinate count is not its vertex count is reported; its list is
    // cut or padded with defaults to its vertex count.
    static void appendTextureCoordinates(size_t totalNumVertices, const std::vector<Vec2f>* newTextureCoordinates,
                                         const std::vector<Vec3d>* newVertices,
                                         std::vector<Vec2f>* currentTextureCoordinates,
                                         std::vector<Vec3d>* currentVertices);

    // Vertices queued and not yet merged.
    size_t queuedVertexCount() const { return m_queuedVertexCount; }

protected:
    // What every queue entry holds: the part, its arrays (the part's own,
    // not copies) and the matrix to apply.
    struct Source
    {
        size_t partIndex;
        const std::vector<Vec3d>* vertices;
        const std::vector<Vec2f>* textureCoords;
        Mat4d matrix;
    };

    // Reserves the vertex array to the count after the merge (when smaller).
    void reserveVertices(size_t totalNumVertices);
    // Appends the part's vertices, transformed, and its texture coordinates;
    // returns the vertex count before them (the shift of its indices).
    size_t appendSourceVertices(const Source& source, size_t totalNumVertices);
    void checkTextureAlignment() const;

    std::vector<Vec3d> m_vertices;
    std::vector<Vec2f> m_textureCoords;
    size_t m_queuedVertexCount;
    std::mutex m_mutex;
};

} // namespace geo
} // namespace qln
