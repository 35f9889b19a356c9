/*
 * Writes small KRF files and checks the step table that KRDataKRFInterface builds when it opens
 * them. Most tests pass lists of Step or state info records to the block writers, let FileOf store
 * the result in each form from AllForms, and run the same expectations on every form; the
 * transformations test composes its text by hand. The lookups work as a chain: GetStepIndex turns
 * a state id into a step index, and GetGeometryID turns that index into a geometry id. Failure
 * cases check the error code together with the logged message.
 */
#include "KRFInterface/KRODataKRFInterface.h"

#include "../KRFBlocks/KRFBlocksTestSupport.h"
#include "Foundation/KROError.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::KRFLog;
using krftest::Path;
using krftest::TempPath;
using krftest::WriteFile;
using krftest::WrittenFile;

namespace {

// One row for the writers below. Only WriteGeometry reads iGeometryID, so scalar steps carry -1
// there; geometry steps in these tests pass an empty name and FLT_MAX as their time.
struct Step
{
    int iNumber;
    const wchar_t* pszName;
    float fTime;
    int iGeometryID;
};

// A new step of a step block; state id = step number, as text files give it.
template <class StepInfo>
StepInfo* NewStep(const Step& s)
{
    // The raw pointer goes on to AddStep in the callers and is not deleted here.
    auto* pStep = new StepInfo;
    pStep->iStepNumber = s.iNumber;
    pStep->iStateID = s.iNumber;
    pStep->sName = KRString(s.pszName);
    pStep->fTime = s.fTime;
    return pStep;
}

// Each step lists one block (element block 10 + n, value block 100 + n), so
// that the text form keeps the steps apart.
void WriteGeometry(KRFParser& writer, int iBlockID, const std::vector<Step>& steps)
{
    KRFTovrexGeometryBlock block(&writer, iBlockID);
    for (const Step& s : steps)
    {
        auto* pStep = NewStep<KRFTovrexGeometryStep>(s);
        pStep->iGeometryID = s.iGeometryID;
        pStep->aiElementBlockIDs.AddGrow(10 + s.iNumber);
        EXPECT_TRUE(block.AddStep(pStep));
    }
    // WriteBlock comes after the loop because the block has to hold its full step list before it
    // is written.
    EXPECT_TRUE(block.WriteBlock());
}

// The scalar block always has id 1, and iGeometryID of the steps is ignored.
void WriteScalar(KRFParser& writer, const std::vector<Step>& steps)
{
    KRFTovrexScalarBlock block(&writer, 1);
    for (const Step& s : steps)
    {
        auto* pStep = NewStep<KRFResultStepInfo>(s);
        pStep->aiResultBlockIDs.AddGrow(100 + s.iNumber);
        EXPECT_TRUE(block.AddStep(pStep));
    }
    EXPECT_TRUE(block.WriteBlock());
}

void WriteStateInfos(KRFParser& writer, int iBlockID, const std::vector<KRFTovrexStateInfo>& infos)
{
    KRFTovrexStateInfoBlock block(&writer, iBlockID);
    // Each record is copied to the heap, as the vector's own elements are const and belong to the
    // caller.
    for (const KRFTovrexStateInfo& info : infos)
        block.AddStateInfo(new KRFTovrexStateInfo(info));
    EXPECT_TRUE(block.WriteBlock());
}

// The reference value is derived from the step number: Info(20, 5, L"again") carries 5.0.
KRFTovrexStateInfo Info(int iStateID, int iStepNumber, const wchar_t* pszName)
{
    KRFTovrexStateInfo info;
    info.m_iStateID = iStateID;
    info.m_iStepNumber = iStepNumber;
    info.m_sName = KRString(pszName);
    info.m_fRefValue = static_cast<float>(iStepNumber);
    return info;
}

// Runs fWrite through WrittenFile under a scratch name and stores the returned bytes under the
// final path. Both names include the form's name, so the forms of one test don't overwrite each
// other. The result is a one-entry file list, ready for Open.
template <class Write>
KRStringArray FileOf(const std::string& name, const FileForm& form, Write fWrite)
{
    const std::string fileName = name + "-" + form.pszName;
    const std::string path = TempPath(fileName);
    WriteFile(path, WrittenFile(fileName + "-written", form.bBinary, form.bCompressed, fWrite));
    KRStringArray asFiles;
    asFiles.AddGrow(Path(path));
    return asFiles;
}

// Copies the name into a std::wstring so that EXPECT_EQ compares text and not pointers. The
// position isn't checked here, so callers assert the table size first.
std::wstring NameAt(const KRDataKRFInterface& interface, int iPosition)
{
    return std::wstring(~interface.GetStateInfos()[static_cast<size_t>(iPosition)].m_sName);
}

} // namespace

// Every step lists a value block: in the text form the steps before the first
// id line are one step, so steps without ids would fold into one.
TEST(KRDataKRFInterfaceSteps, BuildsTheTableFromTheStepBlocks)
{
    for (const FileForm& form : AllForms())
    {
        const KRStringArray asFiles = FileOf("steps-from-blocks", form, [](KRFParser& writer) {
            WriteGeometry(writer, 1, {{1, L"", FLT_MAX, 7}, {3, L"", FLT_MAX, 9}});
            // The scalar block has the most steps, so it names them; step 3
            // is missing from it.
            WriteScalar(writer, {{1, L"load", 0.5f, -1}, {2, L"", 1.0f, -1}, {4, L"four", 4.0f, -1},
                                 {5, L"five", 5.0f, -1}});
        });
        KRDataKRFInterface interface;
        KRError error;
        ASSERT_TRUE(interface.Open(asFiles, nullptr, &error)) << form.pszName;
        // The table runs to the highest step number, 5, although the scalar block lists four steps
        // and the geometry block two.
        ASSERT_EQ(5u, interface.GetStateInfos().size()) << form.pszName;
        EXPECT_EQ(5, interface.GetNumSteps());
        // Step 2 was written with an empty name, so it gets the default one but keeps its time
        // 1.0. Step 3 appears only in the geometry block and therefore has state id -1, a default
        // name and the time -1.
        const struct
        {
            int iStateID;
            const wchar_t* pszName;
            float fTime;
        } expected[] = {{1, L"load", 0.5f}, {2, L"Step : 2", 1.0f}, {-1, L"Step : 3", -1.0f}, {4, L"four", 4.0f},
                        {5, L"five", 5.0f}};
        for (int i = 0; i < 5; ++i)
        {
            const KRFTovrexStateInfo& info = interface.GetStateInfos()[static_cast<size_t>(i)];
            EXPECT_EQ(i + 1, info.m_iStepNumber) << form.pszName << " " << i;
            EXPECT_EQ(expected[i].iStateID, info.m_iStateID) << form.pszName << " " << i;
            EXPECT_EQ(std::wstring(expected[i].pszName), NameAt(interface, i)) << form.pszName << " " << i;
            EXPECT_EQ(expected[i].fTime, info.m_fRefValue) << form.pszName << " " << i;
        }
        // A geometry step stays in force until the next one: step 1 brings geometry 7, which step
        // 2 keeps, and step 3 brings 9, which steps 4 and 5 keep.
        const int aiGeometryIDs[] = {7, 7, 9, 9, 9};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(aiGeometryIDs[i], interface.GetGeometryID(i)) << form.pszName << " " << i;
        // The index -1, which GetStepIndex gives for an unknown state id, is accepted here and
        // yields -1 again.
        EXPECT_EQ(-1, interface.GetGeometryID(-1));
        // State id 4 sits at the zero-based index 3. State id 3 isn't found, since the row of step
        // 3 has the state id -1.
        EXPECT_EQ(3, interface.GetStepIndex(4));
        EXPECT_EQ(-1, interface.GetStepIndex(3));
        EXPECT_EQ(9, interface.GetGeometryID(interface.GetStepIndex(5)));
        // Close forgets the table.
        EXPECT_TRUE(interface.Close());
        EXPECT_EQ(0, interface.GetNumSteps());
        EXPECT_EQ(nullptr, interface.GetStateInfoByID(1));
    }
}

TEST(KRDataKRFInterfaceSteps, StateInfoBlocksGiveTheTableFirstIDKeepsItsPlace)
{
    for (const FileForm& form : AllForms())
    {
        const KRStringArray asFiles = FileOf("steps-stateinfo", form, [](KRFParser& writer) {
            WriteGeometry(writer, 1, {{1, L"", FLT_MAX, -1}});
            // Ids 10, 20 and 30 differ from the step numbers 1, 2 and 3, so a lookup that mixed up
            // the two would show.
            WriteStateInfos(writer, 1, {Info(10, 1, L"ten"), Info(20, 2, L"twenty"), Info(30, 3, L"thirty")});
            // A repeated id overwrites the first record in its place.
            WriteStateInfos(writer, 2, {Info(20, 5, L"again")});
        });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(asFiles, nullptr, nullptr)) << form.pszName;
        ASSERT_EQ(3u, interface.GetStateInfos().size()) << form.pszName;
        EXPECT_EQ(0, interface.GetStepIndex(10));
        // The index follows the step number and not the row: id 20 now has step 5 and gives 4,
        // although the table has just three rows. Such an index must not be used to subscript
        // GetStateInfos.
        EXPECT_EQ(4, interface.GetStepIndex(20));
        EXPECT_EQ(2, interface.GetStepIndex(30));
        EXPECT_EQ(-1, interface.GetStepIndex(2));
        EXPECT_EQ(std::wstring(L"again"), NameAt(interface, 1));
        const KRFTovrexStateInfo* pInfo = interface.GetStateInfoByID(20);
        ASSERT_NE(nullptr, pInfo);
        // Compares addresses: the lookup returns a pointer to the table's own record, not to a
        // copy.
        EXPECT_EQ(&interface.GetStateInfos()[1], pInfo);
        // The geometry step was written with the id -1, and the lookup gives 1, the id of the
        // geometry block itself. The next line gets the same answer for index 4, far past the
        // single geometry step, because that step is still in force.
        EXPECT_EQ(1, interface.GetGeometryID(interface.GetStepIndex(10)));
        EXPECT_EQ(1, interface.GetGeometryID(interface.GetStepIndex(20)));
    }
}

// Pins a mended fault: a huge step number used to size the step table to that
// many records; it now fails the open as a read error.
TEST(KRDataKRFInterfaceSteps, RefusesStepNumbersAboveTheLimit)
{
    // The second case is the smallest number that is refused, so it pins the exact edge of the
    // limit; the first lies far beyond it.
    struct Case
    {
        const char* pszName;
        int iGeometryBlockID;
        int iStepNumber;
        KRError::ErrorCode code;
        const char* pszMessage;
    } cases[] = {
        {"huge-step", 1, 2000000000, KRError::KR_ERR_READ_FAILED, "Step number above the supported limit"},
        {"limit-plus-one", 1, KRDataKRFInterface::kMaxStepNumber + 1, KRError::KR_ERR_READ_FAILED,
         "Step number above the supported limit"},
    };
    for (const FileForm& form : AllForms())
    {
        for (const Case& c : cases)
        {
            const KRStringArray asFiles = FileOf(c.pszName, form, [&](KRFParser& writer) {
                WriteGeometry(writer, c.iGeometryBlockID, {{1, L"", FLT_MAX, -1}});
                WriteScalar(writer, {{1, L"", 0.0f, -1}, {c.iStepNumber, L"", 1.0f, -1}});
            });
            KRDataKRFInterface interface;
            KRError error;
            // Set up before Open so that it is in place when the messages are logged.
            KRFLog log;
            EXPECT_FALSE(interface.Open(asFiles, nullptr, &error)) << c.pszName << " " << form.pszName;
            EXPECT_EQ(c.code, error.GetError()) << c.pszName << " " << form.pszName;
            EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName << " " << form.pszName;
            // Two messages are expected from one failure: the specific cause above and this
            // general one for the step computation.
            EXPECT_TRUE(log.Contains("Error computing step info.")) << c.pszName << " " << form.pszName;
            EXPECT_TRUE(interface.GetStateInfos().empty());
        }
    }
}

// A *TRANSFORMATIONS block with more steps than every step block gives the
// names and times by list position and the state ids 1 .. N; positions at or
// beyond its step count get the default name and no time.
TEST(KRDataKRFInterfaceSteps, TransformationListsNameTheStepsByPosition)
{
    // Four rows of three numbers make one matrix; each step below has one before %ELEMENTS and one
    // after it.
    const std::string matrix = "1 2 3\n4 5 6\n7 8 9\n10 11 12\n";
    const std::string text = "*KRF-1.00\n*TOVREXGEOMETRY 1\n%STEP 1\n%GEOMETRY_ID 3\n*TRANSFORMATIONS 1\n"
                             "%STEP 1\n%STEPNAME \"a\"\n%STEPTIME 0.5\n" +
                             matrix + "%ELEMENTS\n" + matrix + "%STEP 2\n" + matrix + "%ELEMENTS\n" + matrix +
                             "%STEP 4\n%STEPNAME \"d\"\n%STEPTIME 4\n" + matrix + "%ELEMENTS\n" + matrix;
    const std::string path = TempPath("steps-transformations");
    WriteFile(path, text);
    KRStringArray asFiles;
    asFiles.AddGrow(Path(path));
    KRDataKRFInterface interface;
    ASSERT_TRUE(interface.Open(asFiles, nullptr, nullptr));
    // Three steps are listed, but the highest step number is 4, so the table has four rows.
    ASSERT_EQ(4u, interface.GetStateInfos().size());
    // The listed steps 1, 2 and 4 take positions 0, 1 and 2. So "d", written for step 4, names row
    // 3, and row 4 has no list entry left. Row 2 has an entry without a time and shows FLT_MAX,
    // whereas row 4 shows -1.
    const struct
    {
        const wchar_t* pszName;
        float fTime;
    } expected[] = {{L"a", 0.5f}, {L"Step : 2", FLT_MAX}, {L"d", 4.0f}, {L"Step : 4", -1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        const KRFTovrexStateInfo& info = interface.GetStateInfos()[static_cast<size_t>(i)];
        EXPECT_EQ(i + 1, info.m_iStateID) << i;
        EXPECT_EQ(i + 1, info.m_iStepNumber) << i;
        EXPECT_EQ(std::wstring(expected[i].pszName), NameAt(interface, i)) << i;
        EXPECT_EQ(expected[i].fTime, info.m_fRefValue) << i;
        // The single geometry step names geometry 3, which holds for all four rows.
        EXPECT_EQ(3, interface.GetGeometryID(i)) << i;
    }
}

// Only the geometry block with id 1 describes the steps: a file without it
// opens with no steps, and building the table from it fails with code 9.
TEST(KRDataKRFInterfaceSteps, AFileWithoutGeometryBlockOneOpensWithoutSteps)
{
    for (const FileForm& form : AllForms())
    {
        const KRStringArray asFiles = FileOf("no-geometry-1", form, [](KRFParser& writer) {
            WriteGeometry(writer, 2, {{1, L"", FLT_MAX, -1}});
            WriteScalar(writer, {{1, L"", 0.0f, -1}, {2, L"", 1.0f, -1}});
        });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(asFiles, nullptr, nullptr)) << form.pszName;
        // False even though the file does contain a geometry block, since that one has the id 2.
        EXPECT_FALSE(interface.HasGeometry());
        // The two scalar steps alone don't fill the table.
        EXPECT_TRUE(interface.GetStateInfos().empty()) << form.pszName;
        KRError error;
        KRFLog log;
        // Open has succeeded with the same data, so the failure is only visible when the
        // computation is called directly.
        EXPECT_FALSE(interface.ComputeStepInfo(&error)) << form.pszName;
        EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError()) << form.pszName;
        EXPECT_TRUE(log.Contains("No geometry block found in KRF file.")) << form.pszName;
    }
}
