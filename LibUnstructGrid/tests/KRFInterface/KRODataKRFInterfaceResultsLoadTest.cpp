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
#include "Foundation/KROError.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <string>

using krftest::AllForms;
using krftest::FileForm;
using krftest::ModelFile;
using krftest::ModelSpec;
using krftest::ModelText;
using krftest::TextFile;

namespace {

constexpr int kNumStates = 3;

ModelSpec ResultModel()
{
    return krfres::StatesResultModel(kNumStates);
}

// Checks the results of state s on every part: node values by the nodes'
// source indices, element values on the element part only.
void ExpectStateResults(const KRDataFEMModel& model, int s, const std::string& context)
{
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
        ASSERT_EQ(pNodes->GetNumNodes(), pScalar->GetNumResults()) << where;
        for (int k = 0; k < pNodes->GetNumNodes(); ++k)
        {
            const int i = pNodes->GetSourceIndex(k);
            EXPECT_EQ(10 * s + i, pScalar->GetValue(k)) << where << " node " << k;
            EXPECT_EQ(KRVector(s, i, 0), pVector->GetVector(k)) << where << " node " << k;
            const KRVector moved = pDisplaced->GetNodes()->Get(k);
            EXPECT_DOUBLE_EQ(pNodes->Get(k).x + s, moved.x) << where << " node " << k;
            EXPECT_DOUBLE_EQ(pNodes->Get(k).y + i, moved.y) << where << " node " << k;
        }
        const KRDataPartScalarResult* pElementScalar = pElementValues->GetPart(p);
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
        database->SetID(1);
        database->SetFilenames(ModelFile("results-load", form, ResultModel()));
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << form.pszName;
        KRResultIDArray aScalars;
        aScalars.AddGrow(KRResultID(1, -1));
        aScalars.AddGrow(KRResultID(2, -1));
        KRResultIDArray aVectors;
        aVectors.AddGrow(KRResultID(3, -1));
        KRIntArray aiDisplacements;
        aiDisplacements.AddGrow(4);
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &aScalars;
        spec.m_paVectorResultIDs = &aVectors;
        spec.m_paiDisplacementIDs = &aiDisplacements;
        // The last state first: every state loads alike.
        for (int s = kNumStates; s >= 1; --s)
        {
            const std::string context = std::string(form.pszName) + " state " + std::to_string(s);
            ASSERT_TRUE(database->AddState(s, spec, false, nullptr, &error)) << context;
            const KRDataFEMModel* pModel = database->GetFEMModel(s, 0);
            ASSERT_NE(nullptr, pModel) << context;
            ExpectStateResults(*pModel, s, context);
        }
        // Value ranges without loading, through the interface.
        KRDataInterface* pInterface = database->GetInterface();
        for (int s = 1; s <= kNumStates; ++s)
        {
            KRRealMinMax range;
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
    model.elements[0].groups[0].ids = {11, 12};
    model.fMore = [](KRFParser& writer) {
        krfres::WriteStates(writer, kNumStates);
        KRFTovrexPositionResultBlock steps(&writer, 80);
        steps.SetResultID(80);
        for (int s = 1; s <= kNumStates; ++s)
        {
            KRFPositionResultBlock block(&writer, 70 + s);
            block.SetDimension(1);
            block.SetMappingType(KRF_ITEMREFERENCE_ID);
            block.SetMapToBlockType(1);
            block.SetMapToBlockID(2);
            block.Allocate(1, true, true);
            EXPECT_TRUE(block.SetPosition(0, KRVector(0.5, 0.5, 0)));
            EXPECT_TRUE(block.Set1DResult(0, static_cast<float>(s), 12));
            EXPECT_TRUE(block.WriteBlock());
            auto* pStep = new KRFResultStepInfo;
            pStep->iStepNumber = s;
            pStep->iStateID = s;
            pStep->aiResultBlockIDs.AddGrow(70 + s);
            EXPECT_TRUE(steps.AddStep(pStep));
        }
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
    for (int s = 1; s <= kNumStates; ++s)
    {
        ASSERT_TRUE(database->AddState(s, spec, false, nullptr, &error)) << s;
        const KRDataVisibilityResult* pVisibility = database->GetFEMModel(s, 0)->GetVisibilityResultByID(91);
        ASSERT_NE(nullptr, pVisibility) << s;
        const KRDataPartVisibilityResult* pQuads = pVisibility->GetPart(1);
        ASSERT_TRUE(pQuads && pQuads->GetVisibility()) << s;
        EXPECT_EQ(0, (*pQuads->GetVisibility())[0]) << s;
        EXPECT_EQ(1, (*pQuads->GetVisibility())[1]) << s;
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
        for (int s = kNumStates; s >= 1; --s)
        {
            ASSERT_TRUE(binary->AddState(s, elementSpec, false, nullptr, &error)) << form.pszName << s;
            const KRDataElementResult* pResult = binary->GetFEMModel(s, 0)->GetElementResultByID(KRResultID(80, -1));
            ASSERT_NE(nullptr, pResult) << form.pszName << s;
            const KRDataPartElementResult* pQuads = pResult->GetPart(1);
            ASSERT_TRUE(pQuads && pQuads->Get1DResult(1)) << form.pszName << s;
            EXPECT_EQ(nullptr, pQuads->Get1DResult(0)) << form.pszName << s;
            EXPECT_EQ(s, pQuads->Get1DResult(1)->GetResult(0)) << form.pszName << s;
        }
    }
}
