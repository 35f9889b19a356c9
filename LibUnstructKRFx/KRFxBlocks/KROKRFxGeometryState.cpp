// KRFxGeometryState: part lists and API geometry IDs per geometry index.

#include "KRFxBlocks/KROKRFxGeometryState.h"

#include "zvlAssert.h"

#include <cstddef>
#include <utility>

// The index vector takes its size from m_geometryParts, so that member must stay declared before
// it in the class. All three vectors keep the same length, which lets one index check cover them
// all. A negative count asserts and gives no geometries.
KRFxGeometryState::KRFxGeometryState(int iStateID, int iGeometryCount)
    : m_iStateID(iStateID),
      m_apiGeometryIDs(static_cast<size_t>(iGeometryCount > 0 ? iGeometryCount : 0), -1),
      m_geometryParts(static_cast<size_t>(iGeometryCount > 0 ? iGeometryCount : 0)),
      m_partIndexByID(m_geometryParts.size())
{
    ZVL_ASSERT(iGeometryCount >= 0);
}

// The common guard of the indexed methods: it asserts, and by its result lets them fall back to a
// default or do nothing.
bool KRFxGeometryState::IsIndexValid(int iIndex) const
{
    const bool bValid = iIndex >= 0 && iIndex < GetGeometryCountPerState();
    ZVL_ASSERT_AS(bValid, "iIndex >= 0 && iIndex < GetGeometryCountPerState()");
    return bValid;
}

void KRFxGeometryState::SetGeometryParts(int iIndex, std::vector<KRFxGeometryPart> parts)
{
    if (!IsIndexValid(iIndex)) return;
    m_geometryParts[static_cast<size_t>(iIndex)] = std::move(parts);
    // The old positions do not fit the new list; an empty index is rebuilt by the next
    // FindPartIndex.
    m_partIndexByID[static_cast<size_t>(iIndex)].clear();
}

std::vector<KRFxGeometryPart> KRFxGeometryState::GetGeometryParts(int iIndex) const
{
    return IsIndexValid(iIndex) ? m_geometryParts[static_cast<size_t>(iIndex)] : std::vector<KRFxGeometryPart>();
}

void KRFxGeometryState::AddGeometryPart(int iIndex, const KRFxGeometryPart& part)
{
    if (!IsIndexValid(iIndex)) return;
    m_geometryParts[static_cast<size_t>(iIndex)].push_back(part);
    // The first part with an ID keeps its place; a new ID joins a built index.
    std::unordered_map<int, int>& index = m_partIndexByID[static_cast<size_t>(iIndex)];
    // An index not built yet must stay empty, or FindPartIndex would take this one entry for the
    // whole list.
    if (!index.empty())
        index.emplace(part.partID, static_cast<int>(m_geometryParts[static_cast<size_t>(iIndex)].size()) - 1);
}

int KRFxGeometryState::GetPartCount(int iIndex) const
{
    return IsIndexValid(iIndex) ? static_cast<int>(m_geometryParts[static_cast<size_t>(iIndex)].size()) : 0;
}

KRFxGeometryPart KRFxGeometryState::GetPart(int iIndex, int iPartIndex) const
{
    if (!IsIndexValid(iIndex)) return KRFxGeometryPart();
    const std::vector<KRFxGeometryPart>& parts = m_geometryParts[static_cast<size_t>(iIndex)];
    const bool bValid = iPartIndex >= 0 && static_cast<size_t>(iPartIndex) < parts.size();
    ZVL_ASSERT_AS(bValid, "iPartIndex >= 0 && iPartIndex < GetPartCount(iIndex)");
    return bValid ? parts[static_cast<size_t>(iPartIndex)] : KRFxGeometryPart();
}

// FindPartIndex has checked the geometry index whenever it returns a position, so the access needs
// no check. A default part has block ID -1 but still names a block type, so test the ID, not the
// type.
KRFxGeometryPart KRFxGeometryState::GetPartByID(int iIndex, int iPartID) const
{
    const int iPartIndex = FindPartIndex(iIndex, iPartID);
    return iPartIndex >= 0 ? m_geometryParts[static_cast<size_t>(iIndex)][static_cast<size_t>(iPartIndex)]
                           : KRFxGeometryPart();
}

// Builds the index on the first lookup, though the method is const. For part IDs 3, 8, 3 emplace
// keeps the first of each, 3 at 0 and 8 at 1, so asking for 3 gives 0 and asking for 5 gives -1.
int KRFxGeometryState::FindPartIndex(int iIndex, int iPartID) const
{
    if (!IsIndexValid(iIndex)) return -1;
    const std::vector<KRFxGeometryPart>& parts = m_geometryParts[static_cast<size_t>(iIndex)];
    std::unordered_map<int, int>& index = m_partIndexByID[static_cast<size_t>(iIndex)];
    if (index.empty())
    {
        index.reserve(parts.size());
        for (size_t k = 0; k < parts.size(); ++k) index.emplace(parts[k].partID, static_cast<int>(k));
    }
    const auto it = index.find(iPartID);
    return it == index.end() ? -1 : it->second;
}

// Keeps the order and any duplicates of the parts, as the geometry block compares these lists
// element by element to share generated IDs.
std::vector<int> KRFxGeometryState::GetBlockIDs(int iIndex) const
{
    std::vector<int> ids;
    if (!IsIndexValid(iIndex)) return ids;
    const std::vector<KRFxGeometryPart>& parts = m_geometryParts[static_cast<size_t>(iIndex)];
    ids.reserve(parts.size());
    for (const KRFxGeometryPart& part : parts) ids.push_back(part.blockID);
    return ids;
}

// -1 means that no ID was set, and is also the answer for a bad index.
int KRFxGeometryState::GetAPIGeometryID(int iIndex) const
{
    return IsIndexValid(iIndex) ? m_apiGeometryIDs[static_cast<size_t>(iIndex)] : -1;
}

void KRFxGeometryState::SetAPIGeometryID(int iIndex, int iID)
{
    if (IsIndexValid(iIndex)) m_apiGeometryIDs[static_cast<size_t>(iIndex)] = iID;
}
