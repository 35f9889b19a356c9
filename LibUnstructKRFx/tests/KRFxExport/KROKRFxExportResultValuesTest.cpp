// The value writers on their own: each writes one values block into a
// database, read back block by block.

#include "KRFxExportDrawnPartSupport.h"

#include "../../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace krfxwtest;
using krfxtest::Messages;

namespace {

const float kUndefinedFloat = FLT_MAX;
// An undefined source value is DBL_MAX, which does not fit a float and arrives as infinity. A
// value that the map cannot find in the source is written as FLT_MAX instead, so the two kinds
// stay distinguishable in the expected lists.
const float kInfinity = std::numeric_limits<float>::infinity();

// Returns a bare pointer that no reference holds yet, so the caller has to give it an owner:
// ValuesScalars wraps it in a ref, and the feature tests store it in pDataScl, which the feature
// owns.
KRDataPartScalarResult* NewScalars(const std::vector<double>& values,
                                   KRFEMResultMappingType eMapping = KRFEM_RESMAPPING_NODES)
{
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    pData->SetResultMapping(eMapping);
    KRRealArray a;
    for (double d : values)
        a.AddGrow(d);
    // The array is local, so the result needs its own copy of the values.
    pData->CopyResults(a);
    return pData;
}

// The same data held by a ref, for tests that keep it themselves.
zvl::ref<KRDataPartScalarResult> ValuesScalars(const std::vector<double>& values,
                                               KRFEMResultMappingType eMapping = KRFEM_RESMAPPING_NODES)
{
    return NewScalars(values, eMapping);
}

// Builds a vector result with one vector per node, in list order.
zvl::ref<KRDataPartVectorResult> ValuesVectors(const std::vector<KRVector>& vectors)
{
    zvl::ref<KRDataPartVectorResult> data = new KRDataPartVectorResult;
    data->SetResultMapping(KRFEM_RESMAPPING_NODES);
    KRVectorArray a;
    for (const KRVector& v : vectors)
        a.AddGrow(v);
    data->CopyVectors(a);
    return data;
}

// Builds a result map: entry i is the index of the source item for written value i. Tests put -1
// or an index past the end where the source has no such item.
KRIntArray ValuesMap(const std::vector<int>& entries)
{
    KRIntArray a;
    for (int e : entries)
        a.AddGrow(e);
    return a;
}

// Runs a writer on a fresh database; its answer and the block it wrote
// (block ID 3), read back: the floats, or null when it wrote none.
struct WrittenValues
{
    // What the writer returned. It is kept apart from bBlock because a writer may succeed without
    // writing a block.
    bool bAnswer = false;
    // Tells a missing block from a block without values, since floats is empty in both cases.
    bool bBlock = false;
    // Stays -1 when no block was read back.
    int iMapTo = -1;
    // One float per scalar, or x, y and z in turn per vector.
    std::vector<float> floats;
};

// Lets fWrite fill a database through WriteBlocks, then opens the resulting file again and unpacks
// the block. The writer comes from the caller, so its export settings must be made before this
// call.
WrittenValues WriteValues(const std::string& name, KRFxExport& writer,
                          const std::function<bool(KRFxExport&, KRFxDatabase*)>& fWrite)
{
    WrittenValues out;
    // WriteBlocks hands back only the path, so the lambda stores the writer's answer through its
    // reference to out.
    const std::string path = WriteBlocks(name, [&](KRFxDatabase& db) { out.bAnswer = fWrite(writer, &db); });
    WrittenBlocks blocks(path);
    // Writers that refuse or have nothing to write leave no such block; the defaults then go back
    // to the test.
    if (blocks.Count(KRFX_BLOCK_RESULT_VALUES) == 0) return out;
    // The ID is fixed, so each fWrite must pass 3 as its block ID. With another ID the block would
    // not be found under the ID asked for here.
    KRFxResultValuesBlock* pBlock = blocks.Block<KRFxResultValuesBlock>(KRFX_BLOCK_RESULT_VALUES, 3);
    if (!pBlock) return out;
    out.bBlock = true;
    out.iMapTo = pBlock->GetMapToBlockID();
    if (pBlock->GetDimension() == 1 && pBlock->Get1DValues())
    {
        const KRFloatArray& a = *pBlock->Get1DValues();
        out.floats.assign(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
    }
    else if (pBlock->Get3DValues())
    {
        // Vectors are flattened so that scalar and vector tests compare the same kind of list: two
        // vectors give six floats.
        const KRVectorFloatArray& a = *pBlock->Get3DValues();
        for (int i = 0; i < a.GetNumItems(); ++i)
            out.floats.insert(out.floats.end(), {a.Get(i).x, a.Get(i).y, a.Get(i).z});
    }
    return out;
}

} // namespace

TEST(KRFxExportResultValues, ScalarsFollowTheMapAndTheRange)
{
    // Three source values, the last of them undefined.
    zvl::ref<KRDataPartScalarResult> data = ValuesScalars({1.0, 15.0, DBL_MAX});
    // Entries 1, 0 and 2 pick 15, 1 and the undefined value. Entries -1 and 7 lie outside the
    // three values and give FLT_MAX. The map also sets the length: five entries, five written
    // values.
    const KRIntArray map = ValuesMap({1, -1, 7, 0, 2});
    const struct
    {
        const char* name;
        bool bRelative;
        // Used only when relative values are on: the first two cases pass 10 to 20 as well and
        // still expect 15 and 1 unchanged.
        KRRealRange range;
        // Null means no map: the values are written one to one in source order.
        const KRIntArray* pMap;
        // For the relative case each value becomes (value - min) / (max - min): 15 gives 5 / 10 =
        // 0.5, and 1 gives -9 / 10 = -0.9. Values outside the range are not clamped.
        std::vector<float> expected;
    } cases[] = {
        // A map entry outside the values stands for a value the source
        // lacks; undefined values stay undefined.
        {"mapped", false, KRRealRange(10, 20), &map, {15.0f, kUndefinedFloat, kUndefinedFloat, 1.0f, kInfinity}},
        {"unmapped", false, KRRealRange(10, 20), nullptr, {1.0f, 15.0f, kInfinity}},
        {"relative", true, KRRealRange(10, 20), &map, {0.5f, kUndefinedFloat, kUndefinedFloat, -0.9f, kInfinity}},
        // A range of no width: every defined value becomes the largest
        // double, an infinity as a float.
        {"relative to no width", true, KRRealRange(5, 5), nullptr, {kInfinity, kInfinity, kInfinity}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFxExport writer;
        writer.GetExportSettings()->m_bExportRelativeValues = c.bRelative;
        // Starts false, so a true afterwards was set by the writer. The next test starts it at
        // true to see it cleared.
        bool bWritten = false;
        const WrittenValues written =
            WriteValues(std::string("values-scalars-") + c.name, writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
                // 3 is the ID of the new block and 9 the ID of the block its values belong to,
                // read back as iMapTo.
                return w.Write1DResults(pDb, data.p(), 3, 9, c.range, c.pMap, KRFEM_RESMAPPING_UNKNOWN, &bWritten);
            });
        EXPECT_TRUE(written.bAnswer && written.bBlock && bWritten);
        EXPECT_EQ(written.iMapTo, 9);
        // Exact comparison works for the infinities too, since infinity equals itself.
        EXPECT_EQ(written.floats, c.expected);
    }
}

TEST(KRFxExportResultValues, ScalarsWithoutValuesWriteNoBlock)
{
    KRFxExport writer;
    // Two ways of having nothing to write: no values at all, and element values that are asked for
    // as node values.
    zvl::ref<KRDataPartScalarResult> empty = ValuesScalars({});
    // Element values have no node averages here: mapping 1 has none.
    zvl::ref<KRDataPartScalarResult> perElement = ValuesScalars({1.0, 2.0}, KRFEM_RESMAPPING_ELEMENT);
    for (const KRDataPartScalarResult* pData : {empty.p(), perElement.p()})
    {
        bool bWritten = true;
        const WrittenValues written =
            WriteValues("values-no-scalars", writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
                return w.Write1DResults(pDb, pData, 3, 9, KRRealRange(), nullptr, KRFEM_RESMAPPING_NODES, &bWritten);
            });
        // No values is a success without a block, so the answer alone does not tell whether block
        // 3 exists; bWritten does.
        EXPECT_TRUE(written.bAnswer);
        EXPECT_FALSE(written.bBlock);
        EXPECT_FALSE(bWritten);
    }
    // An empty map gives a block without values.
    const KRIntArray none;
    zvl::ref<KRDataPartScalarResult> data = ValuesScalars({1.0});
    // An empty map differs from a null one: null writes the one source value, the empty map asks
    // for zero values and still gets a block. The bWritten argument is left out here; it is
    // optional.
    const WrittenValues written = WriteValues("values-empty-map", writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
        return w.Write1DResults(pDb, data.p(), 3, 9, KRRealRange(), &none, KRFEM_RESMAPPING_UNKNOWN);
    });
    EXPECT_TRUE(written.bAnswer && written.bBlock);
    EXPECT_TRUE(written.floats.empty());
}

TEST(KRFxExportResultValues, VectorsAreRelativeToTheLongestAndUndefinedOutsideTheMap)
{
    zvl::ref<KRDataPartVectorResult> data = ValuesVectors({KRVector(4, 0, 0), KRVector(0, 2, 2)});
    // Entry 2 is one past the last of the two vectors, so it is undefined just like -1.
    const KRIntArray map = ValuesMap({1, -1, 0, 2});
    const struct
    {
        const char* name;
        bool bRelative;
        // The divisor for relative vectors. With 4, (4, 0, 0) becomes (1, 0, 0) and (0, 2, 2)
        // becomes (0, 0.5, 0.5). With 0 the vectors are written undivided, which avoids a division
        // by zero.
        double dMaxLength;
        const KRIntArray* pMap;
        // A vector without a source takes three undefined floats, one per component, so the values
        // behind it keep their place.
        std::vector<float> expected;
    } cases[] = {
        {"relative", true, 4.0, nullptr, {1, 0, 0, 0, 0.5f, 0.5f}},
        {"longest zero", true, 0.0, nullptr, {4, 0, 0, 0, 2, 2}},
        {"mapped",
         false,
         4.0,
         &map,
         {0, 2, 2, kUndefinedFloat, kUndefinedFloat, kUndefinedFloat, 4, 0, 0, kUndefinedFloat, kUndefinedFloat,
          kUndefinedFloat}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFxExport writer;
        writer.GetExportSettings()->m_bExportRelativeValues = c.bRelative;
        const WrittenValues written =
            WriteValues(std::string("values-vectors-") + c.name, writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
                return w.Write3DResults(pDb, data.p(), 3, 9, c.dMaxLength, c.pMap, KRFEM_RESMAPPING_UNKNOWN);
            });
        EXPECT_TRUE(written.bAnswer && written.bBlock);
        EXPECT_EQ(written.floats, c.expected);
    }
    // Without vectors the writer refuses.
    KRFxExport writer;
    // Differs from the scalar writer, which answers true for empty data.
    zvl::ref<KRDataPartVectorResult> empty = ValuesVectors({});
    const WrittenValues written = WriteValues("values-no-vectors", writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
        return w.Write3DResults(pDb, empty.p(), 3, 9, 1.0, nullptr, KRFEM_RESMAPPING_UNKNOWN);
    });
    EXPECT_FALSE(written.bAnswer);
    EXPECT_FALSE(written.bBlock);
}

TEST(KRFxExportResultValues, DisplacementsAtFactorOneScaledOrRelative)
{
    // Undeformed nodes (0, 0, 0) and (1, 0, 0), displaced by (1, 2, 3) and
    // (0, 0, 1) at factor 10.
    KRNodes* pUndeformed = new KRNodes(false, false);
    // The nodes are held by the ref made below; the bare pointer is kept because the writers take
    // it as an argument.
    pUndeformed->AddGrow(KRVector(0, 0, 0));
    pUndeformed->AddGrow(KRVector(1, 0, 0));
    zvl::ref<KRNodes> undeformed(pUndeformed);
    KRNodes* pDisplaced = new KRNodes(false, false);
    // Undeformed position plus ten times the displacement: (0, 0, 0) + 10 * (1, 2, 3) = (10, 20,
    // 30) and (1, 0, 0) + 10 * (0, 0, 1) = (1, 0, 10).
    pDisplaced->AddGrow(KRVector(10, 20, 30));
    pDisplaced->AddGrow(KRVector(1, 0, 10));
    zvl::ref<KRDataPartDisplacements> data = new KRDataPartDisplacements;
    data->SetNodes(pDisplaced);
    // Must match the factor that is contained in the node positions above, since the displacement
    // at factor one is worked out from both.
    data->SetCurrentScaleFactor(10.0);
    // Entry 1 is the second node; entry 5 lies outside the two nodes and gives an undefined
    // triple.
    const KRIntArray map = ValuesMap({1, 5});
    const struct
    {
        const char* name;
        bool bScaled;
        bool bRelative;
        // Selects the writer: 0 plain, 1 scaled, 2 relative.
        int iWriter;
        bool bAnswer;
        // For the second node the plain writer gives the position at factor one, (1, 0, 0) + (0,
        // 0, 1) = (1, 0, 1). The scaled one gives the position at factor ten, (1, 0, 10), and the
        // relative one the bare displacement, (0, 0, 1).
        std::vector<float> expected;
    } cases[] = {
        {"plain", false, false, 0, true, {1, 0, 1, kUndefinedFloat, kUndefinedFloat, kUndefinedFloat}},
        {"scaled", true, false, 1, true, {1, 0, 10, kUndefinedFloat, kUndefinedFloat, kUndefinedFloat}},
        {"relative", false, true, 2, true, {0, 0, 1, kUndefinedFloat, kUndefinedFloat, kUndefinedFloat}},
        // Each writer refuses the settings of the others.
        {"plain refuses scaled", true, false, 0, false, {}},
        {"scaled refuses relative", true, true, 1, false, {}},
        {"relative refuses scaled", true, true, 2, false, {}},
        {"relative needs its setting", false, false, 2, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFxExport writer;
        // Both settings are written for every case, so none depends on the defaults.
        writer.GetExportSettings()->m_bScaledDisplacements = c.bScaled;
        writer.GetExportSettings()->m_bRelativeDisplacements = c.bRelative;
        const WrittenValues written =
            WriteValues(std::string("values-displacements-") + c.name, writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
                if (c.iWriter == 0) return w.WriteDisplacementResults(pDb, data.p(), 3, 9, pUndeformed, &map);
                if (c.iWriter == 1) return w.WriteScaledDisplacementResults(pDb, data.p(), 3, 9, pUndeformed, &map);
                return w.WriteRelativeDisplacementResults(pDb, data.p(), 3, 9, pUndeformed, &map);
            });
        EXPECT_EQ(written.bAnswer, c.bAnswer);
        // A writer that refuses must not leave a block behind, so the block exists exactly when
        // the answer is true.
        EXPECT_EQ(written.bBlock, c.bAnswer);
        EXPECT_EQ(written.floats, c.expected);
    }
    // The writer rescales a copy: the data keeps its factor.
    EXPECT_EQ(data->GetCurrentScaleFactor(), 10.0);
    // All the cases ran on this one object; a writer that rescaled it in place would have moved
    // this node to (1, 2, 3).
    EXPECT_EQ(data->GetNodes()->Get(0), KRVector(10, 20, 30));
}

TEST(KRFxExportResultValues, VisibilityCountsOnlyOneAsVisible)
{
    zvl::ref<KRDataPartVisibilityResult> data = new KRDataPartVisibilityResult;
    KRUbyteArray* pBytes = new KRUbyteArray;
    // The byte 2 is neither of the plain states; it is written as 0, like a hidden node.
    for (unsigned char b : {1, 0, 2})
        pBytes->AddGrow(b);
    data->SetVisibility(pBytes);
    // Picks byte 2, byte 1 and nothing, which gives 0, 1 and undefined.
    const KRIntArray map = ValuesMap({2, 0, -1});
    KRFxExport writer;
    // The cast gives both list items one type; a bare nullptr next to &map would not compile in
    // this loop.
    for (const KRIntArray* pMap : {static_cast<const KRIntArray*>(nullptr), &map})
    {
        const WrittenValues written = WriteValues("values-visibility", writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
            return w.WriteVisibilityResult(pDb, data.p(), 3, 9, pMap);
        });
        EXPECT_TRUE(written.bAnswer && written.bBlock);
        const std::vector<float> expected =
            pMap ? std::vector<float>{0, 1, kUndefinedFloat} : std::vector<float>{1, 0, 0};
        EXPECT_EQ(written.floats, expected);
    }
}

namespace {

// A part of iNumElements points over as many nodes.
struct ValuesPointPart
{
    // Element e is a point on node e, so the element count equals the node count. Nothing is
    // drawn, as the test is about the number of elements.
    explicit ValuesPointPart(int iNumElements)
    {
        std::vector<krtest::ElementSpec> specs;
        for (int e = 0; e < iNumElements; ++e)
            specs.push_back({KRFEM_POINTS, {e}});
        GenDrawing nothing;
        part.reset(new GenPart(krtest::MakeMixedBlock(specs), iNumElements, nothing));
    }
    // Held by pointer because the part can be built only after the constructor has collected the
    // element specs.
    std::unique_ptr<GenPart> part;
};

} // namespace

TEST(KRFxExportResultValues, ElementPositionValuesNumberTheirPoints)
{
    // Vector entries: element 0 without points, element 3 with two.
    zvl::ref<KRDataPartElementResult> data = new KRDataPartElementResult;
    // One entry per element of the part, four here. Only entry 3 is filled below; the others stay
    // without points.
    ASSERT_TRUE(data->SetNum3DResults(4));
    KRDataElementResult3D* pEntry = new KRDataElementResult3D;
    // The arguments are position, vector and arrow type, as the checks on the block that was read
    // back show.
    pEntry->Add(KRVector(1, 2, 3), KRVector(4, 5, 6), KR_VECTORTYPE_ARROW);
    pEntry->Add(KRVector(7, 8, 9), KRVector(1, 1, 1), KR_VECTORTYPE_SYMMETRIC_ARROW);
    data->Set3DResult(3, pEntry);
    data->SetVectorColor(KRByteColor(1, 2, 3));
    zvl::ref<KRPartElementResult> result = new KRPartElementResult;
    result->SetDataElementResultPart(data.p());
    result->SetScaleFactor(2.5);
    ValuesPointPart four(4);
    // Does not go through WriteValues, which reads plain result blocks; element results are
    // written as a block of values with positions.
    const std::string path = WriteBlocks("values-element-points", [&](KRFxDatabase& db) {
        KRFxExport writer;
        EXPECT_TRUE(writer.WriteElementResults(&db, result.p(), 3, 9, four.part->Part()));
    });
    WrittenBlocks blocks(path);
    KRFxPositionResultValuesBlock* pBlock = blocks.Block<KRFxPositionResultValuesBlock>(KRFX_BLOCK_POSITION_RESULT_VALUES, 3);
    // Asserted because the checks below dereference the block.
    ASSERT_TRUE(pBlock);
    EXPECT_EQ(pBlock->GetDimension(), 3);
    EXPECT_EQ(pBlock->GetMapToBlockID(), 9);
    EXPECT_TRUE(pBlock->GetGlobalPositions() && pBlock->GetGlobalResults());
    EXPECT_EQ(pBlock->GetScalingFactor(), 2.5f);
    // Each point carries the index of its element, so element 3 appears twice and elements without
    // points do not appear at all.
    EXPECT_EQ(Values(pBlock->GetIDs()), (std::vector<int>{3, 3}));
    ASSERT_EQ(pBlock->GetPositions().GetNumItems(), 2);
    EXPECT_EQ(pBlock->GetPositions().Get(1).GetAsKRVector(), KRVector(7, 8, 9));
    EXPECT_EQ(pBlock->Get3DResults().Get(0).GetAsKRVector(), KRVector(4, 5, 6));
    // IDs, positions, vectors and types run in parallel: item i of each belongs to the same point,
    // in the order in which the points were added.
    EXPECT_EQ(Values(pBlock->GetVectorTypes()), (std::vector<int>{KR_VECTORTYPE_ARROW, KR_VECTORTYPE_SYMMETRIC_ARROW}));

    // A part of five elements does not fit four entries.
    ValuesPointPart five(5);
    Messages messages;
    const std::string failed = WriteBlocks("values-element-mismatch", [&](KRFxDatabase& db) {
        KRFxExport writer;
        // The same result as before; only the element count of the part differs, 5 against 4
        // entries.
        EXPECT_FALSE(writer.WriteElementResults(&db, result.p(), 3, 9, five.part->Part()));
    });
    EXPECT_TRUE(messages.Has("Mismatch between number of elements in the part and in the element result."));
    // The refused write leaves no block in the file.
    EXPECT_EQ(WrittenBlocks(failed).Count(KRFX_BLOCK_POSITION_RESULT_VALUES), 0);
}

TEST(KRFxExportResultValues, FeatureValuesFollowUnsharedVerticesAndCrinkleCuts)
{
    // A feature of two vertices whose three split vertices were copied
    // from vertices 1, 0 and 1.
    KRFeatureExtractionResult feature;
    // The feature owns its mapped results.
    feature.pDataScl = NewScalars({5.0, 6.0});
    // Only the number of split vertices is given, not their positions; the values expected below
    // follow from the original indices.
    feature.splittedVertexArray = new zvl::Array<zvl::Vec3f>(3);
    const unsigned int auiOriginals[] = {1, 0, 1};
    // Plays the part of a result map: split vertex i takes the value of original vertex 1, 0, 1.
    // Through {5, 6} that gives 6, 5, 6, three written values from two source values.
    feature.perVertexOriginalIndices = new zvl::Array<unsigned int>(auiOriginals, 3);
    KRFxExport writer;
    const WrittenValues written = WriteValues("values-feature", writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
        // Relative values are not switched on for this writer, so the range 0 to 10 does not
        // change the numbers.
        return w.WriteFeatureExtraction1DResults(pDb, &feature, 3, 9, KRRealRange(0, 10));
    });
    EXPECT_TRUE(written.bAnswer && written.bBlock);
    EXPECT_EQ(written.floats, (std::vector<float>{6, 5, 6}));
}

TEST(KRFxExportResultValues, CrinkleCutsOfElementValuesTakeOneValuePerTriangle)
{
    // A plane cut through hexahedron 0: its crinkle cut draws the element's
    // six faces, twelve triangles.
    GenDrawing nothing;
    // One hexahedron over nodes 0 to 7. The part draws nothing itself: the triangles of the
    // crinkle cut come from the source element.
    GenPart part(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}), 8, nothing);
    for (bool bPerElement : {true, false})
    {
        SCOPED_TRACE(bPerElement ? "per element" : "per node");
        KRFeatureExtractionResult feature;
        // The cut has one triangle, lying in element 0. The output still covers the whole element,
        // not just this triangle.
        feature.trianglesSourceElementIndices = GenArray({0});
        const KRFEMResultMappingType eMapping = bPerElement ? KRFEM_RESMAPPING_ELEMENT : KRFEM_RESMAPPING_NODES;
        // In the per-node pass the feature holds only a 7, while the written values run from 0 to
        // 7, so they are taken from the part's scalars.
        feature.pDataScl = NewScalars({7.0}, eMapping);
        // In the per-node pass node n has the value n, so a written value names the node it came
        // from.
        zvl::ref<KRDataPartScalarResult> partScalars =
            bPerElement ? ValuesScalars({7.0}, eMapping) : ValuesScalars({0, 1, 2, 3, 4, 5, 6, 7}, eMapping);
        KRFxExport writer;
        const WrittenValues written = WriteValues("values-crinkle", writer, [&](KRFxExport& w, KRFxDatabase* pDb) {
            return w.WriteCrinkleCutFeatureExtraction1DResults(pDb, part.Part(), partScalars.p(), &feature, 3, 9,
                                                               KRRealRange(0, 10));
        });
        EXPECT_TRUE(written.bAnswer && written.bBlock);
        if (bPerElement)
        {
            // Six faces of two triangles each make twelve values, all of them the value of the
            // element.
            EXPECT_EQ(written.floats, std::vector<float>(12, 7.0f));
            continue;
        }
        // One value per triangle corner, the value of the corner's node:
        // every node lies on three faces, so its value comes at least
        // three times.
        ASSERT_EQ(written.floats.size(), 36u);
        // Counts how often each node's value occurs among the 12 * 3 = 36 corners.
        std::vector<int> perNode(8, 0);
        for (float f : written.floats)
        {
            // The value becomes an index into perNode, so it must be a whole number from 0 to 7;
            // the assertion ends the test before a bad one is used.
            ASSERT_TRUE(f >= 0.0f && f <= 7.0f && f == static_cast<float>(static_cast<int>(f))) << f;
            ++perNode[static_cast<size_t>(f)];
        }
        // Only a lower bound, because the count depends on how each face is split: a node on a
        // face's diagonal is a corner of both its triangles. The six faces give 6 * 4 = 24 corners
        // plus 6 * 2 = 12 repeated ones, 36 in all.
        for (int n = 0; n < 8; ++n)
            EXPECT_GE(perNode[static_cast<size_t>(n)], 3) << n;
    }
}
