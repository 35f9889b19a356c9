#pragma once

// Records of picked and selected items of the display model. A selection item
// names the display part of a frame that was hit and, within it, a node,
// polygon, polygon edge, element, element node, element face or element face
// node, with the intersection point and normal; which of those fields count
// depends on the item type asked for (KRItemType). A pick item adds the
// distance along the pick ray; a pick result owns the pick items of one pick
// and keeps either every hit or only the nearest.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROVector.h"

#include <cstdint>

class KRSelectItem
{
public:
    KRSelectItem();
    KRSelectItem(const KRSelectItem& other) = default;
    KRSelectItem& operator=(const KRSelectItem& other) = default;
    virtual ~KRSelectItem();

    // Every field equal, the two vectors by KRVectorsEqual.
    bool operator==(const KRSelectItem& other) const;
    bool operator!=(const KRSelectItem& other) const { return !(*this == other); }

    // The index, id and sub-index that the item type addresses; -1 where the
    // type has none.
    int GetIndex(KRItemType eType) const;
    int GetID(KRItemType eType) const;
    int GetSubIndex(KRItemType eType) const;
    // False, changing nothing, for a type without that field.
    [[nodiscard]] bool SetIndex(int iIndex, KRItemType eType);
    [[nodiscard]] bool SetID(int iID, KRItemType eType);
    // Whether the fields the type needs are set.
    [[nodiscard]] bool IsValid(KRItemType eType) const;

    KRPartID GetPartID() const { return KRPartID(iGeometryID, part.iID); }

    // Whether this item and the other denote the same item at the level of
    // the type. Exact: the identifying fields must be equal. Not exact: the
    // other item is a pattern whose unset fields (-1, 255) match anything.
    [[nodiscard]] bool Match(const KRSelectItem& other, KRItemType eType, bool bExact) const;

    static KRString GetItemTypeAsText(KRItemType eType);
    // The id in decimal, or "<part index + 1>:#<index + 1>" without an id.
    static KRString GetNodeID(int iID, int iIndex, int iPartIndex);
    static KRString GetElementID(int iID, int iIndex, int iPartIndex);

    // A short label of the item, and the type's text followed by that label.
    KRString GetItemID(KRItemType eType) const;
    KRString GetItemText(KRItemType eType) const;
    // A multi-line dump of the fields.
    KRString ToString() const;

    unsigned char ubPartType;      // what was hit: model part 0, isosurface 1, cutting plane 2, cut surface 3, isovolume 4
    KRIndexID partTypeItem;        // index in the frame and id of the hit feature
    int iPartTypeVersion;          // the version of that feature's parameters when picked
    int iGeometryID;
    int iFEMModelID;
    KRIndexID part;                // display part index in its frame, part id
    KRIndexID frame;               // frame index in the frame set, id of the frame's state
    KRIndexID element;             // element index in the part, element id
    KRIndexID node;                // node index in the part, node id
    int iPolygonIdx;               // triangle of the display part
    int iPolygonEdgeIdx;           // edge of the display part
    unsigned char ubElementNode;   // local node in the element, 255 none
    unsigned char ubElementFace;   // local face in the element, 255 none
    unsigned char ubElementFaceNode;  // local node in the element face, 255 none
    KRVector intersectionPoint;    // undefined when not hit
    KRVector intersectionNormal;
};

class KRPickItem : public KRSelectItem
{
public:
    KRPickItem();
    KRPickItem(const KRPickItem& other) = default;
    KRPickItem& operator=(const KRPickItem& other) = default;
    ~KRPickItem() override;

    double fDistance;      // from the ray origin; 1e30 (single precision, widened) before a hit
    bool bSelectable;      // the selection manager adds only selectable items
    int iUserTag;          // free for the producer of the item; copied with it
    int64_t iUserData;     // free for the producer of the item; copied with it
};

// Pick item pointers; the array neither copies nor deletes the items.
class KRPickItemPtrArray : public KROArray<KRPickItem*, KRPickItem*>
{
};

class KRPickResult
{
public:
    KRPickResult();
    ~KRPickResult();

    KRPickResult(const KRPickResult&) = delete;
    KRPickResult& operator=(const KRPickResult&) = delete;

    // With the flag set (the default) the result keeps every hit; cleared, at
    // most one: clearing it drops every item but the first.
    void SetMultipleHits(bool bMultipleHits);
    [[nodiscard]] bool GetMultipleHits() const { return m_bMultipleHits; }

    int GetNumItems() const { return m_apItems.GetSize(); }
    // Null when empty.
    KRPickItem* GetFirstItem() const;
    KRPickItem* GetItem(int iItem);
    const KRPickItem* GetItem(int iItem) const;

    // Appends a copy, or with a single-hit result that holds an item copies
    // over that item.
    bool Add(const KRPickItem& item);
    // Adds every item of the other result (only its first to a single-hit
    // result).
    bool Add(const KRPickResult& other);
    // Keep the nearest hits: a nearer first item replaces everything, an
    // equally near one is added, a farther one is dropped.
    bool Update(const KRPickItem& item);
    bool Update(const KRPickResult& other);

    void DeleteAll();
    void DeleteAllButFirst();
    // By increasing distance; the items stay where they are in memory.
    void SortByDistance();

    // Each writes one field into every item.
    void SetPart(const KRIndexID& part);
    void SetFrameIndex(int iFrameIndex);
    void SetFrameID(int iFrameID);
    void SetGeometryID(int iGeometryID);
    void SetFEMModelID(int iFEMModelID);
    void SetPartTypeItem(const KRIndexID& partTypeItem);
    void SetPartTypeVersion(int iPartTypeVersion);

private:
    template <class Fn>
    void ForEachItem(Fn fn);

    KRPickItemPtrArray m_apItems;
    bool m_bMultipleHits;
};
