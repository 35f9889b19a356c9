/*
 * Checks how KRDataKRFInterface spreads stored per-element data over the parts of a geometry built
 * in memory. Each request names the geometry, a result id and a state id; the getter finds the
 * step of that state, reads the blocks it refers to and places their values in one slot per part,
 * matched by element block id. Parts() fixes the slot order that the expectations rely on.
 * Visibility files are written as text, while element results go through the block writers so that
 * they can be tried in each file form and with damaged bytes.
 */
#include "KRFResultsTestSupport.h"

#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KROFEMResultSpec.h"
#include "KRFBlocks/KROKRFPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "Foundation/KROUbyteArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::KRFLog;
using krfres::NewGeometry;
using krfres::Opened;
using krfres::PartDef;

namespace {

// The geometry is passed as a plain pointer, so the tests hold it in a zvl::ref for as long as
// they make requests.
KRFEMResultSpec Spec(KRDataFEMGeometry* pGeometry, int iResultID, int iStateID)
{
    KRFEMResultSpec spec;
    spec.SetFEMGeometry(pGeometry);
    spec.SetResultID(iResultID);
    spec.SetStateID(iStateID);
    return spec;
}

// A part of four elements on element block 2, one of three without ids on
// block 3, and a face-set part.
std::vector<PartDef> Parts()
{
    // The second value is the element block, -1 for the face-set part. The last list holds the
    // element ids, so id 12 is element index 1 of the first part and id 14 is index 3. Reordering
    // the parts would move the slots the tests expect.
    return {{1, 2, 1, {0, 1, 2, 3}, {}, {{0, 1, 2}, {1, 2, 3}, {0, 2, 3}, {0, 1, 3}}, {11, 12, 13, 14}},
            {2, 3, 1, {0, 1, 2}, {}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, {}},
            {3, -1, 4, {0, 1}, {}, {}, {}}};
}

// Puts a fixed beginning before the caller's blocks: states 1 and 2 at steps 1 and 2, and a
// geometry made of element blocks 2 and 3. The element blocks themselves are not in the file; the
// parts come from the geometry in memory.
std::unique_ptr<KRDataKRFInterface> OpenedText(const std::string& name, const std::string& blocks)
{
    const std::string path = krftest::TempPath(name);
    krftest::WriteFile(path, "*KRF-1.00\n*TOVREXSTATEINFO 1\n%STATE_ID 1\n%STEP 1\n%STATE_ID 2\n%STEP 2\n"
                             "*TOVREXGEOMETRY 1\n%STEP 1\n%GEOMETRY_ID 1\n%ELEMENTS\n2\n3\n" +
                                 blocks);
    KRStringArray asFiles;
    asFiles.AddGrow(krftest::Path(path));
    std::unique_ptr<KRDataKRFInterface> pInterface(new KRDataKRFInterface);
    // EXPECT and not ASSERT, since a GoogleTest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(pInterface->Open(asFiles, nullptr, nullptr)) << name;
    return pInterface;
}

using SlotBytes = std::vector<unsigned char>;

// The bytes of each slot; none: the slot is empty.
void ExpectVisibility(const KRDataVisibilityResult& result, const std::vector<SlotBytes>& expected,
                      const std::string& context)
{
    // The slot count is settled first because the loop indexes the result by the expected size. A
    // failing ASSERT leaves this helper only; the calling test goes on with its next case.
    ASSERT_EQ(static_cast<int>(expected.size()), result.GetNumParts()) << context;
    for (size_t p = 0; p < expected.size(); ++p)
    {
        const KRDataPartVisibilityResult* pPart = result.GetPart(static_cast<int>(p));
        if (expected[p].empty())
        {
            EXPECT_EQ(nullptr, pPart) << context << " slot " << p;
            continue;
        }
        ASSERT_TRUE(pPart && pPart->GetVisibility()) << context << " slot " << p;
        const KRUbyteArray& aubVisible = *pPart->GetVisibility();
        ASSERT_EQ(static_cast<int>(expected[p].size()), aubVisible.GetNumItems()) << context << " slot " << p;
        for (size_t j = 0; j < expected[p].size(); ++j)
            EXPECT_EQ(expected[p][j], aubVisible[static_cast<int>(j)]) << context << " slot " << p << " " << j;
    }
}

} // namespace

// A value above one half switches an element away from the default, whichever that is. Invisible
// by default, 0, 1, 0.5, 2 give 0, 1, 0, 1, with exactly 0.5 not switching. Visible by default,
// 0.6, 0.4, 1, 0 also give 0, 1, 0, 1, because there the high values hide.
TEST(KRDataKRFInterfaceElementResults, VisibilitySwitchesElementsAboveOneHalf)
{
    auto pInterface = OpenedText("visibility",
                                 "*RESULTS 30\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #2\n0\n1\n0.5\n2\n"
                                 "*RESULTS 31\n%NO_ID\n%DIMENSION 1\n%PER_NODE #1\n1\n1\n1\n1\n"
                                 "*RESULTS 32\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #3\n1\n"
                                 "*RESULTS 34\n%NO_ID\n%DIMENSION 1\n%PER_ELEMENT #2\n0.6\n0.4\n1\n0\n"
                                 "*TOVREXVISIBILITY 60\n%DEFAULTINVISIBLE\n%STEP 2\n30\n31\n32\n33\n"
                                 "*TOVREXVISIBILITY 61\n%STEP 1\n34\n"
                                 "*TOVREXVISIBILITY 62\n%STEP 1\n30\n34\n");
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(Parts());
    const struct
    {
        int iResultID;
        int iStateID;
        // In result 62, block 30 alone would give 1, 0, 1, 0 and block 34 gives 0, 1, 0, 1. The
        // expected bytes are those of block 34, so the two are not combined. In result 60, block
        // 32 has one value for the three elements of block 3, hence 1, 0, 0.
        std::vector<SlotBytes> slots;
        const char* pszWhat;
    } cases[] = {
        // A node block, a missing block and a face-set part change nothing;
        // elements past the values keep the default.
        {60, 2, {{0, 1, 0, 1}, {1, 0, 0}, {}}, "invisible by default"},
        {60, 1, {{}, {}, {}}, "state before the first step"},
        {61, 1, {{0, 1, 0, 1}, {}, {}}, "visible by default"},
        {62, 1, {{0, 1, 0, 1}, {}, {}}, "the later block on an element block replaces the earlier"},
    };
    for (const auto& c : cases)
    {
        // A new result for each case, so slots filled by the case before cannot pass for this
        // one's.
        zvl::ref<KRDataVisibilityResult> result(new KRDataVisibilityResult);
        ASSERT_TRUE(pInterface->GetVisibility(Spec(geometry.p(), c.iResultID, c.iStateID), result.p(), nullptr, nullptr))
            << c.pszWhat;
        EXPECT_EQ(c.iResultID, result->GetID()) << c.pszWhat;
        ExpectVisibility(*result, c.slots, c.pszWhat);
    }

    KRFLog log;
    KRError error;
    zvl::ref<KRDataVisibilityResult> result(new KRDataVisibilityResult);
    // Id 30 exists, but as a *RESULTS block. The lookup wants a visibility block of that id, so
    // this fails, while the missing block 33 named inside result 60 is passed over.
    EXPECT_FALSE(pInterface->GetVisibility(Spec(geometry.p(), 30, 1), result.p(), nullptr, &error));
    EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
    EXPECT_TRUE(log.Contains("Could not find the block in the KRF file."));
    EXPECT_EQ(0, result->GetNumParts());
}

namespace {

struct Item
{
    int iElementID;
    KRVector position;
    KRVector value; // x only for values
    int iType;
};

// Items name their element by element id, not by index, and are mapped to element block 2. For
// dimension 1 the value is taken from x and the item's vector type is not written.
void WritePositions(KRFParser& writer, int iBlockID, int iDimension, const KRByteColor& color,
                    const std::vector<Item>& items)
{
    KRFPositionResultBlock block(&writer, iBlockID);
    block.SetDimension(iDimension);
    block.SetMappingType(KRF_ITEMREFERENCE_ID);
    block.SetMapToBlockType(1);
    block.SetMapToBlockID(2);
    block.SetVectorColor(color);
    block.SetScalingFactor(1.5f);
    block.Allocate(static_cast<int>(items.size()), true, true);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const int iIndex = static_cast<int>(i);
        EXPECT_TRUE(block.SetPosition(iIndex, items[i].position));
        if (iDimension == 1)
        {
            EXPECT_TRUE(block.Set1DResult(iIndex, static_cast<float>(items[i].value.x), items[i].iElementID));
        }
        else
        {
            EXPECT_TRUE(block.Set3DResult(iIndex, items[i].value, items[i].iElementID));
            EXPECT_TRUE(block.SetVectorType(iIndex, static_cast<KRVectorType>(items[i].iType)));
        }
    }
    EXPECT_TRUE(block.WriteBlock());
}

void WriteElementResultFile(KRFParser& writer)
{
    krfres::WriteStates(writer, 3);
    krfres::WriteGeometry(writer, {}, {2, 3});
    // Element 12 comes twice here and once more in block 72, which tests the collecting of points.
    // Id 99 belongs to no element of the part.
    WritePositions(writer, 70, 1, KRByteColor(10, 20, 30),
                   {{12, KRVector(1, 0, 0), KRVector(5, 0, 0), 1},
                    {99, KRVector(8, 0, 0), KRVector(9, 0, 0), 1},
                    {12, KRVector(2, 0, 0), KRVector(6, 0, 0), 1},
                    {11, KRVector(3, 0, 0), KRVector(7, 0, 0), 1}});
    WritePositions(writer, 71, 3, KRByteColor(1, 2, 3), {{14, KRVector(0, 1, 0), KRVector(1, 2, 3), 101}});
    WritePositions(writer, 72, 1, KRByteColor(40, 50, 60), {{12, KRVector(9, 0, 0), KRVector(8, 0, 0), 1}});
    KRFTovrexPositionResultBlock block(&writer, 80);
    block.SetResultID(80);
    // Step 3 refers to block 73, which is not written, so that asking for state 3 must fail.
    const std::vector<krfres::StepIDs> steps = {{1, {70, 72}}, {2, {71}}, {3, {73}}};
    for (const krfres::StepIDs& s : steps)
    {
        auto* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = s.iStepNumber;
        // State ids equal step numbers, so state 2 in a request means the step with block 71.
        pStep->iStateID = s.iStepNumber;
        for (int iID : s.aiIDs)
            pStep->aiResultBlockIDs.AddGrow(iID);
        EXPECT_TRUE(block.AddStep(pStep));
    }
    EXPECT_TRUE(block.WriteBlock());
}

} // namespace

TEST(KRDataKRFInterfaceElementResults, PointsGoToTheElementsTheyName)
{
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("element-results", form, WriteElementResultFile);
        zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(Parts());
        // Text files give the step block no result id of its own.
        const int iResultID = form.bBinary ? 80 : -1;

        // Two blocks of a step on one element block: points in item order;
        // an unknown element id is dropped.
        zvl::ref<KRDataElementResult> result(new KRDataElementResult);
        ASSERT_TRUE(pInterface->GetElementResult(Spec(geometry.p(), iResultID, 1), result.p(), nullptr, nullptr))
            << form.pszName;
        ASSERT_EQ(3, result->GetNumParts());
        const KRDataPartElementResult* pPart = result->GetPart(0);
        ASSERT_NE(nullptr, pPart) << form.pszName;
        // There is one entry per element of the part, null where the element has no points.
        // Element 11 (index 0) gets 7; element 12 (index 1) gets 5 and 6 from block 70, then 8
        // from block 72.
        ASSERT_EQ(4, pPart->GetNum1DResults());
        ASSERT_TRUE(pPart->Get1DResult(0) && pPart->Get1DResult(1));
        EXPECT_EQ(nullptr, pPart->Get1DResult(2));
        const KRDataElementResult1D& first = *pPart->Get1DResult(0);
        ASSERT_EQ(1, first.GetNumResults());
        EXPECT_EQ(7, first.GetResult(0));
        EXPECT_EQ(KRVector(3, 0, 0), first.GetPosition(0));
        const KRDataElementResult1D& second = *pPart->Get1DResult(1);
        ASSERT_EQ(3, second.GetNumResults());
        const double afExpected[] = {5, 6, 8};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(afExpected[i], second.GetResult(i)) << form.pszName << " " << i;
        // The position stays with its value across blocks: the third point comes from block 72 and
        // lies at x = 9.
        EXPECT_EQ(KRVector(9, 0, 0), second.GetPosition(2));
        EXPECT_EQ(nullptr, result->GetPart(1));
        EXPECT_EQ(nullptr, result->GetPart(2));

        // Vectors with their types, colour and scaling.
        result = new KRDataElementResult;
        ASSERT_TRUE(pInterface->GetElementResult(Spec(geometry.p(), iResultID, 2), result.p(), nullptr, nullptr));
        // Index 3 is element id 14, the one element with a vector in step 2.
        ASSERT_TRUE(result->GetPart(0) && result->GetPart(0)->Get3DResult(3));
        EXPECT_EQ(KRByteColor(1, 2, 3), result->GetPart(0)->GetVectorColor());
        EXPECT_EQ(1.5f, result->GetPart(0)->GetScalingFactor());
        const KRDataElementResult3D& vectors = *result->GetPart(0)->Get3DResult(3);
        ASSERT_EQ(1, vectors.GetNumResults());
        EXPECT_EQ(KRVector(1, 2, 3), vectors.GetResult(0));
        EXPECT_EQ(KR_VECTORTYPE_SYMMETRIC_ARROW, vectors.GetVectorType(0));

        const struct
        {
            int iResultID;
            int iStateID;
            const char* pszMessage;
        } failures[] = {
            {iResultID, 3, "Could not find *POSITIONRESULTS block with ID #73. Referenced by *TOVREXPOSITIONRESULT block with ID #80"},
            {81, 1, "Could not find the block in the KRF file."},
        };
        // Unlike visibility, a missing block inside a step fails the whole request. The result is
        // new each time and must have no parts after the failure, so nothing half read reaches the
        // caller.
        for (const auto& f : failures)
        {
            KRFLog log;
            KRError error;
            result = new KRDataElementResult;
            EXPECT_FALSE(pInterface->GetElementResult(Spec(geometry.p(), f.iResultID, f.iStateID), result.p(), nullptr,
                                                      &error));
            EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError()) << f.pszMessage;
            EXPECT_TRUE(log.Contains(f.pszMessage)) << f.pszMessage;
            EXPECT_EQ(0, result->GetNumParts());
        }
    }
}

TEST(KRDataKRFInterfaceElementResults, DamagedBytesAnywhereNeverBreakTheGetter)
{
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(Parts());
    // Plain and compressed binary. Both keep the step block's own result id, so 80 is the right id
    // to ask for; a text file would need -1.
    for (const FileForm& form : {AllForms()[1], AllForms()[2]})
    {
        krfres::ForEachDamagedCopy("element-damaged", form, WriteElementResultFile, 4242, 300,
                                   [&](KRDataKRFInterface& interface) {
                                       // Asks for each state, so that 1D points, vectors and the
                                       // step with the missing block are all tried on a damaged
                                       // copy.
                                       for (int iState = 1; iState <= 3; ++iState)
                                       {
                                           zvl::ref<KRDataElementResult> result(new KRDataElementResult);
                                           // A damaged copy may be read or refused; living through it is the check.
                                           static_cast<void>(interface.GetElementResult(Spec(geometry.p(), 80, iState),
                                                                                        result.p(), nullptr, nullptr));
                                       }
                                   });
    }
}
