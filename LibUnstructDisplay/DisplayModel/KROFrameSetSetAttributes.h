#pragma once

// KRFrameSetSetAttributes: how one element or node set of the database is
// shown: the set's id and its colour. The frame set keeps one record per
// set, rebuilt from the database by KRFrameSet::UpdateSetAttributes.

#include "Foundation/KROColor.h"

class KRFrameSetSetAttributes
{
public:
    // Palette entry 0 and no id (-1).
    KRFrameSetSetAttributes();
    virtual ~KRFrameSetSetAttributes();
    KRFrameSetSetAttributes(const KRFrameSetSetAttributes&) = delete;
    KRFrameSetSetAttributes& operator=(const KRFrameSetSetAttributes&) = delete;

    virtual void Copy(const KRFrameSetSetAttributes& other);
    // The palette colour of the index; the id stays.
    virtual void SetDefaultAttributes(int iIndex);

    // Entry i modulo 13 of the set palette; entry 0 for i < 0.
    static KRByteColor GetDefaultSetColor(int iIndex);

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRByteColor GetColor() const { return m_color; }
    void SetColor(KRByteColor color) { m_color = color; }

private:
    int m_iID;
    KRByteColor m_color;
};
