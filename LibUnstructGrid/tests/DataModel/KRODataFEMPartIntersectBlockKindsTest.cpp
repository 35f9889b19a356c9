// A block of one element type is cut through a scan over its raw arrays; a
// block with a type per element goes element by element. Both must give the
// same surface to the bit: vertex order, triangle order, sources and mapped
// values. The grids are jittered and large enough for several element
// ranges; planes and iso values also pass exactly through nodes.

#include "KRODataFEMPart.h"

#include "KROCutPlaneParameters.h"
#include "KRODataFEMElements.h"
#include "KRODataScalarResult.h"
#include "KRODataVectorResult.h"
#include "KROFeatureExtractionResult.h"
#include "KROIsoSurfaceParameters.h"
#include "KRONodes.h"
#include "KRORealArray.h"
#include "KROVectorArray.h"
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
    const int p = static_cast<int>(elements.front().nodes.size());
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    pBlock->Allocate(n, n * p, false, false, false, 0, true);
    pBlock->SetSingleElementType(type);
    for (int e = 0; e < n; ++e)
    {
        pBlock->SetElementStart(e, p * e);
        pBlock->SetElementNodes(e, p, elements[static_cast<size_t>(e)].nodes.data());
    }
    pBlock->SetNumElements(n);
    return pBlock;
}

struct Mesh
{
    std::vector<ElementSpec> elements;
    std::vector<KRVector> positions;
};

// A jittered grid of hexahedra, or of six tetrahedra per cube around its
// diagonal (conforming across the cubes).
Mesh MakeMesh(const HexGrid& grid, bool bTets, std::mt19937* pRng)
{
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    Mesh mesh;
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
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

PartRef MakePart(KRDataFEMElements* pBlock, const std::vector<KRVector>& positions)
{
    KRNodes* pNodes = krtest::MakeNodes(positions);
    pNodes->ComputeBoundingBox();
    return PartRef(krtest::MakePart(1, pBlock, pNodes));
}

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

std::vector<double> Reals(const KRRealArray* pValues)
{
    return pValues ? std::vector<double>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems())
                   : std::vector<double>();
}

std::vector<double> Coordinates(const KRVectorArray* pValues)
{
    std::vector<double> out;
    for (int i = 0; pValues && i < pValues->GetNumItems(); ++i)
    {
        out.push_back(pValues->GetDataPtr()[i].x);
        out.push_back(pValues->GetDataPtr()[i].y);
        out.push_back(pValues->GetDataPtr()[i].z);
    }
    return out;
}

void ExpectSameScalars(const KRDataPartScalarResult* pA, const KRDataPartScalarResult* pB, const std::string& what)
{
    ASSERT_EQ(pA == nullptr, pB == nullptr) << what;
    if (!pA)
        return;
    EXPECT_EQ(pA->GetResultMapping(), pB->GetResultMapping()) << what;
    EXPECT_EQ(Reals(pA->GetResults()), Reals(pB->GetResults())) << what;
    EXPECT_EQ(Reals(pA->GetNodeAverageResults()), Reals(pB->GetNodeAverageResults())) << what;
}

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
        fields.nodeScalars.AddGrow(value(*pRng) < -0.95 ? DBL_MAX : s);
        fields.nodeVectors.AddGrow(KRVector(value(*pRng), value(*pRng), value(*pRng)));
    }
    for (const ElementSpec& element : mesh.elements)
    {
        for (size_t k = 0; k < element.nodes.size(); ++k)
            fields.elementNodeScalars.AddGrow(mesh.positions[static_cast<size_t>(element.nodes[k])].z * 0.3 +
                                              0.01 * static_cast<double>(k));
        fields.flags.push_back(static_cast<unsigned char>(value(*pRng) < -0.8 ? 0 : 4));
    }
    return fields;
}

TEST(KRDataFEMPartIntersectBlockKinds, TypedAndMixedBlocksGiveTheSameSurface)
{
    std::mt19937 rng(11);
    struct GridCase
    {
        HexGrid grid;
        bool bTets;
    };
    const GridCase grids[] = {{{12, 11, 9}, false}, {{6, 6, 6}, true}};
    for (const GridCase& gridCase : grids)
    {
        const Mesh mesh = MakeMesh(gridCase.grid, gridCase.bTets, &rng);
        const KRFEMElementType type = gridCase.bTets ? KRFEM_TETRAHEDRONS : KRFEM_HEXAHEDRONS;
        PartRef typed = MakePart(MakeTypedBlock(type, mesh.elements), mesh.positions);
        PartRef mixed = MakePart(krtest::MakeMixedBlock(mesh.elements), mesh.positions);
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
            const KRVector pos = c % 2 ? mesh.positions[static_cast<size_t>(anyNode(rng))]
                                       : KRVector(gridCase.grid.nx * 0.5, gridCase.grid.ny * 0.5, 3.0);
            KRCutPlaneParameters params;
            params.SetPos(pos);
            params.SetNormal(normal);
            const bool bFlags = c % 3 == 2;
            if (bFlags)
                params.SetElementVisibleMask(4, 4);
            const unsigned char* pubFlags = bFlags ? fields.flags.data() : nullptr;
            auto cut = [&](const KRDataFEMPart& part) {
                return ResultPtr(part.ComputeCutPlane(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                                      *part.GetNodes(), pubFlags, &fields.nodeScalars,
                                                      &fields.nodeVectors, KRFEM_RESMAPPING_NODES,
                                                      &fields.nodeScalars));
            };
            const ResultPtr pTyped = cut(*typed);
            ASSERT_TRUE(pTyped) << kind << " plane " << c;
            ExpectSameResult(pTyped, cut(*mixed), kind + " plane " + std::to_string(c));
        }

        std::uniform_int_distribution<int> anyEntry(0, fields.elementNodeScalars.GetNumItems() - 1);
        for (int c = 0; c < 8; ++c)
        {
            const bool bPerElementNode = c >= 4;
            const KRRealArray& field = bPerElementNode ? fields.elementNodeScalars : fields.nodeScalars;
            double fIso = bPerElementNode ? 0.3 * gridCase.grid.nz * 0.5 + 0.2 * unit(rng) : 0.4 * unit(rng);
            if (c % 2)
                fIso = bPerElementNode ? field.GetDataPtr()[anyEntry(rng)]
                                       : fields.nodeScalars.GetDataPtr()[anyNode(rng)];
            if (fIso == DBL_MAX)
                fIso = 0.0;
            KRIsoSurfaceParameters params;
            params.SetIsoScalarValue(fIso);
            params.SetIsoScalarID(KRResultID(1, 0));
            params.SetMapScalarID(KRResultID(1, 0));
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
    for (int n = 0; n + 1 < part->GetNumNodes(); ++n)
        field.AddGrow(1.0);
    KRIsoSurfaceParameters params;
    params.SetIsoScalarValue(0.5);
    krtest::ExpectAssert(
        [&] {
            ResultPtr(part->ComputeIsoSurface(params, KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_NODES,
                                              KRFEM_RESMAPPING_NODES, *part->GetNodes(), &field, nullptr, nullptr,
                                              nullptr, KRFEM_RESMAPPING_NODES, nullptr));
        },
        "m_pafIsoScalars->IsValidIndex(iScalarIndex)");
}

} // namespace
