// The result, state and presentation blocks enter the parser's block
// factory (KRF/KROKRFBlockFactory.h) here, so that the parser folder needs
// none of this folder's headers. Both property keywords make the same block.

#include "KRF/KROKRFBlockFactory.h"

#include "KRFBlocks/KROKRF2DPlotDataBlock.h"
#include "KRFBlocks/KROKRF2DPlotSeriesBlock.h"
#include "KRFBlocks/KROKRFCrossections.h"
#include "KRFBlocks/KROKRFDirections.h"
#include "KRFBlocks/KROKRFElementPropertiesBlock.h"
#include "KRFBlocks/KROKRFPositionResultBlock.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "KRFBlocks/KROKRFTovrexCommandBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "KRFBlocks/KROKRFTovrexVisibilityBlock.h"
#include "KRFBlocks/KROKRFTransformationBlock.h"
#include "KRFBlocks/KROKRFTransformationResultBlock.h"
#include "KRFBlocks/KROKRFUserBlock.h"
#include "KRFBlocks/KROKRFViewpointBlock.h"

// Pairs each block type id with the KRFMakeBlock instance for its class. The instances are handed
// over without being called, so no block is made here; that is left to the factory. Each id
// appears once, so the lines do not depend on their order. A new block type of this folder needs
// its include above and a line here.
void KRFRegisterResultBlocks(KRFBlockFactory& factory)
{
    factory.Register(KRF_RESULTS, KRFMakeBlock<KRFResultBlock>);
    factory.Register(KRF_TOVREXSTATEINFO, KRFMakeBlock<KRFTovrexStateInfoBlock>);
    factory.Register(KRF_TOVREXSCALAR, KRFMakeBlock<KRFTovrexScalarBlock>);
    factory.Register(KRF_TOVREXVECTOR, KRFMakeBlock<KRFTovrexVectorBlock>);
    factory.Register(KRF_TOVREXDISPLACEMENT, KRFMakeBlock<KRFTovrexDisplacementBlock>);
    // Three ids with similar names lead to three different classes: this one,
    // KRF_TRANSFORMATIONRESULT and KRF_TRANSFORMATIONS. The same holds for KRF_POSITIONRESULTS and
    // KRF_TOVREXPOSITIONRESULT, so take care which id a class is paired with.
    factory.Register(KRF_TOVREXTRANSFORMATION, KRFMakeBlock<KRFTovrexTransformationBlock>);
    factory.Register(KRF_TRANSFORMATIONRESULT, KRFMakeBlock<KRFTransformationResultBlock>);
    factory.Register(KRF_POSITIONRESULTS, KRFMakeBlock<KRFPositionResultBlock>);
    factory.Register(KRF_TRANSFORMATIONS, KRFMakeBlock<KRFTransformationBlock>);
    factory.Register(KRF_TOVREXVISIBILITY, KRFMakeBlock<KRFTovrexVisibilityBlock>);
    factory.Register(KRF_TOVREXPOSITIONRESULT, KRFMakeBlock<KRFTovrexPositionResultBlock>);
    factory.Register(KRF_SET, KRFMakeBlock<KRFSetBlock>);
    factory.Register(KRF_ELEMENTPROPERTIES, KRFMakeBlock<KRFElementPropertiesBlock>);
    factory.Register(KRF_TEXTURES, KRFMakeBlock<KRFTextureBlock>);
    factory.Register(KRF_USER, KRFMakeBlock<KRFUserBlock>);
    factory.Register(KRF_PROPERTIES, KRFMakeBlock<KRFPropertiesBlock>);
    factory.Register(KRF_PROPERTIES_NEW, KRFMakeBlock<KRFPropertiesBlock>);
    factory.Register(KRF_CROSSECTIONS, KRFMakeBlock<KRFCrossections>);
    factory.Register(KRF_DIRECTIONS, KRFMakeBlock<KRFDirections>);
    factory.Register(KRF_2DPLOTDATA, KRFMakeBlock<KRF2DPlotDataBlock>);
    // The id has to be the one that the KRF2DPlotSeriesBlock constructor stores in m_blockType, or
    // a block made for this id would report another type. KRF_2DPLOTDATA above is a separate block
    // with a class of its own.
    factory.Register(KRF_2DPLOTSERIES, KRFMakeBlock<KRF2DPlotSeriesBlock>);
    factory.Register(KRF_VIEWPOINTS, KRFMakeBlock<KRFViewpointBlock>);
    factory.Register(KRF_TOVREXCOMMANDS, KRFMakeBlock<KRFTovrexCommandBlock>);
}
