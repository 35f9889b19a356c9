#pragma once

// KRLegacyPropertyGroupAPI: one node of a legacy settings tree. A group
// configures one kind of object (its class type, KROLegacyAPIPropClassType.h),
// names the object by a short context vector (view id, frame set id, result
// id, ...), holds typed values (KRPropertyValue) keyed by property id and holds
// child groups. The root of a tree is a view-case group.
//
// Values stay in the order they were added. Several values with one id form an
// array, which the array readers collect in that order; a lookup by id finds
// the first of them.
//
// Ownership: the group owns its values (removing one deletes it) and holds one
// reference to each child group. Groups arrive from files, so every lookup and
// reader stays inside its lists whatever ids, indices and types it meets; a
// value of another type than the reader expects gives the caller's default.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROIntArray.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROTemplateIDArray.h"

#include <vector>

class KRByteColor;
class KRLegacyPropertyGroupAPI;
class KRMatrix4;
class KRPartItem;
class KRResultID;
class KRResultIDArray;
class KRRGBAColor;
class KRString;
class KRStringArray;
class KRVector;

// The group's values; removing one deletes it.
class KRPropertyValueIPArray : public KRTemplateIPArray_NRP<KRPropertyValue*>
{
public:
    ~KRPropertyValueIPArray() override = default;
};

class KRPropertyGroupIPArray;

// The value of a context entry that was never set.
constexpr int KR_CONTEXT_UNSET = 0x7FFFFFFE;

class KRLegacyPropertyGroupAPI : public KRRefCountClass
{
public:
    KRLegacyPropertyGroupAPI();
    ~KRLegacyPropertyGroupAPI() override;

    KRLegacyPropertyGroupAPI(const KRLegacyPropertyGroupAPI&) = delete;
    KRLegacyPropertyGroupAPI& operator=(const KRLegacyPropertyGroupAPI&) = delete;

    // Identity and class. Setting the class type gives the context the
    // class's length, every entry unset; user classes get an empty context.
    void SetClassType(int iClassType);
    int GetClassType() const { return m_iClassType; }
    // Context length of a class type: -1 for user classes (500 and up) and,
    // with a report, for numbers that are no class type.
    static int GetNumContextItems(int iClassType);
    // Whether the number is a class type: one of the table or a user class.
    // For readers, which meet numbers from files.
    [[nodiscard]] static bool IsClassType(int iClassType);
    void SetID(int iID);
    int GetID() const { return m_iID; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

    // Ids 15900..16000 and from 50000 up belong to users.
    [[nodiscard]] static bool IsUserProperty(int iPropertyID);

    // Context
    int GetNumContextItems() const { return m_aiContext.GetNumItems(); }
    const KRIntArray& GetContext() const { return m_aiContext; }
    int GetContext(int iIndex) const;
    void SetContext(int iIndex, int iValue);
    void SetContext(const KRIntArray& aiContext);
    // User classes only.
    void SetNumContextItems(int iNumItems);
    // The context has the class's length and every entry is set.
    [[nodiscard]] bool VerifyContext() const;

    // Child groups
    int GetNumGroups() const;
    KRLegacyPropertyGroupAPI* GetGroup(int iIndex);
    const KRLegacyPropertyGroupAPI* GetGroup(int iIndex) const;
    // A group without an id gets GetUnusedGroupID() first.
    bool AddGroup(KRLegacyPropertyGroupAPI* pGroup);
    // One more than the largest child id; 0 without children.
    int GetUnusedGroupID() const;
    // Index of the first child from iStartIndex on with the id and the class
    // type (-1 for either: any), or -1.
    int FindGroup(int iID, int iGroupType, int iStartIndex = 0) const;
    void RemoveAllGroupsOfType(int iGroupType);
    void DeleteAllGroups();

    // Values
    int GetNumProperties() const { return m_apValues.GetSize(); }
    int GetNumProperties(int iPropertyID) const;
    KRPropertyValue* GetProperty(int iIndex);
    const KRPropertyValue* GetProperty(int iIndex) const;
    // Index of the first value from iStartIndex on with the id, or -1.
    int FindProperty(int iPropertyID, int iStartIndex = 0) const;
    KRPropertyValue* GetPropertyByID(int iPropertyID);
    const KRPropertyValue* GetPropertyByID(int iPropertyID) const;
    // With bReplace the first value of the id when there is one, else a new
    // value appended; null when none can be stored.
    KRPropertyValue* AddCreateProperty(int iPropertyID, bool bReplace);
    void DeleteAllProperties();

    // Each creates or (with bReplace) reuses a value and sets it.
    bool AddInt(int iPropertyID, int iValue, bool bReplace);
    bool AddFloat(int iPropertyID, float fValue, bool bReplace);
    bool AddVector(int iPropertyID, const KRVector& vValue, bool bReplace);
    bool AddMatrix4(int iPropertyID, const KRMatrix4& mValue, bool bReplace);
    bool AddBool(int iPropertyID, bool bValue, bool bReplace);
    bool AddResultID(int iPropertyID, const KRResultID& resultID, bool bReplace);
    bool AddString(int iPropertyID, const KRString& sValue, bool bReplace);
    bool AddByteColor(int iPropertyID, const KRByteColor& color, bool bReplace);
    // Three components in 0..1, each stored as the truncated component * 255.
    bool AddByteColor(int iPropertyID, const float* pfColor, bool bReplace);
    bool AddPointer(int iPropertyID, KRRefCountClass* pObject, bool bReplace);
    bool AddRGBAColor(int iPropertyID, const KRRGBAColor& color, bool bReplace);
    bool AddPartItem(int iPropertyID, const KRPartItem& partItem, bool bReplace);

    // Arrays: every element becomes a new value behind the values of the id.
    [[nodiscard]] bool AddIntArray(int iPropertyID, const KRIntArray* paiValues);
    [[nodiscard]] bool AddStringArray(int iPropertyID, const KRStringArray* pasValues);
    [[nodiscard]] bool AddResArray(int iPropertyID, const KRResultIDArray* paValues);
    // Int values and the result ids of ResultID values; false at a value of
    // another type, keeping what was read.
    [[nodiscard]] bool GetIntArray(int iPropertyID, KRIntArray* paiValues) const;
    // ResultID values, and Int values as (int, -1); false as above.
    [[nodiscard]] bool GetResArray(int iPropertyID, KRResultIDArray* paValues) const;

    // The first value of the id, or the default when there is none or it has
    // another type.
    int GetIntByID(int iPropertyID, int iDefault) const;
    float GetFloatByID(int iPropertyID, float fDefault) const;
    KRVector GetVectorByID(int iPropertyID, const KRVector& vDefault) const;
    KRMatrix4 GetMatrix4ByID(int iPropertyID, const KRMatrix4& mDefault) const;
    [[nodiscard]] bool GetBoolByID(int iPropertyID, bool bDefault) const;
    KRResultID GetResultIDByID(int iPropertyID, KRResultID defaultID) const;
    KRString GetStringByID(int iPropertyID, const KRString& sDefault) const;
    KRByteColor GetByteColorByID(int iPropertyID, const KRByteColor& defaultColor) const;
    KRPartItem GetPartItem(int iPropertyID, KRPartItem defaultItem) const;

private:
    // The largest child id is cached for GetUnusedGroupID, so that adding many
    // children without ids stays linear. Every group knows the groups whose
    // child lists hold it (once per slot) and tells them when its id changes;
    // a parent drops the cache when the largest id leaves or shrinks.
    void ChildIDChanged(int iOldID, int iNewID);
    void ChildLeaves(KRLegacyPropertyGroupAPI* pChild);
    void RemoveParent(KRLegacyPropertyGroupAPI* pParent);

    int m_iClassType;
    int m_iID;
    KRPropertyValueIPArray m_apValues;
    KRPropertyGroupIPArray* m_papGroups;
    KRIntArray m_aiContext;
    std::vector<KRLegacyPropertyGroupAPI*> m_apParents;
    mutable int m_iMaxChildID;
    mutable bool m_bMaxChildIDKnown;
};

// The group's child groups; the array holds one reference to each.
class KRPropertyGroupIPArray : public KRTemplateIPArray_NP<KRLegacyPropertyGroupAPI*, KRARC<KRLegacyPropertyGroupAPI*>>
{
public:
    ~KRPropertyGroupIPArray() override = default;
};
