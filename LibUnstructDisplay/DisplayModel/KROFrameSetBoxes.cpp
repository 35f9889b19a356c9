// The frame set's box: the union of its frames' boxes plus the
// user-defined box. The common request (transformed parts, stored part
// boxes, no mirror copies) is answered from a cached box until something
// marks it dirty; every other request asks the frames.

#include "DisplayModel/KROFrameSet.h"

#include "DisplayModel/KROFrame.h"
#include "zvlAssert.h"

bool KRFrameSet::GetBoundingBox(KRBox* pBox, bool bExcludeTransformations, bool bUseCached, bool bMirror) const
{
    ZVL_ASSERT_RETURN(pBox, false);
    if (!bExcludeTransformations && bUseCached && !bMirror && !m_boundingBox.IsDirty())
    {
        *pBox = m_boundingBox;
        return true;
    }
    bool bFound = false;
    KRBox frameBox;
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        const KRFrame* pFrame = m_apFrames.GetAt(i);
        if (!pFrame || !pFrame->GetBoundingBox(&frameBox, bExcludeTransformations, bUseCached, bMirror))
            continue;
        if (!bFound)
            pBox->Reset();
        pBox->Add(frameBox);
        bFound = true;
    }
    if (m_userDefinedBoundingBox.IsValid())
    {
        if (!bFound)
            pBox->Reset();
        if (pBox->Add(m_userDefinedBoundingBox))
            bFound = true;
    }
    return bFound;
}

void KRFrameSet::UpdateBoundingBox(bool bForce)
{
    if (!bForce && !m_boundingBox.IsDirty())
        return;
    m_boundingBox.SetDirty(true);
    KRBox box;
    if (GetBoundingBox(&box, false, true, false))
    {
        m_boundingBox = box;
        m_boundingBox.SetDirty(false);
    }
}

void KRFrameSet::SetUserDefinedBoundingBox(const KRBox& box)
{
    m_userDefinedBoundingBox = box;
    m_boundingBox.SetDirty(true);
    m_userDefinedBoundingBox.SetDirty(true);
}
