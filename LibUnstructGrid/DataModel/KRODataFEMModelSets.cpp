// Element selection of a FEM model into data sets. Each part is walked once
// in element order and every selected element is appended to a bulk
// addition, which merges once into the set: inserting element by element
// would move the members behind each insertion, quadratic when parts are not
// met in ascending id order or several models select into one set.
//
// Accepted user-property values are looked up in a sorted copy, so a long
// list costs a binary search per element instead of a scan.

#include "DataModel/KRODataFEMModel.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "Foundation/KROIntArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <vector>

namespace {

// The per-part slot of a result, null where it has fewer slots than the
// geometry has parts.
const KRDataPartScalarResult* PartValues(const KRDataScalarResult& result, int iPartIndex)
{
    return iPartIndex < result.GetNumParts() ? result.GetPart(iPartIndex) : nullptr;
}

bool PartMatches(const KRDataFEMPart& part, int iPartID)
{
    return iPartID == -1 || part.GetID() == iPartID;
}

} // namespace

bool KRDataFEMModel::AddToSetByScalar(KRDataSet* pSet, KRResultID scalarID, int iPartID, KRRealRange range) const
{
    ZVL_ASSERT_RETURN(pSet, false);
    KRDataSetBulkAdd bulk(*pSet);
    const bool bResult = AddToSetByScalar(bulk, scalarID, iPartID, range);
    bulk.Commit();
    return bResult;
}

bool KRDataFEMModel::AddToSetByUserProperty(KRDataSet* pSet, int iUserProperty, int iPartID,
                                            const KRIntArray& aiAcceptedValues) const
{
    ZVL_ASSERT_RETURN(pSet, false);
    KRDataSetBulkAdd bulk(*pSet);
    const bool bResult = AddToSetByUserProperty(bulk, iUserProperty, iPartID, aiAcceptedValues);
    bulk.Commit();
    return bResult;
}

bool KRDataFEMModel::AddToSetByScalar(KRDataSetBulkAdd& bulk, KRResultID scalarID, int iPartID,
                                      KRRealRange range) const
{
    const KRDataScalarResult* pScalar = GetScalarByID(scalarID);
    if (!pScalar || !m_pGeometry)
        return false;
    if (bulk.GetType() != KR_ITEM_ELEMENT)
        return true;
    for (int i = 0; i < m_pGeometry->GetNumParts(); ++i)
    {
        const KRDataFEMPart* pPart = m_pGeometry->GetPart(i);
        const KRDataPartScalarResult* pValues = PartValues(*pScalar, i);
        const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
        if (!pValues || !pElements || !PartMatches(*pPart, iPartID))
            continue;
        const KRPartID partID = pPart->GetPartID();
        const int iNumElements = pElements->GetNumElements();
        for (int e = 0; e < iNumElements; ++e)
        {
            const double fValue = pValues->GetElementValue(e, pElements, nullptr, KR_INTERPOLATION_AVERAGE, nullptr);
            if (range.ValueInRange(fValue))
                bulk.Add(KRDataSetItem(partID, e));
        }
    }
    return true;
}

bool KRDataFEMModel::AddToSetByUserProperty(KRDataSetBulkAdd& bulk, int iUserProperty, int iPartID,
                                            const KRIntArray& aiAcceptedValues) const
{
    if (bulk.GetType() != KR_ITEM_ELEMENT || !m_pGeometry)
        return false;
    if (aiAcceptedValues.GetNumItems() == 0)
        return true;
    std::vector<int> aiAccepted(aiAcceptedValues.GetDataPtr(),
                                aiAcceptedValues.GetDataPtr() + aiAcceptedValues.GetNumItems());
    std::sort(aiAccepted.begin(), aiAccepted.end());
    for (int i = 0; i < m_pGeometry->GetNumParts(); ++i)
    {
        const KRDataFEMPart* pPart = m_pGeometry->GetPart(i);
        const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
        const KRIntArray* paiValues = pElements ? pElements->GetUserPropertiesArray(iUserProperty) : nullptr;
        if (!paiValues || !PartMatches(*pPart, iPartID))
            continue;
        // A column read from a file may be shorter than the block: elements
        // past its end have no value.
        const int iNumValued = std::min(paiValues->GetNumItems(), pElements->GetNumElements());
        const int* piValues = paiValues->GetDataPtr();
        const KRPartID partID = pPart->GetPartID();
        for (int e = 0; e < iNumValued; ++e)
            if (std::binary_search(aiAccepted.begin(), aiAccepted.end(), piValues[e]))
                bulk.Add(KRDataSetItem(partID, e));
    }
    return true;
}
