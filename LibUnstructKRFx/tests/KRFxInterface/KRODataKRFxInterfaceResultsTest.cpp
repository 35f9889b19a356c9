// Results of a KRFx case on a loaded geometry: scalars, vectors, tensors,
// displacements, visibility, element results and derived values, through
// the interface and through the database; the road's failures; and
// archives with any word or value of their results replaced by a hostile one.

#include "KRFxModelArchiveSupport.h"
#include "AssertTestSupport.h"
#include "LogTestSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROTensorMath.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace krfxtest;

namespace {

// The largest finite float, written to the values entries as the file's mark for an undefined
// value. The tests expect it to come back as KR_UNDEFINED_REAL, so it must reach the archive with
// exactly this float value; ordinary test values stay far below it.
const float kKRFxResMaxFloat = 3.4028235e38f;

// Node block 1 (12 nodes), a hexahedron over nodes 0..7 (element block 1,
// part 1) and a quad over nodes 4, 5, 10, 11 (element block 2, part 2), both
// over node block 1, in states 1 and 2. Results (ID 1 of each kind):
// - scalar per node, state 1: node i of the block holds 100 + i;
// - vector per node, every state: (i, 2i, 0), node 5's y undefined;
// - tensor per element of block 1, every state: (1, 2, 3, 0, 0, 0);
// - displacement (positions, not relative), every state: (i, 0, 0);
// - visibility of block 2, every state: 0.4 (hidden);
// - element result on block 1, every state: two points in element 0.
KRFxModelSpec KRFxResModel()
{
    // Several tests change this model by position: results[0] is the scalar, results[1] the
    // vector, results[3] and values[3] the displacement and its values block 14. Adding an entry
    // anywhere but at the end of these lists shifts those indices and makes the tests edit another
    // result without a compile error.
    KRFxModelSpec model;
    model.nodes = {{1, 12}};
    // The quad shares nodes 4 and 5 with the hexahedron but uses only 4 of the block's 12 nodes.
    // Its part therefore has its own numbering, and a per-node value must be fetched through the
    // node's index in the block: the quad's node 2 is block node 10, so it takes the block's value
    // 10.
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}},
                      {2, 1, {{KRFEM_QUADS, {4, 5, 10, 11}}}}};
    const std::vector<KRFxPartRefSpec> parts = {{1, 1}, {2, 2}};
    model.geometryStates = {{1, {parts}}, {2, {parts}}};
    model.geometryInfos = {{{1, "Solid"}, {2, "Skin"}}};
    model.states = {{1, "One"}, {2, "Two"}};
    std::vector<float> scalars;
    std::vector<float> vectors;
    std::vector<float> moves;
    for (int i = 0; i < 12; ++i)
    {
        scalars.push_back(100.0f + i);
        // Node 5 gets (5, undefined, 0): one marked component beside two ordinary ones, which lets
        // the vector test see what happens to the rest of the vector.
        vectors.insert(vectors.end(), {static_cast<float>(i), i == 5 ? kKRFxResMaxFloat : 2.0f * i, 0.0f});
        moves.insert(moves.end(), {static_cast<float>(i), 0.0f, 0.0f});
    }
    // Each entry gives the block's ID, the node or element block it maps to, the number of
    // components and the values. Blocks 11, 12 and 14 map to node block 1 and so hold 12 items
    // each; 13 and 15 map to element blocks 1 and 2, which have one element each, so one tensor of
    // six floats and one visibility value are enough.
    model.values = {{11, 1, 1, scalars},
                    {12, 1, 3, vectors},
                    {13, 1, 6, {1, 2, 3, 0, 0, 0}},
                    {14, 1, 3, moves},
                    {15, 2, 1, {0.4f}}};
    // All six results have the ID 1 and differ in kind, so a getter must look up kind and ID
    // together. The scalar lists state 1 alone, while the others use state -1, which serves both
    // states; this difference is what gives the tests a state without an entry.
    model.results = {{1, KRFEM_RESTYPE_SCALAR, 1, "S", {{1, {11}}}},
                     {2, KRFEM_RESTYPE_VECTOR, 1, "V", {{-1, {12}}}},
                     {3, KRFEM_RESTYPE_TENSOR, 1, "T", {{-1, {13}}}, -1, KRFEM_RESMAPPING_ELEMENT},
                     {4, KRFEM_RESTYPE_DISPLACEMENT, 1, "D", {{-1, {14}}}},
                     {5, KRFEM_RESTYPE_VISIBILITY, 1, "Vis", {{-1, {15}}}, -1, KRFEM_RESMAPPING_ELEMENT},
                     {6, KRFEM_RESTYPE_ELEMENT, 1, "E", {{-1, {16}}}, -1, KRFEM_RESMAPPING_ELEMENT}};
    // Values block 16 is written by hand because its points carry a position and an element index
    // as well as a value. The result with block ID 6 already refers to it by number, so a test
    // that replaces this callback must still write a block 16 or call the former callback.
    model.fMore = [](KRFxDatabase& db) {
        zvl::ref<KRFxPositionResultValuesBlock> block = new KRFxPositionResultValuesBlock(&db, 16);
        block->SetDimension(1);
        block->SetMapToBlockID(1);
        block->SetScalingFactor(2.5f);
        block->Allocate(3);
        // The last argument is the element index within the block the values map to. A point's
        // position and its value are set by separate calls, and both are given the same index
        // here.
        block->SetPosition(0, KRVectorFloat(0.1f, 0.2f, 0.3f), 0);
        block->Set1DResult(0, 7.0f, 0);
        block->SetPosition(1, KRVectorFloat(0.4f, 0.5f, 0.6f), 0);
        block->Set1DResult(1, 8.0f, 0);
        // Outside the part: skipped.
        block->SetPosition(2, KRVectorFloat(0, 0, 0), 5);
        block->Set1DResult(2, 9.0f, 5);
        EXPECT_TRUE(block->WriteBlock());
    };
    return model;
}

// An interface open on the archive with its meta data and the geometry of
// a state.
struct KRFxResOpened
{
    // Opening and reading the meta data count as one step: the && skips GetMetaData when the
    // archive did not open, and bOpened is true only if both succeeded. A test asserts bOpened
    // before it asks for a geometry or a result.
    explicit KRFxResOpened(const std::string& path)
    {
        bOpened = OpenKRFxArchive(krfx, path) && krfx.GetMetaData(meta.p(), nullptr, nullptr);
    }
    // The geometry is read again at each call, so two specs made by separate calls hold separate
    // geometry objects. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void; after a failed read the caller still receives the object, in whatever state
    // the read left it.
    zvl::ref<KRDataFEMGeometry> Geometry(int iStateID)
    {
        zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
        KRFEMGeometrySpec spec;
        spec.SetStateID(iStateID);
        spec.SetModelID(0);
        spec.SetGeometryID(0);
        EXPECT_TRUE(krfx.GetGeometry(spec, geometry.p(), nullptr, nullptr));
        return geometry;
    }
    // Results are placed on the parts of a geometry, so the spec has to carry one that is loaded
    // for the same state. The state must exist in the archive, or the geometry read reports a
    // failure here, before any result getter runs.
    KRFEMResultSpec Spec(int iStateID, int iResultID)
    {
        KRFEMResultSpec spec;
        spec.SetStateID(iStateID);
        spec.SetResultID(iResultID);
        // The reference returned by Geometry is a temporary that ends with this statement. The
        // spec must hold a reference of its own, since the tests go on to use GetFEMGeometry from
        // it long afterwards.
        spec.SetFEMGeometry(Geometry(iStateID).p());
        return spec;
    }

    KRDataKRFxInterface krfx;
    // Made by its member initialiser, so it exists before the constructor body fills it. The
    // derived results have no number chosen by the model; the tests find their IDs by searching
    // this object.
    zvl::ref<KRDatabaseMetaData> meta{new KRDatabaseMetaData};
    bool bOpened = false;
};

// Copies a part's values into a vector that gtest can compare and print. A part with no result
// gives an empty vector, so a comparison with expected values fails with a readable message. A
// part that is present must have its value array, which is dereferenced without a check.
std::vector<double> KRFxResScalars(const KRDataScalarResult& result, int p)
{
    const KRDataPartScalarResult* pPart = result.GetPart(p);
    if (!pPart) return {};
    const KRRealArray& a = *pPart->GetResults();
    return std::vector<double>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// A progress that records every percentage reported.
class KRFxResProgress : public KRProgress
{
public:
    // Values are appended as they arrive, so repeated or falling percentages show up in a
    // comparison and not just the last one reached.
    std::vector<int> percentages;

protected:
    void OnUpdateProgress(int iPctCompl) override { percentages.push_back(iPctCompl); }
};

} // namespace

TEST(KRFxResults, ScalarsFollowEachPartsSourceIndicesStoredAndDeflated)
{
    // The same model is written in both forms and must give the same values, so a difference
    // points to how the entry's bytes are read and not to how the values are placed.
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxResOpened opened(KRFxModelArchive("results-scalar", form, KRFxResModel()));
        ASSERT_TRUE(opened.bOpened);
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        ASSERT_TRUE(opened.krfx.GetScalar(opened.Spec(1, 1), result.p(), nullptr, nullptr));
        ASSERT_EQ(result->GetNumParts(), 2);
        // Block 11 holds 100 + i. The hexahedron uses nodes 0 to 7 and gets 100 to 107; the quad
        // uses nodes 4, 5, 10 and 11 and gets 104, 105, 110 and 111. Taking the block's first four
        // values for the quad would give 100 to 103, which is the error this pair of checks would
        // show.
        EXPECT_EQ(KRFxResScalars(*result, 0), (std::vector<double>{100, 101, 102, 103, 104, 105, 106, 107}));
        EXPECT_EQ(KRFxResScalars(*result, 1), (std::vector<double>{104, 105, 110, 111}));
        // The range belongs to the part. The quad's highest value comes from block node 11, while
        // the hexahedron's own highest would be 107.
        EXPECT_EQ(result->GetPart(1)->GetMinMax().max, 111.0);
        // No entry for state 2: success with empty slots.
        zvl::ref<KRDataScalarResult> empty(new KRDataScalarResult);
        ASSERT_TRUE(opened.krfx.GetScalar(opened.Spec(2, 1), empty.p(), nullptr, nullptr));
        // The result has a slot for each part although nothing was placed, so a caller must test
        // the slot for null even after the getter returned true.
        EXPECT_EQ(empty->GetNumParts(), 2);
        EXPECT_EQ(empty->GetPart(0), nullptr);
    }
}

TEST(KRFxResults, VectorsConvertAnUndefinedComponentAndServeEveryState)
{
    KRFxResOpened opened(KRFxModelArchive("results-vector", KRFX_STORED, KRFxResModel()));
    ASSERT_TRUE(opened.bOpened);
    // The vector result has one entry, under state -1, so both states must give the same vectors
    // from values block 12.
    for (int iStateID : {1, 2})
    {
        zvl::ref<KRDataVectorResult> result(new KRDataVectorResult);
        ASSERT_TRUE(opened.krfx.GetVector(opened.Spec(iStateID, 1), result.p(), nullptr, nullptr));
        const KRDataPartVectorResult* pQuad = result->GetPart(1);
        ASSERT_NE(pQuad, nullptr);
        ASSERT_EQ(pQuad->GetNumVectors(), 4);
        EXPECT_EQ(pQuad->GetVector(0).x, 4.0);
        EXPECT_TRUE(pQuad->GetVector(1).IsUndefined()) << "node 5's y was 3.4e38";
        // The file holds an ordinary 5 for this x. One undefined component makes the whole vector
        // undefined, so x is expected to read as undefined too and the 5 is not kept.
        EXPECT_EQ(pQuad->GetVector(1).x, KR_UNDEFINED_REAL);
        // The quad's last node is block node 11, whose vector is (11, 22, 0).
        EXPECT_EQ(pQuad->GetVector(3).y, 22.0);
        EXPECT_EQ(pQuad->GetResultMapping(), KRFEM_RESMAPPING_NODES);
    }
}

// Per-node scalars and vectors reach every part shape alike: a part that
// uses every node of its block (connected in reverse, so only the block
// order is shared), one that uses some of them, and two parts over one
// block; undefined values (3.4e38) become undefined and stay out of the
// min/max, stored and deflated.
TEST(KRFxResults, PerNodeValuesMatchTheirNodesInEveryPartShape)
{
    KRFxModelSpec model;
    model.nodes = {{1, 8}, {2, 8}, {3, 8}};
    // The quads are chosen so that each meets one undefined value: {6, 2, 4, 1} contains node 2,
    // whose scalar is undefined, and {5, 3, 1, 7} contains node 3, whose vector is undefined. Both
    // hexahedrons contain both nodes. Changing a quad's nodes can silently drop one of these
    // cases.
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {7, 6, 5, 4, 3, 2, 1, 0}}}},
                      {2, 2, {{KRFEM_QUADS, {6, 2, 4, 1}}}},
                      {3, 3, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}},
                      {4, 3, {{KRFEM_QUADS, {5, 3, 1, 7}}}}};
    model.geometryStates = {{1, {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}}};
    model.geometryInfos = {{{1, "Whole"}, {2, "Some"}, {3, "Shared whole"}, {4, "Shared some"}}};
    model.states = {{1, "One"}};
    // Block b, node i: scalar 10b + i, vector (i, 10b + i, -b); node 2's
    // scalar and node 3's vector y undefined.
    auto scalarOf = [](int b, int i) { return i == 2 ? kKRFxResMaxFloat : 10.0f * b + i; };
    auto vectorOf = [](int b, int i) {
        return std::vector<float>{static_cast<float>(i), i == 3 ? kKRFxResMaxFloat : 10.0f * b + i,
                                  -static_cast<float>(b)};
    };
    for (int b = 1; b <= 3; ++b)
    {
        std::vector<float> scalars;
        std::vector<float> vectors;
        for (int i = 0; i < 8; ++i)
        {
            scalars.push_back(scalarOf(b, i));
            const std::vector<float> v = vectorOf(b, i);
            vectors.insert(vectors.end(), v.begin(), v.end());
        }
        // Values block 20 + b holds the scalars of node block b and 30 + b its vectors. The result
        // entries below list these IDs as literals, so the two must be changed together.
        model.values.push_back({20 + b, b, 1, scalars});
        model.values.push_back({30 + b, b, 3, vectors});
    }
    // One state entry lists three values blocks, and each block reaches just the parts built over
    // the node block it maps to. Both results have the ID 1, which lets one spec serve the scalar
    // and the vector getter.
    model.results = {{1, KRFEM_RESTYPE_SCALAR, 1, "S", {{1, {21, 22, 23}}}},
                     {2, KRFEM_RESTYPE_VECTOR, 1, "V", {{1, {31, 32, 33}}}}};
    // Indexed by the part's position in the geometry, from 0. The last two parts are both over
    // node block 3, so that block's values have to be placed twice.
    const int aiBlockOfPart[] = {1, 2, 3, 3};
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxResOpened opened(KRFxModelArchive("results-part-shapes", form, model));
        ASSERT_TRUE(opened.bOpened);
        const KRFEMResultSpec spec = opened.Spec(1, 1);
        zvl::ref<KRDataScalarResult> scalars(new KRDataScalarResult);
        ASSERT_TRUE(opened.krfx.GetScalar(spec, scalars.p(), nullptr, nullptr));
        zvl::ref<KRDataVectorResult> vectors(new KRDataVectorResult);
        ASSERT_TRUE(opened.krfx.GetVector(spec, vectors.p(), nullptr, nullptr));
        const KRDataFEMGeometry& geometry = *spec.GetFEMGeometry();
        ASSERT_EQ(geometry.GetNumParts(), 4);
        for (int p = 0; p < 4; ++p)
        {
            SCOPED_TRACE(p);
            const KRNodes& nodes = *geometry.GetPart(p)->GetNodes();
            const KRDataPartScalarResult* pScalars = scalars->GetPart(p);
            const KRDataPartVectorResult* pVectors = vectors->GetPart(p);
            ASSERT_NE(pScalars, nullptr);
            ASSERT_NE(pVectors, nullptr);
            ASSERT_EQ(pScalars->GetNumResults(), nodes.GetNumNodes());
            ASSERT_EQ(pVectors->GetNumVectors(), nodes.GetNumNodes());
            EXPECT_EQ(pScalars->GetResultMapping(), KRFEM_RESMAPPING_NODES);
            EXPECT_EQ(pVectors->GetResultMapping(), KRFEM_RESMAPPING_NODES);
            const int b = aiBlockOfPart[p];
            // The expected extremes are gathered afresh for each part, starting from values that
            // the first defined scalar replaces. Each part has at least one defined scalar, so
            // neither start value survives to the comparison.
            double fMin = DBL_MAX;
            double fMax = -DBL_MAX;
            double fLongest = 0.0;
            for (int k = 0; k < nodes.GetNumNodes(); ++k)
            {
                // A negative source index means that the node has none recorded, and its own
                // position is then taken as its index in the block. Otherwise the source index
                // leads from the part's numbering to the block's: node 0 of the quad {6, 2, 4, 1}
                // may be any of the four, depending on how the part numbered them.
                const int i = nodes.GetSourceIndex(k) < 0 ? k : nodes.GetSourceIndex(k);
                const std::vector<float> v = vectorOf(b, i);
                if (i == 2)
                    EXPECT_EQ(pScalars->GetValue(k), KR_UNDEFINED_REAL);
                else
                {
                    EXPECT_EQ(pScalars->GetValue(k), scalarOf(b, i)) << "node " << k;
                    // Node 2 never gets here, so the expected range is that of the defined values.
                    // For the quad over block 2 the scalars are 26, undefined, 24 and 21, which
                    // gives a range of 21 to 26; counting the undefined one would spoil an end of
                    // it.
                    fMin = std::min(fMin, static_cast<double>(scalarOf(b, i)));
                    fMax = std::max(fMax, static_cast<double>(scalarOf(b, i)));
                }
                const KRVector vector = pVectors->GetVector(k);
                if (i == 3)
                    EXPECT_TRUE(vector.IsUndefined()) << "node " << k;
                else
                {
                    EXPECT_EQ(vector.x, v[0]) << "node " << k;
                    EXPECT_EQ(vector.y, v[1]) << "node " << k;
                    EXPECT_EQ(vector.z, v[2]) << "node " << k;
                    // The length is computed in double from the float components, the widening
                    // coming before the products. The longest vector of the last part is (7, 37,
                    // -3), with length sqrt(1427). The comparison below allows for the last digits
                    // of the root, unlike the exact ones for the scalars.
                    fLongest = std::max(fLongest, std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] +
                                                            double(v[2]) * v[2]));
                }
            }
            EXPECT_EQ(pScalars->GetMinMax().min, fMin);
            EXPECT_EQ(pScalars->GetMinMax().max, fMax);
            EXPECT_DOUBLE_EQ(pVectors->GetVectorMinMax().max, fLongest);
        }
        // The whole-block part took every node in block order; the others
        // keep their own numbering.
        EXPECT_TRUE(geometry.GetPart(0)->GetNodes()->SourceIndicesInOrder());
        EXPECT_EQ(geometry.GetPart(1)->GetNodes()->GetNumNodes(), 4);
    }
}

// Per-node values placed straight on a part over every node of its block
// are kept as the file's floats and measured as they are read: the min/max and their first indices are
// those a scan one value after another gives, with equal extremes on both
// sides of a piece of the extraction (128 KiB: 32,768 floats, and vectors
// split between two pieces), stored and deflated.
TEST(KRFxResults, ValuesPlacedWhileReadAreMeasuredAsAScanMeasuresThem)
{
    // 40,000 scalars take 160,000 bytes and so span two pieces of 131,072; the same number of
    // vectors takes 480,000 bytes and spans four. A much smaller n would fit in one piece and
    // leave the joins between pieces untested. It must stay even, as the beams below take the
    // nodes in pairs.
    const int n = 40000;
    // Beam k joins nodes 2k and 2k + 1, so the connectivity names every node once, in rising
    // order. The part then uses the whole block in block order, which is the case where the values
    // need no reordering.
    std::vector<int> beams;
    for (int k = 0; k < n / 2; ++k)
        beams.insert(beams.end(), {2 * k, 2 * k + 1});
    std::vector<float> scalars(static_cast<size_t>(n));
    std::vector<float> vectors;
    // These curves keep the ordinary data inside the planted extremes: scalars stay within -100
    // and 100, and the constant z of 0.25 keeps each vector longer than 0 and, with x and y at
    // most 1 in size, far shorter than 9.
    for (int i = 0; i < n; ++i)
    {
        scalars[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.01 * i) * 100.0);
        vectors.insert(vectors.end(), {static_cast<float>(std::cos(0.02 * i)), static_cast<float>(std::sin(0.03 * i)),
                                       0.25f});
    }
    // Ties: the first of each pair is the extreme.
    for (const auto& tie : std::vector<std::pair<int, float>>{{32767, -500.0f}, {32768, -500.0f}, {5, 500.0f}, {35000, 500.0f}})
        scalars[static_cast<size_t>(tie.first)] = tie.second;
    // Vectors 10,922 and 21,845 each lie across two pieces.
    for (const auto& tie : std::vector<std::pair<int, float>>{{10922, 9.0f}, {21845, 9.0f}, {10923, 0.0f}, {30000, 0.0f}})
    {
        // All three components are set, so the length is exactly 9 or 0. Vector 10,922 consists of
        // floats 32,766 to 32,768 and vector 21,845 of floats 65,535 to 65,537, so neither can be
        // measured from one piece alone; 10,923 and 30,000 lie whole within a piece.
        vectors[3 * static_cast<size_t>(tie.first)] = tie.second;
        vectors[3 * static_cast<size_t>(tie.first) + 1] = 0.0f;
        vectors[3 * static_cast<size_t>(tie.first) + 2] = 0.0f;
    }
    KRFxModelSpec model;
    model.nodes = {{1, n}};
    model.elements = {{1, 1, {{KRFEM_BEAMS, beams}}}};
    model.geometryStates = {{1, {{{1, 1}}}}};
    model.geometryInfos = {{{1, "Beams"}}};
    model.states = {{1, "One"}};
    model.values = {{21, 1, 1, scalars}, {22, 1, 3, vectors}};
    model.results = {{1, KRFEM_RESTYPE_SCALAR, 1, "S", {{1, {21}}}}, {2, KRFEM_RESTYPE_VECTOR, 1, "V", {{1, {22}}}}};
    // The expected records come from the same KRRealMinMax type, fed one value after another in
    // index order. The length record holds squared lengths, so its min and max are put through a
    // square root before they are compared, while its indices are compared as they are.
    KRRealMinMax scalarRecord;
    KRRealMinMax lengthRecord;
    for (int i = 0; i < n; ++i)
    {
        scalarRecord.Update(scalars[static_cast<size_t>(i)], i, false);
        const double x = vectors[3 * static_cast<size_t>(i)];
        const double y = vectors[3 * static_cast<size_t>(i) + 1];
        const double z = vectors[3 * static_cast<size_t>(i) + 2];
        lengthRecord.Update(x * x + y * y + z * z, i, false);
    }
    // These check the test's own data before the library is involved: of each equal pair the lower
    // index must win. If the planted values or their positions are changed, the test stops here
    // and not at a misleading comparison further down.
    ASSERT_EQ(scalarRecord.iMinIdx, 32767);
    ASSERT_EQ(scalarRecord.iMaxIdx, 5);
    ASSERT_EQ(lengthRecord.iMinIdx, 10923);
    ASSERT_EQ(lengthRecord.iMaxIdx, 10922);
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxResOpened opened(KRFxModelArchive("results-measured-while-read", form, model));
        ASSERT_TRUE(opened.bOpened);
        const KRFEMResultSpec spec = opened.Spec(1, 1);
        // A condition of the test: were the nodes not in block order, the values would have to be
        // reordered and the checks for pending floats below would not describe this part.
        ASSERT_TRUE(spec.GetFEMGeometry()->GetPart(0)->GetNodes()->SourceIndicesInOrder());
        zvl::ref<KRDataScalarResult> scalarResult(new KRDataScalarResult);
        ASSERT_TRUE(opened.krfx.GetScalar(spec, scalarResult.p(), nullptr, nullptr));
        zvl::ref<KRDataVectorResult> vectorResult(new KRDataVectorResult);
        ASSERT_TRUE(opened.krfx.GetVector(spec, vectorResult.p(), nullptr, nullptr));
        const KRDataPartScalarResult* pScalars = scalarResult->GetPart(0);
        const KRDataPartVectorResult* pVectors = vectorResult->GetPart(0);
        ASSERT_NE(pScalars, nullptr);
        ASSERT_NE(pVectors, nullptr);
        ASSERT_EQ(pScalars->GetNumResults(), n);
        ASSERT_EQ(pVectors->GetNumVectors(), n);
        // Kept as the file's floats: the records below are the read's own.
        EXPECT_TRUE(pScalars->HasPendingValues());
        EXPECT_TRUE(pVectors->HasPendingVectors());
        EXPECT_EQ(pScalars->GetMinMax().min, scalarRecord.min);
        EXPECT_EQ(pScalars->GetMinMax().max, scalarRecord.max);
        EXPECT_EQ(pScalars->GetMinMax().iMinIdx, scalarRecord.iMinIdx);
        EXPECT_EQ(pScalars->GetMinMax().iMaxIdx, scalarRecord.iMaxIdx);
        // The squared minimum and maximum are 0 and 81, whose roots are exactly 0 and 9, so an
        // exact comparison is possible although the lengths of the other vectors are rounded.
        EXPECT_EQ(pVectors->GetVectorMinMax().min, std::sqrt(lengthRecord.min));
        EXPECT_EQ(pVectors->GetVectorMinMax().max, std::sqrt(lengthRecord.max));
        EXPECT_EQ(pVectors->GetVectorMinMax().iMinIdx, lengthRecord.iMinIdx);
        EXPECT_EQ(pVectors->GetVectorMinMax().iMaxIdx, lengthRecord.iMaxIdx);
        // Float 32,768 is the first of the second piece, and vector 21,845 is split over a join.
        // These two and the last vector show that the values themselves, not only the records, are
        // right on both sides of the joins.
        EXPECT_EQ(pScalars->GetValue(32768), -500.0);
        EXPECT_EQ(pVectors->GetVector(21845), KRVector(9, 0, 0));
        EXPECT_EQ(pVectors->GetVector(n - 1), KRVector(vectors[3 * n - 3], vectors[3 * n - 2], vectors[3 * n - 1]));
        EXPECT_FALSE(pVectors->HasPendingVectors());
    }
}

TEST(KRFxResults, TensorsDisplacementsVisibilityAndElementResults)
{
    KRFxResOpened opened(KRFxModelArchive("results-kinds", KRFX_STORED, KRFxResModel()));
    ASSERT_TRUE(opened.bOpened);
    zvl::ref<KRDataTensorResult> tensors(new KRDataTensorResult);
    // State 2 is asked for on purpose: the tensor's single entry is for state -1. The result is
    // one item of six components for the hexahedron's one element.
    ASSERT_TRUE(opened.krfx.GetTensor(opened.Spec(2, 1), tensors.p(), nullptr, nullptr));
    ASSERT_NE(tensors->GetPart(0), nullptr);
    const KRRealArray& aT = *tensors->GetPart(0)->GetResults();
    EXPECT_EQ(std::vector<double>(aT.GetDataPtr(), aT.GetDataPtr() + aT.GetNumItems()),
              (std::vector<double>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(tensors->GetPart(1), nullptr) << "block 13 maps to element block 1 only";

    zvl::ref<KRDataDisplacements> moved(new KRDataDisplacements);
    ASSERT_TRUE(opened.krfx.GetDisplacement(opened.Spec(1, 1), moved.p(), nullptr, nullptr));
    EXPECT_EQ(moved->GetID(), 1);
    // The displacement block covers the whole node block, so the quad gets moved nodes as well.
    // The result holds final node positions and not offsets; for this absolute result they are the
    // vectors of the file.
    ASSERT_NE(moved->GetPart(1), nullptr);
    const KRNodes* pMoved = moved->GetPart(1)->GetNodes();
    ASSERT_EQ(pMoved->GetNumNodes(), 4);
    // Quad node 2 is block node 10 at (110, 1, 2), now at (10, 0, 0).
    EXPECT_EQ(pMoved->GetNodePtr()[2].x, 10.0);
    EXPECT_EQ(pMoved->GetNodePtr()[2].y, 0.0);

    zvl::ref<KRDataVisibilityResult> visibility(new KRDataVisibilityResult);
    ASSERT_TRUE(opened.krfx.GetVisibility(opened.Spec(1, 1), visibility.p(), nullptr, nullptr));
    EXPECT_EQ(visibility->GetID(), 1);
    ASSERT_NE(visibility->GetPart(1), nullptr);
    // The file's value 0.4 becomes the flag 0, hidden. Block 15 maps to element block 2, so only
    // the quad has flags; the hexahedron's null slot means that nothing was said of it, which is
    // not the same as hidden.
    EXPECT_EQ(visibility->GetPart(1)->GetVisibility()->Get(0), 0);
    EXPECT_EQ(visibility->GetPart(0), nullptr);

    zvl::ref<KRDataElementResult> points(new KRDataElementResult);
    ASSERT_TRUE(opened.krfx.GetElementResult(opened.Spec(1, 1), points.p(), nullptr, nullptr));
    const KRDataPartElementResult* pPoints = points->GetPart(0);
    ASSERT_NE(pPoints, nullptr);
    // The factor is stored once for the values block and returned with the part beside the points.
    EXPECT_EQ(pPoints->GetScalingFactor(), 2.5f);
    EXPECT_EQ(pPoints->GetNum1DResultPoints(), 2) << "the point of element 5 lies outside the part";
}

TEST(KRFxResults, DisplacementsByNodeIDAbsoluteAndRelative)
{
    for (const bool bRelative : {false, true})
    {
        SCOPED_TRACE(bRelative ? "relative" : "absolute");
        // Each pass starts from a fresh model. The changes below work by index and erase an entry,
        // so repeating them on one model would remove a second result.
        KRFxModelSpec model = KRFxResModel();
        // Node i of the block gets the ID 10 + i. The IDs differ from the indices, so a lookup
        // that mixes the two finds another node or none.
        model.nodes[0].ids = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
        // Vectors of nodes 21 and 14 only, by ID.
        model.values[3] = {14, 1, 3, {7, 8, 9, 1, 2, 3}, {21, 14}};
        // The model's displacement result is taken out because the callback below writes result
        // block 4 itself, in order to set the relative flag. Leaving it in would have two writers
        // for one block ID.
        model.results.erase(model.results.begin() + 3);
        // The capture copies the former callback before the assignment replaces it, and the new
        // one calls that copy first. Without the call, values block 16 would not be written,
        // although the element result still refers to it.
        model.fMore = [fMore = model.fMore, bRelative](KRFxDatabase& db) {
            fMore(db);
            zvl::ref<KRFxResultBlock> block = new KRFxResultBlock(&db, 4);
            block->SetName(K("D"));
            block->SetResultType(KRFEM_RESTYPE_DISPLACEMENT);
            block->SetResultID(KRResultID(1, -1));
            block->SetResultMapping(KRFEM_RESMAPPING_NODES);
            block->SetRelativeDisplacementResults(bRelative);
            KRFxResultState* pState = new KRFxResultState;
            pState->aiValuesBlockIDs = KRFxIntArrayOf({14});
            block->AddState(pState);
            EXPECT_TRUE(block->WriteBlock());
        };
        KRFxResOpened opened(KRFxModelArchive("results-displacement-ids", KRFX_STORED, model));
        ASSERT_TRUE(opened.bOpened);
        zvl::ref<KRDataDisplacements> moved(new KRDataDisplacements);
        ASSERT_TRUE(opened.krfx.GetDisplacement(opened.Spec(1, 1), moved.p(), nullptr, nullptr));
        // The quad's nodes are block nodes 4, 5, 10, 11 (IDs 14, 15, 20, 21).
        const KRNodes* pQuad = moved->GetPart(1)->GetNodes();
        ASSERT_EQ(pQuad->GetNumNodes(), 4);
        // The quad's first node is block node 4, with ID 14 and x = 14. A relative vector is
        // added, giving 15; an absolute one replaces the position, giving 1. In the same way the z
        // of node 21 becomes 2 + 9 = 11 or just 9.
        EXPECT_EQ(pQuad->GetNodePtr()[0].x, bRelative ? 14.0 + 1.0 : 1.0) << "node 14 takes the second vector";
        EXPECT_EQ(pQuad->GetNodePtr()[1].x, 15.0) << "node 15 is absent: it keeps its position";
        EXPECT_EQ(pQuad->GetNodePtr()[3].z, bRelative ? 2.0 + 9.0 : 9.0) << "node 21 takes the first vector";
        // The count covers only nodes that received a vector, IDs 14 and 21. A node that kept its
        // position is not counted, even though it is present in the node array.
        EXPECT_EQ(2, moved->GetPart(1)->GetNumNodesGiven()) << "two of the quad's four nodes have a vector";
    }
}

TEST(KRFxResults, ProgressReportsEachValuesBlock)
{
    KRFxModelSpec model = KRFxResModel();
    // Blocks 21 and 22 map to block 9, which the model does not have, so they place nothing. They
    // still count as steps: with three blocks listed for the state the reports are 0, 33, 66 and
    // 100, the thirds being cut to whole numbers.
    model.values.push_back({21, 9, 1, {1}});
    model.values.push_back({22, 9, 1, {1}});
    model.results[0].states = {{1, {11, 21, 22}}};
    KRFxResOpened opened(KRFxModelArchive("results-progress", KRFX_STORED, model));
    ASSERT_TRUE(opened.bOpened);
    KRFxResProgress progress;
    zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
    ASSERT_TRUE(opened.krfx.GetScalar(opened.Spec(1, 1), result.p(), &progress, nullptr));
    EXPECT_EQ(progress.percentages, (std::vector<int>{0, 33, 66, 100}));
}

// Each failure of the road: the getter, its code and its message.
TEST(KRFxResults, RoadFailuresNameTheirCheck)
{
    KRFxModelSpec model = KRFxResModel();
    // The vector's entry for all states is replaced by one for state 1 and one for state 2. State
    // 3 then has no entry at all, and state 2 refers to a values block 99 that the model does not
    // write, which makes two different failures from one result.
    model.results[1].states = {{1, {12}}, {2, {99}}};
    // The document of values block 15 is replaced by text that is not XML. The archive must still
    // open, as the assertion below requires, so the failure appears only when a getter asks for
    // the visibility that this block holds.
    model.replacedEntries = {{KRFxDocumentName(KRFX_BLOCK_RESULT_VALUES, 15), "<broken"}};
    KRFxResOpened opened(KRFxModelArchive("results-failures", KRFX_STORED, model));
    ASSERT_TRUE(opened.bOpened);
    // fGet receives the error object to fill and returns the getter's own result. The lambdas
    // capture by reference, so the table must not outlive the opened archive.
    struct Case
    {
        const char* pszName;
        std::function<bool(KRError*)> fGet;
        KRError::ErrorCode eCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no such result",
         [&](KRError* pError) {
             zvl::ref<KRDataVectorResult> r(new KRDataVectorResult);
             return opened.krfx.GetVector(opened.Spec(1, 700), r.p(), nullptr, pError);
         },
         KRError::KR_ERR_MISSING_DATA, "Cannot find block for result (ID 700, section ID -1) (DB ID 1)"},
        {"no state entry",
         [&](KRError* pError) {
             zvl::ref<KRDataVectorResult> r(new KRDataVectorResult);
             // The spec is made for state 1 and its state changed afterwards. Asking for a spec of
             // state 3 directly would try to load a geometry for a state that the archive does not
             // have, and would fail in the helper and not in the getter under test.
             KRFEMResultSpec spec = opened.Spec(1, 1);
             spec.SetStateID(3);
             return opened.krfx.GetVector(spec, r.p(), nullptr, pError);
         },
         KRError::KR_ERR_MISSING_DATA,
         "Cannot find result definition for state ID 3 (result ID 1, section ID -1) (DB ID 1)"},
        {"missing values block",
         [&](KRError* pError) {
             zvl::ref<KRDataVectorResult> r(new KRDataVectorResult);
             return opened.krfx.GetVector(opened.Spec(2, 1), r.p(), nullptr, pError);
         },
         KRError::KR_ERR_MISSING_DATA,
         "Could not find result values block (block ID 99) referenced by result block (block ID 2) (result ID 1, "
         "section ID -1) (DB ID 1)"},
        {"unreadable values block",
         [&](KRError* pError) {
             zvl::ref<KRDataVisibilityResult> r(new KRDataVisibilityResult);
             return opened.krfx.GetVisibility(opened.Spec(1, 1), r.p(), nullptr, pError);
         },
         KRError::KR_ERR_READ_FAILED, "Error reading results"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The message collector and the error are new for each case and exist before the call, so
        // what one case logs or sets cannot satisfy the check of the next.
        Messages messages;
        KRError error;
        EXPECT_FALSE(c.fGet(&error));
        EXPECT_EQ(error.GetError(), c.eCode);
        EXPECT_TRUE(messages.Has(c.message)) << (messages.All().empty() ? "" : messages.All().back());
    }
}

// Mended: the vectors move a part's nodes only when they are per node, one
// per node; per-element vectors leave the part's displacement empty.
TEST(KRFxResults, DisplacementFromVectorsUsesOnlyPerNodeVectors)
{
    KRFxModelSpec model = KRFxResModel();
    // One vector for the one element of block 1, reached through vector result 2, which is mapped
    // per element.
    model.values.push_back({31, 1, 3, {5, 6, 7}});
    model.results.push_back({7, KRFEM_RESTYPE_VECTOR, 2, "PerElement", {{-1, {31}}}, -1, KRFEM_RESMAPPING_ELEMENT});
    KRFxResOpened opened(KRFxModelArchive("results-from-vectors", KRFX_STORED, model));
    ASSERT_TRUE(opened.bOpened);
    zvl::ref<KRDataDisplacements> moved(new KRDataDisplacements);
    ASSERT_TRUE(opened.krfx.CreateDisplacementFromVector(opened.Spec(1, 1), moved.p(), nullptr, nullptr));
    ASSERT_EQ(moved->GetNumParts(), 2);
    const KRNodes* pHex = moved->GetPart(0)->GetNodes();
    ASSERT_NE(pHex, nullptr);
    // Node 1 of the hexahedron stands at x = 11, y = 1, and its vector is (1, 2, 0). The vector is
    // added to the position, which gives x = 12 and y = 3.
    EXPECT_EQ(pHex->GetNodePtr()[1].x, 11.0 + 1.0);
    EXPECT_EQ(pHex->GetNodePtr()[1].y, 1.0 + 2.0);

    zvl::ref<KRDataDisplacements> perElement(new KRDataDisplacements);
    ASSERT_TRUE(opened.krfx.CreateDisplacementFromVector(opened.Spec(1, 2), perElement.p(), nullptr, nullptr));
    // The call succeeds and the part's entry exists, but it has no nodes. A caller must therefore
    // test GetNodes for null as well as the part, even after true was returned.
    ASSERT_NE(perElement->GetPart(0), nullptr);
    EXPECT_EQ(perElement->GetPart(0)->GetNodes(), nullptr);

    Messages messages;
    KRError error;
    zvl::ref<KRDataDisplacements> none(new KRDataDisplacements);
    // No vector result has the ID 9. The error code is that of the missing vector, and a message
    // of this method is logged to say what the vector was wanted for.
    EXPECT_FALSE(opened.krfx.CreateDisplacementFromVector(opened.Spec(1, 9), none.p(), nullptr, &error));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_MISSING_DATA);
    EXPECT_TRUE(messages.Has("Could not get vector result to create displacement result."));
}

// A public block applier given a geometry, a values block and a result
// places the block's values on the parts it links to; each missing argument
// raises its own assertion (the block's under its parameter name) and
// nothing is placed.
TEST(KRFxResults, BlockAppliersCheckEachArgument)
{
    KRFxResOpened opened(KRFxModelArchive("results-appliers", KRFX_STORED, KRFxResModel()));
    ASSERT_TRUE(opened.bOpened);
    zvl::ref<KRDataFEMGeometry> geometry = opened.Geometry(1);
    // This block has no database behind it and is filled in memory, which shows that the applier
    // works from its arguments alone. It must be told what it maps to and its dimension, since
    // there is no document to read them from.
    KRFxResultValuesBlock block(nullptr, 99);
    block.SetMapToBlockID(1);
    block.SetDimension(1);
    std::vector<float> afValues;
    for (int i = 0; i < 12; ++i)
        afValues.push_back(200.0f + static_cast<float>(i));
    ASSERT_TRUE(block.SetResults(afValues.data(), 12, nullptr));
    zvl::ref<KRDataScalarResult> placed(new KRDataScalarResult);
    // The result is given a slot for each part before the block is applied; the getters used in
    // the other tests are handed an empty result and need no such step.
    placed->SetNumParts(geometry->GetNumParts());
    EXPECT_TRUE(opened.krfx.ApplyScalarResultBlock(geometry.p(), &block, KRFEM_RESMAPPING_NODES, placed.p()));
    // The block holds 200 + i, so the quad's nodes 4, 5, 10 and 11 give 204, 205, 210 and 211.
    // This working call comes first and shows that the arguments reused below are good, leaving
    // the null one as the sole cause of an assertion.
    EXPECT_EQ(KRFxResScalars(*placed, 1), (std::vector<double>{204, 205, 210, 211}));

    zvl::ref<KRDataScalarResult> untouched(new KRDataScalarResult);
    untouched->SetNumParts(geometry->GetNumParts());
    zvl::ref<KRDataElementResult> elements(new KRDataElementResult);
    const KRDataFEMGeometry* pGeometry = geometry.p();
    // pszMissing is the parameter name that the assertion's message has to contain, so renaming a
    // parameter of an applier means changing the matching string in this table.
    struct Case
    {
        const char* pszMissing;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"pFEMGeo",
         [&] { return opened.krfx.ApplyScalarResultBlock(nullptr, &block, KRFEM_RESMAPPING_NODES, untouched.p()); }},
        {"pResultBlock",
         [&] { return opened.krfx.ApplyScalarResultBlock(pGeometry, nullptr, KRFEM_RESMAPPING_NODES, untouched.p()); }},
        {"pResult",
         [&] { return opened.krfx.ApplyScalarResultBlock(pGeometry, &block, KRFEM_RESMAPPING_NODES, nullptr); }},
        {"pPositionResultBlock", [&] { return opened.krfx.ApplyElementResultBlock(pGeometry, nullptr, elements.p()); }},
        {"pBaseResultBlock",
         [&] {
             return opened.krfx.ApplyDerivedScalarResultBlock(pGeometry, nullptr, KRFEM_RESTYPE_VECTOR,
                                                              KRFEM_DERIVE_MAGNITUDE, KRFEM_RESMAPPING_NODES,
                                                              untouched.p(), true, false);
         }},
    };
    for (const Case& c : cases)
    {
        // The line break after the name tells pResult from pResultBlock.
        asserttest::expectAssertRefused([&] { c.call(); }, (std::string(c.pszMissing) + "\n").c_str(), nullptr,
                                        asserttest::MessagePlace::Anywhere);
        // From here to the end of the pass an assertion is counted and the call runs on. The
        // applier is then expected to return true and to have raised exactly one assertion, so a
        // null argument must not set off a second one further in. The counter is new for each
        // case.
        asserttest::ContinueOnAssert continueOnAssert;
        EXPECT_TRUE(c.call()) << c.pszMissing;
        EXPECT_EQ(continueOnAssert.count(), 1u) << c.pszMissing;
    }
    for (int p = 0; p < untouched->GetNumParts(); ++p)
        EXPECT_EQ(untouched->GetPart(p), nullptr) << p;
    // The element result was never given slots, so a count of 0 shows that the refused call did
    // not even size it.
    EXPECT_EQ(elements->GetNumParts(), 0);
}

// Mended: a negative element index of a point is skipped like one past the
// part's elements.
TEST(KRFxResults, ElementResultsSkipNegativeElementIndices)
{
    KRFxModelSpec model = KRFxResModel();
    // This replaces the model's callback without calling the former one, because both write values
    // block 16 and only one version of it is wanted.
    model.fMore = [](KRFxDatabase& db) {
        zvl::ref<KRFxPositionResultValuesBlock> block = new KRFxPositionResultValuesBlock(&db, 16);
        block->SetDimension(3);
        block->SetMapToBlockID(1);
        block->Allocate(2);
        // Position, value and vector type are set by three calls, and the index -1 goes into all
        // of them, so the point is consistent and differs from the second point only in naming no
        // element.
        block->SetPosition(0, KRVectorFloat(0, 0, 0), -1);
        block->Set3DResult(0, KRVectorFloat(1, 1, 1), -1);
        block->SetVectorType(0, static_cast<KRVectorType>(1), -1);
        block->SetPosition(1, KRVectorFloat(0, 0, 0), 0);
        block->Set3DResult(1, KRVectorFloat(2, 2, 2), 0);
        block->SetVectorType(1, static_cast<KRVectorType>(101), 0);
        EXPECT_TRUE(block->WriteBlock());
    };
    KRFxResOpened opened(KRFxModelArchive("results-negative-element", KRFX_STORED, model));
    ASSERT_TRUE(opened.bOpened);
    zvl::ref<KRDataElementResult> points(new KRDataElementResult);
    ASSERT_TRUE(opened.krfx.GetElementResult(opened.Spec(1, 1), points.p(), nullptr, nullptr));
    ASSERT_NE(points->GetPart(0), nullptr);
    // Two points are written and one remains, the point of element 0. Without the skip, -1 would
    // be used as an index into the part's elements.
    EXPECT_EQ(points->GetPart(0)->GetNum3DResultPoints(), 1);
}

TEST(KRFxResults, DerivedValuesOfVectorsAndTensors)
{
    KRFxResOpened opened(KRFxModelArchive("results-derived", KRFX_STORED, KRFxResModel()));
    ASSERT_TRUE(opened.bOpened);
    // Finds the ID under which a derived result is listed. The base type must be compared along
    // with the base ID, because the vector and the tensor here both have the ID 1. It returns -1
    // when nothing matches, which the assertions below catch before the ID is used in a spec.
    const auto derivedID = [&](const KRDataResultInfoINPArray& infos, int iBaseID, KRFEMResultType eBase,
                               KRFEMResultDeriveOperation eOperation) {
        for (int i = 0; i < infos.GetSize(); ++i)
        {
            const KRDataResultInfo* pInfo = infos.GetAt(i);
            if (pInfo && pInfo->GetBaseResultID() == iBaseID && pInfo->GetBaseResultType() == eBase &&
                pInfo->GetDeriveOperation() == eOperation)
                return pInfo->GetID();
        }
        return -1;
    };
    const KRDataResultInfoINPArray& scalars = opened.meta->GetScalars();
    const int iMagnitude = derivedID(scalars, 1, KRFEM_RESTYPE_VECTOR, KRFEM_DERIVE_MAGNITUDE);
    const int iVonMises = derivedID(scalars, 1, KRFEM_RESTYPE_TENSOR, KRFEM_DERIVE_VON_MISES);
    const int iPrincipal1 = derivedID(scalars, 1, KRFEM_RESTYPE_TENSOR, KRFEM_DERIVE_PRINCIPAL_1);
    // A principal direction is a vector, so it is listed among the vectors although its base is a
    // tensor; the principal value itself is listed among the scalars.
    const int iDirection1 =
        derivedID(opened.meta->GetVectors(), 1, KRFEM_RESTYPE_TENSOR, KRFEM_DERIVE_PRINCIPAL_DIR_1);
    ASSERT_GE(iMagnitude, 0);
    ASSERT_GE(iVonMises, 0);
    ASSERT_GE(iPrincipal1, 0);
    ASSERT_GE(iDirection1, 0);

    zvl::ref<KRDataScalarResult> magnitude(new KRDataScalarResult);
    // Derived results are loaded by the ordinary getters; the ID alone tells them to read the base
    // result and compute from it.
    ASSERT_TRUE(opened.krfx.GetScalar(opened.Spec(1, iMagnitude), magnitude.p(), nullptr, nullptr));
    const std::vector<double> quad = KRFxResScalars(*magnitude, 1);
    ASSERT_EQ(quad.size(), 4u);
    // The quad's first node is block node 4 with the vector (4, 8, 0), so its magnitude is sqrt(16
    // + 64), about 8.94. Its second is node 5, whose vector is undefined and has no magnitude.
    EXPECT_FLOAT_EQ(quad[0], std::sqrt(16.0f + 64.0f));
    EXPECT_EQ(quad[1], KR_UNDEFINED_REAL) << "the magnitude of an undefined vector";

    zvl::ref<KRDataScalarResult> vonMises(new KRDataScalarResult);
    ASSERT_TRUE(opened.krfx.GetScalar(opened.Spec(1, iVonMises), vonMises.p(), nullptr, nullptr));
    ASSERT_EQ(KRFxResScalars(*vonMises, 0).size(), 1u);
    // For normal components 1, 2 and 3 without shear, the squared differences are 1, 1 and 4; half
    // their sum is 3, which gives sqrt(3). There is one value, as the tensor is per element and
    // the part has one element.
    EXPECT_FLOAT_EQ(KRFxResScalars(*vonMises, 0)[0], std::sqrt(3.0f));
    zvl::ref<KRDataScalarResult> principal(new KRDataScalarResult);
    ASSERT_TRUE(opened.krfx.GetScalar(opened.Spec(1, iPrincipal1), principal.p(), nullptr, nullptr));
    EXPECT_FLOAT_EQ(KRFxResScalars(*principal, 0).at(0), 3.0f);
    zvl::ref<KRDataVectorResult> direction(new KRDataVectorResult);
    ASSERT_TRUE(opened.krfx.GetVector(opened.Spec(1, iDirection1), direction.p(), nullptr, nullptr));
    ASSERT_NE(direction->GetPart(0), nullptr);
    // The direction comes back scaled by its principal value: it lies along z, the axis of the
    // largest component, and has length 3. An eigenvector's sign is arbitrary, so only the size of
    // z is compared.
    EXPECT_NEAR(std::fabs(direction->GetPart(0)->GetVector(0).z), 3.0, 1e-9);
    EXPECT_NEAR(direction->GetPart(0)->GetVector(0).x, 0.0, 1e-9);
}

TEST(KRFxResults, DerivedScalarsOfComputedArrays)
{
    // (1, 2, 3, 0, 0, 0) as engineering strain with XY = 2: the principal
    // values are those of XY = 1; von Mises takes XY = 2.
    const float afTensor[6] = {1, 2, 3, 2, 0, 0};
    KRFloatArray afOut;
    // One tensor of six floats gives one value, so the output has one item. The same array is used
    // for each call below, and each check must come before the next call overwrites it.
    ASSERT_TRUE(afOut.SizeUnfilled(1));
    KRDataKRFxInterface::ComputeDerivedScalarArray(KRFEM_DERIVE_VON_MISES, KRFEM_RESTYPE_TENSOR,
                                                   KRFEM_RESMAPPING_NODES, true, true, afTensor, 6, nullptr, &afOut);
    // With 1, 2, 3 and a shear of 2 the sum is 14 - 11 + 3 * 4 = 15, so the value is sqrt(15). Had
    // the shear been halved first, the sum would be 6.
    EXPECT_FLOAT_EQ(afOut[0], std::sqrt(1.0f + 4 + 9 - (2 + 6 + 3) + 3 * 4.0f));
    KRDataKRFxInterface::ComputeDerivedScalarArray(KRFEM_DERIVE_PRINCIPAL_1, KRFEM_RESTYPE_TENSOR,
                                                   KRFEM_RESMAPPING_NODES, true, true, afTensor, 6, nullptr, &afOut);
    // Engineering shear strain is twice the tensor's shear component, so the 2 is halved to 1
    // before the principal values are found. The expected value comes from the library's own
    // function on the halved tensor, which checks the conversion and not the eigenvalue method.
    const double afHalf[6] = {1, 2, 3, 1, 0, 0};
    EXPECT_FLOAT_EQ(afOut[0], static_cast<float>(KRComputePrincipal(afHalf, 6, 0)));
    // An absolute displacement: X of a node at (1, 0, 0) stored at 1.5.
    const float afStored[3] = {1.5f, 0, 0};
    const KRVector undeformed(1, 0, 0);
    // The two calls differ in the first flag only. With false the stored 1.5 is a position, and
    // the undeformed x of 1 is subtracted to leave 0.5; with true it is a displacement already and
    // is returned as 1.5, although the undeformed node is passed as well.
    KRDataKRFxInterface::ComputeDerivedScalarArray(KRFEM_DERIVE_X, KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESMAPPING_NODES,
                                                   false, false, afStored, 3, &undeformed, &afOut);
    EXPECT_EQ(afOut[0], 0.5f);
    KRDataKRFxInterface::ComputeDerivedScalarArray(KRFEM_DERIVE_X, KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESMAPPING_NODES,
                                                   true, false, afStored, 3, &undeformed, &afOut);
    EXPECT_EQ(afOut[0], 1.5f);
}

TEST(KRFxResults, ScalarsAndVectorsLoadThroughTheDatabase)
{
    KRFxModelSpec model = KRFxResModel();
    // The scalar's entry is changed from state 1 to every state, so that the loop below can ask
    // both states for the same values.
    model.results[0].states = {{-1, {11}}};
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFxInterface));
    database->SetID(1);
    KRStringArray asFiles;
    asFiles.AddGrow(K(KRFxModelArchive("results-database", KRFX_DEFLATED, model)));
    database->SetFilenames(asFiles);
    KRError error;
    ASSERT_TRUE(database->Open(nullptr, &error));
    KRResultIDArray scalars;
    scalars.AddGrow(KRResultID(1, -1));
    KRResultIDArray vectors;
    vectors.AddGrow(KRResultID(1, -1));
    KRStateSpec spec;
    // The spec holds the addresses of these two local arrays, so they have to remain alive and
    // unchanged for as long as states are added with it.
    spec.m_paScalarResultIDs = &scalars;
    spec.m_paVectorResultIDs = &vectors;
    for (int iStateID : {1, 2})
    {
        // Adding the state is the step that loads the results named in the spec; the model fetched
        // after it must already hold them, found by result ID. The quad's values are those
        // expected when the interface is called directly.
        ASSERT_TRUE(database->AddState(iStateID, spec, false, nullptr, &error));
        const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, 0);
        ASSERT_NE(pModel, nullptr);
        const KRDataScalarResult* pScalar = pModel->GetScalarByID(KRResultID(1, -1));
        ASSERT_NE(pScalar, nullptr);
        EXPECT_EQ(KRFxResScalars(*pScalar, 1), (std::vector<double>{104, 105, 110, 111}));
        ASSERT_NE(pModel->GetVectorByID(KRResultID(1, -1)), nullptr);
    }
}

// Per-element-node values that carry IDs are matched by position, after the
// assertion that names them.
TEST(KRFxResults, IDsOfElementNodeValuesRaiseTheirAssertion)
{
    KRFxModelSpec model = KRFxResModel();
    // Four values for the four element nodes of the one quad, with IDs 7 to 10. The values are
    // expected back in their written order, so the IDs have no say in where they go.
    model.values.push_back({41, 2, 1, {1, 2, 3, 4}, {7, 8, 9, 10}});
    model.results.push_back({7, KRFEM_RESTYPE_SCALAR, 2, "PerElementNode", {{-1, {41}}}, -1,
                             KRFEM_RESMAPPING_ELEMENT_NODES});
    KRFxResOpened opened(KRFxModelArchive("results-element-node-ids", KRFX_STORED, model));
    ASSERT_TRUE(opened.bOpened);
    // The spec is made outside the refused call, so that the geometry is already loaded and the
    // assertion can only come from reading the result.
    const KRFEMResultSpec spec = opened.Spec(1, 2);
    asserttest::expectAssertRefused(
        [&] {
            zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
            EXPECT_TRUE(opened.krfx.GetScalar(spec, result.p(), nullptr, nullptr));
        },
        "!bResultIDs", nullptr, asserttest::MessagePlace::Anywhere);
    // The same load again, this time running on past the assertion. It must succeed, place the
    // values by position and raise the assertion once for the block, not once for each value.
    asserttest::ContinueOnAssert continueOnAssert;
    zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
    ASSERT_TRUE(opened.krfx.GetScalar(spec, result.p(), nullptr, nullptr));
    EXPECT_EQ(KRFxResScalars(*result, 1), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(continueOnAssert.countOf("!bResultIDs"), 1u);
}

namespace {

// What one getter of a hostile-word archive gave: whether it loaded, every
// number it placed (with the counts and mappings that shape them), what was
// logged while it ran, and the kind of result whose entries it reads (none
// for the open, which reads every Results document).
struct KRFxResOutcome
{
    KRFEMResultType eReads = KRFEM_RESTYPE_NONE;
    bool bLoaded = false;
    std::vector<double> numbers;
    std::vector<std::string> messages;
};

void KRFxResAdd(std::vector<double>* pNumbers, const KRVector& v)
{
    pNumbers->insert(pNumbers->end(), {v.x, v.y, v.z});
}

void KRFxResAdd(std::vector<double>* pNumbers, const KRRealArray* pArray)
{
    // The length goes before the values and -1 stands for no array, so an empty array (0) and a
    // missing one differ. It also keeps neighbouring parts apart: {1, 2} then {3} gives 2, 1, 2,
    // 1, 3, which cannot be confused with {1} then {2, 3}.
    pNumbers->push_back(pArray ? pArray->GetNumItems() : -1);
    if (pArray)
        pNumbers->insert(pNumbers->end(), pArray->GetDataPtr(), pArray->GetDataPtr() + pArray->GetNumItems());
}

std::vector<double> KRFxResNumbers(const KRDataScalarResult& r)
{
    std::vector<double> numbers;
    for (int p = 0; p < r.GetNumParts(); ++p)
    {
        const KRDataPartScalarResult* pPart = r.GetPart(p);
        // A part without a result adds the single number -1. A part that has one adds its mapping,
        // the number of values and the values, so a change in mapping alone already counts as a
        // difference.
        numbers.push_back(pPart ? pPart->GetResultMapping() : -1);
        if (pPart) KRFxResAdd(&numbers, pPart->GetResults());
    }
    return numbers;
}

std::vector<double> KRFxResNumbers(const KRDataVectorResult& r)
{
    std::vector<double> numbers;
    for (int p = 0; p < r.GetNumParts(); ++p)
    {
        const KRDataPartVectorResult* pPart = r.GetPart(p);
        numbers.push_back(pPart ? pPart->GetNumVectors() : -1);
        if (!pPart) continue;
        numbers.push_back(pPart->GetResultMapping());
        for (int i = 0; i < pPart->GetNumVectors(); ++i) KRFxResAdd(&numbers, pPart->GetVector(i));
    }
    return numbers;
}

std::vector<double> KRFxResNumbers(const KRDataTensorResult& r)
{
    std::vector<double> numbers;
    for (int p = 0; p < r.GetNumParts(); ++p)
    {
        const KRDataPartTensorResult* pPart = r.GetPart(p);
        // A missing part is marked -2 because the helper called above already uses -1 for a part
        // that is present but has no array.
        if (pPart)
            KRFxResAdd(&numbers, pPart->GetResults());
        else
            numbers.push_back(-2);
    }
    return numbers;
}

std::vector<double> KRFxResNumbers(const KRDataDisplacements& r)
{
    std::vector<double> numbers;
    for (int p = 0; p < r.GetNumParts(); ++p)
    {
        const KRDataPartDisplacements* pPart = r.GetPart(p);
        const KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        // Three cases share this place in the list: -1 for no part, -2 for a part without nodes
        // and otherwise the node count. The loop tests pNodes first, so it does not run in the
        // first two cases.
        numbers.push_back(pPart ? (pNodes ? pNodes->GetNumNodes() : -2) : -1);
        for (int i = 0; pNodes && i < pNodes->GetNumNodes(); ++i) KRFxResAdd(&numbers, pNodes->GetNodePtr()[i]);
    }
    return numbers;
}

std::vector<double> KRFxResNumbers(const KRDataVisibilityResult& r)
{
    std::vector<double> numbers;
    for (int p = 0; p < r.GetNumParts(); ++p)
    {
        const KRDataPartVisibilityResult* pPart = r.GetPart(p);
        const KRUbyteArray* pFlags = pPart ? pPart->GetVisibility() : nullptr;
        // The same marks as for displacements: -1 without a part, -2 without flags, otherwise the
        // number of flags. A flag is added as a number, so hidden and visible elements can be told
        // apart.
        numbers.push_back(pPart ? (pFlags ? pFlags->GetNumItems() : -2) : -1);
        for (int i = 0; pFlags && i < pFlags->GetNumItems(); ++i) numbers.push_back(pFlags->Get(i));
    }
    return numbers;
}

std::vector<double> KRFxResNumbers(const KRDataElementResult& r)
{
    std::vector<double> numbers;
    for (int p = 0; p < r.GetNumParts(); ++p)
    {
        const KRDataPartElementResult* pPart = r.GetPart(p);
        numbers.push_back(pPart ? pPart->GetNum1DResults() : -1);
        if (!pPart) continue;
        // Both counts and the factor come before the points. The loops below then add, for each
        // element, its number of points or -1 if it has none, followed by position and value, so a
        // point that moved to another element changes the list even if its numbers are the same.
        numbers.push_back(pPart->GetNum3DResults());
        numbers.push_back(pPart->GetScalingFactor());
        for (int e = 0; e < pPart->GetNum1DResults(); ++e)
        {
            const KRDataElementResult1D* pPoints = pPart->Get1DResult(e);
            numbers.push_back(pPoints ? pPoints->GetNumResults() : -1);
            for (int i = 0; pPoints && i < pPoints->GetNumResults(); ++i)
            {
                KRFxResAdd(&numbers, pPoints->GetPosition(i));
                numbers.push_back(pPoints->GetResult(i));
            }
        }
        for (int e = 0; e < pPart->GetNum3DResults(); ++e)
        {
            const KRDataElementResult3D* pPoints = pPart->Get3DResult(e);
            numbers.push_back(pPoints ? pPoints->GetNumResults() : -1);
            for (int i = 0; pPoints && i < pPoints->GetNumResults(); ++i)
            {
                KRFxResAdd(&numbers, pPoints->GetPosition(i));
                KRFxResAdd(&numbers, pPoints->GetResult(i));
            }
        }
    }
    return numbers;
}

// Equal numbers, a NaN equal to a NaN.
bool KRFxResSameNumbers(const std::vector<double>& a, const std::vector<double>& b)
{
    // The sizes must agree first, which also makes the index valid for both lists. The NaN test is
    // needed because a NaN is not equal to itself: without it, two identical results holding one
    // would count as different.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

// Opens the archive and runs every getter in both states (the derived values
// too), each under a name that says the state and what it gets.
std::map<std::string, KRFxResOutcome> KRFxResLoadEverything(const std::string& path)
{
    std::map<std::string, KRFxResOutcome> outcomes;
    logtest::CaptureAllLevels database("qln.zvl.unstruct");
    logtest::CaptureAllLevels krfx("qln.zvl.unstruct.krfx");
    // How many messages of each logger have already been handed to a getter. If the open logged
    // two messages and the next getter one, the counter goes from 2 to 3 and the getter receives
    // only the third.
    size_t anSeen[2] = {0, 0};
    // Stores one getter's outcome and takes the messages logged since the last call, so it has to
    // be called right after that getter. Whatever is logged in between, such as while a state's
    // geometry is loaded, goes to the getter that follows. Names must be unique, as a repeated one
    // would overwrite the earlier numbers.
    const auto take = [&](const std::string& name, KRFEMResultType eReads, bool bLoaded,
                          std::vector<double> numbers) {
        KRFxResOutcome& outcome = outcomes[name];
        outcome.eReads = eReads;
        outcome.bLoaded = bLoaded;
        outcome.numbers = std::move(numbers);
        const std::vector<std::string> logged[2] = {database.messages(), krfx.messages()};
        for (int k = 0; k < 2; ++k)
        {
            for (size_t i = anSeen[k]; i < logged[k].size(); ++i) outcome.messages.push_back(logged[k][i]);
            anSeen[k] = logged[k].size();
        }
    };
    KRFxResOpened opened(path);
    take("open", KRFEM_RESTYPE_NONE, opened.bOpened, {});
    // A failed open leaves a map with the entry "open" alone. Whoever compares two maps must
    // therefore look names up and not assume that both hold the same ones.
    if (!opened.bOpened) return outcomes;
    for (int iStateID : {1, 2})
    {
        const std::string state = "state " + std::to_string(iStateID) + " ";
        const KRFEMResultSpec spec = opened.Spec(iStateID, 1);
        if (!spec.GetFEMGeometry()) continue;
        // Each getter runs before its numbers are taken.
        zvl::ref<KRDataScalarResult> s(new KRDataScalarResult);
        // The load is a statement of its own because C++ does not fix the order in which a call's
        // arguments are evaluated; written inside the call to take, the numbers might be read from
        // a result not yet filled.
        bool bLoaded = opened.krfx.GetScalar(spec, s.p(), nullptr, nullptr);
        take(state + "scalar", KRFEM_RESTYPE_SCALAR, bLoaded, KRFxResNumbers(*s));
        zvl::ref<KRDataVectorResult> v(new KRDataVectorResult);
        bLoaded = opened.krfx.GetVector(spec, v.p(), nullptr, nullptr);
        take(state + "vector", KRFEM_RESTYPE_VECTOR, bLoaded, KRFxResNumbers(*v));
        zvl::ref<KRDataTensorResult> t(new KRDataTensorResult);
        bLoaded = opened.krfx.GetTensor(spec, t.p(), nullptr, nullptr);
        take(state + "tensor", KRFEM_RESTYPE_TENSOR, bLoaded, KRFxResNumbers(*t));
        zvl::ref<KRDataDisplacements> d(new KRDataDisplacements);
        bLoaded = opened.krfx.GetDisplacement(spec, d.p(), nullptr, nullptr);
        take(state + "displacement", KRFEM_RESTYPE_DISPLACEMENT, bLoaded, KRFxResNumbers(*d));
        zvl::ref<KRDataVisibilityResult> vis(new KRDataVisibilityResult);
        bLoaded = opened.krfx.GetVisibility(spec, vis.p(), nullptr, nullptr);
        take(state + "visibility", KRFEM_RESTYPE_VISIBILITY, bLoaded, KRFxResNumbers(*vis));
        zvl::ref<KRDataElementResult> e(new KRDataElementResult);
        bLoaded = opened.krfx.GetElementResult(spec, e.p(), nullptr, nullptr);
        take(state + "element", KRFEM_RESTYPE_ELEMENT, bLoaded, KRFxResNumbers(*e));
        zvl::ref<KRDataDisplacements> fromVectors(new KRDataDisplacements);
        bLoaded = opened.krfx.CreateDisplacementFromVector(spec, fromVectors.p(), nullptr, nullptr);
        // This displacement is computed from the vector result, so it is recorded as reading
        // vectors. A changed vector word may alter it, while a changed displacement word must not.
        take(state + "displacement from vectors", KRFEM_RESTYPE_VECTOR, bLoaded, KRFxResNumbers(*fromVectors));
        for (const bool bScalars : {true, false})
        {
            const KRDataResultInfoINPArray& infos = bScalars ? opened.meta->GetScalars() : opened.meta->GetVectors();
            for (int i = 0; i < infos.GetSize(); ++i)
            {
                const KRDataResultInfo* pInfo = infos.GetAt(i);
                // Results read straight from the file have no base result and were loaded above;
                // only those computed from another result are of interest here.
                if (!pInfo || pInfo->GetBaseResultID() < 0) continue;
                // The copy keeps the geometry already loaded for this state and changes the result
                // ID alone, so the geometry is not read again for each derived result.
                KRFEMResultSpec derived = spec;
                derived.SetResultID(pInfo->GetID());
                const std::string name = state + "derived " + std::to_string(pInfo->GetID());
                if (bScalars)
                {
                    zvl::ref<KRDataScalarResult> ds(new KRDataScalarResult);
                    bLoaded = opened.krfx.GetScalar(derived, ds.p(), nullptr, nullptr);
                    // The base type is recorded, not the type of the derived value: a von Mises
                    // scalar reads the tensor's entries, so it may change when a tensor word is
                    // replaced. The suffix keeps a scalar and a vector with the same ID under
                    // separate names.
                    take(name + " scalar", pInfo->GetBaseResultType(), bLoaded, KRFxResNumbers(*ds));
                }
                else
                {
                    zvl::ref<KRDataVectorResult> dv(new KRDataVectorResult);
                    bLoaded = opened.krfx.GetVector(derived, dv.p(), nullptr, nullptr);
                    take(name + " vector", pInfo->GetBaseResultType(), bLoaded, KRFxResNumbers(*dv));
                }
            }
        }
    }
    return outcomes;
}

// The entry of one replaced word: its block (the number in its file name),
// which result reads it, and whether it is a Results document.
struct KRFxResReplacedEntry
{
    std::string entry;
    std::string blockName;   // "ResultValues0011"
    std::string filePrefix;  // "ResultValues\\ResultValues": the block's files
    int iBlockID = -1;
    KRFEMResultType eResult = KRFEM_RESTYPE_NONE;
    bool bResultsDocument = false;
};

// Splits an entry's path into the parts that a message might mention. For
// "ResultValues\\ResultValues0011.xml" the digits begin at 12 in the file name and end at 16, so
// the block name is "ResultValues0011", the prefix is the path up to the digits and the ID is 11.
// The path must use backslashes, and the file name must contain a digit, or substr throws.
KRFxResReplacedEntry KRFxResEntryOf(const std::string& entry, const KRFxModelSpec& model)
{
    KRFxResReplacedEntry replaced;
    replaced.entry = entry;
    const std::string file = entry.substr(entry.rfind('\\') + 1);
    const size_t digits = file.find_first_of("0123456789");
    const size_t after = file.find_first_not_of("0123456789", digits);
    replaced.blockName = file.substr(0, after);
    replaced.filePrefix = entry.substr(0, entry.size() - file.size() + digits);
    replaced.iBlockID = std::stoi(file.substr(digits, after - digits));
    // The eight characters include the backslash, so the folder "ResultValues" does not match.
    replaced.bResultsDocument = entry.compare(0, 8, "Results\\") == 0;
    for (const KRFxResultSpec& r : model.results)
    {
        // A Results document is matched by its own block ID, a values entry by the results that
        // list it in one of their states. The two must be kept apart because both kinds are
        // numbered. If nothing matches, the type stays at none, which the caller treats as an
        // error in the test.
        if (r.iBlockID == replaced.iBlockID && replaced.bResultsDocument) replaced.eResult = r.eType;
        for (const auto& state : r.states)
            for (int iValues : state.second)
                if (iValues == replaced.iBlockID && !replaced.bResultsDocument) replaced.eResult = r.eType;
    }
    return replaced;
}

// Where the number at byte `at` of a document sits: "Element.Attribute" for
// an attribute's value, the element's name for its text, "tag" inside a
// name.
std::string KRFxResNumberPlace(const std::string& text, size_t at)
{
    // Looks back from the number to the nearest quote or angle bracket, which tells where it
    // stands. In <State ID="12"> that is the quote before 12; the element's name is then read
    // after the last '<' and the attribute's before the '=', giving "State.ID". A '<' means the
    // number is part of a name, and a '>' that it is text.
    const size_t mark = at > 0 ? text.find_last_of("\"<>", at - 1) : std::string::npos;
    if (mark == std::string::npos || text[mark] == '<') return "tag";
    const size_t open = text.rfind('<', mark);
    if (open == std::string::npos) return "tag";
    const std::string element = text.substr(open + 1, text.find_first_of(" />", open) - open - 1);
    if (text[mark] == '>') return element;
    // At the start of a value the quote follows '=', and the name ends before that sign. If the
    // quote closes an earlier value instead, the text returned is no plain attribute name and so
    // equals none of the selecting numbers.
    const size_t nameEnd = mark > 0 && text[mark - 1] == '=' ? mark - 1 : mark;
    const size_t nameStart = text.find_last_of(" \t\n", nameEnd) + 1;
    return element + "." + text.substr(nameStart, nameEnd - nameStart);
}

// Numbers of a document that say which state or element block values go to,
// or scale them: another number there may load other values.
const char* const kKRFxResSelectingNumbers[] = {
    "State.ID",
    "ResultValues.MapToBlockID",
    "PositionResultValues.MapToBlockID",
    "PositionResultValues.ScalingFactor",
};

// Refusals whose own messages do not name their block yet: a Results
// document that is no longer XML fails the open with the parser's message
// alone, and a position block's count checks name only the result read
// through it.
const char* const kKRFxResRefusalsNamingNoBlock[] = {
    "Error parsing Xml contents",
    "Position result entry counts differ",
    "No vector values specified for position result values",
};

// Whether the messages of a refusal name the replaced entry's block: its ID
// ("block ID 11"), one of its files (as the block refers to it, which the
// replaced word may have changed), or, when the replaced word was in the
// result's own document (its ID, say), the result that is no longer there.
bool KRFxResNamesTheBlock(const std::vector<std::string>& messages, const KRFxResReplacedEntry& replaced)
{
    std::string all;
    // The line break after each message keeps a search from matching text that runs from the end
    // of one message into the next.
    for (const std::string& m : messages) all += m + "\n";
    std::string lower = all;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The ID is searched for together with the bracket or space that follows it, so that a message
    // about block 11 does not count as naming block 1. The case is ignored for this phrase only;
    // the block and file names are compared as written. The prefix is tried without the number
    // because the replaced word may have changed it.
    if (lower.find("block id " + std::to_string(replaced.iBlockID) + ")") != std::string::npos ||
        lower.find("block id " + std::to_string(replaced.iBlockID) + " ") != std::string::npos ||
        all.find(replaced.blockName) != std::string::npos || all.find(replaced.filePrefix) != std::string::npos)
        return true;
    // Every result of the model has the ID 1, so this message fits whichever Results document was
    // changed. It is accepted for those documents only, since a values entry cannot make a result
    // definition disappear.
    if (replaced.bResultsDocument && all.find("Cannot find block for result (ID 1,") != std::string::npos) return true;
    for (const char* pszKnown : kKRFxResRefusalsNamingNoBlock)
        if (all.find(pszKnown) != std::string::npos) return true;
    return false;
}

} // namespace

// Every number of the results' documents and every word of their values
// entries replaced by a hostile value, one at a time. Per variant: no
// assertion fires; every getter that reads no entry of the replaced result
// loads what the untouched archive gives; the getters of that result load
// whatever value a values word holds, and for a number of a document load
// what the untouched archive gives (other values only where the number picks
// the state or block values go to, or scales them) or fail with a message
// naming the block; the open fails only for a Results document, naming it.
TEST(KRFxResults, SurvivesAnyWordOfTheResultsReplaced)
{
    const KRFxModelSpec model = KRFxResModel();
    // The stored form is used here and for the variants, as the bytes of the entries are read raw
    // below and replaced word by word.
    const std::string path = KRFxModelArchive("results-hostile", KRFX_STORED, model);
    const std::map<std::string, KRFxResOutcome> untouched = KRFxResLoadEverything(path);
    // Without these the test could pass on nothing: if the untouched archive failed to load, a
    // variant that failed in the same way would compare as equal.
    ASSERT_TRUE(untouched.at("open").bLoaded);
    ASSERT_TRUE(untouched.at("state 1 scalar").bLoaded);
    ASSERT_TRUE(untouched.at("state 2 element").bLoaded);
    KRStringArray asEntries;
    {
        // The extra scope ends the access before the entries are worked on; only their names are
        // needed from it.
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
        ASSERT_TRUE(access.FindFiles(K(""), true, &asEntries));
        EXPECT_TRUE(access.Close());
    }
    // An assertion raised while a variant loads is counted and the run goes on, so that it is
    // reported against the variant that caused it.
    asserttest::ContinueOnAssert continueOnAssert;
    // The values are handed out in turn, one for each number or word, so neighbouring words meet
    // different ones and the number of archives stays at one per word. The divisor 5 used with
    // uiWord below is the length of this list and has to follow it.
    const int32_t aiHostile[] = {-1, 0x7fffffff, 3, 0x40000000, 0x7f7fffff};
    // bValue: the word is one of the values; bSelecting: a document's number
    // that may make other values load.
    const auto checkVariant = [&](const KRFxResReplacedEntry& replaced, const std::string& what,
                                  const std::string& bytes, bool bValue, bool bSelecting) {
        SCOPED_TRACE(replaced.entry + ": " + what);
        // Each variant starts from the untouched model and replaces a single entry, so changes do
        // not add up. The archive name is the same each time.
        KRFxModelSpec changed = model;
        changed.replacedEntries = {{replaced.entry, bytes}};
        // The counter runs on over all variants, so its value is noted here and compared after the
        // load.
        const size_t nAsserts = continueOnAssert.count();
        const std::map<std::string, KRFxResOutcome> got =
            KRFxResLoadEverything(KRFxModelArchive("results-hostile-word", KRFX_STORED, changed));
        EXPECT_EQ(continueOnAssert.count(), nAsserts) << "file data raised an assertion";
        for (const auto& named : got)
        {
            // Derived results of a result whose ID changed get other IDs.
            const auto before = untouched.find(named.first);
            if (before == untouched.end()) continue;
            const KRFxResOutcome& outcome = named.second;
            // A getter that loaded as before with the same numbers needs no further check, and its
            // messages are not looked at. The rest of the loop handles getters whose success or
            // numbers changed.
            if (outcome.bLoaded == before->second.bLoaded &&
                KRFxResSameNumbers(outcome.numbers, before->second.numbers))
                continue;
            std::string messages;
            for (const std::string& m : outcome.messages) messages += "\n  " + m;
            // Decides whether this getter was allowed to change. The open has no result type and
            // may change only for a Results document; any other getter may change only if it reads
            // the result whose entry was replaced. A scalar that changes after a tensor word was
            // replaced fails here.
            const bool bMatters = outcome.eReads == KRFEM_RESTYPE_NONE ? replaced.bResultsDocument
                                                                        : outcome.eReads == replaced.eResult;
            EXPECT_TRUE(bMatters) << named.first << " changed" << messages;
            if (outcome.bLoaded)
            {
                // Different numbers are accepted for a replaced value, since any float is legal
                // data, and for a document's number that selects a target or scales. For any other
                // number of a document, loading something else without an error is a failure.
                EXPECT_TRUE(bValue || bSelecting) << named.first << " loaded other values" << messages;
            }
            else
            {
                // A values word must not make the load fail, whatever it holds. A document's
                // number may, but then the messages have to lead the reader to the block.
                EXPECT_FALSE(bValue) << named.first << " refused a value" << messages;
                EXPECT_TRUE(KRFxResNamesTheBlock(outcome.messages, replaced))
                    << named.first << " failed without naming the block" << messages;
            }
        }
    };
    for (int e = 0; e < asEntries.GetNumItems(); ++e)
    {
        const std::string name = U(asEntries[e]);
        const std::string folder = "Database001/";
        // Entry names start with the database's folder, which the model's list of replaced entries
        // does not use, so the prefix is cut off here.
        if (name.compare(0, folder.size(), folder) != 0) continue;
        std::string entry = name.substr(folder.size());
        // The results and their values only: the geometry has its own test.
        if (entry.find("Result") == std::string::npos) continue;
        // The archive lists names with '/', while the splitting helper looks for '\\'. Without the
        // change it would find no separator and take the whole path for the file name.
        std::replace(entry.begin(), entry.end(), '/', '\\');
        const KRFxResReplacedEntry replaced = KRFxResEntryOf(entry, model);
        // Each entry chosen must belong to a result of the model; otherwise no getter would be
        // allowed to change and the failures would be blamed on the library.
        ASSERT_NE(replaced.eResult, KRFEM_RESTYPE_NONE) << entry;
        KRFxZipRawData raw;
        {
            KRFxAccess access;
            ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
            ASSERT_TRUE(access.ReadDataRaw(asEntries[e], &raw));
            EXPECT_TRUE(access.Close());
        }
        // The length is given because the bytes may include zeros, at which a string built from
        // the pointer alone would end.
        const std::string original(static_cast<const char*>(raw.DataPtr()), raw.NumBytes());
        size_t uiWord = 0;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        {
            for (size_t at = 0; at < original.size(); ++at)
            {
                // Only the first digit of a run starts a variant, so "0011" is replaced once and
                // as a whole, while "2.5" counts as two numbers, one on each side of the point.
                if (!std::isdigit(static_cast<unsigned char>(original[at])) ||
                    (at > 0 && std::isdigit(static_cast<unsigned char>(original[at - 1]))))
                    continue;
                size_t end = at;
                while (end < original.size() && std::isdigit(static_cast<unsigned char>(original[end]))) ++end;
                const int32_t iHostile = aiHostile[uiWord++ % 5];
                std::string bytes = original;
                // A minus sign is not part of the run and stays in place: "-1" may become "-3" or,
                // with a negative replacement, "--1", which is no number at all. The new text may
                // be longer than the old, so later bytes shift; positions are always taken from
                // the original.
                bytes.replace(at, end - at, std::to_string(iHostile));
                const std::string place = KRFxResNumberPlace(original, at);
                const bool bSelecting = std::find(std::begin(kKRFxResSelectingNumbers),
                                                  std::end(kKRFxResSelectingNumbers),
                                                  place) != std::end(kKRFxResSelectingNumbers);
                checkVariant(replaced, place + " (byte " + std::to_string(at) + ") as " + std::to_string(iHostile),
                             bytes, false, bSelecting);
            }
            continue;
        }
        // Files that are not XML are treated as a row of 4-byte words. The condition needs four
        // whole bytes, so a shorter rest at the end is left alone and the size of the entry does
        // not change.
        for (size_t at = 0; at + 4 <= original.size(); at += 4)
        {
            const int32_t iValue = aiHostile[uiWord++ % 5];
            std::string bytes = original;
            // The integer's bytes are copied as they lie in memory, so the pattern is the same one
            // a 4-byte value of this machine would have, whether the reader takes the word as an
            // integer or as a float.
            bytes.replace(at, 4, std::string(reinterpret_cast<const char*>(&iValue), 4));
            checkVariant(replaced, "word " + std::to_string(at / 4) + " as " + std::to_string(iValue), bytes, true,
                         false);
        }
    }
}
