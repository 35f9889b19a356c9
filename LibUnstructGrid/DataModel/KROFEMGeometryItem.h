#pragma once

// KRFEMGeometryItem: one item of a geometry that a value query asks about:
// its part and its node or element, each by (index, user id), and a sub-index
// byte that picks a node or a face within an element (255 = none). A plain
// value, copied field by field; the query arrays hold it by value.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROTemplateArray.h"

class KRFEMGeometryItem
{
public:
    static constexpr unsigned char NO_SUB_INDEX = 255;

    // A cleared item: part (-1, -1), item (-1, -1), no sub-index.
    KRFEMGeometryItem() = default;
    KRFEMGeometryItem(KRIndexID part, KRIndexID item, unsigned char ubSubIndex = NO_SUB_INDEX)
        : m_part(part), m_item(item), m_ubSubIndex(ubSubIndex)
    {
    }

    void Clear() { *this = KRFEMGeometryItem(); }

    KRIndexID GetPart() const { return m_part; }
    KRIndexID GetItem() const { return m_item; }
    unsigned char GetSubIndex() const { return m_ubSubIndex; }
    void SetPart(KRIndexID part) { m_part = part; }
    void SetItem(KRIndexID item) { m_item = item; }
    void SetSubIndex(unsigned char ubSubIndex) { m_ubSubIndex = ubSubIndex; }

private:
    KRIndexID m_part;
    KRIndexID m_item;
    unsigned char m_ubSubIndex = NO_SUB_INDEX;
};

class KRFEMGeometryItemArray : public KROArray<KRFEMGeometryItem, const KRFEMGeometryItem&>
{
};
