// Element-set extraction over a frame: every visible part adds the elements
// the partitioner's region holds (honouring the generator's element
// visibility), then the set is sorted once.

#include "DisplayModel/KROFrame.h"

#include "DataModel/KRODataSets.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"

bool KRFrame::ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet, bool bIntersectableOnly) const
{
    const int iNumParts = m_apParts.GetSize();
    for (int i = 0; i < iNumParts; ++i)
    {
        const KRPart* pPart = m_apParts[i];
        if (!pPart)
            continue;
        const KRFrameSetPartAttributes* pAttributes = pPart->GetPartAttributes();
        if (!pAttributes || !pAttributes->GetPartAttributes().GetVisible())
            continue;
        if (bIntersectableOnly && !pAttributes->GetPartAttributes().GetIntersectable())
            continue;
        if (!pPart->ExtractSet(pPartitioner, pSet, true))
            return false;
    }
    if (pSet)
        pSet->Sort();
    return true;
}
