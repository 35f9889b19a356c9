/*
 * The tests write result blocks of known numbers into KRF files, read them back through the
 * interface's getters for scalars, vectors, displacements and value ranges, and check which part,
 * node or element each number reaches. ValueBlocks and WriteResultsFile make the shared file and
 * ResultsParts the geometry, so their block ids, node ids and source indices have to stay in step.
 * A getter picks the step in force for the state and applies the blocks it lists in order. Some
 * tests compare this with the same blocks applied directly, and the last ones run the getters on
 * damaged files.
 */
#include "KRFResultsTestSupport.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KROFEMResultSpec.h"
#include "Foundation/KROFloatArray.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::KRFLog;
using krfres::NewGeometry;
using krfres::Opened;
using krfres::PartDef;
using krfres::Values;

namespace {

// Undefined has two forms: the largest double in memory and the largest float in the file. Loading
// scalars and vectors has to turn the second into the first, as merely widening the float gives
// about 3.4e38, an ordinary double.
const double kUndefinedValue = DBL_MAX;
const float kFileUndefined = FLT_MAX;

// Three parts as the geometry reader builds them: two on element blocks 2
// and 3 over node block 1 (the first with node and element ids, the second
// without any), and a face-set part over node block 4.
std::vector<PartDef> ResultsParts()
{
    // The fields are part id, element block, node block, source indices, node ids, elements and
    // element ids. The sources skip nodes on purpose: the first part uses sources 1, 2 and 4, so a
    // value placed by the part's own node index instead of the source lands on the wrong node.
    return {{1, 2, 1, {1, 2, 4}, {102, 103, 105}, {{0, 1, 2}, {0, 2, 1}}, {11, 12}},
            {2, 3, 1, {0, 5}, {}, {{0, 1, 1}}, {}},
            {3, -1, 4, {0, 1}, {}, {}, {}}};
}

// The *RESULTS blocks of the scalar and vector tests.
const std::vector<Values>& ValueBlocks()
{
    // Several blocks do not fit their target on purpose. Block 11 has an id 999 that no node has,
    // block 12 holds two values for more nodes, block 15 holds seven values where two triangles
    // take six, and block 23 holds none. Blocks 16 and 22 give ids with mappings that do not
    // support them. The vectors of block 17 have the lengths 5, 1, 2, 1, 0.5 and 10, which the
    // tests of lengths and ranges rely on.
    static const std::vector<Values> s_blocks = {
        {10, 1, KRF_RESULT_PER_NODE, 1, {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}, {}},
        {11, 1, KRF_RESULT_PER_NODE, 1, {7, 8, 9}, {105, 101, 999}},
        {12, 1, KRF_RESULT_PER_NODE, 1, {1, 2}, {}},
        {13, 1, KRF_RESULT_PER_ELEMENT, 2, {3, 4}, {12, 11}},
        {14, 1, KRF_RESULT_PER_ELEMENT, 3, {6}, {21}},
        {15, 1, KRF_RESULT_PER_ELEMENT_NODE, 2, {1, 2, 3, 4, 5, 6, 7}, {}},
        {16, 1, KRF_RESULT_PER_ELEMENT_NODE, 2, {1, 2}, {1, 2}},
        {17, 3, KRF_RESULT_PER_NODE, 1, {3, 4, 0, 0, 0, 1, 0, 2, 0, 1, 0, 0, 0, 0, 0.5f, 6, 8, 0}, {}},
        {18, 1, KRF_RESULT_PER_NODE, 4, {kFileUndefined, 2}, {}},
        {19, 1, KRF_RESULT_PER_NODE, 1, {-1, 10, kFileUndefined}, {}},
        {20, 3, KRF_RESULT_PER_NODE, 1, {1, 0, 0, 0, kFileUndefined, 0, 0, 0, 2}, {105, 102, 101}},
        {21, 3, KRF_RESULT_PER_ELEMENT, 2, {1, 0, 0, 0, 1, 0}, {}},
        {22, 3, KRF_RESULT_PER_ELEMENT_FACE, 2, {1, 0, 0}, {5}},
        {23, 3, KRF_RESULT_PER_NODE, 1, {}, {}},
    };
    return s_blocks;
}

// Scalars 1..9 and 30, vectors 40.., as step blocks over the blocks above.
void WriteResultsFile(KRFParser& writer, bool bDisplacements)
{
    // No node or element blocks are written here; the tests that use this file pass in the parts
    // of a geometry themselves.
    krfres::WriteStates(writer, 3);
    krfres::WriteGeometry(writer, {}, {2, 3});
    for (const Values& values : ValueBlocks())
        krfres::WriteValues(writer, values);
    // Pairs of result id and the blocks of its step at state 1. Scalar 30 names block 99, which is
    // not written, and scalar 6 names the element-node block with ids; both are there to fail.
    const std::vector<std::pair<int, std::vector<int>>> scalars = {
        {1, {10}}, {2, {11}}, {3, {12}}, {4, {13, 14}}, {5, {15}}, {6, {16}}, {7, {17}}, {8, {18}}, {10, {23}}, {30, {99}}};
    for (const auto& s : scalars)
        krfres::WriteScalar(writer, s.first, {{1, s.second}});
    // Values from step 2 on only; at step 3 two blocks and an undefined value.
    krfres::WriteScalar(writer, 9, {{2, {10}}, {3, {10, 19}}});
    // Vector 40 changes its kind of block with the state: node vectors with ids at 1, element
    // vectors at 2, and at 3 a block of scalars, which a vector result cannot use.
    krfres::WriteVector(writer, 40, {{1, {20}}, {2, {21}}, {3, {10}}});
    krfres::WriteVector(writer, 41, {{1, {22}}});
    // Without these blocks the file has no displacements at all, and a displacement request is
    // then answered from the vectors. The flag lets the tests cover both kinds of file.
    if (bDisplacements)
    {
        // The last argument says whether the vectors are offsets (true) or positions (false). Step
        // 2 lists a per-element block, from which no node can be moved.
        krfres::WriteDisplacement(writer, 50, {{1, {17}}, {2, {21}}}, true);
        krfres::WriteDisplacement(writer, 51, {{1, {17, 20}}}, false);
        // One vector for a node block of six nodes.
        krfres::WriteValues(writer, {24, 3, KRF_RESULT_PER_NODE, 1, {0, 0, 3}, {}});
        krfres::WriteDisplacement(writer, 52, {{1, {24}}}, true);
    }
}

// Section -1 asks for the result in whatever section it is. The model is 0 and the geometry is the
// caller's, who has to keep it alive.
KRFEMResultSpec ResultSpecFor(KRDataFEMGeometry* pGeometry, int iResultID, int iStateID, int iSectionID = -1)
{
    KRFEMResultSpec spec;
    spec.SetFEMGeometry(pGeometry);
    spec.SetResultID(iResultID);
    spec.SetResultSectionID(iSectionID);
    spec.SetStateID(iStateID);
    spec.SetModelID(0);
    return spec;
}

// Per slot the expected values; no values: the slot stays empty.
using Slots = std::vector<std::vector<double>>;

void ExpectScalar(const KRDataScalarResult& result, const Slots& expected, KRFEMResultMappingType mapping,
                  const std::string& context)
{
    // The number of slots must equal the number of parts even where slots are empty. With the
    // counts equal, the loop stays within the result.
    ASSERT_EQ(static_cast<int>(expected.size()), result.GetNumParts()) << context;
    for (size_t p = 0; p < expected.size(); ++p)
    {
        const KRDataPartScalarResult* pPart = result.GetPart(static_cast<int>(p));
        // An empty list means a null slot, which differs from a part whose values are all
        // undefined: that one lists the undefined value once per item.
        if (expected[p].empty())
        {
            EXPECT_EQ(nullptr, pPart) << context << " slot " << p;
            continue;
        }
        ASSERT_NE(nullptr, pPart) << context << " slot " << p;
        EXPECT_EQ(mapping, pPart->GetResultMapping()) << context << " slot " << p;
        ASSERT_EQ(static_cast<int>(expected[p].size()), pPart->GetNumResults()) << context << " slot " << p;
        for (size_t i = 0; i < expected[p].size(); ++i)
        {
            const double fValue = pPart->GetValue(static_cast<int>(i));
            if (expected[p][i] == kUndefinedValue)
                EXPECT_EQ(kUndefinedValue, fValue) << context << " slot " << p << " " << i;
            else
                EXPECT_FLOAT_EQ(expected[p][i], fValue) << context << " slot " << p << " " << i;
        }
    }
}

} // namespace

TEST(KRDataKRFInterfaceResults, ScalarValuesFindTheirPartsAndItems)
{
    // Scalar 1 reads block 10 at the sources 1, 2 and 4 and gets 1.5, 2.5 and 4.5. Scalar 4 goes
    // by element id: block 13 gives 3 to element 12 and 4 to element 11, so the part reads 4, 3.
    // Scalar 7 is a vector block read as a scalar, which gives lengths: source 0 has (3, 4, 0) and
    // so 5, source 5 has (6, 8, 0) and so 10.
    const struct
    {
        int iResultID;
        int iStateID;
        // For scalar 9 at state 3, block 10 is applied first and block 19 with -1, 10 and
        // undefined over it. Source 0 becomes -1 and source 1 becomes 10. Source 2 becomes
        // undefined although block 10 had given it 2.5. Sources 4 and 5 lie past the three values
        // and keep 4.5 and 5.5.
        Slots slots;
        KRFEMResultMappingType mapping;
        const char* pszWhat;
    } cases[] = {
        {1, 1, {{1.5, 2.5, 4.5}, {0.5, 5.5}, {}}, KRFEM_RESMAPPING_NODES, "nodes by source index"},
        // The second part has no node ids: positions by source index, only
        // as many nodes as there are values.
        {2, 1, {{kUndefinedValue, kUndefinedValue, 7}, {7, kUndefinedValue}, {}}, KRFEM_RESMAPPING_NODES, "nodes by id"},
        {3, 1, {{2, kUndefinedValue, kUndefinedValue}, {1, kUndefinedValue}, {}}, KRFEM_RESMAPPING_NODES, "fewer values than nodes"},
        // Element ids; the second part's elements have none: by position.
        {4, 1, {{4, 3}, {6}, {}}, KRFEM_RESMAPPING_ELEMENT, "elements"},
        {5, 1, {{1, 2, 3, 4, 5, 6}, {}, {}}, KRFEM_RESMAPPING_ELEMENT_NODES, "element nodes by position"},
        {7, 1, {{1, 2, 0.5}, {5, 10}, {}}, KRFEM_RESMAPPING_NODES, "vector lengths"},
        {8, 1, {{}, {}, {kUndefinedValue, 2}}, KRFEM_RESMAPPING_NODES, "undefined file value on a face-set part"},
        {9, 1, {{}, {}, {}}, KRFEM_RESMAPPING_NODES, "state before the first step"},
        {9, 2, {{1.5, 2.5, 4.5}, {0.5, 5.5}, {}}, KRFEM_RESMAPPING_NODES, "step in force"},
        // Two blocks on one node block: the second overwrites what it gives.
        {9, 3, {{10, kUndefinedValue, 4.5}, {-1, 5.5}, {}}, KRFEM_RESMAPPING_NODES, "two blocks of a step"},
        // Pins a mended fault: vectors of none asserted in the lengths.
        {10, 1, {{}, {}, {}}, KRFEM_RESMAPPING_NODES, "block of no vectors"},
        {77, 1, {}, KRFEM_RESMAPPING_NODES, "state of no step, result of no block"},
    };
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("scalars", form, [](KRFParser& writer) { WriteResultsFile(writer, true); });
        zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
        for (const auto& c : cases)
        {
            const std::string context = std::string(form.pszName) + ": " + c.pszWhat;
            zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
            KRError error;
            // Scalar 77 is the one case without a step block. A state before the first step, as
            // for scalar 9 at state 1, is no failure: the getter succeeds and leaves the slots
            // empty.
            const bool bFound = c.iResultID != 77;
            EXPECT_EQ(bFound, pInterface->GetScalar(ResultSpecFor(geometry.p(), c.iResultID, c.iStateID), result.p(), nullptr,
                                                    &error))
                << context;
            if (bFound)
                ExpectScalar(*result, c.slots, c.mapping, context);
            else
                EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError()) << context;
            // The min/max taken while the values were written is the one a
            // measure of the stored values gives.
            for (int p = 0; p < result->GetNumParts(); ++p)
            {
                KRDataPartScalarResult* pPart = result->GetPart(p);
                if (!pPart)
                    continue;
                // Taken as a copy before the range is measured anew, so the loaded range is still
                // there to compare with afterwards.
                const KRRealMinMax loaded = pPart->GetMinMax();
                pPart->RecomputeMinMax();
                const KRRealMinMax& measured = pPart->GetMinMax();
                EXPECT_EQ(measured.min, loaded.min) << context << " slot " << p;
                EXPECT_EQ(measured.max, loaded.max) << context << " slot " << p;
                // The indices are compared as well as the values, so with equal values both ways
                // have to settle on the same item.
                EXPECT_EQ(measured.iMinIdx, loaded.iMinIdx) << context << " slot " << p;
                EXPECT_EQ(measured.iMaxIdx, loaded.iMaxIdx) << context << " slot " << p;
            }
        }
    }
}

TEST(KRDataKRFInterfaceResults, ScalarFailuresReportAndEmptyTheResult)
{
    // Three stages can fail: finding the step block (77), finding a block that its step names
    // (30), and applying a block that was found (6). The last one logs two messages, the cause and
    // then the failure of the whole result.
    const struct
    {
        int iResultID;
        KRError::ErrorCode iCode;
        std::vector<std::string> messages;
    } cases[] = {
        {77, KRError::KR_ERR_MISSING_DATA, {"Could not find the block in the KRF file."}},
        {30, KRError::KR_ERR_MISSING_DATA,
         {"Could not find *RESULTS block with ID #99. Referenced by *TOVREXSCALAR block with ID #30"}},
        {6, KRError::KR_ERR_MISSING_DATA,
         {"ID mapped results not supported for PER_ELEMENT_NODE mapping (*RESULTS block 2)",
          "Error applying scalar results from KRF file."}},
    };
    auto pInterface = Opened("scalar-failures", AllForms()[1], [](KRFParser& writer) { WriteResultsFile(writer, true); });
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
    for (const auto& c : cases)
    {
        KRFLog log;
        KRError error;
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        EXPECT_FALSE(pInterface->GetScalar(ResultSpecFor(geometry.p(), c.iResultID, 1), result.p(), nullptr, &error));
        EXPECT_EQ(c.iCode, error.GetError()) << c.iResultID;
        for (const std::string& message : c.messages)
            EXPECT_TRUE(log.Contains(message)) << message;
        // After a failure the result has no part slots at all, so a caller cannot take a
        // half-filled result for a loaded one.
        EXPECT_EQ(0, result->GetNumParts()) << c.iResultID;
    }
}

TEST(KRDataKRFInterfaceResults, VectorValuesStartUndefinedAndMarkUndefinedVectors)
{
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("vectors", form, [](KRFParser& writer) { WriteResultsFile(writer, true); });
        zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
        // State 1: by node id on the first part (102 has an undefined
        // component, 103 no value), by source index on the second.
        zvl::ref<KRDataVectorResult> result(new KRDataVectorResult);
        // State 1 uses block 20 with the ids 105, 102 and 101. The first part has the ids 102, 103
        // and 105 and gets an undefined vector, none, and (1, 0, 0). The second part has no ids,
        // so the block's ids are passed over and its source 0 takes the first vector.
        ASSERT_TRUE(pInterface->GetVector(ResultSpecFor(geometry.p(), 40, 1), result.p(), nullptr, nullptr)) << form.pszName;
        ASSERT_EQ(3, result->GetNumParts());
        const KRDataPartVectorResult* pFirst = result->GetPart(0);
        ASSERT_NE(nullptr, pFirst);
        ASSERT_EQ(3, pFirst->GetNumVectors());
        EXPECT_TRUE(pFirst->GetVector(0).IsUndefined()) << form.pszName;
        // In the file only the y component of this vector is undefined and x is 0. One undefined
        // component makes the whole vector undefined, so x has to be the undefined value too.
        EXPECT_EQ(kUndefinedValue, pFirst->GetVector(0).x);
        EXPECT_EQ(kUndefinedValue, pFirst->GetVector(1).x) << "id 103 has no value";
        EXPECT_EQ(KRVector(1, 0, 0), pFirst->GetVector(2));
        const KRDataPartVectorResult* pSecond = result->GetPart(1);
        ASSERT_NE(nullptr, pSecond);
        EXPECT_EQ(KRVector(1, 0, 0), pSecond->GetVector(0));
        EXPECT_EQ(kUndefinedValue, pSecond->GetVector(1).x);
        EXPECT_EQ(KRFEM_RESMAPPING_NODES, pSecond->GetResultMapping());
        // No block of this step maps to node block 4, so the face-set part has no vectors.
        EXPECT_EQ(nullptr, result->GetPart(2));

        // State 2: per element by position; state 3: a block of scalars
        // places nothing.
        result = new KRDataVectorResult;
        // Block 21 maps to element block 2, which only the first part uses. The second part lies
        // on element block 3 and its slot stays empty.
        ASSERT_TRUE(pInterface->GetVector(ResultSpecFor(geometry.p(), 40, 2), result.p(), nullptr, nullptr));
        ASSERT_NE(nullptr, result->GetPart(0));
        EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, result->GetPart(0)->GetResultMapping());
        EXPECT_EQ(KRVector(0, 1, 0), result->GetPart(0)->GetVector(1));
        EXPECT_EQ(nullptr, result->GetPart(1));
        result = new KRDataVectorResult;
        // Block 10 has one component per value. It is passed over without an error, so the getter
        // returns true with nothing placed.
        ASSERT_TRUE(pInterface->GetVector(ResultSpecFor(geometry.p(), 40, 3), result.p(), nullptr, nullptr));
        EXPECT_EQ(nullptr, result->GetPart(0));

        // Element-face values given with ids are refused.
        KRFLog log;
        KRError error;
        result = new KRDataVectorResult;
        // Vector 41 lists block 22, which gives a face value by id. That is an error, unlike the
        // block of scalars above, and the result ends without parts.
        EXPECT_FALSE(pInterface->GetVector(ResultSpecFor(geometry.p(), 41, 1), result.p(), nullptr, &error));
        EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
        EXPECT_TRUE(log.Contains("ID mapped results not supported for PER_ELEMENT_FACE mapping (*RESULTS block 2)"));
        EXPECT_TRUE(log.Contains("Error applying vector results from KRF file."));
        EXPECT_EQ(0, result->GetNumParts());
    }
}

TEST(KRDataKRFInterfaceResults, DisplacementsMoveNodesRelativeOrAbsolute)
{
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("displacements", form, [](KRFParser& writer) { WriteResultsFile(writer, true); });
        zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
        // Relative: each node moves by the vector at its source index.
        zvl::ref<KRDataDisplacements> result(new KRDataDisplacements);
        // Block 17 gives sources 1, 2 and 4 the offsets (0, 0, 1), (0, 2, 0) and (0, 0, 0.5).
        ASSERT_TRUE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), 50, 1), result.p(), nullptr, nullptr))
            << form.pszName;
        EXPECT_EQ(50, result->GetID());
        ASSERT_EQ(3, result->GetNumParts());
        ASSERT_TRUE(result->GetPart(0) && result->GetPart(0)->GetNodes());
        const KRNodes& moved = *result->GetPart(0)->GetNodes();
        ASSERT_EQ(3, moved.GetNumNodes());
        EXPECT_EQ(KRVector(1, 1, 1), moved[0]);   // source 1 at (1, 1, 0) + (0, 0, 1)
        EXPECT_EQ(KRVector(2, 3, 0), moved[1]);   // source 2 + (0, 2, 0)
        EXPECT_EQ(KRVector(4, 1, 0.5), moved[2]); // source 4 + (0, 0, 0.5)
        EXPECT_FALSE(moved.HasIDs());
        // The number of nodes that got a value from the block, here all three of the part.
        EXPECT_EQ(3, result->GetPart(0)->GetNumNodesGiven());
        EXPECT_EQ(nullptr, result->GetPart(2));

        // A per-element block displaces nothing.
        result = new KRDataDisplacements;
        // Step 2 of displacement 50 lists the element block 21. The request succeeds and the part
        // has no displaced nodes.
        ASSERT_TRUE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), 50, 2), result.p(), nullptr, nullptr));
        EXPECT_EQ(nullptr, result->GetPart(0));

        // Absolute, two blocks on the node block: the last one wins; nodes
        // it gives nothing keep their positions.
        result = new KRDataDisplacements;
        // Blocks 17 and 20 both lie on node block 1, and 20 comes last. Node 103 has no value in
        // block 20 and stands at its geometry position (2, 1, 0), not at the (0, 2, 0) of block
        // 17, so the later block replaces the part's positions as a whole. For scalars a second
        // block overwrites only the items it gives.
        ASSERT_TRUE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), 51, 1), result.p(), nullptr, nullptr));
        ASSERT_TRUE(result->GetPart(0) && result->GetPart(0)->GetNodes());
        const KRNodes& placed = *result->GetPart(0)->GetNodes();
        // Displacements keep file values as they are (text keeps fewer digits).
        EXPECT_GT(placed[0].y, 3.4e38); // id 102
        // Between the two bounds lies the file's undefined float widened to double. It has not
        // been turned into the undefined double, unlike the vectors of a vector result.
        EXPECT_LT(placed[0].y, 1e308);
        EXPECT_EQ(KRVector(2, 1, 0), placed[1]);       // id 103: no value
        EXPECT_EQ(KRVector(1, 0, 0), placed[2]); // id 105
        EXPECT_EQ(2, result->GetPart(0)->GetNumNodesGiven());
        ASSERT_TRUE(result->GetPart(1) && result->GetPart(1)->GetNodes());
        EXPECT_EQ(KRVector(1, 0, 0), (*result->GetPart(1)->GetNodes())[0]);

        // Fewer values than a part's nodes: the nodes past them, and those
        // whose source has no value, keep their positions.
        result = new KRDataDisplacements;
        // Block 24 has a single vector, for source 0. The first part does not use that source and
        // still gets positions, all unchanged, with a count of 0. The second part moves only its
        // first node by (0, 0, 3).
        ASSERT_TRUE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), 52, 1), result.p(), nullptr, nullptr));
        for (int p = 0; p < 2; ++p)
        {
            ASSERT_TRUE(result->GetPart(p) && result->GetPart(p)->GetNodes()) << p;
            const KRNodes& shifted = *result->GetPart(p)->GetNodes();
            const KRNodes& original = *geometry->GetPart(p)->GetNodes();
            ASSERT_EQ(original.GetNumNodes(), shifted.GetNumNodes());
            // The reader says how many it moved, for callers to warn.
            EXPECT_EQ(p == 1 ? 1 : 0, result->GetPart(p)->GetNumNodesGiven()) << p;
            for (int i = 0; i < original.GetNumNodes(); ++i)
            {
                const bool bMoved = p == 1 && i == 0; // source 0, the one value
                EXPECT_EQ(bMoved ? original[i] + KRVector(0, 0, 3) : original[i], shifted[i]) << p << " " << i;
            }
        }

        // Displacement blocks exist, none with the id: no vector fallback.
        KRError error;
        result = new KRDataDisplacements;
        // Id 40 is a vector. Falling back on vectors depends on the file having no displacement
        // blocks at all, not on the id being absent among them.
        EXPECT_FALSE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), 40, 1), result.p(), nullptr, &error));
        EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
    }
}

// The reader notes while writing displaced positions whether any is
// undefined, so loads skip their own search; the note must say what a
// search of the positions finds: relative and absolute blocks, nodes past
// the values, and each node of the geometry made undefined (or NaN) in turn.
TEST(KRDataKRFInterfaceResults, DisplacementsKnownDefinedAgreeWithASearch)
{
    for (const FileForm& form : AllForms())
    {
        auto pInterface =
            Opened("displacements-defined", form, [](KRFParser& writer) { WriteResultsFile(writer, true); });
        // Both counters must end above zero. Otherwise the comparison could pass without having
        // met a part with an undefined position, or one without.
        int iKnownDefined = 0;
        int iUndefined = 0;
        for (const int iResultID : {50, 51, 52})
        {
            // Part -1 leaves the geometry as it is; parts 0 and 1 have one of their nodes altered.
            for (int iUndefinedPart = -1; iUndefinedPart < 2; ++iUndefinedPart)
            {
                // Nine cases are three nodes times three kinds of alteration: case 7 is node 7 / 3
                // = 2 with kind 7 % 3 = 1.
                for (int iCase = 0; iCase < 9; ++iCase)
                {
                    const int iUndefinedNode = iCase / 3;
                    const int iNodeCase = iCase % 3;
                    // Built anew for each case, because the case writes into the nodes and an
                    // earlier alteration would carry over.
                    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
                    if (iUndefinedPart >= 0)
                    {
                        KRNodes* pNodes = geometry->GetPart(iUndefinedPart)->GetNodes();
                        // The second part has only two nodes, so its cases for node 2 are left
                        // out.
                        if (iUndefinedNode >= pNodes->GetNumNodes())
                            continue;
                        // Undefined, with a NaN before the undefined component,
                        // or only a NaN (not undefined).
                        KRVector& node = pNodes->GetNodePtr()[iUndefinedNode];
                        // Kind 0 makes only z undefined. Kinds 1 and 2 put a NaN in x, and kind 1
                        // adds an undefined y. NaN compares unequal to everything, so a check that
                        // gives up at x would miss the undefined y after it.
                        if (iNodeCase == 0)
                            node.z = kUndefinedValue;
                        else
                            node.x = std::nan("");
                        if (iNodeCase == 1)
                            node.y = kUndefinedValue;
                    }
                    zvl::ref<KRDataDisplacements> result(new KRDataDisplacements);
                    // In a relative result an undefined coordinate stays so when it is moved, as
                    // adding a small offset to DBL_MAX gives DBL_MAX again. In an absolute result
                    // a node that has a value takes the file's position, and its undefined
                    // coordinate is gone.
                    ASSERT_TRUE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), iResultID, 1), result.p(), nullptr,
                                                            nullptr));
                    for (int p = 0; p < result->GetNumParts(); ++p)
                    {
                        const KRDataPartDisplacements* pPart = result->GetPart(p);
                        if (!pPart || !pPart->GetNodes())
                            continue;
                        // The search gives the index of an undefined vector, or a negative number
                        // if there is none. The note must say the opposite of what the search
                        // finds.
                        const bool bFound = pPart->GetNodes()->GetNodeArray()->FindUndefined() >= 0;
                        EXPECT_EQ(!bFound, pPart->PositionsKnownDefined())
                            << form.pszName << " result " << iResultID << " part " << p << " node "
                            << iUndefinedPart << "/" << iUndefinedNode << " case " << iNodeCase;
                        ++(bFound ? iUndefined : iKnownDefined);
                    }
                }
            }
        }
        EXPECT_GT(iKnownDefined, 0) << form.pszName;
        EXPECT_GT(iUndefined, 0) << form.pszName;
    }
}

// Displacement blocks of plain vectors are kept as the file's floats and the
// positions computed on first use; blocks with ids, and blocks applied as
// read, store positions at once. Both must give the same positions, note of
// being defined and parts, in every file form: relative and absolute, two
// blocks on one node block, fewer values than nodes, ids, undefined, NaN
// and infinite values, undefined geometry nodes.
TEST(KRDataKRFInterfaceResults, PositionsComputedOnFirstUseEqualThoseStoredAtOnce)
{
    // Values that upset comparisons and sums: a NaN differs even from itself, and an infinite
    // offset gives an infinite position.
    const float fNaN = std::nanf("");
    const float fInf = std::numeric_limits<float>::infinity();
    // Block 25: plain vectors with the file's undefined float, a NaN and an
    // infinite component; results 53 (relative) and 54 (absolute) list it
    // after block 17, on node block 1.
    const std::vector<std::pair<int, std::vector<int>>> displacements = {
        {50, {17}}, {51, {17, 20}}, {52, {24}}, {53, {17, 25}}, {54, {17, 25}}};
    for (const FileForm& form : AllForms())
    {
        const std::string name = "displacements-first-use";
        auto pInterface = Opened(name, form, [&](KRFParser& writer) {
            WriteResultsFile(writer, true);
            krfres::WriteValues(writer, {25, 3, KRF_RESULT_PER_NODE, 1,
                                         {kFileUndefined, 0, 0, fNaN, 1, 0, 0, fInf, 0, 0.5f, 0, 0, 0, 0, 1, 0, 2, 0},
                                         {}});
            krfres::WriteDisplacement(writer, 53, {{1, {17, 25}}}, true);
            krfres::WriteDisplacement(writer, 54, {{1, {17, 25}}}, false);
        });
        // A second parser on the file that Opened has just written; the path is put together from
        // the same name and form. The blocks read through it are separate from those of the
        // interface.
        KRFParser parser{krftest::Path(krftest::TempPath(name + "-" + form.pszName))};
        ASSERT_TRUE(parser.ParseFile(nullptr)) << form.pszName;
        int iPending = 0;
        // Altered is a node of the first part; -1 leaves the geometry as it is. The y of the node
        // is undefined before the displacement is asked for, so both ways start from the same
        // position.
        for (int iUndefinedNode = -1; iUndefinedNode < 3; ++iUndefinedNode)
        {
            for (const auto& d : displacements)
            {
                const std::string context = std::string(form.pszName) + " result " + std::to_string(d.first) +
                                            " undefined node " + std::to_string(iUndefinedNode);
                zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
                if (iUndefinedNode >= 0)
                    geometry->GetPart(0)->GetNodes()->GetNodePtr()[iUndefinedNode].y = kUndefinedValue;
                zvl::ref<KRDataDisplacements> firstUse(new KRDataDisplacements);
                ASSERT_TRUE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), d.first, 1), firstUse.p(), nullptr,
                                                        nullptr))
                    << context;
                // The same blocks applied as read, which stores positions.
                zvl::ref<KRDataDisplacements> atOnce(new KRDataDisplacements);
                // The applier is called directly here, so the slots, one per part, are made by
                // hand before the first block.
                atOnce->SetNumParts(geometry->GetNumParts());
                // Repeats the choice made when the file was written: 51 and 54 are absolute, the
                // others relative.
                const bool bRelative = d.first != 51 && d.first != 54;
                // The blocks are applied in the order in which the step lists them. Where two lie
                // on one node block the order decides the positions.
                for (const int iBlockID : d.second)
                {
                    auto* pBlock = dynamic_cast<KRFResultBlock*>(parser.GetBlock(KRF_RESULTS, iBlockID));
                    ASSERT_TRUE(pBlock && pBlock->ReadBlock()) << context;
                    ASSERT_TRUE(pInterface->ApplyDisplacementResultBlock(geometry.p(), pBlock, atOnce.p(), bRelative));
                    // Frees the values of the block once they are applied; the next displacement
                    // that uses the block reads it again.
                    pBlock->FreeBlock();
                }
                ASSERT_EQ(atOnce->GetNumParts(), firstUse->GetNumParts()) << context;
                for (int p = 0; p < atOnce->GetNumParts(); ++p)
                {
                    const KRDataPartDisplacements* pExpected = atOnce->GetPart(p);
                    const KRDataPartDisplacements* pActual = firstUse->GetPart(p);
                    ASSERT_EQ(pExpected == nullptr, pActual == nullptr) << context << " part " << p;
                    if (!pExpected)
                        continue;
                    EXPECT_FALSE(pExpected->HasPendingPositions()) << context << " part " << p;
                    // Counted before GetNodes is called below, as asking for the nodes makes the
                    // part compute its positions and nothing would be pending any more.
                    iPending += pActual->HasPendingPositions() ? 1 : 0;
                    EXPECT_EQ(pExpected->PositionsKnownDefined(), pActual->PositionsKnownDefined())
                        << context << " part " << p;
                    const KRNodes* pExpectedNodes = pExpected->GetNodes();
                    const KRNodes* pActualNodes = pActual->GetNodes();
                    ASSERT_TRUE(pExpectedNodes && pActualNodes) << context << " part " << p;
                    ASSERT_EQ(pExpectedNodes->GetNumNodes(), pActualNodes->GetNumNodes()) << context << " part " << p;
                    // The displaced nodes carry neither ids nor source indices, whichever way they
                    // were computed.
                    EXPECT_FALSE(pActualNodes->HasIDs());
                    EXPECT_FALSE(pActualNodes->HasSourceIndices());
                    // The bytes are compared, not the values, because a NaN is unequal to itself
                    // and would fail an ordinary comparison even where both ways agree.
                    for (int i = 0; i < pExpectedNodes->GetNumNodes(); ++i)
                        EXPECT_EQ(0, std::memcmp(&(*pExpectedNodes)[i], &(*pActualNodes)[i], sizeof(KRVector)))
                            << context << " part " << p << " node " << i;
                }
            }
        }
        // If no part had put off its positions, both sides would have taken the same path and the
        // comparison would show nothing.
        EXPECT_GT(iPending, 0) << form.pszName << ": no part kept its values";
    }
}

// Scalar blocks of plain values are read as the file's floats; the new
// results of parts that take them in order (node sources that are the
// identity, element and element-node values) keep them until first use,
// other parts convert at once. Both must give the results blocks applied
// as read give: values bit for bit, min/max with indices, mapping, in every
// file form; with fewer values than items, markers, NaN, infinities, ties,
// a second block over the same part, and blocks with ids.
TEST(KRDataKRFInterfaceResults, ScalarsKeptAsFloatsEqualThoseConvertedAtOnce)
{
    // With NaN and the infinities in the values, the order of comparisons decides the minimum and
    // the maximum, so both ways have to compare alike.
    const float fNaN = std::nanf("");
    const float fInf = std::numeric_limits<float>::infinity();
    // Node block 1 holds six nodes, node block 4 two.
    const std::vector<PartDef> parts = {{1, 2, 1, {0, 1, 2, 3, 4, 5}, {}, {{0, 1, 2}, {0, 2, 1}}, {}},
                                        {2, 3, 1, {1, 2, 4}, {}, {{0, 1, 2}}, {}},
                                        {3, -1, 4, {0, 1}, {}, {}, {}},
                                        {4, 2, 1, {0, 1, 2, 3}, {}, {{0, 1, 2, 3}}, {}}};
    // Scalar id -> the blocks of state 1 (and of state 3 for 9); 6, whose
    // element-node values carry ids, fails in both.
    const std::vector<std::pair<int, std::vector<int>>> scalars = {
        {1, {10}}, {2, {11}}, {3, {12}}, {4, {13, 14}}, {5, {15}}, {7, {17}}, {8, {18}},
        {9, {10, 19}}, {10, {23}}, {60, {26}}, {61, {27}}, {62, {28}}};
    for (const FileForm& form : AllForms())
    {
        const std::string name = "scalars-first-use";
        auto pInterface = Opened(name, form, [&](KRFParser& writer) {
            WriteResultsFile(writer, false);
            // Seven values for a node block of six nodes, so the last one, 9, must reach no node
            // and no maximum. The 3 occurs twice, and -0.0 can be told from 0.0 only by its bits.
            krfres::WriteValues(writer, {26, 1, KRF_RESULT_PER_NODE, 1, {fNaN, -fInf, 3, fInf, 3, -0.0f, 9}, {}});
            // Two equal values, where only the indices of minimum and maximum show which item was
            // taken.
            krfres::WriteValues(writer, {27, 1, KRF_RESULT_PER_ELEMENT, 2, {5, 5}, {}});
            // A marker and a NaN and no ordinary number, so the range has nothing plain to start
            // from.
            krfres::WriteValues(writer, {28, 1, KRF_RESULT_PER_NODE, 1, {kFileUndefined, fNaN}, {}});
            krfres::WriteScalar(writer, 60, {{1, {26}}});
            krfres::WriteScalar(writer, 61, {{1, {27}}});
            krfres::WriteScalar(writer, 62, {{1, {28}}});
        });
        KRFParser parser{krftest::Path(krftest::TempPath(name + "-" + form.pszName))};
        ASSERT_TRUE(parser.ParseFile(nullptr)) << form.pszName;
        int iPending = 0;
        int iConverted = 0;
        for (const auto& s : scalars)
        {
            // Scalar 9 is read at state 3, where its step lists blocks 10 and 19. This is the case
            // of a second block applied over values that the first may have left as floats.
            const int iStateID = s.first == 9 ? 3 : 1;
            const std::string context = std::string(form.pszName) + " scalar " + std::to_string(s.first);
            zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(parts);
            zvl::ref<KRDataScalarResult> firstUse(new KRDataScalarResult);
            ASSERT_TRUE(pInterface->GetScalar(ResultSpecFor(geometry.p(), s.first, iStateID), firstUse.p(), nullptr,
                                              nullptr))
                << context;
            zvl::ref<KRDataScalarResult> atOnce(new KRDataScalarResult);
            // The slots are made by hand, one per part, since the applier is called without the
            // getter.
            atOnce->SetNumParts(geometry->GetNumParts());
            for (const int iBlockID : s.second)
            {
                auto* pBlock = dynamic_cast<KRFResultBlock*>(parser.GetBlock(KRF_RESULTS, iBlockID));
                ASSERT_TRUE(pBlock && pBlock->ReadBlock()) << context;
                // A block applied this way converts its values at once, which the check for
                // pending values below confirms. That makes it the measure for the other way.
                ASSERT_TRUE(pInterface->ApplyScalarResultBlock(geometry.p(), pBlock, atOnce.p())) << context;
                pBlock->FreeBlock();
            }
            ASSERT_EQ(atOnce->GetNumParts(), firstUse->GetNumParts()) << context;
            for (int p = 0; p < atOnce->GetNumParts(); ++p)
            {
                const KRDataPartScalarResult* pExpected = atOnce->GetPart(p);
                const KRDataPartScalarResult* pActual = firstUse->GetPart(p);
                ASSERT_EQ(pExpected == nullptr, pActual == nullptr) << context << " part " << p;
                if (!pExpected)
                    continue;
                EXPECT_FALSE(pExpected->HasPendingValues()) << context << " part " << p;
                (pActual->HasPendingValues() ? iPending : iConverted) += 1;
                EXPECT_EQ(pExpected->GetResultMapping(), pActual->GetResultMapping()) << context << " part " << p;
                // The range and its indices are compared before GetResults asks for the values, so
                // they are checked as the load left them.
                const KRRealMinMax& e = pExpected->GetMinMax();
                const KRRealMinMax& a = pActual->GetMinMax();
                // Compares bits, so that a NaN matches itself and -0.0 does not pass for 0.0.
                EXPECT_EQ(0, std::memcmp(&e.min, &a.min, sizeof(double))) << context << " part " << p;
                EXPECT_EQ(0, std::memcmp(&e.max, &a.max, sizeof(double))) << context << " part " << p;
                EXPECT_EQ(e.iMinIdx, a.iMinIdx) << context << " part " << p;
                EXPECT_EQ(e.iMaxIdx, a.iMaxIdx) << context << " part " << p;
                ASSERT_EQ(pExpected->GetNumResults(), pActual->GetNumResults()) << context << " part " << p;
                const KRRealArray* pafExpected = pExpected->GetResults();
                const KRRealArray* pafActual = pActual->GetResults();
                ASSERT_EQ(pafExpected->GetNumItems(), pafActual->GetNumItems()) << context << " part " << p;
                for (int i = 0; i < pafExpected->GetNumItems(); ++i)
                    EXPECT_EQ(0, std::memcmp(&(*pafExpected)[i], &(*pafActual)[i], sizeof(double)))
                        << context << " part " << p << " item " << i;
            }
        }
        EXPECT_GT(iPending, 0) << form.pszName << ": no part kept the floats";
        // Both counters matter. The parts with sources 0, 1, 2 and so on can keep the floats of a
        // node block, while the part with the sources 1, 2 and 4 has to pick its values out and
        // converts them.
        EXPECT_GT(iConverted, 0) << form.pszName << ": every part kept the floats";
    }
}

// Only a part whose every node takes the value at its own index keeps the
// floats: one source off anywhere (in a vector step, in the tail of a run
// of 1,024, in a later run, the last) converts at once, and both give the
// same values.
TEST(KRDataKRFInterfaceResults, OnlyNodesThatAreTheirOwnSourcesKeepTheFloats)
{
    // Two runs of 1,024 and a rest of 53 nodes, so that a node can be off in a full run, in a
    // later one and in the rest.
    constexpr int kNumNodes = 2101;
    std::vector<float> afValues(kNumNodes);
    // The values repeat after 97 nodes, and a node that is off takes its value five places on.
    // Five is no multiple of 97, so the value differs from the node's own and a wrong source
    // shows.
    for (int i = 0; i < kNumNodes; ++i)
        afValues[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i % 97);
    auto pInterface = Opened("scalars-own-sources", AllForms()[1], [&](KRFParser& writer) {
        krfres::WriteStates(writer, 1);
        krfres::WriteGeometry(writer, {}, {2});
        krfres::WriteValues(writer, {10, 1, KRF_RESULT_PER_NODE, 1, afValues, {}});
        krfres::WriteScalar(writer, 1, {{1, {10}}});
    });
    // -1 leaves each node its own source. The others lie near the start, on both sides of the
    // border at 1,024, and at the end.
    for (const int iOff : {-1, 1, 1022, 1023, 1024, 1030, 2099, kNumNodes - 1})
    {
        PartDef def{1, 2, 1, {}, {}, {{0, 1, 2}}, {}};
        // With node 1022 off its source is 1027, and it must read 0.5 * (1027 % 97) = 28.5 where
        // its own value would be 26. The remainder wraps the last nodes round to the start, so the
        // source stays within the block.
        for (int k = 0; k < kNumNodes; ++k)
            def.aiSourceIndices.push_back(k == iOff ? (k + 5) % kNumNodes : k);
        zvl::ref<KRDataFEMGeometry> geometry = NewGeometry({def});
        zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
        ASSERT_TRUE(pInterface->GetScalar(ResultSpecFor(geometry.p(), 1, 1), result.p(), nullptr, nullptr)) << iOff;
        const KRDataPartScalarResult* pPart = result->GetPart(0);
        ASSERT_TRUE(pPart) << iOff;
        // Asked before any value is read, since reading may convert the floats.
        EXPECT_EQ(iOff < 0, pPart->HasPendingValues()) << iOff;
        ASSERT_EQ(kNumNodes, pPart->GetNumResults()) << iOff;
        for (int k = 0; k < kNumNodes; ++k)
            EXPECT_EQ(static_cast<double>(afValues[static_cast<size_t>(def.aiSourceIndices[static_cast<size_t>(k)])]),
                      pPart->GetValue(k))
                << iOff << " node " << k;
    }
}

TEST(KRDataKRFInterfaceResults, WithoutDisplacementBlocksVectorsDisplace)
{
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("vector-displacements", form, [](KRFParser& writer) { WriteResultsFile(writer, false); });
        zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
        zvl::ref<KRDataDisplacements> result(new KRDataDisplacements);
        // Id 40 is a vector and the file has no displacement blocks, so the vector of state 1 is
        // added to the node positions.
        ASSERT_TRUE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), 40, 1), result.p(), nullptr, nullptr))
            << form.pszName;
        EXPECT_EQ(40, result->GetID());
        ASSERT_EQ(3, result->GetNumParts());
        ASSERT_TRUE(result->GetPart(1) && result->GetPart(1)->GetNodes());
        const KRNodes& moved = *result->GetPart(1)->GetNodes();
        EXPECT_EQ(KRVector(1, 2, 0), moved[0]); // source 0 at (0, 2, 0) + (1, 0, 0)
        // Here a node without a value becomes undefined. With a displacement block such a node
        // keeps its position; the difference comes from vectors starting out undefined.
        EXPECT_TRUE(moved[1].IsUndefined()); // no value: the undefined vector
        // The undefined vector of node 0 of the first part moves it to the
        // undefined position.
        ASSERT_TRUE(result->GetPart(0) && result->GetPart(0)->GetNodes());
        EXPECT_TRUE((*result->GetPart(0)->GetNodes())[0].IsUndefined());
        EXPECT_EQ(nullptr, result->GetPart(2));

        KRError error;
        result = new KRDataDisplacements;
        // With an id that is neither a displacement nor a vector the fallback fails too, and the
        // result has no parts.
        EXPECT_FALSE(pInterface->GetDisplacement(ResultSpecFor(geometry.p(), 77, 1), result.p(), nullptr, &error));
        EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
        EXPECT_EQ(0, result->GetNumParts());
    }
}

TEST(KRDataKRFInterfaceResults, RangesCoverTheStepsBlocksAndSkipUndefinedValues)
{
    // Ranges come from the blocks and need no geometry. Scalar 4 joins block 13 with 3 and 4 and
    // block 14 with 6 to 3 ... 6. Scalar 9 at state 3 stays at 0.5 ... 5.5: the -1 and 10 of block
    // 19 are left out because that block also holds an undefined value. For vectors and
    // displacements the range is of lengths, so displacement 50 gives 0.5 ... 10 from block 17.
    const struct
    {
        KRFEMResultType eType;
        int iResultID;
        int iStateID;
        // Whether the call can answer at all. A state without a step is answered with the empty
        // range, while an unknown result or an unsupported type is not answered and leaves the
        // range empty as well.
        bool bAnswer;
        double fMin;
        double fMax;
        const char* pszWhat;
    } cases[] = {
        {KRFEM_RESTYPE_SCALAR, 1, 1, true, 0.5, 5.5, "one block"},
        {KRFEM_RESTYPE_SCALAR, 9, 1, true, 1e300, -1e300, "no step: the empty range"},
        {KRFEM_RESTYPE_SCALAR, 9, 17, true, 1e300, -1e300, "unknown state: the empty range"},
        // The block holding an undefined value adds nothing.
        {KRFEM_RESTYPE_SCALAR, 9, 3, true, 0.5, 5.5, "block with an undefined value"},
        {KRFEM_RESTYPE_SCALAR, 4, 1, true, 3, 6, "two blocks"},
        {KRFEM_RESTYPE_SCALAR, 77, 1, false, 1e300, -1e300, "no such result"},
        // Pins a mended fault: a vector whose undefined component arrived as
        // a widened float was taken as a length of 3.4e38.
        {KRFEM_RESTYPE_VECTOR, 40, 1, true, 1, 2, "undefined vector left out"},
        {KRFEM_RESTYPE_DISPLACEMENT, 50, 1, true, 0.5, 10, "relative displacement"},
        {KRFEM_RESTYPE_DISPLACEMENT, 51, 1, false, 1e300, -1e300, "absolute displacement"},
        {KRFEM_RESTYPE_VISIBILITY, 1, 1, false, 1e300, -1e300, "visibility"},
        {KRFEM_RESTYPE_TENSOR, 1, 1, false, 1e300, -1e300, "tensor"},
        {KRFEM_RESTYPE_ELEMENT, 1, 1, false, 1e300, -1e300, "element result"},
    };
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("ranges", form, [](KRFParser& writer) { WriteResultsFile(writer, true); });
        for (const auto& c : cases)
        {
            const std::string context = std::string(form.pszName) + ": " + c.pszWhat;
            // A new range has its minimum at 1e300 and its maximum at -1e300, the wrong way round,
            // so the first value taken in replaces both.
            KRRealMinMax range;
            EXPECT_EQ(c.bAnswer, pInterface->GetResultMinMax(c.eType, KRResultID(c.iResultID, -1), 0, c.iStateID, &range))
                << context;
            EXPECT_DOUBLE_EQ(c.fMin, range.min) << context;
            EXPECT_DOUBLE_EQ(c.fMax, range.max) << context;
        }
        KRFLog log;
        KRRealMinMax range;
        // Asked once more with a log at hand. Absolute positions say nothing about how far a node
        // moves without the geometry, so the request is refused with a message.
        EXPECT_FALSE(pInterface->GetResultMinMax(KRFEM_RESTYPE_DISPLACEMENT, KRResultID(51, -1), 0, 1, &range));
        EXPECT_TRUE(log.Contains("Cannot get min/max displacement out of non-relative displacements in the file."));
    }

    // Without displacement blocks a displacement range is that of the vector.
    auto pInterface = Opened("ranges-vectors", AllForms()[1], [](KRFParser& writer) { WriteResultsFile(writer, false); });
    KRRealMinMax range;
    // The file is written without displacement blocks, so id 40 is looked up among the vectors.
    // Its block 20 gives the lengths 1 and 2, and the undefined vector is left out.
    EXPECT_TRUE(pInterface->GetResultMinMax(KRFEM_RESTYPE_DISPLACEMENT, KRResultID(40, -1), 0, 1, &range));
    EXPECT_DOUBLE_EQ(1, range.min);
    EXPECT_DOUBLE_EQ(2, range.max);
}

TEST(KRDataKRFInterfaceResults, StepBlocksAreFoundByResultAndSection)
{
    // Binary step blocks carry result and section ids of their own.
    for (const FileForm& form : {AllForms()[1], AllForms()[2]})
    {
        auto pInterface = Opened("sections", form, [](KRFParser& writer) {
            krfres::WriteStates(writer, 1);
            krfres::WriteGeometry(writer, {}, {2});
            const struct
            {
                // Block ids differ from result ids, so a lookup that mixed them up would return
                // the wrong block. Blocks 5 and 6 share both result 7 and section 2.
                int iBlockID;
                int iResultID;
                int iSectionID;
            } blocks[] = {{3, 7, 1}, {4, 8, 2}, {5, 7, 2}, {6, 7, 2}};
            for (const auto& b : blocks)
            {
                KRFTovrexScalarBlock scalar(&writer, b.iBlockID);
                // Set before WriteStepBlock, which writes the block out.
                scalar.SetResultSection(b.iSectionID);
                krfres::WriteStepBlock(b.iResultID, {{1, {}}}, &scalar);
                KRFTovrexVectorBlock vector(&writer, b.iBlockID);
                vector.SetResultSection(b.iSectionID);
                krfres::WriteStepBlock(b.iResultID, {{1, {}}}, &vector);
            }
        });
        // Section -1 takes the first block of the result whatever its section, so result 7 gives
        // block 3. Result 7 in section 2 fits blocks 5 and 6 and gives the first, 5. Result 8
        // exists only in section 2, so asking for section 1 finds nothing. The -1 in the last
        // column stands for a null pointer.
        const struct
        {
            int iResultID;
            int iSectionID;
            int iBlockID;
        } lookups[] = {{7, -1, 3}, {7, 1, 3}, {7, 2, 5}, {8, -1, 4}, {8, 1, -1}, {9, -1, -1}};
        for (const auto& l : lookups)
        {
            KRFTovrexScalarBlock* pScalar = pInterface->GetScalarBlock(l.iResultID, l.iSectionID);
            KRFTovrexVectorBlock* pVector = pInterface->GetVectorBlock(l.iResultID, l.iSectionID);
            EXPECT_EQ(l.iBlockID, pScalar ? pScalar->GetID() : -1) << form.pszName << " " << l.iResultID << "/" << l.iSectionID;
            EXPECT_EQ(l.iBlockID, pVector ? pVector->GetID() : -1) << form.pszName << " " << l.iResultID << "/" << l.iSectionID;
        }
    }
}

// Each public block applier refuses a missing geometry, block or result
// with the assertion naming the first missing one, and applies nothing.
TEST(KRDataKRFInterfaceResults, BlockAppliersRefuseMissingArguments)
{
    // No file is opened: the arguments have to be refused before anything of a file is needed.
    KRDataKRFInterface krf;
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
    KRFResultBlock block(nullptr, 10);
    zvl::ref<KRDataScalarResult> scalars(new KRDataScalarResult);
    zvl::ref<KRDataVectorResult> vectors(new KRDataVectorResult);
    zvl::ref<KRDataDisplacements> displacements(new KRDataDisplacements);
    struct Case
    {
        const char* pszMissing;
        bool bGeometry;
        bool bBlock;
        bool bResult;
    };
    // The first row lacks all three arguments and the third lacks two, which fixes the order of
    // the checks: geometry, then block, then result.
    const Case cases[] = {{"pFEMGeo", false, false, false},
                          {"pFEMGeo", false, true, true},
                          {"pResultBlock", true, false, false},
                          {"pResult", true, true, false}};
    for (const Case& c : cases)
    {
        const KRDataFEMGeometry* pGeometry = c.bGeometry ? geometry.p() : nullptr;
        KRFResultBlock* pBlock = c.bBlock ? &block : nullptr;
        // The same arguments go to each of the three appliers; only the result differs in type.
        const std::function<bool()> calls[] = {
            [&] { return krf.ApplyScalarResultBlock(pGeometry, pBlock, c.bResult ? scalars.p() : nullptr); },
            [&] { return krf.ApplyVectorResultBlock(pGeometry, pBlock, c.bResult ? vectors.p() : nullptr); },
            [&] {
                return krf.ApplyDisplacementResultBlock(pGeometry, pBlock, c.bResult ? displacements.p() : nullptr,
                                                        true);
            }};
        for (const auto& call : calls)
        {
            // The line break after the name tells pResult from pResultBlock.
            krtest::ExpectAssert([&] { call(); }, std::string(c.pszMissing) + "\n");
            // Made only after the assertion itself has been checked. With it the call goes on past
            // the assertion and must return false without touching the null pointer.
            krtest::ContinueOnAssert continueOnAssert;
            EXPECT_FALSE(call()) << c.pszMissing;
        }
    }
    // The three results were passed in some of the refused calls, and must still be without parts.
    EXPECT_EQ(0, scalars->GetNumParts());
    EXPECT_EQ(0, vectors->GetNumParts());
    EXPECT_EQ(0, displacements->GetNumParts());
}

TEST(KRDataKRFInterfaceResults, ConversionsOfMappingsAndUndefinedValues)
{
    // Only 0, 1, 3 and 4 stand for a mapping that can be converted. 2 and 5 give the unknown
    // mapping, and so does the negative code.
    const int aiCodes[] = {0, 1, 2, 3, 4, 5, -1};
    const KRFEMResultMappingType aExpected[] = {KRFEM_RESMAPPING_NODES,         KRFEM_RESMAPPING_ELEMENT,
                                                KRFEM_RESMAPPING_UNKNOWN,       KRFEM_RESMAPPING_ELEMENT_NODES,
                                                KRFEM_RESMAPPING_ELEMENT_SURFACES, KRFEM_RESMAPPING_UNKNOWN,
                                                KRFEM_RESMAPPING_UNKNOWN};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(aExpected[i], KRDataKRFInterface::GetFEMMappingType(aiCodes[i])) << aiCodes[i];

    KRRealArray afValues;
    // The values close in on the limit from both sides: 2.98e38 and 2.9899999662667713e38 stay as
    // they are, while 3.0e38 and FLT_MAX become undefined. A large negative value stays, so the
    // limit is not one on the magnitude.
    for (double f : {1.0, -3.4028234663852886e38, 2.98e38, 2.9899999662667713e38, 3.0e38,
                     static_cast<double>(FLT_MAX)})
        afValues.AddGrow(f);
    KRDataKRFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(&afValues);
    const double aExpectedValues[] = {1.0, -3.4028234663852886e38, 2.98e38, 2.9899999662667713e38, kUndefinedValue, kUndefinedValue};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(aExpectedValues[i], afValues[i]) << i;

    KRVectorArray aVectors;
    // One vector has no large component, one has a single undefined one, and one has a large
    // negative one. The second becomes undefined as a whole, including its 1 and 3, and the third
    // stays as it was.
    aVectors.AddGrow(KRVector(1, 2, 3));
    aVectors.AddGrow(KRVector(1, FLT_MAX, 3));
    aVectors.AddGrow(KRVector(-FLT_MAX, 0, 0));
    KRDataKRFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(&aVectors);
    EXPECT_EQ(KRVector(1, 2, 3), aVectors[0]);
    EXPECT_EQ(KRVector(kUndefinedValue, kUndefinedValue, kUndefinedValue), aVectors[1]);
    EXPECT_EQ(KRVector(-FLT_MAX, 0, 0), aVectors[2]);
}

namespace {

// The bytes of a compressed file whose block of that binary type id and id
// has its compressed data damaged just before the block's end marker.
std::string Damaged(std::string bytes, int32_t iTypeID, int32_t iBlockID)
{
    // The block is found by the eight bytes of its type id and id, laid out as this machine stores
    // two 32-bit integers.
    int32_t aiHead[2] = {iTypeID, iBlockID};
    const size_t start = bytes.find(std::string(reinterpret_cast<const char*>(aiHead), 8));
    EXPECT_NE(std::string::npos, start);
    const int32_t iEnd = -999;
    // The search for the end marker starts after the eight bytes of the head, so the marker found
    // belongs to what follows that head.
    const size_t end = bytes.find(std::string(reinterpret_cast<const char*>(&iEnd), 4), start + 8);
    EXPECT_NE(std::string::npos, end);
    // The EXPECTs above report a failure but do not stop, so this return keeps the loop from
    // working on positions that were not found or lie too close together. The bytes then come back
    // unchanged.
    if (start == std::string::npos || end == std::string::npos || end < start + 24)
        return bytes;
    // An exclusive or with a value other than zero changes each of the eight bytes, whatever they
    // held before.
    for (size_t i = end - 8; i < end; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    return bytes;
}

} // namespace

TEST(KRDataKRFInterfaceResults, DamagedValuesFailTheGetterAndAreSkippedByRanges)
{
    // Payloads above 4 KB are compressed, so the damage shows only when the
    // values are read.
    Values big{10, 1, KRF_RESULT_PER_NODE, 1, std::vector<float>(4000), {}};
    // 4,000 floats make 16,000 bytes, well above the size from which a payload is compressed.
    for (size_t i = 0; i < big.afValues.size(); ++i)
        big.afValues[i] = static_cast<float>(i % 7);
    const std::string path = krftest::TempPath("damaged-values");
    const std::string bytes = krftest::WrittenFile("damaged-values-written", true, true, [&](KRFParser& writer) {
        krfres::WriteStates(writer, 2);
        krfres::WriteGeometry(writer, {}, {2});
        krfres::WriteValues(writer, big);
        krfres::WriteScalar(writer, 1, {{1, {10}}});
    });
    krftest::WriteFile(path, Damaged(bytes, 1001 + KRF_RESULTS, 10));
    KRStringArray asFiles;
    asFiles.AddGrow(krftest::Path(path));
    KRDataKRFInterface interface;
    // Opening succeeds, because the values of the block are not read yet.
    ASSERT_TRUE(interface.Open(asFiles, nullptr, nullptr));
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
    KRFLog log;
    KRError error;
    zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
    // The getter reads the values, meets the damage and fails with a read error, not with the one
    // for missing data. The result is left without parts.
    EXPECT_FALSE(interface.GetScalar(ResultSpecFor(geometry.p(), 1, 1), result.p(), nullptr, &error));
    EXPECT_EQ(KRError::KR_ERR_READ_FAILED, error.GetError());
    EXPECT_TRUE(log.Contains("Error reading block."));
    EXPECT_EQ(0, result->GetNumParts());
    KRRealMinMax range;
    // For a range the unreadable block is passed over: the call still answers true, and the range
    // stays empty with its minimum at 1e300.
    EXPECT_TRUE(interface.GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), 0, 1, &range));
    EXPECT_EQ(1e300, range.min);
}

TEST(KRDataKRFInterfaceResults, DamagedBytesAnywhereNeverBreakTheGetters)
{
    // Every getter of results on a written file with one word changed at
    // many places: a getter may fail, but must stay in bounds.
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(ResultsParts());
    const auto write = [](KRFParser& writer) { WriteResultsFile(writer, true); };
    for (const FileForm& form : {AllForms()[1], AllForms()[2]})
    {
        krfres::ForEachDamagedCopy("damaged-words", form, write, 12345, 250, [&](KRDataKRFInterface& interface) {
            // A damaged copy may be read or refused; living through it is the check.
            for (int iState = 1; iState <= 3; ++iState)
            {
                // The ids include scalars that fail even in a whole file, 6 and 30, so the failing
                // paths run on damaged data as well.
                for (int iResultID : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 30})
                {
                    zvl::ref<KRDataScalarResult> scalar(new KRDataScalarResult);
                    static_cast<void>(interface.GetScalar(ResultSpecFor(geometry.p(), iResultID, iState), scalar.p(),
                                                          nullptr, nullptr));
                    // The range reads the blocks without a geometry, by other code than the
                    // getter, so it is tried on the same damage.
                    KRRealMinMax range;
                    static_cast<void>(
                        interface.GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(iResultID, -1), 0, iState, &range));
                }
                // Vector and displacement ids all go to both getters and to the displacement
                // range. In a whole file some of these requests find no block, and damaged ids or
                // steps may change which ones do.
                for (int iResultID : {40, 41, 50, 51})
                {
                    zvl::ref<KRDataVectorResult> vector(new KRDataVectorResult);
                    static_cast<void>(interface.GetVector(ResultSpecFor(geometry.p(), iResultID, iState), vector.p(),
                                                          nullptr, nullptr));
                    zvl::ref<KRDataDisplacements> displacement(new KRDataDisplacements);
                    static_cast<void>(interface.GetDisplacement(ResultSpecFor(geometry.p(), iResultID, iState),
                                                                displacement.p(), nullptr, nullptr));
                    KRRealMinMax range;
                    static_cast<void>(interface.GetResultMinMax(KRFEM_RESTYPE_DISPLACEMENT, KRResultID(iResultID, -1),
                                                                0, iState, &range));
                }
            }
        });
    }
}
