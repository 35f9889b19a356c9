// The model side of the grid API: a model of the native file with its
// ModelSpec and every kind of settings, updated fully and partly under a
// progress object, and the queries of its display model; then a model of
// two hand-made cubes with every visual feature, picking, the element and
// node set generators, the surface path, element highlights and a cutting
// plane sweep.

#include "Host.h"

#include "qlnUgBulkCalculation.h"
#include "qlnUgBulkValues.h"
#include "qlnUgColorMapper.h"
#include "qlnUgContourLines.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlaneAnimation.h"
#include "qlnUgCuttingPlaneData.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataElementSetGenerator.h"
#include "qlnUgDataNodeSet.h"
#include "qlnUgDataNodeSetGenerator.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDisplacementSettings.h"
#include "qlnUgElementHighlighter.h"
#include "qlnUgElementsQuery.h"
#include "qlnUgError.h"
#include "qlnUgHitItem.h"
#include "qlnUgHitItemCollection.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfaceData.h"
#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumeData.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgModeShapeAnimation.h"
#include "qlnUgModelSettings.h"
#include "qlnUgModelSpec.h"
#include "qlnUgOverlayColorLegend.h"
#include "qlnUgPartHitItems.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsIterator.h"
#include "qlnUgPartSettingsTexture.h"
#include "qlnUgParticleTraceData.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgParticleTraceUtils.h"
#include "qlnUgProgress.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgSurfacePathQuery.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVectorSettings.h"
#include "qlnUgVisualizationPartQuery.h"
#include "qlnUgVisualizationParticleTraceQuery.h"

#include "qlnImage.h"
#include "qlnPlane.h"
#include "qlnPtrRef.h"
#include "qlnRay.h"
#include "qlnVisFont.h"
#include "qlnVisMarkupModel.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace host {
namespace {

using namespace qln::ug;

// The host's progress object: keeps the last percentage, never aborts.
class Percentages : public Progress
{
public:
    // Overwrites the last value on each call, so after an update it holds the final report, which
    // useGridModel compares with 100.
    void setProgress(int percentage) override
    {
        last = percentage;
        ++calls;
    }
    // The answer is the same at whatever point of the update it is asked for, so an update is not
    // cut short from here.
    bool isAbortRequested() override { return false; }

    // Starts outside the range of percentages, so that an update without a report cannot be taken
    // for one that reported 0.
    int last = -1;
    int calls = 0;
};

void useSettings(Run& run, UnstructGridModel* model)
{
    // The ids 5, 6 and 7 are the scalar, vector and displacement results that useGridModel
    // selects. The settings objects belong to the model: looking result 5 up again gives the same
    // pointer, so changes made here reach the update that follows.
    ScalarSettings* pressure = model->scalarSettings(5);
    // A fixed range of 1000 to 1001, with the automatic one switched off. It concerns the settings
    // alone: scalarRange() later still gives the range of the data, up to about 3000.62.
    pressure->setRange(1000, 1001);
    pressure->setAutoRangeMode(ScalarSettings::OFF);
    // useQueries relies on this legend when it counts exactly one for result 5 among the overlay
    // items.
    pressure->setLegendVisibilityMode(ScalarSettings::ALWAYS);
    ColorMapper* mapper = pressure->colorMapper();
    // Eight uniform bands, so the mapper has to report eight colours.
    mapper->setTypeFilledContoursUniform(8);
    mapper->setColorScheme(ColorMapper::THERMAL_1);
    ContourLines* contours = pressure->contourLines();
    contours->setLevelCount(4);
    contours->setColorMode(ContourLines::SINGLE);
    run.check(model->existingScalarSettings(5) == pressure && mapper->numberOfFilledContoursColors() == 8 &&
                  mapper->type() == ColorMapper::FILLED_CONTOURS_UNIFORM && contours->levelCount() == 4,
              "scalar settings, colour mapper and contour lines keep what they are given");

    VectorSettings* velocity = model->vectorSettings(6);
    velocity->setScaleFactor(VectorSettings::RELATIVE, 0.1);
    velocity->setColorMode(VectorSettings::SINGLE);
    DisplacementSettings* displacement = model->displacementSettings(7);
    displacement->setScaleFactor(2.0);
    run.check(velocity->scaleMode() == VectorSettings::RELATIVE && displacement->scaleFactor() == 2.0,
              "vector and displacement settings keep what they are given");

    ModelSettings& settings = model->modelSettings();
    settings.setMeshColor(qln::Color3f(0.1f, 0.1f, 0.1f));
    settings.setShowUndeformedModel(true);
    MirrorSettings& mirror = model->mirrorSettings();
    mirror.enableMirroring(false);
    ModeShapeAnimation& modeShape = model->modelSpec().modeShapeAnimation();
    // With no mode-shape frames asked for, useGridModel can expect one frame for each selected
    // state.
    modeShape.setFrameCount(0);
    run.check(settings.showUndeformedModel() && !mirror.isMirrorEnabled() && modeShape.frameCount() == 0,
              "model, mirror and mode-shape settings keep what they are given");
}

// The features of the cubes' model, whose scalar 1 is x and whose vector 1
// is (1, 0, 0).
void useFeatures(Run& run, UnstructGridModel* model)
{
    // The cubes lie side by side along x, the first from 0 to 1 and the second from 1 to 2. This
    // plane at x = 0.5 with its normal along x cuts the first one in half.
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(qln::Vec3d(0.5, 0.5, 0.5));
    plane->setNormal(qln::Vec3d(1, 0, 0));
    plane->setMapScalarResultId(1);
    model->addCuttingPlane(plane.p());
    qln::PtrRef<Isosurface> isosurface = new Isosurface;
    isosurface->setIsoScalarResultId(1);
    // As the scalar equals x, the surface for 1.5 is the plane x = 1.5, in the middle of the
    // second cube. A value outside 0 to 2 would give no triangles and fail the check below.
    isosurface->setIsoValue(1.5);
    model->addIsosurface(isosurface.p());
    qln::PtrRef<Isovolume> isovolume = new Isovolume;
    isovolume->setIsoScalarResultId(1);
    // By the same rule this volume is the slab between x = 0.2 and x = 0.8, inside the first cube.
    isovolume->setMinimumIsoValue(0.2);
    isovolume->setMaximumIsoValue(0.8);
    model->addIsovolume(isovolume.p());
    qln::PtrRef<ParticleTraceGroup> traces = new ParticleTraceGroup;
    traces->setVectorResultId(1);
    // A grid of 2 by 2 makes the four seed points counted below. They start near the low x end,
    // and the vector (1, 0, 0) carries the traces on through the cubes.
    traces->setSeedPoints(
        ParticleTraceUtils::computeGridPoints(qln::Vec3d(0.1, 0.5, 0.5), qln::Vec3d(1, 0, 0), 2, 2, 0.2));
    model->addParticleTraceGroup(traces.p());
    run.check(model->cuttingPlaneCount() == 1 && model->isosurfaceCount() == 1 && model->isovolumeCount() == 1 &&
                  model->particleTraceGroupCount() == 1 && traces->seedPoints().size() == 4,
              "the model holds one feature of each kind");

    Error error;
    // Each kind of feature has an update action of its own, so the new features are computed
    // without another full update. The caller has made the full one already.
    for (UnstructGridModel::UpdateAction action :
         {UnstructGridModel::CUTTING_PLANES, UnstructGridModel::ISOSURFACES, UnstructGridModel::ISOVOLUMES,
          UnstructGridModel::PARTICLE_TRACES})
        run.check(model->updateVisualization(action, nullptr, &error), "the features update");

    // The cut, the isosurface and the isovolume hand out their data by state id, the particle
    // traces by frame index. The two numbers are not interchangeable: in useGridModel, frame 2
    // shows state 3.
    const int stateId = model->currentStateId();
    CuttingPlaneData cut;
    plane->data(stateId, &cut);
    // The triangles come as a flat list of vertex indices, three to a triangle, which is why the
    // printed counts are divided by 3.
    std::vector<unsigned int> cutTriangles;
    cut.allTriangles(&cutTriangles);
    IsosurfaceData iso;
    isosurface->data(stateId, &iso);
    std::vector<unsigned int> isoTriangles;
    iso.allTriangles(&isoTriangles);
    IsovolumeData volume;
    isovolume->data(stateId, &volume);
    std::vector<unsigned int> volumeTriangles;
    volume.allTriangles(&volumeTriangles);
    // One trace is expected for each seed point, so 4.
    std::vector<ParticleTraceData> traceData;
    traces->traceData(model->currentFrameIndex(), &traceData);
    VisualizationParticleTraceQuery traceQuery(model, model->currentFrameIndex(), 0);
    run.check(!cutTriangles.empty() && !isoTriangles.empty() && !volumeTriangles.empty() && traceData.size() == 4 &&
                  traceQuery.groupCount() == 1,
              "every feature computes on the frame");
    std::printf("features: cut of %zu triangles, isosurface of %zu, isovolume of %zu, %zu particle traces\n",
                cutTriangles.size() / 3, isoTriangles.size() / 3, volumeTriangles.size() / 3, traceData.size());
}

void useQueries(Run& run, UnstructGridModel* model)
{
    // Expects a model that has been fully updated, with its current frame set: the queries here
    // read that frame. They all address geometry 0, part 1 and result 5 of the sample.
    BulkCalculation bulk(model, model->currentFrameIndex());
    BulkValues values;
    run.check(bulk.getPartValues(0, 1, SCALAR, 5, &values) && values.elementCount == 2 && values.nodeCount > 0,
              "a part's bulk values compute");
    VisualizationPartQuery part(model, model->currentFrameIndex(), 0, 1);
    std::vector<unsigned int> triangles;
    // The part has two quads; each splits into two triangles of three indices, and 2 x 2 x 3 gives
    // the 12 expected below.
    part.visibleTriangles(&triangles);
    // The image starts out empty and is filled by the query, so a non-empty image shows that the
    // texture was made.
    qln::PtrRef<qln::Image> legend = new qln::Image;
    part.fringesLegendTextureImage(legend.p());
    run.check(part.hasTriangles() && triangles.size() == 12 && !legend->isEmpty(),
              "a part's visible triangles and fringes texture are there");
    ElementsQuery elements(model, model->currentFrameIndex(), 0, 1);
    run.check(elements.elementCoordinates(0).size() == 4, "an element's corners read from the frame");

    // The legends of the shown results, as overlay items of a view.
    size_t legends = 0;
    // The cast gives null for overlay items of another type, and these are passed over. A legend
    // of another result adds 0, so the sum counts the legends of result 5 alone.
    for (qln::vis::OverlayItem* item : model->internal_overlayItems())
        if (const OverlayColorLegend* legend = dynamic_cast<OverlayColorLegend*>(item))
            legends += legend->resultId() == 5 ? 1 : 0;
    run.check(legends == 1, "the model shows the pressure's colour legend");
}

// Picking and the generators on the hand-made cubes.
void useCubes(Run& run)
{
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // The temporary reference to the source ends with this statement; from here on the model keeps
    // the source alive.
    model->setDataSource(makeCubesSource().p());
    model->modelSpec().setStateIds({1});
    model->modelSpec().setFringesResultId(1);
    Error error;
    // The full update comes before the quick one and the features below, which add to a display
    // model that is already built.
    run.check(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, &error),
              "the cubes' model updates");
    for (PartSettingsIterator it(model.p()); it.hasNext();)
    {
        PartSettings* settings = it.next();
        settings->setDrawStyle(PartSettings::SURFACE_MESH);
        settings->textureSettings().setRepeatFactor(2.0f);
    }
    // Reads back through a second path what the loop wrote through the iterator. The pointer is
    // used without a test, so geometry 0 must have a part 1 with settings.
    PartSettings* settings = model->existingPartSettings(0, 1);
    const PartSettingsTexture& texture = settings->textureSettings();
    run.check(settings->drawStyle() == PartSettings::SURFACE_MESH && texture.repeatFactor() == 2.0f,
              "part settings keep what they are given");
    // Draw style and texture repeat are part settings, so this narrower action takes them over
    // without a full update.
    run.check(model->updateVisualization(UnstructGridModel::PART_SETTINGS_VISUALS, nullptr, &error),
              "a quick update takes the part settings");
    useFeatures(run, model.p());

    HitItem hit;
    // At x = 0.5 the ray comes down on the first cube, element 0. The hit is kept, as the
    // highlighter and the final print use it.
    run.check(model->rayIntersect(qln::Ray(qln::Vec3d(0.5, 0.5, 10), qln::Vec3d(0, 0, -1)), &hit) &&
                  hit.partId() == 1 && hit.elementIndex() == 0,
              "a ray picks the first cube");
    // At x = 1.5 the ray goes through the second cube, element 1. It can meet more than one
    // surface on its way, so the count is a lower bound and the element is read from the first
    // items.
    HitItemCollection hits;
    run.check(model->rayIntersectAllHits(qln::Ray(qln::Vec3d(1.5, 0.5, 10), qln::Vec3d(0, 0, -1)), &hits) &&
                  hits.count() >= 1 && hits.firstItems(1e-6).item(0).elementIndex() == 1,
              "a ray lists every hit");
    // This collection is filled by hand rather than by a pick. Item 1 is the second entry of the
    // list {0, 1}, so its element index is 1 too.
    PartHitItems picked;
    picked.setGeometryIndex(0);
    picked.setPartId(1);
    picked.setElementIndices({0, 1});
    run.check(picked.elementCount() == 2 && picked.elementHitItem(1).elementIndex() == 1,
              "picked elements make hit items");

    DataElementSetGenerator elementSets(*model, 0);
    qln::PtrRef<DataElementSet> all = elementSets.createAllElementsInPart(1, 0, 1);
    // The plane is x - 1.5 = 0. The first cube ends at x = 1, where the value is -0.5, so it lies
    // wholly behind. The second reaches from 1 to 2, crosses the plane and is not selected, which
    // leaves one item.
    qln::PtrRef<DataElementSet> behind =
        elementSets.createFromPlane(2, qln::Plane(1, 0, 0, -1.5), DataElementSetGenerator::BACK);
    DataNodeSetGenerator nodeSets(*model, 0);
    // Two cubes of 8 nodes share a face of 4, so the grid has 8 + 8 - 4 = 12 nodes.
    qln::PtrRef<DataNodeSet> nodes = nodeSets.createAllNodes(1);
    run.check(all->itemCount() == 2 && behind->itemCount() == 1 && behind->item(0).elementIndex() == 0 &&
                  nodes->itemCount() == 12,
              "the set generators select elements and nodes");

    // The path's end points are made by hand. As the query works in NODE mode, the node index
    // matters here, along with part, geometry and frame; no ray or element is involved.
    HitItem corner;
    corner.setPartId(1);
    corner.setGeometryIndex(0);
    corner.setFrameIndex(0);
    corner.setNodeIndex(0);
    // A copy keeps part, geometry and frame equal at both ends, so the two differ in the node
    // alone.
    HitItem opposite = corner;
    opposite.setNodeIndex(2);
    SurfacePathQuery path(model.p(), 0, SurfacePathQuery::NODE, {corner, opposite});
    std::vector<qln::Vec3d> points;
    std::vector<double> lengths;
    std::vector<double> heights;
    // The path is generated first and then sampled for scalar 1; if there is no path, the values
    // are not asked for.
    run.check(path.generatePath(&points) && path.getScalarResultValues(1, &lengths, &heights) && !heights.empty(),
              "a surface path runs between two nodes");

    qln::PtrRef<qln::vis::MarkupModel> markup = new qln::vis::MarkupModel;
    // The highlights go into a markup model of their own, so the grid model and its parts remain
    // as they are.
    ElementHighlighter highlighter(model.p(), markup.p());
    highlighter.addElementHighlight(hit, qln::Color3f(1, 0, 0), qln::Color3f(0, 0, 0));
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createNormalFont();
    // Without a font the label is left out. The number of markup parts can therefore differ, and
    // the check below sets a lower bound.
    if (font.notNull()) highlighter.addElementLabel(hit, qln::vis::MarkupPartLabels::ON_TOP, font.p());
    run.check(markup->partCount() >= 2, "a picked element is highlighted");

    qln::PtrRef<CuttingPlane> sweep = new CuttingPlane;
    sweep->setPoint(qln::Vec3d(0.5, 0.5, 0.5));
    sweep->setNormal(qln::Vec3d(1, 0, 0));
    model->addCuttingPlane(sweep.p());
    // The new plane has to be shown before the animation is generated from the model.
    run.check(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, &error), "the sweep's plane shows");
    CuttingPlaneAnimation animation(model.p(), 0);
    // Four frames are three steps apart, so the sweep covers 3 x 0.25 = 0.75, well within the
    // cubes' length of 2.
    animation.setFrameCount(4);
    animation.setPerFrameDistance(0.25);
    animation.generateAnimation();
    // The model had a single state and so one frame; generating the animation gives it the four
    // frames of the sweep. Code that needs the frame of the state must run before this.
    run.check(model->frameCount() == 4, "a cutting plane sweep makes its frames");
    std::printf("cubes: picked element %zu, path of %zu points, sweep of %zu frames\n", hit.elementIndex(),
                points.size(), model->frameCount());
}

} // namespace

// Opens the sample, selects its states and results, and takes the model through settings, a full
// update and a partial one before querying it. The order counts: the settings must be in place for
// the full update, and useQueries reads the frame made current here. useCubes works on a model of
// its own and could run apart from the rest.
void useGridModel(Run& run)
{
    qln::PtrRef<DataSourceKRF> source = new DataSourceKRF(1);
    Error error;
    run.check(source->open(qln::Str(run.krfFile.c_str()), &error), "the sample opens for a model");
    qln::PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.p());
    const DataSource* shown = model->dataSource();
    run.check(shown == source.p() && shown->geometryCountPerState() == 1 && shown->isDataSourceValid(nullptr),
              "the model shows the sample's source");
    ModelSpec& spec = model->modelSpec();
    // Three states give three frames in this order, so the frame at index i shows state i + 1.
    spec.setStateIds({1, 2, 3});
    spec.setFringesResultId(5);
    spec.setVectorResultId(6);
    spec.setDisplacementResultId(7);
    useSettings(run, model.p());
    Percentages progress;
    // The operands run from left to right, so the frame count and the last percentage are read
    // once the update has returned.
    run.check(model->updateVisualization(UnstructGridModel::FULL_UPDATE, &progress, &error) &&
                  model->frameCount() == 3 && progress.last == 100,
              "a full update makes a frame per state and reports its progress");
    // Frame indices count from 0, so 2 is the last of three and stands for state 3. The update
    // after it is a partial one.
    model->setCurrentFrameIndex(2);
    run.check(model->updateVisualization(UnstructGridModel::COLOR_LEGENDS, nullptr, &error) &&
                  model->currentStateId() == 3 && model->boundingBox().isValid(),
              "the last frame shows the last state");
    double min = 0;
    double max = 0;
    // The lower end is a whole number and compared exactly. The upper end, 3000.62, has no exact
    // binary form, so it gets a tolerance of 0.001.
    run.check(model->scalarRange(5, &min, &max) && min == 1000 && std::fabs(max - 3000.62) < 1e-3,
              "the model knows the pressure's range over its frames");
    std::printf("model: %zu frames, pressure from %g to %g\n", model->frameCount(), min, max);
    useQueries(run, model.p());
    useCubes(run);
}

} // namespace host
