#pragma once

// KRPart: the display part, one model part of one state as shown in one
// frame. It computes nothing itself: it holds references to the model-side
// data (data part, nodes), to the frame's result holders, to render index
// and vertex data shared between frames and to the render parts built from
// them. A clone shares every holder and the render data with its source.

#include "KROBoundingBox.h"
#include "KROIdentifiers.h"

class KRFrame;
class KRFrameSet;

class KRPart
{
public:
    KRPart();
    virtual ~KRPart();
    KRPart(const KRPart&) = delete;
    KRPart& operator=(const KRPart&) = delete;

    KRPart* Clone() const;

    int GetPartIndex() const { return m_iPartIndex; }
    void SetPartIndex(int iIndex) { m_iPartIndex = iIndex; }
    KRPartInstanceID GetID() const;
    void SetID(const KRPartInstanceID& id);
    KRFrameSetPartIdent GetFrameSetPartIdent() const;
    void SetParentFrame(KRFrame* pFrame) { m_pParentFrame = pFrame; }
    KRFrame* GetParentFrame() const;

protected:
    void CopyMembers(const KRPart& other);

    int m_iPartIndex;
    KRPartInstanceID m_partID;
    KRBox m_boundingBox;
    KRFrame* m_pParentFrame;
};
