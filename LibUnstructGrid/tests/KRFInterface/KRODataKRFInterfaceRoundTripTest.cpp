// A whole model written by our own writer in each form and read back
// through the database and the interface: what went in comes out, exactly
// from the binary forms and to six significant digits from the text form.
// Properties and textures exist in the binary forms only.

#include "KRFInterfaceFileSupport.h"
#include "KRFResultsTestSupport.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODataSetInfo.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODataStateInfo.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIdentifiers.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROVectorArray.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;

namespace {

// Values with more digits than the text form keeps, of several magnitudes.
const std::vector<KRVector>& Positions()
{
    // The order of this table matters: a node's place here, 0 to 5, is its position in node block
    // 1, the number that the connectivity below uses and that ExpectGeometry looks up again
    // through GetSourceIndex. The points form two rows of three, 0 to 2 at the bottom and 3 to 5
    // at the top.
    static const std::vector<KRVector> s_positions = {
        {0.0, 0.0, 0.0},          {1.23456789, 0.0, -2.5e-4}, {2.46913578, 0.1, 0.0},
        {0.0, 1.0e-3, 3.14159265}, {1.23456789, 1.0, 1234.5678}, {2.46913578, 1.0, -98765.4321}};
    return s_positions;
}

// Two quads side by side, four node positions per element, counted from 0: 0-1-4-3 and 1-2-5-4, so
// they share the edge between nodes 1 and 4.
const int kQuads[] = {0, 1, 4, 3, 1, 2, 5, 4};
// The element ids lie well away from the positions 0 and 1, so a reader that mixed up id and
// position would fail the comparison in ExpectGeometry.
const int kQuadIDs[] = {11, 12};
// The beam joins opposite corners, so its part uses two nodes that are not neighbours in the block
// and that the quads use too. A part that numbered its nodes without regard to the source would
// show up here.
const int kBeam[] = {0, 5};
const int kBeamIDs[] = {21};
const wchar_t* const kStateNames[] = {L"Initial", L"Loaded", L"Final"};
const int kScalarID = 5, kVectorID = 6, kDisplacementID = 7, kSetID = 4;

// Node value of state s (1..3) at node n.
float ScalarValue(int s, int n)
{
    // States lie 1000 apart and nodes about 0.123, so a value taken from the wrong state or node
    // cannot pass for the right one, even within the text form's tolerance of about 0.015 at 3000.
    // State 2, node 3 gives 2000 + 0.37037 - 0.000033, about 2000.37034.
    return static_cast<float>(s * 1000.0 + n * 0.123456789 - 3.3e-5);
}

KRVector VectorValue(int s, int n)
{
    // For state 2, node 3 this gives x = 0.2 + 0.003 = 0.203, y = -4/3 and z = 3 * 2 * 12.3456789,
    // about 74.0741. y depends on the state alone; x and z tell the nodes apart, and z is 0 at
    // node 0 in each state.
    return KRVector(s * 0.1 + n * 1.0e-3, -s * 2.0 / 3.0, n * s * 12.3456789);
}

void WriteNodesAndElements(KRFParser& writer)
{
    // Node and element blocks are made with new, written and then added to the writer, and they
    // are not deleted here. The set, texture, state and property blocks further down live on the
    // stack and are only written.
    auto* pNodes = new KRFNodeBlock(&writer, 1);
    KRVectorArray aNodes;
    for (const KRVector& v : Positions())
        aNodes.AddGrow(v);
    // Connectivity in kQuads and kBeam refers to the nodes by their position in this array.
    pNodes->SetNodes(aNodes, nullptr);
    EXPECT_TRUE(pNodes->WriteBlock());
    EXPECT_TRUE(writer.AddBlock(pNodes));

    const struct
    {
        int iBlockID;
        int iPartID;
        KRFEMElementType type;
        const int* piConnects;
        const int* piIDs;
        int iNumElements;
    } blocks[] = {{2, 1, KRFEM_QUADS, kQuads, kQuadIDs, 2}, {3, 2, KRFEM_BEAMS, kBeam, kBeamIDs, 1}};
    for (const auto& b : blocks)
    {
        auto* pBlock = new KRFElementBlock(&writer, b.iBlockID);
        pBlock->SetNodeBlockID(1);
        pBlock->SetPartID(b.iPartID);
        // The count is in elements, not in connectivity entries: 2 for the eight numbers of kQuads
        // and 1 for the two of kBeam.
        EXPECT_TRUE(pBlock->AddElements(b.type, b.piConnects, b.iNumElements, b.piIDs, -1, -1));
        EXPECT_TRUE(pBlock->WriteBlock());
        EXPECT_TRUE(writer.AddBlock(pBlock));
    }
}

void WriteStateRecords(KRFParser& writer)
{
    KRFTovrexStateInfoBlock block(&writer, 1);
    for (int s = 1; s <= 3; ++s)
    {
        // The record is handed to the block by pointer and not deleted here, so a new one is made
        // for each state rather than one being reused.
        auto* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = s;
        pInfo->m_iStepNumber = s;
        pInfo->m_sName = KRString(kStateNames[s - 1]);
        // The values 0.25, 0.5 and 0.75 are exact in binary and have at most two decimals, so they
        // survive the text form too. ExpectDirectory can therefore compare them the same way in
        // all forms.
        pInfo->m_fRefValue = 0.25f * static_cast<float>(s);
        EXPECT_TRUE(block.AddStateInfo(pInfo));
    }
    EXPECT_TRUE(block.WriteBlock());
}

// Per state one *RESULTS block of each kind: scalars 10 + s, vectors 20 + s,
// displacements 30 + s, all per node of block 1.
void WriteResults(KRFParser& writer)
{
    for (int s = 1; s <= 3; ++s)
    {
        // The lists start empty for each state, and afVectors holds x, y, z of one node after the
        // other: 6 scalars and 18 vector components per state.
        std::vector<float> afScalars, afVectors;
        for (int n = 0; n < 6; ++n)
        {
            afScalars.push_back(ScalarValue(s, n));
            const KRVector v = VectorValue(s, n);
            afVectors.insert(afVectors.end(), {static_cast<float>(v.x), static_cast<float>(v.y),
                                               static_cast<float>(v.z)});
        }
        krfres::WriteValues(writer, {10 + s, 1, KRF_RESULT_PER_NODE, 1, afScalars, {}});
        krfres::WriteValues(writer, {20 + s, 3, KRF_RESULT_PER_NODE, 1, afVectors, {}});
        // The displacement block carries the same numbers as the vector block, which lets
        // ExpectResults derive both expectations from VectorValue.
        krfres::WriteValues(writer, {30 + s, 3, KRF_RESULT_PER_NODE, 1, afVectors, {}});
    }
    KRFTovrexScalarBlock scalar(&writer, kScalarID);
    scalar.SetName(KRString(L"Pressure"));
    // Each pair ties a step to the value block written for it above: step 1 to block 11, step 2 to
    // 12, step 3 to 13. If the 10 + s numbering in the loop changes, these lists must change with
    // it, as must those for vectors and displacements.
    krfres::WriteStepBlock(kScalarID, {{1, {11}}, {2, {12}}, {3, {13}}}, &scalar);
    KRFTovrexVectorBlock vector(&writer, kVectorID);
    vector.SetName(KRString(L"Velocity"));
    krfres::WriteStepBlock(kVectorID, {{1, {21}}, {2, {22}}, {3, {23}}}, &vector);
    KRFTovrexDisplacementBlock displacement(&writer, kDisplacementID);
    displacement.SetName(KRString(L"Displacement"));
    // Marks the stored vectors as offsets from the node, not as new positions. The displaced-node
    // check in ExpectResults adds the vector to the loaded node and relies on this flag.
    displacement.SetRelativeDisplacementResults(true);
    krfres::WriteStepBlock(kDisplacementID, {{1, {31}}, {2, {32}}, {3, {33}}}, &displacement);
}

// The second quad and the beam.
void WriteSet(KRFParser& writer)
{
    KRFSetBlock block(&writer, 1);
    // The set id, 4, is what the directory and the state spec use; it differs from the id of the
    // block that holds the set, 1.
    block.SetSetID(kSetID);
    block.SetName(KRString(L"Top"));
    // Items are positions within their element block, not element ids. With ids the same set would
    // have to name 12 and 21 instead of 1 and 0.
    block.SetItemsSpecifiedAsIDs(false);
    const int iQuad = 1, iBeam = 0;
    // The last argument is the element block the item belongs to: position 1 of block 2 is the
    // second quad, position 0 of block 3 the beam. They are read back as part 1, element 1 and
    // part 2, element 0.
    EXPECT_TRUE(block.AddItems(&iQuad, 1, 2));
    EXPECT_TRUE(block.AddItems(&iBeam, 1, 3));
    EXPECT_TRUE(block.WriteBlock());
}

// A part colour and a texture of 2 x 1 pixels that it names.
void RoundTripWriteSettings(KRFParser& writer)
{
    KRFTextureBlock texture(&writer, 1);
    texture.SetName(KRString(L"steel"));
    texture.SetSize(2, 1);
    texture.SetImageCategory(0);
    // Two pixels of three bytes each. The array is handed over by pointer and not deleted here.
    // Its six values all differ, so swapped channels or pixels would be noticed.
    unsigned char* pubData = new unsigned char[6]{200, 10, 20, 30, 40, 250};
    texture.SetTextureData(pubData);
    EXPECT_TRUE(texture.WriteBlock());

    const struct
    {
        int iBlockID;
        int iClass;
        std::vector<int> context;
    } groups[] = {{1, 102, {1}}, {2, KR_CT_PART_ATTRIBUTES, {1, 2, 0, 1}}};
    for (const auto& g : groups)
    {
        KRFPropertiesBlock block(&writer, g.iBlockID);
        KRLegacyPropertyGroupAPI& group = *block.GetProperties();
        group.SetClassType(g.iClass);
        // The place in the list is the context index, so the part attributes group gets 1 at index
        // 3, the entry that ExpectSettings reads back.
        for (size_t i = 0; i < g.context.size(); ++i)
            group.SetContext(static_cast<int>(i), g.context[i]);
        if (g.iClass == KR_CT_PART_ATTRIBUTES)
        {
            // The name must equal the one given to the texture block above, as the name is the
            // only link between the two made here.
            group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_NAME, KRString(L"steel"), false);
            group.AddByteColor(KR_PC_PA_DIFFUSE_FRONT, KRByteColor(12, 34, 56), false);
        }
        EXPECT_TRUE(block.WriteBlock());
    }
}

void WriteRoundTripModel(KRFParser& writer, bool bSettings)
{
    WriteNodesAndElements(writer);
    // Lists the element blocks 2 and 3 written just before; the parts that ExpectGeometry looks
    // for come from these two.
    krfres::WriteGeometry(writer, {}, {2, 3});
    WriteStateRecords(writer);
    WriteResults(writer);
    WriteSet(writer);
    if (bSettings)
        RoundTripWriteSettings(writer);
}

// The text form keeps six significant digits.
void ExpectNear(double expected, double actual, bool bExact, const std::string& context)
{
    // A binary form must give back the very same float. For text, half a unit in the sixth digit
    // is at most 5e-6 of the value, the worst case being a number that starts with 1.00000.
    // 1234.5678 becomes 1234.57, off by 0.0022 with 0.0062 allowed. An expected 0 leaves only
    // 1e-30, so it has to come back as 0.
    if (bExact)
        EXPECT_EQ(static_cast<float>(expected), static_cast<float>(actual)) << context;
    else
        EXPECT_NEAR(expected, actual, 5e-6 * std::fabs(expected) + 1e-30) << context;
}

void ExpectNear(const KRVector& expected, const KRVector& actual, bool bExact, const std::string& context)
{
    ExpectNear(expected.x, actual.x, bExact, context + " x");
    ExpectNear(expected.y, actual.y, bExact, context + " y");
    ExpectNear(expected.z, actual.z, bExact, context + " z");
}

// The float a binary file stores for a position.
KRVector Stored(const KRVector& v)
{
    // Positions and vectors are computed in double but kept as float, so comparing with the
    // unrounded double would fail where an exact or nearly exact match is asked for. -98765.4321,
    // for example, has no exact float.
    return KRVector(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Part 1 holds the quads, part 2 the beam; each part's nodes are those its
// elements use, their source indices being node positions in block 1.
void ExpectGeometry(const KRDataFEMGeometry& geometry, bool bExact, const std::string& context)
{
    // The loops below index parts, nodes and elements, so the counts and pointers they depend on
    // are asserted first. An ASSERT leaves only this helper, not the test that called it, and it
    // needs a function returning void, as the helpers here are.
    ASSERT_EQ(2, geometry.GetNumParts()) << context;
    const struct
    {
        int iPartID;
        const int* piConnects;
        const int* piIDs;
        int iNumElements;
        int iNodesPerElement;
    } parts[] = {{1, kQuads, kQuadIDs, 2, 4}, {2, kBeam, kBeamIDs, 1, 2}};
    for (int p = 0; p < 2; ++p)
    {
        const KRDataFEMPart* pPart = geometry.GetPart(p);
        const std::string partContext = context + " part " + std::to_string(p);
        ASSERT_NE(nullptr, pPart) << partContext;
        EXPECT_EQ(parts[p].iPartID, pPart->GetID()) << partContext;
        const KRNodes* pNodes = pPart->GetNodes();
        // Nodes are numbered afresh within a part, so each is compared through its source index: a
        // beam node with source index 5 must lie at Positions()[5], whatever its number in the
        // part.
        for (int i = 0; i < pPart->GetNumNodes(); ++i)
            ExpectNear(Stored(Positions()[pNodes->GetSourceIndex(i)]), pNodes->Get(i), bExact,
                       partContext + " node " + std::to_string(i));
        const KRDataFEMElements* pElements = pPart->GetElements();
        ASSERT_NE(nullptr, pElements) << partContext;
        ASSERT_EQ(parts[p].iNumElements, pElements->GetNumElements()) << partContext;
        for (int e = 0; e < parts[p].iNumElements; ++e)
        {
            EXPECT_EQ(parts[p].piIDs[e], pElements->GetElementID(e)) << partContext;
            ASSERT_EQ(parts[p].iNodesPerElement, pElements->GetNumElementNodes(e)) << partContext;
            // The element holds node numbers local to the part; mapping them back through the
            // source index makes them comparable with what was written. For the second quad's
            // third node, e = 1 and k = 2 select kQuads[6], which is 5.
            const int* piNodes = pElements->GetElementNodes(e);
            for (int k = 0; k < parts[p].iNodesPerElement; ++k)
                EXPECT_EQ(parts[p].piConnects[e * parts[p].iNodesPerElement + k],
                          pNodes->GetSourceIndex(piNodes[k]))
                    << partContext << " element " << e << " node " << k;
        }
    }
}

void ExpectResults(const KRDataFEMModel& model, int s, bool bExact, const std::string& context)
{
    const KRDataFEMGeometry& geometry = *model.GetGeometry();
    // The results are looked up under the same ids that the test puts in its state spec; one that
    // was not asked for there could not be expected in the model.
    const KRDataScalarResult* pScalar = model.GetScalarByID(KRResultID(kScalarID, -1));
    const KRDataVectorResult* pVector = model.GetVectorByID(KRResultID(kVectorID, -1));
    const KRDataDisplacements* pDisplacement = model.GetDisplacementsByID(kDisplacementID);
    ASSERT_TRUE(pScalar && pVector && pDisplacement) << context;
    for (int p = 0; p < geometry.GetNumParts(); ++p)
    {
        // Results are held per part and run parallel to the part's nodes, so value i belongs to
        // node i. Nodes 0 and 5 are used by both parts, and their results must therefore appear in
        // both.
        const KRNodes* pNodes = geometry.GetPart(p)->GetNodes();
        const KRDataPartScalarResult* pScalars = pScalar->GetPart(p);
        const KRDataPartVectorResult* pVectors = pVector->GetPart(p);
        const KRDataPartDisplacements* pDisplaced = pDisplacement->GetPart(p);
        // The order within the condition matters: GetNodes is called only once pDisplaced is known
        // not to be null.
        ASSERT_TRUE(pScalars && pVectors && pDisplaced && pDisplaced->GetNodes()) << context << " part " << p;
        ASSERT_EQ(pNodes->GetNumNodes(), pScalars->GetNumResults()) << context << " part " << p;
        ASSERT_EQ(pNodes->GetNumNodes(), pVectors->GetNumVectors()) << context << " part " << p;
        ASSERT_EQ(pNodes->GetNumNodes(), pDisplaced->GetNodes()->GetNumNodes()) << context << " part " << p;
        for (int i = 0; i < pNodes->GetNumNodes(); ++i)
        {
            // The source index picks the written value, since i counts within the part while
            // ScalarValue and VectorValue expect the position in node block 1.
            const int n = pNodes->GetSourceIndex(i);
            const std::string nodeContext = context + " part " + std::to_string(p) + " node " + std::to_string(i);
            ExpectNear(ScalarValue(s, n), pScalars->GetValue(i), bExact, nodeContext + " scalar");
            ExpectNear(Stored(VectorValue(s, n)), pVectors->GetVector(i), bExact, nodeContext + " vector");
            // Relative displacements: the loaded node moved by the vector.
            const KRVector moved = pNodes->Get(i) + Stored(VectorValue(s, n));
            const KRVector& displaced = pDisplaced->GetNodes()->Get(i);
            // The sum starts from the loaded node, so rounding of the position in the text form
            // does not count as an error here. The added 1.0 keeps some tolerance where node and
            // vector almost cancel or the sum is small: a moved value of 0.1 is allowed 5.5e-6.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(moved[c], displaced[c], bExact ? 1e-9 : 5e-6 * (std::fabs(moved[c]) + 1.0))
                    << nodeContext << " displaced " << c;
        }
    }
}

// Called straight after Open and before a state is added, so what it checks has to come from
// opening the file alone.
void ExpectDirectory(const KRDatabaseMetaData& meta, const std::string& context)
{
    ASSERT_EQ(3, meta.GetStates().GetSize()) << context;
    for (int s = 1; s <= 3; ++s)
    {
        const KRDataStateInfo* pState = meta.GetStates().GetAt(s - 1);
        EXPECT_EQ(s, pState->GetID()) << context;
        // Both sides are turned into std::wstring so that the characters are compared and not the
        // pointers.
        EXPECT_EQ(std::wstring(kStateNames[s - 1]), std::wstring(~pState->GetName())) << context;
        EXPECT_FLOAT_EQ(0.25f * static_cast<float>(s), static_cast<float>(pState->GetReferenceValue())) << context;
    }
    const struct
    {
        const KRDataResultInfoINPArray* paInfos;
        int iID;
        // The three result kinds share one array type, so one loop can check them: a single entry
        // of each kind, with its id and name.
        const wchar_t* pszName;
    } results[] = {{&meta.GetScalars(), kScalarID, L"Pressure"},
                   {&meta.GetVectors(), kVectorID, L"Velocity"},
                   {&meta.GetDisplacements(), kDisplacementID, L"Displacement"}};
    for (const auto& r : results)
    {
        ASSERT_EQ(1, r.paInfos->GetSize()) << context << " " << r.iID;
        EXPECT_EQ(r.iID, r.paInfos->GetAt(0)->GetID()) << context;
        EXPECT_EQ(std::wstring(r.pszName), std::wstring(~r.paInfos->GetAt(0)->GetName())) << context;
    }
    ASSERT_EQ(1, meta.GetSets().GetSize()) << context;
    EXPECT_EQ(kSetID, meta.GetSets().GetAt(0)->GetID()) << context;
    EXPECT_EQ(L"Top", std::wstring(~meta.GetSets().GetAt(0)->GetName())) << context;
}

void ExpectSettings(KRDataKRFInterface& interface, const std::string& context)
{
    // Groups and images are received into objects made here; the interface fills both in one call.
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    const zvl::ref<KRImageCollection> pImages(new KRImageCollection);
    ASSERT_TRUE(interface.GetLegacyProperties(pViewCase.p(), pImages.p())) << context;
    ASSERT_EQ(2, pViewCase->GetNumGroups()) << context;
    const KRLegacyPropertyGroupAPI* pPart = pViewCase->GetGroup(1);
    EXPECT_EQ(KR_CT_PART_ATTRIBUTES, pPart->GetClassType()) << context;
    EXPECT_EQ(1, pPart->GetContext(3)) << context;
    // The colour passed in differs from the written one in each channel, so it could not be taken
    // for a colour that was read.
    const KRByteColor color = pPart->GetByteColorByID(KR_PC_PA_DIFFUSE_FRONT, KRByteColor(0, 0, 0));
    EXPECT_EQ((std::vector<int>{12, 34, 56}), (std::vector<int>{color.r, color.g, color.b})) << context;
    ASSERT_EQ(1, pImages->GetNumImages()) << context;
    const KRRGBImage* pImage = pImages->GetImage(0);
    EXPECT_EQ(L"steel", std::wstring(~pImage->GetName())) << context;
    // The size is asserted before the pixels are read, because the comparison below takes exactly
    // 2 * 1 * 3 = 6 bytes from the image pointer.
    ASSERT_EQ(2, pImage->GetSize().width) << context;
    ASSERT_EQ(1, pImage->GetSize().height) << context;
    const unsigned char* pubPixels = pImage->GetImageDataPtr();
    EXPECT_EQ((std::vector<int>{200, 10, 20, 30, 40, 250}),
              (std::vector<int>(pubPixels, pubPixels + 6)))
        << context;
}

} // namespace

TEST(KRDataKRFInterfaceRoundTrip, WrittenModelReadsBackThroughTheDatabase)
{
    for (const FileForm& form : AllForms())
    {
        const std::string context = form.pszName;
        const bool bExact = form.bBinary;
        // The form's binary flag also decides whether settings are written, matching the check at
        // the end of the loop that reads them back only from binary files.
        const std::string path = krftest::WrittenPath(
            "round-trip", form, [&](KRFParser& writer) { WriteRoundTripModel(writer, form.bBinary); });
        // The database gets the interface by pointer and nothing here deletes it. The raw pointer
        // is kept because ExpectSettings talks to the interface directly, while the database is
        // still in scope.
        auto* pInterface = new KRDataKRFInterface;
        zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
        database->SetID(1);
        database->SetFilenames(krftest::FileList(path));
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << context;
        ExpectDirectory(*database->GetMetaData(), context);

        // The spec only holds pointers to these four lists, so they must stay alive and in place
        // until the last AddState call. They sit beside the spec, outside the state loop, and
        // serve all three states.
        KRResultIDArray aScalars, aVectors;
        aScalars.AddGrow(KRResultID(kScalarID, -1));
        aVectors.AddGrow(KRResultID(kVectorID, -1));
        KRIntArray aiDisplacements, aiSets;
        aiDisplacements.AddGrow(kDisplacementID);
        aiSets.AddGrow(kSetID);
        KRStateSpec spec;
        spec.m_paScalarResultIDs = &aScalars;
        spec.m_paVectorResultIDs = &aVectors;
        spec.m_paiDisplacementIDs = &aiDisplacements;
        spec.m_paiSetIDs = &aiSets;
        // States are added one after the other to the same open database, and each is checked at
        // once. The geometry must come out the same for all three, while the results have to
        // follow s.
        for (int s = 1; s <= 3; ++s)
        {
            const std::string stateContext = context + " state " + std::to_string(s);
            ASSERT_TRUE(database->AddState(s, spec, false, nullptr, &error)) << stateContext;
            const KRDataFEMModel* pModel = database->GetFEMModel(s, 0);
            ASSERT_NE(nullptr, pModel) << stateContext;
            ASSERT_NE(nullptr, pModel->GetGeometry()) << stateContext;
            ExpectGeometry(*pModel->GetGeometry(), bExact, stateContext);
            ExpectResults(*pModel, s, bExact, stateContext);
        }

        // The set is not part of a state's model but is fetched from the database's set manager,
        // after the states whose spec asked for it.
        const KRDataSet* pSet = database->GetSetManager()->GetSetByID(kSetID);
        ASSERT_NE(nullptr, pSet) << context;
        std::vector<std::pair<int, int>> items;
        for (const KRDataSetItem& item : pSet->itemSet())
            items.emplace_back(item.GetPartID(), item.GetElementIndex());
        EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {2, 0}}), items) << context;

        if (form.bBinary)
            ExpectSettings(*pInterface, context);
    }
}
