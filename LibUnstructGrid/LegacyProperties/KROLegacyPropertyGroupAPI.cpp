/*
 * Builds and queries one node of a settings tree, which keeps a class type with its context
 * vector, a list of child groups and a list of typed values. Setting the class type sizes the
 * context, so it has to come before the context entries are filled in. Adding or removing a child
 * updates two records together: the parent's slot list and the child's list of parents. Through
 * those parent links a child reports ID changes, which keeps the parent's cached largest child ID
 * usable for handing out new IDs. Values are found by linear search in the order they were added,
 * and the typed readers fall back to the caller's default when type or size does not fit.
 */
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// Context lengths of the class types 100 to 129; -1 where the number is no
// class type (106).
const int kaiContextLengths[] = {
    1, 1, 1, 1, 2, 1, -1, 1, 3, 3,   // 100..109
    4, 5, 2, 2, 1, 2, 2, 2, 2, 4,    // 110..119
    1, 2, 2, 3, 3, 2, 3, 1, 1, 2,    // 120..129
};
// The table is indexed by class type minus this base, so its first entry must belong to
// KR_CT_VIEW_CASE and a new class type needs its entry at the matching position.
constexpr int kFirstClassType = KR_CT_VIEW_CASE;
constexpr int kNumClassTypes = static_cast<int>(sizeof(kaiContextLengths) / sizeof(kaiContextLengths[0]));

// The first value of the id read by its typed getter, or the default when
// there is none or it is of another type or size (iNumBytes -1: any size).
// The getter still runs on a mismatch, so that the misuse is reported.
template <class T, class Read>
T ReadFirstByID(const KRLegacyPropertyGroupAPI& group, int iPropertyID, KRPropertyType eType, int iNumBytes,
                const T& defaultValue, Read read)
{
    // A negative ID is reported by the lookup and comes back as null, so it ends in the default as
    // well.
    const KRPropertyValue* pValue = group.GetPropertyByID(iPropertyID);
    if (!pValue)
        return defaultValue;
    // The type alone is not enough: SetRawData can store any number of bytes under a type, for
    // example two bytes as KR_PT_INT. Such a value gives the caller's default here, not the
    // getter's own zero value.
    const bool bMatches =
        pValue->GetPropertyType() == eType && (iNumBytes < 0 || pValue->GetNumDataBytes() == iNumBytes);
    T value = read(*pValue);
    return bMatches ? value : defaultValue;
}

} // namespace

// A new group has no class, no ID and no children. The largest child ID therefore counts as known
// with the value -1, and the first child added without an ID gets 0.
KRLegacyPropertyGroupAPI::KRLegacyPropertyGroupAPI()
    : m_iClassType(-1),
      m_iID(-1),
      m_papGroups(new KRPropertyGroupIPArray),
      m_iMaxChildID(-1),
      m_bMaxChildIDKnown(true)
{
    ZVL_ASSERT(m_papGroups);
}

KRLegacyPropertyGroupAPI::~KRLegacyPropertyGroupAPI()
{
    // Children first (they may live on elsewhere, so they forget this group);
    // the context and then the values go with the members.
    for (int i = 0; i < m_papGroups->GetSize(); ++i)
    {
        // One call per slot: a child that sits in two slots has this group twice in its parent
        // list, and each call erases one entry. Without this, a child that outlives the group
        // would later call ChildIDChanged on a deleted parent.
        if ((*m_papGroups)[i])
            (*m_papGroups)[i]->RemoveParent(this);
    }
    // Deleting the array gives back the references to the children, which may delete them, so it
    // has to follow the loop above.
    delete m_papGroups;
    m_papGroups = nullptr;
}

// ---------------------------------------------------------------------------
// Identity and class

bool KRLegacyPropertyGroupAPI::IsClassType(int iClassType)
{
    // User classes have no table entry and are accepted whatever their number.
    if (iClassType >= KR_CT_USER_CLASS_BASE)
        return true;
    const bool bInTable = iClassType >= kFirstClassType && iClassType < kFirstClassType + kNumClassTypes;
    // The range test comes first because it guards the table access. 106 lies inside the range and
    // is turned down by its -1 entry.
    return bInTable && kaiContextLengths[iClassType - kFirstClassType] >= 0;
}

int KRLegacyPropertyGroupAPI::GetNumContextItems(int iClassType)
{
    // User classes return before the check below, so their -1 comes without a report.
    if (iClassType >= KR_CT_USER_CLASS_BASE)
        return -1;
    if (!IsClassType(iClassType))
    {
        ZVL_FAIL_MSG("Unhandled class type");
        return -1;
    }
    return kaiContextLengths[iClassType - kFirstClassType];
}

// The context is always rebuilt, so entries set earlier are lost even when the same class type is
// set again. Type 110, for instance, reads table entry 10 and gets four unset entries.
void KRLegacyPropertyGroupAPI::SetClassType(int iClassType)
{
    m_iClassType = iClassType;
    const int iNumItems = GetNumContextItems(iClassType);
    // Covers user classes and numbers that are no class type, both of which give -1. The class
    // type stays stored in either case.
    if (iNumItems <= 0)
    {
        m_aiContext.Free();
        return;
    }
    m_aiContext.Alloc(iNumItems, -1, true);
    m_aiContext.SetAllItems(KR_CONTEXT_UNSET);
}

void KRLegacyPropertyGroupAPI::SetID(int iID)
{
    ZVL_ASSERT_RETURN(iID >= 0, );
    const int iOldID = m_iID;
    m_iID = iID;
    // The parents are told after the new ID is stored. A parent that holds this group in two slots
    // is told twice, which does no harm because the second call finds the cache already adjusted.
    for (KRLegacyPropertyGroupAPI* pParent : m_apParents)
        pParent->ChildIDChanged(iOldID, iID);
}

bool KRLegacyPropertyGroupAPI::IsUserProperty(int iPropertyID)
{
    return iPropertyID >= 50000 || (iPropertyID >= 15900 && iPropertyID <= 16000);
}

// ---------------------------------------------------------------------------
// Context

int KRLegacyPropertyGroupAPI::GetContext(int iIndex) const
{
    return m_aiContext.Get(iIndex);
}

void KRLegacyPropertyGroupAPI::SetContext(int iIndex, int iValue)
{
    // An index outside the context is reported and the call changes nothing; the context does not
    // grow here.
    ZVL_ASSERT_RETURN((iIndex >= 0) && iIndex < m_aiContext.GetNumItems(), );
    m_aiContext.Set(iIndex, iValue);
}

void KRLegacyPropertyGroupAPI::SetContext(const KRIntArray& aiContext)
{
    // Both lengths must agree, so the class type has to be set first. On a mismatch none of the
    // entries is copied.
    ZVL_ASSERT_RETURN(m_aiContext.GetNumItems() == aiContext.GetNumItems(), );
    for (int i = 0; i < aiContext.GetNumItems(); ++i)
        m_aiContext.Set(i, aiContext[i]);
}

void KRLegacyPropertyGroupAPI::SetNumContextItems(int iNumItems)
{
    // Classes of the table keep the length the table gives them, which VerifyContext relies on.
    ZVL_ASSERT_RETURN(GetClassType() >= KR_CT_USER_CLASS_BASE, );
    // The array reports a count that is not positive and is left empty then.
    m_aiContext.Alloc(iNumItems, -1, true);
    if (m_aiContext.GetNumItems() > 0)
        m_aiContext.SetAllItems(KR_CONTEXT_UNSET);
}

bool KRLegacyPropertyGroupAPI::VerifyContext() const
{
    const int iNumItems = m_aiContext.GetNumItems();
    // A group without a class type fails here: the length for -1 is reported and comes back as -1,
    // which no item count equals. A user class has no prescribed length, so its empty context
    // passes.
    if (m_iClassType < KR_CT_USER_CLASS_BASE && iNumItems != GetNumContextItems(m_iClassType))
        return false;
    for (int i = 0; i < iNumItems; ++i)
        if (m_aiContext[i] == KR_CONTEXT_UNSET)
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Child groups

int KRLegacyPropertyGroupAPI::GetNumGroups() const
{
    return m_papGroups->GetSize();
}

KRLegacyPropertyGroupAPI* KRLegacyPropertyGroupAPI::GetGroup(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_papGroups->GetSize(), nullptr);
    ZVL_ASSERT((*m_papGroups)[iIndex]);
    return (*m_papGroups)[iIndex];
}

const KRLegacyPropertyGroupAPI* KRLegacyPropertyGroupAPI::GetGroup(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_papGroups->GetSize(), nullptr);
    ZVL_ASSERT((*m_papGroups)[iIndex]);
    return (*m_papGroups)[iIndex];
}

bool KRLegacyPropertyGroupAPI::AddGroup(KRLegacyPropertyGroupAPI* pGroup)
{
    ZVL_ASSERT_RETURN(pGroup, false);
    // The ID is assigned before the parent link exists, so SetID does not notify this group and
    // the cache is updated further down instead. A group that already has an ID keeps it, even
    // when another child has the same one.
    if (pGroup->GetID() < 0)
        pGroup->SetID(GetUnusedGroupID());
    // The array's own step stops at 1024 slots and its buffer grows by an
    // eighth, so a view case of 100,000 children moved and reallocated its
    // child list about a hundred times: a step of the current size doubles it.
    const int iNumGroups = m_papGroups->GetSize();
    // The size stays as it is and only the growth step changes: with 1024 children the step
    // becomes 1024, so the next growth makes room for 2048.
    if (iNumGroups >= 1024)
        m_papGroups->SetSize(iNumGroups, iNumGroups);
    if (m_papGroups->Add(pGroup) < 0)
        return false;
    // The link is added only once the array has taken the child, so that the number of links
    // matches the number of slots.
    pGroup->m_apParents.push_back(this);
    if (m_bMaxChildIDKnown && pGroup->GetID() > m_iMaxChildID)
        m_iMaxChildID = pGroup->GetID();
    return true;
}

// Keeps the cached largest ID in step with one child's change, without a scan. With children 3 and
// 7, changing 3 to 9 raises the cache to 9, and changing 3 to 5 leaves it at 7. Changing 7 to 2
// drops the cache, since the new largest ID can only be found by looking at the other children.
void KRLegacyPropertyGroupAPI::ChildIDChanged(int iOldID, int iNewID)
{
    if (!m_bMaxChildIDKnown)
        return;
    if (iNewID > m_iMaxChildID)
        m_iMaxChildID = iNewID;
    else if (iOldID == m_iMaxChildID && iNewID < iOldID)
        m_bMaxChildIDKnown = false;
}

// Undoes the bookkeeping of one slot but leaves the slot itself to the caller. It reads the
// child's ID, so it must run before the array gives back its reference.
void KRLegacyPropertyGroupAPI::ChildLeaves(KRLegacyPropertyGroupAPI* pChild)
{
    if (!pChild)
        return;
    pChild->RemoveParent(this);
    // Another child may hold the same ID, so the cache is only marked unknown and the next
    // GetUnusedGroupID scans for the value.
    if (pChild->GetID() == m_iMaxChildID)
        m_bMaxChildIDKnown = false;
}

void KRLegacyPropertyGroupAPI::RemoveParent(KRLegacyPropertyGroupAPI* pParent)
{
    // Erases a single entry, not all of them, because the same parent is listed once for each slot
    // that holds this group.
    const auto it = std::find(m_apParents.begin(), m_apParents.end(), pParent);
    if (it != m_apParents.end())
        m_apParents.erase(it);
}

int KRLegacyPropertyGroupAPI::GetUnusedGroupID() const
{
    const int iNumGroups = m_papGroups->GetSize();
    // The scan runs only after the cache was dropped. Its result is stored even though the method
    // is const, which is why both cache members are mutable.
    if (!m_bMaxChildIDKnown)
    {
        int iMaxID = -1;
        for (int i = 0; i < iNumGroups; ++i)
        {
            const KRLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[i];
            ZVL_ASSERT(pGroup);
            if (pGroup && pGroup->GetID() > iMaxID)
                iMaxID = pGroup->GetID();
        }
        m_iMaxChildID = iMaxID;
        m_bMaxChildIDKnown = true;
    }
    // The test keeps the addition from overflowing. Children 0 and 4 give 5; the gap between them
    // is not used.
    if (m_iMaxChildID < INT_MAX)
        return m_iMaxChildID + 1;

    // Ids come from files, so the largest one may leave no id above it: take
    // the smallest id that no child holds (there is one, as there are fewer
    // children than ids).
    std::vector<int> aiIDs;
    aiIDs.reserve(static_cast<size_t>(iNumGroups));
    for (int i = 0; i < iNumGroups; ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[i];
        if (pGroup && pGroup->GetID() >= 0)
            aiIDs.push_back(pGroup->GetID());
    }
    // Sorting lets one pass find the first gap. For 0, 1, 1, 3 and INT_MAX the candidate rises to
    // 1 and then 2, the second 1 changes nothing, and 3 ends the loop with 2 as the result.
    std::sort(aiIDs.begin(), aiIDs.end());
    int iCandidate = 0;
    for (int iID : aiIDs)
    {
        if (iID > iCandidate)
            break;
        if (iID == iCandidate)
            ++iCandidate;
    }
    return iCandidate;
}

int KRLegacyPropertyGroupAPI::FindGroup(int iID, int iGroupType, int iStartIndex) const
{
    // At least one criterion is required. As -1 means any, children without a class type cannot be
    // searched for by that value.
    ZVL_ASSERT_RETURN(iID != -1 || iGroupType != -1, -1);
    const int iNumGroups = m_papGroups->GetSize();
    // A negative start counts as 0, and a start behind the end finds nothing. To walk through all
    // matches, pass the last index found plus one.
    for (int i = std::max(iStartIndex, 0); i < iNumGroups; ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[i];
        ZVL_ASSERT(pGroup);
        if (!pGroup)
            continue;
        if ((iID == -1 || pGroup->GetID() == iID) && (iGroupType == -1 || pGroup->GetClassType() == iGroupType))
            return i;
    }
    return -1;
}

void KRLegacyPropertyGroupAPI::RemoveAllGroupsOfType(int iGroupType)
{
    // Runs backwards, so that removing a slot does not shift the ones still to be visited.
    for (int i = m_papGroups->GetSize() - 1; i >= 0; --i)
    {
        KRLegacyPropertyGroupAPI* pGroup = (*m_papGroups)[i];
        if (pGroup && pGroup->GetClassType() == iGroupType)
        {
            // Must come before RemoveAt, which may give back the last reference and delete the
            // group that pGroup points to.
            ChildLeaves(pGroup);
            m_papGroups->RemoveAt(i, 1, true);
        }
    }
}

void KRLegacyPropertyGroupAPI::DeleteAllGroups()
{
    // All children are unlinked while the array still holds its references; only then is the list
    // emptied.
    for (int i = 0; i < m_papGroups->GetSize(); ++i)
        ChildLeaves((*m_papGroups)[i]);
    m_papGroups->RemoveAll();
    // ChildLeaves may have marked the cache unknown. An empty list has a known answer, so
    // numbering starts again at 0 without a scan.
    m_iMaxChildID = -1;
    m_bMaxChildIDKnown = true;
}

// ---------------------------------------------------------------------------
// Values

int KRLegacyPropertyGroupAPI::GetNumProperties(int iPropertyID) const
{
    // Counts the values that share the ID, which is the length of the array stored under it.
    int iCount = 0;
    for (int i = 0; i < m_apValues.GetSize(); ++i)
    {
        const KRPropertyValue* pPropValue = m_apValues[i];
        ZVL_ASSERT(pPropValue);
        if (pPropValue && pPropValue->GetID() == iPropertyID)
            ++iCount;
    }
    return iCount;
}

KRPropertyValue* KRLegacyPropertyGroupAPI::GetProperty(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apValues.GetSize(), nullptr);
    ZVL_ASSERT(m_apValues[iIndex]);
    return m_apValues[iIndex];
}

const KRPropertyValue* KRLegacyPropertyGroupAPI::GetProperty(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apValues.GetSize(), nullptr);
    ZVL_ASSERT(m_apValues[iIndex]);
    return m_apValues[iIndex];
}

int KRLegacyPropertyGroupAPI::FindProperty(int iID, int iStartIndex) const
{
    // -1 is refused because it stands for "no ID" throughout the group.
    ZVL_ASSERT_RETURN(iID != -1, -1);
    for (int i = std::max(iStartIndex, 0); i < m_apValues.GetSize(); ++i)
    {
        const KRPropertyValue* pProp = m_apValues[i];
        ZVL_ASSERT(pProp);
        if (pProp && pProp->GetID() == iID)
            return i;
    }
    return -1;
}

KRPropertyValue* KRLegacyPropertyGroupAPI::GetPropertyByID(int iID)
{
    // Stricter than FindProperty, which refuses only -1: here any negative ID gives null. The
    // returned value still belongs to the group, so the pointer ends with DeleteAllProperties or
    // with the group.
    ZVL_ASSERT_RETURN(iID >= 0, nullptr);
    const int iIndex = FindProperty(iID, 0);
    return iIndex >= 0 ? m_apValues[iIndex] : nullptr;
}

const KRPropertyValue* KRLegacyPropertyGroupAPI::GetPropertyByID(int iID) const
{
    ZVL_ASSERT_RETURN(iID >= 0, nullptr);
    const int iIndex = FindProperty(iID, 0);
    return iIndex >= 0 ? m_apValues[iIndex] : nullptr;
}

KRPropertyValue* KRLegacyPropertyGroupAPI::AddCreateProperty(int iPropertyID, bool bReplace)
{
    // A value without an id could never be found again; the list refuses it.
    ZVL_ASSERT_RETURN(iPropertyID != -1, nullptr);
    KRPropertyValue* pProp = nullptr;
    // Replacing affects only the first value of the ID. If the ID holds an array, the elements
    // behind the first one stay.
    if (bReplace)
    {
        const int iIndex = FindProperty(iPropertyID, 0);
        if (iIndex >= 0)
            pProp = m_apValues[iIndex];
    }
    if (!pProp)
    {
        // The unique_ptr owns the new value until the list has accepted it, so a refused value is
        // deleted here. The new value has the undefined type until a setter runs.
        std::unique_ptr<KRPropertyValue> pNew(new KRPropertyValue(iPropertyID));
        if (m_apValues.Add(pNew.get()) >= 0)
            pProp = pNew.release();
    }
    ZVL_ASSERT(pProp);
    return pProp;
}

void KRLegacyPropertyGroupAPI::DeleteAllProperties()
{
    // Removing the values deletes them, and a value that holds an object pointer gives back its
    // reference on the way.
    m_apValues.RemoveAll();
}

// The setter also sets the type, so with bReplace a Float value found under the ID becomes an Int
// value. The other Add methods for single values work the same way.
bool KRLegacyPropertyGroupAPI::AddInt(int iPropertyID, int iValue, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetInt(iValue);
}

bool KRLegacyPropertyGroupAPI::AddFloat(int iPropertyID, float fValue, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetFloat(fValue);
}

bool KRLegacyPropertyGroupAPI::AddVector(int iPropertyID, const KRVector& vValue, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetVector(vValue);
}

bool KRLegacyPropertyGroupAPI::AddMatrix4(int iPropertyID, const KRMatrix4& mValue, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetMatrix4(mValue);
}

bool KRLegacyPropertyGroupAPI::AddBool(int iPropertyID, bool bValue, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetBool(bValue);
}

bool KRLegacyPropertyGroupAPI::AddResultID(int iPropertyID, const KRResultID& resultID, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetResultID(resultID);
}

bool KRLegacyPropertyGroupAPI::AddString(int iPropertyID, const KRString& sValue, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetString(sValue);
}

bool KRLegacyPropertyGroupAPI::AddByteColor(int iPropertyID, const KRByteColor& color, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetByteColor(color);
}

bool KRLegacyPropertyGroupAPI::AddByteColor(int iPropertyID, const float* pfColor, bool bReplace)
{
    ZVL_ASSERT_RETURN(pfColor, false);
    // The checks only report a component out of range; the loop below then brings it into range
    // and the colour is still stored.
    ZVL_ASSERT((pfColor[0] >= 0.0f) && (pfColor[0] <= 1.0f));
    ZVL_ASSERT((pfColor[1] >= 0.0f) && (pfColor[1] <= 1.0f));
    ZVL_ASSERT((pfColor[2] >= 0.0f) && (pfColor[2] <= 1.0f));
    unsigned char aubColor[3];
    for (int i = 0; i < 3; ++i)
    {
        // A component outside 0..1 (NaN included) is taken at the nearer end,
        // so the conversion to a byte stays defined.
        float fComponent = pfColor[i];
        // The negated comparison is what catches NaN: fComponent < 0.0f would be false for it, and
        // NaN would reach the cast to int.
        if (!(fComponent >= 0.0f))
            fComponent = 0.0f;
        else if (fComponent > 1.0f)
            fComponent = 1.0f;
        // Truncates instead of rounding: 0.5 gives 127.5 and is stored as 127, and only 1.0
        // reaches 255.
        aubColor[i] = static_cast<unsigned char>(static_cast<int>(fComponent * 255.0f));
    }
    return AddByteColor(iPropertyID, KRByteColor(aubColor[0], aubColor[1], aubColor[2]), bReplace);
}

bool KRLegacyPropertyGroupAPI::AddPointer(int iPropertyID, KRRefCountClass* pObject, bool bReplace)
{
    // SetPointer takes a reference of its own for the value and gives it back when the value is
    // overwritten or deleted, so the caller's reference is left alone.
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetPointer(pObject);
}

bool KRLegacyPropertyGroupAPI::AddRGBAColor(int iPropertyID, const KRRGBAColor& color, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    return pProp && pProp->SetRGBAColor(color);
}

bool KRLegacyPropertyGroupAPI::AddPartItem(int iPropertyID, const KRPartItem& partItem, bool bReplace)
{
    KRPropertyValue* pProp = AddCreateProperty(iPropertyID, bReplace);
    // The setter stores the item with zeroed padding, so that equal items also compare equal byte
    // by byte in KRPropertyValue.
    return pProp && pProp->SetPartItem(partItem);
}

// ---------------------------------------------------------------------------
// Arrays

bool KRLegacyPropertyGroupAPI::AddIntArray(int iPropertyID, const KRIntArray* paiValues)
{
    // A null array is a failure, while an empty one succeeds and adds nothing.
    if (!paiValues)
        return false;
    for (int i = 0; i < paiValues->GetNumItems(); ++i)
    {
        // Never replaces, since each element needs a value of its own. Adding to an ID that
        // already has values makes its array longer; a failure part way keeps the elements added
        // so far.
        KRPropertyValue* pProp = AddCreateProperty(iPropertyID, false);
        if (!pProp)
            return false;
        pProp->SetInt((*paiValues)[i]);
    }
    return true;
}

bool KRLegacyPropertyGroupAPI::AddStringArray(int iPropertyID, const KRStringArray* pasValues)
{
    if (!pasValues)
        return false;
    for (int i = 0; i < pasValues->GetNumItems(); ++i)
    {
        // Appends as AddIntArray does, so the strings read back in the order of the source array.
        KRPropertyValue* pProp = AddCreateProperty(iPropertyID, false);
        if (!pProp)
            return false;
        pProp->SetString((*pasValues)[i]);
    }
    return true;
}

bool KRLegacyPropertyGroupAPI::AddResArray(int iPropertyID, const KRResultIDArray* paValues)
{
    if (!paValues)
        return false;
    for (int i = 0; i < paValues->GetNumItems(); ++i)
    {
        KRPropertyValue* pProp = AddCreateProperty(iPropertyID, false);
        if (!pProp)
            return false;
        pProp->SetResultID(paValues->Get(i));
    }
    return true;
}

bool KRLegacyPropertyGroupAPI::GetIntArray(int iPropertyID, KRIntArray* paiValues) const
{
    ZVL_ASSERT_RETURN(paiValues, false);
    // The output is emptied first, so an ID without values gives an empty array and true. The
    // result therefore does not tell whether the ID exists.
    paiValues->Free();
    for (int i = 0; i < m_apValues.GetSize(); ++i)
    {
        const KRPropertyValue* pPropValue = m_apValues[i];
        ZVL_ASSERT(pPropValue);
        if (!pPropValue || pPropValue->GetID() != iPropertyID)
            continue;
        // A ResultID value loses its section here: (7, 3) is read as 7. Use GetResArray where the
        // section matters.
        if (pPropValue->GetPropertyType() == KR_PT_INT)
            paiValues->AddGrow(pPropValue->GetInt());
        else if (pPropValue->GetPropertyType() == KR_PT_RESULT_ID)
            paiValues->AddGrow(pPropValue->GetResultID().iID);
        else
            return false;
    }
    return true;
}

bool KRLegacyPropertyGroupAPI::GetResArray(int iPropertyID, KRResultIDArray* paValues) const
{
    ZVL_ASSERT_RETURN(paValues, false);
    paValues->Free();
    for (int i = 0; i < m_apValues.GetSize(); ++i)
    {
        const KRPropertyValue* pPropValue = m_apValues[i];
        ZVL_ASSERT(pPropValue);
        if (!pPropValue || pPropValue->GetID() != iPropertyID)
            continue;
        // Mixed Int and ResultID values under one ID are accepted, and their order is kept.
        if (pPropValue->GetPropertyType() == KR_PT_RESULT_ID)
            paValues->AddGrow(pPropValue->GetResultID());
        else if (pPropValue->GetPropertyType() == KR_PT_INT)
            paValues->AddGrow(KRResultID(pPropValue->GetInt(), -1));
        else
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Single values with a default

int KRLegacyPropertyGroupAPI::GetIntByID(int iPropertyID, int iDefault) const
{
    return ReadFirstByID(*this, iPropertyID, KR_PT_INT, sizeof(int), iDefault,
                         [](const KRPropertyValue& value) { return value.GetInt(); });
}

float KRLegacyPropertyGroupAPI::GetFloatByID(int iPropertyID, float fDefault) const
{
    return ReadFirstByID(*this, iPropertyID, KR_PT_FLOAT, sizeof(float), fDefault,
                         [](const KRPropertyValue& value) { return value.GetFloat(); });
}

KRVector KRLegacyPropertyGroupAPI::GetVectorByID(int iPropertyID, const KRVector& vDefault) const
{
    return ReadFirstByID(*this, iPropertyID, KR_PT_VECTOR, sizeof(KRVector), vDefault,
                         [](const KRPropertyValue& value) { return value.GetVector(); });
}

KRMatrix4 KRLegacyPropertyGroupAPI::GetMatrix4ByID(int iPropertyID, const KRMatrix4& mDefault) const
{
    return ReadFirstByID(*this, iPropertyID, KR_PT_MATRIX4, sizeof(KRMatrix4), mDefault,
                         [](const KRPropertyValue& value) { return value.GetMatrix4(); });
}

bool KRLegacyPropertyGroupAPI::GetBoolByID(int iPropertyID, bool bDefault) const
{
    // The size is given as 1 because SetBool stores a single byte, whatever sizeof(bool) is.
    return ReadFirstByID(*this, iPropertyID, KR_PT_BOOL, 1, bDefault,
                         [](const KRPropertyValue& value) { return value.GetBool(); });
}

KRResultID KRLegacyPropertyGroupAPI::GetResultIDByID(int iPropertyID, KRResultID defaultID) const
{
    // Unlike GetResArray, this does not convert: an Int value under the ID gives the default.
    return ReadFirstByID(*this, iPropertyID, KR_PT_RESULT_ID, sizeof(KRResultID), defaultID,
                         [](const KRPropertyValue& value) { return value.GetResultID(); });
}

KRString KRLegacyPropertyGroupAPI::GetStringByID(int iPropertyID, const KRString& sDefault) const
{
    // The byte count of a string depends on its length, so only the type is checked. GetString
    // itself stops at the terminator or at the last whole character.
    return ReadFirstByID(*this, iPropertyID, KR_PT_STRING, -1, sDefault,
                         [](const KRPropertyValue& value) { return value.GetString(); });
}

KRByteColor KRLegacyPropertyGroupAPI::GetByteColorByID(int iPropertyID, const KRByteColor& defaultColor) const
{
    return ReadFirstByID(*this, iPropertyID, KR_PT_BYTE_COLOR, sizeof(KRByteColor), defaultColor,
                         [](const KRPropertyValue& value) { return value.GetByteColor(); });
}

KRPartItem KRLegacyPropertyGroupAPI::GetPartItem(int iPropertyID, KRPartItem defaultItem) const
{
    // The expected size is that of the whole structure, padding included, which is what
    // SetPartItem stores.
    return ReadFirstByID(*this, iPropertyID, KR_PT_PART_ITEM, sizeof(KRPartItem), defaultItem,
                         [](const KRPropertyValue& value) { return value.GetPartItem(); });
}
