// One pass over the collection per call. Each set's class type picks its
// row (a table made once); the row builds the set's handler, finds or
// creates the object the set describes and lets the handler apply the set.
// Result settings are found (or created) by the context's result id, part
// settings by geometry index and part id, checked against the source's
// geometry count; cutting planes, isosurfaces and isovolumes join the
// model before the handler applies (so that the model's own bookkeeping
// sees every change), trace groups only after (so that a group never
// computes traces from a half-applied set). A set that cannot be placed is
// skipped with a warning carrying the code location of applyToModel.

#include "Properties/qlnUgPropertyApplierKRFx_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgBackgroundPropertyHandler.h"
#include "qlnUgCameraPropertyHandler.h"
#include "qlnUgColorMapperContinuousPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursUniformPropertyHandler.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlanePropertyHandler.h"
#include "qlnUgDataSource.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfacePropertyHandler.h"
#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumePropertyHandler.h"
#include "qlnUgMirrorSettingsPropertyHandler.h"
#include "qlnUgOverlayColorLegendPropertyHandler.h"
#include "qlnUgOverlayImagePropertyHandler.h"
#include "qlnUgPartSettingsPropertyHandler.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgParticleTraceGroupPropertyHandler.h"
#include "qlnUgResultSelectionPropertyHandler.h"
#include "qlnUgScalarSettingsPropertyHandler.h"
#include "qlnUgSetPropertyHandler.h"
#include "qlnUgStateSelectionPropertyHandler.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVectorSettingsPropertyHandler.h"
#include "qlnUgViewClippingPlanePropertyHandler.h"
#include "qlnUgViewerPropertyHandler.h"

#include "qlnBoundingBox.h"
#include "qlnPlane.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisClipping.h"
#include "qlnVisOverlayImage.h"
#include "qlnVisView.h"

#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlString.h"

#include <cfloat>
#include <map>

namespace qln {
namespace ug {

namespace {

// The model-side rows, in the order a set is tested against them.
enum UgApplierRow
{
    // These values only join the table below to the switch in ugApplierModelSet; the lookup itself
    // goes by class type. A new kind of set needs an enumerator, a table entry and a case: without
    // the entry it is never dispatched, without the case it ends in the switch's default and does
    // nothing.
    UG_ROW_RESULT_SELECTION,
    UG_ROW_SET_SELECTION,
    UG_ROW_STATE_SELECTION,
    UG_ROW_MIRROR,
    UG_ROW_VECTOR_SETTINGS,
    UG_ROW_MAPPER_UNIFORM,
    UG_ROW_MAPPER_FILLED,
    UG_ROW_MAPPER_CONTINUOUS,
    UG_ROW_LEGEND,
    UG_ROW_SCALAR_SETTINGS,
    UG_ROW_PART_SETTINGS,
    UG_ROW_CUTTING_PLANE,
    UG_ROW_ISOSURFACE,
    UG_ROW_ISOVOLUME,
    UG_ROW_PARTICLE_TRACE_GROUP
};

// Gives the class type to row table by reference. It is a local static, so it is built on the
// first call, after that shared by every applier, and must stay read-only.
const std::map<Str, int>& ugApplierModelRows()
{
    // The keys come from the handlers themselves, so a set is matched by the same text that its
    // handler gives for new sets.
    static const std::map<Str, int> rows = {
            {ResultSelectionPropertyHandler::propertySetClassType(), UG_ROW_RESULT_SELECTION},
            {SetPropertyHandler::propertySetClassType(), UG_ROW_SET_SELECTION},
            {StateSelectionPropertyHandler::propertySetClassType(), UG_ROW_STATE_SELECTION},
            {MirrorSettingsPropertyHandler::propertySetClassType(), UG_ROW_MIRROR},
            {VectorSettingsPropertyHandler::propertySetClassType(), UG_ROW_VECTOR_SETTINGS},
            {ColorMapperFilledContoursUniformPropertyHandler::propertySetClassType(), UG_ROW_MAPPER_UNIFORM},
            {ColorMapperFilledContoursPropertyHandler::propertySetClassType(), UG_ROW_MAPPER_FILLED},
            {ColorMapperContinuousPropertyHandler::propertySetClassType(), UG_ROW_MAPPER_CONTINUOUS},
            {OverlayColorLegendPropertyHandler::propertySetClassType(), UG_ROW_LEGEND},
            {ScalarSettingsPropertyHandler::propertySetClassType(), UG_ROW_SCALAR_SETTINGS},
            {PartSettingsPropertyHandler::propertySetClassType(), UG_ROW_PART_SETTINGS},
            {CuttingPlanePropertyHandler::propertySetClassType(), UG_ROW_CUTTING_PLANE},
            {IsosurfacePropertyHandler::propertySetClassType(), UG_ROW_ISOSURFACE},
            {IsovolumePropertyHandler::propertySetClassType(), UG_ROW_ISOVOLUME},
            {ParticleTraceGroupPropertyHandler::propertySetClassType(), UG_ROW_PARTICLE_TRACE_GROUP}};
    return rows;
}

// The two warnings of a result-settings row.
struct UgApplierRowText
{
    // Used as it stands, so it holds no placeholder.
    const char* noContext;
    const char* noResult; // %1: the decoded result id
};

// The message arrives already formatted; the level test spares only the logging call, not the
// building of the text.
void ugApplierWarn(const PropertyApplierKRFxPrivate& p, const zvl::String& message, const zvl::CodeLocation& where)
{
    if (p.logger->isWarningEnabled()) p.logger->warning(message, where);
}

// These two overloads let ugApplierResultSet be written once: the type of the settings pointer
// picks the handler method to call. Handlers for color mappers, the legend and scalar settings all
// go through the template, because each of them writes into a ScalarSettings.
void ugApplierApplyTo(const VectorSettingsPropertyHandler& h, VectorSettings* s) { h.applyToVectorSettings(s); }
template <class H>
void ugApplierApplyTo(const H& h, ScalarSettings* s)
{
    h.applyToScalarSettings(s);
}

// Step A: the settings of the context's result, when the model has (or
// can make) them.
template <class H, class GetSettings>
void ugApplierResultSet(const PropertyApplierKRFxPrivate& p, PropertySet* set, const UgApplierRowText& text,
                        const zvl::CodeLocation& where, GetSettings getSettings)
{
    // H cannot be deduced from the arguments, so each caller names its handler type explicitly.
    const H handler(set);
    // Only a start value: when decodeContext fails the function returns before the id is used.
    int resultId = -1;
    if (!handler.decodeContext(&resultId))
    {
        ugApplierWarn(p, zvl::String(text.noContext), where);
        return;
    }
    // The type is left open because getSettings returns ScalarSettings or VectorSettings depending
    // on the row, and that type then selects the ugApplierApplyTo overload.
    auto* settings = getSettings(resultId);
    if (!settings)
    {
        // The id fills the single placeholder: for id 7 the text ends in "(resultId=7)".
        ugApplierWarn(p, zvl::String(text.noResult).arg(resultId), where);
        return;
    }
    ugApplierApplyTo(handler, settings);
}

// Supplies the scalar lookup for the five rows whose sets describe part of a scalar result. A
// settings, a mapper and a legend set with the same id therefore all ask for scalarSettings(id),
// and are applied one after another in collection order.
template <class H>
void ugApplierScalarSet(const PropertyApplierKRFxPrivate& p, PropertySet* set, UnstructGridModel* model,
                        const UgApplierRowText& text, const zvl::CodeLocation& where)
{
    ugApplierResultSet<H>(p, set, text, where, [model](int id) { return model->scalarSettings(id); });
}

// Step B: the part's settings, by geometry index and part id. A model
// without a data source has no geometry to place a part in: its count is
// taken as 0, so the set gets the illegal-index warning.
void ugApplierPartSet(const PropertyApplierKRFxPrivate& p, PropertySet* set, UnstructGridModel* model,
                      const zvl::CodeLocation& where)
{
    // The handler gets a bare pointer to the image resources; the reference held in p keeps them
    // alive while it works.
    const PartSettingsPropertyHandler handler(set, p.imageResources.p());
    size_t geometryIndex = 0;
    int partId = -1;
    if (!handler.decodeContext(&geometryIndex, &partId))
    {
        ugApplierWarn(p, zvl::String("Saw property set for part settings, but unable to decode context."), where);
        return;
    }
    const DataSource* source = model->dataSource();
    const size_t geometryCount = source ? source->geometryCountPerState() : 0;
    // Valid indices run from 0 to geometryCount - 1. With a count of 2, indices 0 and 1 pass and 2
    // is refused; with no data source the count is 0 and even index 0 is refused. The test stands
    // before partSettings so that the model is not asked about a geometry outside its source.
    if (geometryIndex >= geometryCount)
    {
        // The casts give arg one fixed integer type, whatever size_t is on the platform.
        ugApplierWarn(p,
                      zvl::String("Illegal geometry index for part settings: (geometryIndex=%1, partId=%2). Num geos: %3")
                              .arg(static_cast<unsigned long long>(geometryIndex))
                              .arg(partId)
                              .arg(static_cast<unsigned long long>(geometryCount)),
                      where);
        return;
    }
    // The index is in range here, so a null answer concerns the part id, which gets a warning of
    // its own.
    PartSettings* settings = model->partSettings(geometryIndex, partId);
    if (!settings)
    {
        ugApplierWarn(p,
                      zvl::String("Encountered property set with part settings for a non-existing part "
                                  "(geometryIndex=%1, partId=%2)")
                              .arg(static_cast<unsigned long long>(geometryIndex))
                              .arg(partId),
                      where);
        return;
    }
    handler.applyToPartSettings(settings);
}

// Applies one set according to its row. The location is handed down from applyToModel, so warnings
// raised in the helpers point there and not at the helper.
void ugApplierModelSet(const PropertyApplierKRFxPrivate& p, int row, PropertySet* set, UnstructGridModel* model,
                       const zvl::CodeLocation& where)
{
    switch (row)
    {
    // This row and the next three change an object the model already has, so there is no context
    // to decode and no warning to give. The handler is a temporary that lives until the end of its
    // statement.
    case UG_ROW_RESULT_SELECTION: ResultSelectionPropertyHandler(set).applyToModelSpec(&model->modelSpec()); break;
    case UG_ROW_SET_SELECTION: SetPropertyHandler(set).applyToModelSpec(&model->modelSpec()); break;
    case UG_ROW_STATE_SELECTION: StateSelectionPropertyHandler(set).applyToModelSpec(&model->modelSpec()); break;
    case UG_ROW_MIRROR: MirrorSettingsPropertyHandler(set).applyToMirrorSettings(&model->mirrorSettings()); break;
    // The braces build a UgApplierRowText that lives until the call returns. The lambda passed
    // with it is what makes this row look up vector rather than scalar settings.
    case UG_ROW_VECTOR_SETTINGS:
        ugApplierResultSet<VectorSettingsPropertyHandler>(
                p, set,
                {"Saw property set for vector settings, but unable to decode context.",
                 "Encountered property set with vector settings for a non-existing vector result (resultId=%1)"},
                where, [model](int id) { return model->vectorSettings(id); });
        break;
    case UG_ROW_MAPPER_UNIFORM:
        ugApplierScalarSet<ColorMapperFilledContoursUniformPropertyHandler>(
                p, set, model,
                {"Saw property set for color mapper (filled contours uniform), but unable to decode context.",
                 "Encountered property set with color mapper (filled contours uniform) for a non-existing scalar "
                 "result (resultId=%1)"},
                where);
        break;
    case UG_ROW_MAPPER_FILLED:
        ugApplierScalarSet<ColorMapperFilledContoursPropertyHandler>(
                p, set, model,
                {"Saw property set for color mapper (filled contours), but unable to decode context.",
                 "Encountered property set with color mapper (filled contours) for a non-existing scalar result "
                 "(resultId=%1)"},
                where);
        break;
    case UG_ROW_MAPPER_CONTINUOUS:
        // Two blanks after "mapper": the message as hosts have matched it.
        ugApplierScalarSet<ColorMapperContinuousPropertyHandler>(
                p, set, model,
                {"Saw property set for color mapper (continuous), but unable to decode context.",
                 "Encountered property set with color mapper  (continuous) for a non-existing scalar result "
                 "(resultId=%1)"},
                where);
        break;
    case UG_ROW_LEGEND:
        ugApplierScalarSet<OverlayColorLegendPropertyHandler>(
                p, set, model,
                {"Saw property set for overlay color legend, but unable to decode context.",
                 "Encountered property set with overlay color legend for a non-existing scalar result (resultId=%1)"},
                where);
        break;
    case UG_ROW_SCALAR_SETTINGS:
        ugApplierScalarSet<ScalarSettingsPropertyHandler>(
                p, set, model,
                {"Saw property set for scalar settings, but unable to decode context.",
                 "Encountered property set with scalar settings for a non-existing scalar result (resultId=%1)"},
                where);
        break;
    case UG_ROW_PART_SETTINGS: ugApplierPartSet(p, set, model, where); break;
    // Each cutting plane set makes a new plane; no existing one is looked for. Applying the same
    // collection twice to one model therefore adds its planes twice, and the same holds for
    // isosurfaces, isovolumes and trace groups.
    case UG_ROW_CUTTING_PLANE:
    {
        // The local reference keeps the plane alive through both calls below and is dropped at the
        // end of the block.
        PtrRef<CuttingPlane> plane = new CuttingPlane;
        model->addCuttingPlane(plane.p());
        CuttingPlanePropertyHandler(set).applyToCuttingPlane(plane.p());
        break;
    }
    case UG_ROW_ISOSURFACE:
    {
        PtrRef<Isosurface> isosurface = new Isosurface;
        model->addIsosurface(isosurface.p());
        IsosurfacePropertyHandler(set).applyToIsosurface(isosurface.p());
        break;
    }
    case UG_ROW_ISOVOLUME:
    {
        PtrRef<Isovolume> isovolume = new Isovolume;
        model->addIsovolume(isovolume.p());
        // Unlike the plane and isosurface handlers, this one also takes the image resources.
        IsovolumePropertyHandler(set, p.imageResources.p()).applyToIsovolume(isovolume.p());
        break;
    }
    // When moving or copying this case, keep its order: it is the one feature row where adding
    // comes after applying.
    case UG_ROW_PARTICLE_TRACE_GROUP:
    {
        PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
        ParticleTraceGroupPropertyHandler(set).applyToParticleTraceGroup(group.p());
        model->addParticleTraceGroup(group.p());
        break;
    }
    // Every row in the table has its own case, so this is not reached through applyToModel.
    // Because of it, compilers that warn about unhandled enumerators may stay silent when a new
    // row lacks its case.
    default: break;
    }
}

} // namespace

// The index 0 counts within the class type, not within the whole collection: with a camera set
// followed by two viewer sets, asking for the viewer type gives the second set of the collection.
PropertySet* PropertyApplierKRFxPrivate::firstSetOfType(const Str& classType) const
{
    return collection.notNull() ? collection->propertySetOfType(classType, 0) : nullptr;
}

PropertyApplierKRFx::PropertyApplierKRFx(PropertySetCollection* collection, ImageResources* imageResources)
    : m_pimpl(new PropertyApplierKRFxPrivate)
{
    // A null collection is reported, but construction goes on, so the result of the check is
    // dropped on purpose. The other methods cope with it: the apply methods return early, and the
    // lookups behave as if no set were there.
    static_cast<void>(QLNUG_CHECK(collection, nullptr));
    // The sets are not copied or indexed here; each later call reads the collection as it is at
    // that moment.
    m_pimpl->collection = collection;
    // Without resources of the caller's, the handlers that name images
    // register them in resources of the tool's own, which nobody reads.
    m_pimpl->imageResources = imageResources ? imageResources : new ImageResources;
    // The plot applier asks for a logger of the same name, so settings for that name concern both.
    m_pimpl->logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
}

// Defined in this file because the private class is complete here, which destroying the object
// behind m_pimpl requires.
PropertyApplierKRFx::~PropertyApplierKRFx() = default;

// Applies the sets in collection order on top of what the model already holds; nothing is reset
// first. When two sets describe the same object, both are applied and the later one has the last
// word.
void PropertyApplierKRFx::applyToModel(UnstructGridModel* model)
{
    if (!QLNUG_CHECK(model, nullptr)) return;
    const PropertyApplierKRFxPrivate& p = *m_pimpl;
    if (p.collection.isNull()) return;
    const zvl::CodeLocation where = ZVL_CODE_LOCATION;
    const std::map<Str, int>& rows = ugApplierModelRows();
    for (size_t i = 0; i < p.collection->count(); ++i)
    {
        PropertySet* set = p.collection->propertySet(i);
        if (!set) continue;
        const auto row = rows.find(set->classType());
        // Types outside the table are passed over without a warning, because one collection may
        // also carry the sets meant for the view, which applyToView picks out.
        if (row != rows.end()) ugApplierModelSet(p, row->second, set, model, where);
    }
}

// Changes the view in collection order: the camera is adjusted in place, clipping planes are added
// to those already there, and the background is replaced. Calling it twice with the same
// collection adds the clipping planes twice.
void PropertyApplierKRFx::applyToView(qln::vis::View* view)
{
    if (!QLNUG_CHECK(view, nullptr)) return;
    const PropertyApplierKRFxPrivate& p = *m_pimpl;
    if (p.collection.isNull()) return;
    // The four type texts are made on the first call and then reused, so the loop only compares.
    static const Str cameraType = CameraPropertyHandler::propertySetClassType();
    static const Str clippingType = ViewClippingPlanePropertyHandler::propertySetClassType();
    static const Str backgroundType = BackgroundPropertyHandler::propertySetClassType();
    static const Str viewerType = ViewerPropertyHandler::propertySetClassType();
    for (size_t i = 0; i < p.collection->count(); ++i)
    {
        PropertySet* set = p.collection->propertySet(i);
        if (!set) continue;
        const Str classType = set->classType();
        if (classType == cameraType)
        {
            // The camera set may place the camera relative to what the view
            // shows.
            const BoundingBox box = view->boundingBox();
            // The box is taken when this set is reached, so content put into the view later does
            // not count. It lives only for this branch, just long enough for the call.
            CameraPropertyHandler(set).applyToCamera(view->camera(), &box);
        }
        else if (classType == clippingType)
        {
            Plane plane;
            ViewClippingPlanePropertyHandler(set).applyToClippingPlane(&plane);
            view->clipping()->addPlane(plane);
        }
        else if (classType == backgroundType)
        {
            // A new background: keys the set lacks take a new one's values.
            PtrRef<qln::vis::Background> background = new qln::vis::Background;
            // Filled before it is handed over, so the view does not get a background that is still
            // being set up.
            BackgroundPropertyHandler(set).applyToBackground(background.p());
            view->setBackground(background.p());
        }
        else if (classType == viewerType)
        {
            const Color3f halo = ViewerPropertyHandler(set).haloColor();
            // An invalid colour leaves the view's own halo in place. Every viewer set is visited
            // here, so the last valid colour wins, while the getters further down read the first
            // viewer set only. The other viewer values are not applied to the view; callers fetch
            // them through those getters.
            if (halo.isValid()) view->setHaloColor(halo);
        }
    }
}

// Fills the image from the first overlay image set. On false, for a null image or when there is no
// such set, corner and direction are left untouched, so the caller must not read them unless it
// set them itself.
bool PropertyApplierKRFx::logoOverlayImage(qln::vis::OverlayImage* image, qln::vis::OverlayItem::LayoutCorner* corner,
                                           qln::vis::OverlayItem::LayoutDirection* direction) const
{
    if (!QLNUG_CHECK(image, "image cannot be NULL")) return false;
    static const Str imageType = OverlayImagePropertyHandler::propertySetClassType();
    PropertySet* set = m_pimpl->firstSetOfType(imageType);
    if (!set) return false;
    // Where the set names no layout: top right, stacked vertically.
    qln::vis::OverlayItem::LayoutCorner layoutCorner = qln::vis::OverlayItem::TOP_RIGHT;
    qln::vis::OverlayItem::LayoutDirection layoutDirection = qln::vis::OverlayItem::VERTICAL;
    // The two locals go in holding the defaults, and the handler may overwrite them.
    OverlayImagePropertyHandler(set, m_pimpl->imageResources.p()).applyToOverlayImage(image, &layoutCorner, &layoutDirection);
    // Both outputs are optional; a caller that does not need the layout passes null.
    if (corner) *corner = layoutCorner;
    if (direction) *direction = layoutDirection;
    // True means that a set was found and handed to its handler.
    return true;
}

namespace {

// A value of the first "viewer" set, or the default without one.
template <class T, class Get>
T ugApplierViewerValue(const PropertyApplierKRFxPrivate& p, T fallback, Get get)
{
    // There is one such static per instantiation, and since each getter passes a lambda of its own
    // type, each getter has its own copy.
    static const Str viewerType = ViewerPropertyHandler::propertySetClassType();
    PropertySet* set = p.firstSetOfType(viewerType);
    // The fallback answers only for a missing set or collection. When the set is there but lacks
    // the value, the answer is whatever the handler's getter returns.
    if (!set) return fallback;
    const ViewerPropertyHandler handler(set);
    return get(handler);
}

} // namespace

// The type of the fallback also fixes the return type of the helper: Str here, double for DBL_MAX,
// int for -1 and bool for false.
Str PropertyApplierKRFx::viewTitle() const
{
    return ugApplierViewerValue(*m_pimpl, Str(), [](const ViewerPropertyHandler& h) { return h.viewTitle(); });
}

// Without a viewer set the answer is DBL_MAX, which a caller must test for before using it as a
// rate.
double PropertyApplierKRFx::defaultFramesPerSecond() const
{
    return ugApplierViewerValue(*m_pimpl, DBL_MAX,
                                [](const ViewerPropertyHandler& h) { return h.defaultFramesPerSecond(); });
}

// Without a viewer set the answer is -1, not 0, so a caller must test for it before waiting that
// long.
int PropertyApplierKRFx::firstFrameDelay() const
{
    return ugApplierViewerValue(*m_pimpl, -1, [](const ViewerPropertyHandler& h) { return h.firstFrameDelay(); });
}

int PropertyApplierKRFx::lastFrameDelay() const
{
    return ugApplierViewerValue(*m_pimpl, -1, [](const ViewerPropertyHandler& h) { return h.lastFrameDelay(); });
}

int PropertyApplierKRFx::numberOfParticleTraceAnimationSteps() const
{
    return ugApplierViewerValue(*m_pimpl, -1, [](const ViewerPropertyHandler& h) {
        return h.numberOfParticleTraceAnimationSteps();
    });
}

// False covers both a missing viewer set and a set whose handler says no; the two cannot be told
// apart here.
bool PropertyApplierKRFx::hasStartAnimation() const
{
    return ugApplierViewerValue(*m_pimpl, false, [](const ViewerPropertyHandler& h) { return h.hasStartAnimation(); });
}

// Plane positions in a model start at 0, so the -1 given without a viewer set names no plane and
// must not be used as an index.
int PropertyApplierKRFx::animatedCuttingPlaneIndex() const
{
    return ugApplierViewerValue(*m_pimpl, -1,
                                [](const ViewerPropertyHandler& h) { return h.animatedCuttingPlaneIndex(); });
}

int PropertyApplierKRFx::animatedCuttingPlaneFrameCount() const
{
    return ugApplierViewerValue(*m_pimpl, -1, [](const ViewerPropertyHandler& h) {
        return h.animatedCuttingPlaneNumberOfFrames();
    });
}

// The answer without a viewer set is DBL_MAX. It has to be tested for before any arithmetic:
// multiplied by frame number 2 it already overflows to infinity.
double PropertyApplierKRFx::animatedCuttingPlaneDistancePerFrame() const
{
    return ugApplierViewerValue(*m_pimpl, DBL_MAX, [](const ViewerPropertyHandler& h) {
        return h.animatedCuttingPlaneDistancePerFrame();
    });
}

} // namespace ug
} // namespace qln
