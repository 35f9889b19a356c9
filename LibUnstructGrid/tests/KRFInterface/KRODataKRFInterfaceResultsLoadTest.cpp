// Results of native files loaded end to end: opened through the database,
// and every state's geometry, scalars, vector and displacement read through
// the requests the database makes, in all three file forms.

#include "KRFModelFileSupport.h"
#include "KRFResultsTestSupport.h"
#include "KRFStatesModelSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "KRFBlocks/KROKRFPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROStringArray.h"
#include "Database/KROStateSpec.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using krftest::AllForms;
using krftest::FileForm;
using krftest::ModelFile;
using krftest::ModelSpec;
using krftest::ModelText;
using krftest::TextFile;

namespace {

// Used both to write the model and to loop over its states, so the file and the checks agree on
// how many there are.
constexpr int kNumStates = 3;

// A KRStateSpec that asks for the given results; it holds the id
// arrays it points to.
struct ResultsSpec
{
    ResultsSpec(std::initializer_list<int> scalars, std::initializer_list<int> vectors,
                std::initializer_list<int> displacements)
    {
        for (int iID : scalars)
            aScalars.AddGrow(KRResultID(iID, -1));
        for (int iID : vectors)
            aVectors.AddGrow(KRResultID(iID, -1));
        for (int iID : displacements)
            aiDisplacements.AddGrow(iID);
        // The request holds pointers to the arrays of this object, so the object has to live as
        // long as the spec is used.
        spec.m_paScalarResultIDs = &aScalars;
        spec.m_paVectorResultIDs = &aVectors;
        spec.m_paiDisplacementIDs = &aiDisplacements;
    }
    // A copied spec would still point at the arrays of the object it was copied from, and they may
    // be gone by then, so copying is ruled out.
    ResultsSpec(const ResultsSpec&) = delete;
    ResultsSpec& operator=(const ResultsSpec&) = delete;

    KRResultIDArray aScalars;
    KRResultIDArray aVectors;
    KRIntArray aiDisplacements;
    KRStateSpec spec;
};

// The ids asked for below belong to this model: scalar 1 on nodes, scalar 2 on elements, vector 3
// and displacement 4.
ModelSpec ResultModel()
{
    return krfres::StatesResultModel(kNumStates);
}

// Checks the results of state s on every part: node values by the nodes'
// source indices, element values on the element part only.
void ExpectStateResults(const KRDataFEMModel& model, int s, const std::string& context)
{
    // A failed ASSERT leaves only this function, so the calling test goes on with its next state.
    const KRDataFEMGeometry* pGeometry = model.GetGeometry();
    ASSERT_NE(nullptr, pGeometry) << context;
    ASSERT_EQ(2, pGeometry->GetNumParts()) << context;
    const KRDataScalarResult* pNodeValues = model.GetScalarByID(KRResultID(1, -1));
    const KRDataScalarResult* pElementValues = model.GetScalarByID(KRResultID(2, -1));
    const KRDataVectorResult* pVectors = model.GetVectorByID(KRResultID(3, -1));
    const KRDataDisplacements* pDisplacements = model.GetDisplacementsByID(4);
    ASSERT_TRUE(pNodeValues && pElementValues && pVectors && pDisplacements) << context;
    for (int p = 0; p < pGeometry->GetNumParts(); ++p)
    {
        const std::string where = context + " part " + std::to_string(p);
        const KRDataFEMPart* pPart = pGeometry->GetPart(p);
        const KRNodes* pNodes = pPart->GetNodes();
        const KRDataPartScalarResult* pScalar = pNodeValues->GetPart(p);
        const KRDataPartVectorResult* pVector = pVectors->GetPart(p);
        const KRDataPartDisplacements* pDisplaced = pDisplacements->GetPart(p);
        ASSERT_TRUE(pNodes && pScalar && pVector && pDisplaced && pDisplaced->GetNodes()) << where;
        // The counts must agree before the loop, which uses one node index for the nodes, the
        // scalars, the vectors and the positions.
        ASSERT_EQ(pNodes->GetNumNodes(), pScalar->GetNumResults()) << where;
        for (int k = 0; k < pNodes->GetNumNodes(); ++k)
        {
            // Values follow the order of the node block, which need not be the order of the part's
            // nodes, so the expected value comes from the source index. At state 2, source 3 has
            // the scalar 23 and the vector (2, 3, 0), and its node is moved by 2 in x and 3 in y.
            const int i = pNodes->GetSourceIndex(k);
            EXPECT_EQ(10 * s + i, pScalar->GetValue(k)) << where << " node " << k;
            EXPECT_EQ(KRVector(s, i, 0), pVector->GetVector(k)) << where << " node " << k;
            const KRVector moved = pDisplaced->GetNodes()->Get(k);
            EXPECT_DOUBLE_EQ(pNodes->Get(k).x + s, moved.x) << where << " node " << k;
            EXPECT_DOUBLE_EQ(pNodes->Get(k).y + i, moved.y) << where << " node " << k;
        }
        const KRDataPartScalarResult* pElementScalar = pElementValues->GetPart(p);
        // A part without elements must have an empty slot for the element scalar, not a result of
        // length zero.
        if (pPart->GetNumElements() == 0)
        {
            EXPECT_EQ(nullptr, pElementScalar) << where;
            continue;
        }
        ASSERT_NE(nullptr, pElementScalar) << where;
        ASSERT_EQ(2, pElementScalar->GetNumResults()) << where;
        EXPECT_EQ(s, pElementScalar->GetValue(0)) << where;
        EXPECT_EQ(-s, pElementScalar->GetValue(1)) << where;
        EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, pElementScalar->GetResultMapping()) << where;
    }
}

} // namespace

TEST(KRDataKRFInterfaceResultsLoad, EveryStatesResultsLoadThroughTheDatabase)
{
    for (const FileForm& form : AllForms())
    {
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        // The id and the file names are set before Open, which works on them.
        database->SetID(1);
        database->SetFilenames(ModelFile("results-load", form, ResultModel()));
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << form.pszName;
        // Named, not a temporary in the call, because its spec points into it for the whole loop.
        const ResultsSpec results({1, 2}, {3}, {4});
        // The last state first: every state loads alike.
        for (int s = kNumStates; s >= 1; --s)
        {
            const std::string context = std::string(form.pszName) + " state " + std::to_string(s);
            ASSERT_TRUE(database->AddState(s, results.spec, false, nullptr, &error)) << context;
            const KRDataFEMModel* pModel = database->GetFEMModel(s, 0);
            ASSERT_NE(nullptr, pModel) << context;
            ExpectStateResults(*pModel, s, context);
        }
        // Value ranges without loading, through the interface.
        KRDataInterface* pInterface = database->GetInterface();
        for (int s = 1; s <= kNumStates; ++s)
        {
            KRRealMinMax range;
            // The node values of state s run from 10 * s to 10 * s + 5, so state 3 gives 30 to 35.
            ASSERT_TRUE(pInterface->GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), 0, s, &range));
            EXPECT_EQ(10 * s, range.min) << form.pszName << " state " << s;
            EXPECT_EQ(10 * s + 5, range.max) << form.pszName << " state " << s;
        }
    }
}

namespace {

// The quads of the result model with element ids 11 and 12, and per state s
// a point of value s in element 12.
ModelSpec ElementResultModel()
{
    ModelSpec model = ResultModel();
    // With ids that differ from positions, a point that refers to element 12 can reach the second
    // quad only through its id.
    model.elements[0].groups[0].ids = {11, 12};
    model.fMore = [](KRFParser& writer) {
        krfres::WriteStates(writer, kNumStates);
        KRFTovrexPositionResultBlock steps(&writer, 80);
        // The test asks for this result id, 80; the blocks with the values have ids 71 to 73, one
        // per state.
        steps.SetResultID(80);
        for (int s = 1; s <= kNumStates; ++s)
        {
            KRFPositionResultBlock block(&writer, 70 + s);
            block.SetDimension(1);
            // The item reference stored with the point is an element id, so the 12 given below is
            // looked up among the ids 11 and 12 of block 2.
            block.SetMappingType(KRF_ITEMREFERENCE_ID);
            block.SetMapToBlockType(1);
            block.SetMapToBlockID(2);
            block.Allocate(1, true, true);
            EXPECT_TRUE(block.SetPosition(0, KRVector(0.5, 0.5, 0)));
            // The state number is the value, so a result loaded from the wrong step shows up at
            // once.
            EXPECT_TRUE(block.Set1DResult(0, static_cast<float>(s), 12));
            EXPECT_TRUE(block.WriteBlock());
            // The step is handed to the step block by pointer and is not deleted here.
            auto* pStep = new KRFResultStepInfo;
            pStep->iStepNumber = s;
            pStep->iStateID = s;
            pStep->aiResultBlockIDs.AddGrow(70 + s);
            EXPECT_TRUE(steps.AddStep(pStep));
        }
        // The position blocks of all states are written before the step block that refers to them.
        EXPECT_TRUE(steps.WriteBlock());
    };
    return model;
}

} // namespace

TEST(KRDataKRFInterfaceResultsLoad, VisibilityAndElementResultsLoadThroughTheDatabase)
{
    // Visibility blocks exist as text only; position result steps carry a
    // result id of their own only in binary files.
    const std::string text = ModelText("visibility-load", ResultModel()) +
                             "*RESULTS 90\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #2\n0\n1\n"
                             "*TOVREXVISIBILITY 91\n%DEFAULTINVISIBLE\n%STEP 1\n90\n";
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(TextFile("visibility-load.krf", text));
    KRError error;
    ASSERT_TRUE(database->Open(nullptr, &error));
    KRIntArray aiVisibility;
    aiVisibility.AddGrow(91);
    KRStateSpec spec;
    spec.m_paiVisibilityIDs = &aiVisibility;
    // The visibility block has a single step, at state 1, which stays in force for states 2 and 3.
    // The same flags are therefore expected at each state.
    for (int s = 1; s <= kNumStates; ++s)
    {
        ASSERT_TRUE(database->AddState(s, spec, false, nullptr, &error)) << s;
        const KRDataVisibilityResult* pVisibility = database->GetFEMModel(s, 0)->GetVisibilityResultByID(91);
        ASSERT_NE(nullptr, pVisibility) << s;
        const KRDataPartVisibilityResult* pQuads = pVisibility->GetPart(1);
        ASSERT_TRUE(pQuads && pQuads->GetVisibility()) << s;
        // Block 90 holds 0 and 1 for the two quads: the first is hidden, the second shown.
        EXPECT_EQ(0, (*pQuads->GetVisibility())[0]) << s;
        EXPECT_EQ(1, (*pQuads->GetVisibility())[1]) << s;
        // No visibility block maps to the first part, so its slot stays empty.
        EXPECT_EQ(nullptr, pVisibility->GetPart(0)) << s;
    }

    for (const FileForm& form : {AllForms()[1], AllForms()[2]})
    {
        zvl::ref<KRDatabase> binary(new KRDatabase(new KRDataKRFInterface));
        binary->SetID(1);
        binary->SetFilenames(ModelFile("element-results-load", form, ElementResultModel()));
        ASSERT_TRUE(binary->Open(nullptr, &error)) << form.pszName;
        KRResultIDArray aElementResults;
        aElementResults.AddGrow(KRResultID(80, -1));
        KRStateSpec elementSpec;
        elementSpec.m_paElementResultIDs = &aElementResults;
        // From the last state down, so the values cannot come out right just because the steps are
        // read in file order.
        for (int s = kNumStates; s >= 1; --s)
        {
            ASSERT_TRUE(binary->AddState(s, elementSpec, false, nullptr, &error)) << form.pszName << s;
            const KRDataElementResult* pResult = binary->GetFEMModel(s, 0)->GetElementResultByID(KRResultID(80, -1));
            ASSERT_NE(nullptr, pResult) << form.pszName << s;
            const KRDataPartElementResult* pQuads = pResult->GetPart(1);
            ASSERT_TRUE(pQuads && pQuads->Get1DResult(1)) << form.pszName << s;
            // The point lies in element 12, which has index 1. Element 11 has no points and gives
            // null, not an empty result.
            EXPECT_EQ(nullptr, pQuads->Get1DResult(0)) << form.pszName << s;
            EXPECT_EQ(s, pQuads->Get1DResult(1)->GetResult(0)) << form.pszName << s;
        }
    }
}

// Pins a mended fault: the sample with one "%STEP" line of its scalar block
// repeated (step 2 again, over the first step's values) could not be opened:
// the repeated section had no record, the scalar block's read failed, and
// with it the metadata and every result of the file ("cannot open: Step
// already defined"). The file opens with a warning and loses only that
// section: step 2 keeps its own values.
TEST(KRDataKRFInterfaceResultsLoad, ARepeatedStepLosesOnlyItsSection)
{
    std::string text = krftest::ReadFile(QLN_TESTDATA_DIR "/plate.krf");
    const std::string scalarSteps = "%NAME \"Pressure\"\n%STEP 1\n11\n%STEP 2\n12\n%STEP 3\n13\n";
    // The steps are searched for as one exact piece of text. If the sample file changes there, the
    // test stops at the next check and does not go on with an unaltered file.
    const size_t uiAt = text.find(scalarSteps);
    ASSERT_NE(std::string::npos, uiAt);
    // The repeated section comes after step 3 and names block 11, the values of step 1. If it
    // replaced the real step 2, state 2 would start with 1000 instead of 2000.
    text.insert(uiAt + scalarSteps.size(), "%STEP 2\n11\n");
    // The altered text goes to a temporary file; the sample itself is only read.
    const std::string path = krftest::TempPath("plate-repeated-step.krf");
    krftest::WriteFile(path, text);

    krftest::KRFLog log;
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    database->SetFilenames(asFiles);
    KRError error;
    ASSERT_TRUE(database->Open(nullptr, &error));
    EXPECT_TRUE(log.Contains("Step already defined"));
    // The message has to be a warning: the file still opens, with its three states and with its
    // scalar, vector and displacement.
    EXPECT_EQ(zvl::Logger::LL_WARNING, log.LevelOf("Step 2 already defined: its section is passed over"));
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    ASSERT_EQ(3, meta.GetStates().GetSize());
    ASSERT_EQ(1, meta.GetScalars().GetSize());
    EXPECT_EQ(5, meta.GetScalars().GetAt(0)->GetID());
    EXPECT_EQ(1, meta.GetVectors().GetSize());
    EXPECT_EQ(1, meta.GetDisplacements().GetSize());

    const ResultsSpec results({5}, {6}, {7});
    // The first value of each state's *RESULTS block 11, 12, 13 at node 0.
    const float afFirstValue[] = {1000.0f, 2000.0f, 3000.0f};
    // States 1 and 3 are checked along with state 2, and the vector and displacement along with
    // the scalar, to show that nothing else was lost with the section.
    for (int s = 1; s <= 3; ++s)
    {
        ASSERT_TRUE(database->AddState(s, results.spec, false, nullptr, &error)) << s;
        const KRDataFEMModel* pModel = database->GetFEMModel(s, 0);
        ASSERT_NE(nullptr, pModel) << s;
        const KRDataScalarResult* pPressure = pModel->GetScalarByID(KRResultID(5, -1));
        ASSERT_NE(nullptr, pPressure) << s;
        EXPECT_NE(nullptr, pModel->GetVectorByID(KRResultID(6, -1))) << s;
        EXPECT_NE(nullptr, pModel->GetDisplacementsByID(7)) << s;
        const KRDataPartScalarResult* pPart = pPressure->GetPart(0);
        ASSERT_NE(nullptr, pPart) << s;
        const KRNodes* pNodes = pModel->GetGeometry()->GetPart(0)->GetNodes();
        bool bFound = false;
        // The node with source 0 may stand anywhere in the part, so it is searched for. The flag
        // makes the test fail if no such node exists, as otherwise nothing would have been
        // compared.
        for (int k = 0; k < pNodes->GetNumNodes(); ++k)
        {
            if (pNodes->GetSourceIndex(k) == 0)
            {
                EXPECT_FLOAT_EQ(afFirstValue[s - 1], pPart->GetValue(k)) << s;
                bFound = true;
            }
        }
        EXPECT_TRUE(bFound) << s;
    }
}
