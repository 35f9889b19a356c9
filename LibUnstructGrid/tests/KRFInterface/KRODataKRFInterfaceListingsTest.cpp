// The block lists of a native file opened through the database: a range of
// block ids stands for every id in it and a listed block the file lacks is
// refused where the state loads, a geometry step that lists a block with a
// part id more than once is passed over when the file opens, and a node
// whose position is not finite is named when its part is made.

#include "../KRF/KRFTestSupport.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROStringArray.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krftest::KRFLog;

namespace {

// A text model of a quad (element block 2, part id 1), a beam (element
// block 3, part id 2) and a beam without a part id (element block 4) over
// four nodes, with a scalar over the nodes (block 11), whose geometry block
// and scalar steps follow as given.
std::string ModelText(const std::string& geometry, const std::string& scalarSteps = "%STEP 1\n11\n",
                      const std::string& nodes = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n")
{
    return "*KRF-1.00\n*NODES 1\n" + nodes +
           "*ELEMENTS 2\n%NODES #1\n%PART_ID 1\n%QUADS\n1 2 3 4\n"
           "*ELEMENTS 3\n%NODES #1\n%PART_ID 2\n%BEAMS\n1 2\n"
           "*ELEMENTS 4\n%NODES #1\n%BEAMS\n2 3\n"
           "*TOVREXGEOMETRY 1\n" +
           geometry + "*RESULTS 11\n%PER_NODE #1\n1\n2\n3\n4\n*TOVREXSCALAR 5\n%NAME \"p\"\n" + scalarSteps;
}

// The file opened as a database.
struct OpenedFile
{
    explicit OpenedFile(const std::string& name, const std::string& text)
    {
        const std::string path = krftest::TempPath(name + ".krf");
        krftest::WriteFile(path, text);
        KRStringArray asFiles;
        asFiles.AddGrow(krftest::Path(path));
        database = new KRDatabase(new KRDataKRFInterface);
        database->SetID(1);
        database->SetFilenames(asFiles);
        bOpened = database->Open(nullptr, &error);
    }

    // Loads a state with the scalar when asked.
    bool Load(int iStateID, bool bScalar)
    {
        KRResultIDArray aScalars;
        aScalars.AddGrow(KRResultID(5, -1));
        KRStateSpec spec;
        if (bScalar)
            spec.m_paScalarResultIDs = &aScalars;
        return database->AddState(iStateID, spec, false, nullptr, &error);
    }

    std::vector<int> StateIDs() const
    {
        std::vector<int> ids;
        const KRDataStateInfoINPArray& states = database->GetMetaData()->GetStates();
        for (int i = 0; i < states.GetSize(); ++i)
            ids.push_back(states.GetAt(i)->GetID());
        return ids;
    }

    // The part count of each geometry the directory offers.
    std::vector<int> GeometryParts() const
    {
        std::vector<int> counts;
        const KRDataFEMGeometryInfoINPArray& geometries = database->GetMetaData()->GetGeometries();
        for (int i = 0; i < geometries.GetSize(); ++i)
            counts.push_back(geometries.GetAt(i)->GetParts().GetSize());
        return counts;
    }

    zvl::ref<KRDatabase> database;
    KRError error;
    bool bOpened = false;
};

} // namespace

// Pins a mended fault: a range named only the blocks the file holds, so
// "2-6" without blocks 5 and 6 loaded as three parts, and a scalar step of
// "14-19", none of which exist, as no values, while the single ids were
// refused. A range stands for every id in it: the directory offers a part
// for each, and the load is refused at the first block the file lacks, in
// the same words as for the single id.
TEST(KRDataKRFInterfaceListings, ARangeNamingAMissingBlockIsRefusedAsTheSingleIdIs)
{
    const char* const pszElement5 = "The geometry refers to an Element block with ID: 5, which does not exist.";
    const char* const pszResults14 = "Could not find *RESULTS block with ID #14. Referenced by *TOVREXSCALAR block with ID #5";
    const struct
    {
        const char* pszName;
        std::string text;
        int iParts;
        bool bScalar;
        const char* pszRefusal;
    } cases[] = {
        {"range-of-present-blocks", ModelText("%ELEMENTS\n2-3\n"), 2, true, nullptr},
        {"range-past-the-blocks", ModelText("%ELEMENTS\n2-6\n"), 5, false, pszElement5},
        {"single-ids-past-the-blocks", ModelText("%ELEMENTS\n2, 3, 4, 5, 6\n"), 5, false, pszElement5},
        {"scalar-range-of-missing-blocks", ModelText("%ELEMENTS\n2-3\n", "%STEP 1\n14-19\n"), 2, true, pszResults14},
        {"scalar-single-ids", ModelText("%ELEMENTS\n2-3\n", "%STEP 1\n11, 14\n"), 2, true, pszResults14},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        OpenedFile file(std::string("listings-") + c.pszName, c.text);
        ASSERT_TRUE(file.bOpened);
        EXPECT_EQ(std::vector<int>{c.iParts}, file.GeometryParts());
        KRFLog log;
        EXPECT_EQ(!c.pszRefusal, file.Load(1, c.bScalar));
        if (c.pszRefusal)
        {
            EXPECT_TRUE(log.Contains(c.pszRefusal));
        }
    }
}

// Pins a mended fault: a step that lists a block with a part id twice was
// offered with both listings, and every state of it failed ("Part id 1 is
// given to more than one part of the geometry."). It is told when the file
// opens and passed over with its states; the file's other steps stay. A
// block without a part id may be listed again: each listing is a part.
TEST(KRDataKRFInterfaceListings, AStepListingABlockWithAPartIDTwiceIsPassedOverAtOpen)
{
    const char* const pszPassedOver = "Geometry step 1 lists element block 2, which has a part id, more than once";
    const struct
    {
        const char* pszName;
        std::string geometry;
        std::vector<int> states;
        std::vector<int> parts;
        const char* pszWarning;
    } cases[] = {
        {"repeated-part-id", "%STEP 1\n%ELEMENTS\n2, 2, 3\n%STEP 2\n3\n", {2}, {1}, pszPassedOver},
        {"repeated-range", "%STEP 1\n%ELEMENTS\n2-3, 2\n%STEP 2\n3\n", {2}, {1}, pszPassedOver},
        {"repeated-without-part-id", "%STEP 1\n%ELEMENTS\n2, 4, 4\n%STEP 2\n3\n", {1, 2}, {3, 1}, nullptr},
        {"only-step", "%ELEMENTS\n3, 2, 2\n", {}, {}, pszPassedOver},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRFLog log;
        OpenedFile file(std::string("listings-") + c.pszName, ModelText(c.geometry, "%STEP 1\n11\n%STEP 2\n11\n"));
        ASSERT_TRUE(file.bOpened);
        EXPECT_EQ(c.pszWarning != nullptr, log.Contains(pszPassedOver));
        if (c.pszWarning)
        {
            EXPECT_EQ(zvl::Logger::LL_WARNING, log.LevelOf(c.pszWarning));
        }
        EXPECT_EQ(c.states, file.StateIDs());
        EXPECT_EQ(c.parts, file.GeometryParts());
        for (int iStateID : c.states)
        {
            EXPECT_TRUE(file.Load(iStateID, true)) << iStateID;
        }
        if (c.pszWarning)
        {
            EXPECT_FALSE(file.Load(1, false)) << "a state passed over is not loaded";
        }
    }
}

// Pins a mended fault: a node of a plate whose coordinate was "inf", with no
// displacement block, was blamed on the displacements ("Undefined
// displacement results are not allowed."). The node is named, by its id or
// by its number in the node block, when its part is made; a node that no
// part uses does not matter.
TEST(KRDataKRFInterfaceListings, ANodeWhoseCoordinateIsNotFiniteIsNamed)
{
    const struct
    {
        const char* pszName;
        std::string nodes;
        const char* pszRefusal;
    } cases[] = {
        {"infinity", "0 0 0\n1 0 0\n1 inf 0\n0 1 0\n", "Node 3 of Node block 1 has a coordinate that is not finite."},
        {"minus-infinity", "0 0 0\n1 0 0\n1 1 0\n0 1 -inf\n",
         "Node 4 of Node block 1 has a coordinate that is not finite."},
        {"not-a-number", "nan 0 0\n1 0 0\n1 1 0\n0 1 0\n", "Node 1 of Node block 1 has a coordinate that is not finite."},
        // Named by its id, which the elements give: the third node has id 2.
        {"with-ids", "%WITH_ID\n4 0 0 0\n3 1 0 0\n2 1 1 inf\n1 0 1 0\n",
         "Node 2 of Node block 1 has a coordinate that is not finite."},
        {"unused-node", "0 0 0\n1 0 0\n1 1 0\n0 1 0\ninf 0 0\n", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        OpenedFile file(std::string("listings-node-") + c.pszName,
                        ModelText("%ELEMENTS\n2, 3\n", "%STEP 1\n11\n", c.nodes));
        ASSERT_TRUE(file.bOpened);
        KRFLog log;
        EXPECT_EQ(!c.pszRefusal, file.Load(1, true));
        if (c.pszRefusal)
        {
            EXPECT_TRUE(log.Contains(c.pszRefusal));
            EXPECT_FALSE(log.Contains("Undefined displacement results are not allowed."));
        }
    }
}
