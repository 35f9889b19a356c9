#pragma once

// KRFEMGeometryPartLookup: shows a geometry to the item resolver. A geometry
// has parts by index (GetNumParts, GetPart, GetPartIndex of a part id), each
// with an optional node set (KRNodes) and an optional element block that
// finds its elements by user id. Node ids go through the node set's bulk
// lookup; element ids through the block's bulk lookup.

#include "Database/KROFEMItemIndexResolver.h"
#include "Foundation/KRONodes.h"

template <class Geometry>
class KRFEMGeometryPartLookup final : public KRFEMItemIndexResolver::PartLookup
{
public:
    explicit KRFEMGeometryPartLookup(Geometry& geometry) : m_geometry(geometry) {}

    int GetPartIndex(int iPartID) const override { return m_geometry.GetPartIndex(iPartID); }

    [[nodiscard]] Status FindItemIndices(int iPartIndex, ItemKind eKind, const int* piIDs, int iNumIDs,
                                         int* piIndices) const override
    {
        // Part indices may come from the caller's items: only ask for parts
        // that exist.
        const bool bInRange = iPartIndex >= 0 && iPartIndex < m_geometry.GetNumParts();
        const auto* pPart = bInRange ? m_geometry.GetPart(iPartIndex) : nullptr;
        if (!pPart)
            return NO_PART;
        if (eKind == NODES)
        {
            const KRNodes* pNodes = pPart->GetNodes();
            if (!pNodes)
                return NO_ITEMS;
            pNodes->FindIndices(piIDs, iNumIDs, piIndices);
            return FOUND;
        }
        const auto* pElements = pPart->GetElements();
        if (!pElements)
            return NO_ITEMS;
        pElements->FindIndices(piIDs, iNumIDs, piIndices);
        return FOUND;
    }

private:
    Geometry& m_geometry;
};
