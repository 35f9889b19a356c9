// A block of one element type is cut through a scan over its raw arrays; a
// block with a type per element goes element by element. Both must give the
// same surface to the bit: vertex order, triangle order, sources and mapped
// values. The grids are jittered and large enough for several element
// ranges; planes and iso values also pass exactly through nodes. Likewise
// the hull of an isovolume walks the block's list of outer faces when no
// element is left out, and sweeps the elements face by face otherwise: both
// must give the same hull.

#include "DataModel/KRODataFEMPart.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROIntArray.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlRef.h"

#include "../Foundation/ExpectAssert.h"
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using krtest::ElementSpec;
using krtest::HexGrid;
using PartRef = zvl::ref<KRDataFEMPart>;
using ResultPtr = std::unique_ptr<KRFeatureExtractionResult>;

// A block of one table type, filled as a reader fills it.
KRDataFEMElements* MakeTypedBlock(KRFEMElementType type, const std::vector<ElementSpec>& elements)
{
    const int n = static_cast<int>(elements.size());
    // The node count of the first element stands for all of them, so the list must not be empty
    // and its elements must all have the same number of nodes.
    const int p = static_cast<int>(elements.front().nodes.size());
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    // Room for n elements and n * p connectivity entries: 1188 hexahedra need 9504. A failure is
    // reported with EXPECT_TRUE because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a pointer.
    EXPECT_TRUE(pBlock->Allocate(n, n * p, false, false, false, 0, true));
    pBlock->SetSingleElementType(type);
    for (int e = 0; e < n; ++e)
    {
        // With a constant node count the starts are plain multiples of p: element 2 of a
        // hexahedral block starts at entry 16.
        pBlock->SetElementStart(e, p * e);
        pBlock->SetElementNodes(e, p, elements[static_cast<size_t>(e)].nodes.data());
    }
    pBlock->SetNumElements(n);
    return pBlock;
}

// The node indices in the elements refer to entries of positions, so nodes may be appended but not
// reordered without renumbering the elements.
struct Mesh
{
    std::vector<ElementSpec> elements;
    std::vector<KRVector> positions;
};

// A jittered grid of hexahedra, or of six tetrahedra per cube around its
// diagonal (conforming across the cubes).
Mesh MakeMesh(const HexGrid& grid, bool bTets, std::mt19937* pRng)
{
    // Every tetrahedron holds the corners 0 and 6, and the two corners between them go round the
    // ring 1, 2, 3, 7, 4, 5. Opposite cube faces are thus split along parallel diagonals, such as
    // 0-2 below and 4-6 above, which is what lets neighbouring cubes share whole triangles.
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    Mesh mesh;
    // Nodes are one unit apart before the shift, so two neighbours along an axis stay at least 0.6
    // apart in that direction and keep their order.
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    // x runs fastest, then y, then z. This order must agree with the node numbers that grid.Cell
    // returns, or the cells would join the wrong positions.
    for (int k = 0; k <= grid.nz; ++k)
        for (int j = 0; j <= grid.ny; ++j)
            for (int i = 0; i <= grid.nx; ++i)
                mesh.positions.emplace_back(i + jitter(*pRng), j + jitter(*pRng), k + jitter(*pRng));
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
            {
                const std::vector<int> cell = grid.Cell(i, j, k);
                if (!bTets)
                {
                    mesh.elements.push_back({KRFEM_HEXAHEDRONS, cell});
                    continue;
                }
                for (const auto& tet : kTets)
                    mesh.elements.push_back(
                        {KRFEM_TETRAHEDRONS,
                         {cell[static_cast<size_t>(tet[0])], cell[static_cast<size_t>(tet[1])],
                          cell[static_cast<size_t>(tet[2])], cell[static_cast<size_t>(tet[3])]}});
            }
    return mesh;
}

// Each call builds its own node object from the positions, so two parts made from one mesh have
// equal coordinates but share no nodes.
PartRef MakePart(KRDataFEMElements* pBlock, const std::vector<KRVector>& positions)
{
    KRNodes* pNodes = krtest::MakeNodes(positions);
    pNodes->ComputeBoundingBox();
    return PartRef(krtest::MakePart(1, pBlock, pNodes));
}

// Copies an array into a vector so that EXPECT_EQ can compare and print it. A null array gives an
// empty vector, so a result without an array equals one whose array is empty.
template <class T>
std::vector<T> ToVector(const zvl::ref<zvl::Array<T>>& array)
{
    std::vector<T> out;
    if (array.isNull())
        return out;
    for (size_t i = 0; i < array->size(); ++i)
        out.push_back(array->get(i));
    return out;
}

// Copies the values for an exact comparison, without tolerance. Null gives an empty vector, and
// undefined entries, held as DBL_MAX, compare equal like other numbers.
std::vector<double> Reals(const KRRealArray* pValues)
{
    return pValues ? std::vector<double>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems())
                   : std::vector<double>();
}

std::vector<double> Coordinates(const KRVectorArray* pValues)
{
    std::vector<double> out;
    // The null test sits in the loop condition, so a missing array skips the loop and gives an
    // empty vector.
    for (int i = 0; pValues && i < pValues->GetNumItems(); ++i)
    {
        out.push_back(pValues->GetDataPtr()[i].x);
        out.push_back(pValues->GetDataPtr()[i].y);
        out.push_back(pValues->GetDataPtr()[i].z);
    }
    return out;
}

// Compares the mapping, the values and the node averages of two scalar results. Both may be
// missing, but not just one of them.
void ExpectSameScalars(const KRDataPartScalarResult* pA, const KRDataPartScalarResult* pB, const std::string& what)
{
    // A failing ASSERT leaves only this helper, not the test that called it. It has to come first,
    // because past it a single null test on pA covers pB as well.
    ASSERT_EQ(pA == nullptr, pB == nullptr) << what;
    if (!pA)
        return;
    EXPECT_EQ(pA->GetResultMapping(), pB->GetResultMapping()) << what;
    EXPECT_EQ(Reals(pA->GetResults()), Reals(pB->GetResults())) << what;
    EXPECT_EQ(Reals(pA->GetNodeAverageResults()), Reals(pB->GetNodeAverageResults())) << what;
}

// Compares two results array by array and in order: the same triangles listed in another order, or
// starting from another corner, count as a difference. Two null results count as equal, so a
// caller that needs a surface must check for one itself.
void ExpectSameResult(const ResultPtr& pA, const ResultPtr& pB, const std::string& what)
{
    ASSERT_EQ(pA == nullptr, pB == nullptr) << what;
    if (!pA)
        return;
    std::vector<float> a;
    std::vector<float> b;
    for (const zvl::Vec3f& v : ToVector(pA->vertexArray))
        a.insert(a.end(), {v.x(), v.y(), v.z()});
    for (const zvl::Vec3f& v : ToVector(pB->vertexArray))
        b.insert(b.end(), {v.x(), v.y(), v.z()});
    EXPECT_EQ(a, b) << what << ": vertices";
    EXPECT_EQ(ToVector(pA->trianglesIndices), ToVector(pB->trianglesIndices)) << what << ": triangles";
    EXPECT_EQ(ToVector(pA->trianglesSourceElementIndices), ToVector(pB->trianglesSourceElementIndices)) << what;
    EXPECT_EQ(ToVector(pA->linesIndices), ToVector(pB->linesIndices)) << what << ": lines";
    ExpectSameScalars(pA->pDataScl, pB->pDataScl, what + ": scalars");
    ExpectSameScalars(pA->pDataContour, pB->pDataContour, what + ": contours");
    ASSERT_EQ(pA->pDataVec == nullptr, pB->pDataVec == nullptr) << what;
    if (pA->pDataVec)
    {
        EXPECT_EQ(Coordinates(pA->pDataVec->GetVectors()), Coordinates(pB->pDataVec->GetVectors())) << what;
    }
}

// Input values for one mesh. The node arrays have one entry per node, elementNodeScalars one per
// connectivity entry, and flags one per element, so they must be made after the last node and
// element have been added.
struct Fields
{
    KRRealArray nodeScalars;
    KRVectorArray nodeVectors;
    KRRealArray elementNodeScalars;
    std::vector<unsigned char> flags;
};

Fields MakeFields(const Mesh& mesh, std::mt19937* pRng)
{
    Fields fields;
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (const KRVector& p : mesh.positions)
    {
        // A smooth field, so the iso surface is a closed sheet, with some
        // nodes undefined.
        const double s = std::sin(0.7 * p.x) + std::cos(0.5 * p.y) * p.z * 0.2;
        // The draw lies evenly in -1 to 1, so about one node in forty gets DBL_MAX, the undefined
        // value.
        fields.nodeScalars.AddGrow(value(*pRng) < -0.95 ? DBL_MAX : s);
        fields.nodeVectors.AddGrow(KRVector(value(*pRng), value(*pRng), value(*pRng)));
    }
    for (const ElementSpec& element : mesh.elements)
    {
        // Entries follow the connectivity, element by element and corner by corner. The term in k
        // makes a shared node differ between its elements: as corner 0 of one and corner 6 of
        // another, its values are 0.06 apart. A lookup that used the wrong element would therefore
        // show up in the comparison.
        for (size_t k = 0; k < element.nodes.size(); ++k)
            fields.elementNodeScalars.AddGrow(mesh.positions[static_cast<size_t>(element.nodes[k])].z * 0.3 +
                                              0.01 * static_cast<double>(k));
        // About one element in ten gets 0 and the rest get 4, the value that the tests pass as
        // both arguments of the visible mask.
        fields.flags.push_back(static_cast<unsigned char>(value(*pRng) < -0.8 ? 0 : 4));
    }
    return fields;
}

// The grids of the comparisons: hexahedra, and tetrahedra six per cube;
// hexahedra of rows long enough for whole chunks of elements along a row,
// whose corners step one node at a time (their sides summed sixteen
// elements at once), beside chunks across the rows' ends.
struct ComparedGrid
{
    HexGrid grid;
    bool bTets;
};
// The grids have 1188 hexahedra, 6 * 216 = 1296 tetrahedra and 1200 hexahedra.
const ComparedGrid kComparedGrids[] = {{{12, 11, 9}, false}, {{6, 6, 6}, true}, {{40, 6, 5}, false}};

// Builds both kinds of block from one mesh and one set of fields, so that only the storage of the
// element types differs, then compares 12 cut planes and 8 iso surfaces for each grid.
TEST(KRDataFEMPartIntersectBlockKinds, TypedAndMixedBlocksGiveTheSameSurface)
{
    // The fixed seed repeats the same cases on each run. One generator serves all grids and draws,
    // so adding or removing a draw changes every case after it.
    std::mt19937 rng(11);
    for (const ComparedGrid& gridCase : kComparedGrids)
    {
        const Mesh mesh = MakeMesh(gridCase.grid, gridCase.bTets, &rng);
        const KRFEMElementType type = gridCase.bTets ? KRFEM_TETRAHEDRONS : KRFEM_HEXAHEDRONS;
        PartRef typed = MakePart(MakeTypedBlock(type, mesh.elements), mesh.positions);
        PartRef mixed = MakePart(krtest::MakeMixedBlock(mesh.elements), mesh.positions);
        // Confirms that the two blocks really store their types differently. Otherwise the
        // comparisons below could run one code path against itself and still pass.
        ASSERT_TRUE(typed->GetElements()->GetElementTypes() == nullptr);
        ASSERT_TRUE(mixed->GetElements()->GetElementTypes() != nullptr);
        const Fields fields = MakeFields(mesh, &rng);
        const std::string kind = gridCase.bTets ? "tetrahedra" : "hexahedra";

        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::uniform_int_distribution<int> anyNode(0, static_cast<int>(mesh.positions.size()) - 1);
        for (int c = 0; c < 12; ++c)
        {
            // Odd cases pass through a node; case 0 is a node layer of the
            // unjittered grid direction.
            KRVector normal = c == 0 ? KRVector(0, 0, 1) : KRVector(unit(rng), unit(rng), unit(rng));
            // Even cases keep one point, the middle of the grid in x and y at height 3, and vary
            // only the normal. For the first grid that is (6, 5.5, 3).
            const KRVector pos = c % 2 ? mesh.positions[static_cast<size_t>(anyNode(rng))]
                                       : KRVector(gridCase.grid.nx * 0.5, gridCase.grid.ny * 0.5, 3.0);
            KRCutPlaneParameters params;
            params.SetPos(pos);
            params.SetNormal(normal);
            // Cases 2, 5, 8 and 11 leave elements out; 5 and 11 also pass through a node. The mask
            // and the flag array are set together, and the other cases pass no flags.
            const bool bFlags = c % 3 == 2;
            if (bFlags)
                params.SetElementVisibleMask(4, 4);
            const unsigned char* pubFlags = bFlags ? fields.flags.data() : nullptr;
            // Both parts go through this one call with identical arguments. The returned pointer
            // is owned by the ResultPtr, which deletes it after the comparison.
            auto cut = [&](const KRDataFEMPart& part) {
                return ResultPtr(part.ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                                      *part.GetNodes(), pubFlags, &fields.nodeScalars,
                                                      &fields.nodeVectors, KRFEM_RESMAPPING_NODES,
                                                      &fields.nodeScalars));
            };
            const ResultPtr pTyped = cut(*typed);
            // Needed before the comparison, since two null results would pass it as equal.
            ASSERT_TRUE(pTyped) << kind << " plane " << c;
            ExpectSameResult(pTyped, cut(*mixed), kind + " plane " + std::to_string(c));
        }

        std::uniform_int_distribution<int> anyEntry(0, fields.elementNodeScalars.GetNumItems() - 1);
        for (int c = 0; c < 8; ++c)
        {
            // Cases 0 to 3 use the node field and 4 to 7 the element node field. Within each half
            // the odd cases replace the iso value by one taken from the field itself.
            const bool bPerElementNode = c >= 4;
            const KRRealArray& field = bPerElementNode ? fields.elementNodeScalars : fields.nodeScalars;
            // The element node field is about 0.3 * z, so 0.3 * nz * 0.5 is its value at half
            // height: 1.35 for nz = 9, varied by up to 0.2. The surface then runs through the
            // middle of the grid.
            double fIso = bPerElementNode ? 0.3 * gridCase.grid.nz * 0.5 + 0.2 * unit(rng) : 0.4 * unit(rng);
            if (c % 2)
                fIso = bPerElementNode ? field.GetDataPtr()[anyEntry(rng)]
                                       : fields.nodeScalars.GetDataPtr()[anyNode(rng)];
            // The value drawn from the node field may belong to an undefined node, and DBL_MAX is
            // no usable iso value.
            if (fIso == DBL_MAX)
                fIso = 0.0;
            KRIsoSurfaceParameters params;
            params.SetIsoScalarValue(fIso);
            params.SetIsoScalarID(KRResultID(1, 0));
            params.SetMapScalarID(KRResultID(1, 0));
            // The mapping tells how the field array is indexed, so the two must be chosen
            // together: the first grid has 1560 nodes but 9504 element node entries.
            const KRFEMResultMappingType mapping =
                bPerElementNode ? KRFEM_RESMAPPING_ELEMENT_NODES : KRFEM_RESMAPPING_NODES;
            auto iso = [&](const KRDataFEMPart& part) {
                return ResultPtr(part.ComputeIsoSurface(params, mapping, mapping, KRFEM_RESMAPPING_NODES,
                                                        *part.GetNodes(), &field, nullptr, nullptr,
                                                        &fields.nodeVectors, KRFEM_RESMAPPING_NODES, nullptr));
            };
            const ResultPtr pTyped = iso(*typed);
            ASSERT_TRUE(pTyped) << kind << " iso " << c;
            ExpectSameResult(pTyped, iso(*mixed), kind + " iso " + std::to_string(c));
        }
    }
}

// Output of one hull call. Three positions in a row form a triangle, with one source element per
// triangle; corners are not shared, so there is no index array.
struct HullArrays
{
    KRVectorArray positions;
    KRRealArray scalars;
    KRVectorArray vectors;
    KRIntArray sources;
};

// The comparison is exact and depends on order: both hulls must list the same triangles in the
// same order, starting from the same corners.
void ExpectSameHull(const HullArrays& a, const HullArrays& b, const std::string& what)
{
    EXPECT_EQ(Coordinates(&a.positions), Coordinates(&b.positions)) << what << ": positions";
    EXPECT_EQ(Reals(&a.scalars), Reals(&b.scalars)) << what << ": scalars";
    EXPECT_EQ(Coordinates(&a.vectors), Coordinates(&b.vectors)) << what << ": vectors";
    EXPECT_EQ(std::vector<int>(a.sources.GetDataPtr(), a.sources.GetDataPtr() + a.sources.GetNumItems()),
              std::vector<int>(b.sources.GetDataPtr(), b.sources.GetDataPtr() + b.sources.GetNumItems()))
            << what << ": sources";
}

// Flags that leave out only an element standing apart, whose values lie
// above every range, change no hull; with them the hull sweeps the elements,
// without flags (or with flags that leave out none) it walks the block's
// outer faces. Flags that leave out some elements at random give the same
// hull on a typed and a mixed block.
TEST(KRDataFEMPartIntersectBlockKinds, OuterFaceListAndElementSweepGiveTheSameHull)
{
    std::mt19937 rng(23);
    // Summed over all grids and ranges for the check at the end, so that the test cannot pass on
    // next to no triangles.
    int iNumTriangles = 0;
    for (const ComparedGrid& gridCase : kComparedGrids)
    {
        Mesh mesh = MakeMesh(gridCase.grid, gridCase.bTets, &rng);
        // The index of the first node of the separate element, and also the number of grid nodes.
        // The second meaning limits the random node draws further down.
        const int iApartNode = static_cast<int>(mesh.positions.size());
        std::vector<int> apart;
        for (int c = 0; c < (gridCase.bTets ? 4 : 8); ++c)
        {
            // The bits of c select the corner: 5 gives (101, 100, 101). The grids reach to about
            // 40, so the element touches none of theirs.
            mesh.positions.emplace_back(100.0 + (c & 1), 100.0 + ((c >> 1) & 1), 100.0 + (c >> 2));
            apart.push_back(iApartNode + c);
        }
        // Counting in bits visits (0,0), (1,0), (0,1), (1,1), while a hexahedron's corners go
        // round the face. Swapping 2 with 3 and 6 with 7 gives the order round it.
        if (!gridCase.bTets)
            apart = {apart[0], apart[1], apart[3], apart[2], apart[4], apart[5], apart[7], apart[6]};
        // The element must stay the last one: the code below finds its flag and its element node
        // values by counting from the end of the arrays.
        mesh.elements.push_back({gridCase.bTets ? KRFEM_TETRAHEDRONS : KRFEM_HEXAHEDRONS, apart});
        Fields fields = MakeFields(mesh, &rng);
        // Overwrites what MakeFields drew, including a possible DBL_MAX. The upper bounds chosen
        // below stay under 4, so 1e6 is outside every range.
        for (int n : apart)
            fields.nodeScalars.GetDataPtr()[n] = 1e6;
        // Counts back from the last entry, covering the final 8 entries for a hexahedron and the
        // final 4 for a tetrahedron.
        for (size_t k = 0; k < apart.size(); ++k)
            fields.elementNodeScalars.GetDataPtr()[fields.elementNodeScalars.GetNumItems() - 1 - static_cast<int>(k)] =
                    1e6;
        const std::vector<unsigned char> allIn(mesh.elements.size(), 4);
        std::vector<unsigned char> apartOut = allIn;
        apartOut.back() = 0;

        const KRFEMElementType type = gridCase.bTets ? KRFEM_TETRAHEDRONS : KRFEM_HEXAHEDRONS;
        PartRef typed = MakePart(MakeTypedBlock(type, mesh.elements), mesh.positions);
        PartRef mixed = MakePart(krtest::MakeMixedBlock(mesh.elements), mesh.positions);
        // The list copies the references, not the parts, so the information lands in the blocks
        // used below. Without it, faces between neighbours would count as outer faces too.
        for (const PartRef& part : {typed, mixed})
            part->GetElements()->ComputeNeighbourInformation();
        const std::string kind = gridCase.bTets ? "tetrahedra" : "hexahedra";

        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // Stops before the nodes of the separate element; a bound drawn from them would be 1e6 and
        // bring that element into the range.
        std::uniform_int_distribution<int> anyNode(0, iApartNode - 1);
        for (int c = 0; c < 8; ++c)
        {
            const bool bPerElementNode = c >= 4;
            const KRFEMResultMappingType mapping =
                bPerElementNode ? KRFEM_RESMAPPING_ELEMENT_NODES : KRFEM_RESMAPPING_NODES;
            const KRRealArray& field = bPerElementNode ? fields.elementNodeScalars : fields.nodeScalars;
            double fLower = bPerElementNode ? 0.3 * gridCase.grid.nz * unit(rng) : 2.0 * unit(rng) - 1.0;
            double fUpper = fLower + 0.2 + unit(rng);
            if (c % 2 == 1 && !bPerElementNode)
            {
                // Bounds exactly at node values.
                fLower = fields.nodeScalars.GetDataPtr()[anyNode(rng)];
                // The two draws come in any order and either may be undefined. Drawing DBL_MAX and
                // 1.7 gives, after the swap, 1.7 to DBL_MAX; the upper bound becomes 1, the lower
                // then exceeds it and becomes -1, so the range ends as -1 to 1.
                fUpper = fields.nodeScalars.GetDataPtr()[anyNode(rng)];
                if (fLower > fUpper)
                    std::swap(fLower, fUpper);
                if (fUpper == DBL_MAX)
                    fUpper = 1.0;
                if (fLower > fUpper)
                    fLower = -1.0;
            }
            const std::string what = kind + " range " + std::to_string(c);
            // Uses the iso field as the mapped scalar too. The call must report triangles: on
            // false the outputs are empty, and two empty hulls would compare equal.
            auto hull = [&](const KRDataFEMPart& part, const unsigned char* pubFlags) {
                HullArrays out;
                EXPECT_TRUE(part.GenerateHullTriangles(*part.GetNodes(), fLower, fUpper, mapping, &field, mapping, &field,
                                           KRFEM_RESMAPPING_NODES, &fields.nodeVectors, pubFlags, 4, 4,
                                           &out.positions, &out.scalars, &out.vectors, &out.sources));
                return out;
            };
            // The hull of the typed block without flags is the reference for the next four
            // comparisons.
            const HullArrays listed = hull(*typed, nullptr);
            iNumTriangles += listed.positions.GetNumItems() / 3;
            ExpectSameHull(listed, hull(*typed, apartOut.data()), what + " typed, swept");
            ExpectSameHull(listed, hull(*typed, allIn.data()), what + " typed, all in");
            ExpectSameHull(listed, hull(*mixed, nullptr), what + " mixed, listed");
            ExpectSameHull(listed, hull(*mixed, apartOut.data()), what + " mixed, swept");
            // Compared with each other and not with the reference, because leaving out an element
            // inside the grid exposes faces of its neighbours and changes the hull.
            ExpectSameHull(hull(*typed, fields.flags.data()), hull(*mixed, fields.flags.data()),
                           what + " elements left out");

            KRIsoVolumeParameters params;
            params.SetID(1);
            params.SetMinIsoScalarValue(fLower);
            params.SetMaxIsoScalarValue(fUpper);
            params.SetIsoScalarID(KRResultID(1, 0));
            params.SetMapScalarID(KRResultID(1, 0));
            params.SetMapVectorID(KRResultID(2, 0));
            auto volume = [&](const KRDataFEMPart& part, const unsigned char* pubFlags) {
                if (pubFlags)
                    params.SetElementVisibleMask(4, 4);
                return ResultPtr(part.ComputeIsoVolume(params, mapping, mapping, KRFEM_RESMAPPING_NODES,
                                                       *part.GetNodes(), &field, pubFlags, &field,
                                                       &fields.nodeVectors));
            };
            // Changes the kind of block and the way the hull is gathered at once, and so checks
            // that the finished isovolume depends on neither.
            ExpectSameResult(volume(*typed, nullptr), volume(*mixed, apartOut.data()), what + " isovolume");
        }
    }
    // The ranges cut the outer faces of both grids.
    EXPECT_GT(iNumTriangles, 100);
}

TEST(KRDataFEMPartIntersectBlockKinds, NodeOutsideTheFieldIsReportedFromTheScan)
{
    // The scan clamps node indices to the field instead of checking each
    // one; an element naming a node past the iso field must still reach the
    // check that reports it rather than be passed over as uncut.
    const HexGrid grid{2, 1, 1};
    KRNodes* pNodes = krtest::MakeGridNodes(grid);
    pNodes->ComputeBoundingBox();
    PartRef part(krtest::MakePart(1, krtest::MakeHexBlock(grid), pNodes));
    KRRealArray field;
    // Stops one short: the grid has 12 nodes and the field gets 11 values, so node 11, a corner of
    // the second element, has none.
    for (int n = 0; n + 1 < part->GetNumNodes(); ++n)
        field.AddGrow(1.0);
    KRIsoSurfaceParameters params;
    // All field values are 1, so 0.5 cuts no element. Node 11 clamped to entry 10 also reads 1,
    // which makes its element look uncut unless the scan notices the index.
    params.SetIsoScalarValue(0.5);
    krtest::ExpectAssert(
        [&] {
            // The temporary ResultPtr frees the result should the call return instead of reporting
            // the index.
            ResultPtr(part->ComputeIsoSurface(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                              KRFEM_RESMAPPING_NODES, *part->GetNodes(), &field, nullptr, nullptr,
                                              nullptr, KRFEM_RESMAPPING_NODES, nullptr));
        },
        "m_pafIsoScalars->IsValidIndex(iScalarIndex)");
}

} // namespace
