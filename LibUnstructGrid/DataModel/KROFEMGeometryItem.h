#pragma once

// KRFEMGeometryItem: one item of a geometry, passed in lists between the
// queries and the data interfaces: the part (slot index, part id), the item
// within the part (index and id of a node or element) and a sub-index byte
// (the surface or local node within an element; 255 for none).

#include "KROIdentifiers.h"

class KRFEMGeometryItem
{
public:
    static constexpr unsigned char NO_SUB_INDEX = 255;

    // A cleared item: part (-1, -1), item (-1, -1), no sub-index.
    KRFEMGeometryItem() = default;
    KRFEMGeometryItem(KRIndexID part, KRIndexID item, unsigned char ubSubIndex)
        : m_part(part), m_item(item), m_ubSubIndex(ubSubIndex)
    {
    }
    KRFEMGeometryItem(const KRFEMGeometryItem&) = default;
    KRFEMGeometryItem& operator=(const KRFEMGeometryItem&) = default;

    void Clear() { *this = KRFEMGeometryItem(); }

    KRIndexID GetPart() const { return m_part; }
    void SetPart(KRIndexID part) { m_part = part; }
    KRIndexID GetItem() const { return m_item; }
    void SetItem(KRIndexID item) { m_item = item; }
    unsigned char GetSubIndex() const { return m_ubSubIndex; }
    void SetSubIndex(unsigned char ubSubIndex) { m_ubSubIndex = ubSubIndex; }

private:
    KRIndexID m_part;
    KRIndexID m_item;
    unsigned char m_ubSubIndex = NO_SUB_INDEX;
};
