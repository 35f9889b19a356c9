#pragma once

// The engine's identifier values: results, parts, part occurrences, frame-set
// parts, indexed ids and part items. Plain values copied and compared field by
// field; -1 in an id field means none, or "any" in the comparisons with the
// wildcard flag.
//
// KRPartInstanceID extends KRPartID and KRPartItem extends KRPartInstanceID so
// that the fields lie in the order the arrays and conversions rely on. Only
// KRResultID, KRPartID and KRFrameSetPartIdent are ordered; the derived ids
// delete operator< so that the part-only ordering of their base cannot be used
// by mistake (it would merge occurrences of one part in different states).

// The kind of item a part item or a selection refers to. The values are
// stored in property values; 3, 6, 7, 8 and 13 are kinds of the selection
// code without names here.
enum KRItemType : int
{
    KR_ITEM_NONE = 0,
    KR_ITEM_NODE = 1,
    KR_ITEM_POLYGON = 2,
    KR_ITEM_ELEMENT = 4,
    KR_ITEM_ELEMENT_NODE = 5,
    KR_ITEM_PART = 9,
    KR_ITEM_INTERSECTION = 10,
    KR_ITEM_3D_COORDINATE = 11,
    KR_ITEM_2D_COORDINATE = 12
};

class KRResultID
{
public:
    constexpr KRResultID() : iID(-1), iSectionID(-1) {}
    constexpr KRResultID(int iResultID, int iSection) : iID(iResultID), iSectionID(iSection) {}

    void Reset();

    bool operator==(KRResultID const& other) const { return iID == other.iID && iSectionID == other.iSectionID; }
    bool operator!=(KRResultID const& other) const { return !(*this == other); }
    // Result id first, then section id.
    bool operator<(KRResultID const& other) const
    {
        return iID != other.iID ? iID < other.iID : iSectionID < other.iSectionID;
    }

    int iID;
    int iSectionID;
};

// No result: the value of a default-constructed or reset KRResultID.
constexpr KRResultID KR_NO_RESULT_ID(-1, -1);

inline void KRResultID::Reset() { *this = KR_NO_RESULT_ID; }

class KRPartID
{
public:
    constexpr KRPartID() : iGeometryID(-1), iID(-1) {}
    constexpr KRPartID(int iGeometry, int iPart) : iGeometryID(iGeometry), iID(iPart) {}

    void Set(int iGeometry, int iPart) { iGeometryID = iGeometry; iID = iPart; }
    void SetInvalid() { Set(-1, -1); }
    [[nodiscard]] bool IsValid() const { return iGeometryID >= 0 && iID >= 0; }

    bool operator==(KRPartID const& other) const { return iGeometryID == other.iGeometryID && iID == other.iID; }
    bool operator!=(KRPartID const& other) const { return !(*this == other); }
    // Geometry id first, then part id.
    bool operator<(KRPartID const& other) const
    {
        return iGeometryID != other.iGeometryID ? iGeometryID < other.iGeometryID : iID < other.iID;
    }

    // With bWildcard a negative id on either side matches any id.
    [[nodiscard]] bool IsEqual(KRPartID const& other, bool bWildcard) const;

    int iGeometryID;
    int iID;
};

// One occurrence of a part in a state and model.
class KRPartInstanceID : public KRPartID
{
public:
    constexpr KRPartInstanceID() : KRPartID(), iStateID(-1), iModelID(-1) {}
    // Note the order: state, model, geometry, part (not the storage order).
    constexpr KRPartInstanceID(int iState, int iModel, int iGeometry, int iPart)
        : KRPartID(iGeometry, iPart), iStateID(iState), iModelID(iModel) {}
    constexpr KRPartInstanceID(KRPartID const& partID, int iState, int iModel)
        : KRPartID(partID), iStateID(iState), iModelID(iModel) {}

    void Set(int iState, int iModel, int iGeometry, int iPart)
    {
        KRPartID::Set(iGeometry, iPart);
        iStateID = iState;
        iModelID = iModel;
    }
    void Set(KRPartInstanceID const& other) { *this = other; }
    // Replaces the part id only.
    void Set(KRPartID const& partID) { static_cast<KRPartID&>(*this) = partID; }
    void Set(KRPartID const& partID, int iState, int iModel)
    {
        Set(partID);
        iStateID = iState;
        iModelID = iModel;
    }
    void SetInvalid() { Set(-1, -1, -1, -1); }

    // The part id is valid; with the flags also the state id and the model id.
    [[nodiscard]] bool IsValid(bool bCheckState, bool bCheckModel) const;

    bool operator==(KRPartInstanceID const& other) const
    {
        return KRPartID::operator==(other) && iStateID == other.iStateID && iModelID == other.iModelID;
    }
    bool operator!=(KRPartInstanceID const& other) const { return !(*this == other); }
    bool operator<(KRPartInstanceID const& other) const = delete;

    // The part ids are always compared (with the wildcard); the state and
    // model ids only when asked.
    [[nodiscard]] bool IsEqual(KRPartInstanceID const& other, bool bCompareState, bool bCompareModel,
                               bool bWildcard) const;

    int iStateID;
    int iModelID;
};

// A part independent of the state: (model id, part id).
class KRFrameSetPartIdent
{
public:
    constexpr KRFrameSetPartIdent() : iModelID(-1), iPartID(-1) {}
    constexpr KRFrameSetPartIdent(int iModel, int iPart) : iModelID(iModel), iPartID(iPart) {}

    [[nodiscard]] bool IsValid() const { return iModelID >= 0 && iPartID >= 0; }

    bool operator==(KRFrameSetPartIdent const& other) const
    {
        return iModelID == other.iModelID && iPartID == other.iPartID;
    }
    bool operator!=(KRFrameSetPartIdent const& other) const { return !(*this == other); }
    // Model id first, then part id.
    bool operator<(KRFrameSetPartIdent const& other) const
    {
        return iModelID != other.iModelID ? iModelID < other.iModelID : iPartID < other.iPartID;
    }

    int iModelID;
    int iPartID;
};

// An item by running index and user id.
class KRIndexID
{
public:
    constexpr KRIndexID() : iIdx(-1), iID(-1) {}
    constexpr KRIndexID(int iIndex, int iId) : iIdx(iIndex), iID(iId) {}

    void Set(int iIndex, int iId) { iIdx = iIndex; iID = iId; }
    // With bBoth index and id must be set; without it either one suffices.
    [[nodiscard]] bool IsValid(bool bBoth) const { return bBoth ? (iIdx >= 0 && iID >= 0) : (iIdx >= 0 || iID >= 0); }

    bool operator==(KRIndexID const& other) const { return iIdx == other.iIdx && iID == other.iID; }
    bool operator!=(KRIndexID const& other) const { return !(*this == other); }

    int iIdx;
    int iID;
};

// One item (node, element, element node, ...) of a part occurrence.
class KRPartItem : public KRPartInstanceID
{
public:
    static constexpr unsigned char NO_SUB_ITEM = 255;

    constexpr KRPartItem() : KRPartInstanceID(), iItemIdx(-1), ucSubItemIdx(NO_SUB_ITEM) {}
    constexpr KRPartItem(int iState, int iModel, int iGeometry, int iPart, int iItem, unsigned char ucSubItem)
        : KRPartInstanceID(iState, iModel, iGeometry, iPart), iItemIdx(iItem), ucSubItemIdx(ucSubItem) {}
    constexpr KRPartItem(KRPartInstanceID const& instance, int iItem, unsigned char ucSubItem)
        : KRPartInstanceID(instance), iItemIdx(iItem), ucSubItemIdx(ucSubItem) {}

    void Set(int iState, int iModel, int iGeometry, int iPart, int iItem, unsigned char ucSubItem)
    {
        *this = KRPartItem(iState, iModel, iGeometry, iPart, iItem, ucSubItem);
    }
    void Set(KRPartInstanceID const& instance, int iItem, unsigned char ucSubItem)
    {
        *this = KRPartItem(instance, iItem, ucSubItem);
    }
    void SetInvalid() { *this = KRPartItem(); }

    bool operator==(KRPartItem const& other) const
    {
        return KRPartInstanceID::operator==(other) && iItemIdx == other.iItemIdx && ucSubItemIdx == other.ucSubItemIdx;
    }
    bool operator!=(KRPartItem const& other) const { return !(*this == other); }

    // The part instances match by KRPartInstanceID::IsEqual with the same
    // flags; with bWildcard a negative item index matches any and the
    // sub-indices are not compared.
    [[nodiscard]] bool IsEqual(KRPartItem const& other, bool bCompareState, bool bCompareModel, bool bWildcard) const;

    // Whether the fields this kind of item needs are set (see the source).
    [[nodiscard]] bool IsValid(KRItemType eType) const;

    int iItemIdx;
    unsigned char ucSubItemIdx;
};
