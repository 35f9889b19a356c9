// The frame set's quick update: every frame gets the task with its own
// index (a frame that must be built afresh builds only itself), inside one
// display-model update bracket so that observers see a single change. The
// bracket is the nesting helper: a quick update started while an update is
// open (the full build that a task-0 fallback runs opens its own) neither
// starts nor ends it twice.

#include "DisplayModel/KROFrameSet.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSetDisplayModelUpdateHelper.h"

void KRFrameSet::QuickUpdate(KRQuickUpdateTask task)
{
    KRFrameSetDisplayModelUpdateHelper updating(this);
    const int iNumFrames = GetNumFrames();
    for (int i = 0; i < iNumFrames; ++i)
        if (KRFrame* pFrame = GetFrame(i))
            pFrame->QuickUpdate(task, i);
}
