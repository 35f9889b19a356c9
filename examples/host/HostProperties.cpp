// Property sets, the exchange form of visualization settings: every property
// handler builds a set of its class from a live object and applies it to
// another one; the property builder collects a model's and a view's sets,
// the applier brings them into a second model and view; a situation
// captures, stores (as a folder and as an archive), reads back and
// restores the same state.

#include "Host.h"

#include "qlnUgBackgroundPropertyHandler.h"
#include "qlnUgCameraPropertyHandler.h"
#include "qlnUgColorMapper.h"
#include "qlnUgColorMapperContinuousPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursUniformPropertyHandler.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlanePropertyHandler.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgError.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfacePropertyHandler.h"
#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumePropertyHandler.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgMirrorSettingsPropertyHandler.h"
#include "qlnUgModelSpec.h"
#include "qlnUgOverlayColorLegendPropertyHandler.h"
#include "qlnUgOverlayImagePropertyHandler.h"
#include "qlnUgOverlayPlotCurvePropertyHandler.h"
#include "qlnUgOverlayPlotPropertyHandler.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgParticleTraceGroupPropertyHandler.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsPropertyHandler.h"
#include "qlnUgPropertyApplierKRFx.h"
#include "qlnUgPropertyBuilder.h"
#include "qlnUgResultSelectionPropertyHandler.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgScalarSettingsPropertyHandler.h"
#include "qlnUgSetInfo.h"
#include "qlnUgSetPropertyHandler.h"
#include "qlnUgSituation.h"
#include "qlnUgSituationIo.h"
#include "qlnUgStateSelectionPropertyHandler.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVectorSettings.h"
#include "qlnUgVectorSettingsPropertyHandler.h"
#include "qlnUgViewClippingPlanePropertyHandler.h"
#include "qlnUgViewerPropertyHandler.h"

#include "qlnBoundingBox.h"
#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPlane.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisClipping.h"
#include "qlnVisOverlayImage.h"
#include "qlnVisView.h"

#include <cstdio>
#include <vector>

namespace host {
namespace {

using namespace qln::ug;

// An empty set of the handler's class.
template <class HandlerT>
qln::PtrRef<qln::PropertySet> setOf()
{
    // The class type comes from a static function of the handler, so each handler gets a set of
    // the class it works on.
    return new qln::PropertySet(HandlerT::propertySetClassType());
}

// A handler on a new set builds it from one object and applies it to
// another (the handlers of images take the image resources too).
template <class HandlerT, class ObjectT, class... ImagesT>
void carry(const ObjectT& from, ObjectT* to, void (HandlerT::*apply)(ObjectT*) const, ImagesT*... images)
{
    // The caller names no template arguments: the member pointer fixes both the handler and the
    // object class, and the apply methods may have different names. The set is held here for the
    // whole call, while the handler gets a plain pointer to it. The images pack is empty, or holds
    // the one pointer that the handler's constructor takes after the set.
    qln::PtrRef<qln::PropertySet> set = setOf<HandlerT>();
    HandlerT handler(set.p(), images...);
    handler.buildProperties(from);
    (handler.*apply)(to);
}

// A model of the sample showing state 1 with the pressure, settings of each
// kind and one feature of each kind; a view with a camera, a clipping plane,
// a background and a halo colour.
qln::PtrRef<UnstructGridModel> settledModel(Run& run, const char* fileName)
{
    // The values set in this function are the ones that the checks of the later functions look
    // for, so a change here needs the matching change there.
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
    Error error;
    run.check(source->open(qln::Str(fileName), &error), "the sample opens for the properties");
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // The local reference to the source ends with the function; the model keeps the source alive
    // for the targets that share it later.
    model->setDataSource(source.p());
    // Two states are selected, and useHandlers expects exactly the list {1, 2} after the transfer.
    model->modelSpec().setStateIds({1, 2});
    model->modelSpec().setFringesResultId(5);
    model->modelSpec().setVectorResultId(6);
    // The single id comes back as the list {4} from visibleSetIds().
    model->modelSpec().setVisibleSetId(4);
    ScalarSettings* pressure = model->scalarSettings(5);
    // Six uniform colours; the count of 6 is how useHandlers recognises the mapper that was
    // carried over.
    pressure->colorMapper()->setTypeFilledContoursUniform(6);
    pressure->setCustomLegendTitle("Pressure [Pa]");
    // 0.5 has an exact binary form, so the later comparison with == holds.
    model->vectorSettings(6)->setScaleFactor(VectorSettings::ABSOLUTE, 0.5);
    model->partSettings(0, 1)->setColor(qln::Color3f(1, 0, 0));
    model->mirrorSettings().enableMirroring(true);
    // The plane x = 0, which the mirror handler has to reproduce exactly.
    model->mirrorSettings().setFirstPlane(qln::Plane(1, 0, 0, 0));
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    // The normal along y is what tells this plane apart after the transfer; its point is left as
    // constructed.
    plane->setNormal(qln::Vec3d(0, 1, 0));
    model->addCuttingPlane(plane.p());
    qln::PtrRef<Isosurface> isosurface = new Isosurface;
    // The result id alone is set here, and it is also what the later check compares.
    isosurface->setIsoScalarResultId(5);
    model->addIsosurface(isosurface.p());
    qln::PtrRef<Isovolume> isovolume = new Isovolume;
    isovolume->setIsoScalarResultId(5);
    model->addIsovolume(isovolume.p());
    qln::PtrRef<ParticleTraceGroup> traces = new ParticleTraceGroup;
    traces->setVectorResultId(6);
    model->addParticleTraceGroup(traces.p());
    // The update comes last, after the settings and the features, so it covers them together.
    run.check(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, &error),
              "the settled model updates");
    return model;
}

// Makes a view whose values can be told apart after a transfer: an eye at (0, 0, 10), one clipping
// plane, a dark blue to white background and a yellow halo. The later functions compare these
// numbers, and the clipping plane must stay the first, as it is read by index 0.
qln::PtrRef<qln::vis::View> settledView(Run& run)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    qln::vis::Camera* camera = view->camera();
    run.check(camera->setFromLookAt(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, 0), qln::Vec3d(0, 1, 0)),
              "a view's camera looks at the model");
    camera->setProjectionAsPerspective(30, 1, 100);
    view->clipping()->addPlane(qln::Plane(0, 0, 1, 5));
    view->background()->setTopAndBottomColor(qln::Color3f(0, 0, 0.5f), qln::Color3f(1, 1, 1));
    view->setHaloColor(qln::Color3f(1, 1, 0));
    return view;
}

// Each handler builds its set from one object and applies it to another.
void useHandlers(Run& run, UnstructGridModel& model, const qln::vis::View& view)
{
    // One collection of images serves the part, isovolume and overlay image handlers. The check on
    // the overlay image expects exactly one entry, so the two handlers before it must not have
    // added one.
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    // One spec receives results, sets and states from three handlers in turn. It is checked after
    // the last of them, so a handler that wiped out the values of an earlier one would be noticed.
    ModelSpec spec;

    qln::PtrRef<qln::PropertySet> results = setOf<ResultSelectionPropertyHandler>();
    ResultSelectionPropertyHandler resultSelection(results.p());
    resultSelection.buildProperties(model.modelSpec());
    resultSelection.applyToModelSpec(&spec);
    qln::PtrRef<qln::PropertySet> sets = setOf<SetPropertyHandler>();
    SetPropertyHandler setSelection(sets.p());
    setSelection.buildProperties(model.modelSpec());
    setSelection.applyToModelSpec(&spec);
    qln::PtrRef<qln::PropertySet> states = setOf<StateSelectionPropertyHandler>();
    StateSelectionPropertyHandler stateSelection(states.p());
    stateSelection.buildProperties(model.modelSpec());
    stateSelection.applyToModelSpec(&spec);
    run.check(spec.fringesResultId() == 5 && spec.visibleSetIds() == std::vector<int>{4} &&
                  spec.stateIds() == std::vector<int>{1, 2} &&
                  resultSelection.propertyValue(ResultSelectionPropertyHandler::FRINGES_RESULT_ID).getInt() == 5,
              "the model spec's handlers carry results, sets and states");

    // Settings live in a model: the handlers apply to those of other models
    // of the same source.
    auto modelOfSource = [&model]() {
        qln::PtrRef<UnstructGridModel> other = new UnstructGridModel;
        other->setDataSource(model.dataSource());
        return other;
    };
    qln::PtrRef<UnstructGridModel> other = modelOfSource();
    // A reference into the other model, which must outlive it; the same holds for the scalar,
    // vector and part settings taken from that model below.
    MirrorSettings& mirror = other->mirrorSettings();
    qln::PtrRef<qln::PropertySet> mirrorSet = setOf<MirrorSettingsPropertyHandler>();
    MirrorSettingsPropertyHandler mirrorHandler(mirrorSet.p());
    mirrorHandler.buildProperties(model.mirrorSettings());
    mirrorHandler.applyToMirrorSettings(&mirror);
    run.check(mirror.firstPlane() == qln::Plane(1, 0, 0, 0), "the mirror handler carries the planes");

    // Used without a test for null: the settings of result 5 must exist, and settledModel has made
    // them.
    const ScalarSettings& pressure = *model.existingScalarSettings(5);
    // This one target takes five handlers in turn: uniform, filled, continuous, scalar and legend.
    // The first three each change the mapper's type or colours, so each result is checked before
    // the next handler replaces it.
    ScalarSettings* scalar = other->scalarSettings(5);
    qln::PtrRef<qln::PropertySet> uniformSet = setOf<ColorMapperFilledContoursUniformPropertyHandler>();
    ColorMapperFilledContoursUniformPropertyHandler uniform(uniformSet.p());
    // The context puts the result id into the set itself, so that a reader of the set can tell
    // which result the settings belong to.
    uniform.encodeContext(5);
    uniform.buildProperties(pressure);
    uniform.applyToScalarSettings(scalar);
    // Starts at a value other than 5, so the comparison proves that decoding wrote it.
    int context = -1;
    run.check(uniform.decodeContext(&context) && context == 5 &&
                  scalar->colorMapper()->numberOfFilledContoursColors() == 6,
              "the uniform colour mapper's handler carries its colours and its context");
    // A mapper has one type at a time and the pressure's is uniform, so the level values need
    // settings from a further model.
    qln::PtrRef<UnstructGridModel> levelsModel = modelOfSource();
    ScalarSettings* levels = levelsModel->scalarSettings(5);
    // Four explicit, uneven levels; the target must show four level values after the transfer.
    levels->colorMapper()->setTypeFilledContours({0, 1, 5, 10});
    qln::PtrRef<qln::PropertySet> levelSet = setOf<ColorMapperFilledContoursPropertyHandler>();
    ColorMapperFilledContoursPropertyHandler filled(levelSet.p());
    filled.buildProperties(*levels);
    filled.applyToScalarSettings(scalar);
    run.check(scalar->colorMapper()->type() == ColorMapper::FILLED_CONTOURS &&
                  scalar->colorMapper()->filledContoursLevelValues().size() == 4,
              "the filled contours handler carries its levels");
    // The continuous type needs its own source settings for the same reason.
    qln::PtrRef<UnstructGridModel> smoothModel = modelOfSource();
    ScalarSettings* smooth = smoothModel->scalarSettings(5);
    smooth->colorMapper()->setTypeContinuous();
    qln::PtrRef<qln::PropertySet> continuousSet = setOf<ColorMapperContinuousPropertyHandler>();
    ColorMapperContinuousPropertyHandler continuous(continuousSet.p());
    continuous.buildProperties(*smooth);
    continuous.applyToScalarSettings(scalar);
    run.check(scalar->colorMapper()->type() == ColorMapper::CONTINUOUS, "the continuous mapper's handler applies");
    qln::PtrRef<qln::PropertySet> scalarSet = setOf<ScalarSettingsPropertyHandler>();
    ScalarSettingsPropertyHandler scalarHandler(scalarSet.p());
    // Built from the pressure again, after the target went through the other mapper types. The
    // legend title is checked once both this handler and the legend's have been applied.
    scalarHandler.buildProperties(pressure);
    scalarHandler.applyToScalarSettings(scalar);
    qln::PtrRef<qln::PropertySet> legendSet = setOf<OverlayColorLegendPropertyHandler>();
    OverlayColorLegendPropertyHandler legend(legendSet.p());
    legend.buildProperties(pressure);
    legend.applyToScalarSettings(scalar);
    run.check(scalar->customLegendTitle() == qln::Str("Pressure [Pa]") && scalarSet->count() > 0,
              "the scalar and legend handlers carry their settings");

    VectorSettings* vector = other->vectorSettings(6);
    // The handler's class follows from the member pointer, so the source, the target and the
    // method are enough here.
    carry(*model.existingVectorSettings(6), vector, &VectorSettingsPropertyHandler::applyToVectorSettings);
    run.check(vector->scaleFactor() == 0.5, "the vector handler carries the scale");

    PartSettings* part = other->partSettings(0, 1);
    qln::PtrRef<qln::PropertySet> partSet = setOf<PartSettingsPropertyHandler>();
    PartSettingsPropertyHandler partHandler(partSet.p(), images.p());
    // A part is named by two numbers, geometry index and part id, so its context has both.
    partHandler.encodeContext(0, 1);
    partHandler.buildProperties(*model.existingPartSettings(0, 1));
    partHandler.applyToPartSettings(part);
    // Neither start value is the expected one, so decoding has to write both variables to pass the
    // check.
    size_t geometryIndex = 9;
    int partId = -1;
    run.check(partHandler.decodeContext(&geometryIndex, &partId) && geometryIndex == 0 && partId == 1 &&
                  part->color() == qln::Color3f(1, 0, 0),
              "the part handler carries the colour and names the part");

    // Features exist outside a model, so the targets are plain new objects and need no source or
    // update.
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    carry(*model.cuttingPlane(0), plane.p(), &CuttingPlanePropertyHandler::applyToCuttingPlane);
    qln::PtrRef<Isosurface> isosurface = new Isosurface;
    carry(*model.isosurface(0), isosurface.p(), &IsosurfacePropertyHandler::applyToIsosurface);
    qln::PtrRef<Isovolume> isovolume = new Isovolume;
    // The isovolume's handler takes the image resources as a second constructor argument; the pack
    // of carry() passes them on.
    carry(*model.isovolume(0), isovolume.p(), &IsovolumePropertyHandler::applyToIsovolume, images.p());
    qln::PtrRef<ParticleTraceGroup> traces = new ParticleTraceGroup;
    carry(*model.particleTraceGroup(0), traces.p(), &ParticleTraceGroupPropertyHandler::applyToParticleTraceGroup);
    run.check(plane->normal() == qln::Vec3d(0, 1, 0) && isosurface->isoScalarResultId() == 5 &&
                  isovolume->isoScalarResultId() == 5 && traces->vectorResultId() == 6,
              "the feature handlers carry the features");

    // An untouched view as target, so the eye and the top colour found in it later come from the
    // handlers.
    qln::PtrRef<qln::vis::View> target = new qln::vis::View;
    qln::PtrRef<qln::PropertySet> cameraSet = setOf<CameraPropertyHandler>();
    CameraPropertyHandler cameraHandler(cameraSet.p());
    cameraHandler.buildProperties(*view.camera());
    // The camera handler is given a box along with the camera, here one of side 2 around the
    // origin.
    const qln::BoundingBox box(qln::Vec3d(-1, -1, -1), qln::Vec3d(1, 1, 1));
    cameraHandler.applyToCamera(target->camera(), &box);
    qln::Vec3d eye;
    qln::Vec3d centre;
    qln::Vec3d up;
    // Of the look-at values the eye alone is compared, since different centre points along one
    // line of sight describe the same view.
    run.check(target->camera()->toLookAt(&eye, &centre, &up) && eye == qln::Vec3d(0, 0, 10),
              "the camera handler carries the camera");
    qln::PtrRef<qln::PropertySet> clipSet = setOf<ViewClippingPlanePropertyHandler>();
    ViewClippingPlanePropertyHandler clipHandler(clipSet.p());
    clipHandler.buildProperties(view.clipping()->plane(0));
    // Filled by the handler; the validity test and the normal show that it was written.
    qln::Plane clip;
    clipHandler.applyToClippingPlane(&clip);
    run.check(clip.isValid() && clip.normal() == qln::Vec3d(0, 0, 1), "the clipping handler carries the plane");
    qln::PtrRef<qln::PropertySet> backgroundSet = setOf<BackgroundPropertyHandler>();
    BackgroundPropertyHandler backgroundHandler(backgroundSet.p());
    backgroundHandler.buildProperties(*view.background());
    backgroundHandler.applyToBackground(target->background());
    run.check(target->background()->topColor() == qln::Color3f(0, 0, 0.5f), "the background handler carries colours");

    // An overlay image travels by name: the handler puts the picture into
    // the image resources and finds it there again.
    qln::PtrRef<qln::Image> logo = new qln::Image(4, 2);
    qln::PtrRef<qln::vis::OverlayImage> overlay = new qln::vis::OverlayImage;
    overlay->setImage(logo.p());
    overlay->setBlendingMode(qln::vis::OverlayImage::GLOBAL_ALPHA);
    qln::PtrRef<qln::PropertySet> imageSet = setOf<OverlayImagePropertyHandler>();
    OverlayImagePropertyHandler imageHandler(imageSet.p(), images.p());
    // Corner and direction are handed over beside the image, as they describe its place in the
    // view and are not read from the overlay object.
    imageHandler.buildProperties(*overlay, qln::vis::OverlayItem::TOP_RIGHT, qln::vis::OverlayItem::VERTICAL);
    qln::PtrRef<qln::vis::OverlayImage> restored = new qln::vis::OverlayImage;
    // Both start with values other than those stored, so the check proves that they came out of
    // the set.
    qln::vis::OverlayItem::LayoutCorner corner = qln::vis::OverlayItem::CENTER;
    qln::vis::OverlayItem::LayoutDirection direction = qln::vis::OverlayItem::HORIZONTAL;
    imageHandler.applyToOverlayImage(restored.p(), &corner, &direction);
    // The picture is tested for null before its width is read; a width of 4 identifies the logo of
    // 4 by 2 pixels.
    run.check(images->count() == 1 && restored->image() && restored->image()->width() == 4 &&
                  corner == qln::vis::OverlayItem::TOP_RIGHT && direction == qln::vis::OverlayItem::VERTICAL,
              "the overlay image handler carries the picture and its place");

    // This handler is used through its own setters and getters, without a build or apply step. The
    // halo colour is taken from the view; the first frame delay is not set and reads as 0.
    qln::PtrRef<qln::PropertySet> viewerSet = setOf<ViewerPropertyHandler>();
    ViewerPropertyHandler viewer(viewerSet.p());
    viewer.setHaloColor(view.haloColor());
    viewer.setViewTitle("Plate");
    viewer.setDefaultFramesPerSecond(12);
    run.check(viewer.haloColor() == qln::Color3f(1, 1, 0) && viewer.viewTitle() == qln::Str("Plate") &&
                  viewer.defaultFramesPerSecond() == 12 && viewer.firstFrameDelay() == 0,
              "the viewer handler keeps the viewer's values");
    qln::PtrRef<qln::PropertySet> plotSet = setOf<OverlayPlotPropertyHandler>();
    OverlayPlotPropertyHandler plot(plotSet.p());
    // The plot handlers are used by key, with values wrapped in variants. The id 1 appears in both
    // the plot's and the curve's set, and so ties the curve to its plot.
    plot.setPropertyValue(OverlayPlotPropertyHandler::CONTEXT_OVERLAY_PLOT_ID, qln::Variant(1));
    plot.setPropertyValue(OverlayPlotPropertyHandler::TITLE, qln::Variant("Pressure"));
    qln::PtrRef<qln::PropertySet> curveSet = setOf<OverlayPlotCurvePropertyHandler>();
    OverlayPlotCurvePropertyHandler curve(curveSet.p());
    curve.setPropertyValue(OverlayPlotCurvePropertyHandler::CONTEXT_OVERLAY_PLOT_ID, qln::Variant(1));
    // The validity test goes by the class of the set, so the plot's set passes for its own handler
    // and fails for the curve's. A key that was not set, such as the curve's title, gives an
    // invalid variant rather than an error.
    run.check(OverlayPlotPropertyHandler::isValidPropertySet(*plotSet) &&
                  !OverlayPlotCurvePropertyHandler::isValidPropertySet(*plotSet) &&
                  plot.propertyValue(OverlayPlotPropertyHandler::TITLE).getString() == qln::Str("Pressure") &&
                  curve.propertyValue(OverlayPlotCurvePropertyHandler::CONTEXT_OVERLAY_PLOT_ID).getInt() == 1 &&
                  !curve.propertyValue(OverlayPlotCurvePropertyHandler::TITLE).isValid(),
              "the plot handlers give key access to their sets");
}

// The builder and the applier on whole collections.
void useCollections(Run& run, UnstructGridModel& model, const qln::vis::View& view)
{
    // Builder and applier share the same two containers: the sets go into the collection, and the
    // images go beside them. Handing the applier other image resources would part the sets from
    // their pictures.
    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    qln::PtrRef<qln::ImageResources> images = new qln::ImageResources;
    PropertyBuilder builder(collection.p(), images.p());
    run.check(builder.addFromModel(model) && builder.addFromView(view), "the builder collects a model and a view");
    // The counts follow from settledModel and settledView: scalar settings for one result, one
    // cutting plane, and one set each for camera and viewer.
    run.check(collection->countOfType("scalar_settings") == 1 && collection->countOfType("cutting_plane") == 1 &&
                  collection->countOfType("camera") == 1 && collection->countOfType("viewer") == 1,
              "the collection holds the model's and the view's sets");

    qln::PtrRef<UnstructGridModel> target = new UnstructGridModel;
    // The source is set before the applier runs; the sets carry selections and settings by id, not
    // the data behind them.
    target->setDataSource(model.dataSource());
    qln::PtrRef<qln::vis::View> targetView = new qln::vis::View;
    PropertyApplierKRFx applier(collection.p(), images.p());
    // No update follows, as the checks read the spec, the settings and the feature count, and not
    // the display model.
    applier.applyToModel(target.p());
    applier.applyToView(targetView.p());
    qln::PtrRef<qln::vis::OverlayImage> logo = new qln::vis::OverlayImage;
    qln::vis::OverlayItem::LayoutCorner corner = qln::vis::OverlayItem::CENTER;
    qln::vis::OverlayItem::LayoutDirection direction = qln::vis::OverlayItem::HORIZONTAL;
    // The source view had neither a logo nor a title, so the logo query must return false and the
    // title must be empty.
    run.check(target->modelSpec().fringesResultId() == 5 && target->cuttingPlaneCount() == 1 &&
                  target->existingScalarSettings(5) != nullptr &&
                  targetView->haloColor() == qln::Color3f(1, 1, 0) &&
                  !applier.logoOverlayImage(logo.p(), &corner, &direction) && applier.viewTitle().isEmpty(),
              "the applier brings the sets into another model and view");
    std::printf("properties: %zu sets from a model and a view\n", collection->count());
}

// Takes a situation through its whole path: fill in the descriptive data, capture, write in two
// forms, read both back and restore from the archive. The given model and view are the source of
// the capture; what is restored goes into new ones. Files go below the paths that the run
// provides.
void useSituations(Run& run, UnstructGridModel& model, const qln::vis::View& view)
{
    qln::PtrRef<Situation> situation = new Situation;
    situation->setName("Plate, state 1");
    situation->setDescription("Pressure with a cutting plane");
    situation->setSourceModelFile(qln::Str(run.krfFile.c_str()));
    situation->setUserData("reviewer", "host");
    // The element set, its info and the visible set of the model all use the id 4, which links
    // them.
    qln::PtrRef<DataElementSet> top = new DataElementSet(4);
    top->addItems(1, 1, {0});
    situation->addElementSet(top.p());
    situation->addElementSetInfo(SetInfo(4, "Top", "The upper quad"));
    qln::PtrRef<qln::Image> snapshot = new qln::Image(2, 2);
    situation->setSnapshot(snapshot.p());
    // The capture comes after the descriptive data and element sets; the check below confirms that
    // they are still there afterwards.
    situation->capture(model, view);
    run.check(situation->propertyCollection()->count() > 0 && situation->userData("reviewer") == qln::Str("host") &&
                  situation->elementSets().size() == 1,
              "a situation captures a model and a view");

    const qln::Str folder = run.path("situation");
    const qln::Str archive = run.path("situation.krfx");
    run.check(SituationIo::writeFolder(situation.p(), folder) && SituationIo::writeArchiveFile(situation.p(), archive),
              "a situation is stored as a folder and as an archive");
    // Two separate situations, so that a folder which reads badly cannot be covered up by what the
    // archive delivers.
    qln::PtrRef<Situation> fromFolder = new Situation;
    qln::PtrRef<Situation> fromArchive = new Situation;
    run.check(SituationIo::readFolder(fromFolder.p(), folder) && SituationIo::readArchiveFile(fromArchive.p(), archive),
              "a stored situation reads back");
    // The name is compared from the folder, the set infos and the number of property sets from the
    // archive.
    run.check(fromFolder->name() == situation->name() && fromArchive->elementSetInfos().size() == 1 &&
                  fromArchive->propertyCollection()->count() == situation->propertyCollection()->count(),
              "the stored situation is the captured one");

    // The restored model needs its source before updateModel(): the fringes result id alone would
    // have no data to refer to.
    qln::PtrRef<UnstructGridModel> restored = new UnstructGridModel;
    restored->setDataSource(model.dataSource());
    qln::PtrRef<qln::vis::View> restoredView = new qln::vis::View;
    fromArchive->updateModel(restored.p());
    fromArchive->updateView(restoredView.p());
    run.check(restored->modelSpec().fringesResultId() == 5 && restoredView->haloColor() == qln::Color3f(1, 1, 0),
              "a read situation restores the model and the view");
    std::printf("situation \"%s\": %zu property sets stored and restored\n", fromArchive->name().c_str(),
                fromArchive->propertyCollection()->count());
}

} // namespace

// One settled model and view serve the three functions as a common source. Their targets are new
// objects, so what one function applies does not show in the next.
void useProperties(Run& run)
{
    qln::PtrRef<UnstructGridModel> model = settledModel(run, run.krfFile.c_str());
    qln::PtrRef<qln::vis::View> view = settledView(run);
    useHandlers(run, *model, *view);
    useCollections(run, *model, *view);
    useSituations(run, *model, *view);
}

} // namespace host
