#pragma once

// KRFxGeometryState: the geometries of one state of a Geometry block: per
// geometry index an optional API geometry ID and the list of parts. The
// geometry count is fixed at construction. Parts are found by ID through a
// per-geometry index built on first use and dropped when the list changes,
// since a geometry's loads and its results ask for part after part.

#include "KRFxBlocks/KROKRFxGeometryPart.h"
#include "Foundation/KROTemplateArray.h"

#include <unordered_map>
#include <vector>

class KRFxGeometryState
{
public:
    KRFxGeometryState(int iStateID, int iGeometryCount);

    int GetStateID() const { return m_iStateID; }
    int GetGeometryCountPerState() const { return static_cast<int>(m_apiGeometryIDs.size()); }
    void SetGeometryParts(int iIndex, std::vector<KRFxGeometryPart> parts);
    std::vector<KRFxGeometryPart> GetGeometryParts(int iIndex) const;
    void AddGeometryPart(int iIndex, const KRFxGeometryPart& part);
    int GetPartCount(int iIndex) const;
    KRFxGeometryPart GetPart(int iIndex, int iPartIndex) const;
    // The first part with the ID, or a default part.
    KRFxGeometryPart GetPartByID(int iIndex, int iPartID) const;
    // The position of the first part with the ID, or -1.
    int FindPartIndex(int iIndex, int iPartID) const;
    std::vector<int> GetBlockIDs(int iIndex) const;
    int GetAPIGeometryID(int iIndex) const;
    void SetAPIGeometryID(int iIndex, int iID);

private:
    [[nodiscard]] bool IsIndexValid(int iIndex) const;

    int m_iStateID;
    std::vector<int> m_apiGeometryIDs;
    std::vector<std::vector<KRFxGeometryPart>> m_geometryParts;
    // Per geometry index: part ID to the position of its first part; empty
    // until asked.
    mutable std::vector<std::unordered_map<int, int>> m_partIndexByID;
};

// Frees only its pointer storage; the Geometry block deletes the states.
class KRFxGeometryStatePtrArray : public KROArray<KRFxGeometryState*, KRFxGeometryState*>
{
};
