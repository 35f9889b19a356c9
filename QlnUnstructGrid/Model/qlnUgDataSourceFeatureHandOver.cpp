// The hand-over of features stored precomputed in a file to the model the
// file's source is set on. A native file keeps its cutting planes and
// isosurfaces as legacy property groups: each group becomes a manager entry
// under the group's id (context 1) with the group's settings, coloured by the
// part-attribute groups that name it (context 3); the last such group that
// holds a colour wins. A zipped archive registers its stored items itself.
// The model then wraps every manager entry in a read-only public feature.

#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"

#include "Database/KRODatabase.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

namespace qln {
namespace ug {

namespace {

bool ugHandOverHas(const KRLegacyPropertyGroupAPI& group, int propertyId)
{
    return group.GetPropertyByID(propertyId) != nullptr;
}

// The colour of the part-attribute groups of the feature id, in order.
template <class FColor>
void ugHandOverColors(const KRPropertyGroupIPArray& partGroups, int featureId, FColor setColor)
{
    for (int i = 0; i < partGroups.GetSize(); ++i)
    {
        const KRLegacyPropertyGroupAPI* pPartAttributesGroup = partGroups.GetAt(i);
        if (!QLNUG_CHECK(pPartAttributesGroup, nullptr)) continue;
        if (!QLNUG_CHECK(pPartAttributesGroup->GetClassType() == KR_CT_PART_ATTRIBUTES, nullptr)) continue;
        if (pPartAttributesGroup->GetContext(3) != featureId) continue;
        for (int propertyId : {static_cast<int>(KR_PC_PA_PART_COLOR), static_cast<int>(KR_PC_PA_DIFFUSE_FRONT)})
        {
            if (!ugHandOverHas(*pPartAttributesGroup, propertyId)) continue;
            setColor(pPartAttributesGroup->GetByteColorByID(propertyId, KRByteColor(255, 255, 255)));
            break;
        }
    }
}

// A new manager entry under the group's id; -1 when the manager refuses the
// id (in use, or none free): the group is skipped then, since the answer
// names no new entry.
template <class TManager>
int ugHandOverAdd(TManager* manager, const KRLegacyPropertyGroupAPI& group)
{
    const int id = group.GetContext(1);
    if (id < -1) return -1;
    const int before = manager->GetParameterArray().GetSize();
    const int index = manager->Add(id, false);
    // Pins a mended fault: a refused id used to apply the group to the
    // settings of the entry the answer happened to name.
    return index >= 0 && manager->GetParameterArray().GetSize() == before + 1 ? index : -1;
}

void ugHandOverPlanes(KRDataKRFInterface& krInterface, KRCutPlaneManager* manager)
{
    KRPropertyGroupIPArray planeGroups;
    KRPropertyGroupIPArray partGroups;
    krInterface.GetLegacyCutplaneProperties(&planeGroups, &partGroups);
    for (int g = 0; g < planeGroups.GetSize(); ++g)
    {
        const KRLegacyPropertyGroupAPI* pGroup = planeGroups.GetAt(g);
        if (!QLNUG_CHECK(pGroup, nullptr)) continue;
        if (!QLNUG_CHECK(pGroup->GetClassType() == KR_CT_CUTPLANE, nullptr)) continue;
        const int index = ugHandOverAdd(manager, *pGroup);
        if (index < 0) continue;
        KRCutPlaneParameters* pParams = manager->GetParameters(index);
        KRCutPlaneAttributes* pAttr = manager->GetAttributes(index);
        if (!QLNUG_CHECK(pParams && pAttr, nullptr)) continue;
        const KRLegacyPropertyGroupAPI& group = *pGroup;
        if (ugHandOverHas(group, KR_PV_CP_POSITION)) pParams->SetPos(group.GetVectorByID(KR_PV_CP_POSITION, KRVector()));
        if (ugHandOverHas(group, KR_PV_CP_NORMAL)) pParams->SetNormal(group.GetVectorByID(KR_PV_CP_NORMAL, KRVector()));
        if (ugHandOverHas(group, KR_PR_CP_MAP_SCALAR_RES_ID))
            pParams->SetMapScalarID(KRResultID(group.GetResultIDByID(KR_PR_CP_MAP_SCALAR_RES_ID, KRResultID()).iID, -1));
        if (ugHandOverHas(group, KR_PR_CP_MAP_VECTOR_RES_ID))
            pParams->SetMapVectorID(KRResultID(group.GetResultIDByID(KR_PR_CP_MAP_VECTOR_RES_ID, KRResultID()).iID, -1));
        if (ugHandOverHas(group, KR_PF_CP_GRID_SPACING))
            pParams->SetGridSpacing(static_cast<double>(group.GetFloatByID(KR_PF_CP_GRID_SPACING, 0.0f)), false);
        if (ugHandOverHas(group, KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID))
            pAttr->SetUseClipping(group.GetIntByID(KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID, -1) >= 0);
        ugHandOverColors(partGroups, pParams->GetID(), [pAttr](const KRByteColor& c) { pAttr->SetColor(c); });
        pParams->SetPrecomputed(true);
    }
}

void ugHandOverSurfaces(KRDataKRFInterface& krInterface, KRIsoSurfaceManager* manager)
{
    KRPropertyGroupIPArray isoGroups;
    KRPropertyGroupIPArray partGroups;
    krInterface.GetLegacyIsoSurfaceProperties(&isoGroups, &partGroups);
    for (int g = 0; g < isoGroups.GetSize(); ++g)
    {
        const KRLegacyPropertyGroupAPI* pGroup = isoGroups.GetAt(g);
        if (!QLNUG_CHECK(pGroup, nullptr)) continue;
        if (!QLNUG_CHECK(pGroup->GetClassType() == KR_CT_ISO_SURFACE, nullptr)) continue;
        const int index = ugHandOverAdd(manager, *pGroup);
        if (index < 0) continue;
        KRIsoSurfaceParameters* pParams = manager->GetParameters(index);
        if (!QLNUG_CHECK(pParams, nullptr)) continue;
        const KRLegacyPropertyGroupAPI& group = *pGroup;
        if (ugHandOverHas(group, KR_PF_IS_ISO_SCALAR_VALUE))
            pParams->SetIsoScalarValue(static_cast<double>(group.GetFloatByID(KR_PF_IS_ISO_SCALAR_VALUE, 0.0f)));
        // The surface is coloured by the result it was computed from unless
        // the group maps a scalar of its own.
        for (int propertyId : {static_cast<int>(KR_PR_IS_ISO_SCALAR_RESULT_ID), static_cast<int>(KR_PR_IS_MAP_SCALAR_RESULT_ID)})
            if (ugHandOverHas(group, propertyId))
                pParams->SetMapScalarID(KRResultID(group.GetResultIDByID(propertyId, KRResultID()).iID, -1));
        if (ugHandOverHas(group, KR_PR_IS_MAP_VECTOR_RESULT_ID))
            pParams->SetMapVectorID(KRResultID(group.GetResultIDByID(KR_PR_IS_MAP_VECTOR_RESULT_ID, KRResultID()).iID, -1));
        ugHandOverColors(partGroups, pParams->GetID(), [manager, index](const KRByteColor& c) {
            KRIsoSurfaceAttributes* pAttr = manager->GetAttributes(index);
            if (QLNUG_CHECK(pAttr, nullptr)) pAttr->SetColor(c);
        });
        pParams->SetPrecomputed(true);
    }
}

} // namespace

void DataSourceKRF::internal_wasAssignedToModel(UnstructGridModel* model)
{
    // A source that was never opened has nothing to hand over.
    KRDatabase* db = internal_database();
    if (!db || !db->GetInterface() || !QLNUG_CHECK(model, nullptr)) return;
    KRDataKRFInterface* krInterface = dynamic_cast<KRDataKRFInterface*>(db->GetInterface());
    if (!QLNUG_CHECK(krInterface, nullptr)) return;
    UnstructGridModelPrivate& m = *model->m_pimpl;
    if (krInterface->HasPrecomputedCuttingPlanes())
    {
        ugHandOverPlanes(*krInterface, m.krFrameSet()->GetCutPlaneManager());
        m.addPrecomputedCuttingPlanes();
    }
    if (krInterface->HasPrecomputedIsosurfaces())
    {
        ugHandOverSurfaces(*krInterface, m.krFrameSet()->GetIsoSurfaceManager());
        m.addPrecomputedIsosurfaces();
    }
}

void DataSourceKRFx::internal_wasAssignedToModel(UnstructGridModel* model)
{
    // A source that was never opened has nothing to hand over.
    KRDatabase* db = internal_database();
    if (!db || !db->GetInterface() || !QLNUG_CHECK(model, nullptr)) return;
    KRDataKRFxInterface* krInterface = dynamic_cast<KRDataKRFxInterface*>(db->GetInterface());
    if (!QLNUG_CHECK(krInterface, nullptr)) return;
    UnstructGridModelPrivate& m = *model->m_pimpl;
    if (krInterface->HasPrecomputedCuttingPlanes())
    {
        krInterface->AddPrecomputedCuttingPlanes(m.krFrameSet()->GetCutPlaneManager());
        m.addPrecomputedCuttingPlanes();
    }
    if (krInterface->HasPrecomputedIsosurfaces())
    {
        krInterface->AddPrecomputedIsosurfaces(m.krFrameSet()->GetIsoSurfaceManager());
        m.addPrecomputedIsosurfaces();
    }
    if (krInterface->HasPrecomputedIsovolumes())
    {
        krInterface->AddPrecomputedIsovolumes(m.krFrameSet()->GetIsoVolumeManager());
        m.addPrecomputedIsovolumes();
    }
}

} // namespace ug
} // namespace qln
