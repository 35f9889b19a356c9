// The built-in level colours that the KRFx legacy property converter asks
// for (KRFxProperties/KROKRFxLegendLevelColors.h): a new legend in levels
// mode is given the level count and the colouring, and its levels' top
// colours are read back, so the converter sees exactly what a legend shows.

#include "KRFxProperties/KROKRFxLegendLevelColors.h"

#include "KROColorLegend.h"
#include "zvlRef.h"

std::vector<KRByteColor> KRFxBuiltInLevelTopColors(int iNumLevels, int iColoring)
{
    std::vector<KRByteColor> colors;
    if (iNumLevels <= 0)
        return colors;
    zvl::ref<KRColorLegend> pLegend = new KRColorLegend;
    pLegend->SetMode(KR_LEGEND_LEVELS);
    pLegend->SetNumLevels(iNumLevels, true);
    pLegend->SetLegendColoring(static_cast<KRLegendColoring>(iColoring), true);
    colors.reserve(static_cast<size_t>(pLegend->GetNumLevels()));
    for (int i = 0; i < pLegend->GetNumLevels(); ++i)
        colors.push_back(pLegend->GetLevel(i).GetTopColor());
    return colors;
}
