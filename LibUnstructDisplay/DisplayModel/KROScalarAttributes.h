#pragma once

// KRScalarAttributes: the fringe settings of one part slot of a frame set.
// Setters follow the rule of KROPartAttributeRecord.h.

#include "Foundation/KROColor.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "KROPartAttributeRecord.h"

// How a part's fringes are coloured.
enum KRFringesDisplayType : int
{
    KR_FRINGES_RESULT = 0,
    KR_FRINGES_NODE_AVERAGE = 1,
    KR_FRINGES_ITEM_COLORS = 2,
    KR_FRINGES_AUTO = 3,
    KR_FRINGES_NONE = 4
};

class KRScalarAttributes : public KRPartAttributeRecord
{
public:
    KRScalarAttributes();
    KRScalarAttributes(const KRScalarAttributes&) = default;
    KRScalarAttributes& operator=(const KRScalarAttributes&) = default;
    void Copy(const KRScalarAttributes& other) { *this = other; }
    void SetDefaults();

    bool GetFringes() const { return m_bFringes; }
    bool SetFringes(bool b) { return Store(m_bFringes, b, KR_PB_PA_DRAW_FRINGE_COLORS); }
    KRFringesDisplayType GetFringesType() const { return m_fringesType; }
    bool SetFringesType(KRFringesDisplayType t) { return Store(m_fringesType, t, KR_PI_PA_FRINGES_TYPE); }
    // The colour of a part without result values while fringes are on.
    const KRByteColor& GetAllUndefinedColor() const { return m_allUndefinedColor; }
    bool SetAllUndefinedColor(const KRByteColor& c) { return Store(m_allUndefinedColor, c, KR_PC_PA_ALL_UNDEFINED_COLOR); }
    bool GetContourLines() const { return m_bContourLines; }
    bool SetContourLines(bool b) { return Store(m_bContourLines, b, KR_PB_PA_CONTOUR_LINES); }

private:
    bool m_bFringes;
    KRFringesDisplayType m_fringesType;
    KRByteColor m_allUndefinedColor;
    bool m_bContourLines;
};
