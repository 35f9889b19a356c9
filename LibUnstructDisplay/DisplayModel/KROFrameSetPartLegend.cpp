// The part-colour legend of a frame set: one level per part slot (at most
// 25), with the part's id, name and material colour.

#include "DisplayModel/KROFrameSet.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "KROLegendLevel.h"
#include "Foundation/KROString.h"
#include "zvlAssert.h"

#include <algorithm>

namespace {

// The last level, index 24, doubles as the marker for a longer list when its part has no name.
constexpr int kPartLegendMaxLevels = 25;
constexpr KRLegendType kPartLegendType = static_cast<KRLegendType>(2);

unsigned char KRPartLegendByte(float fComponent)
{
    // The value is limited to 0..255 before the cast, because converting a float outside the range
    // of unsigned char is undefined. A component of 0.5 becomes 127.5 and then 127, and 1.2
    // becomes 255.
    const float f = fComponent * 255.0f;
    return static_cast<unsigned char>(f <= 0.0f ? 0.0f : (f >= 255.0f ? 255.0f : f));
}

} // namespace

// Finds the legend or creates it once, then refills its levels on each call, so an existing legend
// object is reused. It answers false only without a database.
bool KRFrameSet::UpdatePartLegend()
{
    if (!m_pDatabase)
        return false;
    KRColorLegendHandler* pHandler = GetLegendHandler();
    // A default result id serves as the key, since this legend belongs to no result.
    KRColorLegend* pLegend = pHandler->Find(kPartLegendType, KRResultID());
    if (!pLegend)
    {
        pLegend = CreateColorLegend();
        pLegend->SetType(kPartLegendType);
        pHandler->AddLegend(pLegend);
        pLegend->SetDescription(KRString("Parts"));
        OnNewLegendCreated(pLegend);
    }
    const int iNumParts = m_apParts.GetSize();
    const int n = std::min(iNumParts, kPartLegendMaxLevels);
    pLegend->SetMode(KR_LEGEND_LEVELS);
    pLegend->SetNumLevels(n, true);
    for (int i = 0; i < n; ++i)
    {
        const KRFrameSetPartAttributes* pAttributes = m_apParts[i];
        if (!pAttributes)
            continue;
        ZVL_ASSERT_RETURN(i < pLegend->GetNumLevels(), true);
        KRLegendLevel& level = pLegend->GetLevel(i);
        const KRFrameSetPartIdent& ident = pAttributes->GetFrameSetPartIdent();
        level.SetID(ident.iPartID);
        level.SetName(GetPartName(i));
        // Truncated, not rounded: the legend shows the colour the part had
        // when it was stored as bytes.
        const KRRGBColor& color = pAttributes->GetMaterial().GetColor();
        level.SetColor(KRByteColor(KRPartLegendByte(color.r), KRPartLegendByte(color.g), KRPartLegendByte(color.b)),
                       255);
        // The generated names are only a fallback for a blank part name. With 40 unnamed parts,
        // level 0 reads "Part" with its model and part id, while level 24 reads "... 40", the
        // total number of parts.
        if (!level.GetName().IsBlank())
            continue;
        if (i == kPartLegendMaxLevels - 1)
            level.SetName(KRString::MakeForm("... %d", iNumParts));
        else
            level.SetName(KRString::MakeForm("Part %d,%d", ident.iModelID, ident.iPartID));
    }
    return true;
}
