// The geometry API: a model of parts made from every kind of data, each part
// with its settings and effects, a part cache, and picking by ray.

#include "Host.h"

#include "qlnGeoData.h"
#include "qlnGeoDataGenerator.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoEffect.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectEyeLift.h"
#include "qlnGeoEffectFrontAndBackColor.h"
#include "qlnGeoEffectFrontAndBackOpacity.h"
#include "qlnGeoEffectHalo.h"
#include "qlnGeoEffectLighting.h"
#include "qlnGeoEffectLineWidth.h"
#include "qlnGeoEffectOpacity.h"
#include "qlnGeoEffectPointSize.h"
#include "qlnGeoEffectPolygonOffset.h"
#include "qlnGeoEffectTexture.h"
#include "qlnGeoGeometryComponent.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoHitItem.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartCache.h"
#include "qlnGeoPartHitItems.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoTextureCoordinates.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnRay.h"
#include "qlnVisView.h"

#include <cstdio>
#include <vector>

namespace host {

// Builds one part for each kind of geometry data, loads the indexed triangles with nine effects,
// and compares the counts, a ray pick and a part cache with known numbers. The order of the data
// list steers what follows: the item at index i becomes part i + 1, and the effects address parts
// by index, 3 for triangles, 4 for polylines and 6 for points. Settings and visibility are set
// first, then the model update builds what the rendered count and the ray work on. A failed check
// does not stop the run.
void useGeometry(Run& run)
{
    using namespace qln::geo;
    run.check(GeometryComponent::isInitialized() && GeometryComponent::version() == 199424,
              "the geometry component is up");

    // A box at the origin, a triangle fan, strip and triangles, lines, a
    // circle and points.
    qln::PtrRef<DataIndexedTriangles> box = DataGenerator::createBox(qln::Vec3d(0, 0, 0), qln::Vec3d(2, 2, 2));
    // Four corners in ring order, shared by five of the data objects. A fan or strip of n vertices
    // gives n - 2 triangles, hence the 2 expected of both below.
    const std::vector<qln::Vec3d> square{qln::Vec3d(5, 0, 0), qln::Vec3d(6, 0, 0), qln::Vec3d(6, 1, 0),
                                         qln::Vec3d(5, 1, 0)};
    qln::PtrRef<DataTriangleFan> fan = new DataTriangleFan(square);
    qln::PtrRef<DataTriangleStrip> strip = new DataTriangleStrip(square);
    // Two index triples split the square along the diagonal from corner 0 to corner 2.
    qln::PtrRef<DataIndexedTriangles> triangles = new DataIndexedTriangles(square, {0, 1, 2, 0, 2, 3});
    // The outer list holds one polyline; repeating index 0 at its end closes the square.
    qln::PtrRef<DataIndexedPolylines> lines = new DataIndexedPolylines(square, {{0, 1, 2, 3, 0}});
    qln::PtrRef<DataIndexedPolylines> circle =
        DataGenerator::createCircle(qln::Vec3d(0, 0, 5), 1, qln::Vec3d(0, 0, 1), 16);
    qln::PtrRef<DataPoints> points = new DataPoints(square);
    // The box has 6 faces of 2 triangles, so 12. The circle's count is a lower bound, which also
    // admits a repeated closing vertex.
    run.check(box->triangleCount() == 12 && fan->triangleCount() == 2 && strip->triangleCount() == 2 &&
                  triangles->type() == Data::INDEXED_TRIANGLES && lines->polylineCount() == 1 &&
                  circle->vertexCount() >= 16 && points->pointCount() == 4,
              "every kind of geometry data holds its primitives");

    qln::PtrRef<GeometryModel> model = new GeometryModel;
    // Keep this order: the effect code below picks its parts by position in this list.
    const std::vector<qln::PtrRef<Data>> data{box.p(), fan.p(), strip.p(), triangles.p(),
                                              lines.p(), circle.p(), points.p()};
    std::vector<qln::PtrRef<Part>> parts;
    for (size_t i = 0; i < data.size(); ++i)
    {
        qln::PtrRef<Part> part = new Part(data[i].p());
        part->setId(static_cast<int>(i) + 1);
        model->addPart(part.p());
        parts.push_back(part);
    }

    // One effect of each kind (line width and point size go with lines and
    // points), a texture with coordinates.
    qln::PtrRef<qln::Image> checker = new qln::Image(2, 2);
    checker->setPixel(0, 0, 255, 255, 255, 255);
    qln::PtrRef<EffectTexture> texture = new EffectTexture(checker.p());
    texture->setSamplerWrapMode(EffectTexture::CLAMP_TO_EDGE);
    // The texture stands at index 4, where the check below looks for it.
    const std::vector<qln::PtrRef<Effect>> effects{new EffectColor(qln::Color3f(1, 0, 0)),
                                                   new EffectOpacity(0.5f),
                                                   new EffectFrontAndBackColor(qln::Color3f(1, 0, 0),
                                                                               qln::Color3f(0, 1, 0)),
                                                   new EffectFrontAndBackOpacity(1.0f, 0.5f),
                                                   texture.p(),
                                                   new EffectEyeLift,
                                                   new EffectPolygonOffset,
                                                   new EffectHalo,
                                                   new EffectLighting(false)};
    PartSettings* settings = parts[3]->settings();
    // The settings get clones in list order, so the effects in the list remain separate objects
    // from those of the part.
    for (const qln::PtrRef<Effect>& effect : effects) settings->addEffect(effect->clone().p());
    // One coordinate per vertex, in the order of the square: corner (5, 0, 0) takes (0, 0) and
    // corner (6, 1, 0) takes (1, 1).
    parts[3]->setTextureCoordinates(new TextureCoordinates(
        {qln::Vec2f(0, 0), qln::Vec2f(1, 0), qln::Vec2f(1, 1), qln::Vec2f(0, 1)}));
    parts[4]->settings()->addEffect(new EffectLineWidth(2));
    parts[6]->settings()->addEffect(new EffectPointSize(4));
    run.check(settings->effectCount() == 9 && settings->effect(4)->type() == Effect::TEXTURE &&
                  parts[4]->settings()->effect(0)->type() == Effect::LINE_WIDTH &&
                  parts[3]->textureCoordinates()->coordinates().size() == 4,
              "the parts take one effect of each kind");
    // Hiding the points does not take their part out of the model, so the part count stays 7.
    parts[6]->settings()->setVisible(false);

    model->update(false);
    run.check(model->partCount() == 7 && model->renderedPartCount() > 0 && model->boundingBox().isValid(),
              "the geometry model builds its display model");
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    run.check(view->addModel(model.p()), "a view shows the geometry model");
    HitItem hit;
    // The ray runs down the z axis from 10 and meets the box, which reaches from -1 to 1, at z =
    // 1. The circle at z = 5 is a line of radius 1 around the ray, so it is not in the way.
    run.check(model->rayIntersect(qln::Ray(qln::Vec3d(0, 0, 10), qln::Vec3d(0, 0, -1)), *view, &hit) &&
                  hit.part() == parts[0].p() && hit.intersectionPoint().z() == 1.0,
              "a ray picks the top of the box");

    PartCache cache;
    cache.add(parts);
    cache.merge();
    std::vector<qln::PtrRef<Part>> cached;
    cache.getAllParts(&cached);
    PartHitItems noHits;
    // The order of the operands matters: the part must be found before it is removed, and the size
    // drops from 7 to 6 after that. The list of 7 was fetched earlier and does not shrink.
    run.check(cache.exist(parts[2].p()) && cached.size() == 7 && cache.remove(parts[2].p()) && cache.size() == 6 &&
                  noHits.part() == nullptr && noHits.itemIndexArr().empty(),
              "a part cache keeps parts");
    std::printf("geometry: %zu parts, %zu drawn, picked part %d\n", model->partCount(), model->renderedPartCount(),
                hit.part() ? hit.part()->id() : -1);
}

} // namespace host
