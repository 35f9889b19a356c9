// The directory of a native file as the database reads it: files written by
// our own block writers in the three forms, opened through a database.

#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "../KRF/KRFBriskTestSupport.h"
#include "KRFInterfaceTestSupport.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "KRF/KROKRFBriskRecords.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFInternalStringBlock.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFSetBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexPositionResultBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexTransformationBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::FileList;
using krftest::KRFLog;
using krftest::TempPath;
using krftest::WriteFile;
using krftest::WriteGeometry;

namespace {

// Casts each wide character to one byte, which keeps plain ASCII names intact and would garble
// others. A null text pointer gives an empty string, so unset names can be compared with "".
std::string Narrow(const KRString& s)
{
    std::string out;
    for (const wchar_t* p = ~s; p && *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

// Copies the array into a vector so that gtest can compare it as a whole and print both sides on
// failure. An empty array gives an empty range and so an empty vector.
std::vector<int> Vec(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// Writes one hexahedron over node block 1. A part id of -1 or an empty name stands for an unset
// one, for which the directory has to find a substitute.
void WriteElements(KRFParser& writer, int iBlockID, int iPartID, const wchar_t* pszName)
{
    KRFElementBlock block(&writer, iBlockID);
    block.SetNodeBlockID(1);
    block.SetPartID(iPartID);
    block.SetName(KRString(pszName));
    const int aiHexahedron[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(block.AddElements(KRFEM_HEXAHEDRONS, aiHexahedron, 1, nullptr, -1, -1));
    EXPECT_TRUE(block.WriteBlock());
}

// The mapping codes used by the tests show up in the expected results: 0 becomes a mapping per
// node, 1 per element and 3 per element node. The dimension is 1 for scalars and 3 for vectors.
void WriteValues(KRFParser& writer, int iBlockID, int iMapping, int iDimension)
{
    KRFResultBlock block(&writer, iBlockID);
    block.SetDimension(iDimension);
    block.SetMappingType(iMapping);
    // Block 10 is the element block that each model calling this helper writes, so a model with
    // another block id could not use the helper as it stands.
    block.SetMapToBlockID(10);
    const float afValues[] = {1.0f, 2.0f, 3.0f};
    // One result is written. With dimension 3 it takes all three floats, with dimension 1 just the
    // first, so one array serves both.
    EXPECT_TRUE(block.SetResults(afValues, 1, nullptr));
    EXPECT_TRUE(block.WriteBlock());
}

// Steps 1 .. names.size(), each listing the value blocks given.
template <class Block>
void FillSteps(Block& block, const std::vector<const wchar_t*>& names, const std::vector<int>& aiValueBlocks)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        // State id and step number are the same here, and the time is half the step: four names
        // give steps 1 to 4 at 0.5, 1, 1.5 and 2. The tests that expect reference values rely on
        // this. The block receives the step by pointer and nothing here deletes it.
        auto* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = static_cast<int>(i) + 1;
        pStep->iStateID = pStep->iStepNumber;
        pStep->sName = KRString(names[i]);
        pStep->fTime = 0.5f * static_cast<float>(i + 1);
        for (int iID : aiValueBlocks)
            pStep->aiResultBlockIDs.AddGrow(iID);
        EXPECT_TRUE(block.AddStep(pStep));
    }
}

// Writes a result block of the given type with unnamed steps. The type has to be named at the
// call, as it does not follow from the arguments. fSet runs after the steps are in and just before
// the write, so whatever it sets on the block still reaches the file.
template <class Block>
void WriteStepBlock(KRFParser& writer, int iBlockID, const wchar_t* pszName, int iSteps,
                    const std::vector<int>& aiValueBlocks, const std::function<void(Block&)>& fSet = nullptr)
{
    Block block(&writer, iBlockID);
    block.SetName(KRString(pszName));
    FillSteps(block, std::vector<const wchar_t*>(static_cast<size_t>(iSteps), L""), aiValueBlocks);
    // The default nullptr makes an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (fSet)
        fSet(block);
    EXPECT_TRUE(block.WriteBlock());
}

// Two element parts, two geometries (steps 1 and 3), four states named by
// the first scalar, values per element and per node, two scalars, two
// vectors, a transformation and a set.
void WriteModel(KRFParser& writer)
{
    krftest::WriteNodeBlock(writer, 8, false);
    WriteElements(writer, 10, 5, L"shell");
    // This part has neither id nor name, to exercise the numbering by position: as the second part
    // of geometry 7 it is expected as id 2, "Part 2".
    WriteElements(writer, 11, -1, L"");
    // Geometry 7 starts at step 1 with element blocks 10 and 11, geometry 9 at step 3 with block
    // 10 alone. Steps 2 and 4 have no entry of their own and take the one before them, so the four
    // states get geometries 7, 7, 9, 9.
    WriteGeometry(writer, 1, {{1, 7, {}, {10, 11}}, {3, 9, {}, {10}}});
    WriteValues(writer, 100, 1, 1);
    WriteValues(writer, 101, 0, 1);
    WriteValues(writer, 102, 0, 3);
    WriteValues(writer, 103, 1, 3);
    {
        KRFTovrexScalarBlock block(&writer, 1);
        block.SetName(KRString(L"Stress"));
        // No other block of this model names its steps, so the state names expected later can come
        // only from here. They also contain "Time", which the check for a transient solution
        // needs.
        FillSteps(block, {L"Time 0.5", L"Time 1", L"Time 1.5", L"Time 2"}, {100});
        EXPECT_TRUE(block.WriteBlock());
    }
    // The element values, block 100, are listed before the node values, block 101. The directory
    // must still report a mapping per node, so the choice cannot depend on the order of the list.
    WriteStepBlock<KRFTovrexScalarBlock>(writer, 2, L"Temperature", 4, {100, 101});
    WriteStepBlock<KRFTovrexVectorBlock>(writer, 3, L"Velocity", 4, {102});
    WriteStepBlock<KRFTovrexVectorBlock>(writer, 4, L"Flux", 4, {103});
    // Value block 200 is not written, yet the transformation must be listed: the directory takes
    // its id and name without needing the values. Its two steps also leave the number of states at
    // the four that the scalars give.
    WriteStepBlock<KRFTovrexTransformationBlock>(writer, 6, L"Rotation", 2, {200});
    KRFSetBlock set(&writer, 1);
    // The set id differs from the block id 1, and the directory is expected to show 12.
    set.SetSetID(12);
    set.SetName(KRString(L"welds"));
    set.SetItemsSpecifiedAsIDs(false);
    EXPECT_TRUE(set.SetItemType(KR_ITEM_ELEMENT));
    // With ids switched off above, 0 is the index of the item, here the only element of block 10.
    EXPECT_TRUE(set.AddItem(0, 10));
    EXPECT_TRUE(set.WriteBlock());
}

// Gives each context item its own index as value, so a group has a full context before it is
// written. The class type must be set first, because the number of items is asked for that type.
void SetContext(KRLegacyPropertyGroupAPI& group)
{
    for (int i = 0; i < KRLegacyPropertyGroupAPI::GetNumContextItems(group.GetClassType()); ++i)
        group.SetContext(i, i);
}

// One expected part. The name is compared with a std::string, so the characters count and not the
// pointer.
struct PartExpect
{
    int iID;
    const char* pszName;
};

// Compares the parts in order, not as a set, so a changed part order fails too. A wrong count ends
// the helper before the loop could index past the array; the calling test goes on.
void ExpectParts(const KRDataFEMGeometryInfo& info, const std::vector<PartExpect>& parts, const std::string& context)
{
    ASSERT_EQ(static_cast<int>(parts.size()), info.GetParts().GetSize()) << context;
    for (size_t j = 0; j < parts.size(); ++j)
    {
        const KRDataFEMPartInfo* pPart = info.GetParts().GetAt(static_cast<int>(j));
        EXPECT_EQ(parts[j].iID, pPart->GetID()) << context << " part " << j;
        EXPECT_EQ(parts[j].pszName, Narrow(pPart->GetName())) << context << " part " << j;
    }
}

// One expected entry of a result list. Tests write whole lists of these as nested braces, in the
// order the directory should have.
struct ResultExpect
{
    int iID;
    const char* pszName;
    KRFEMResultType eType;
    KRFEMResultMappingType eMapping;
};

// Checks count, order, id, name, type and mapping of a result list. Every list of the directory
// goes through the same check, so a result that lands in the wrong list is caught by the count or
// by its type.
void ExpectResults(const KRDataResultInfoINPArray& infos, const std::vector<ResultExpect>& expected,
                   const std::string& context)
{
    ASSERT_EQ(static_cast<int>(expected.size()), infos.GetSize()) << context;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const KRDataResultInfo* pInfo = infos.GetAt(static_cast<int>(i));
        EXPECT_EQ(expected[i].iID, pInfo->GetID()) << context << " " << i;
        EXPECT_EQ(expected[i].pszName, Narrow(pInfo->GetName())) << context << " " << i;
        EXPECT_EQ(expected[i].eType, pInfo->GetResultType()) << context << " " << i;
        EXPECT_EQ(expected[i].eMapping, pInfo->GetMappingType()) << context << " " << i;
    }
}

// The file opens, but its directory fails with code 7 and the message;
// nothing after the failing getter is added.
void ExpectUnreadableDirectory(const std::string& path, const char* pszMessage)
{
    KRDataKRFInterface interface;
    ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << pszMessage;
    zvl::ref<KRDatabaseMetaData> pMeta(new KRDatabaseMetaData);
    KRError error;
    // The log is created after the open and right before the getter, so the expected message has
    // to come from reading the directory.
    KRFLog log;
    EXPECT_FALSE(interface.GetMetaData(pMeta.p(), nullptr, &error)) << pszMessage;
    EXPECT_EQ(KRError::KR_ERR_READ_FAILED, error.GetError()) << pszMessage;
    EXPECT_TRUE(log.Contains(pszMessage)) << pszMessage;
    EXPECT_EQ(0, pMeta->GetModels().GetSize()) << pszMessage;
    EXPECT_EQ(0, pMeta->GetStates().GetSize()) << pszMessage;
}

} // namespace

TEST(KRDataKRFInterfaceMetaData, TheDatabaseReadsTheDirectoryOfEveryForm)
{
    // These follow the order of AllForms: text, binary, compressed binary. iForm counts along at
    // the end of the loop body, so a continue added to the loop would shift the descriptions
    // against the forms.
    const char* apszDescriptions[] = {"KRF ASCII file", "KRF Binary file", "KRF Binary file [Compressed]"};
    int iForm = 0;
    for (const FileForm& form : AllForms())
    {
        const std::string context = form.pszName;
        const std::string path = krftest::WrittenPath("meta-model", form, WriteModel);
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        database->SetFilenames(FileList(path));
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << context;
        const KRDatabaseMetaData& meta = *database->GetMetaData();

        ASSERT_EQ(2, meta.GetGeometries().GetSize()) << context;
        const KRDataFEMGeometryInfo& first = *meta.GetGeometries().GetAt(0);
        EXPECT_EQ(std::vector<int>{7}, Vec(first.GetGeometryIDs())) << context;
        EXPECT_EQ("Model", Narrow(first.GetName())) << context;
        // A part without id or name is numbered by its position.
        ExpectParts(first, {{5, "shell"}, {2, "Part 2"}}, context);
        EXPECT_EQ(std::vector<int>{9}, Vec(meta.GetGeometries().GetAt(1)->GetGeometryIDs())) << context;
        ExpectParts(*meta.GetGeometries().GetAt(1), {{5, "shell"}}, context);

        ASSERT_EQ(4, meta.GetStates().GetSize()) << context;
        const int aiGeometryIDs[] = {7, 7, 9, 9};
        const char* apszNames[] = {"Time 0.5", "Time 1", "Time 1.5", "Time 2"};
        for (int i = 0; i < 4; ++i)
        {
            const KRDataStateInfo& state = *meta.GetStates().GetAt(i);
            EXPECT_EQ(i + 1, state.GetID()) << context << " " << i;
            EXPECT_EQ(apszNames[i], Narrow(state.GetName())) << context << " " << i;
            // Half steps are exact both in the file's float and in the double compared here, so
            // equality is a fair test without a tolerance.
            EXPECT_EQ(0.5 * (i + 1), state.GetReferenceValue()) << context << " " << i;
            EXPECT_EQ(std::vector<int>{aiGeometryIDs[i]}, Vec(state.GetGeometryIDs())) << context << " " << i;
            // The states name model 0, the one model that the directory lists further down.
            EXPECT_EQ(std::vector<int>{0}, Vec(state.GetModelIDs())) << context << " " << i;
        }

        // Element values alone map per element; node values, tried first,
        // win over element values.
        ExpectResults(meta.GetScalars(),
                      {{1, "Stress", KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT},
                       {2, "Temperature", KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES}},
                      context);
        ExpectResults(meta.GetVectors(),
                      {{3, "Velocity", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES},
                       {4, "Flux", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_ELEMENT}},
                      context);
        // Without displacement blocks the vectors with node values displace.
        ExpectResults(meta.GetDisplacements(),
                      {{3, "Velocity", KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESMAPPING_NODES}}, context);
        EXPECT_EQ(0, meta.GetElementResults().GetSize()) << context;
        EXPECT_EQ(0, meta.GetVisibilityResults().GetSize()) << context;
        ASSERT_EQ(1, meta.GetTransformations().GetSize()) << context;
        EXPECT_EQ(6, meta.GetTransformations().GetAt(0)->GetID()) << context;
        EXPECT_EQ("Rotation", Narrow(meta.GetTransformations().GetAt(0)->GetName())) << context;
        ASSERT_EQ(1, meta.GetSets().GetSize()) << context;
        EXPECT_EQ(12, meta.GetSets().GetAt(0)->GetID()) << context;
        EXPECT_EQ("welds", Narrow(meta.GetSets().GetAt(0)->GetName())) << context;
        EXPECT_EQ(KR_ITEM_ELEMENT, meta.GetSets().GetAt(0)->GetItemType()) << context;

        ASSERT_EQ(1, meta.GetModels().GetSize()) << context;
        EXPECT_EQ(0, meta.GetModels().GetAt(0)->GetID());
        EXPECT_TRUE(meta.GetModels().GetAt(0)->GetReadFromInterface());
        EXPECT_EQ(KRFEM_SIMULATION_OTHER, meta.GetSimulationInfo().GetType());
        // "time" in the first state's name, in any case, makes it transient.
        EXPECT_EQ(KRFEM_SOLUTION_TRANSIENT, meta.GetSimulationInfo().GetSolutionType()) << context;
        EXPECT_EQ(apszDescriptions[iForm], Narrow(meta.GetSimulationInfo().GetDescription())) << context;
        EXPECT_EQ(KR_FEATURES_COMPUTED, meta.GetFeatureExtractionMode());
        ++iForm;
    }
}

TEST(KRDataKRFInterfaceMetaData, DescribesTheFileInOneLine)
{
    // Each case pairs an index into AllForms with the end of the line expected for it, blanks
    // included.
    struct Case
    {
        int iForm;
        const char* pszTail;
    } cases[] = {{0, " Compressed : No Binary     : No"},
                 {1, " Compressed : No Binary     : Yes"},
                 {2, " Compressed : Yes Binary     : Yes"}};
    for (const Case& c : cases)
    {
        const FileForm& form = AllForms()[c.iForm];
        // The file holds a single node block, so it opens as a valid file while having no
        // geometry, which the checks on the empty directory below depend on.
        const std::string path =
            krftest::WrittenPath("meta-info", form, [](KRFParser& writer) { krftest::WriteNodeBlock(writer, 1, false); });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << form.pszName;
        EXPECT_EQ("Filename   : " + path + c.pszTail, Narrow(interface.GetKRFInfo())) << form.pszName;
        // Reload opens the same file again; after Close there is none.
        EXPECT_TRUE(interface.Reload()) << form.pszName;
        EXPECT_TRUE(interface.IsOpen());
        EXPECT_EQ("Filename   : " + path + c.pszTail, Narrow(interface.GetKRFInfo())) << form.pszName;
        // Without the geometry block the directory is empty, and that is no failure.
        EXPECT_FALSE(interface.HasGeometry());
        zvl::ref<KRDatabaseMetaData> pMeta(new KRDatabaseMetaData);
        EXPECT_TRUE(interface.GetMetaData(pMeta.p(), nullptr, nullptr));
        EXPECT_EQ(0, pMeta->GetModels().GetSize());
        EXPECT_TRUE(Narrow(pMeta->GetSimulationInfo().GetDescription()).empty());
        EXPECT_TRUE(interface.Close());
        EXPECT_FALSE(interface.Reload()) << form.pszName;
        EXPECT_FALSE(interface.IsOpen());
    }
}

// The binary forms carry result ids, sections, displacement blocks,
// position results and properties, which the text form does not write.
TEST(KRDataKRFInterfaceMetaData, MergesResultsByIDWithTheirSectionsInBinaryFiles)
{
    for (int iForm : {1, 2})
    {
        const FileForm& form = AllForms()[iForm];
        const std::string context = form.pszName;
        const std::string path = krftest::WrittenPath("meta-sections", form, [](KRFParser& writer) {
            krftest::WriteNodeBlock(writer, 8, false);
            WriteElements(writer, 10, 1, L"solid");
            // The geometry id -1 leaves the entry without an id, so the directory has to fall back
            // to the step number, here 1.
            WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
            WriteValues(writer, 100, 3, 1);
            WriteValues(writer, 102, 0, 3);
            // Builds a setter for one section. The inner lambda copies iSection, so it stays valid
            // after the outer call has returned. All the blocks it is used on get result id 3,
            // whatever their block id.
            const auto fScalar = [](int iSection) {
                return [iSection](KRFTovrexScalarBlock& block) {
                    block.SetResultID(3);
                    block.SetResultSection(iSection);
                };
            };
            // Three blocks with ids 1, 2, 3 and sections 1, 2, 2 make one result. The repeated
            // section 2 shows that a section is entered once even if two blocks name it.
            WriteStepBlock<KRFTovrexScalarBlock>(writer, 1, L"Strain", 2, {100}, fScalar(1));
            WriteStepBlock<KRFTovrexScalarBlock>(writer, 2, L"Strain", 2, {100}, fScalar(2));
            WriteStepBlock<KRFTovrexScalarBlock>(writer, 3, L"Strain", 2, {100}, fScalar(2));
            WriteStepBlock<KRFTovrexVectorBlock>(writer, 4, L"Force", 2, {102}, [](KRFTovrexVectorBlock& block) {
                block.SetResultID(8);
                // The vector also uses section 2, so the directory's list of sections must stay at
                // two entries although scalars and vectors both refer to it.
                block.SetResultSection(2);
            });
            // The displacement block reads the same values, 102, as the vector "Force". Both have
            // node values, so "Force" would count as a displacement too if the block did not take
            // precedence; just id 21 is expected in that list.
            WriteStepBlock<KRFTovrexDisplacementBlock>(writer, 5, L"Deformation", 2, {102},
                                                       [](KRFTovrexDisplacementBlock& block) {
                                                           block.SetResultID(21);
                                                           block.SetDefaultScaleFactor(2.5f);
                                                       });
            // The block id is 6 and the result id 30, and the directory must show the latter. Its
            // steps name value block 300, which is not written, so listing the result cannot
            // depend on its values.
            KRFTovrexPositionResultBlock position(&writer, 6);
            position.SetResultID(30);
            position.SetName(KRString(L"Gauss"));
            FillSteps(position, {L"", L""}, {300});
            EXPECT_TRUE(position.WriteBlock());
        });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << context;
        zvl::ref<KRDatabaseMetaData> pMeta(new KRDatabaseMetaData);
        ASSERT_TRUE(interface.GetMetaData(pMeta.p(), nullptr, nullptr)) << context;
        const KRDatabaseMetaData& meta = *pMeta;
        // Three blocks, one result: sections 1 and 2, each once.
        ExpectResults(meta.GetScalars(), {{3, "Strain", KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT_NODES}}, context);
        EXPECT_EQ((std::vector<int>{1, 2}), Vec(meta.GetScalars().GetAt(0)->GetResultSectionIDs())) << context;
        ExpectResults(meta.GetVectors(), {{8, "Force", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES}}, context);
        // Sections named once, even when vectors share them.
        KRDataResultSectionInfoINPArray& sections = pMeta->GetResultSections();
        ASSERT_EQ(2, sections.GetSize()) << context;
        EXPECT_EQ(1, sections.GetAt(0)->GetID());
        EXPECT_EQ("Section 1", Narrow(sections.GetAt(0)->GetName()));
        EXPECT_EQ(2, sections.GetAt(1)->GetID());
        EXPECT_EQ("Section 2", Narrow(sections.GetAt(1)->GetName()));
        // A displacement block replaces the vectors as displacements.
        ExpectResults(meta.GetDisplacements(),
                      {{21, "Deformation", KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESMAPPING_NODES}}, context);
        EXPECT_EQ(2.5f, meta.GetDisplacements().GetAt(0)->GetDefaultScaleFactor());
        EXPECT_TRUE(meta.GetDisplacements().GetAt(0)->GetLoadDefault());
        ExpectResults(meta.GetElementResults(), {{30, "Gauss", KRFEM_RESTYPE_ELEMENT, KRFEM_RESMAPPING_ELEMENT}},
                      context);
        // One geometry without an id of its own: its step number.
        ASSERT_EQ(1, meta.GetGeometries().GetSize());
        EXPECT_EQ(std::vector<int>{1}, Vec(meta.GetGeometries().GetAt(0)->GetGeometryIDs()));
        // No "time" in the state names.
        EXPECT_EQ(KRFEM_SOLUTION_OTHER, meta.GetSimulationInfo().GetSolutionType());

        // Ids for results the file does not number start above every file id.
        EXPECT_EQ(KRDataKRFInterface::kFirstUnusedResultID, interface.GetNextUnusedScalarID());
        EXPECT_EQ(KRDataKRFInterface::kFirstUnusedResultID + 1, interface.GetNextUnusedScalarID());
        EXPECT_EQ(KRDataKRFInterface::kFirstUnusedResultID, interface.GetNextUnusedVectorID());
        // Close forgets the ids given out.
        EXPECT_TRUE(interface.Close());
        // Without the reset in Close this would go on with kFirstUnusedResultID + 2.
        EXPECT_EQ(KRDataKRFInterface::kFirstUnusedResultID, interface.GetNextUnusedScalarID());
    }
}

TEST(KRDataKRFInterfaceMetaData, UnusedIDsFollowTheLargestGivenOut)
{
    KRDataKRFInterface interface;
    KRDataResultInfoINPArray scalars;
    // Id 5 is added twice and -2 once, but one entry is expected: a repeated id adds nothing and a
    // negative one is ignored. No file is open here, so these methods work on the given array and
    // the interface's own counters alone.
    interface.AddPrecomputeScalarResult(&scalars, 5);
    interface.AddPrecomputeScalarResult(&scalars, 5);
    interface.AddPrecomputeScalarResult(&scalars, -2);
    ExpectResults(scalars, {{5, "Precomputed cut/iso/pt scalar [5]", KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES}},
                  "scalar");
    // The id 5 lies below the first unused id, so it does not move the counter.
    EXPECT_EQ(KRDataKRFInterface::kFirstUnusedResultID, interface.GetNextUnusedScalarID());
    KRDataResultInfoINPArray vectors;
    // This id lies above the start of the unused range, so the next free one must be 20000000 + 1.
    // Otherwise a new vector could be given an id that already belongs to a precomputed one.
    interface.AddPrecomputeVectorResult(&vectors, 20000000);
    ExpectResults(vectors,
                  {{20000000, "Precomputed cut/iso/pt vector [20000000]", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES}},
                  "vector");
    EXPECT_EQ(20000001, interface.GetNextUnusedVectorID());
}

// Precomputed features name their results in properties groups; a result
// the file already lists is not added again.
TEST(KRDataKRFInterfaceMetaData, PrecomputedFeaturesAddTheResultsTheyName)
{
    // The text of the string block decides whether the features count as precomputed. "%CUTPLANES"
    // begins like "%CUTSURFACE" but must not count, so a match on the first letters alone would
    // fail the last case.
    struct Case
    {
        const char* pszName;
        const wchar_t* pszText;
        bool bPrecomputed;
    } cases[] = {{"iso", L"%ISOSURFACE 1 2", true}, {"cut", L"%CUTSURFACE", true}, {"other", L"%CUTPLANES", false}};
    for (const Case& c : cases)
    {
        const std::string name = std::string("meta-features-") + c.pszName;
        // The same properties groups are written in each case, so a difference in the directory
        // can come only from the text. The lambda captures by reference and so reads the current
        // case.
        const std::string path = krftest::WrittenPath(name, AllForms()[1], [&](KRFParser& writer) {
            krftest::WriteNodeBlock(writer, 8, false);
            WriteElements(writer, 10, 1, L"solid");
            WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
            WriteValues(writer, 102, 0, 3);
            WriteStepBlock<KRFTovrexVectorBlock>(writer, 3, L"Velocity", 1, {102});
            KRFInternalStringBlock text(&writer, 1);
            text.SetString(KRString(c.pszText));
            EXPECT_TRUE(text.WriteBlock());
            zvl::ref<KRLegacyPropertyGroupAPI> pIso(new KRLegacyPropertyGroupAPI);
            pIso->SetClassType(KR_CT_ISO_SURFACE);
            SetContext(*pIso);
            // The iso surface names scalar 7 for two purposes, and one entry must result. Its
            // vector 3 is the block id of "Velocity", which the file lists already, so that entry
            // keeps its name and no precomputed one is added.
            pIso->AddInt(KR_PR_IS_ISO_SCALAR_RESULT_ID, 7, true);
            pIso->AddInt(KR_PR_IS_MAP_SCALAR_RESULT_ID, 7, true);
            pIso->AddInt(KR_PR_IS_MAP_VECTOR_RESULT_ID, 3, true);
            KRFPropertiesBlock iso(&writer, 1);
            EXPECT_TRUE(iso.WritePropertiesBlock(pIso.p()));
            zvl::ref<KRLegacyPropertyGroupAPI> pTrace(new KRLegacyPropertyGroupAPI);
            pTrace->SetClassType(KR_CT_PARTICLE_TRACE);
            // The context goes in after the class type, as SetContext asks the type for its number
            // of items. The trace names vectors 9 and 4 in that order, which is the order expected
            // in the directory.
            SetContext(*pTrace);
            pTrace->AddInt(KR_PR_PT_TRACE_VECTOR_ID, 9, true);
            pTrace->AddInt(KR_PR_PT_MAP_VECTOR_ID, 4, true);
            KRFPropertiesBlock trace(&writer, 2);
            EXPECT_TRUE(trace.WritePropertiesBlock(pTrace.p()));
        });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << c.pszName;
        EXPECT_EQ(c.bPrecomputed, interface.HasPreComputedFeatures()) << c.pszName;
        zvl::ref<KRDatabaseMetaData> pMeta(new KRDatabaseMetaData);
        ASSERT_TRUE(interface.GetMetaData(pMeta.p(), nullptr, nullptr)) << c.pszName;
        EXPECT_EQ(c.bPrecomputed ? KR_FEATURES_PRECOMPUTED : KR_FEATURES_COMPUTED, pMeta->GetFeatureExtractionMode());
        // Without precomputed features the ids in the properties groups are ignored: no scalar
        // appears, and "Velocity" is the one vector.
        if (!c.bPrecomputed)
        {
            EXPECT_EQ(0, pMeta->GetScalars().GetSize());
            EXPECT_EQ(1, pMeta->GetVectors().GetSize());
            continue;
        }
        ExpectResults(pMeta->GetScalars(),
                      {{7, "Precomputed cut/iso/pt scalar [7]", KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES}},
                      c.pszName);
        // The file's own vector comes first, then the precomputed ones in the order the groups
        // name them, not sorted by id.
        ExpectResults(pMeta->GetVectors(),
                      {{3, "Velocity", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES},
                       {9, "Precomputed cut/iso/pt vector [9]", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES},
                       {4, "Precomputed cut/iso/pt vector [4]", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES}},
                      c.pszName);
    }
}

// State records of the state-info blocks: a group record without a step
// has no geometry; each step has the geometry in force at its step.
TEST(KRDataKRFInterfaceMetaData, StatesFromStateInfoBlocksKeepTheirFields)
{
    for (const FileForm& form : AllForms())
    {
        const std::string path = krftest::WrittenPath("meta-stateinfo", form, [](KRFParser& writer) {
            krftest::WriteNodeBlock(writer, 8, false);
            WriteElements(writer, 10, 1, L"solid");
            // Each step has its own geometry here, 4 and 6, so a state given the wrong step's
            // geometry is noticed.
            WriteGeometry(writer, 1, {{1, 4, {}, {10}}, {2, 6, {}, {10}}});
            KRFTovrexStateInfoBlock block(&writer, 1);
            const struct
            {
                int iStateID;
                int iStepNumber;
                const wchar_t* pszName;
                float fRefValue;
                int iRefType;
                bool bGroup;
                // The first record is a group: it has no step (-1) and no parent, and FLT_MAX as
                // reference value. The two modes point to it through parent id 100.
                int iParentID;
            } records[] = {{100, -1, L"Modes", FLT_MAX, 1, true, -1},
                           {101, 1, L"Mode 1", 12.5f, 1, false, 100},
                           {102, 2, L"Mode 2", 40.0f, 1, false, 100}};
            for (const auto& r : records)
            {
                // The fields are copied one by one into a new record, which the block receives by
                // pointer; nothing here deletes it.
                auto* pInfo = new KRFTovrexStateInfo;
                pInfo->m_iStateID = r.iStateID;
                pInfo->m_iStepNumber = r.iStepNumber;
                pInfo->m_sName = KRString(r.pszName);
                pInfo->m_fRefValue = r.fRefValue;
                pInfo->m_iRefType = r.iRefType;
                pInfo->m_bGroup = r.bGroup;
                pInfo->m_iParentID = r.iParentID;
                block.AddStateInfo(pInfo);
            }
            EXPECT_TRUE(block.WriteBlock());
        });
        KRDataKRFInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << form.pszName;
        // The states are read with GetStateInfo alone, so a failure points to this getter and not
        // to another step of GetMetaData.
        KRDataStateInfoINPArray states;
        ASSERT_TRUE(interface.GetStateInfo(&states));
        ASSERT_EQ(3, states.GetSize()) << form.pszName;
        const struct
        {
            int iID;
            double dRefValue;
            bool bGroup;
            int iParentID;
            int iGeometryID;
        } expected[] = {{100, DBL_MAX, true, -1, -1}, {101, 12.5, false, 100, 4}, {102, 40.0, false, 100, 6}};
        for (int i = 0; i < 3; ++i)
        {
            const KRDataStateInfo& state = *states.GetAt(i);
            EXPECT_EQ(expected[i].iID, state.GetID()) << form.pszName << " " << i;
            EXPECT_EQ(expected[i].dRefValue, state.GetReferenceValue()) << form.pszName << " " << i;
            EXPECT_EQ(KRFEM_REFERENCE_FREQUENCY, state.GetReferenceType()) << form.pszName << " " << i;
            EXPECT_EQ(expected[i].bGroup, state.GetGroup()) << form.pszName << " " << i;
            EXPECT_EQ(expected[i].iParentID, state.GetParentID()) << form.pszName << " " << i;
            EXPECT_EQ(std::vector<int>{expected[i].iGeometryID}, Vec(state.GetGeometryIDs())) << form.pszName << " " << i;
        }
    }
}

// Pins a mended fault: a step without a step of the source in the file has no
// state id (-1), which the directory refuses; it is left out instead of
// failing an assertion. The step table keeps its record (step 2, no state
// id); the listed states are those that have an id, each with the geometry
// of its own step.
TEST(KRDataKRFInterfaceMetaData, StepsWithoutAStateIDAreNotListed)
{
    const std::string path = krftest::WrittenPath("meta-gap", AllForms()[1], [](KRFParser& writer) {
        krftest::WriteNodeBlock(writer, 8, false);
        WriteElements(writer, 10, 1, L"solid");
        // The one geometry has no id and starts at step 1, so it is known as 1 and is still in
        // force at step 3. Both listed states must name it.
        WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
        WriteValues(writer, 101, 0, 1);
        KRFTovrexScalarBlock block(&writer, 1);
        // Steps 1 and 3 leave a gap at 2. The step table below still has three records, with the
        // gap at index 1.
        krftest::AddSteps(block, {1, 3}, {101});
        EXPECT_TRUE(block.WriteBlock());
    });
    KRDataKRFInterface interface;
    ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr));
    // An unsigned literal matches the type of size(). As an ASSERT it also guards the access to
    // index 1 further down.
    ASSERT_EQ(3u, interface.GetStateInfos().size());
    EXPECT_EQ(3, interface.GetNumSteps());
    EXPECT_EQ(2, interface.GetStateInfos()[1].m_iStepNumber);
    EXPECT_EQ(-1, interface.GetStateInfos()[1].m_iStateID);
    KRDataStateInfoINPArray states;
    ASSERT_TRUE(interface.GetStateInfo(&states));
    ASSERT_EQ(2, states.GetSize());
    // The state with id 3 sits at position 1 of the list, so list positions and step table indices
    // no longer agree once a step is left out.
    EXPECT_EQ(1, states.GetAt(0)->GetID());
    EXPECT_EQ(3, states.GetAt(1)->GetID());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::vector<int>{1}, Vec(states.GetAt(i)->GetGeometryIDs())) << i;
}

// Blocks that parse but cannot be read fail their getter with code 7 and
// the kind's message; state-info blocks keep the open from reading them.
TEST(KRDataKRFInterfaceMetaData, UnreadableBlocksFailTheirGetter)
{
    // The first pass leaves data lines to the second, which refuses a list
    // whose ranges name more blocks than the file could list: 40 ranges over
    // 20 *RESULTS blocks, 800 ids in a file of some 600 bytes.
    std::string brokenSteps = "%STEP 1\n";
    for (int i = 0; i < 40; ++i)
        brokenSteps += "1-20,";
    brokenSteps += "\n";
    for (int i = 1; i <= 20; ++i)
        brokenSteps += "*RESULTS " + std::to_string(i) + "\n";
    const struct
    {
        const char* pszName;
        std::string block;
        const char* pszMessage;
    } cases[] = {
        {"scalar", "*TOVREXSCALAR 1\n" + brokenSteps, "Error reading scalar block."},
        {"vector", "*TOVREXVECTOR 1\n" + brokenSteps, "Error reading vector block."},
    };
    for (const auto& c : cases)
    {
        const std::string path = TempPath(std::string("meta-unreadable-") + c.pszName);
        // The geometry block has to be there, since without it the directory is empty and counts
        // as a success, and no result getter would fail. The broken block comes last, after the
        // state info.
        WriteFile(path, "*KRF-1.00\n*TOVREXGEOMETRY 1\n%STEP 1\n*TOVREXSTATEINFO 1\n%STATE_ID 1\n%STEP 1\n" + c.block);
        ExpectUnreadableDirectory(path, c.pszMessage);
    }
}

TEST(KRDataKRFInterfaceMetaData, GeometryGettersNeedTheGeometryBlock)
{
    const std::string path = TempPath("meta-geometry-2");
    // The block has the right kind but id 2. The interface looks for the geometry under id 1, so
    // this file counts as having none.
    WriteFile(path, "*KRF-1.00\n*TOVREXGEOMETRY 2\n%STEP 1\n");
    KRDataKRFInterface interface;
    ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr));
    zvl::ref<KRDatabaseMetaData> pMeta(new KRDatabaseMetaData);
    // The whole directory succeeds and stays empty, while the single getters called below on the
    // same file report missing data.
    EXPECT_TRUE(interface.GetMetaData(pMeta.p(), nullptr, nullptr));
    EXPECT_EQ(0, pMeta->GetGeometries().GetSize());
    KRDataFEMGeometryInfoINPArray geometries;
    KRDataSetInfoINPArray sets;
    // Pass 0 asks for the geometries, pass 1 for the sets. Error and log are new in each pass, so
    // the second getter cannot pass on what the first one reported.
    for (int i = 0; i < 2; ++i)
    {
        KRError error;
        KRFLog log;
        EXPECT_FALSE(i == 0 ? interface.GetGeometryInfo(&geometries, &error) : interface.GetSetInfo(&sets, &error));
        EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, error.GetError());
        EXPECT_TRUE(log.Contains("No geometry block found in KRF file."));
    }
}

// The Brisk interface completes the directory that the native reader builds:
// its displacement infos take the Brisk part and vector settings, and the
// settings it converts name the directory's states and results.
TEST(KRDataKRFInterfaceMetaData, TheBriskInterfaceCompletesTheDirectory)
{
    // The flag goes into the part attributes and switches the displacements on or off. The vector
    // results are the same in both passes, so the differences expected below come from this
    // setting alone.
    for (int iDisplacements : {1, 0})
    {
        const std::string name = "meta-brisk-" + std::to_string(iDisplacements);
        const std::string path = TempPath(name);
        WriteFile(path, krftest::BriskFile(name + "-bytes", [&](KRFParser& writer) {
                      krftest::WriteNodeBlock(writer, 8, false);
                      WriteElements(writer, 10, 1, L"solid");
                      WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
                      WriteValues(writer, 101, 0, 1);
                      WriteValues(writer, 102, 0, 3);
                      // The blocks have no result ids, so their block ids 2 and 5 serve as result
                      // ids; the converted settings below must name exactly these.
                      WriteStepBlock<KRFTovrexScalarBlock>(writer, 2, L"Pressure", 2, {101});
                      WriteStepBlock<KRFTovrexVectorBlock>(writer, 5, L"Velocity", 2, {102});
                      KRFTovrexSettings t;
                      // Asks for all states to be animated, which is expected further down as the
                      // list of states 1 and 2.
                      t.iAnimateAllStates = 1;
                      KRFScalarSettings s;
                      KRFVectorSettings v;
                      // The factor is set in both passes but expected only while displacements are
                      // on; with them off the default scale must stay 1.
                      v.fScaleFactor = 2.5f;
                      KRFPartAttributes part;
                      part.iDisplacements = iDisplacements;
                      krftest::WriteBriskBlock(writer, krftest::SETTINGS_ID, 3, {1, 1, 1, 0},
                                               {krftest::Rec(t), krftest::Rec(s), krftest::Rec(v)});
                      krftest::WriteBriskBlock(writer, krftest::PART_ATTRIBUTES_ID, 0, {1}, {krftest::Rec(part)});
                  }));
        KRDataKRFBriskInterface interface;
        ASSERT_TRUE(interface.Open(FileList(path), nullptr, nullptr)) << name;
        zvl::ref<KRDatabaseMetaData> pMeta(new KRDatabaseMetaData);
        ASSERT_TRUE(interface.GetMetaData(pMeta.p(), nullptr, nullptr)) << name;
        EXPECT_EQ("KRF Brisk file (binary)", Narrow(pMeta->GetSimulationInfo().GetDescription()));
        // As with a native file, the vector with node values is listed as a displacement in both
        // passes. The setting changes its defaults, not its presence.
        ExpectResults(pMeta->GetDisplacements(),
                      {{5, "Velocity", KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESMAPPING_NODES}}, name);
        EXPECT_EQ(iDisplacements != 0, pMeta->GetDisplacements().GetAt(0)->GetLoadDefault()) << name;
        EXPECT_EQ(iDisplacements != 0 ? 2.5f : 1.0f, pMeta->GetDisplacements().GetAt(0)->GetDefaultScaleFactor())
            << name;

        const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
        ASSERT_TRUE(interface.GetLegacyProperties(pViewCase.p(), nullptr)) << name;
        // The loop condition ends the search at the first matching group. The pointer belongs to a
        // group inside pViewCase, so pViewCase must stay alive while it is used.
        const KRLegacyPropertyGroupAPI* pGenerator = nullptr;
        for (int i = 0; i < pViewCase->GetNumGroups() && !pGenerator; ++i)
            if (pViewCase->GetGroup(i)->GetClassType() == KR_CT_FRAME_GENERATOR_SETTINGS)
                pGenerator = pViewCase->GetGroup(i);
        ASSERT_TRUE(pGenerator) << name;
        KRIntArray aiStates;
        ASSERT_TRUE(pGenerator->GetIntArray(KR_PI_FG_STATE_IDS, &aiStates));
        EXPECT_EQ((std::vector<int>{1, 2}), Vec(aiStates)) << name;
        // The fallback -1 differs from the expected model id 0, so a property that was never set
        // fails the check and cannot pass as 0.
        EXPECT_EQ(0, pGenerator->GetIntByID(KR_PI_FG_FEM_MODEL_IDS, -1)) << name;
        EXPECT_EQ(2, pGenerator->GetResultIDByID(KR_PR_FG_FRINGE_RESULT_ID, KRResultID()).iID) << name;
        // With displacements off, -1 fits both a property that is absent and one stored as -1,
        // because -1 is also the fallback.
        EXPECT_EQ(iDisplacements != 0 ? 5 : -1, pGenerator->GetIntByID(KR_PI_FG_DISPLACEMENT_RESULT_ID, -1)) << name;
    }
}

// Binary step records whose id count runs past the data section: the block
// parses (only the header is checked then) but cannot be read, and its
// getter fails with code 7. The state-info block keeps the open from
// reading the step blocks.
TEST(KRDataKRFInterfaceMetaData, StepRecordsPastTheirSectionFailTheirGetter)
{
    // The two kinds report different messages: the scalar block has one of its own, while the
    // position result gives the general one.
    const struct
    {
        const char* pszName;
        bool bPosition;
        const char* pszMessage;
    } cases[] = {{"scalar", false, "Error reading scalar block."}, {"position", true, "Error reading block."}};
    for (const auto& c : cases)
    {
        const std::string written = krftest::WrittenFile(std::string("meta-past-") + c.pszName + "-written", true,
                                                         false, [&](KRFParser& writer) {
            krftest::WriteNodeBlock(writer, 8, false);
            WriteElements(writer, 10, 1, L"solid");
            WriteGeometry(writer, 1, {{1, -1, {}, {10}}});
            // One state for step 1, so the states are known without the step blocks.
            KRFTovrexStateInfoBlock states(&writer, 1);
            auto* pInfo = new KRFTovrexStateInfo;
            pInfo->m_iStateID = 1;
            pInfo->m_iStepNumber = 1;
            states.AddStateInfo(pInfo);
            EXPECT_TRUE(states.WriteBlock());
            if (c.bPosition)
            {
                KRFTovrexPositionResultBlock position(&writer, 6);
                position.SetResultID(30);
                // The step name doubles as a marker: it is found again in the written bytes to
                // locate the step record. No other name in the file contains it.
                FillSteps(position, {L"MARKSTEP"}, {300});
                EXPECT_TRUE(position.WriteBlock());
            }
            else
            {
                KRFTovrexScalarBlock scalar(&writer, 1);
                FillSteps(scalar, {L"MARKSTEP"}, {101});
                EXPECT_TRUE(scalar.WriteBlock());
            }
        });
        const size_t uiName = written.find("MARKSTEP");
        // If the name were not stored as plain bytes the search would fail. Ending the test here
        // keeps the write below from using an offset built on npos.
        ASSERT_NE(std::string::npos, uiName) << c.pszName;
        std::string bytes = written;
        // The id count follows the 80-byte step name and the step time.
        const int iHugeCount = 0x10000000;
        // The offset is 80 bytes of name plus 4 of time, counted from the start of the name. The
        // count becomes 268435456, far more ids than the small file can hold. memcpy is used
        // because the position need not be aligned for an int.
        std::memcpy(&bytes[uiName + 84], &iHugeCount, 4);
        const std::string path = TempPath(std::string("meta-past-") + c.pszName);
        WriteFile(path, bytes);
        ExpectUnreadableDirectory(path, c.pszMessage);
    }
}

// Visibility results and the older transformations are listed by block id,
// without reading them.
TEST(KRDataKRFInterfaceMetaData, VisibilityAndOlderTransformationsAreListedByBlockID)
{
    // Four rows of three numbers, placed after the step line of the transformation block to give
    // its one step complete data.
    const std::string matrix = "1 0 0\n0 1 0\n0 0 1\n0 0 0\n";
    const std::string path = TempPath("meta-visibility");
    // The block ids 3 and 8 leave a gap, so numbering by position would not give the expected ids.
    // Only the first visibility block has a description; the second must be listed with an empty
    // name.
    WriteFile(path, "*KRF-1.00\n*TOVREXGEOMETRY 1\n%STEP 1\n%ELEMENTS\n10\n"
                    "*TOVREXVISIBILITY 3\n%DESCRIPTION \"Deleted\"\n%STEP 1\n1\n"
                    "*TOVREXVISIBILITY 8\n%STEP 1\n1\n"
                    "*TRANSFORMATIONS 4\n%NAME \"moves\"\n%STEP 1\n" +
                        matrix);
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(FileList(path));
    ASSERT_TRUE(database->Open(nullptr, nullptr));
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    // The mapping stays unknown for both, which fits a listing made without reading the blocks.
    ExpectResults(meta.GetVisibilityResults(),
                  {{3, "Deleted", KRFEM_RESTYPE_VISIBILITY, KRFEM_RESMAPPING_UNKNOWN},
                   {8, "", KRFEM_RESTYPE_VISIBILITY, KRFEM_RESMAPPING_UNKNOWN}},
                  "visibility");
    // The older block kind ends up in the same list as the transformation blocks of WriteModel,
    // here under its block id 4.
    ASSERT_EQ(1, meta.GetTransformations().GetSize());
    EXPECT_EQ(4, meta.GetTransformations().GetAt(0)->GetID());
    EXPECT_EQ("moves", Narrow(meta.GetTransformations().GetAt(0)->GetName()));
}
