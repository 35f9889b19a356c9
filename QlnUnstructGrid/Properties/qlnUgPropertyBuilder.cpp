// The builder writes one set per object in a fixed order: the model spec's
// three selections, mirroring, per scalar result in use its settings,
// mapper and legend, per vector result in use its settings, per part its
// settings, then the features in their model order; from a view the
// camera, its clipping planes, the background and the halo colour. Every
// set is made the same way (a new set of the handler's class type, the
// context encoded, the handler's build, appended), so the whole costs one
// set per object. Only settings that already exist are captured: asking
// the model with its existing* getters creates none.

#include "Properties/qlnUgPropertyBuilder_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgBackgroundPropertyHandler.h"
#include "qlnUgCameraPropertyHandler.h"
#include "qlnUgColorMapper.h"
#include "qlnUgColorMapperContinuousPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursUniformPropertyHandler.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlanePropertyHandler.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfacePropertyHandler.h"
#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumePropertyHandler.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgMirrorSettingsPropertyHandler.h"
#include "qlnUgModelSpec.h"
#include "qlnUgOverlayColorLegendPropertyHandler.h"
#include "qlnUgPartInfo.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsPropertyHandler.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgParticleTraceGroupPropertyHandler.h"
#include "qlnUgResultSelectionPropertyHandler.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgScalarSettingsPropertyHandler.h"
#include "qlnUgSetPropertyHandler.h"
#include "qlnUgStateSelectionPropertyHandler.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVectorSettings.h"
#include "qlnUgVectorSettingsPropertyHandler.h"
#include "qlnUgViewClippingPlanePropertyHandler.h"
#include "qlnUgViewerPropertyHandler.h"

#include "qlnPlane.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisClipping.h"
#include "qlnVisView.h"

#include <algorithm>

namespace qln {
namespace ug {

namespace {

// A new set of the handler's class type (the type text made once).
template <class H>
PtrRef<PropertySet> ugBuilderNewSet()
{
    static const Str classType = H::propertySetClassType();
    return PtrRef<PropertySet>(new PropertySet(classType));
}

// A new set of the handler's class, filled by fill(handler) and appended.
template <class H, class Fill>
void ugBuilderAppend(PropertySetCollection* collection, Fill fill)
{
    PtrRef<PropertySet> set = ugBuilderNewSet<H>();
    {
        H handler(set.p());
        fill(handler);
    }
    collection->addPropertySet(set.p());
}

// The same for a handler that takes the image resources.
template <class H, class Fill>
void ugBuilderAppendWithImages(PropertySetCollection* collection, ImageResources* images, Fill fill)
{
    PtrRef<PropertySet> set = ugBuilderNewSet<H>();
    {
        H handler(set.p(), images);
        fill(handler);
    }
    collection->addPropertySet(set.p());
}

// The settings-of-a-result set of handler H for result id, built from S.
template <class H, class S>
void ugBuilderAppendResultSet(PropertySetCollection* collection, int resultId, const S& settings)
{
    ugBuilderAppend<H>(collection, [&](H& h) {
        h.encodeContext(resultId);
        h.buildProperties(settings);
    });
}

void ugBuilderSortDistinct(std::vector<int>* ids)
{
    std::sort(ids->begin(), ids->end());
    ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
}

void ugBuilderTake(std::vector<int>* ids, int id)
{
    if (id != -1) ids->push_back(id);
}

// Steps 5 to 7 of addFromModel: the settings of the results and parts in
// use.
void ugBuilderAddSettings(PropertySetCollection* collection, ImageResources* images, const UnstructGridModel& model)
{
    for (int id : PropertyBuilderPrivate::referencedScalarIds(model))
    {
        const ScalarSettings* settings = model.existingScalarSettings(id);
        if (!settings) continue;
        ugBuilderAppendResultSet<ScalarSettingsPropertyHandler>(collection, id, *settings);
        const ColorMapper* mapper = settings->colorMapper();
        switch (mapper ? mapper->type() : ColorMapper::FILLED_CONTOURS_UNIFORM)
        {
        case ColorMapper::FILLED_CONTOURS:
            ugBuilderAppendResultSet<ColorMapperFilledContoursPropertyHandler>(collection, id, *settings);
            break;
        case ColorMapper::CONTINUOUS:
            ugBuilderAppendResultSet<ColorMapperContinuousPropertyHandler>(collection, id, *settings);
            break;
        default:
            ugBuilderAppendResultSet<ColorMapperFilledContoursUniformPropertyHandler>(collection, id, *settings);
            break;
        }
        ugBuilderAppendResultSet<OverlayColorLegendPropertyHandler>(collection, id, *settings);
    }
    for (int id : PropertyBuilderPrivate::referencedVectorIds(model))
        if (const VectorSettings* settings = model.existingVectorSettings(id))
            ugBuilderAppendResultSet<VectorSettingsPropertyHandler>(collection, id, *settings);

    const DataSource* source = model.dataSource();
    const DataSourceDirectory* directory = source ? source->directory() : nullptr;
    if (!directory) return;
    const size_t geometryCount = directory->geometryCountPerState();
    for (size_t g = 0; g < geometryCount; ++g)
        for (const PartInfo& info : directory->partInfos(g))
        {
            const PartSettings* settings = model.existingPartSettings(g, info.id());
            if (!settings) continue;
            ugBuilderAppendWithImages<PartSettingsPropertyHandler>(collection, images,
                                                                   [&](PartSettingsPropertyHandler& h) {
                                                                       h.encodeContext(g, info.id());
                                                                       h.buildProperties(*settings);
                                                                   });
        }
}

// Steps 8 to 11: the features, each kind in the model's order.
void ugBuilderAddFeatures(PropertySetCollection* collection, ImageResources* images, const UnstructGridModel& model)
{
    for (size_t i = 0; i < model.cuttingPlaneCount(); ++i)
        if (const CuttingPlane* plane = model.cuttingPlane(i))
            ugBuilderAppend<CuttingPlanePropertyHandler>(collection,
                                                         [&](CuttingPlanePropertyHandler& h) { h.buildProperties(*plane); });
    for (size_t i = 0; i < model.isosurfaceCount(); ++i)
        if (const Isosurface* isosurface = model.isosurface(i))
            ugBuilderAppend<IsosurfacePropertyHandler>(
                    collection, [&](IsosurfacePropertyHandler& h) { h.buildProperties(*isosurface); });
    for (size_t i = 0; i < model.isovolumeCount(); ++i)
        if (const Isovolume* isovolume = model.isovolume(i))
            ugBuilderAppendWithImages<IsovolumePropertyHandler>(
                    collection, images, [&](IsovolumePropertyHandler& h) { h.buildProperties(*isovolume); });
    for (size_t i = 0; i < model.particleTraceGroupCount(); ++i)
    {
        const ParticleTraceGroup* ptGroup = model.particleTraceGroup(i);
        // A group missing below the count is misuse; the index is skipped.
        if (!QLNUG_CHECK(ptGroup, nullptr)) continue;
        ugBuilderAppend<ParticleTraceGroupPropertyHandler>(
                collection, [&](ParticleTraceGroupPropertyHandler& h) { h.buildProperties(*ptGroup); });
    }
}

} // namespace

std::vector<int> PropertyBuilderPrivate::referencedScalarIds(const UnstructGridModel& model)
{
    std::vector<int> ids = model.modelSpec().allFringesResultIds();
    for (size_t i = 0; i < model.cuttingPlaneCount(); ++i)
        if (const CuttingPlane* plane = model.cuttingPlane(i)) ugBuilderTake(&ids, plane->mapScalarResultId());
    for (size_t i = 0; i < model.isosurfaceCount(); ++i)
        if (const Isosurface* isosurface = model.isosurface(i))
        {
            ugBuilderTake(&ids, isosurface->isoScalarResultId());
            ugBuilderTake(&ids, isosurface->mapScalarResultId());
        }
    for (size_t i = 0; i < model.isovolumeCount(); ++i)
        if (const Isovolume* isovolume = model.isovolume(i))
        {
            ugBuilderTake(&ids, isovolume->isoScalarResultId());
            ugBuilderTake(&ids, isovolume->mapScalarResultId());
        }
    for (size_t i = 0; i < model.particleTraceGroupCount(); ++i)
    {
        const ParticleTraceGroup* ptGroup = model.particleTraceGroup(i);
        if (QLNUG_CHECK(ptGroup, nullptr)) ugBuilderTake(&ids, ptGroup->mapScalarResultId());
    }
    ugBuilderSortDistinct(&ids);
    return ids;
}

std::vector<int> PropertyBuilderPrivate::referencedVectorIds(const UnstructGridModel& model)
{
    std::vector<int> ids = model.modelSpec().vectorResultIds();
    for (size_t i = 0; i < model.cuttingPlaneCount(); ++i)
        if (const CuttingPlane* plane = model.cuttingPlane(i)) ugBuilderTake(&ids, plane->mapVectorResultId());
    for (size_t i = 0; i < model.isosurfaceCount(); ++i)
        if (const Isosurface* isosurface = model.isosurface(i)) ugBuilderTake(&ids, isosurface->mapVectorResultId());
    for (size_t i = 0; i < model.isovolumeCount(); ++i)
        if (const Isovolume* isovolume = model.isovolume(i)) ugBuilderTake(&ids, isovolume->mapVectorResultId());
    for (size_t i = 0; i < model.particleTraceGroupCount(); ++i)
    {
        const ParticleTraceGroup* ptGroup = model.particleTraceGroup(i);
        if (QLNUG_CHECK(ptGroup, nullptr)) ugBuilderTake(&ids, ptGroup->vectorResultId());
    }
    ugBuilderSortDistinct(&ids);
    return ids;
}

PropertyBuilder::PropertyBuilder(PropertySetCollection* collection, ImageResources* imageResources)
    : m_pimpl(new PropertyBuilderPrivate)
{
    static_cast<void>(QLNUG_CHECK(collection, nullptr));
    m_pimpl->collection = collection;
    // Without resources of the caller's, the handlers that name images
    // register them in resources of the tool's own, which nobody reads.
    m_pimpl->imageResources = imageResources ? imageResources : new ImageResources;
}

PropertyBuilder::~PropertyBuilder() = default;

bool PropertyBuilder::addFromModel(const UnstructGridModel& model)
{
    PropertySetCollection* collection = m_pimpl->collection.p();
    if (!collection) return false;
    const ModelSpec& spec = model.modelSpec();
    ugBuilderAppend<ResultSelectionPropertyHandler>(collection,
                                                    [&](ResultSelectionPropertyHandler& h) { h.buildProperties(spec); });
    ugBuilderAppend<SetPropertyHandler>(collection, [&](SetPropertyHandler& h) { h.buildProperties(spec); });
    ugBuilderAppend<StateSelectionPropertyHandler>(collection,
                                                   [&](StateSelectionPropertyHandler& h) { h.buildProperties(spec); });
    const MirrorSettings& mirror = model.mirrorSettings();
    if (mirror.isMirrorEnabled())
        ugBuilderAppend<MirrorSettingsPropertyHandler>(collection,
                                                       [&](MirrorSettingsPropertyHandler& h) { h.buildProperties(mirror); });
    ugBuilderAddSettings(collection, m_pimpl->imageResources.p(), model);
    ugBuilderAddFeatures(collection, m_pimpl->imageResources.p(), model);
    return true;
}

bool PropertyBuilder::addFromView(const qln::vis::View& view)
{
    PropertySetCollection* collection = m_pimpl->collection.p();
    if (!collection) return false;
    if (const qln::vis::Camera* camera = view.camera())
        ugBuilderAppend<CameraPropertyHandler>(collection, [&](CameraPropertyHandler& h) { h.buildProperties(*camera); });
    const qln::vis::Clipping* clipping = view.clipping();
    for (size_t i = 0; i < clipping->planeCount(); ++i)
    {
        const Plane plane = clipping->plane(i);
        ugBuilderAppend<ViewClippingPlanePropertyHandler>(
                collection, [&](ViewClippingPlanePropertyHandler& h) { h.buildProperties(plane); });
    }
    if (const qln::vis::Background* background = view.background())
        ugBuilderAppend<BackgroundPropertyHandler>(collection,
                                                   [&](BackgroundPropertyHandler& h) { h.buildProperties(*background); });
    // The first viewer set is reused in place, so that what an earlier
    // writer put there (title, animation values) stays beside the colour.
    static const Str viewerType = ViewerPropertyHandler::propertySetClassType();
    PtrRef<PropertySet> viewer = collection->propertySetOfType(viewerType, 0);
    const bool isNew = viewer.isNull();
    if (isNew) viewer = new PropertySet(viewerType);
    ViewerPropertyHandler(viewer.p()).setHaloColor(view.haloColor());
    if (isNew) collection->addPropertySet(viewer.p());
    return true;
}

} // namespace ug
} // namespace qln
