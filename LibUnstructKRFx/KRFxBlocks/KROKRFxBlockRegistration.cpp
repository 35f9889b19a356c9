// The block classes enter the database folder's block factory
// (KRFx/KROKRFxBlockFactory.h) here, so that the folder needs none of their
// headers. The kinds without a class (textures, user data, directions,
// per-element properties) have no maker.

#include "KRFx/KROKRFxBlockFactory.h"

#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"

// Pairs each block kind with the maker template instantiated for its class. The pairing has to
// agree with the type the class gives itself: the KRFx2DPlotDataBlock constructor sets m_eType to
// KRFX_BLOCK_PLOT_2D, and the class is registered under that same constant. A new block class
// needs its header included above, because the maker constructs the block and so needs the full
// class definition, and a line here.
void KRFxRegisterBlockKinds(KRFxBlockFactory& factory)
{
    factory.Register(KRFX_BLOCK_NODES, KRFxMakeBlock<KRFxNodeBlock>);
    factory.Register(KRFX_BLOCK_INDEXED_FACE_SET, KRFxMakeBlock<KRFxIndexedFaceSetBlock>);
    factory.Register(KRFX_BLOCK_ELEMENTS, KRFxMakeBlock<KRFxElementBlock>);
    factory.Register(KRFX_BLOCK_GEOMETRY, KRFxMakeBlock<KRFxGeometryBlock>);
    factory.Register(KRFX_BLOCK_RESULT_VALUES, KRFxMakeBlock<KRFxResultValuesBlock>);
    // KRFxDatabase::GetResultBlockByID searches this kind and casts what it finds to
    // KRFxResultBlock. With another class registered here, such as the similarly named
    // KRFxResultValuesBlock, the cast would fail and the lookup would return null.
    factory.Register(KRFX_BLOCK_RESULTS, KRFxMakeBlock<KRFxResultBlock>);
    factory.Register(KRFX_BLOCK_CROSS_SECTIONS, KRFxMakeBlock<KRFxCrossSectionsBlock>);
    factory.Register(KRFX_BLOCK_STATE_INFO, KRFxMakeBlock<KRFxStateInfoBlock>);
    factory.Register(KRFX_BLOCK_SET, KRFxMakeBlock<KRFxSetBlock>);
    factory.Register(KRFX_BLOCK_PLOT_2D, KRFxMakeBlock<KRFx2DPlotDataBlock>);
    factory.Register(KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES, KRFxMakeBlock<KRFxTransformationResultValuesBlock>);
    // GetTransformationResultBlockByID skips a block whose GetType() is not this kind and then
    // uses a static_cast, so the class named here must be the one that cast expects.
    factory.Register(KRFX_BLOCK_TRANSFORMATION_RESULTS, KRFxMakeBlock<KRFxTransformationResultsBlock>);
    factory.Register(KRFX_BLOCK_PRECOMPUTED_ITEM, KRFxMakeBlock<KRFxPrecomputedItemBlock>);
    factory.Register(KRFX_BLOCK_POSITION_RESULT_VALUES, KRFxMakeBlock<KRFxPositionResultValuesBlock>);
    factory.Register(KRFX_BLOCK_GEOMETRY_INFO, KRFxMakeBlock<KRFxGeometryInfoBlock>);
    factory.Register(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, KRFxMakeBlock<KRFxPrecomputedCuttingPlaneBlock>);
    factory.Register(KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, KRFxMakeBlock<KRFxPrecomputedIsosurfaceBlock>);
    factory.Register(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, KRFxMakeBlock<KRFxPrecomputedParticleTraceGroupBlock>);
    factory.Register(KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, KRFxMakeBlock<KRFxPrecomputedIsovolumeBlock>);
}
