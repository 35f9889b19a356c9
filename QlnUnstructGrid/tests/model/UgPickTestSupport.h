#pragma once

// A pick scene: a host reader of flat parts, each one layer of hexahedra on
// a grid of square cells, placed by origin, layer height and an optional
// part transformation, in one or more geometries; a model over it updated
// to state 1; and a view whose orthographic camera maps pixel (x, y) to
// world (x, y), looking down the z axis from z = 50 (depth 0) to z = -50
// (depth 1). Part corners lie a quarter off the integers, so integer
// rectangles and polygons never touch an element boundary exactly.
//
// The brute-force answers work on the same numbers: an element's footprint
// is the box of its transformed corners in x and y.

#include "UgModelTestSupport.h"

#include "qlnUgHitItem.h"
#include "qlnUgHitItemCollection.h"
#include "qlnUgPartHitItems.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"

#include "qlnVisView.h"
#include "zvlCamera.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ugtest {

using namespace qln::ug;

struct UgPickPart
{
    int id;
    double x, y;         // lower-left corner of the grid
    int nx, ny;          // cells along x and y
    double cell;         // cell edge length
    double z;            // bottom of the layer; the top lies at z + 1
    qln::Vec3d shift;    // a part transformation by translation (zero: none)
};

// The footprint of one element in world x and y.
struct UgPickBox
{
    double x0, y0, x1, y1;
};

class UgPickSceneReader : public DataReader
{
public:
    bool open(const qln::Str&, Error*) override { return true; }
    void close() override {}
    size_t geometryCount() override { return geometries.size(); }
    bool initializeDirectory(DataSourceDirectory* directory, Error*) override
    {
        for (size_t g = 0; g < geometries.size(); ++g)
            for (const UgPickPart& p : geometries[g]) directory->setPartInfo(g, PartInfo(p.id, "Part"));
        directory->setStateInfo(StateInfo(1, "State 1", 0.0));
        directory->setScalarResultInfo(ResultInfo(SCALAR, 1, "Height", PER_NODE));
        directory->setTransformationResult(true);
        return true;
    }
    bool hasNewGeometryForEachState(size_t) const override { return false; }
    bool readGeometry(int, size_t geometryIndex, DataGeometry* geometry, Error*) override
    {
        for (const UgPickPart& p : geometries[geometryIndex])
        {
            qln::PtrRef<DataPart> part = new DataPart(p.id);
            qln::PtrRef<DataNodes> nodes = new DataNodes(false);
            std::vector<qln::Vec3d> positions;
            for (int k = 0; k < 2; ++k)
                for (int j = 0; j <= p.ny; ++j)
                    for (int i = 0; i <= p.nx; ++i) positions.push_back(qln::Vec3d(p.x + i * p.cell, p.y + j * p.cell, p.z + k));
            nodes->setNodes(positions);
            qln::PtrRef<DataElements> elements = new DataElements(false, 0);
            const unsigned int layer = static_cast<unsigned int>((p.nx + 1) * (p.ny + 1));
            for (int j = 0; j < p.ny; ++j)
                for (int i = 0; i < p.nx; ++i)
                {
                    const unsigned int b = static_cast<unsigned int>(j * (p.nx + 1) + i);
                    const unsigned int r = b + static_cast<unsigned int>(p.nx + 1);
                    elements->addElement(Element::HEXAHEDRONS,
                                         {b, b + 1, r + 1, r, b + layer, b + 1 + layer, r + 1 + layer, r + layer});
                }
            part->setNodes(nodes.p());
            part->setElements(elements.p());
            geometry->addPart(part.p());
        }
        return true;
    }
    bool readScalarResult(int, size_t geometryIndex, int, DataResultScalar* result, Error*) override
    {
        for (const UgPickPart& p : geometries[geometryIndex])
        {
            qln::PtrRef<DataPartScalar> part = new DataPartScalar;
            std::vector<double> values;
            for (int k = 0; k < 2; ++k)
                for (int j = 0; j <= p.ny; ++j)
                    for (int i = 0; i <= p.nx; ++i) values.push_back(p.x + i * p.cell);
            part->setValues(values);
            result->addPart(part.p());
        }
        return true;
    }
    bool readTransformationResult(int, size_t geometryIndex, DataResultTransformation* result, Error*) override
    {
        for (const UgPickPart& p : geometries[geometryIndex])
        {
            qln::Mat4d m;
            m.setRowCol(0, 3, p.shift.x());
            m.setRowCol(1, 3, p.shift.y());
            m.setRowCol(2, 3, p.shift.z());
            result->addPart(m);
        }
        return true;
    }

    std::vector<std::vector<UgPickPart>> geometries;
};

inline UgPickBox ugPickElementBox(const UgPickPart& p, int element)
{
    const int i = element % p.nx, j = element / p.nx;
    const double x0 = p.x + i * p.cell + p.shift.x(), y0 = p.y + j * p.cell + p.shift.y();
    return UgPickBox{x0, y0, x0 + p.cell, y0 + p.cell};
}

inline UgPickBox ugPickPartBox(const UgPickPart& p)
{
    return UgPickBox{p.x + p.shift.x(), p.y + p.shift.y(), p.x + p.shift.x() + p.nx * p.cell,
                     p.y + p.shift.y() + p.ny * p.cell};
}

// Pixel (x, y) is world (x, y) for x, y in 0..100.
inline qln::PtrRef<qln::vis::View> ugPickPixelView()
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->internal_zvlCamera()->setViewport(0, 0, 100, 100);
    view->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(100, 100), -50.0, 50.0);
    return view;
}

struct UgPickScene
{
    explicit UgPickScene(std::vector<std::vector<UgPickPart>> geometries, bool update = true)
        : reader(new UgPickSceneReader), source(new DataSourceReader(3, reader.p())),
          model(new UnstructGridModel), view(ugPickPixelView())
    {
        reader->geometries = std::move(geometries);
        EXPECT_TRUE(source->open("pick.scene", nullptr));
        model->setDataSource(source.p());
        model->modelSpec().setStateId(1);
        model->modelSpec().setTransformationResult(true);
        if (update)
        {
            EXPECT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
        }
    }
    const UgPickPart& part(size_t geometry, size_t index) const { return reader->geometries[geometry][index]; }

    qln::PtrRef<UgPickSceneReader> reader;
    qln::PtrRef<DataSourceReader> source;
    qln::PtrRef<UnstructGridModel> model;
    qln::PtrRef<qln::vis::View> view;
};

// Geometry 0: a row of parts of different cell sizes and heights, one moved
// by a part transformation, part 60 (to be hidden) and part 70 (to be made
// unpickable); geometry 1: two more parts. Parts 20 (z 2..3) and 21 (z
// 3..4) lie above z 1.5, part 50 (z 1..2) reaches across it, all others lie
// below; parts 11 and 21 lie beyond y 70, all others before it.
inline std::vector<std::vector<UgPickPart>> ugPickRegionSceneParts()
{
    return {{UgPickPart{10, 5.25, 5.25, 6, 4, 3.0, 0.0, qln::Vec3d()},
             UgPickPart{20, 30.25, 5.25, 3, 3, 5.0, 2.0, qln::Vec3d()},
             UgPickPart{30, 55.25, 8.25, 8, 8, 4.0, -2.0, qln::Vec3d(0, -3, 0)},
             UgPickPart{40, 5.25, 40.25, 10, 5, 2.0, 0.0, qln::Vec3d()},
             UgPickPart{50, 40.25, 50.25, 2, 2, 7.0, 1.0, qln::Vec3d()},
             UgPickPart{60, 70.25, 50.25, 3, 3, 4.0, 0.0, qln::Vec3d()},
             UgPickPart{70, 5.25, 75.25, 3, 3, 5.0, 0.0, qln::Vec3d()}},
            {UgPickPart{11, 60.25, 75.25, 5, 4, 4.0, 0.0, qln::Vec3d()},
             UgPickPart{21, 30.25, 80.25, 4, 2, 5.0, 3.0, qln::Vec3d()}}};
}

// (geometry index, part id) -> element indices, or -> nothing for part level.
using UgPickAnswer = std::map<std::pair<size_t, int>, std::vector<unsigned int>>;

// The brute-force answer of a region or polygon pick: of the parts that
// `take` keeps, every element (or, at part level, the part's box) that
// `accept` accepts.
template <class Take, class Accept>
UgPickAnswer ugPickTruth(const std::vector<std::vector<UgPickPart>>& geometries, bool elements, Take take,
                         Accept accept)
{
    UgPickAnswer answer;
    for (size_t g = 0; g < geometries.size(); ++g)
        for (const UgPickPart& p : geometries[g])
        {
            if (!take(p)) continue;
            if (!elements)
            {
                if (accept(ugPickPartBox(p))) answer[{g, p.id}];
                continue;
            }
            for (int e = 0; e < p.nx * p.ny; ++e)
                if (accept(ugPickElementBox(p, e))) answer[{g, p.id}].push_back(static_cast<unsigned int>(e));
        }
    return answer;
}

// `count` random rectangles of the pixel view (corners 0..90, sides 1..60),
// each with the four combinations of the pick flags:
// visit(x, y, width, height, partial, elements).
template <class Visit>
void ugPickRandomRectangles(std::mt19937& random, int count, Visit visit)
{
    std::uniform_int_distribution<int> corner(0, 90), extent(1, 60);
    for (int r = 0; r < count; ++r)
    {
        const int x = corner(random), y = corner(random);
        const unsigned int w = static_cast<unsigned int>(extent(random)), h = static_cast<unsigned int>(extent(random));
        for (int flags = 0; flags < 4; ++flags) visit(x, y, w, h, (flags & 1) != 0, (flags & 2) != 0);
    }
}

// Switches the display of one part off and the picking of another.
inline void ugPickHideAndFence(UnstructGridModel* model, int hiddenPartId, int unintersectablePartId)
{
    KRFrameSet* fs = model->internal_krFrameSet();
    for (int i = 0; i < fs->GetNumParts(); ++i)
    {
        KRFrameSetPartAttributes* a = fs->GetPartAttributes(i);
        const int id = a->GetFrameSetPartIdent().iPartID;
        if (id == hiddenPartId) a->GetPartAttributes().SetVisible(false);
        if (id == unintersectablePartId) a->GetPartAttributes().SetIntersectable(false);
    }
}

// Brute-force answers for rectangles and polygons in the pixel view's
// coordinates.

inline bool regionPickInside(const UgPickBox& b, double x0, double y0, double x1, double y1)
{
    return b.x0 > x0 && b.x1 < x1 && b.y0 > y0 && b.y1 < y1;
}

inline bool regionPickOverlaps(const UgPickBox& b, double x0, double y0, double x1, double y1)
{
    return b.x0 <= x1 && b.x1 >= x0 && b.y0 <= y1 && b.y1 >= y0;
}

// ---- polygons ----

inline bool polygonPickInsidePolygon(const std::vector<qln::Vec2f>& polygon, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const double xi = polygon[i].x(), yi = polygon[i].y(), xj = polygon[j].x(), yj = polygon[j].y();
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Whether segment a-b meets the closed box.
inline bool polygonPickSegmentMeetsBox(double ax, double ay, double bx, double by, const UgPickBox& box)
{
    // Clip the segment's parameter range to the box's slabs.
    double t0 = 0.0, t1 = 1.0;
    const double d[2] = {bx - ax, by - ay}, o[2] = {ax, ay}, lo[2] = {box.x0, box.y0}, hi[2] = {box.x1, box.y1};
    for (int k = 0; k < 2; ++k)
    {
        if (d[k] == 0.0)
        {
            if (o[k] < lo[k] || o[k] > hi[k]) return false;
            continue;
        }
        double ta = (lo[k] - o[k]) / d[k], tb = (hi[k] - o[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

inline bool polygonPickEdgeMeetsBox(const std::vector<qln::Vec2f>& polygon, const UgPickBox& box)
{
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const qln::Vec2f& a = polygon[i];
        const qln::Vec2f& b = polygon[(i + 1) % polygon.size()];
        if (polygonPickSegmentMeetsBox(a.x(), a.y(), b.x(), b.y(), box)) return true;
    }
    return false;
}

inline bool polygonPickOverlaps(const std::vector<qln::Vec2f>& polygon, const UgPickBox& box)
{
    return polygonPickInsidePolygon(polygon, box.x0, box.y0) || polygonPickEdgeMeetsBox(polygon, box);
}

inline bool polygonPickContains(const std::vector<qln::Vec2f>& polygon, const UgPickBox& box)
{
    return polygonPickInsidePolygon(polygon, box.x0, box.y0) && !polygonPickEdgeMeetsBox(polygon, box);
}

// The corners, for failure messages.
inline std::string ugPolygonText(const std::vector<qln::Vec2f>& polygon)
{
    std::string text;
    for (const qln::Vec2f& p : polygon) text += " (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
    return text;
}

// A convex polygon of six points around a centre, or an L of six corners,
// in either winding.
inline std::vector<qln::Vec2f> polygonPickRandom(std::mt19937& random, bool lShaped)
{
    std::uniform_int_distribution<int> centre(25, 75), size(12, 25);
    const int cx = centre(random), cy = centre(random), a = size(random), b = size(random);
    std::vector<qln::Vec2f> polygon;
    if (lShaped)
    {
        const int x0 = cx - a, y0 = cy - b, x1 = cx + a, y1 = cy + b, xm = cx - a / 3, ym = cy - b / 3;
        polygon = {{float(x0), float(y0)}, {float(x1), float(y0)}, {float(x1), float(ym)},
                   {float(xm), float(ym)}, {float(xm), float(y1)}, {float(x0), float(y1)}};
    }
    else
    {
        for (int k = 0; k < 6; ++k)
        {
            const double angle = (k + 0.1 * (random() % 7)) * 2.0 * 3.14159265358979 / 6.0;
            polygon.push_back(qln::Vec2f(float(std::lround(cx + a * std::cos(angle))),
                                         float(std::lround(cy + b * std::sin(angle)))));
        }
    }
    if (random() % 2) std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

} // namespace ugtest
