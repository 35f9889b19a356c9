#pragma once

// KRFrameSetDisplayModelUpdateHelper: brackets a display-model update of a
// frame set. The outermost helper on a frame set starts the update when it
// is made and ends it when it goes; nested helpers do nothing, so the frame
// set sees one start and one end per update on every return path.

class KRFrameSet;

class KRFrameSetDisplayModelUpdateHelper
{
public:
    explicit KRFrameSetDisplayModelUpdateHelper(KRFrameSet* pFrameSet);
    ~KRFrameSetDisplayModelUpdateHelper();
    KRFrameSetDisplayModelUpdateHelper(const KRFrameSetDisplayModelUpdateHelper&) = delete;
    KRFrameSetDisplayModelUpdateHelper& operator=(const KRFrameSetDisplayModelUpdateHelper&) = delete;

private:
    KRFrameSet* m_pFrameSet;
    bool m_bWasAlreadyBeingUpdated;
};
