/*
 * Tessellates beam segments with nine kinds of cross section and checks the vertices, triangle
 * indices and node numbers that AddTessellation appends. Most tests loop over the table kKinds,
 * whose entries build a section through Make; Tessellated then runs it on a Segment and returns a
 * fresh Mesh. Flat-walled kinds consist of boxes of 24 vertices and 12 triangles and are checked
 * box by box, while round kinds are checked against the beam axis. The tests cover direction of
 * the faces, wall positions, offsets, eccentricities, degenerate segments and appending to lists
 * already in use.
 */
#include "Algorithms/KROBeamCrossSection.h"

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROVector.h"

#include "zvlVector3.h"

#include "../Foundation/ArrayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using zvl::Vec3f;

// The three output lists of a tessellation. Each run of three indices in triangles is one
// triangle, and nodes runs parallel to vertices, with one entry for each.
struct Mesh
{
    std::vector<unsigned int> triangles;
    std::vector<Vec3f> vertices;
    std::vector<unsigned int> nodes;
};

// Two different numbers, so the node list alone tells at which end a vertex lies.
const int kStartNode = 17;
const int kEndNode = 42;

// Input of one tessellation. As it stands it is a beam of length 3 along +X, and each test changes
// only what it is about.
struct Segment
{
    KRVector start = KRVector(1.0, 2.0, 3.0);
    KRVector end = KRVector(4.0, 2.0, 3.0);
    // Along +X with this orientation, the width axis is +Y and the height axis +Z.
    KRVector direction = KRVector(0.0, 0.0, 1.0);
    KRVector startEccentricity = KRVector(0.0, 0.0, 0.0);
    KRVector endEccentricity = KRVector(0.0, 0.0, 0.0);
    float eccentricityScale = 1.0f;
    bool flatShading = false;
};

// Appends to the mesh and clears nothing, so a test can fill the lists first.
void Tessellate(const KRBeamCrossSection& section, const Segment& s, Mesh* pMesh)
{
    section.AddTessellation(s.start, s.end, s.direction, s.startEccentricity, s.endEccentricity, s.eccentricityScale,
                            kStartNode, kEndNode, &pMesh->triangles, &pMesh->vertices, &pMesh->nodes,
                            s.flatShading);
}

Mesh Tessellated(const KRBeamCrossSection& section, const Segment& s = Segment())
{
    // Starts from empty lists, so the indices count from 0 and the boxes begin at vertex 0, which
    // the helpers below rely on.
    Mesh mesh;
    Tessellate(section, s, &mesh);
    return mesh;
}

template <class T>
std::unique_ptr<KRBeamCrossSection> Make(const std::vector<float>& parameters, float fOffsetY = 0.0f,
                                         float fOffsetZ = 0.0f)
{
    std::unique_ptr<KRBeamCrossSection> pSection(new T);
    // Every kind takes its two offsets first, width before height, and its own measures after
    // them.
    std::vector<float> values = {fOffsetY, fOffsetZ};
    values.insert(values.end(), parameters.begin(), parameters.end());
    pSection->SetParameterValues(ArrayFromList<KRFloatArray>(values));
    return pSection;
}

// Sample profiles (h = 1 throughout).
const std::vector<float> kIORH = {2.0f, 1.2f, 0.2f, 0.1f, 1.6f, 0.3f};
// Height 2, width 1, top wall 0.2, side walls 0.1, bottom wall 0.3. All thicknesses differ, so a
// mix-up would show in the wall extents.
const std::vector<float> kBox = {2.0f, 1.0f, 0.2f, 0.1f, 0.3f};
// Height 2, width 1, upright wall 0.1, horizontal walls 0.2, then the orientation. The angle and
// the channel share these values.
const std::vector<float> kAngle = {2.0f, 1.0f, 0.1f, 0.2f, 1.0f};
// Height 2, width 1 at the top and 3 at the bottom.
const std::vector<float> kBar = {2.0f, 1.0f, 3.0f};
// Height 2 and web 0.1, then width, reach to the +Y side and thickness of the top flange, and the
// same for the bottom one. The top flange, 1 wide with a reach of 0.7, runs from -0.3 to 0.7; the
// bottom one, 2 wide with a reach of 0.5, from -1.5 to 0.5.
const std::vector<float> kUnsymmetricI = {2.0f, 0.1f, 1.0f, 0.7f, 0.2f, 2.0f, 0.5f, 0.3f};
const std::vector<float> kCylinder = {2.0f};
const std::vector<float> kPipe = {2.0f, 0.4f};
const std::vector<float> kCone = {2.0f, 5.0f};

// One kind of section with what is expected of it. A new kind added to the table is picked up by
// all the loops below.
struct KindRow
{
    std::string name;
    std::unique_ptr<KRBeamCrossSection> (*make)(float fOffsetY, float fOffsetZ);
    // Round kinds take no notice of offsets and orientation, and their faces are judged from the
    // axis instead of from box centres.
    bool bRound;
    // Flat-walled kinds have 24 vertices per box whatever the shading, so 72 means three boxes. A
    // smooth cylinder shares its 16 vertices as two rings of eight.
    size_t smoothVertices;   // N = 8 slices
    size_t flatVertices;
};

// The parameter lists are constants at namespace scope, so the lambda needs no capture; only
// without one does it convert to the plain function pointer in KindRow.
#define KR_KIND(Class, params) [](float y, float z) { return Make<Class>(params, y, z); }

const KindRow kKinds[] = {
        {"IORH", KR_KIND(KRBeamCrossSectionIORH, kIORH), false, 72, 72},
        {"Pipe", KR_KIND(KRBeamCrossSectionPipe, kPipe), true, 64, 96},
        {"Box", KR_KIND(KRBeamCrossSectionBox, kBox), false, 96, 96},
        {"Cylinder", KR_KIND(KRBeamCrossSectionCylinder, kCylinder), true, 16, 32},
        {"L", KR_KIND(KRBeamCrossSectionL, kAngle), false, 48, 48},
        {"Channel", KR_KIND(KRBeamCrossSectionChannel, kAngle), false, 72, 72},
        {"Bar", KR_KIND(KRBeamCrossSectionBar, kBar), false, 24, 24},
        {"UnsymmetricI", KR_KIND(KRBeamCrossSectionUnsymmetricI, kUnsymmetricI), false, 72, 72},
        {"Cone", KR_KIND(KRBeamCrossSectionCone, kCone), true, 16, 16},
};

KRVector ToKR(const Vec3f& v)
{
    return KRVector(v.x(), v.y(), v.z());
}

// Position along the beam axis, from the segment's start.
double Axial(const Segment& s, const Vec3f& v)
{
    // The axis is brought to length 1 so that the product, a dot product here, is a distance: 0 at
    // the start and 3 at the end of the default segment.
    KRVector axis = s.end - s.start;
    axis.Normalize();
    return (ToKR(v) - s.start) * axis;
}

TEST(KRBeamCrossSectionTessellation, EveryKindAppendsItsSolidWithANodePerVertex)
{
    // The vertex counts in the table hold for eight slices only, so a changed default stops the
    // test here.
    ASSERT_EQ(8, DEFAULT_CYLINDER_NUM_SLICES);
    for (const KindRow& row : kKinds)
    {
        for (bool bFlat : {false, true})
        {
            SCOPED_TRACE(row.name + (bFlat ? " flat" : " smooth"));
            const std::unique_ptr<KRBeamCrossSection> pSection = row.make(0.0f, 0.0f);
            Segment s;
            s.flatShading = bFlat;
            Mesh mesh;
            // Five vertices and one triangle stand in the lists beforehand. New indices must
            // therefore begin at 5; one below that would point into the older geometry.
            mesh.vertices.assign(5, Vec3f(-1.0f, -1.0f, -1.0f));   // appended behind what is there
            mesh.nodes.assign(5, 0);
            mesh.triangles.assign(3, 0);
            Tessellate(*pSection, s, &mesh);

            const size_t appended = mesh.vertices.size() - 5;
            EXPECT_EQ(bFlat ? row.flatVertices : row.smoothVertices, appended);
            ASSERT_EQ(mesh.vertices.size(), mesh.nodes.size());
            ASSERT_EQ(0u, mesh.triangles.size() % 3);
            EXPECT_GT(mesh.triangles.size(), 3u);
            // Skips the three indices put in beforehand, which are 0 and would fail the check.
            for (size_t i = 3; i < mesh.triangles.size(); ++i)
                ASSERT_TRUE(mesh.triangles[i] >= 5 && mesh.triangles[i] < mesh.vertices.size()) << i;

            // The node of each vertex is the one of the end it lies at.
            for (size_t i = 5; i < mesh.vertices.size(); ++i)
            {
                const double t = Axial(s, mesh.vertices[i]);
                ASSERT_NEAR(mesh.nodes[i] == static_cast<unsigned int>(kStartNode) ? 0.0 : 3.0, t, 1e-6) << i;
                // The check above treats any number other than the start node as the far end, so
                // this one rules out stray numbers.
                ASSERT_TRUE(mesh.nodes[i] == static_cast<unsigned int>(kStartNode) ||
                            mesh.nodes[i] == static_cast<unsigned int>(kEndNode));
            }
        }
    }
}

// The normal is not scaled to length 1, as only the sign of products with it is used.
struct Triangle
{
    KRVector centre;
    KRVector normal;
};

Triangle TriangleAt(const Mesh& mesh, size_t t)
{
    const KRVector p0 = ToKR(mesh.vertices[mesh.triangles[3 * t]]);
    const KRVector p1 = ToKR(mesh.vertices[mesh.triangles[3 * t + 1]]);
    const KRVector p2 = ToKR(mesh.vertices[mesh.triangles[3 * t + 2]]);
    // The operator ^ is the cross product, so the order of the three corners decides which way the
    // normal points. Swapping two of them turns the face round.
    return {(p0 + p1 + p2) / 3.0, (p1 - p0) ^ (p2 - p0)};
}

// Flat-walled solids: every box's triangles face away from the box's centre.
void ExpectBoxesFaceOut(const Mesh& mesh, const std::string& what)
{
    // Relies on the boxes following one another in the same order in both lists: box b owns
    // vertices 24b to 24b + 23 and triangles 12b to 12b + 11.
    ASSERT_EQ(0u, mesh.vertices.size() % 24) << what;
    for (size_t b = 0; b < mesh.vertices.size() / 24; ++b)
    {
        KRVector centre(0.0, 0.0, 0.0);
        for (size_t i = 0; i < 24; ++i)
            centre += ToKR(mesh.vertices[24 * b + i]);
        // The mean of the 24 vertices lies inside the box, so for a face that looks outward the
        // product of its normal with the way from there to the face is positive.
        centre /= 24.0;
        for (size_t t = 12 * b; t < 12 * b + 12; ++t)
        {
            const Triangle tri = TriangleAt(mesh, t);
            EXPECT_GT(tri.normal * (tri.centre - centre), 0.0) << what << " box " << b << " triangle " << t;
        }
    }
}

// Round solids: caps face away from the segment, mantles away from the
// axis, except the inner wall of a pipe (closer than innerLimit), which
// faces the axis.
void ExpectRoundFacesOut(const Mesh& mesh, const Segment& s, double innerLimit, const std::string& what)
{
    KRVector axis = s.end - s.start;
    const double length = axis.Length();
    axis.Normalize();
    for (size_t t = 0; t < mesh.triangles.size() / 3; ++t)
    {
        const Triangle tri = TriangleAt(mesh, t);
        const double along = (tri.centre - s.start) * axis;
        // What is left after taking away the part along the axis points straight from the axis to
        // the triangle's centre.
        const KRVector radial = (tri.centre - s.start) - along * axis;
        double facing;
        // A cap triangle has all corners at one end, so its centre lies at 0 or at the full
        // length. A mantle triangle has corners at both ends and its centre at one or two thirds
        // of the length, so the small tolerance cannot confuse them.
        if (std::fabs(along) < 1e-5)
            facing = -(tri.normal * axis);
        else if (std::fabs(along - length) < 1e-5)
            facing = tri.normal * axis;
        else
            facing = (radial.Length() < innerLimit ? -1.0 : 1.0) * (tri.normal * radial);
        // Strictly greater, so a triangle without area, whose normal is zero, fails as well.
        EXPECT_GT(facing, 0.0) << what << " triangle " << t;
    }
}

void ExpectSolidFacesOut(const KindRow& row, const Segment& s, const std::string& what)
{
    // The offsets are no hindrance for the round kinds, which ignore them and so stay centred on
    // the axis the check measures from.
    const std::unique_ptr<KRBeamCrossSection> pSection = row.make(0.1f, -0.2f);
    const Mesh mesh = Tessellated(*pSection, s);
    // With an outer radius of 1 and eight slices, the centres of the outer mantle triangles lie
    // about 0.93 from the axis, so 0.8 leaves them on the outer side. The other round kinds have
    // no inner wall, hence the limit 0.
    if (row.bRound)
        ExpectRoundFacesOut(mesh, s, row.name == "Pipe" ? 0.8 : 0.0, what);
    else
        ExpectBoxesFaceOut(mesh, what);
}

// Also pins two mended faults of the pipe: its inner wall and its annulus at
// the start were generated facing into the wall's material.
TEST(KRBeamCrossSectionTessellation, TrianglesFaceOutOfTheSolid)
{
    // Beams along +X, +Y, an oblique direction and +Z, all from the same start.
    const KRVector aEnds[] = {KRVector(4.0, 2.0, 3.0), KRVector(1.0, 5.0, 3.0), KRVector(-1.0, 4.0, 6.5),
                              KRVector(1.0, 2.0, 7.0)};
    for (const KindRow& row : kKinds)
        for (const KRVector& end : aEnds)
            for (bool bFlat : {false, true})
            {
                Segment s;
                s.end = end;
                // Parallel to none of the four beams. A parallel orientation would flatten the
                // walls, and the normals would have nothing to show.
                s.direction = KRVector(0.3, 1.0, 0.2);
                s.flatShading = bFlat;
                ExpectSolidFacesOut(row, s, row.name + (bFlat ? " flat" : " smooth"));
            }
}

TEST(KRBeamCrossSectionTessellation, RoundBeamAlongMinusZFacesOut)
{
    // Pins a mended fault: along -Z the placement was the negated identity, a
    // point reflection that mirrored the solid and turned it inside out.
    Segment s;
    s.end = KRVector(1.0, 2.0, -1.0);
    for (const KindRow& row : kKinds)
    {
        // The default orientation is parallel to this beam, which only the round kinds can bear.
        if (!row.bRound)
            continue;
        for (bool bFlat : {false, true})
        {
            s.flatShading = bFlat;
            const std::string what = row.name + (bFlat ? " flat" : " smooth");
            ExpectSolidFacesOut(row, s, what);
            // Still a rotation onto the segment: start vertices at z = 3,
            // end vertices at z = -1.
            const Mesh mesh = Tessellated(*row.make(0.0f, 0.0f), s);
            for (size_t i = 0; i < mesh.vertices.size(); ++i)
                ASSERT_NEAR(mesh.nodes[i] == static_cast<unsigned int>(kStartNode) ? 3.0 : -1.0,
                            mesh.vertices[i].z(), 1e-6)
                        << what << " vertex " << i;
        }
    }
}

// Least and greatest width and height of one box, measured from the beam axis.
struct Extent
{
    double yMin, yMax, zMin, zMax;
};

// Width (y) and height (z) extent of every box, in profile coordinates.
std::vector<Extent> BoxExtents(const Mesh& mesh, const Segment& s)
{
    // Reads width and height straight from world y and z, so it fits only beams along +X with the
    // default orientation.
    std::vector<Extent> extents;
    for (size_t b = 0; b < mesh.vertices.size() / 24; ++b)
    {
        // Starts inside out, so that the first vertex sets all four limits.
        Extent e = {1e30, -1e30, 1e30, -1e30};
        for (size_t i = 24 * b; i < 24 * b + 24; ++i)
        {
            const double y = mesh.vertices[i].y() - s.start.y;
            const double z = mesh.vertices[i].z() - s.start.z;
            e.yMin = std::min(e.yMin, y);
            e.yMax = std::max(e.yMax, y);
            e.zMin = std::min(e.zMin, z);
            e.zMax = std::max(e.zMax, z);
        }
        extents.push_back(e);
    }
    return extents;
}

TEST(KRBeamCrossSectionTessellation, WallsFollowTheProfileTable)
{
    struct Row
    {
        std::string name;
        std::unique_ptr<KRBeamCrossSection> pSection;
        // Listed in the order in which the boxes are generated, as they are compared by index.
        std::vector<Extent> walls;
    };
    // The same angle with orientation 0, which puts the upright wall on the -Y side.
    const std::vector<float> kAngle0 = {2.0f, 1.0f, 0.1f, 0.2f, 0.0f};
    Row rows[] = {
            {"IORH", Make<KRBeamCrossSectionIORH>(kIORH),
             {{-0.8, 0.8, -1.0, -0.7}, {-0.6, 0.6, 0.8, 1.0}, {-0.05, 0.05, -1.0, 1.0}}},
            {"Box", Make<KRBeamCrossSectionBox>(kBox),
             {{0.4, 0.5, -1.0, 1.0}, {-0.5, -0.4, -1.0, 1.0}, {-0.4, 0.4, 0.8, 1.0}, {-0.4, 0.4, -1.0, -0.7}}},
            {"L 1", Make<KRBeamCrossSectionL>(kAngle), {{0.4, 0.5, -1.0, 1.0}, {-0.5, 0.4, -1.0, -0.8}}},
            {"L 0", Make<KRBeamCrossSectionL>(kAngle0), {{-0.5, -0.4, -1.0, 1.0}, {-0.4, 0.5, -1.0, -0.8}}},
            {"Channel 1", Make<KRBeamCrossSectionChannel>(kAngle),
             {{0.4, 0.5, -1.0, 1.0}, {-0.5, 0.4, 0.8, 1.0}, {-0.5, 0.4, -1.0, -0.8}}},
            {"Channel 0", Make<KRBeamCrossSectionChannel>(kAngle0),
             {{-0.5, -0.4, -1.0, 1.0}, {-0.4, 0.5, 0.8, 1.0}, {-0.4, 0.5, -1.0, -0.8}}},
            {"Bar", Make<KRBeamCrossSectionBar>(kBar), {{-1.5, 1.5, -1.0, 1.0}}},
            {"UnsymmetricI", Make<KRBeamCrossSectionUnsymmetricI>(kUnsymmetricI),
             {{-1.5, 0.5, -1.0, -0.7}, {-0.3, 0.7, 0.8, 1.0}, {-0.05, 0.05, -1.0, 1.0}}},
    };
    const Segment s;
    for (const Row& row : rows)
    {
        const std::vector<Extent> walls = BoxExtents(Tessellated(*row.pSection, s), s);
        ASSERT_EQ(row.walls.size(), walls.size()) << row.name;
        for (size_t b = 0; b < walls.size(); ++b)
        {
            EXPECT_NEAR(row.walls[b].yMin, walls[b].yMin, 1e-5) << row.name << " wall " << b;
            EXPECT_NEAR(row.walls[b].yMax, walls[b].yMax, 1e-5) << row.name << " wall " << b;
            EXPECT_NEAR(row.walls[b].zMin, walls[b].zMin, 1e-5) << row.name << " wall " << b;
            EXPECT_NEAR(row.walls[b].zMax, walls[b].zMax, 1e-5) << row.name << " wall " << b;
        }
    }
}

TEST(KRBeamCrossSectionTessellation, BarIsATrapezoidFromBottomToTopWidth)
{
    const Segment s;
    const Mesh mesh = Tessellated(*Make<KRBeamCrossSectionBar>(kBar), s);
    for (const Vec3f& v : mesh.vertices)
    {
        const double y = std::fabs(v.y() - s.start.y);
        const double z = v.z() - s.start.z;
        // Box extents show only the wider side, so the slope is checked here. All vertices lie at
        // the top or the bottom, where half the widths 1 and 3 gives 0.5 and 1.5.
        EXPECT_NEAR(z < 0.0 ? 1.5 : 0.5, y, 1e-6);
    }
}

// Puts vertices in a fixed order by x, then y, then z, so that two solids can be compared whatever
// order they were generated in.
std::vector<Vec3f> Sorted(std::vector<Vec3f> v)
{
    std::sort(v.begin(), v.end(), [](const Vec3f& a, const Vec3f& b) {
        return std::lexicographical_compare(a.ptr(), a.ptr() + 3, b.ptr(), b.ptr() + 3);
    });
    return v;
}

TEST(KRBeamCrossSectionTessellation, AngleOrientationsMirrorAcrossTheHeightAxis)
{
    Segment s;
    // With the beam on the x axis, mirroring is a mere change of sign of y, which loses no
    // precision and allows an exact comparison.
    s.start = KRVector(0.0, 0.0, 0.0);
    s.end = KRVector(3.0, 0.0, 0.0);
    std::vector<Vec3f> one = Tessellated(*Make<KRBeamCrossSectionL>(kAngle), s).vertices;
    for (Vec3f& v : one)
        v.y() = -v.y();
    // Orientation 1 alone puts the wall on the +Y side; each of these other values gives the
    // mirror image.
    for (float fOrientation : {0.0f, 2.0f, -1.0f})
    {
        std::vector<float> params = kAngle;
        params.back() = fOrientation;
        EXPECT_EQ(Sorted(one), Sorted(Tessellated(*Make<KRBeamCrossSectionL>(params), s).vertices)) << fOrientation;
    }
}

TEST(KRBeamCrossSectionTessellation, OffsetsMoveFlatWalledProfilesOnly)
{
    const Segment s;
    for (const KindRow& row : kKinds)
    {
        const Mesh plain = Tessellated(*row.make(0.0f, 0.0f), s);
        const Mesh moved = Tessellated(*row.make(0.25f, 0.5f), s);
        ASSERT_EQ(plain.vertices.size(), moved.vertices.size()) << row.name;
        // UnsymmetricI measures its width offset from the other side.
        const double dy = row.bRound ? 0.0 : (row.name == "UnsymmetricI" ? 0.25 : -0.25);
        const double dz = row.bRound ? 0.0 : -0.5;
        for (size_t i = 0; i < plain.vertices.size(); ++i)
        {
            // Offsets act within the cross section, so the position along the beam must not change
            // in the least.
            ASSERT_EQ(plain.vertices[i].x(), moved.vertices[i].x()) << row.name;
            ASSERT_NEAR(plain.vertices[i].y() + dy, moved.vertices[i].y(), 1e-6) << row.name;
            ASSERT_NEAR(plain.vertices[i].z() + dz, moved.vertices[i].z(), 1e-6) << row.name;
        }
    }
}

TEST(KRBeamCrossSectionTessellation, RoundProfilesIgnoreTheOrientationVector)
{
    for (const KindRow& row : kKinds)
    {
        if (!row.bRound)
            continue;
        Segment turned;
        // A quarter turn from the default orientation, which would move the vertices of the rings
        // if it were used.
        turned.direction = KRVector(0.0, 1.0, 0.0);
        EXPECT_EQ(Tessellated(*row.make(0.0f, 0.0f)).vertices, Tessellated(*row.make(0.0f, 0.0f), turned).vertices)
                << row.name;
    }
}

TEST(KRBeamCrossSectionTessellation, ConeNarrowsToAPointWhateverItsSecondDiameter)
{
    const Segment s;
    const Mesh mesh = Tessellated(*Make<KRBeamCrossSectionCone>(kCone), s);
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
    {
        const KRVector v = ToKR(mesh.vertices[i]);
        const double radius = std::hypot(v.y - s.start.y, v.z - s.start.z);
        // The first diameter 2 gives radius 1 at the start; at the end all vertices meet on the
        // axis.
        EXPECT_NEAR(mesh.nodes[i] == static_cast<unsigned int>(kStartNode) ? 1.0 : 0.0, radius, 1e-6) << i;
    }
    // The second values 5 and 0.5 must give the very same vertices.
    EXPECT_EQ(mesh.vertices, Tessellated(*Make<KRBeamCrossSectionCone>({2.0f, 0.5f}), s).vertices);
}

TEST(KRBeamCrossSectionTessellation, EqualEccentricitiesShiftTheWholeSolid)
{
    // These steps are exact in binary floating point, so adding them here or inside the
    // tessellation gives equal numbers and the vertices can be compared for equality.
    const KRVector ecc(0.0, 0.5, -0.25);
    for (const KindRow& row : kKinds)
    {
        const std::unique_ptr<KRBeamCrossSection> pSection = row.make(0.0f, 0.0f);
        Segment eccentric;
        eccentric.startEccentricity = ecc;
        eccentric.endEccentricity = ecc;
        Segment shifted;
        shifted.start = shifted.start + ecc;
        shifted.end = shifted.end + ecc;
        EXPECT_EQ(Tessellated(*pSection, shifted).vertices, Tessellated(*pSection, eccentric).vertices) << row.name;

        // A scale of 0 switches eccentricities off, though both are still set.
        eccentric.eccentricityScale = 0.0f;
        EXPECT_EQ(Tessellated(*pSection).vertices, Tessellated(*pSection, eccentric).vertices) << row.name;
    }
}

TEST(KRBeamCrossSectionTessellation, OrientationAlongTheBeamCollapsesWallsOntoTheEnds)
{
    Segment s;
    // Opposite to the beam and not of unit length: without a part across the beam there is no
    // width or height axis to span the walls.
    s.direction = KRVector(-2.0, 0.0, 0.0);
    for (const KindRow& row : kKinds)
    {
        if (row.bRound)
            continue;
        // Offsets are set too, as they must vanish along with the profile.
        const Mesh mesh = Tessellated(*row.make(0.3f, 0.4f), s);
        // The solid keeps its full number of vertices, merely without extent, so the lists stay
        // consistent for the caller.
        ASSERT_EQ(row.smoothVertices, mesh.vertices.size()) << row.name;
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
        {
            const KRVector& end = mesh.nodes[i] == static_cast<unsigned int>(kStartNode) ? s.start : s.end;
            ASSERT_EQ(Vec3f(static_cast<float>(end.x), static_cast<float>(end.y), static_cast<float>(end.z)),
                      mesh.vertices[i])
                    << row.name;
        }
    }
}

TEST(KRBeamCrossSectionTessellation, ZeroLengthSegmentLandsOnItsStart)
{
    Segment s;
    s.end = s.start;
    for (const KindRow& row : kKinds)
    {
        // Without a length there is no beam direction. Even the round kinds lose their radius
        // then, and every vertex falls on the start point.
        const Mesh mesh = Tessellated(*row.make(0.0f, 0.0f), s);
        EXPECT_EQ(row.smoothVertices, mesh.vertices.size()) << row.name;
        for (const Vec3f& v : mesh.vertices)
        {
            ASSERT_NEAR(s.start.x, v.x(), 1e-6) << row.name;
            ASSERT_NEAR(s.start.y, v.y(), 1e-6) << row.name;
            ASSERT_NEAR(s.start.z, v.z(), 1e-6) << row.name;
        }
    }
}

bool BitIdentical(const std::vector<Vec3f>& a, size_t aFrom, const std::vector<Vec3f>& b, size_t bFrom, size_t n)
{
    // Compares bytes, so 0.0 and -0.0 count as different, unlike with ==. The ranges are not
    // checked; the caller must make sure that both lists hold n vertices from their offsets on.
    return std::memcmp(a.data() + aFrom, b.data() + bFrom, n * sizeof(Vec3f)) == 0;
}

TEST(KRBeamCrossSectionTessellation, RepeatedSegmentsAppendIdenticalSolids)
{
    // The scratch geometry is reused between calls: a segment tessellated
    // after others, into a list that already holds vertices, must come out
    // bit for bit as on its own, with indices moved by the base.
    Segment other;
    // An oblique, flat-shaded beam of another length, so that leftovers in the scratch geometry
    // would differ from what the tested segment needs.
    other.end = KRVector(0.0, -7.0, 11.0);
    other.flatShading = true;
    for (const KindRow& row : kKinds)
    {
        const std::unique_ptr<KRBeamCrossSection> pSection = row.make(0.1f, 0.2f);
        const Mesh alone = Tessellated(*pSection);
        Mesh mesh;
        // Runs every kind beforehand, including the one under test, so that each gets the chance
        // to leave something behind.
        for (const KindRow& before : kKinds)
            Tessellate(*before.make(0.0f, 0.0f), other, &mesh);
        const size_t base = mesh.vertices.size();
        const size_t firstIndex = mesh.triangles.size();
        Tessellate(*pSection, Segment(), &mesh);

        // Sizes come first, because the comparison of bytes would otherwise read past the end of a
        // list that is too short.
        ASSERT_EQ(base + alone.vertices.size(), mesh.vertices.size()) << row.name;
        EXPECT_TRUE(BitIdentical(alone.vertices, 0, mesh.vertices, base, alone.vertices.size())) << row.name;
        ASSERT_EQ(firstIndex + alone.triangles.size(), mesh.triangles.size()) << row.name;
        // Indices move by the number of vertices already there, while the node numbers checked
        // next are names of nodes and stay as they are.
        for (size_t i = 0; i < alone.triangles.size(); ++i)
            ASSERT_EQ(alone.triangles[i] + base, mesh.triangles[firstIndex + i]) << row.name;
        EXPECT_TRUE(std::equal(alone.nodes.begin(), alone.nodes.end(), mesh.nodes.begin() + base)) << row.name;
    }
}

} // namespace
