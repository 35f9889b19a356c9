#pragma once

// A drawable part of the geometry model's display model: one render class
// merged into one drawable, with the map from each merged source part to
// where its primitives start in the drawable. The map answers which source
// part, and which item of it, a drawn primitive belongs to.

#include "qlnConstants.h"
#include "qlnGeoPartClassification_p.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"

#include <cstddef>
#include <map>

namespace qln {
namespace geo {

class ZvlPart : public zvl::Part
{
public:
    enum Primitives : int
    {
        POINTS = 0,
        LINE_SEGMENTS = 1,
        INDEXED_POLYLINES = 2,
        INDEXED_TRIANGLES = 3,
        TRIANGLE_FANS = 4,
        TRIANGLE_STRIPS = 5
    };

    ZvlPart(Primitives primitives, const zvl::OpenGLCapabilities& capabilities);
    ~ZvlPart() override;

    // The source part owning primitive `primitiveIndex` of the drawable (a
    // face as the scene library counts them), with the primitive's index in
    // that part through `itemIndex` when given; UNDEFINED_SIZE_T, and
    // `itemIndex` untouched, when no source part matches.
    virtual size_t partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const = 0;
    // Cuts source part `nqPartIndex` out of the drawable and moves the keys
    // of later parts down by one; true when the drawable is up to date.
    virtual bool removeNqPart(size_t nqPartIndex) = 0;

    Primitives primitives() const { return m_primitives; }
    const PartClassificationPrivate& classification() const { return m_classification; }
    void setClassification(const PartClassificationPrivate& classification) { m_classification = classification; }
    const zvl::OpenGLCapabilities& capabilities() const { return m_capabilities; }

    // Drops key `nqPartIndex` and moves every larger key down by one; with
    // `removedCount`, starts past the dropped one also move down by it.
    void rekeyAfterRemoval(size_t nqPartIndex, unsigned long long removedCount);

    // Source part index -> start of its primitives, in the kind's unit.
    std::map<unsigned long long, unsigned long long> nq2zvlMapper;

protected:
    // The common scan of partIndex, from the largest key down: the first
    // entry whose first primitive is at or before `primitiveIndex` owns it.
    // `firstPrimitive` gives an entry's first primitive from its start and
    // its position in increasing key order.
    template <typename FirstPrimitive>
    size_t scanPartIndex(unsigned long primitiveIndex, unsigned long* itemIndex, FirstPrimitive firstPrimitive) const
    {
        size_t position = nq2zvlMapper.size();
        for (auto it = nq2zvlMapper.rbegin(); it != nq2zvlMapper.rend(); ++it)
        {
            --position;
            const unsigned long long first = firstPrimitive(it->second, position);
            if (first <= primitiveIndex)
            {
                if (itemIndex) *itemIndex = static_cast<unsigned long>(primitiveIndex - first);
                return static_cast<size_t>(it->first);
            }
        }
        return UNDEFINED_SIZE_T;
    }

private:
    Primitives m_primitives;
    PartClassificationPrivate m_classification;
    zvl::OpenGLCapabilities m_capabilities;
};

} // namespace geo
} // namespace qln
