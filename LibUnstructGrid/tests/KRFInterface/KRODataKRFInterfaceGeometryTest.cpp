/*
 * Builds small KRF model files, opens them again and checks that the geometry read back matches
 * values worked out by hand. A ModelSpec describes nodes, face sets, element blocks and steps, and
 * its fMore callback adds section, direction and property blocks with the Write helpers. Loaded
 * opens the file and asks for one state's geometry, then SourcesOf, ConnectsOf and MappingOf
 * flatten a part into plain vectors to compare. Tests that don't patch a written file run once for
 * each form in AllForms. The patching tests change bytes or text of a good file and load the
 * result, so their offsets and search strings depend on the layout the writer produces.
 */
#include "KRFInterface/KRODataKRFInterface.h"

#include "KRFModelFileSupport.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Foundation/KROIFS.h"
#include "KRFBlocks/KROKRFCrossections.h"
#include "KRFBlocks/KROKRFDirections.h"
#include "KRFBlocks/KROKRFElementPropertiesBlock.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROProgress.h"

#include "zvlAssert.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krftest::AllForms;
using krftest::ElementBlockSpec;
using krftest::ElementGroupSpec;
using krftest::FaceSetSpec;
using krftest::FileForm;
using krftest::GeometryStepSpec;
using krftest::IntArrayOf;
using krftest::KRFLog;
using krftest::ModelFile;
using krftest::ModelSpec;
using krftest::NodeBlockSpec;
using krftest::NodePosition;
using krftest::ValuesOf;

namespace {

// One cross section as a test writes it. Trailing members have defaults, so {KR_CROSSECTION_NONE,
// {}} is a full entry with zero eccentricity and zero offsets.
struct Section
{
    KRCrossectionType type;
    // The number of values matters as well as the values: the tests treat two as enough for a PIPE
    // and five for a BOX, and expect a PIPE with one value to be dropped.
    std::vector<float> parameters;
    KRVector eccentricity1 = KRVector(0, 0, 0);
    float fOffsetY = 0.0f;
    float fOffsetZ = 0.0f;
};

// Writes one cross-section block whose section order is the order of the vector, which is what the
// expected expansion indices rely on. An element group picks the block up by naming iBlockID.
void WriteSections(KRFParser& writer, int iBlockID, const std::vector<Section>& sections)
{
    KRFCrossections block(&writer, iBlockID);
    block.SetNumSections(static_cast<int>(sections.size()));
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const Section& s = sections[i];
        const int iSection = static_cast<int>(i);
        block.SetSectionType(s.type, iSection);
        KRFloatArray afParameters;
        for (float f : s.parameters)
            afParameters.AddGrow(f);
        block.SetParameters(afParameters, iSection);
        // Only the first of the three eccentricities varies; the other two stay zero. The tests
        // read it back as GetEccentricity(element, 0).
        block.SetEccentricities(s.eccentricity1, KRVector(0, 0, 0), KRVector(0, 0, 0), iSection);
        block.SetYZOffsets(s.fOffsetY, s.fOffsetZ, iSection);
    }
    // EXPECT rather than ASSERT, so a failed write is reported while the calling test carries on
    // to its load.
    EXPECT_TRUE(block.WriteBlock());
}

// The z value carries the index, so a direction given to the wrong beam shows up. The y value of 1
// tells even Direction(0) apart from the zero vector that beams without a direction keep.
KRVector Direction(int i)
{
    return KRVector(0.0, 1.0, static_cast<double>(i));
}

// Writes Direction(0) to Direction(iNumDirections - 1) as one block. The count need not match the
// group that names the block; one test writes five for a group of three.
void WriteDirections(KRFParser& writer, int iBlockID, int iNumDirections)
{
    KRFDirections block(&writer, iBlockID);
    block.SetNumDirections(iNumDirections);
    for (int i = 0; i < iNumDirections; ++i)
        block.SetDirection(Direction(i), i);
    EXPECT_TRUE(block.WriteBlock());
}

// Writes one property id per entry for the element block iElementBlockID. The link goes from the
// property block to the element block, so the element block's own spec doesn't mention it.
void WriteProperties(KRFParser& writer, int iBlockID, int iElementBlockID, const std::vector<int>& ids)
{
    KRFElementPropertiesBlock block(&writer, iBlockID);
    // Passed by address below, so it has to stay alive until WriteBlock has run.
    const KRIntArray aiIDs = IntArrayOf(ids);
    block.SetPropertyIDs(&aiIDs);
    block.SetElementBlockID(iElementBlockID);
    EXPECT_TRUE(block.WriteBlock());
}

// Makes a chain of beams that share end nodes: Beams(3) gives 0 1, 1 2, 2 3. A chain of iCount
// beams uses iCount + 1 nodes, so Beams(10) needs a node block of at least 11.
std::vector<int> Beams(int iCount)
{
    std::vector<int> connects;
    for (int i = 0; i < iCount; ++i)
    {
        connects.push_back(i);
        connects.push_back(i + 1);
    }
    return connects;
}

// The second argument is a count, not an end: Range(5, 10) gives 5 to 14. A count of zero gives an
// empty vector.
std::vector<int> Range(int iFirst, int iCount)
{
    std::vector<int> values;
    for (int i = 0; i < iCount; ++i)
        values.push_back(iFirst + i);
    return values;
}

// An opened interface and the geometry of one state, read through the
// request the database makes.
struct Loaded
{
    KRDataKRFInterface interface;
    zvl::ref<KRDataFEMGeometry> geometry{new KRDataFEMGeometry};
    // Shared by Open and Read, so after a failure it holds the error of whichever step was reached
    // last.
    KRError error;
    bool bOpened = false;
    // Result of the read made by the constructor only. A later call to Read returns its own result
    // and leaves this as it was.
    bool bRead = false;

    // Opens and then reads at once. If opening fails the read is skipped and bRead stays false, so
    // tests check bOpened separately when they need to know which step failed.
    Loaded(const KRStringArray& asFiles, int iStateID, KRProgress* pProgress = nullptr)
    {
        bOpened = interface.Open(asFiles, nullptr, &error);
        if (bOpened)
            bRead = Read(iStateID, pProgress);
    }

    // Reads a state into the same geometry object, so a second call replaces what the first one
    // put there. Tests use this to read one state twice or to move on to another through the same
    // open interface.
    bool Read(int iStateID, KRProgress* pProgress = nullptr)
    {
        KRFEMGeometrySpec spec;
        spec.SetStateID(iStateID);
        spec.SetModelID(0);
        // The state id goes to a step index and from there to a geometry id, with no check in
        // between. An unknown state is left for GetGeometry to refuse, which the "no-state" case
        // expects.
        spec.SetGeometryID(interface.GetGeometryID(interface.GetStepIndex(iStateID)));
        return interface.GetGeometry(spec, geometry.p(), pProgress, &error);
    }

    // Takes the part's position in the geometry, not its part id. A face set or element block
    // listed in the step fills one slot, face sets first.
    const KRDataFEMPart* Part(int iSlot) const { return geometry->GetPart(iSlot); }
};

// Gives, for each node of the part in order, its index in the node block it came from. Comparing
// this vector shows both which nodes were kept and in what order.
std::vector<int> SourcesOf(const KRDataFEMPart* pPart)
{
    std::vector<int> sources;
    for (int i = 0; i < pPart->GetNumNodes(); ++i)
        sources.push_back(pPart->GetNodes()->GetSourceIndex(i));
    return sources;
}

// The values index the part's own nodes, not the node block. To get back to the block, look the
// value up in SourcesOf: connect 0 with sources {5, 6} means block node 5.
std::vector<int> ConnectsOf(const KRDataFEMPart* pPart)
{
    return ValuesOf(pPart->GetElements()->GetElementNodes());
}

// One entry per element across the groups of the part: the index of its expansion, or -1 for none.
// The expansion manager must exist, so call this only for parts where at least one group names a
// section block.
std::vector<int> MappingOf(const KRDataFEMPart* pPart)
{
    return ValuesOf(pPart->GetElements()->GetExpansionManager()->GetElementToExpansionMapping());
}

// Keeps each progress value and message in the order it arrives, so a test can compare the whole
// sequence and not just the final state.
class RecordingProgress : public KRProgress
{
public:
    std::vector<int> updates;
    std::vector<std::wstring> messages;

protected:
    void OnUpdateProgress(int iPctCompl) override { updates.push_back(iPctCompl); }
    void OnUpdateMessage(const KRString& sMessage) override { messages.push_back(std::wstring(~sMessage)); }
};

} // namespace

// ---------------------------------------------------------------------------
// Beam expansions

TEST(KRDataKRFInterfaceGeometry, BeamGroupsGetTheirSectionsDirectionsAndEccentricities)
{
    ModelSpec model;
    // A node block is its id, its node count and optional node ids. Eight nodes are enough here,
    // since the longest chain, Beams(4), uses five.
    model.nodes = {{1, 8, {}}};
    // An element block is its id, its node block, its part id and its groups. A group's last two
    // numbers name a section block and a direction block, with -1 for none.
    model.elements = {
        // One PIPE for four beams, each with its own direction.
        {2, 1, 1, {{KRFEM_BEAMS, Beams(4), 10, 20}}},
        // One section per beam: IORH, none, BOX.
        {3, 1, 2, {{KRFEM_BEAMS, Beams(3), 11, -1}}},
        // Only the second group has sections: elements 2 to 4.
        {4, 1, 3, {{KRFEM_BEAMS, Beams(2)}, {KRFEM_BEAMS, Beams(3), 12, -1}}},
        // No group names a block: no manager.
        {5, 1, 4, {{KRFEM_BEAMS, Beams(2)}}},
    };
    model.steps = {{1, -1, {}, {2, 3, 4, 5}}};
    model.fMore = [](KRFParser& writer) {
        WriteSections(writer, 10, {{KR_CROSSECTION_PIPE, {0.1f, 0.01f}, KRVector(0, 0, 0.5), 0.25f, -0.5f}});
        WriteDirections(writer, 20, 4);
        WriteSections(writer, 11,
                      {{KR_CROSSECTION_IORH, {1, 2, 3, 4, 5, 6}, KRVector(1, 0, 0)},
                       {KR_CROSSECTION_NONE, {}},
                       {KR_CROSSECTION_BOX, {1, 2, 3, 4, 5}, KRVector(3, 0, 0)}});
        WriteSections(writer, 12, {{KR_CROSSECTION_CYLINDER, {2.0f}}});
    };
    for (const FileForm& form : AllForms())
    {
        Loaded loaded(ModelFile("geometry-beams", form, model), 1);
        ASSERT_TRUE(loaded.bRead) << form.pszName;
        // Stops the test before Part(0) to Part(3) are dereferenced below.
        ASSERT_EQ(4, loaded.geometry->GetNumParts());

        const KRElementExpansionManager* pPipe = loaded.Part(0)->GetElements()->GetExpansionManager();
        ASSERT_NE(nullptr, pPipe) << form.pszName;
        // The one section is stored once and shared: the four beams all map to expansion 0 rather
        // than getting a copy each.
        EXPECT_EQ(1, pPipe->GetNumExpansions());
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), MappingOf(loaded.Part(0))) << form.pszName;
        const auto* pSection = dynamic_cast<const KRBeamCrossSectionPipe*>(pPipe->GetExpansion(0));
        ASSERT_NE(nullptr, pSection) << form.pszName;
        // 0.1 has no exact binary value, so it is compared with a tolerance. The offsets 0.25 and
        // -0.5 are exact in binary and can be compared with plain equality.
        EXPECT_FLOAT_EQ(0.1f, pSection->GetRadius());
        EXPECT_EQ(0.25f, pSection->GetOffsetY());
        EXPECT_EQ(-0.5f, pSection->GetOffsetZ());
        for (int e = 0; e < 4; ++e)
        {
            // The z value equals the element index, so this proves that beam e got direction e,
            // although the four share one section.
            EXPECT_EQ(Direction(e).z, pPipe->GetDirection(e).z) << form.pszName << " " << e;
            // Eccentricity is held per element, so the single section's value has to reach each of
            // the four beams.
            EXPECT_EQ(0.5, pPipe->GetEccentricity(e, 0).z) << form.pszName << " " << e;
        }

        const KRElementExpansionManager* pMixed = loaded.Part(1)->GetElements()->GetExpansionManager();
        ASSERT_NE(nullptr, pMixed) << form.pszName;
        EXPECT_EQ((std::vector<int>{0, 1, 2}), MappingOf(loaded.Part(1))) << form.pszName;
        EXPECT_NE(nullptr, dynamic_cast<const KRBeamCrossSectionIORH*>(pMixed->GetExpansion(0)));
        // A section of type NONE still takes up its place. If it were left out, the BOX would move
        // to index 1 and the mapping {0, 1, 2} would no longer fit.
        EXPECT_EQ(nullptr, pMixed->GetExpansion(1)) << "a null expansion";
        EXPECT_NE(nullptr, dynamic_cast<const KRBeamCrossSectionBox*>(pMixed->GetExpansion(2)));
        EXPECT_EQ(3.0, pMixed->GetEccentricity(2, 0).x) << form.pszName;

        // Elements are numbered through the groups: the two beams without sections are 0 and 1, so
        // the second group starts at element 2 and its one section is expansion 0.
        EXPECT_EQ((std::vector<int>{-1, -1, 0, 0, 0}), MappingOf(loaded.Part(2))) << form.pszName;
        // The manager is absent, not empty, when no group names a block. MappingOf can't be used
        // on such a part.
        EXPECT_EQ(nullptr, loaded.Part(3)->GetElements()->GetExpansionManager()) << form.pszName;
    }
}

// Pins mended faults: section and direction counts that do not fit the group
// wrote past the group and the manager, a short parameter list made a
// section of made-up values, and a block whose read failed handed on what it
// had read.
TEST(KRDataKRFInterfaceGeometry, SectionsAndDirectionsStayInsideTheirGroup)
{
    ModelSpec model;
    model.nodes = {{1, 8, {}}};
    model.elements = {
        // Five sections and five directions for a group of three; the
        // second group names none.
        {2, 1, 1, {{KRFEM_BEAMS, Beams(3), 10, 20}, {KRFEM_BEAMS, Beams(2)}}},
        // Two sections for a group of three.
        {3, 1, 2, {{KRFEM_BEAMS, Beams(3), 11, -1}}},
        // A PIPE with one parameter, then a BOX with all five.
        {4, 1, 3, {{KRFEM_BEAMS, Beams(2), 12, -1}}},
        // The single section is too short: no beam gets it.
        {5, 1, 4, {{KRFEM_BEAMS, Beams(3), 13, -1}}},
    };
    model.steps = {{1, -1, {}, {2, 3, 4, 5}}};
    model.fMore = [](KRFParser& writer) {
        WriteSections(writer, 10,
                      {{KR_CROSSECTION_CYLINDER, {1}}, {KR_CROSSECTION_CYLINDER, {2}}, {KR_CROSSECTION_CYLINDER, {3}},
                       {KR_CROSSECTION_CYLINDER, {4}}, {KR_CROSSECTION_CYLINDER, {5}}});
        WriteDirections(writer, 20, 5);
        WriteSections(writer, 11, {{KR_CROSSECTION_CYLINDER, {1}}, {KR_CROSSECTION_CYLINDER, {2}}});
        WriteSections(writer, 12, {{KR_CROSSECTION_PIPE, {1}}, {KR_CROSSECTION_BOX, {1, 2, 3, 4, 5}}});
        WriteSections(writer, 13, {{KR_CROSSECTION_IORH, {1, 2}}});
    };
    for (const FileForm& form : AllForms())
    {
        Loaded loaded(ModelFile("geometry-beams-misfit", form, model), 1);
        ASSERT_TRUE(loaded.bRead) << form.pszName;
        const KRElementExpansionManager* pFirst = loaded.Part(0)->GetElements()->GetExpansionManager();
        ASSERT_NE(nullptr, pFirst);
        // Sections 0 to 2 go to the first group's three beams and the two left over are dropped.
        // Elements 3 and 4 belong to the second group and stay at -1.
        EXPECT_EQ((std::vector<int>{0, 1, 2, -1, -1}), MappingOf(loaded.Part(0))) << form.pszName;
        // The surplus sections are not stored either, so the count follows the group's size and
        // not the block's.
        EXPECT_EQ(3, pFirst->GetNumExpansions()) << form.pszName;
        EXPECT_EQ(2.0, pFirst->GetDirection(2).z) << form.pszName;
        EXPECT_EQ(0.0, pFirst->GetDirection(3).z) << form.pszName << ": the next group keeps the zero vector";
        // The y value is checked because a direction written by WriteDirections has y equal to 1;
        // zero here means nothing was written to this element.
        EXPECT_EQ(0.0, pFirst->GetDirection(4).y) << form.pszName;
        // With two sections for three beams they are handed out one by one, and the last beam is
        // left without. Sharing among beams applies to a block that holds a single section.
        EXPECT_EQ((std::vector<int>{0, 1, -1}), MappingOf(loaded.Part(1))) << form.pszName;
        // The short PIPE is dropped and takes no place, so the BOX becomes expansion 0 while still
        // belonging to beam 1. This differs from a section of type NONE, which keeps a null entry.
        EXPECT_EQ((std::vector<int>{-1, 0}), MappingOf(loaded.Part(2))) << form.pszName;
        // A manager still exists here, because the group names a block, but no beam is mapped.
        EXPECT_EQ((std::vector<int>{-1, -1, -1}), MappingOf(loaded.Part(3))) << form.pszName;
    }
}

// Pins a mended fault: a cross-section block whose read fails gave the
// sections it had taken before the failure.
TEST(KRDataKRFInterfaceGeometry, UnreadableSectionsGiveNoExpansions)
{
    ModelSpec model;
    model.nodes = {{1, 4, {}}};
    model.elements = {{2, 1, 1, {{KRFEM_BEAMS, Beams(2), 10, -1}}}};
    model.steps = {{1, -1, {}, {2}}};
    model.fMore = [](KRFParser& writer) {
        WriteSections(writer, 10, {{KR_CROSSECTION_NONE, {}, KRVector(1234.5, 0, 0)}, {KR_CROSSECTION_PIPE, {1, 2}}});
    };
    // Relies on the second entry of AllForms being the binary form, because the patch below works
    // on raw four-byte words.
    const FileForm& binary = AllForms()[1];
    const std::string path = krftest::TempPath(std::string("geometry-beams-unreadable-") + binary.pszName);
    // Called for its side effect: it writes the file that is read back from path on the next step.
    // The name given here and the form's name must together match that path.
    ModelFile("geometry-beams-unreadable", binary, model);
    std::string bytes = krftest::ReadFile(path);
    // The second section's parameter count (the third word of its header,
    // which follows the first section's eccentricities) claims more values
    // than the block holds: the first section is taken, then the read fails.
    const float fMarker = 1234.5f;
    // Finds the first section's eccentricity by its bytes. 1234.5 is exact as a float, and no
    // other value in the model equals it, so the match marks the start of that vector.
    const size_t uiFirst = bytes.find(std::string(reinterpret_cast<const char*>(&fMarker), 4));
    ASSERT_NE(std::string::npos, uiFirst);
    // The three eccentricity vectors take 3 x 3 x 4 = 36 bytes from the marker, which leads to the
    // next section's header. Two more words, 8 bytes, lead to its third word, the parameter count.
    const size_t uiCount = uiFirst + 36 + 8;
    const int32_t iHuge = 1 << 20;
    // Swaps four bytes for four, so the file keeps its length and the words after the count stay
    // where they were.
    bytes.replace(uiCount, 4, std::string(reinterpret_cast<const char*>(&iHuge), 4));
    // Declared before the load so that it is in place when the message is logged.
    KRFLog log;
    Loaded loaded(krftest::TextFile("geometry-beams-unreadable-cut", bytes), 1);
    // Bad sections cost the beams their expansions but don't fail the geometry as a whole.
    ASSERT_TRUE(loaded.bRead);
    EXPECT_TRUE(log.Contains("Block data too short")) << "the read failed";
    EXPECT_EQ((std::vector<int>{-1, -1}), MappingOf(loaded.Part(0)));
    // The manager is there but empty, which shows that the first section, though already taken
    // when the read failed, was not kept.
    EXPECT_EQ(0, loaded.Part(0)->GetElements()->GetExpansionManager()->GetNumExpansions());
}

// ---------------------------------------------------------------------------
// Element properties

TEST(KRDataKRFInterfaceGeometry, ElementPropertiesBecomeUserPropertiesInBlockOrder)
{
    struct Case
    {
        const char* pszName;
        // Property blocks for element block 5 (ids 30, 31, ...), each with
        // that many ids.
        std::vector<int> counts;
        // Whether the geometry should load. Two blocks of ten ids fit the ten beams; nine ids are
        // too few, and four property blocks for one element block are refused.
        bool bRead;
    } cases[] = {
        {"two", {10, 10}, true},
        {"short", {9}, false},
        {"fourth", {10, 10, 10, 10}, false},
    };
    for (const FileForm& form : AllForms())
    {
        for (const Case& c : cases)
        {
            ModelSpec model;
            model.nodes = {{1, 11, {}}};
            // Block 5 has ten beams, which the eleven nodes just cover. Block 6 has two, matching
            // the ids 7 and 8 written for it.
            model.elements = {{5, 1, 1, {{KRFEM_BEAMS, Beams(10)}}}, {6, 1, 2, {{KRFEM_BEAMS, Beams(2)}}}};
            model.steps = {{1, -1, {}, {5, 6}}};
            model.fMore = [&](KRFParser& writer) {
                // Written in reverse, so that block-id order is not file order.
                for (int b = static_cast<int>(c.counts.size()) - 1; b >= 0; --b)
                    WriteProperties(writer, 30 + b, 5, Range(100 * (b + 1), c.counts[static_cast<size_t>(b)]));
                // Another element block's properties stay with it.
                WriteProperties(writer, 29, 6, {7, 8});
            };
            const std::string name = std::string("geometry-properties-") + c.pszName;
            KRFLog log;
            Loaded loaded(ModelFile(name, form, model), 1);
            // Opening succeeds even in the failing cases; the property blocks are judged when the
            // geometry is read.
            ASSERT_TRUE(loaded.bOpened) << name << form.pszName;
            ASSERT_EQ(c.bRead, loaded.bRead) << name << form.pszName;
            if (!c.bRead)
            {
                // A bad property block fails the whole geometry, unlike a bad section block, and
                // the log names the element block it belongs to.
                EXPECT_EQ(KRError::KR_ERR_READ_FAILED, loaded.error.GetError()) << name;
                EXPECT_TRUE(log.Contains("Error reading element properties from KRF file. Element Block: 5")) << name;
                EXPECT_EQ(0, loaded.geometry->GetNumParts()) << name;
                continue;
            }
            const KRDataFEMElements* pElements = loaded.Part(0)->GetElements();
            ASSERT_EQ(2, pElements->GetNumUserProperties()) << form.pszName;
            // Block 30 holds 100 to 109 and block 31 holds 200 to 209, so property 0 must be the
            // hundreds and property 1 the two hundreds. File order would give them the other way
            // round.
            EXPECT_EQ(Range(100, 10), ValuesOf(*pElements->GetUserPropertiesArray(0))) << form.pszName;
            EXPECT_EQ(Range(200, 10), ValuesOf(*pElements->GetUserPropertiesArray(1))) << form.pszName;
            ASSERT_EQ(1, loaded.Part(1)->GetElements()->GetNumUserProperties()) << form.pszName;
            EXPECT_EQ((std::vector<int>{7, 8}), ValuesOf(*loaded.Part(1)->GetElements()->GetUserPropertiesArray(0)));
            KRIntArray aiIndices;
            // Sorted by id the property blocks are 29, 30 and 31, at positions 0, 1 and 2. Block
            // 29 belongs to element block 6, so element block 5 gets {1, 2}.
            EXPECT_TRUE(loaded.interface.GetElementPropertiesBlocks(5, &aiIndices));
            EXPECT_EQ((std::vector<int>{1, 2}), ValuesOf(aiIndices)) << "positions among the blocks by id";
        }
    }
}

// ---------------------------------------------------------------------------
// Geometry assembly

TEST(KRDataKRFInterfaceGeometry, PartsComeFaceSetsFirstWithTheirIdsAndBlockLinks)
{
    ModelSpec model;
    // The two node blocks have no ids, so the face sets and elements below refer to nodes by index
    // from 0.
    model.nodes = {{1, 6, {}}, {2, 4, {}}};
    model.faceSets = {{40, 2, 7, {{0, 1, 2}}}, {41, 1, -1, {{3, 4, 5, 2}}}};
    model.elements = {{50, 1, 20, {{KRFEM_BEAMS, {0, 1}}}},
                      {51, 2, -1, {{KRFEM_TRIANGLES, {1, 2, 3}}}},
                      {52, 1, 30, {{KRFEM_BEAMS, {4, 5}}}}};
    // Face set 41 is listed before 40, so the expected slots show that the step's order counts and
    // not the order of the ids.
    model.steps = {{1, -1, {41, 40}, {50, 51, 52}}};
    for (const FileForm& form : AllForms())
    {
        RecordingProgress progress;
        Loaded loaded(ModelFile("geometry-slots", form, model), 1, &progress);
        ASSERT_TRUE(loaded.bRead) << form.pszName;
        ASSERT_EQ(5, loaded.geometry->GetNumParts());
        EXPECT_EQ(1, loaded.geometry->GetID());
        // One row per slot. A part comes from either an element block or a face set, and the other
        // id is -1. Specs with part id -1 get an id one above their slot: slot 0 becomes 1 and
        // slot 3 becomes 4.
        const struct
        {
            int iPartID;
            int iElementBlockID;
            int iIFSBlockID;
            int iNodeBlockID;
        } expected[] = {{1, -1, 41, 1}, {7, -1, 40, 2}, {20, 50, -1, 1}, {4, 51, -1, 2}, {30, 52, -1, 1}};
        for (int p = 0; p < 5; ++p)
        {
            const KRDataFEMPart* pPart = loaded.Part(p);
            ASSERT_NE(nullptr, pPart) << form.pszName << " " << p;
            EXPECT_EQ(expected[p].iPartID, pPart->GetID()) << form.pszName << " " << p;
            const KRPartInterfaceInfo info = pPart->GetInterfaceInfo();
            EXPECT_EQ(expected[p].iElementBlockID, info.iElementBlockID) << form.pszName << " " << p;
            EXPECT_EQ(expected[p].iIFSBlockID, info.iIFSBlockID) << form.pszName << " " << p;
            EXPECT_EQ(expected[p].iNodeBlockID, info.iNodeBlockID) << form.pszName << " " << p;
            EXPECT_EQ(-1, info.iSpare1);
            EXPECT_EQ(-1, info.iSpare2);
        }
        // Face sets keep their polygons over their own nodes.
        EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), ValuesOf(*loaded.Part(0)->GetIFS()->GetConnects()));
        // The polygon {3, 4, 5, 2} uses nodes 2 to 5, which are kept in block order. Node 3 is
        // then local 1 and node 2 is local 0, which gives the connects {1, 2, 3, 0}.
        EXPECT_EQ((std::vector<int>{2, 3, 4, 5}), SourcesOf(loaded.Part(0)));
        EXPECT_EQ((std::vector<int>{1, 2, 3}), SourcesOf(loaded.Part(3)));
        // Node 0 of the block is not used by the triangle, so the part's node 2 is the block's
        // node 3 and has to carry that node's position.
        EXPECT_EQ(NodePosition(2, 3).x, loaded.Part(3)->GetNodes()->Get(2).x);
        EXPECT_EQ((std::vector<int>{0, 1, 2}), ConnectsOf(loaded.Part(3)));
        // Five parts advance the progress by 20 each, and a closing update repeats 100.
        EXPECT_EQ((std::vector<int>{20, 40, 60, 80, 100, 100}), progress.updates) << form.pszName;
        EXPECT_EQ(std::wstring(L"Getting geometry..."), progress.messages.back());
    }
}

TEST(KRDataKRFInterfaceGeometry, PartsHoldOnlyTheNodesTheyUseInBlockOrder)
{
    ModelSpec model;
    // Block 4's ids are too spread for a table over their range, so they are
    // looked up sorted; blocks 4 and 5 repeat an id, whose first node counts.
    model.nodes = {{1, 15, {}}, {2, 3, {100, 200, 300}}, {3, 4, {9, 7, 5, 3}},
                   {4, 4, {5, 2000000000, 70000, 5}}, {5, 3, {8, 8, 9}}};
    // The flag after the groups says how to read the node references: TS_TRUE as ids, TS_FALSE as
    // indices. Without it they are ids if the node block has ids, and indices if not.
    model.elements = {
        // Nodes 0-9 and 5-14 of one block, referred to out of order.
        {2, 1, 1, {{KRFEM_QUADS, {9, 8, 7, 6, 0, 1, 2, 3}}, {KRFEM_BEAMS, {4, 5}}}},
        {3, 1, 2, {{KRFEM_QUADS, {14, 13, 12, 11, 5, 6, 7, 8}}, {KRFEM_BEAMS, {9, 10}}}},
        // Node ids without a mapping: id 300 is node 2.
        {4, 2, 3, {{KRFEM_BEAMS, {300, 300}}}},
        // Indices over a block with ids: the ids of the used nodes come along.
        {5, 3, 4, {{KRFEM_BEAMS, {3, 1}}}, zvl::TS_FALSE},
        {6, 4, 5, {{KRFEM_BEAMS, {70000, 2000000000, 5, 70000}}}},
        {7, 5, 6, {{KRFEM_BEAMS, {9, 8}}}, zvl::TS_TRUE},
    };
    model.steps = {{1, -1, {}, {2, 3, 4, 5, 6, 7}}};
    for (const FileForm& form : AllForms())
    {
        Loaded loaded(ModelFile("geometry-compaction", form, model), 1);
        ASSERT_TRUE(loaded.bRead) << form.pszName;
        EXPECT_EQ(Range(0, 10), SourcesOf(loaded.Part(0))) << form.pszName;
        // The used nodes run from 0 without a gap, so the local numbers equal the block's own.
        EXPECT_EQ((std::vector<int>{9, 8, 7, 6, 0, 1, 2, 3, 4, 5}), ConnectsOf(loaded.Part(0))) << form.pszName;
        EXPECT_EQ(Range(5, 10), SourcesOf(loaded.Part(1))) << form.pszName;
        // The used nodes start at 5, so each reference drops by five: 14 becomes 9 and 5 becomes
        // 0.
        EXPECT_EQ((std::vector<int>{9, 8, 7, 6, 0, 1, 2, 3, 4, 5}), ConnectsOf(loaded.Part(1))) << form.pszName;
        EXPECT_EQ(NodePosition(1, 5).x, loaded.Part(1)->GetNodes()->Get(0).x) << form.pszName;
        // Node ids are not made up for a block that has none.
        EXPECT_FALSE(loaded.Part(1)->GetNodes()->HasIDs());
        EXPECT_NE(loaded.Part(0)->GetNodes(), loaded.Part(1)->GetNodes()) << "node sets are never shared";

        const KRNodes* pByID = loaded.Part(2)->GetNodes();
        // Both ends of the beam name id 300, and a node used twice is kept once, so both connects
        // are 0.
        ASSERT_EQ(1, pByID->GetNumNodes()) << form.pszName;
        EXPECT_EQ(300, pByID->GetID(0));
        EXPECT_EQ(2, pByID->GetSourceIndex(0));
        EXPECT_EQ((std::vector<int>{0, 0}), ConnectsOf(loaded.Part(2)));

        const KRNodes* pByIndex = loaded.Part(3)->GetNodes();
        ASSERT_EQ(2, pByIndex->GetNumNodes()) << form.pszName;
        // The beam lists index 3 before 1, but nodes keep block order. The local numbers are
        // therefore {1, 0}, and the ids are those at block positions 1 and 3: 7 and 3.
        EXPECT_EQ((std::vector<int>{1, 3}), SourcesOf(loaded.Part(3))) << form.pszName;
        EXPECT_EQ(7, pByIndex->GetID(0)) << form.pszName;
        EXPECT_EQ(3, pByIndex->GetID(1)) << form.pszName;
        EXPECT_EQ((std::vector<int>{1, 0}), ConnectsOf(loaded.Part(3))) << form.pszName;

        // Id 5 stands at positions 0 and 3 and resolves to 0, so position 3 is unused. The ids
        // 70000, 2000000000, 5, 70000 become nodes 2, 1, 0, 2.
        EXPECT_EQ((std::vector<int>{0, 1, 2}), SourcesOf(loaded.Part(4))) << form.pszName;
        EXPECT_EQ((std::vector<int>{2, 1, 0, 2}), ConnectsOf(loaded.Part(4))) << form.pszName;
        EXPECT_EQ(2000000000, loaded.Part(4)->GetNodes()->GetID(1)) << form.pszName;
        // Id 8 stands at positions 0 and 1 and resolves to 0, and id 9 is at position 2. The
        // skipped position 1 makes block node 2 the part's node 1.
        EXPECT_EQ((std::vector<int>{0, 2}), SourcesOf(loaded.Part(5))) << form.pszName;
        EXPECT_EQ((std::vector<int>{1, 0}), ConnectsOf(loaded.Part(5))) << form.pszName;
    }
}

// A node block's last part in a geometry that uses every node takes the
// block's arrays instead of copies; the nodes, ids and block indices must be
// those a copy gives. Node block 4 gives two parts all its nodes: the first
// copies, the second takes, and the two must be equal. Block 5's last part
// uses three of its four nodes (copied); a face set over block 6 takes.
// Reading the geometry again reads the handed-over blocks again.
TEST(KRDataKRFInterfaceGeometry, PartsTakingAWholeNodeBlockGetWhatACopyGives)
{
    ModelSpec model;
    model.nodes = {{1, 4, {}}, {2, 3, {30, 10, 20}}, {3, 4, {}}, {4, 3, {4, 5, 6}}, {5, 4, {}}, {6, 3, {}}};
    model.elements = {
        {2, 1, 1, {{KRFEM_QUADS, {3, 1, 2, 0}}}},
        {3, 2, 2, {{KRFEM_BEAMS, {20, 30, 10, 20}}}, zvl::TS_TRUE},
        {4, 3, 3, {{KRFEM_BEAMS, {1, 0}}}},
        {5, 3, 4, {{KRFEM_BEAMS, {0, 1, 2, 3}}}},
        {6, 4, 5, {{KRFEM_BEAMS, {2, 1, 0, 2}}}, zvl::TS_FALSE},
        {7, 4, 6, {{KRFEM_BEAMS, {0, 1, 1, 2}}}, zvl::TS_FALSE},
        {8, 5, 7, {{KRFEM_BEAMS, {3, 0, 2, 0}}}},
    };
    model.faceSets = {{9, 6, 8, {{2, 0, 1}}}};
    model.steps = {{1, -1, {9}, {2, 3, 4, 5, 6, 7, 8}}};
    // What one part should hold. Empty ids mean that the nodes must have none, and empty connects
    // mark the face-set part, which has no elements to compare.
    struct Expected
    {
        int iNodeBlockID;
        std::vector<int> sources;
        std::vector<int> ids;
        std::vector<int> connects;
    };
    // In slot order, the face set first. In the last row the beams {3, 0, 2, 0} use block nodes 0,
    // 2 and 3, so 3 becomes 2, 2 becomes 1 and 0 stays, giving {2, 0, 1, 0}.
    const std::vector<Expected> expected = {
        {6, {0, 1, 2}, {}, {}},
        {1, {0, 1, 2, 3}, {}, {3, 1, 2, 0}},
        {2, {0, 1, 2}, {30, 10, 20}, {2, 0, 1, 2}},
        {3, {0, 1}, {}, {1, 0}},
        {3, {0, 1, 2, 3}, {}, {0, 1, 2, 3}},
        {4, {0, 1, 2}, {4, 5, 6}, {2, 1, 0, 2}},
        {4, {0, 1, 2}, {4, 5, 6}, {0, 1, 1, 2}},
        {5, {0, 2, 3}, {}, {2, 0, 1, 0}},
    };
    for (const FileForm& form : AllForms())
    {
        Loaded loaded(ModelFile("geometry-whole-node-blocks", form, model), 1);
        // The first pass checks what the constructor read. The second reads state 1 again through
        // the same interface and must find the same parts.
        for (int iRead = 0; iRead < 2; ++iRead)
        {
            ASSERT_TRUE(iRead == 0 ? loaded.bRead : loaded.Read(1)) << form.pszName;
            ASSERT_EQ(static_cast<int>(expected.size()), loaded.geometry->GetNumParts()) << form.pszName;
            for (size_t p = 0; p < expected.size(); ++p)
            {
                const Expected& e = expected[p];
                const KRDataFEMPart* pPart = loaded.Part(static_cast<int>(p));
                const std::string context = std::string(form.pszName) + " read " + std::to_string(iRead) +
                                            " part " + std::to_string(p);
                ASSERT_NE(nullptr, pPart->GetNodes()) << context;
                const KRNodes& nodes = *pPart->GetNodes();
                EXPECT_EQ(e.sources, SourcesOf(pPart)) << context;
                // Sources said to be in order are.
                if (nodes.SourceIndicesInOrder())
                {
                    EXPECT_EQ(Range(0, static_cast<int>(e.sources.size())), e.sources) << context;
                }
                // Guards the loop below, which indexes the nodes by the expected count.
                ASSERT_EQ(static_cast<int>(e.sources.size()), nodes.GetNumNodes()) << context;
                for (size_t i = 0; i < e.sources.size(); ++i)
                    EXPECT_EQ(NodePosition(e.iNodeBlockID, e.sources[i]), nodes.Get(static_cast<int>(i))) << context;
                EXPECT_EQ(!e.ids.empty(), nodes.HasIDs()) << context;
                // The HasIDs test in the loop condition keeps GetID from being called after the
                // check above has failed, since that check doesn't stop the test.
                for (size_t i = 0; i < e.ids.size() && nodes.HasIDs(); ++i)
                    EXPECT_EQ(e.ids[i], nodes.GetID(static_cast<int>(i))) << context;
                if (!e.connects.empty())
                {
                    EXPECT_EQ(e.connects, ConnectsOf(pPart)) << context;
                }
            }
            // The copy and the taken arrays of node block 4 are equal and
            // not shared.
            const KRNodes& copied = *loaded.Part(5)->GetNodes();
            // Slots 5 and 6 are element blocks 6 and 7, the two users of node block 4. The later
            // one is the block's last use.
            const KRNodes& taken = *loaded.Part(6)->GetNodes();
            // Both parts must own their node arrays. If they shared one, a change to one part's
            // nodes would show in the other.
            EXPECT_NE(copied.GetNodePtr(), taken.GetNodePtr()) << form.pszName;
            // Taken arrays come with their sources known in order, so that
            // each state's values need no look at them.
            EXPECT_TRUE(taken.SourceIndicesInOrder()) << form.pszName;
            for (int i = 0; i < copied.GetNumNodes(); ++i)
                EXPECT_EQ(copied.Get(i), taken.Get(i)) << form.pszName << " node " << i;
        }
    }
}

// An element block's values go over to its part at the block's last use in
// a geometry: a block that the geometry lists twice gives both parts its
// elements, and a later geometry reads the block again.
TEST(KRDataKRFInterfaceGeometry, ElementBlocksListedAgainGiveEveryPartTheirElements)
{
    ModelSpec model;
    model.nodes = {{1, 6, {}}};
    // The part ids are -1 so that each slot gets its own. A fixed id on a block listed twice would
    // give two parts the same id, which the reader refuses.
    model.elements = {
        {2, 1, -1, {{KRFEM_QUADS, {0, 1, 2, 3, 2, 3, 4, 5}, -1, -1, {7, 8}}}, zvl::TS_FALSE},
        {3, 1, -1, {{KRFEM_BEAMS, {5, 0}}}, zvl::TS_FALSE},
    };
    // State 1 lists block 2 at both ends, so its first use must leave the elements in place for
    // the second. State 2 lists the blocks in the other order and is read afterwards.
    model.steps = {{1, 1, {}, {2, 3, 2}}, {2, 2, {}, {3, 2}}};
    const std::vector<int> quads = {0, 1, 2, 3, 2, 3, 4, 5};
    for (const FileForm& form : AllForms())
    {
        Loaded loaded(ModelFile("geometry-block-twice", form, model), 1);
        ASSERT_TRUE(loaded.bRead) << form.pszName;
        ASSERT_EQ(3, loaded.geometry->GetNumParts()) << form.pszName;
        for (int iSlot : {0, 2})
        {
            EXPECT_EQ(quads, ConnectsOf(loaded.Part(iSlot))) << form.pszName << " part " << iSlot;
            // The quads have ids 7 and 8. Checking the second one in both parts shows that the ids
            // come along with the connects.
            EXPECT_EQ(8, loaded.Part(iSlot)->GetElements()->GetElementID(1)) << form.pszName << " part " << iSlot;
            EXPECT_EQ(Range(0, 6), SourcesOf(loaded.Part(iSlot))) << form.pszName << " part " << iSlot;
        }
        // Equal contents but separate objects, so neither part depends on the other's elements.
        EXPECT_NE(loaded.Part(0)->GetElements(), loaded.Part(2)->GetElements()) << form.pszName;
        // The beam {5, 0} keeps nodes 0 and 5 in block order, so node 5 becomes local 1.
        EXPECT_EQ((std::vector<int>{1, 0}), ConnectsOf(loaded.Part(1))) << form.pszName;

        // Uses the interface that has already given up its element values for state 1, so this
        // passes only if the blocks are read again.
        ASSERT_TRUE(loaded.Read(2)) << form.pszName;
        ASSERT_EQ(2, loaded.geometry->GetNumParts()) << form.pszName;
        EXPECT_EQ((std::vector<int>{1, 0}), ConnectsOf(loaded.Part(0))) << form.pszName;
        EXPECT_EQ(quads, ConnectsOf(loaded.Part(1))) << form.pszName;
        EXPECT_EQ(7, loaded.Part(1)->GetElements()->GetElementID(0)) << form.pszName;
    }
}

TEST(KRDataKRFInterfaceGeometry, EmptyNodeBlocksAndEmptyStepsMakeEmptyParts)
{
    ModelSpec model;
    model.nodes = {{1, 0, {}}, {2, 3, {}}};
    model.elements = {{2, 1, 1, {{KRFEM_BEAMS, {}}}}};
    model.steps = {{1, -1, {}, {2}}, {2, -1, {}, {}}};
    for (const FileForm& form : AllForms())
    {
        Loaded loaded(ModelFile("geometry-empty", form, model), 1);
        ASSERT_TRUE(loaded.bRead) << form.pszName;
        ASSERT_EQ(1, loaded.geometry->GetNumParts());
        const KRDataFEMPart* pPart = loaded.Part(0);
        // An empty node block still gives the part a nodes object, with a count of zero, while an
        // element block without beams leaves the elements null. Code that walks parts has to allow
        // for both.
        ASSERT_NE(nullptr, pPart->GetNodes()) << form.pszName;
        EXPECT_EQ(0, pPart->GetNumNodes());
        EXPECT_FALSE(pPart->GetNodes()->HasIDs());
        EXPECT_FALSE(pPart->GetNodes()->HasSourceIndices());
        EXPECT_EQ(nullptr, pPart->GetElements());

        // A step that lists nothing is a valid read. The same geometry object held one part
        // before, so a count of zero also shows that the old part is gone.
        ASSERT_TRUE(loaded.Read(2)) << form.pszName;
        EXPECT_EQ(0, loaded.geometry->GetNumParts());
        EXPECT_EQ(2, loaded.geometry->GetID());
    }
}

// A request the file cannot answer: the code and message, and a geometry
// left without parts for its holder to release.
TEST(KRDataKRFInterfaceGeometry, RefusesWhatTheFileDoesNotHold)
{
    // The sound part of the model, without steps. Each case copies it, adds what it needs and sets
    // its own step.
    const ModelSpec base = [] {
        ModelSpec model;
        model.nodes = {{1, 4, {}}, {2, 3, {100, 200, 300}}};
        model.faceSets = {{40, 1, -1, {{0, 1, 2}}}};
        model.elements = {{2, 1, 10, {{KRFEM_BEAMS, {0, 1}}}}};
        return model;
    }();
    // Each case breaks one reference and states the error code and a piece of the log text to look
    // for.
    struct Case
    {
        const char* pszName;
        std::function<void(ModelSpec&)> fChange;
        int iStateID;
        KRError::ErrorCode code;
        const char* pszMessage;
    } cases[] = {
        {"no-state", [](ModelSpec& m) { m.steps = {{1, -1, {40}, {2}}}; }, 2, KRError::KR_ERR_INVALID_REQUEST,
         "State 2 does not exist"},
        {"no-face-set", [](ModelSpec& m) { m.steps = {{1, -1, {40, 44}, {2}}}; }, 1, KRError::KR_ERR_MISSING_DATA,
         "The geometry refers to an IFS block with ID: 44, which does not exist."},
        {"no-element-block", [](ModelSpec& m) { m.steps = {{1, -1, {40}, {2, 9}}}; }, 1,
         KRError::KR_ERR_MISSING_DATA, "The geometry refers to an Element block with ID: 9, which does not exist."},
        {"no-id",
         [](ModelSpec& m) {
             // Id 300 exists in node block 2 and 999 does not, so the message must name the second
             // reference.
             m.elements.push_back({3, 2, 5, {{KRFEM_BEAMS, {300, 999}}}});
             m.steps = {{1, -1, {40}, {2, 3}}};
         },
         1, KRError::KR_ERR_MISSING_DATA,
         "Element block 3 with Node block 2 has a reference to node 999 which does not exist."},
        // Mended fault: a node index was named from 0, one below what the
        // file writes.
        {"no-index",
         [](ModelSpec& m) {
             // The spec counts from 0 and the message from 1, so index 999999999 is reported as
             // node 1000000000.
             m.elements.push_back({3, 1, 5, {{KRFEM_BEAMS, {0, 999999999}}}});
             m.steps = {{1, -1, {40}, {2, 3}}};
         },
         1, KRError::KR_ERR_MISSING_DATA,
         "Element block 3 with Node block 1 has a reference to node 1000000000 which does not exist."},
        {"face-set-no-id",
         [](ModelSpec& m) {
             // References by id are reported as they stand, with no shift by one: 301 stays 301.
             m.faceSets.push_back({41, 2, -1, {{100, 200, 301}}});
             m.steps = {{1, -1, {40, 41}, {}}};
         },
         1, KRError::KR_ERR_MISSING_DATA,
         "IFS block 41 with Node block 2 has a reference to node 301 which does not exist."},
        {"no-node-block",
         [](ModelSpec& m) {
             // Node block 7 is not in the model at all, so the message names the block rather than
             // a node.
             m.elements.push_back({3, 7, 5, {{KRFEM_BEAMS, {0, 1}}}});
             m.steps = {{1, -1, {}, {3}}};
         },
         1, KRError::KR_ERR_MISSING_DATA, "Element block 3 has a reference to Node block 7 which does not exist."},
        // Mended fault: two parts with one id failed the geometry's
        // assertion and lost the second part.
        {"twice-one-part-id",
         [](ModelSpec& m) {
             // Element block 2 in the base model already has part id 10.
             m.elements.push_back({3, 1, 10, {{KRFEM_BEAMS, {2, 3}}}});
             m.steps = {{1, -1, {}, {2, 3}}};
         },
         1, KRError::KR_ERR_READ_FAILED, "Part id 10 is given to more than one part of the geometry."},
    };
    for (const FileForm& form : AllForms())
    {
        for (const Case& c : cases)
        {
            // A fresh copy per case, so one case's change doesn't reach the next.
            ModelSpec model = base;
            c.fChange(model);
            const std::string name = std::string("geometry-refused-") + c.pszName;
            KRFLog log;
            Loaded loaded(ModelFile(name, form, model), c.iStateID);
            // The files themselves open; the wrong references are found when the geometry is
            // requested.
            ASSERT_TRUE(loaded.bOpened) << name << " " << form.pszName;
            EXPECT_FALSE(loaded.bRead) << name << " " << form.pszName;
            EXPECT_EQ(c.code, loaded.error.GetError()) << name << " " << form.pszName;
            EXPECT_TRUE(log.Contains(c.pszMessage)) << name << " " << form.pszName;
            EXPECT_EQ(0, loaded.geometry->GetNumParts()) << name << " " << form.pszName;
        }
    }
}

// A face-set index one past the node block, written into the text of a file
// since the writer refuses it.
TEST(KRDataKRFInterfaceGeometry, RefusesFaceSetIndexPastItsNodes)
{
    ModelSpec model;
    model.nodes = {{1, 3, {}}};
    // The file holds these indices counted from 1, with the last one of a polygon negated to end
    // it, so {0, 1, 2} is written as 1 2 -3.
    model.faceSets = {{40, 1, -1, {{0, 1, 2}}, zvl::TS_FALSE}};
    model.steps = {{1, -1, {40}, {}}};
    std::string text = krftest::ModelText("geometry-ifs-past-nodes", model);
    const size_t uiAt = text.find("1 2 -3");
    ASSERT_NE(std::string::npos, uiAt) << text;
    // -4 ends the polygon at index 3, one past the last of the three nodes. The new text has the
    // same length as the old.
    text.replace(uiAt, 6, "1 2 -4");
    KRFLog log;
    Loaded loaded(krftest::TextFile("geometry-ifs-past-nodes-cut", text), 1);
    ASSERT_TRUE(loaded.bOpened);
    EXPECT_FALSE(loaded.bRead);
    EXPECT_EQ(KRError::KR_ERR_MISSING_DATA, loaded.error.GetError());
    // Mended fault: the message named index 3, the reference held from 0.
    EXPECT_TRUE(log.Contains("IFS block 40 with Node block 1 has a reference to node 4 which does not exist."));
}


// Each word of a small binary model replaced by a hostile value: the file
// may fail to open or its geometry to load, but nothing reads or writes out
// of range (the sanitizers watch) and a failed load leaves no parts.
// Assertions continue here, as they may in the field.
TEST(KRDataKRFInterfaceGeometry, SurvivesAnyWordOfTheFileReplaced)
{
    ModelSpec model;
    model.nodes = {{1, 5, {}}, {2, 3, {100, 200, 300}}};
    model.faceSets = {{40, 1, 9, {{0, 1, 2}, {3, 4, 2, 1}}}};
    // The model mixes references by index and by id, face sets, sections, directions and
    // properties, so the replaced words fall in many kinds of block.
    model.elements = {{2, 1, 1, {{KRFEM_BEAMS, Beams(2), 10, 20}, {KRFEM_TRIANGLES, {2, 3, 4}}}},
                      {3, 2, 2, {{KRFEM_BEAMS, {300, 100}}}}};
    model.steps = {{1, -1, {40}, {2, 3}}};
    model.fMore = [](KRFParser& writer) {
        WriteSections(writer, 10, {{KR_CROSSECTION_PIPE, {1, 2}}});
        WriteDirections(writer, 20, 2);
        WriteProperties(writer, 30, 2, {7, 8, 9});
    };
    const FileForm& binary = AllForms()[1];
    ModelFile("geometry-hostile", binary, model);
    const std::string original =
        krftest::ReadFile(krftest::TempPath(std::string("geometry-hostile-") + binary.pszName));
    // Lets failed assertions continue for this test only. The destructor runs on an early return
    // too, and sets the action to THROW, which the tests after this one then get.
    struct ContinueOnAssert
    {
        ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE); }
        ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(zvl::Assert::THROW); }
    } continueOnAssert;
    const int32_t aiHostile[] = {-1, 0x7fffffff, 3};
    KRFLog quiet;
    int iLoaded = 0;
    // The file header (four words) stays; the words after it take the
    // hostile values in turn.
    for (size_t uiAt = 16, uiWord = 0; uiAt + 4 <= original.size(); uiAt += 4, ++uiWord)
    {
        // Each word gets one of the three values, chosen by its position: offset 16 takes -1,
        // offset 20 takes 0x7fffffff, offset 24 takes 3, and offset 28 starts again with -1.
        const int32_t iValue = aiHostile[uiWord % 3];
        // Starts from the original each time, so exactly one word differs in the file that is
        // loaded.
        std::string bytes = original;
        bytes.replace(uiAt, 4, std::string(reinterpret_cast<const char*>(&iValue), 4));
        Loaded loaded(krftest::TextFile("geometry-hostile-word", bytes), 1);
        // A file that doesn't open needs no check. One that opens but fails to load must leave the
        // geometry empty, as in the refusal tests.
        if (loaded.bOpened && !loaded.bRead)
        {
            EXPECT_EQ(0, loaded.geometry->GetNumParts()) << uiAt << " " << iValue;
        }
        iLoaded += loaded.bRead ? 1 : 0;
    }
    // Keeps the test from passing when nothing loads at all, in which case the code after a
    // successful read would never have run.
    EXPECT_GT(iLoaded, 0) << "some replaced values are harmless";
}
