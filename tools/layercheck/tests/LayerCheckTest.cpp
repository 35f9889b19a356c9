/*
 * Checks the layer rules in two ways. The tree tests write a few small sources into a folder of
 * their own, parse a list given as text, run the check over that folder and compare the formatted
 * findings as whole strings, so a change to the wording of a message fails them too. The list
 * tests need no files: they parse text from memory and look at the faults or at the parsed fields.
 */
#include "LayerCheck.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A small tree of sources in a folder of its own, checked against a list.
class LayerCheckTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name of the running test gives each test its own folder. It is emptied first because
        // files left by an earlier run would be collected by the walk and could add findings.
        m_top = fs::path(qlntest::tempDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_top);
        fs::create_directories(m_top);
    }

    void Write(const std::string& file, const std::string& text)
    {
        fs::create_directories((m_top / file).parent_path());
        std::ofstream(m_top / file) << text;
    }

    // The list must parse without faults here. The message with faults.front() is only evaluated
    // when the expectation fails, so it never touches an empty vector.
    std::vector<std::string> Check(const std::string& listText)
    {
        std::istringstream in(listText);
        std::vector<layercheck::Finding> faults;
        const layercheck::LayerList list = layercheck::parseLayerList(in, "Layers.txt", &faults);
        EXPECT_TRUE(faults.empty()) << layercheck::formatFinding(faults.front());
        std::vector<std::string> lines;
        for (const layercheck::Finding& finding : layercheck::checkTree(list, m_top))
            lines.push_back(layercheck::formatFinding(finding));
        return lines;
    }

    fs::path m_top;
};

// Indexes run from Base at 0 to Tests at 3. High/tests lies below High but belongs to Tests, since
// the starred entry wins, and as the topmost layer Tests may include all the others.
const char* const s_twoLibraries = "roots Low High\n"
                                   "layer Base Low/Base\n"
                                   "layer Model Low/Model\n"
                                   "layer Api High\n"
                                   "layer Tests */tests\n";

TEST_F(LayerCheckTree, NamesFileLineAndBothLayersOfAnUpwardInclude)
{
    Write("Low/Base/Vector.h", "#pragma once\n");
    Write("Low/Model/Part.h", "#pragma once\n#include \"Base/Vector.h\"\n");
    // The climbing include stands on the third line, after an empty one and with blanks around the
    // hash, so both the line count and the loose spelling are checked. The first include stays
    // within Base.
    Write("Low/Base/Vector.cpp", "#include \"Base/Vector.h\"\n\n  #  include \"Model/Part.h\"\n");

    EXPECT_EQ(Check(s_twoLibraries),
              std::vector<std::string>{"Low/Base/Vector.cpp:3: upward include of \"Model/Part.h\": layer Base "
                                       "includes layer Model, which lies above it"});
}

TEST_F(LayerCheckTree, PassesIncludesOfTheOwnAndLowerLayersAndForeignHeaders)
{
    // Neither include of this file reaches the layers: the one in angle brackets is not read, and
    // gtest/gtest.h resolves to no file of the tree.
    Write("Low/Base/Vector.h", "#pragma once\n#include <vector>\n#include \"gtest/gtest.h\"\n");
    // Including itself gives a target of the same index, which passes like any include within one
    // layer.
    Write("Low/Model/Part.h", "#pragma once\n#include \"Base/Vector.h\"\n#include \"Model/Part.h\"\n");
    Write("High/Api.h", "#include \"Model/Part.h\"\n#include \"Api.h\"\n");
    Write("High/tests/ApiTest.cpp", "#include \"Api.h\"\n");

    EXPECT_TRUE(Check(s_twoLibraries).empty());
}

TEST_F(LayerCheckTree, PutsEveryTestsFolderInItsLayerWhereverItLies)
{
    Write("High/Api.h", "#pragma once\n");
    // Api.h is found through the second root, High. Going from Tests (3) down to Api (2) is
    // allowed, so this file adds no finding.
    Write("Low/tests/Base/VectorTest.cpp", "#include \"Api.h\"\n");
    // Reaches the test source by a path with "..", which must be normalised before it can match;
    // the step from Base (0) to Tests (3) is the one finding.
    Write("Low/Base/Vector.cpp", "#include \"../tests/Base/VectorTest.cpp\"\n");

    EXPECT_EQ(Check(s_twoLibraries),
              std::vector<std::string>{"Low/Base/Vector.cpp:1: upward include of \"../tests/Base/VectorTest.cpp\": "
                                       "layer Base includes layer Tests, which lies above it"});
}

TEST_F(LayerCheckTree, LooksInTheIncludingFolderBeforeTheRoots)
{
    // The model's own Part.h shadows the interface's; the root order decides
    // between the two libraries.
    Write("Low/Model/Part.h", "#pragma once\n");
    Write("Low/Model/Mesh.h", "#include \"Part.h\"\n#include \"Api.h\"\n");
    Write("High/Part.h", "#pragma once\n");
    Write("High/Api.h", "#pragma once\n");

    EXPECT_EQ(Check(s_twoLibraries),
              std::vector<std::string>{"Low/Model/Mesh.h:2: upward include of \"Api.h\": layer Model includes "
                                       "layer Api, which lies above it"});
}

TEST_F(LayerCheckTree, ReportsASourceInNoLayerAndSkipsBuildTrees)
{
    Write("Elsewhere/Stray.cpp", "\n");
    // This file and the one in .git lie in no layer, so each would add a finding of its own if its
    // folder were walked.
    Write("build/ci/Generated.cpp", "#include \"Api.h\"\n");
    Write(".git/Hook.cpp", "#include \"Api.h\"\n");
    Write("High/Api.h", "#pragma once\n");

    EXPECT_EQ(Check(s_twoLibraries),
              std::vector<std::string>{"Elsewhere/Stray.cpp: in no layer: name its folder in the layer list"});
}

TEST_F(LayerCheckTree, ListedExceptionsPassAndStaleOnesAreReported)
{
    Write("Low/Base/Vector.cpp", "#include \"Model/Part.h\"\n");
    Write("Low/Model/Part.h", "#pragma once\n");
    // The first entry matches the include that Vector.cpp really has and silences it. The second
    // names a header that is not included, so it comes back as a finding without a line number.
    const std::string exceptions = "allow Low/Base/Vector.cpp Low/Model/Part.h -- the vector asks its part\n"
                                   "allow Low/Base/Vector.cpp High/Api.h -- no longer included\n";

    EXPECT_EQ(Check(s_twoLibraries + exceptions),
              std::vector<std::string>{"Low/Base/Vector.cpp: listed exception for High/Api.h matches no upward "
                                       "include any more: drop it from the list"});
}

TEST(LayerCheckList, RefusesFaultsOfTheListWithTheirLine)
{
    struct Case
    {
        const char* text;
        const char* fault;
    };
    // Each text holds exactly one fault, as the loop asks for a count of one before it compares
    // the message. The second case also shows that comment lines are counted.
    const Case cases[] = {
        {"layer Base\n", "Layers.txt:1: a layer needs a name and at least one folder"},
        {"# comment\nlayer Base Low\nlayer Model Low\n", "Layers.txt:3: folder Low is already in the layer of line 2"},
        {"layer Base Low\nlayer Base High\n", "Layers.txt:2: layer Base is named twice"},
        {"allow Low/a.cpp High/b.h\n", "Layers.txt:1: an exception reads: allow <file> <header> -- <reason>"},
        {"allow Low/a.cpp High/b.h --\n", "Layers.txt:1: an exception reads: allow <file> <header> -- <reason>"},
        {"level Base Low\n", "Layers.txt:1: unknown keyword \"level\" (roots, layer or allow)"},
    };
    for (const Case& c : cases)
    {
        std::istringstream in(c.text);
        std::vector<layercheck::Finding> faults;
        layercheck::parseLayerList(in, "Layers.txt", &faults);
        ASSERT_EQ(faults.size(), 1u) << c.text;
        EXPECT_EQ(layercheck::formatFinding(faults.front()), c.fault);
    }
}

TEST(LayerCheckList, ReadsLayersInOrderWithTheirFoldersAndExceptionReasons)
{
    // The comment after the roots must not become further roots, and the reason is put together
    // again from its words with single blanks.
    std::istringstream in("roots Low High  # where includes are found\n"
                          "layer Base Low/Base Low/Extra\n"
                          "layer Api High\n"
                          "allow Low/Base/a.cpp High/b.h -- the reason, in words\n");
    std::vector<layercheck::Finding> faults;
    const layercheck::LayerList list = layercheck::parseLayerList(in, "Layers.txt", &faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(list.roots, (std::vector<std::string>{"Low", "High"}));
    ASSERT_EQ(list.layers.size(), 2u);
    EXPECT_EQ(list.layers[0].name, "Base");
    EXPECT_EQ(list.layers[0].folders, (std::vector<std::string>{"Low/Base", "Low/Extra"}));
    EXPECT_EQ(list.layers[1].name, "Api");
    ASSERT_EQ(list.exceptions.size(), 1u);
    EXPECT_EQ(list.exceptions[0].reason, "the reason, in words");
    // Lines count from 1, so the entry on the last of the four lines carries 4.
    EXPECT_EQ(list.exceptions[0].listLine, 4);
}

} // namespace
