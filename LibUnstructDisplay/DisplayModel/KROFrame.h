#pragma once

// KRFrame: one picture of the simulation: the display parts of one data
// state (one per model part, indexed by part index) and that state's
// computed features. The frame owns its parts; its frame set owns it.

#include "KROBoundingBox.h"
#include "KROIdentifiers.h"
#include "KROTemplateArray.h"

class KRDataState;
class KRFrameSet;
class KRPart;
class KRPartInstanceIDArray;

class KRPartPtrArray : public KROArray<KRPart*, KRPart*>
{
};

enum KRFrameType : int
{
    KR_FRAME_TYPE_STATE = 0,
    KR_FRAME_TYPE_INTERPOLATED = 1,
    KR_FRAME_TYPE_MODE_SHAPE = 2
};

class KRFrame
{
public:
    KRFrame();
    virtual ~KRFrame();
    KRFrame(const KRFrame&) = delete;
    KRFrame& operator=(const KRFrame&) = delete;

    virtual KRFrame* Clone() const;

    void SetParent(KRFrameSet* pFrameSet) { m_pParent = pFrameSet; }
    KRFrameSet* GetParent() { return m_pParent; }
    const KRFrameSet* GetParent() const { return m_pParent; }

    void SetDataStateID(int iStateID) { m_iDataStateID = iStateID; }
    // A mode-shape frame adds its position in the frame list to the stored id.
    int GetDataStateID() const;

    KRFrameType GetFrameType() const { return m_frameType; }
    void SetFrameType(KRFrameType type) { m_frameType = type; }

    int GetNumParts() const { return m_apParts.GetSize(); }
    KRPart* GetPart(int iIndex);
    const KRPart* GetPart(int iIndex) const;
    bool SetNumParts(int iNumParts);
    void SetPart(int iIndex, KRPart* pPart);

protected:
    void CopyMembers(const KRFrame& other);

    int m_iDataStateID;
    KRFrameType m_frameType;
    float m_fModeShapeInterpolationFactor;
    KRPartPtrArray m_apParts;
    KRBox m_boundingBox;
    KRFrameSet* m_pParent;
};
