// A whole model written by the KRFx block writers, stored, deflated and
// encrypted, and read back through the database and the interface: nodes,
// elements, states, every result kind (derived ones too, the case being a
// full-database one), a transformation and a set come out as they went in,
// binary values exactly.

#include "KRFxModelArchiveSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODataStateInfo.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataTransformations.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROTensorMath.h"
#include "Foundation/KROUbyteArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// Node block 1 (12 nodes, IDs 1001..1012), a hexahedron (ID 101, element
// block 1, part 1) and a quad (ID 201, element block 2, part 2) in states 1
// and 2. Per state s, node i: scalar 1 = 100 s + i, vector 2 = (s, i, -i),
// displacement 3 = (0.5 i, 0, s) relative; tensor 4 per element of block 1 =
// (s, 2, 3, 4, 5, 6); visibility 5 of block 2 hidden; element result 6 two
// points in the hexahedron. Transformation 7 moves part 1 by s along x; set
// 8 holds both elements by ID.
KRFxModelSpec KRFxRoundTripModel()
{
    KRFxModelSpec model;
    // The values built below carry one entry per node here, so a change to the twelve nodes must
    // be matched by the loop bound of 12.
    model.nodes = {{1, 12, {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012}}};
    // Connectivity holds zero-based positions in the node block, not node IDs: position 4 is the
    // node with ID 1005. The quad shares positions 4 and 5 with the hexahedron, and no element
    // uses 8 or 9, so a part's nodes are a subset of the block and the reading test has to map
    // indices.
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}, {101}}}},
                      {2, 1, {{KRFEM_QUADS, {4, 5, 10, 11}, {201}}}}};
    const std::vector<KRFxPartRefSpec> parts = {{1, 1}, {2, 2}};
    model.geometryStates = {{1, {parts}}, {2, {parts}}};
    model.geometryInfos = {{{1, "Solid"}, {2, "Skin"}}};
    model.states = {{1, "Initial", 0.0f}, {2, "Loaded", 0.25f}};
    // Value block IDs encode result and state: 10 + s, 20 + s, 30 + s and 40 + s, so state 2
    // writes blocks 12, 22, 32 and 42. The result definitions further down name these IDs
    // literally and must change together with them.
    for (int s : {1, 2})
    {
        std::vector<float> scalars, vectors, moves;
        for (int i = 0; i < 12; ++i)
        {
            // State and node can both be read from the value: state 2, node 3 gives 203. A mix-up
            // of states or of nodes therefore shows up as a wrong number. All values are small
            // whole numbers, which a float holds exactly.
            scalars.push_back(100.0f * s + i);
            vectors.insert(vectors.end(), {static_cast<float>(s), static_cast<float>(i), -static_cast<float>(i)});
            moves.insert(moves.end(), {0.5f * i, 0.0f, static_cast<float>(s)});
        }
        model.values.push_back({10 + s, 1, 1, scalars});
        model.values.push_back({20 + s, 1, 3, vectors});
        model.values.push_back({30 + s, 1, 3, moves});
        model.values.push_back({40 + s, 1, 6, {static_cast<float>(s), 2, 3, 4, 5, 6}});
    }
    // The one element of block 2 gets the fraction 0.4, neither a plain 0 nor 1, and the test
    // expects it to come back as 0.
    model.values.push_back({50, 2, 1, {0.4f}});
    // Each entry ties states to value blocks. Pressure, for example, takes block 11 in state 1 and
    // block 12 in state 2. Visibility and the element result have -1 in place of a state ID and a
    // single block, and the test expects to find them in both states. Block 60 is written by the
    // callback below.
    model.results = {
        {1, KRFEM_RESTYPE_SCALAR, 1, "Pressure", {{1, {11}}, {2, {12}}}},
        {2, KRFEM_RESTYPE_VECTOR, 2, "Velocity", {{1, {21}}, {2, {22}}}},
        {4, KRFEM_RESTYPE_TENSOR, 4, "Stress", {{1, {41}}, {2, {42}}}, -1, KRFEM_RESMAPPING_ELEMENT},
        {5, KRFEM_RESTYPE_VISIBILITY, 5, "Shown", {{-1, {50}}}, -1, KRFEM_RESMAPPING_ELEMENT},
        {6, KRFEM_RESTYPE_ELEMENT, 6, "Points", {{-1, {60}}}, -1, KRFEM_RESMAPPING_ELEMENT}};
    // Adds what the spec's own lists above leave out: the displacement result, the point values,
    // the transformation and the set. The lambda captures nothing, so it can still be called after
    // this function has returned.
    model.fMore = [](KRFxDatabase& db) {
        zvl::ref<KRFxResultBlock> block = new KRFxResultBlock(&db, 3);
        block->SetName(K("Displacement"));
        block->SetResultType(KRFEM_RESTYPE_DISPLACEMENT);
        block->SetResultID(KRResultID(3, -1));
        block->SetResultMapping(KRFEM_RESMAPPING_NODES);
        block->SetRelativeDisplacementResults(true);
        for (int s : {1, 2})
        {
            KRFxResultState* pState = new KRFxResultState;
            pState->iStateID = s;
            // These are the blocks 31 and 32 filled by the moves above; the IDs have to agree.
            pState->aiValuesBlockIDs = KRFxIntArrayOf({30 + s});
            block->AddState(pState);
        }
        EXPECT_TRUE(block->WriteBlock());
        zvl::ref<KRFxPositionResultValuesBlock> points = new KRFxPositionResultValuesBlock(&db, 60);
        points->SetDimension(1);
        points->SetMapToBlockID(1);
        // Room for two points is made before indices 0 and 1 are set.
        points->Allocate(2);
        points->SetPosition(0, KRVectorFloat(0.1f, 0.2f, 0.3f), 0);
        points->Set1DResult(0, 7.0f, 0);
        points->SetPosition(1, KRVectorFloat(0.4f, 0.5f, 0.6f), 0);
        points->Set1DResult(1, 8.0f, 0);
        EXPECT_TRUE(points->WriteBlock());
        // State 1 uses matrix block 71 with a shift of 1.0, state 2 block 72 with 2.0. Part 2 gets
        // no matrix, and the test expects no shift for it.
        EXPECT_TRUE(WriteKRFxTransformation(db, 1, 7, {{1, {71}}, {2, {72}}},
                                            {{71, 1, false, 1.0}, {72, 1, false, 2.0}}));
        // The quad is listed before the hexahedron on purpose of the check at the end, which
        // expects the items back in part order, 1 and then 2.
        EXPECT_TRUE(WriteKRFxElementSet(db, 1, 8, true, {{2, {201}}, {1, {101}}}));
    };
    return model;
}

// Finds the scalar that was derived from a given result by a given operation. The model never
// assigns an ID to a derived result, so it has to be looked up in the metadata after opening.
// Returns -1 if there is none. Base results are matched by ID alone, which is enough here because
// the model uses no result ID twice.
int KRFxRoundTripDerivedID(const KRDatabaseMetaData& meta, int iBaseID, KRFEMResultDeriveOperation eOperation)
{
    for (int i = 0; i < meta.GetScalars().GetSize(); ++i)
    {
        const KRDataResultInfo* pInfo = meta.GetScalars().GetAt(i);
        if (pInfo && pInfo->GetBaseResultID() == iBaseID && pInfo->GetDeriveOperation() == eOperation)
            return pInfo->GetID();
    }
    return -1;
}

} // namespace

TEST(KRFxRoundTrip, WrittenModelReadsBackThroughTheDatabase)
{
    // The password the fuzz harness opens encrypted seeds with.
    const KRFxArchiveForm encrypted = {"encrypted", true, "fuzz"};
    // The same model goes through all three archive forms with the same expectations, so a failure
    // in one form alone points at storage rather than at the blocks. The trace below names the
    // form in the failure message.
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED, encrypted})
    {
        SCOPED_TRACE(form.pszName);
        const std::string path = KRFxModelArchive("round-trip", form, KRFxRoundTripModel());
        KRDataKRFxInterface* pInterface = new KRDataKRFxInterface;
        // The password goes to the interface before the database opens the file, since opening
        // already needs it.
        if (form.pszPassword) pInterface->SetPassword(K(form.pszPassword));
        zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        KRError error;
        // Assertions that end the test are used wherever later lines depend on the result, as
        // here, where the metadata is dereferenced next.
        ASSERT_TRUE(database->Open(nullptr, &error));
        const KRDatabaseMetaData& meta = *database->GetMetaData();
        ASSERT_EQ(meta.GetStates().GetSize(), 2);
        EXPECT_EQ(meta.GetStates().GetAt(1)->GetName(), K("Loaded"));
        // 0.25 has an exact binary form, so plain equality is right.
        EXPECT_EQ(meta.GetStates().GetAt(1)->GetReferenceValue(), 0.25f);
        const int iVonMises = KRFxRoundTripDerivedID(meta, 4, KRFEM_DERIVE_VON_MISES);
        ASSERT_GE(iVonMises, 0);

        // The spec below stores the addresses of these arrays, so they must outlive every AddState
        // call in the loop.
        KRResultIDArray aScalars, aVectors, aTensors, aElements;
        aScalars.AddGrow(KRResultID(1, -1));
        // The derived scalar is requested by its looked-up ID, next to the stored one.
        aScalars.AddGrow(KRResultID(iVonMises, -1));
        aVectors.AddGrow(KRResultID(2, -1));
        aTensors.AddGrow(KRResultID(4, -1));
        aElements.AddGrow(KRResultID(6, -1));
        KRIntArray aiDisplacements = KRFxIntArrayOf({3});
        KRIntArray aiVisibility = KRFxIntArrayOf({5});
        KRIntArray aiTransformations = KRFxIntArrayOf({7});
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &aScalars;
        spec.m_paVectorResultIDs = &aVectors;
        spec.m_paTensorResultIDs = &aTensors;
        spec.m_paElementResultIDs = &aElements;
        spec.m_paiDisplacementIDs = &aiDisplacements;
        spec.m_paiVisibilityIDs = &aiVisibility;
        spec.m_paiTransformationIDs = &aiTransformations;
        for (int s : {1, 2})
        {
            SCOPED_TRACE(s);
            ASSERT_TRUE(database->AddState(s, spec, false, nullptr, &error));
            const KRDataFEMModel* pModel = database->GetFEMModel(s, 0);
            ASSERT_TRUE(pModel && pModel->GetGeometry());
            const KRDataFEMGeometry& geometry = *pModel->GetGeometry();
            ASSERT_EQ(geometry.GetNumParts(), 2);
            // Parts are fetched by position, not by ID: position 0 is part 1 with the hexahedron,
            // position 1 is part 2 with the quad.
            const KRDataFEMPart& solid = *geometry.GetPart(0);
            ASSERT_EQ(solid.GetNumElements(), 1);
            EXPECT_EQ(geometry.GetPart(1)->GetNumElements(), 1);
            const KRNodes& nodes = *solid.GetNodes();
            ASSERT_EQ(nodes.GetNumNodes(), 8);
            const KRDataScalarResult* pScalar = pModel->GetScalarByID(KRResultID(1, -1));
            const KRDataVectorResult* pVector = pModel->GetVectorByID(KRResultID(2, -1));
            ASSERT_TRUE(pScalar && pScalar->GetPart(0) && pVector && pVector->GetPart(0));
            for (int k = 0; k < 8; ++k)
            {
                // k counts the nodes within the part, while the written values follow the position
                // i in the node block, so every expected value is built from i. In state 2, i = 5
                // must give the scalar 205 and the vector (2, 5, -5).
                const int i = nodes.GetSourceIndex(k);
                const KRVectorFloat written = KRFxNodePosition(1, i);
                EXPECT_EQ(nodes.GetNodePtr()[k], KRVector(written.x, written.y, written.z));
                EXPECT_EQ(pScalar->GetPart(0)->GetResults()->Get(k), 100.0 * s + i);
                EXPECT_EQ(pVector->GetPart(0)->GetVectors()->Get(k), KRVector(s, i, -i));
            }
            const KRDataTensorResult* pTensor = pModel->GetTensorByID(KRResultID(4, -1));
            ASSERT_TRUE(pTensor && pTensor->GetPart(0));
            const KRRealArray& aTensor = *pTensor->GetPart(0)->GetResults();
            ASSERT_EQ(aTensor.GetNumItems(), 6);
            EXPECT_EQ(aTensor.Get(0), static_cast<double>(s));
            EXPECT_EQ(aTensor.Get(5), 6.0);
            const KRDataScalarResult* pVonMises = pModel->GetScalarByID(KRResultID(iVonMises, -1));
            ASSERT_TRUE(pVonMises && pVonMises->GetPart(0));
            const double afTensor[6] = {static_cast<double>(s), 2, 3, 4, 5, 6};
            // The expected value comes from the library's own function, fed with the six
            // components that were written. It is computed rather than stored, so it is compared
            // with float tolerance instead of exactly.
            EXPECT_FLOAT_EQ(static_cast<float>(pVonMises->GetPart(0)->GetResults()->Get(0)),
                            static_cast<float>(KRComputeVonMises(afTensor, 6)));
            const KRDataDisplacements* pMoved = pModel->GetDisplacementsByID(3);
            ASSERT_TRUE(pMoved && pMoved->GetPart(0) && pMoved->GetPart(0)->GetNodes());
            EXPECT_EQ(pMoved->GetPart(0)->GetNodes()->GetNumNodes(), 8);
            const KRDataVisibilityResult* pShown = pModel->GetVisibilityResultByID(5);
            ASSERT_TRUE(pShown && pShown->GetPart(1));
            EXPECT_EQ(pShown->GetPart(1)->GetVisibility()->Get(0), 0);
            const KRDataElementResult* pPoints = pModel->GetElementResultByID(KRResultID(6, -1));
            ASSERT_TRUE(pPoints && pPoints->GetPart(0));
            EXPECT_EQ(pPoints->GetPart(0)->GetNum1DResultPoints(), 2);
            const KRDataTransformations* pMoves = pModel->GetTransformationsByID(7);
            ASSERT_TRUE(pMoves);
            ASSERT_EQ(pMoves->GetNumMatrices(), 2);
            // Element 12 of the matrix is the shift along x. Position 0 is the moved part,
            // position 1 the part without a matrix.
            EXPECT_EQ(pMoves->GetMatrix(0).v[12], static_cast<double>(s));
            EXPECT_EQ(pMoves->GetMatrix(1).v[12], 0.0);
        }
        // Sets are loaded by a call of their own, once, outside the loop over states.
        KRIntArray aiSets = KRFxIntArrayOf({8});
        ASSERT_TRUE(database->AddSets(&aiSets, &error));
        const KRDataSet* pSet = database->GetSetManager()->GetSetByID(8);
        ASSERT_TRUE(pSet);
        ASSERT_EQ(pSet->GetNumItems(), 2);
        EXPECT_EQ(pSet->Get(0).GetPartID(), 1);
        EXPECT_EQ(pSet->Get(1).GetPartID(), 2);
        // The element ID 201 has been resolved to a position within its part, where the quad is
        // the only element.
        EXPECT_EQ(pSet->Get(1).GetElementIndex(), 0);
        if (form.pszPassword)
        {
            // The entries really are encrypted: without the password the
            // archive does not open.
            zvl::ref<KRDatabase> locked(new KRDatabase(new KRDataKRFxInterface));
            locked->SetID(2);
            locked->SetFilenames(asFiles);
            KRError lockedError;
            EXPECT_FALSE(locked->Open(nullptr, &lockedError));
            // The error code is checked too, because a missing or damaged file would also make
            // opening fail.
            EXPECT_EQ(lockedError.GetError(), KRError::KR_ERR_WRONG_PASSWORD);
        }
    }
}
