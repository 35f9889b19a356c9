// The element flags of a display part and its element-set extraction. The
// frame generator decides per element whether it is hidden by a visibility
// result, outside the visible sets or filtered out by its scalar value; the
// data model's computations skip elements by those bytes. Flags are made
// only when one of the three applies, so an ordinary part pays nothing.

#include "DisplayParts/KROPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROMatrix4.h"
#include "Algorithms/KROPartitioner.h"
#include "zvlAssert.h"

#include <cstring>
#include <memory>

zvl::ref<zvl::Array<unsigned char>> KRPart::GetElementFlags() const
{
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    const int iNumElements = pElements ? pElements->GetNumElements() : 0;
    if (iNumElements <= 0)
        return nullptr;
    const KRFrameSet* frameSet = GetParentFrameSet();
    ZVL_ASSERT_RETURN(frameSet, nullptr);
    const KRFrameGenerator* frameGenerator = frameSet->GetGenerator();
    ZVL_ASSERT_RETURN(frameGenerator, nullptr);
    if (frameGenerator->GetVisibleSetIDs().GetNumItems() == 0 &&
        !frameGenerator->IsScalarFilteringEnabledForPart(GetFrameSetPartIdent()) &&
        frameGenerator->GetVisibilityResultID() < 0)
        return nullptr;
    zvl::ref<zvl::Array<unsigned char>> flags = new zvl::Array<unsigned char>(static_cast<size_t>(iNumElements));
    // Defined bytes even where the generator leaves them untouched.
    std::memset(flags->ptr(), 0, flags->size());
    frameGenerator->ComputeElementFlags(m_pParentFrame, this, flags->ptr());
    return flags;
}

bool KRPart::ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet, bool bUseElementFlags) const
{
    if (!m_pDataPart)
        return false;
    const KRFrameSet* pFS = GetParentFrameSet();
    ZVL_ASSERT_RETURN(pFS, false);
    const KRFrameGenerator* pGenerator = pFS->GetGenerator();
    ZVL_ASSERT_RETURN(pGenerator, false);

    unsigned char ubMask = 0;
    unsigned char ubCriterion = 0;
    zvl::ref<zvl::Array<unsigned char>> flags;
    const KRDataFEMElements* pElements = m_pDataPart->GetElements();
    const int iNumElements = pElements ? pElements->GetNumElements() : 0;
    if (bUseElementFlags && iNumElements > 0)
    {
        ubMask = pGenerator->GetElementVisibleMask();
        ubCriterion = pGenerator->GetElementVisibleCriterion();
        flags = new zvl::Array<unsigned char>(static_cast<size_t>(iNumElements));
        std::memset(flags->ptr(), 0, flags->size());
        pGenerator->ComputeElementFlags(m_pParentFrame, this, flags->ptr());
    }
    const unsigned char* pubFlags = flags.notNull() ? flags->ptr() : nullptr;
    const KRNodes* pNodes = GetCurrentNodes();

    KRMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix))
    {
        // The region moves into the part's space rather than every node
        // into the region's.
        ZVL_ASSERT_RETURN(pPartitioner, false);
        std::unique_ptr<KRPartitioner> local(pPartitioner->Clone());
        ZVL_ASSERT_RETURN(local, false);
        local->Transform(matrix.GetInverse());
        return m_pDataPart->ExtractSet(local.get(), pSet, pubFlags, ubMask, ubCriterion, pNodes);
    }
    return m_pDataPart->ExtractSet(pPartitioner, pSet, pubFlags, ubMask, ubCriterion, pNodes);
}
