// Mended: writing the binary twin of a file read every block before it
// wrote the first, so a text model of 27 million hexahedra peaked at 5.1 GB,
// twice the twin it wrote; and then a block's binary section was gathered in
// memory until its header record, which gives the section's size, was
// written, so the twin still held twice the largest block. The twin is now
// written block by block and each section goes to the file as it is
// written: the most heap held while it is written stays within the data of
// the largest block and a small fixed amount (the chunks the sections and
// the file go through), on a model of many parts whose blocks together hold
// many times that. The heap is counted through operator new (so this runs in
// an executable of its own); the model's blocks stay below a megabyte, where
// the arrays are heap blocks in every build.

#include "../KRFBlocks/KRFBlocksTestSupport.h"
#include "../KRFInterface/KRFModelFileSupport.h"
#include "../KRFInterface/KRFResultsTestSupport.h"

#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"

#include "QlnHeapCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTwinParts = 12;
// Nodes per side of a part's cube of hexahedra: 17,576 nodes (422 KB of
// positions) and 15,625 hexahedra (500 KB of node references) a part,
// blocks several times the fixed chunks the writing goes through.
constexpr int kTwinSide = 26;
// What the writing holds besides a block's data, whatever the block's size:
// the output file's buffer (64 KB), the chunk a section goes to the file
// through (64 KB) and the element writer's chunk of references (128 KB),
// with room for the parser's small records.
constexpr long long kTwinFixedBytes = 320 * 1024;
constexpr int kTwinStates = 2;

// Part p: node block p + 1, element block 100 + p over it (part id p + 1),
// a per-node scalar in each state (*RESULTS 1000 + 100 s + p), the states
// and one geometry step listing every part.
krftest::ModelSpec TwinModel()
{
    krftest::ModelSpec model;
    constexpr int n = kTwinSide;
    const auto node = [](int i, int j, int k) { return i + n * (j + n * k); };
    std::vector<int> connects;
    for (int k = 0; k + 1 < n; ++k)
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i)
                connects.insert(connects.end(), {node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                                                 node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                                                 node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)});
    std::vector<int> elementBlocks;
    for (int p = 0; p < kTwinParts; ++p)
    {
        model.nodes.push_back({p + 1, n * n * n, {}});
        model.elements.push_back({100 + p, p + 1, p + 1, {{KRFEM_HEXAHEDRONS, connects}}});
        elementBlocks.push_back(100 + p);
    }
    model.steps = {{1, 1, {}, elementBlocks}};
    model.fMore = [](KRFParser& writer) {
        krfres::WriteStates(writer, kTwinStates);
        std::vector<std::vector<int>> steps;
        for (int s = 1; s <= kTwinStates; ++s)
        {
            steps.emplace_back();
            for (int p = 0; p < kTwinParts; ++p)
            {
                std::vector<float> values(static_cast<size_t>(kTwinSide * kTwinSide * kTwinSide));
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = static_cast<float>(s * 1000 + p) + 0.25f * static_cast<float>(i);
                const int id = 1000 + 100 * s + p;
                krfres::WriteValues(writer, {id, 1, KRF_RESULT_PER_NODE, p + 1, values, {}});
                steps.back().push_back(id);
            }
        }
        KRFTovrexScalarBlock scalar(&writer, 5);
        scalar.SetName(KRString(L"Temperature"));
        krfres::WriteStepBlock(5, {{1, steps[0]}, {2, steps[1]}}, &scalar);
    };
    return model;
}

// The twin as it was written before: every block read, then every block
// written, in the parser's order, each section gathered in memory before it
// was written (as blocks appended to a file still are: here to a file that
// holds a binary header alone).
std::string WholeFileTwin(const std::string& name, const std::string& input)
{
    KRFParser parser(krftest::Path(input));
    EXPECT_TRUE(parser.ParseFile(nullptr)) << name;
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
        EXPECT_TRUE(parser.GetBlock(i)->ReadBlock()) << name << " block " << i;
    const std::string path = krftest::TempPath(name + "-whole.krf");
    parser.SetOutputFile(krftest::Path(path));
    EXPECT_TRUE(parser.CreateOutputFile(true, false)) << name;
    EXPECT_TRUE(parser.CloseOutputFile()) << name;
    EXPECT_TRUE(parser.AppendFile(krftest::Path(path))) << name;
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
        EXPECT_TRUE(parser.GetBlock(i)->WriteBlock()) << name << " block " << i;
    EXPECT_TRUE(parser.CloseOutputFile()) << name;
    return krftest::ReadFile(path);
}

// What a block holds once read: the heap it keeps until it is freed.
long long HeldByBlock(KRFBlock& block)
{
    const long long llBefore = qlntest::heapLiveBytes();
    EXPECT_TRUE(block.ReadBlock());
    const long long llHeld = qlntest::heapLiveBytes() - llBefore;
    block.FreeBlock();
    return llHeld;
}

} // namespace

TEST(KRFBinaryTwinAllocations, TwinHoldsOneBlockAtATime)
{
    const krftest::ModelSpec model = TwinModel();
    for (const krftest::FileForm& form : krftest::AllForms())
    {
        const std::string name = std::string("twin-alloc-") + form.pszName;
        const std::string input = krftest::TempPath(name + ".krf");
        krftest::WriteFile(input, krftest::WrittenFile(name + "-written", form.bBinary, form.bCompressed,
                                                       [&](KRFParser& writer) { krftest::WriteModel(writer, model); }));
        const std::string expected = WholeFileTwin(name, input);
        std::unique_ptr<KRFParser> pParser(new KRFParser(krftest::Path(input)));
        ASSERT_TRUE(pParser->ParseFile(nullptr)) << name;
        long long llLargest = 0;
        long long llAll = 0;
        for (int i = 0; i < pParser->GetNumBlocks(); ++i)
        {
            const long long llHeld = HeldByBlock(*pParser->GetBlock(i));
            llLargest = std::max(llLargest, llHeld);
            llAll += llHeld;
        }
        // The model is what the test needs: a file many times its largest
        // block.
        ASSERT_GT(llAll, 20 * llLargest) << name;

        const std::string twin = krftest::TempPath(name + "-twin.krf");
        pParser->SetOutputFile(krftest::Path(twin));
        const long long llBefore = qlntest::heapLiveBytes();
        qlntest::heapStartPeak();
        int iFailedBlock = -2;
        bool bReadFailed = true;
        ASSERT_TRUE(pParser->WriteBlocksAsBinary(&iFailedBlock, &bReadFailed)) << name;
        const long long llPeak = qlntest::heapPeakBytes() - llBefore;
        EXPECT_EQ(-1, iFailedBlock) << name;
        EXPECT_FALSE(bReadFailed) << name;
        // One block's data and the fixed chunks. A section gathered whole
        // before it is written (a second copy of the block) passes this by
        // far, as does a second block held. A compressed input's section is
        // unpacked whole while its block is read, one copy more.
        const long long llBound = (form.bCompressed ? 2 : 1) * (llLargest + llLargest / 10) + kTwinFixedBytes;
        EXPECT_LE(llPeak, llBound) << name << ": largest block " << llLargest << ", all " << llAll;
        for (int i = 0; i < pParser->GetNumBlocks(); ++i)
            EXPECT_FALSE(pParser->GetBlock(i)->IsRead()) << name << ": block " << i << " is left read";
        EXPECT_TRUE(krftest::ReadFile(twin) == expected) << name;
    }
}
