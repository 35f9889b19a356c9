/*
 * Writes small KRF files to temporary paths and checks what KRDataKRFInterface answers about
 * bounding boxes and about the snapshot picture at the start of a file. The box tests share one
 * two-step geometry and go through an opened interface, asking by state or by node block. The
 * snapshot tests call the static GetSnapshotImage on a path, with no interface opened first. Their
 * files come from the library's own texture block writer where the picture should be found, and
 * from bytes put together by hand where byte order or a contradictory header matters. Expected
 * pixels come from the same formula that filled the file.
 */
#include "KRFInterface/KRODataKRFInterface.h"

#include "KRFInterfaceFileSupport.h"
#include "../KRF/KRFBriskTestSupport.h"
#include "Foundation/KROBoundingBox.h"
#include "DataModel/KROImage.h"
#include "KRFBlocks/KROKRFTextureBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::Bytes;
using krftest::FileForm;
using krftest::WrittenPath;
using krftest::KRFLog;
using krftest::OpenInterface;
using krftest::Path;
using krftest::TempPath;
using krftest::WriteFile;

namespace {

// Two node blocks with x in 0..1 and 5..6; a beam block on the first and a
// face set on the second form step 1; step 2 has the beams only.
std::string GeometryFile(const FileForm& form)
{
    return WrittenPath("boxes-geometry", form, [](KRFParser& writer) {
        krftest::WriteNodes(writer, 1, {{0, -1, 2}, {1, 3, 2}});
        // The third node lies inside the range of the other two, so the box of this block is x
        // 5..6, y 0..1, z 0..4 with or without it.
        krftest::WriteNodes(writer, 2, {{5, 0, 0}, {6, 1, 4}, {5.5, 0.5, 1}});
        krftest::WriteBeams(writer, 1, 1, {0, 1});
        krftest::WriteFaceSet(writer, 2, 2, {{0, 1, 2}});
        // Face set ids come before element block ids in a step entry. The empty list in step 2
        // drops face set 2, and with it node block 2 from the box of that step.
        krftest::WriteGeometry(writer, 1, {{1, -1, {2}, {1}}, {2, -1, {}, {1}}});
    });
}

// Minimum corner first, then maximum, so one vector comparison covers six numbers and prints them
// together on a mismatch.
std::vector<double> Corners(const KRBox& box)
{
    return {box.m_min.x, box.m_min.y, box.m_min.z, box.m_max.x, box.m_max.y, box.m_max.z};
}

} // namespace

// The box of a state is the union over the node blocks its parts use. For step 1, (0,-1,2)-(1,3,2)
// and (5,0,0)-(6,1,4) give (0,-1,0)-(6,3,4).
TEST(KRDataKRFInterfaceBoxes, SpansTheNodeBlocksOfTheStatesGeometry)
{
    for (const FileForm& form : AllForms())
    {
        std::unique_ptr<KRDataKRFInterface> pInterface = OpenInterface(GeometryFile(form));
        KRBox box;
        // -1 stands for the first step.
        ASSERT_TRUE(pInterface->GetGeometryBoundingBox(-1, &box)) << form.pszName;
        EXPECT_EQ((std::vector<double>{0, -1, 0, 6, 3, 4}), Corners(box)) << form.pszName;
        ASSERT_TRUE(pInterface->GetGeometryBoundingBox(1, &box));
        EXPECT_EQ((std::vector<double>{0, -1, 0, 6, 3, 4}), Corners(box));
        // The box still holds the larger one of step 1. Getting x 0..1 back shows that the getter
        // replaces the box; extending it would leave the maximum at x = 6.
        ASSERT_TRUE(pInterface->GetGeometryBoundingBox(2, &box));
        EXPECT_EQ((std::vector<double>{0, -1, 2, 1, 3, 2}), Corners(box)) << form.pszName;

        ASSERT_TRUE(pInterface->GetNodeBlockBoundingBox(2, &box));
        EXPECT_EQ((std::vector<double>{5, 0, 0, 6, 1, 4}), Corners(box));
        // Clears the corners of block 2, so that plain zeros are expected after the refused call
        // for block 7, which the file does not have.
        box.SetZero();
        EXPECT_FALSE(pInterface->GetNodeBlockBoundingBox(7, &box));
        EXPECT_EQ((std::vector<double>{0, 0, 0, 0, 0, 0}), Corners(box));
    }
}

TEST(KRDataKRFInterfaceBoxes, LogsAStateWithoutStep)
{
    std::unique_ptr<KRDataKRFInterface> pInterface = OpenInterface(GeometryFile(AllForms()[1]));
    KRBox box;
    KRFLog log;
    // The geometry has steps 1 and 2, so state 9 leads to no step. The message carries the id as
    // the caller gave it, which is why the later check on the first step looks for -1.
    EXPECT_FALSE(pInterface->GetGeometryBoundingBox(9, &box));
    EXPECT_TRUE(log.Contains("Could not find Tovrex Geometry Block (*TOVREXGEOMETRY) with id = 9"));

    // Without geometry the step table is empty, so even the first step is
    // missing.
    const std::string path = WrittenPath("boxes-no-geometry", AllForms()[0], [](KRFParser& writer) {
        krftest::WriteNodes(writer, 1, {{0, 0, 0}});
    });
    std::unique_ptr<KRDataKRFInterface> pNoGeometry = OpenInterface(path);
    KRFLog log2;
    EXPECT_FALSE(pNoGeometry->GetGeometryBoundingBox(-1, &box));
    EXPECT_TRUE(log2.Contains("Could not find Tovrex Geometry Block (*TOVREXGEOMETRY) with id = -1"));
}

namespace {

// Three bytes per pixel. The values wrap at 256: byte 36 is 255 and byte 37 is 262 - 256 = 6. As 7
// and 256 share no factor, the pattern repeats only after 256 bytes, so shifted or swapped pixels
// show up.
std::vector<unsigned char> Pixels(int iWidth, int iHeight)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(iWidth * iHeight * 3));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + 3);
    return pixels;
}

void WriteSnapshot(KRFParser& writer, int iWidth, int iHeight, int iCategory)
{
    KRFTextureBlock block(&writer, 1);
    block.SetName(KRString(L"snapshot"));
    block.SetSize(iWidth, iHeight);
    block.SetImageCategory(iCategory);
    const std::vector<unsigned char> pixels = Pixels(iWidth, iHeight);
    // The vector is destroyed before the block, which is declared earlier, so the block gets a
    // heap copy and not a pointer into the vector.
    unsigned char* pubData = new unsigned char[pixels.size()];
    std::memcpy(pubData, pixels.data(), pixels.size());
    block.SetTextureData(pubData);
    EXPECT_TRUE(block.WriteBlock());
}

// An image without data gives an empty vector, so a comparison fails cleanly where a null pointer
// would otherwise be read.
std::vector<unsigned char> ImageBytes(const KRRGBImage& image)
{
    const unsigned char* pub = image.GetImageDataPtr();
    return pub ? std::vector<unsigned char>(pub, pub + image.GetNumImageBytes()) : std::vector<unsigned char>();
}

} // namespace

TEST(KRDataKRFInterfaceSnapshot, ReadsTheSnapshotAtTheStartOfABinaryFile)
{
    struct Case
    {
        const char* pszName;
        bool bCompressed;
        bool bBrisk;
        bool bTextFirst;
        int iWidth;
        // The sizes lie on both sides of the compression threshold: 2 x 2 is 12 bytes, 60 x 40 is
        // 7200. The 3 x 1 and 2 x 3 pictures have 9 and 18 bytes, which are no multiples of four.
        int iHeight;
    } cases[] = {
        {"plain", false, false, false, 2, 2},
        {"after-text", false, false, true, 3, 1},
        // Small sections are stored, large ones compressed.
        {"compressed-stored", true, false, false, 2, 2},
        {"compressed", true, false, true, 60, 40},
        {"brisk", false, true, true, 2, 3},
        {"brisk-compressed", true, true, false, 60, 40},
    };
    for (const Case& c : cases)
    {
        const auto fWrite = [&](KRFParser& writer) {
            if (c.bTextFirst)
                krftest::WriteText(writer, 4, L"a text before the snapshot");
            // The snapshot has to come before the nodes: a file that starts with nodes is answered
            // without a picture, as the nodes-first case further down shows.
            WriteSnapshot(writer, c.iWidth, c.iHeight, 1);
            krftest::WriteNodes(writer, 1, {{0, 0, 0}});
        };
        const std::string path = TempPath(std::string("snapshot-") + c.pszName);
        if (c.bBrisk)
            WriteFile(path, krftest::BriskFile(std::string("snapshot-bytes-") + c.pszName, fWrite, c.bCompressed));
        else
            WriteFile(path, krftest::WrittenFile(std::string("snapshot-bytes-") + c.pszName, true, c.bCompressed, fWrite));
        KRRGBImage image;
        ASSERT_TRUE(KRDataKRFInterface::GetSnapshotImage(Path(path), &image)) << c.pszName;
        EXPECT_EQ(c.iWidth, image.GetSize().width) << c.pszName;
        EXPECT_EQ(c.iHeight, image.GetSize().height) << c.pszName;
        EXPECT_EQ(Pixels(c.iWidth, c.iHeight), ImageBytes(image)) << c.pszName;
    }
}

TEST(KRDataKRFInterfaceSnapshot, ReadsAFileOfTheOtherByteOrder)
{
    // The own size 100 counts the two size words, the 80-byte name and the three ints after it: 8
    // + 80 + 12. The data size 12 is 2 x 2 pixels of three bytes.
    const std::string bytes = Bytes(true)
                                  .Header(1)
                                  .Ints({1020, 1, 100, 12})
                                  .Text80("snapshot")
                                  .Ints({2, 2, 1})
                                  .Raw("abcdefghijkl")
                                  .Int(-999)
                                  .str();
    const std::string path = TempPath("snapshot-swapped");
    WriteFile(path, bytes);
    KRRGBImage image;
    ASSERT_TRUE(KRDataKRFInterface::GetSnapshotImage(Path(path), &image));
    EXPECT_EQ(2, image.GetSize().width);
    // Pixel bytes are bytes: they are not swapped.
    const std::string pixels = "abcdefghijkl";
    EXPECT_EQ(std::vector<unsigned char>(pixels.begin(), pixels.end()), ImageBytes(image));
}

// A true answer does not mean that a picture was found. A file starting with nodes and a path with
// no file both answer true with an empty image, so a caller has to look at the image size as well.
TEST(KRDataKRFInterfaceSnapshot, AnswersFilesWithoutSnapshotAndMalformedOnes)
{
    // The snapshot header: type, id, own size, data size, name, width,
    // height, category.
    const auto fSnapshot = [](int iOwnSize, int iDataSize, int iWidth, int iHeight, int iCategory) {
        // The sizes are passed independently of the pixels that follow, so that a case can
        // contradict itself: size-mismatch announces 16 bytes for a 2 x 2 picture that needs 12.
        return Bytes().Ints({1020, 1, iOwnSize, iDataSize}).Text80("s").Ints({iWidth, iHeight, iCategory}).str();
    };
    const std::string pixels(12, 'p');
    const std::string nodes = Bytes().Block(1001, 1, Bytes().Float(0).Float(0).Float(0).str()).str();
    // In the compressed cases an int stands between header and pixels. With -1 the bytes after it
    // are taken as they are, and the data size must then be the full 12: stored has that and is
    // read, stored-mismatch says 8 and is refused.
    struct Case
    {
        const char* pszName;
        std::string bytes;
        bool bResult;
    } cases[] = {
        {"nodes-first", Bytes().Header(1).Raw(nodes).str(), true},
        {"ascii", "*KRF-1.00\n*NODES 1\n0 0 0\n", false},
        {"wide", Bytes().Header(1).Raw(fSnapshot(100, 3001 * 3, 3001, 1, 1)).Raw(std::string(3001 * 3, 'p')).str(),
         false},
        {"no-height", Bytes().Header(1).Raw(fSnapshot(100, 0, 2, 0, 1)).str(), false},
        {"texture", Bytes().Header(1).Raw(fSnapshot(100, 12, 2, 2, 0)).Raw(pixels).str(), false},
        {"size-mismatch", Bytes().Header(1).Raw(fSnapshot(100, 16, 2, 2, 1)).Raw(pixels + "pppp").str(), false},
        {"short", Bytes().Header(1).Raw(fSnapshot(100, 12, 2, 2, 1)).Raw("ppp").str(), false},
        {"negative-size", Bytes().Header(1).Raw(fSnapshot(100, -12, 2, 2, 1)).Raw(pixels).str(), false},
        // Own size 96 has no category word: the first pixel word is taken as
        // pixels, so no category check fails.
        {"no-category", Bytes().Header(1).Raw(Bytes().Ints({1020, 1, 96, 12}).Text80("s").Ints({2, 2}).str())
                            .Raw(pixels).str(),
         true},
        // Pins a mended fault: own size + data size - 8 of the text block
        // came from the file unbounded; it must lie in the file.
        {"text-beyond-file", Bytes().Header(1).Ints({1022, 1, 8, 0x7fffff00}).Raw(fSnapshot(100, 12, 2, 2, 1))
                                 .Raw(pixels).str(),
         false},
        {"text-negative", Bytes().Header(1).Ints({1022, 1, 8, -100}).Raw(fSnapshot(100, 12, 2, 2, 1)).Raw(pixels)
                              .str(),
         false},
        // Pins a mended fault: the compressed data size is bounded by the
        // file before the stream is allocated.
        {"stream-beyond-file", Bytes().Header(2, 4, 1).Raw(fSnapshot(100, 0x7ffffff0, 2, 2, 1)).Int(12).Raw("xyz").str(),
         false},
        {"stream-broken", Bytes().Header(2, 4, 1).Raw(fSnapshot(100, 8, 2, 2, 1)).Int(12).Raw("notbzip2").str(), false},
        {"stored-mismatch", Bytes().Header(2, 4, 1).Raw(fSnapshot(100, 8, 2, 2, 1)).Int(-1).Raw(pixels).str(), false},
        {"stored", Bytes().Header(2, 4, 1).Raw(fSnapshot(100, 12, 2, 2, 1)).Int(-1).Raw(pixels).str(), true},
        {"bad-magic", Bytes().Ints({231272, 5, 251271, 1}).Raw(fSnapshot(100, 12, 2, 2, 1)).Raw(pixels).str(), false},
        {"header-beyond-file", Bytes().Header(2, 1 << 30, 0).Raw(fSnapshot(100, 12, 2, 2, 1)).Raw(pixels).str(), false},
    };
    for (const Case& c : cases)
    {
        const std::string path = TempPath(std::string("snapshot-case-") + c.pszName);
        WriteFile(path, c.bytes);
        KRRGBImage image;
        EXPECT_EQ(c.bResult, KRDataKRFInterface::GetSnapshotImage(Path(path), &image)) << c.pszName;
        // An accepted picture has 2 x 2 x 3 = 12 bytes. The nodes-first case is accepted without
        // one, and a refused file must leave the image empty, not partly filled.
        EXPECT_EQ(c.bResult && std::string(c.pszName) != "nodes-first" ? 12 : 0, image.GetNumImageBytes())
            << c.pszName;
    }
    KRRGBImage image;
    EXPECT_TRUE(KRDataKRFInterface::GetSnapshotImage(Path(TempPath("snapshot-missing-file")), &image));
    EXPECT_EQ(0, image.GetNumImageBytes());
}
