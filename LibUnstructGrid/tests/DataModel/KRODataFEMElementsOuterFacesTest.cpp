// The outer-surface lists that ComputeNeighbourInformation makes without
// the neighbour table are exactly the table's unpaired surfaces, in running
// order, on every kind of block the walk and its fallback meet; the table
// itself is built only when asked for; a block walked in ranges side by
// side gets exactly the lists of the walk on one thread.

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMElementsOuterFaces.h"
#include "DataModel/KRODataFEMSurfaceExtractor.h"
#include "Foundation/KROProcessCores.h"

#include "../Foundation/EngineTestRandom.h"
#include "ElementBlockTestSupport.h"

#include "zvlArray.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ElementSpec;
using krtest::HexGrid;

using FaceList = std::vector<std::pair<int, int>>;

FaceList ListedOuterSurfaces(const KRDataFEMElements& block)
{
    FaceList out;
    for (size_t i = 0; i < block.GetOuterSurfaceElements().size(); ++i)
        out.emplace_back(block.GetOuterSurfaceElements()[i], block.GetOuterSurfaceIndices()[i]);
    return out;
}

// The surfaces the neighbour table leaves without a neighbour, in running
// order.
FaceList UnpairedInTheTable(const KRDataFEMElements& block)
{
    FaceList out;
    const KRIntArray* paiNeighbours = block.GetNeighbours();
    EXPECT_NE(nullptr, paiNeighbours);
    if (!paiNeighbours)
        return out;
    int r = 0;
    for (int e = 0; e < block.GetNumElements(); ++e)
        for (int s = 0; s < block.GetNumElementSurfaces(e); ++s, ++r)
            if (r >= paiNeighbours->GetNumItems() || paiNeighbours->Get(r) < 0)
                out.emplace_back(e, s);
    EXPECT_EQ(r, paiNeighbours->GetNumItems());
    return out;
}

// Faces whose node set no other element's face has (the outer surface of a
// mesh without duplicated faces), by comparing every pair.
FaceList BruteForceOuterFaces(const KRDataFEMElements& block)
{
    std::vector<std::pair<std::vector<int>, std::pair<int, int>>> faces;
    for (int e = 0; e < block.GetNumElements(); ++e)
        for (int s = 0; s < block.GetNumElementSurfaces(e); ++s)
        {
            KRIntArray aiFace;
            EXPECT_TRUE(block.GetElementSurface(e, static_cast<unsigned char>(s), &aiFace));
            std::vector<int> nodes(aiFace.GetDataPtr(), aiFace.GetDataPtr() + aiFace.GetNumItems());
            std::sort(nodes.begin(), nodes.end());
            faces.push_back({nodes, {e, s}});
        }
    FaceList out;
    for (size_t i = 0; i < faces.size(); ++i)
    {
        bool bShared = false;
        for (size_t j = 0; j < faces.size() && !bShared; ++j)
            bShared = faces[j].second.first != faces[i].second.first && faces[j].first == faces[i].first;
        if (!bShared)
            out.push_back(faces[i].second);
    }
    return out;
}

std::vector<ElementSpec> GridCells(const HexGrid& grid, KRFEMElementType type)
{
    std::vector<ElementSpec> cells;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                cells.push_back({type, grid.Cell(i, j, k)});
    return cells;
}

// Six tetrahedra per cell around its diagonal 0 - 6, conforming across cells.
std::vector<ElementSpec> TetGrid(const HexGrid& grid)
{
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    std::vector<ElementSpec> tets;
    for (const ElementSpec& cell : GridCells(grid, KRFEM_HEXAHEDRONS))
        for (const auto& tet : kTets)
            tets.push_back({KRFEM_TETRAHEDRONS,
                            {cell.nodes[tet[0]], cell.nodes[tet[1]], cell.nodes[tet[2]], cell.nodes[tet[3]]}});
    return tets;
}

// A block of one type (no type per element), as a reader fills one.
KRDataFEMElements* SingleTypeBlock(const std::vector<ElementSpec>& elements)
{
    const KRFEMElementType type = elements.front().type;
    const int iNodes = static_cast<int>(elements.front().nodes.size());
    const int n = static_cast<int>(elements.size());
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    EXPECT_TRUE(pBlock->Allocate(n, n * iNodes, false, false, false, 0, true));
    pBlock->SetSingleElementType(type);
    for (int e = 0; e < n; ++e)
    {
        pBlock->SetElementStart(e, iNodes * e);
        pBlock->SetElementNodes(e, iNodes, elements[static_cast<size_t>(e)].nodes.data());
    }
    pBlock->SetNumElements(n);
    return pBlock;
}

void Shuffle(std::vector<ElementSpec>* pElements, krtest::Lcg* pRandom)
{
    for (size_t i = pElements->size() - 1; i > 0; --i)
        std::swap((*pElements)[i],
                  (*pElements)[static_cast<size_t>((pRandom->Next() + 1.0) / 2.0 * static_cast<double>(i + 1)) % (i + 1)]);
}

// Elements over a handful of nodes: many coincident and collapsed faces,
// groups of three and more, equal faces within one element.
std::vector<ElementSpec> CrowdedElements(int iCount, KRFEMElementType only, unsigned long long uiSeed)
{
    krtest::Lcg random(uiSeed);
    auto node = [&random]() { return static_cast<int>((random.Next() + 1.0) * 3.0); };   // 0 .. 5
    std::vector<ElementSpec> elements;
    for (int i = 0; i < iCount; ++i)
    {
        const KRFEMElementType type = only != KRFEM_NULL_ELEMENT ? only
                                      : i % 3 == 2                ? KRFEM_QUADS
                                      : i % 5 == 0                ? KRFEM_HEXAHEDRONS
                                                                  : KRFEM_TETRAHEDRONS;
        ElementSpec spec{type, {}};
        for (int k = 0; k < KRFEM_ELEMENT_DESCRIPTIONS[type].ubNumNodes; ++k)
            spec.nodes.push_back(node());
        elements.push_back(spec);
    }
    return elements;
}

struct OuterCase
{
    std::string name;
    std::vector<ElementSpec> elements;
    bool bSingleType;
    // Whether every face is shared by at most two elements (then the brute
    // force answers too).
    bool bManifold;
};

std::vector<OuterCase> OuterCases()
{
    std::vector<OuterCase> cases;
    const HexGrid grid{5, 4, 3};
    cases.push_back({"hexahedra of one type", GridCells(grid, KRFEM_HEXAHEDRONS), true, true});
    cases.push_back({"tetrahedra of one type", TetGrid(HexGrid{3, 3, 2}), true, true});
    krtest::Lcg random(5);
    std::vector<ElementSpec> shuffled = GridCells(grid, KRFEM_HEXAHEDRONS);
    Shuffle(&shuffled, &random);
    cases.push_back({"hexahedra numbered at random", shuffled, true, true});

    // Hexahedra, polyhedron cubes, tetrahedra, a wedge, shells and a beam
    // of one block.
    std::vector<ElementSpec> mixed;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                mixed.push_back({(i + j + k) % 4 == 0 ? KRFEM_POLYHEDRONS : KRFEM_HEXAHEDRONS, grid.Cell(i, j, k)});
    const int iFar = 1000;
    mixed.push_back({KRFEM_TETRAHEDRONS, {iFar, iFar + 1, iFar + 2, iFar + 3}});
    mixed.push_back({KRFEM_TETRAHEDRONS, {iFar + 1, iFar + 2, iFar + 3, iFar + 4}});
    mixed.push_back({KRFEM_PENTAHEDRONS, {iFar + 1, iFar + 2, iFar + 3, iFar + 5, iFar + 6, iFar + 7}});
    mixed.push_back({KRFEM_QUADS, grid.Cell(0, 0, 0)});
    mixed.push_back({KRFEM_BEAMS, {0, 1}});
    std::vector<ElementSpec> mixedShuffled = mixed;
    Shuffle(&mixedShuffled, &random);
    cases.push_back({"mixed types", mixed, false, false});
    cases.push_back({"mixed types numbered at random", mixedShuffled, false, false});

    // Second-order hexahedra: faces of eight nodes, compared node by node.
    // The second copies the first (its faces pair with the first's); the
    // third has the first's corners but other mid-side nodes (its faces
    // lead with the same four nodes and differ); the fourth copies the
    // third in another node order.
    std::vector<ElementSpec> hex20(4, ElementSpec{KRFEM_HEXAHEDRONS_20, {}});
    for (int m = 0; m < 20; ++m)
    {
        hex20[0].nodes.push_back(m);
        hex20[2].nodes.push_back(m < 8 ? m : 100 + m);
    }
    hex20[1].nodes = hex20[0].nodes;
    hex20[3].nodes = hex20[2].nodes;
    std::rotate(hex20[3].nodes.begin(), hex20[3].nodes.begin() + 4, hex20[3].nodes.begin() + 8);
    cases.push_back({"second-order hexahedra", hex20, false, false});

    cases.push_back({"crowded mixed elements", CrowdedElements(60, KRFEM_NULL_ELEMENT, 11), false, false});
    cases.push_back({"crowded hexahedra of one type", CrowdedElements(40, KRFEM_HEXAHEDRONS, 3), true, false});
    cases.push_back({"crowded tetrahedra of one type", CrowdedElements(80, KRFEM_TETRAHEDRONS, 17), true, false});
    // A duplicated element: its faces come in groups of three with the
    // neighbours'.
    std::vector<ElementSpec> duplicated = GridCells(HexGrid{3, 1, 1}, KRFEM_HEXAHEDRONS);
    duplicated.push_back(duplicated[1]);
    duplicated.push_back(duplicated[1]);
    cases.push_back({"duplicated elements", duplicated, true, false});

    // Node indices far beyond the connectivity's size, and a negative one:
    // the lists come from the table.
    std::vector<ElementSpec> sparse = GridCells(HexGrid{2, 2, 1}, KRFEM_HEXAHEDRONS);
    for (ElementSpec& spec : sparse)
        for (int& iNode : spec.nodes)
            iNode = iNode * 100000 + 7;
    cases.push_back({"sparse node indices", sparse, true, true});
    std::vector<ElementSpec> negative = GridCells(HexGrid{2, 1, 1}, KRFEM_HEXAHEDRONS);
    negative[1].nodes[6] = -3;
    cases.push_back({"a negative node index", negative, true, true});
    return cases;
}

TEST(KRDataFEMElementsOuterFaces, ListsEqualTheTablesUnpairedSurfaces)
{
    for (const OuterCase& c : OuterCases())
    {
        BlockRef block(c.bSingleType ? SingleTypeBlock(c.elements) : krtest::MakeMixedBlock(c.elements));
        block->ComputeNeighbourInformation();
        ASSERT_TRUE(block->IsNeighbourInformationComputed()) << c.name;
        const FaceList listed = ListedOuterSurfaces(*block);
        EXPECT_FALSE(listed.empty()) << c.name;
        EXPECT_EQ(UnpairedInTheTable(*block), listed) << c.name;
        if (c.bManifold)
        {
            EXPECT_EQ(BruteForceOuterFaces(*block), listed) << c.name;
        }
        // The table built on demand leaves the lists as they were.
        EXPECT_EQ(listed, ListedOuterSurfaces(*block)) << c.name;
    }
}

// The mixed block's outer faces counted by hand: the grid's boundary of
// 2 (5*4 + 5*3 + 4*3) quads, the lone tetrahedron pair and the wedge (none
// of their faces shared but the one of the two tetrahedra), the quad on the
// grid's corner cell and no face of the beam.
TEST(KRDataFEMElementsOuterFaces, MixedBlockHasItsBruteForceFaceCount)
{
    const std::vector<OuterCase> cases = OuterCases();
    const OuterCase& mixed = cases[3];
    ASSERT_EQ("mixed types", mixed.name);
    BlockRef block(krtest::MakeMixedBlock(mixed.elements));
    block->ComputeNeighbourInformation();
    const size_t uiGrid = 2 * (5 * 4 + 5 * 3 + 4 * 3);
    // Two tetrahedra sharing face (1, 2, 3): 3 + 3; the wedge's triangle
    // (1, 2, 3) is a third copy of that face; its other 4 faces; the quad.
    EXPECT_EQ(uiGrid + 3 + 3 + 4 + 1, ListedOuterSurfaces(*block).size());
}

// Two hexahedra sharing a face 140,000 elements apart (further than the
// walk's ring of waiting faces reaches), apart from fillers of their own
// nodes, with a third hexahedron on the same face past them: the faces
// sent that far wait elsewhere and are met all the same. In a mixed block
// the fillers are tetrahedra; in a block of one type (whose walk keeps the
// faces it sends in a ring of its own) they are hexahedra.
TEST(KRDataFEMElementsOuterFaces, FacesSentBeyondTheRingAreMetAllTheSame)
{
    struct Case
    {
        const char* name;
        bool bSingleType;
        KRFEMElementType fillerType;
        int iFillerNodes;
        size_t uiFillerFaces;
    };
    const Case cases[] = {
        {"mixed block, tetrahedra between", false, KRFEM_TETRAHEDRONS, 4, 4},
        {"block of one type, hexahedra between", true, KRFEM_HEXAHEDRONS, 8, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HexGrid grid{2, 1, 1};
        std::vector<ElementSpec> elements;
        elements.push_back({KRFEM_HEXAHEDRONS, grid.Cell(0, 0, 0)});
        const int iFillers = 140000;
        int iNode = 100;
        for (int i = 0; i < iFillers; ++i, iNode += c.iFillerNodes)
        {
            std::vector<int> filler(static_cast<size_t>(c.iFillerNodes));
            for (int k = 0; k < c.iFillerNodes; ++k)
                filler[static_cast<size_t>(k)] = iNode + k;
            elements.push_back({c.fillerType, filler});
        }
        elements.push_back({KRFEM_HEXAHEDRONS, grid.Cell(1, 0, 0)});
        std::vector<int> third = grid.Cell(0, 0, 0);
        for (size_t k : {0u, 3u, 4u, 7u})
            third[k] = iNode + static_cast<int>(k);
        elements.push_back({KRFEM_HEXAHEDRONS, third});
        BlockRef block(c.bSingleType ? SingleTypeBlock(elements) : krtest::MakeMixedBlock(elements));
        block->ComputeNeighbourInformation();
        const FaceList listed = ListedOuterSurfaces(*block);
        EXPECT_EQ(UnpairedInTheTable(*block), listed);
        // The shared face (3 of the first, 5 of the second, 3 of the third)
        // is a group of three elements: none of them is outer.
        const int iSecond = iFillers + 1;
        const FaceList expectedFirst = {{0, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 5}};
        ASSERT_GE(listed.size(), 5u);
        EXPECT_EQ(expectedFirst, FaceList(listed.begin(), listed.begin() + 5));
        EXPECT_EQ(std::find(listed.begin(), listed.end(), std::make_pair(iSecond, 5)), listed.end());
        EXPECT_EQ(std::find(listed.begin(), listed.end(), std::make_pair(iSecond + 1, 3)), listed.end());
        EXPECT_EQ(5u + c.uiFillerFaces * static_cast<size_t>(iFillers) + 5u + 5u, listed.size());
    }
}

TEST(KRDataFEMElementsOuterFaces, TheTableIsBuiltOnlyWhenAskedFor)
{
    BlockRef block(SingleTypeBlock(GridCells(HexGrid{3, 2, 2}, KRFEM_HEXAHEDRONS)));
    block->ComputeNeighbourInformation();
    EXPECT_TRUE(block->HasOuterSurfaceLists());
    // The starts of a block of one type are products, with no table.
    EXPECT_EQ(6 * 7, block->GetElementSurfaceStart(7));
    int iNeighbour = -2;
    ASSERT_TRUE(block->GetNeighbour(0, 3, &iNeighbour));
    EXPECT_EQ(1, iNeighbour);
    ASSERT_NE(nullptr, block->GetElementSurfaceStarts());
    EXPECT_EQ(6 * 7, block->GetElementSurfaceStarts()->Get(7));

    // A copy takes what was built and builds the rest itself.
    BlockRef copy(new KRDataFEMElements);
    ASSERT_TRUE(copy->CopyMembers(*block));
    EXPECT_EQ(ListedOuterSurfaces(*block), ListedOuterSurfaces(*copy));
    EXPECT_EQ(UnpairedInTheTable(*block), UnpairedInTheTable(*copy));
    block->DeleteNeighbourInformation();
    EXPECT_EQ(nullptr, block->GetNeighbours());
    EXPECT_EQ(nullptr, block->GetElementSurfaceStarts());
    EXPECT_FALSE(block->HasOuterSurfaceLists());
}

// The extractor's triangles from the outer-surface lists (no element
// filter) are those of its walk over the neighbour table (a filter that
// keeps every element), surface numbers and surface indices too.
TEST(KRDataFEMElementsOuterFaces, ExtractorTrianglesFromTheListsEqualTheTableWalk)
{
    for (const OuterCase& c : OuterCases())
    {
        BlockRef block(c.bSingleType ? SingleTypeBlock(c.elements) : krtest::MakeMixedBlock(c.elements));
        block->ComputeNeighbourInformation();
        const std::vector<unsigned char> flags(static_cast<size_t>(block->GetNumElements()), 1);
        for (bool bFirstOrder : {false, true})
        {
            zvl::Array<unsigned int> elements[2];
            zvl::Array<unsigned int> numbers[2];
            zvl::Array<unsigned char> surfaces[2];
            std::vector<unsigned int> triangles[2];
            for (int k = 0; k < 2; ++k)
            {
                KRDataFEMSurfaceExtractor extractor(*block);
                extractor.setUseFirstOrderSurfaces(bFirstOrder);
                if (k == 1)
                    extractor.setElementFlagsFilter(flags.data(), 1, 1);
                zvl::ref<zvl::Array<unsigned int>> out = extractor.generateTriangles(&elements[k], &numbers[k], &surfaces[k]);
                triangles[k].assign(out->begin(), out->end());
            }
            EXPECT_FALSE(triangles[0].empty()) << c.name;
            EXPECT_EQ(triangles[1], triangles[0]) << c.name;
            EXPECT_EQ(std::vector<unsigned int>(elements[1].begin(), elements[1].end()),
                      std::vector<unsigned int>(elements[0].begin(), elements[0].end()))
                    << c.name;
            EXPECT_EQ(std::vector<unsigned int>(numbers[1].begin(), numbers[1].end()),
                      std::vector<unsigned int>(numbers[0].begin(), numbers[0].end()))
                    << c.name;
            EXPECT_EQ(std::vector<unsigned char>(surfaces[1].begin(), surfaces[1].end()),
                      std::vector<unsigned char>(surfaces[0].begin(), surfaces[0].end()))
                    << c.name;
        }
    }
}

// The walk's split for a scope.
class ScopedSplit
{
public:
    explicit ScopedSplit(const KROuterWalkSplit& split) : m_before(KRSetOuterWalkSplit(split)) {}
    ~ScopedSplit() { KRSetOuterWalkSplit(m_before); }
    ScopedSplit(const ScopedSplit&) = delete;
    ScopedSplit& operator=(const ScopedSplit&) = delete;

private:
    KROuterWalkSplit m_before;
};

// Blocks of any size split into iRanges (0: by the cores).
KROuterWalkSplit ForcedSplit(int iRanges, long long llDeferredBound = -1)
{
    KROuterWalkSplit split;
    split.iRanges = iRanges;
    split.iSmallestSplitBlock = 0;
    split.llDeferredBound = llDeferredBound;
    return split;
}

struct Walked
{
    FaceList lists;
    FaceList unpaired;
    KROuterWalkOutcome outcome;
};

// The lists of a block made fresh under the split, what the walk did, and
// the table's unpaired surfaces.
Walked WalkUnder(const KROuterWalkSplit& split, const std::function<KRDataFEMElements*()>& make)
{
    Walked walked;
    BlockRef block(make());
    {
        ScopedSplit scoped(split);
        block->ComputeNeighbourInformation();
        walked.outcome = KRLastOuterWalk();
    }
    walked.lists = ListedOuterSurfaces(*block);
    walked.unpaired = UnpairedInTheTable(*block);
    return walked;
}

std::function<KRDataFEMElements*()> Maker(const std::vector<ElementSpec>& elements, bool bSingleType)
{
    return [elements, bSingleType] {
        return bSingleType ? SingleTypeBlock(elements) : krtest::MakeMixedBlock(elements);
    };
}

bool HostileCase(const OuterCase& c)
{
    return c.name == "sparse node indices" || c.name == "a negative node index";
}

// Every kind of block split into 2 .. 16 ranges: the one-thread lists, the
// ranges walked as asked (the forged blocks' lists come from the table),
// faces left to the seams.
TEST(KRDataFEMElementsOuterFaces, SplitWalkListsEqualTheOneThreadLists)
{
    for (const OuterCase& c : OuterCases())
    {
        const auto make = Maker(c.elements, c.bSingleType);
        const Walked one = WalkUnder(ForcedSplit(1), make);
        EXPECT_EQ(1, one.outcome.iRanges) << c.name;
        EXPECT_EQ(one.unpaired, one.lists) << c.name;
        const int iNumElements = static_cast<int>(c.elements.size());
        for (int iRanges : {2, 3, 4, 7, 16})
        {
            const Walked split = WalkUnder(ForcedSplit(iRanges), make);
            EXPECT_EQ(one.lists, split.lists) << c.name << ", " << iRanges << " ranges";
            EXPECT_EQ(HostileCase(c) ? 1 : std::min(iRanges, iNumElements), split.outcome.iRanges)
                    << c.name << ", " << iRanges << " ranges";
            // The grids' seams cut through their cells' faces.
            if (c.bManifold && !HostileCase(c))
            {
                EXPECT_GT(split.outcome.uiDeferred, 0u) << c.name << ", " << iRanges << " ranges";
            }
        }
    }
}

// A range for each element: every face but those holding a node that one
// element alone lists goes to the seams. In the 2 x 2 x 2 grid those are
// the 24 inner faces (each cell's outer faces hold its corner of the grid).
TEST(KRDataFEMElementsOuterFaces, SeamsAtEveryElementOfATinyBlock)
{
    const std::vector<OuterCase> all = OuterCases();
    const auto named = [&all](const std::string& name) {
        for (const OuterCase& c : all)
            if (c.name == name)
                return c;
        ADD_FAILURE() << name;
        return all.front();
    };
    struct Case
    {
        OuterCase block;
        size_t uiDeferred;   // 0: not counted by hand
    };
    const Case cases[] = {
        {{"2 x 2 x 2 hexahedra", GridCells(HexGrid{2, 2, 2}, KRFEM_HEXAHEDRONS), true, true}, 24},
        {{"2 x 2 x 2 hexahedra in a mixed block", GridCells(HexGrid{2, 2, 2}, KRFEM_HEXAHEDRONS), false, true}, 24},
        {{"tetrahedra of two cells", TetGrid(HexGrid{1, 1, 2}), true, true}, 0},
        {named("second-order hexahedra"), 0},
        {named("duplicated elements"), 0},
        {{"crowded tetrahedra", CrowdedElements(16, KRFEM_TETRAHEDRONS, 23), true, false}, 0},
        {{"crowded mixed elements", CrowdedElements(16, KRFEM_NULL_ELEMENT, 29), false, false}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.block.name);
        const int iNumElements = static_cast<int>(c.block.elements.size());
        ASSERT_LE(iNumElements, KROuterWalkSplit::kMaxRanges);
        const auto make = Maker(c.block.elements, c.block.bSingleType);
        const Walked one = WalkUnder(ForcedSplit(1), make);
        const Walked split = WalkUnder(ForcedSplit(iNumElements), make);
        EXPECT_EQ(iNumElements, split.outcome.iRanges);
        EXPECT_EQ(one.lists, split.lists);
        EXPECT_EQ(split.unpaired, split.lists);
        if (c.uiDeferred > 0)
        {
            EXPECT_EQ(c.uiDeferred, split.outcome.uiDeferred);
        }
    }
}

// Copies of one cell in three ranges, and a hexahedron with a doubled face
// whose copies sit across a seam: groups of three and four equal faces,
// and of equal faces within one element, settled at the seams.
TEST(KRDataFEMElementsOuterFaces, GroupsOfEqualFacesAcrossSeams)
{
    const HexGrid grid{4, 4, 4};
    std::vector<ElementSpec> copies = GridCells(grid, KRFEM_HEXAHEDRONS);
    const ElementSpec middle = copies[21];
    copies.insert(copies.begin() + 30, middle);
    copies.push_back(middle);
    // Collapsed: faces 0 and 1 of this one are the same four nodes.
    std::vector<ElementSpec> collapsed = GridCells(grid, KRFEM_HEXAHEDRONS);
    ElementSpec flat = collapsed[5];
    for (int k = 4; k < 8; ++k)
        flat.nodes[static_cast<size_t>(k)] = flat.nodes[static_cast<size_t>(k - 4)];
    collapsed.insert(collapsed.begin() + 40, flat);
    collapsed.push_back(flat);
    const std::pair<const char*, std::vector<ElementSpec>> cases[] = {{"copies of a cell", copies},
                                                                      {"collapsed cells", collapsed}};
    for (const auto& c : cases)
        for (bool bSingleType : {true, false})
        {
            SCOPED_TRACE(std::string(c.first) + (bSingleType ? ", one type" : ", mixed"));
            const auto make = Maker(c.second, bSingleType);
            const Walked one = WalkUnder(ForcedSplit(1), make);
            for (int iRanges : {2, 3, 5})
            {
                const Walked split = WalkUnder(ForcedSplit(iRanges), make);
                EXPECT_EQ(iRanges, split.outcome.iRanges);
                EXPECT_EQ(one.lists, split.lists);
                EXPECT_EQ(split.unpaired, split.lists);
            }
        }
    // The copies: none of the middle cell's faces is outer (each group has
    // faces of three elements or more).
    const Walked split = WalkUnder(ForcedSplit(3), Maker(copies, true));
    for (const auto& face : split.lists)
        EXPECT_TRUE(face.first != 21 && face.first != 30 && face.first != static_cast<int>(copies.size()) - 1)
                << face.first << " " << face.second;
}

// A block numbered at random leaves most faces to the seams: on the bound
// the split holds, one past it the walk starts again on one thread, and
// the lists are the same either way.
TEST(KRDataFEMElementsOuterFaces, SplitGivesWayPastTheDeferredBound)
{
    krtest::Lcg random(41);
    std::vector<ElementSpec> hexahedra = GridCells(HexGrid{6, 6, 6}, KRFEM_HEXAHEDRONS);
    Shuffle(&hexahedra, &random);
    std::vector<ElementSpec> mixed = OuterCases()[4].elements;
    const std::pair<const char*, std::function<KRDataFEMElements*()>> cases[] = {
        {"hexahedra of one type at random", Maker(hexahedra, true)},
        {"mixed types at random", Maker(mixed, false)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        const Walked one = WalkUnder(ForcedSplit(1), c.second);
        const Walked unbounded = WalkUnder(ForcedSplit(4), c.second);
        ASSERT_EQ(4, unbounded.outcome.iRanges);
        const size_t uiDeferred = unbounded.outcome.uiDeferred;
        ASSERT_GT(uiDeferred, 0u);
        const Walked onTheBound = WalkUnder(ForcedSplit(4, static_cast<long long>(uiDeferred)), c.second);
        EXPECT_EQ(4, onTheBound.outcome.iRanges);
        EXPECT_EQ(uiDeferred, onTheBound.outcome.uiDeferred);
        const Walked pastIt = WalkUnder(ForcedSplit(4, static_cast<long long>(uiDeferred) - 1), c.second);
        EXPECT_EQ(1, pastIt.outcome.iRanges);
        for (const Walked* pWalked : {&unbounded, &onTheBound, &pastIt})
        {
            EXPECT_EQ(one.lists, pWalked->lists);
            EXPECT_EQ(one.unpaired, pWalked->lists);
        }
    }
    ASSERT_EQ("mixed types numbered at random", OuterCases()[4].name);
}

// A block numbered at random large enough that the ranges' listings of
// nodes they do not write (a layer at each seam in a numbered mesh) pass
// their bound, an eighth of the connectivity: the walk runs on one thread
// before any face is deferred, with the same lists.
TEST(KRDataFEMElementsOuterFaces, SplitGivesWayWhenTheRangesShareMostNodes)
{
    krtest::Lcg random(43);
    std::vector<ElementSpec> cells = GridCells(HexGrid{20, 20, 20}, KRFEM_HEXAHEDRONS);
    const auto numbered = Maker(cells, true);
    Shuffle(&cells, &random);
    const auto shuffled = Maker(cells, true);
    const Walked split = WalkUnder(ForcedSplit(4), numbered);
    EXPECT_EQ(4, split.outcome.iRanges);
    EXPECT_EQ(split.unpaired, split.lists);
    const Walked one = WalkUnder(ForcedSplit(1), shuffled);
    const Walked fallen = WalkUnder(ForcedSplit(4), shuffled);
    EXPECT_EQ(1, fallen.outcome.iRanges);
    EXPECT_EQ(0u, fallen.outcome.uiDeferred);
    EXPECT_EQ(one.lists, fallen.lists);
    EXPECT_EQ(fallen.unpaired, fallen.lists);
}

// Who splits: a block from the smallest split size on (one element fewer
// stays on one thread); the cores decide when no count is asked for, at
// most four.
TEST(KRDataFEMElementsOuterFaces, SplitsFromTheSmallestSplitBlockOn)
{
    const std::vector<ElementSpec> cells = GridCells(HexGrid{4, 4, 4}, KRFEM_HEXAHEDRONS);
    const int iCells = static_cast<int>(cells.size());
    const int iByCores = std::min(4, static_cast<int>(KRProcessCores()));
    struct Case
    {
        int iRanges;
        int iSmallestSplitBlock;
        int iWalked;
    };
    const Case cases[] = {
        {2, iCells, 2},
        {2, iCells + 1, 1},
        {0, iCells, iByCores},
        {0, KROuterWalkSplit::kSmallestSplitBlock, 1},
        {KROuterWalkSplit::kMaxRanges + 5, iCells, KROuterWalkSplit::kMaxRanges},
    };
    const Walked one = WalkUnder(ForcedSplit(1), Maker(cells, true));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.iRanges << " ranges from " << c.iSmallestSplitBlock);
        KROuterWalkSplit split;
        split.iRanges = c.iRanges;
        split.iSmallestSplitBlock = c.iSmallestSplitBlock;
        const Walked walked = WalkUnder(split, Maker(cells, true));
        EXPECT_EQ(c.iWalked, walked.outcome.iRanges);
        EXPECT_EQ(one.lists, walked.lists);
    }
}

} // namespace
