/*
 * Reads the frame set's updating flag once, at construction, and lets that answer steer both ends.
 */
#include "DisplayModel/KROFrameSetDisplayModelUpdateHelper.h"

#include "DisplayModel/KROFrameSet.h"

// A null frame set counts as already being updated, so neither end touches the pointer.
KRFrameSetDisplayModelUpdateHelper::KRFrameSetDisplayModelUpdateHelper(KRFrameSet* pFrameSet)
    : m_pFrameSet(pFrameSet), m_bWasAlreadyBeingUpdated(pFrameSet ? pFrameSet->GetDisplayModelBeingUpdated() : true)
{
    if (!m_bWasAlreadyBeingUpdated)
        m_pFrameSet->OnStartUpdateDisplayModel();
}

KRFrameSetDisplayModelUpdateHelper::~KRFrameSetDisplayModelUpdateHelper()
{
    if (!m_bWasAlreadyBeingUpdated)
        m_pFrameSet->OnEndUpdateDisplayModel();
}
