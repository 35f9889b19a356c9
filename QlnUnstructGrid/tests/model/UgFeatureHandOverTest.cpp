// The hand-over of features stored in a file when its source is set on a
// model: native files keep planes and isosurfaces as legacy property groups
// (written here with the blocks themselves, next to the feature texts that
// mark them), zipped archives as stored items (written with the block
// classes). Also the trace groups a file stores, matched with the groups a
// host adds, in order.

#include "UgModelTestSupport.h"

#include "../../../LibUnstructGrid/tests/KRFInterface/KRFInterfaceFileSupport.h"
#include "../../../LibUnstructKRFx/tests/KRFxInterface/KRFxModelArchiveSupport.h"

#include "VisualFeatures/qlnUgCuttingPlane_p.h"
#include "VisualFeatures/qlnUgIsosurface_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsovolume.h"
#include "qlnUgParticleTraceGroup.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include <functional>
#include <string>
#include <vector>

using namespace qln::ug;

namespace {

// Writes small files with stored features, opens them through a data source and checks what
// setDataSource puts into the model's lists and the frame set's managers. ugHandOverGroup writes
// one legacy property group, and ugHandOverKrfFile combines several of them into a native file;
// ugHandOverArchive does the same job for zipped archives with precomputed item blocks. Both
// builders can also leave the features out, which gives the second source that a test sets to see
// the first one's features go. No visualization update is run: the hand-over is complete when
// setDataSource returns.
void ugHandOverGroup(KRFParser& writer, int blockId, int classType, const std::vector<int>& context,
                     const std::function<void(KRLegacyPropertyGroupAPI&)>& fill)
{
    KRFPropertiesBlock block(&writer, blockId);
    KRLegacyPropertyGroupAPI& group = *block.GetProperties();
    group.SetClassType(classType);
    for (size_t i = 0; i < context.size(); ++i) group.SetContext(static_cast<int>(i), context[i]);
    if (fill) fill(group);
    EXPECT_TRUE(block.WriteBlock());
}

// The states model with two planes (ids 3 and 4, a third group repeating
// id 3) and two isosurfaces (ids 1 and 2), with the texts that mark them.
std::string ugHandOverKrfFile(bool withFeatures)
{
    // The two variants need different names, because the plain file is written while the source
    // opened on the other one is still in use.
    const std::string name = withFeatures ? "handover-features" : "handover-plain";
    const std::string path = krftest::TempPath(name + ".krfb");
    krftest::WriteFile(path, krftest::WrittenFile(name + "-written", true, false, [&](KRFParser& writer) {
                           krftest::WriteModel(writer, krfres::StatesResultModel(1));
                           // Both variants share the result model, so they differ in the stored
                           // features alone.
                           if (!withFeatures) return;
                           krftest::WriteText(writer, 901, L"%CUTPLANE 3 1\n1 0\n");
                           krftest::WriteText(writer, 902, L"%ISOSURFACE 1 1\n1 0\n");
                           ugHandOverGroup(writer, 901, KR_CT_CUTPLANE, {1, 3}, [](KRLegacyPropertyGroupAPI& g) {
                               // A position is the one geometric value given; the grid spacing is
                               // left out on purpose, and the test expects the default of
                               // KRCutPlaneParameters for it.
                               g.AddVector(KR_PV_CP_POSITION, KRVector(1, 2, 3), false);
                               // -1 stands for no clip plane and reads back as clipping() false;
                               // the second plane stores 0, which reads back as true.
                               g.AddInt(KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID, -1, false);
                           });
                           ugHandOverGroup(writer, 902, KR_CT_CUTPLANE, {1, 4}, [](KRLegacyPropertyGroupAPI& g) {
                               g.AddVector(KR_PV_CP_NORMAL, KRVector(1, 0, 0), false);
                               // The second number of these result ids is not kept: (5, 2) in the
                               // file becomes (5, -1) in the plane's parameters.
                               g.AddResultID(KR_PR_CP_MAP_SCALAR_RES_ID, KRResultID(5, 2), false);
                               g.AddResultID(KR_PR_CP_MAP_VECTOR_RES_ID, KRResultID(3, 2), false);
                               g.AddFloat(KR_PF_CP_GRID_SPACING, 0.5f, false);
                               g.AddInt(KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID, 0, false);
                           });
                           // Refused: id 3 is taken by the first group.
                           ugHandOverGroup(writer, 903, KR_CT_CUTPLANE, {1, 3}, [](KRLegacyPropertyGroupAPI& g) {
                               // Values that differ from the first group's, so that a wrong merge
                               // would show as point (9, 9, 9) or spacing 7 on plane 3.
                               g.AddVector(KR_PV_CP_POSITION, KRVector(9, 9, 9), false);
                               g.AddFloat(KR_PF_CP_GRID_SPACING, 7.0f, false);
                           });
                           // The last context number is the id of the feature to colour, here
                           // plane 3. The second number tells the kinds apart: 2 for planes, and 1
                           // for the isosurface group further down.
                           ugHandOverGroup(writer, 904, KR_CT_PART_ATTRIBUTES, {1, 2, 0, 3}, [](KRLegacyPropertyGroupAPI& g) {
                               g.AddByteColor(KR_PC_PA_PART_COLOR, KRByteColor(255, 0, 0), false);
                           });
                           // Aimed at the same plane as the group before it. The order of the two
                           // blocks matters, since the later colour is the one the test expects to
                           // remain.
                           ugHandOverGroup(writer, 905, KR_CT_PART_ATTRIBUTES, {1, 2, 0, 3}, [](KRLegacyPropertyGroupAPI& g) {
                               g.AddByteColor(KR_PC_PA_DIFFUSE_FRONT, KRByteColor(0, 255, 0), false);
                           });
                           ugHandOverGroup(writer, 906, KR_CT_ISO_SURFACE, {1, 1}, [](KRLegacyPropertyGroupAPI& g) {
                               g.AddFloat(KR_PF_IS_ISO_SCALAR_VALUE, 2.5f, false);
                               // No map scalar is stored with this surface, and the test expects
                               // the iso scalar, result 5, to serve as the map scalar too.
                               g.AddResultID(KR_PR_IS_ISO_SCALAR_RESULT_ID, KRResultID(5, 1), false);
                           });
                           ugHandOverGroup(writer, 907, KR_CT_ISO_SURFACE, {1, 2}, [](KRLegacyPropertyGroupAPI& g) {
                               g.AddResultID(KR_PR_IS_ISO_SCALAR_RESULT_ID, KRResultID(5, 1), false);
                               // Here a map scalar is stored, so 8 has to win over the iso scalar
                               // 5.
                               g.AddResultID(KR_PR_IS_MAP_SCALAR_RESULT_ID, KRResultID(8, 1), false);
                               g.AddResultID(KR_PR_IS_MAP_VECTOR_RESULT_ID, KRResultID(3, 1), false);
                           });
                           // Colours isosurface 2, so the blue must turn up on the model's second
                           // surface.
                           ugHandOverGroup(writer, 908, KR_CT_PART_ATTRIBUTES, {1, 1, 0, 2}, [](KRLegacyPropertyGroupAPI& g) {
                               g.AddByteColor(KR_PC_PA_DIFFUSE_FRONT, KRByteColor(0, 0, 255), false);
                           });
                       }));
    return path;
}

} // namespace

TEST(UgFeatureHandOver, NativeFileHandsItsPlanesAndIsosurfacesToTheModel)
{
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(31);
    ASSERT_TRUE(source->open(ugHandOverKrfFile(true).c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ugtest::ContinueAndRecord record;
    model->setDataSource(source.p());
    // Skipping the refused group is normal handling and must not trip a check.
    EXPECT_EQ(0u, record.count()) << record.all();

    // Pins a mended fault: the group whose id the manager refused is
    // skipped, not applied to the plane that holds the id.
    ASSERT_EQ(2u, model->cuttingPlaneCount());
    // Kept for the whole test: the manager is read again after the second source is set, so it has
    // to outlive the change of source.
    const KRCutPlaneManager* planes = model->m_pimpl->krFrameSet()->GetCutPlaneManager();
    // The model's list and the engine's manager are separate, so both are counted; three groups in
    // the file leave two planes in each.
    ASSERT_EQ(2, planes->GetNumPlanes());
    const CuttingPlane* first = model->cuttingPlane(0);
    const CuttingPlane* second = model->cuttingPlane(1);
    EXPECT_TRUE(first->isPrecomputed());
    EXPECT_TRUE(second->isPrecomputed());
    // The id comes from the file and is not the list position, which would be 0.
    EXPECT_EQ(3, first->m_pimpl->m_krParameters->GetID());
    EXPECT_EQ(qln::Vec3d(1, 2, 3), first->point());
    EXPECT_EQ(KRCutPlaneParameters().GetGridSpacing(), first->vectorGridSpacing());
    EXPECT_FALSE(first->clipping());
    // Red from the first part group, then green from the second.
    EXPECT_EQ(qln::Color3f(0, 1, 0), first->surfaceColor());
    EXPECT_EQ(qln::Vec3d(1, 0, 0), second->normal());
    EXPECT_EQ(5, second->mapScalarResultId());
    EXPECT_EQ(KRResultID(5, -1), second->m_pimpl->m_krParameters->GetMapScalarID());
    EXPECT_EQ(KRResultID(3, -1), second->m_pimpl->m_krParameters->GetMapVectorID());
    // 0.5 is exact as a float, so the widened value compares equal. A stored spacing also has to
    // switch the mode to ABSOLUTE.
    EXPECT_EQ(0.5, second->vectorGridSpacing());
    EXPECT_EQ(CuttingPlane::ABSOLUTE, second->vectorGridSpacingMode());
    EXPECT_TRUE(second->clipping());
    // No attribute group names id 4, so this plane keeps the default white.
    EXPECT_EQ(qln::Color3f(1, 1, 1), second->surfaceColor());

    ASSERT_EQ(2u, model->isosurfaceCount());
    const Isosurface* iso = model->isosurface(0);
    EXPECT_TRUE(iso->isPrecomputed());
    EXPECT_EQ(2.5, iso->isoValue());
    EXPECT_EQ(KRResultID(5, -1), iso->m_pimpl->m_krParameters->GetMapScalarID());
    const Isosurface* mapped = model->isosurface(1);
    EXPECT_EQ(KRResultID(8, -1), mapped->m_pimpl->m_krParameters->GetMapScalarID());
    EXPECT_EQ(3, mapped->mapVectorResultId());
    EXPECT_EQ(qln::Color3f(0, 0, 1), mapped->surfaceColor());

    // Appearance stays the host's; a new source takes the features along.
    model->cuttingPlane(0)->setOpacity(0.5f);
    EXPECT_EQ(0.5f, planes->GetAttributes(0)->GetOpacity());
    // The reference keeps the plane alive once the model has dropped it; without it the check of
    // m_frameSet below would read a destroyed object.
    qln::PtrRef<CuttingPlane> kept = model->cuttingPlane(0);
    qln::PtrRef<DataSourceKRF> plain = new DataSourceKRF(32);
    ASSERT_TRUE(plain->open(ugHandOverKrfFile(false).c_str(), nullptr));
    model->setDataSource(plain.p());
    EXPECT_EQ(0u, model->cuttingPlaneCount());
    EXPECT_EQ(0u, model->isosurfaceCount());
    // A dropped plane must also let go of the frame set, not just vanish from the list.
    EXPECT_TRUE(kept->m_pimpl->m_frameSet.isNull());
    EXPECT_EQ(0, planes->GetNumPlanes());
}

namespace {

// An archive of one triangle with a stored isovolume (id 5) and two legacy
// trace items of case 1 (ids 8 and 6), or nothing stored.
std::string ugHandOverArchive(bool withItems)
{
    using namespace krfxtest;
    KRFxModelSpec model;
    // The block ids 30 and 43 are repeated in the stored isovolume part below, which refers to
    // this geometry by id; change them together.
    model.nodes = {{30, 3}};
    model.faceSets = {{43, 30, {{0, 1, 2}}}};
    if (withItems)
    {
        model.fMore = [](KRFxDatabase& db) {
            zvl::ref<KRFxPrecomputedIsovolumeBlock> volume = new KRFxPrecomputedIsovolumeBlock(&db, 1);
            // Case 1 must match the id of the case spec at the end of the function, as must the
            // case of the trace items.
            volume->SetCaseID(1);
            volume->SetIsovolumeID(5);
            KRFxPrecomputedIsovolumeState* state = new KRFxPrecomputedIsovolumeState;
            state->iStateID = 1;
            KRFxPrecomputedItemPart* part = new KRFxPrecomputedItemPart;
            part->m_iIFSBlockID = 43;
            part->m_iNodeBlockID = 30;
            state->apParts.Add(part);
            volume->AddState(state);
            EXPECT_TRUE(volume->WriteBlock());
            int blockId = 2;
            // Deliberately not ascending. The order shows that ids are matched as stored and not
            // sorted, and with the larger id first, "largest plus one" gives 9 where "last plus
            // one" would give 7.
            for (int itemId : {8, 6})
            {
                // Block ids run 2, 3 and are independent of the item ids 8 and 6, which are what
                // the trace groups take over.
                zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(&db, blockId++);
                block->SetItemType(KRFX_PRECOMPUTED_PARTICLETRACE);
                block->SetItemID(itemId);
                block->SetCaseID(1);
                EXPECT_TRUE(block->WriteBlock());
            }
        };
    }
    model.bStateInfo = true;
    model.states = {{1, "S1"}};
    KRFxCaseSpec first;
    first.iID = 1;
    return KRFxModelArchive(withItems ? "handover-items" : "handover-none", KRFX_STORED, model, {first});
}

} // namespace

TEST(UgFeatureHandOver, ZippedCaseHandsItsIsovolumeAndTraceGroupIds)
{
    qln::PtrRef<DataSourceKRFx> source = new DataSourceKRFx(33);
    ASSERT_TRUE(source->open(ugHandOverArchive(true).c_str(), nullptr));
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    // The archive stores no planes, so the hand-over must not invent one.
    EXPECT_EQ(0u, model->cuttingPlaneCount());
    ASSERT_EQ(1u, model->isovolumeCount());
    EXPECT_TRUE(model->isovolume(0)->isPrecomputed());
    EXPECT_EQ(1, model->m_pimpl->krFrameSet()->GetIsoVolumeManager()->GetNumVolumes());

    // The groups added are matched in order with the stored ones; a third
    // takes the largest id in use plus one.
    qln::PtrRef<ParticleTraceGroup> groups[] = {new ParticleTraceGroup, new ParticleTraceGroup, new ParticleTraceGroup};
    // Adding is what gives a group its id, so the sequence of these calls decides which one gets 8
    // and which gets 6.
    for (auto& g : groups) model->addParticleTraceGroup(g.p());
    const KRParticleTraceManager* traces = model->m_pimpl->krFrameSet()->GetParticleTraceManager();
    ASSERT_EQ(3, traces->GetNumGroups());
    EXPECT_EQ(8, traces->GetGroup(0)->GetID());
    EXPECT_EQ(6, traces->GetGroup(1)->GetID());
    EXPECT_EQ(9, traces->GetGroup(2)->GetID());
    // Taking over a stored id also marks the group as precomputed; the third group found no stored
    // item left and stays an ordinary one.
    EXPECT_TRUE(groups[0]->isPrecomputed());
    EXPECT_TRUE(groups[1]->isPrecomputed());
    EXPECT_FALSE(groups[2]->isPrecomputed());

    // A case with nothing stored leaves the managers untouched.
    qln::PtrRef<DataSourceKRFx> empty = new DataSourceKRFx(34);
    ASSERT_TRUE(empty->open(ugHandOverArchive(false).c_str(), nullptr));
    // Setting the new source also removes the three groups that the host added, along with the
    // isovolume.
    model->setDataSource(empty.p());
    EXPECT_EQ(0u, model->isovolumeCount());
    EXPECT_EQ(0, model->m_pimpl->krFrameSet()->GetIsoVolumeManager()->GetNumVolumes());
    EXPECT_EQ(0u, model->particleTraceGroupCount());
    qln::PtrRef<ParticleTraceGroup> hostGroup = new ParticleTraceGroup;
    model->addParticleTraceGroup(hostGroup.p());
    EXPECT_FALSE(hostGroup->isPrecomputed());
    // With no groups left and nothing stored, numbering begins at 0 again: neither the ids 8 and 6
    // nor the 9 may linger from the previous source.
    EXPECT_EQ(0, traces->GetGroup(0)->GetID());
}
