// Item colours from element sets or an element user property. Each set's
// items are kept sorted by (geometry id, part id, item index), so a part
// finds its own items by two binary searches instead of walking every set
// item; the legend's level ids are sorted once so each set finds its level
// by binary search too. Item indices come from files: an element index
// outside the part's elements (or, for face-set parts, a negative source
// index) is skipped, never written.

#include "DisplayParts/KROPartItemColors.h"

#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabase.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROSparseArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// (level id, level index), sorted by id; the first level wins for an id
// that several levels carry.
std::vector<std::pair<int, int>> ItemColorsLevelTable(const KRColorLegend& legend)
{
    KRIntArray aiIDs;
    legend.GetLevelIDs(&aiIDs);
    std::vector<std::pair<int, int>> table;
    table.reserve(size_t(aiIDs.GetNumItems()));
    for (int i = 0; i < aiIDs.GetNumItems(); ++i) table.emplace_back(aiIDs.Get(i), i);
    std::stable_sort(table.begin(), table.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    return table;
}

unsigned short ItemColorsIndexOfLevelID(const KRColorLegend& legend, const std::vector<std::pair<int, int>>& table,
                                        int iID)
{
    auto it = std::lower_bound(table.begin(), table.end(), iID,
                               [](const std::pair<int, int>& entry, int id) { return entry.first < id; });
    return it != table.end() && it->first == iID ? legend.GetColorIndex(it->second) : 0;
}

// Visits the selected sets in order and calls colour(item index, colour
// index) for every element item of the part.
template <class Colour>
void ItemColorsSelectSets(const KRPart& part, const KRColorLegend& legend, const KRDatabase& database, Colour colour)
{
    const KRDataSetManager* pManager = database.GetSetManager();
    ZVL_ASSERT_RETURN(pManager, );
    const KRFrameSet* pFrameSet = part.GetParentFrameSet();
    const KRFrameGenerator* pGenerator = pFrameSet ? pFrameSet->GetGenerator() : nullptr;
    const KRSetMode mode = pGenerator ? pGenerator->GetSetMode() : KR_SET_MODE_NONE;
    std::vector<int> aiIDs;
    if (pGenerator)
    {
        const KRIntArray& aiVisible = pGenerator->GetVisibleSetIDs();
        aiIDs.assign(aiVisible.GetDataPtr(), aiVisible.GetDataPtr() + aiVisible.GetNumItems());
    }
    if (mode == KR_SET_MODE_HIDE_MEMBERS)
    {
        std::vector<int> aiAll;
        for (int i = 0; i < pManager->GetNumSets(); ++i)
        {
            const KRDataSet* pSet = pManager->GetSet(i);
            if (pSet && std::find(aiIDs.begin(), aiIDs.end(), pSet->GetID()) == aiIDs.end())
                aiAll.push_back(pSet->GetID());
        }
        aiIDs.swap(aiAll);
    }
    std::vector<int> aiSetIndices;
    if (!aiIDs.empty() && mode != KR_SET_MODE_NONE)
    {
        for (int iID : aiIDs)
        {
            const int iIndex = pManager->GetSetIndex(iID);
            if (iIndex >= 0)
                aiSetIndices.push_back(iIndex);
        }
        std::sort(aiSetIndices.begin(), aiSetIndices.end());
    }
    else
    {
        for (int i = 0; i < pManager->GetNumSets(); ++i) aiSetIndices.push_back(i);
    }

    const std::vector<std::pair<int, int>> levels = ItemColorsLevelTable(legend);
    const KRPartInstanceID id = part.GetID();
    const KRDataSetItem first(id.iGeometryID, id.iID, INT_MIN);
    const KRDataSetItem last(id.iGeometryID, id.iID, INT_MAX);
    for (int iSetIndex : aiSetIndices)
    {
        const KRDataSet* pSet = pManager->GetSet(iSetIndex);
        if (!pSet || pSet->GetType() != KR_ITEM_ELEMENT)
            continue;
        const unsigned short usColor = ItemColorsIndexOfLevelID(legend, levels, pSet->GetID());
        const std::vector<KRDataSetItem>& items = pSet->itemSet();
        auto it = std::lower_bound(items.begin(), items.end(), first);
        auto end = std::upper_bound(it, items.end(), last);
        for (; it != end; ++it) colour(it->GetElementIndex(), usColor);
    }
}

// Replaces the array when its count differs; null for 0.
void ItemColorsResize(unsigned short** ppIndices, int* piCount, int iCount)
{
    if (*ppIndices && *piCount == iCount)
        return;
    delete[] *ppIndices;
    *ppIndices = iCount > 0 ? new unsigned short[size_t(iCount)]() : nullptr;
    *piCount = iCount;
}

} // namespace

void KRPartItemColors::ComputeItemColorIndices(const KRPart* pPart, const KRColorLegend* pLegend,
                                               const KRDatabase* pDatabase)
{
    ZVL_ASSERT_RETURN(pPart && pLegend && pDatabase, );
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    if (!pDataPart)
        return;
    const KRDataFEMElements* pElements = pDataPart->GetElements();
    if (!pElements)
    {
        ComputeItemColorIndicesIFS(pPart, pLegend, pDatabase);
        return;
    }
    const int iNumPolygons = pPart->GetNumPolygons();
    if (iNumPolygons == 0)
        return;
    const int iNumElements = pElements->GetNumElements();
    const int* piProperties = nullptr;
    if (m_source == KR_ITEM_COLOR_SOURCE_USER_PROPERTY)
    {
        const KRIntArray* paiProperties =
            m_iSourceID >= 0 && m_iSourceID < pElements->GetNumUserProperties()
                ? pElements->GetUserPropertiesArray(m_iSourceID)
                : nullptr;
        if (!paiProperties)
            return;
        piProperties = paiProperties->GetNumItems() >= iNumElements ? paiProperties->GetDataPtr() : nullptr;
    }
    ItemColorsResize(&m_pPolygonColorIndices, &m_iNumPolygonColorIndices, iNumPolygons);
    ItemColorsResize(&m_pElementColorIndices, &m_iNumElementColorIndices, iNumElements);
    unsigned short* pusElements = m_pElementColorIndices;

    if (m_source == KR_ITEM_COLOR_SOURCE_ELEMENT_SETS)
    {
        std::fill(pusElements, pusElements + iNumElements, (unsigned short)0);
        ItemColorsSelectSets(*pPart, *pLegend, *pDatabase, [&](int e, unsigned short usColor) {
            // Set items come from files: an index outside the elements is skipped.
            if (e >= 0 && e < iNumElements && pusElements[e] == 0)
                pusElements[e] = usColor;
        });
    }
    else if (m_source == KR_ITEM_COLOR_SOURCE_USER_PROPERTY)
    {
        const std::vector<std::pair<int, int>> levels = ItemColorsLevelTable(*pLegend);
        for (int e = 0; e < iNumElements; ++e)
        {
            const int iValue = piProperties ? piProperties[e] : pElements->GetUserProperty(m_iSourceID, e);
            pusElements[e] = ItemColorsIndexOfLevelID(*pLegend, levels, iValue);
        }
    }
    for (int m = 0; m < iNumPolygons; ++m)
    {
        const int e = pPart->GetElementFromPolygon(m);
        m_pPolygonColorIndices[m] = e >= 0 && e < iNumElements ? pusElements[e] : 0;
    }
}

void KRPartItemColors::ComputeItemColorIndicesIFS(const KRPart* pPart, const KRColorLegend* pLegend,
                                                  const KRDatabase* pDatabase)
{
    ZVL_ASSERT_RETURN(pPart && pLegend && pDatabase, );
    const int iNumPolygons = pPart->GetNumPolygons();
    if (iNumPolygons == 0)
        return;
    ItemColorsResize(&m_pPolygonColorIndices, &m_iNumPolygonColorIndices, iNumPolygons);
    delete[] m_pElementColorIndices;
    m_pElementColorIndices = nullptr;
    m_iNumElementColorIndices = 0;
    KROSparseArray<unsigned short> colors(0);
    static_cast<void>(colors.SetChunkSize(8192)); // a fresh array takes any positive size
    if (m_source == KR_ITEM_COLOR_SOURCE_ELEMENT_SETS)
    {
        ItemColorsSelectSets(*pPart, *pLegend, *pDatabase, [&](int i, unsigned short usColor) {
            // Negative source indices from a file are skipped.
            if (i >= 0 && colors.GetAt(i) == 0)
                colors.SetAt(i, usColor);
        });
    }
    else if (m_source == KR_ITEM_COLOR_SOURCE_USER_PROPERTY)
    {
        std::fill(m_pPolygonColorIndices, m_pPolygonColorIndices + iNumPolygons, (unsigned short)0);
        ZVL_FAIL_MSG("Not implemented");
        return;
    }
    for (int m = 0; m < iNumPolygons; ++m)
    {
        const int i = pPart->GetElementFromPolygon(m);
        m_pPolygonColorIndices[m] = i < 0 ? 0 : colors.GetAt(i);
    }
}
