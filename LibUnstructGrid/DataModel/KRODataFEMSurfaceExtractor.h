#pragma once

// KRDataFEMSurfaceExtractor: turns one element block into index arrays for
// drawing and export: the triangles of the element surfaces to be seen, the
// segments of the beams and the nodes of the point elements, as indices into
// the part's node array (no coordinates). Per item it can also tell the
// element that produced it, and per triangle the running surface number over
// the block and the surface within its element.
//
// A caller builds one on the stack over an element block, sets the options
// and calls the generators it needs; each generator reads the options afresh
// and leaves the extractor unchanged. The block and the flag array are
// borrowed and must outlive the extractor.
//
// Which surfaces are seen follows three filters, in this order: the element
// flag filter ((flags[e] & mask) == value, no flags: every element), the
// per-element surface masks (bit s of byte e allows surface s), and the
// removal of surfaces shared with a neighbour that passes the flag filter.

#include "Foundation/KROUbyteArray.h"

#include "zvlRef.h"

class KRDataFEMElements;

namespace zvl {
template <typename T>
class Array;
}

class KRDataFEMSurfaceExtractor
{
public:
    explicit KRDataFEMSurfaceExtractor(const KRDataFEMElements& elements);
    ~KRDataFEMSurfaceExtractor();

    KRDataFEMSurfaceExtractor(const KRDataFEMSurfaceExtractor&) = delete;
    KRDataFEMSurfaceExtractor& operator=(const KRDataFEMSurfaceExtractor&) = delete;

    // The flag array is borrowed (one byte per element); null disables the
    // filter.
    void setElementFlagsFilter(const unsigned char* elementFlags, unsigned char flagMask, unsigned char flagValue);
    void setRemoveInnerSurfaces(bool removeInnerSurfaces);
    // Faces of higher-order elements as triangles over their corners only.
    void setUseFirstOrderSurfaces(bool useFirstOrderSurfaces);
    // Copies one mask byte per element; an empty array disables the masks.
    void setElementSurfaceVisibilityMasks(const KRUbyteArray& masks);

    // Three node indices per triangle. The optional arrays are overwritten
    // with one entry per triangle: the source element, the running surface
    // number of the surface over the block, and the surface within the
    // element (its low 8 bits). Needs the block's neighbour information,
    // also with inner-surface removal off; without it the result is empty.
    // With removal on and no element filter only the block's outer-surface
    // lists are read, so the block's neighbour table is not built.
    zvl::ref<zvl::Array<unsigned int>> generateTriangles(zvl::Array<unsigned int>* sourceElements,
                                                         zvl::Array<unsigned int>* surfaceNumbers,
                                                         zvl::Array<unsigned char>* surfaceIndices) const;
    // Two node indices per segment of the beams drawn as lines (a beam with a
    // cross-section expansion is drawn by it instead).
    zvl::ref<zvl::Array<unsigned int>> generateLines(zvl::Array<unsigned int>* sourceElements) const;
    // One node index per point element.
    zvl::ref<zvl::Array<unsigned int>> generatePoints(zvl::Array<unsigned int>* sourceElements) const;

    // Bit surfaceIndex of the element's mask byte. Surfaces from 8 on have no
    // bit and count as hidden, as do the surfaces of elements past the masks.
    [[nodiscard]] bool elementSurfaceVisible(int elementIndex, int surfaceIndex) const;

private:
    // The triangles of the block's listed outer surfaces, each surface handed
    // to addSurface(element, type, nodes, surface, element's running start).
    template <class AddSurface>
    void GenerateOuterTriangles(AddSurface addSurface) const;

    const KRDataFEMElements& m_elements;
    const unsigned char* m_pubElementFlags = nullptr;
    unsigned char m_ubFlagMask = 0;
    unsigned char m_ubFlagValue = 0;
    bool m_bRemoveInnerSurfaces = true;
    bool m_bUseFirstOrderSurfaces = false;
    KRUbyteArray m_elementSurfaceVisibilityMasks;
};
