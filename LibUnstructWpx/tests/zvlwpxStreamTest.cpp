/*
 * Checks the binary streams and the text file of the web export down to the exact bytes. One fixed
 * set of writes goes to the memory stream and to the file stream, and the same byte table is then
 * read back through the input stream. The file tests also cover reopening, writing with no file
 * open, and write errors that surface at flush or close. The last test covers reads past the end.
 */
#include "WpxTestSupport.h"

#include "zvlwpxByteArrayInputStream.h"
#include "zvlwpxByteArrayOutputStream.h"
#include "zvlwpxFileOutputStream.h"
#include "zvlwpxTextFile.h"

#include "AssertTestSupport.h"
#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// One of every write, with the bytes it must store.
void writeOneOfEach(zvlwpx::OutputStream* stream)
{
    EXPECT_TRUE(stream->writeUint8(0xAB));
    EXPECT_TRUE(stream->writeUint16(0x1234));
    EXPECT_TRUE(stream->writeUint32(0x89ABCDEFu));
    EXPECT_TRUE(stream->writeUint64(0x0102030405060708ull));
    EXPECT_TRUE(stream->writeInt32(-2));
    EXPECT_TRUE(stream->writeFloat32(1.0f));
    EXPECT_TRUE(stream->writeUint8Arr({1, 2}));
    EXPECT_TRUE(stream->writeUint16Arr({0x0102, 0xFFFE}));
    EXPECT_TRUE(stream->writeUint32Arr({7}));
    EXPECT_TRUE(stream->writeInt16Arr({-1, 2}));
}

// 37 bytes in all. The u16 begins at offset 1 and the u32 at offset 3, so any alignment padding
// would shift the table and show up.
const Bytes ONE_OF_EACH_BYTES = {
    0xAB,                                            // u8
    0x34, 0x12,                                      // u16
    0xEF, 0xCD, 0xAB, 0x89,                          // u32
    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // u64
    0xFE, 0xFF, 0xFF, 0xFF,                          // i32 -2
    0x00, 0x00, 0x80, 0x3F,                          // 1.0f
    0x01, 0x02,                                      // u8 array, no count
    0x02, 0x01, 0xFE, 0xFF,                          // u16 array
    0x07, 0x00, 0x00, 0x00,                          // u32 array
    0xFF, 0xFF, 0x02, 0x00,                          // i16 array
};

TEST(ByteArrayOutputStream, StoresEveryValueLittleEndianWithoutCountsOrPadding)
{
    zvlwpx::ByteArrayOutputStream stream;
    EXPECT_TRUE(stream.isWritable());
    writeOneOfEach(&stream);
    EXPECT_EQ(ONE_OF_EACH_BYTES, stream.byteArray());
    EXPECT_EQ(ONE_OF_EACH_BYTES.size(), stream.numBytesWritten());
    EXPECT_FALSE(stream.hasErrors());
    // An empty array is a successful write of nothing: it returns true and leaves the count at 37.
    EXPECT_TRUE(stream.writeUint32Arr({}));
    EXPECT_EQ(ONE_OF_EACH_BYTES.size(), stream.numBytesWritten());
}

TEST(FileOutputStream, WritesTheSameBytesAsTheMemoryStream)
{
    const std::string path = wpxtest::freshFolder("streams") + "/one.dat";
    zvlwpx::FileOutputStream stream{zvl::String(path)};
    ASSERT_TRUE(stream.isOpen());
    writeOneOfEach(&stream);
    // The count has to be read before close(), which sets it back to zero.
    EXPECT_EQ(ONE_OF_EACH_BYTES.size(), stream.numBytesWritten());
    EXPECT_FALSE(stream.hasErrors());
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(0u, stream.numBytesWritten());
    // The file is read after close(), because until then bytes may still sit in the stream's
    // buffer.
    EXPECT_EQ(ONE_OF_EACH_BYTES, wpxtest::readFileBytes(path));
}

TEST(FileOutputStream, OpenClosesTheFirstFileAndCountsAgainFromZero)
{
    const std::string folder = wpxtest::freshFolder("streams-reopen");
    zvlwpx::FileOutputStream stream;
    EXPECT_FALSE(stream.isOpen());
    ASSERT_TRUE(stream.open(zvl::String(folder + "/a.dat")));
    EXPECT_TRUE(stream.writeUint32(1));
    EXPECT_EQ(4u, stream.numBytesWritten());
    // No close() comes before this second open(); open() itself must finish a.dat, whose four
    // bytes are checked below.
    ASSERT_TRUE(stream.open(zvl::String(folder + "/b.dat")));
    EXPECT_EQ(0u, stream.numBytesWritten());
    EXPECT_TRUE(stream.writeUint16(2));
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(Bytes({1, 0, 0, 0}), wpxtest::readFileBytes(folder + "/a.dat"));
    EXPECT_EQ(Bytes({2, 0}), wpxtest::readFileBytes(folder + "/b.dat"));
}

TEST(FileOutputStream, FailsEveryWriteWhenNoFileIsOpen)
{
    const std::string missing = wpxtest::freshFolder("streams-missing") + "/no/such/folder/x.dat";
    // The parent folders do not exist, so the constructor's open fails and leaves its error in the
    // stream.
    zvlwpx::FileOutputStream unopened{zvl::String(missing)};
    EXPECT_FALSE(unopened.isOpen());
    EXPECT_FALSE(unopened.isWritable());
    EXPECT_TRUE(unopened.hasErrors());

    // Never given a path: it is not open either, but nothing has failed yet, so it starts without
    // an error.
    zvlwpx::FileOutputStream closed;
    EXPECT_FALSE(closed.hasErrors());
    // A sample of value and array writes. The empty array is among them because it succeeds on a
    // working stream, yet must fail when there is no file.
    const std::vector<std::function<bool(zvlwpx::OutputStream&)>> writes = {
        [](zvlwpx::OutputStream& s) { return s.writeUint8(1); },
        [](zvlwpx::OutputStream& s) { return s.writeUint64(1); },
        [](zvlwpx::OutputStream& s) { return s.writeFloat32(1); },
        [](zvlwpx::OutputStream& s) { return s.writeUint32Arr({}); },
        [](zvlwpx::OutputStream& s) { return s.writeInt16Arr({1}); },
    };
    for (size_t w = 0; w < writes.size(); ++w)
    {
        for (zvlwpx::FileOutputStream* stream : {&unopened, &closed})
        {
            // Removes the error left by the failed open or by the previous write, so that
            // hasErrors() below can be true just because of this write.
            stream->clearErrors();
            EXPECT_FALSE(writes[w](*stream)) << w;
            EXPECT_TRUE(stream->hasErrors()) << w;
            EXPECT_EQ(0u, stream->numBytesWritten()) << w;
        }
    }
}

// A full disk takes buffered bytes without complaint; they fail only on
// their way out, so flush and close must say so (the file writer's seam
// fails the first write of the file), and a file that failed is dropped.
TEST(FileOutputStream, ReportsBytesThatFailAfterTheWriteOnFlushAndClose)
{
    const std::string folder = wpxtest::freshFolder("streams-full");
    {
        // Makes the first write step fail as if the disk were full. Each block has its own scope
        // object, so the second stream meets the failure afresh.
        qlntest::FileWriteFaultScope full(zvl::FileWriteFaults::STEP_WRITE, 1, ENOSPC);
        zvlwpx::FileOutputStream flushed(zvl::String(folder + "/flushed.dat"));
        ASSERT_TRUE(flushed.isOpen());
        // Four bytes fit in the buffer, so the write succeeds and no error is known until flush()
        // passes them on.
        EXPECT_TRUE(flushed.writeUint32(1));
        EXPECT_FALSE(flushed.hasErrors());
        EXPECT_FALSE(flushed.flush());
        EXPECT_TRUE(flushed.hasErrors());
        EXPECT_EQ("No space left on device", flushed.errorText());
        // The failure was already reported by flush(), but close() must still return false, or a
        // caller that checks close() alone would take the file as written.
        EXPECT_FALSE(flushed.close());
    }
    {
        qlntest::FileWriteFaultScope full(zvl::FileWriteFaults::STEP_WRITE, 1, ENOSPC);
        zvlwpx::FileOutputStream closed(zvl::String(folder + "/closed.dat"));
        // Here nothing is flushed by hand, so the 100 buffered bytes first go out, and fail,
        // inside close().
        EXPECT_TRUE(closed.writeUint8Arr(Bytes(100, 7)));
        EXPECT_FALSE(closed.close());
        EXPECT_FALSE(closed.isOpen());
        // The stream no longer has a file, but the reason must outlive it, since a caller asks for
        // the text after close() has returned false.
        EXPECT_EQ("No space left on device", closed.errorText()) << "kept past the close";
    }
    // Checked after both blocks, when the streams are closed and destroyed.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no file, no temporary file";
}

// The file stream writes by the kit's write rule: the table's failures at
// each write, close and rename, and targets that are no regular file, give
// close() false with the reason and leave the earlier file; a link is
// replaced. Enough bytes for several writes of the seam.
TEST(FileOutputStream, PassesTheWriteFailureTable)
{
    // The table runs this function against a target path and judges the outcome it returns, so the
    // function reports a failure through the outcome instead of asserting.
    qlntest::RunWriteFailureTable("file output stream", [](const std::string& target) {
        zvlwpx::FileOutputStream stream;
        qlntest::WriteOutcome outcome;
        if (stream.open(zvl::String(target)))
        {
            // The results of the single writes are ignored on purpose: an earlier failure has to
            // show in close(). The loop stores 300 * 4 = 1200 bytes, the size expected below.
            for (uint32_t i = 0; i < 300; ++i) stream.writeUint32(i);
            outcome.ok = stream.close();
        }
        // Taken outside the branch, so that a failed open hands over its reason too.
        outcome.error = stream.errorText();
        if (outcome.ok)
        {
            EXPECT_EQ(1200u, wpxtest::readFileBytes(target).size());
        }
        return outcome;
    });
}

// A text file of the web export likewise.
TEST(TextFile, PassesTheWriteFailureTable)
{
    qlntest::RunWriteFailureTable("web export text file", [](const std::string& target) {
        zvlwpx::TextFile file{zvl::String(target)};
        qlntest::WriteOutcome outcome;
        if (file.isOpen())
        {
            // Each line is 31 characters and a newline, so 100 of them make 3200 bytes; the size
            // check would also notice a newline stored as two bytes.
            for (int i = 0; i < 100; ++i) file.writeStr("a line of the model description\n");
            outcome.ok = file.close();
        }
        outcome.error = file.errorText();
        if (outcome.ok)
        {
            EXPECT_EQ(3200u, wpxtest::readFileBytes(target).size());
        }
        return outcome;
    });
}

TEST(ByteArrayInputStream, ReadsBackWhatTheOutputStreamWrote)
{
    zvlwpx::ByteArrayOutputStream out;
    for (uint32_t v : {5u, 4u, 3u, 2u, 1u}) out.writeUint32(v);
    EXPECT_EQ(20u, out.numBytesWritten());
    EXPECT_EQ(20u, out.byteArray().size());
    // Five values of four bytes: after five reads none of the 20 bytes may remain.
    zvlwpx::ByteArrayInputStream fives(out.byteArray());
    for (uint32_t v : {5u, 4u, 3u, 2u, 1u}) EXPECT_EQ(v, fives.readUint32());
    EXPECT_EQ(0u, fives.remainingBytes());

    // Reads the table itself and not the output of a stream, so an error made alike in writing and
    // reading would not cancel out. Array reads are told their length, as the stream stores no
    // counts.
    zvlwpx::ByteArrayInputStream in(ONE_OF_EACH_BYTES);
    EXPECT_EQ(0xAB, in.readUint8());
    EXPECT_EQ(0x1234, in.readUint16());
    EXPECT_EQ(0x89ABCDEFu, in.readUint32());
    EXPECT_EQ(0x0102030405060708ull, in.readUint64());
    EXPECT_EQ(-2, in.readInt32());
    EXPECT_EQ(1.0f, in.readFloat32());
    EXPECT_EQ(Bytes({1, 2}), in.readUint8Arr(2));
    EXPECT_EQ(std::vector<uint16_t>({0x0102, 0xFFFE}), in.readUint16Arr(2));
    EXPECT_EQ(std::vector<uint32_t>({7}), in.readUint32Arr(1));
    EXPECT_EQ(std::vector<int16_t>({-1, 2}), in.readInt16Arr(2));
    EXPECT_EQ(0u, in.remainingBytes());
}

// A read past the end is reported by its own condition, reads nothing and
// gives zero or an empty vector, whatever the bytes beyond would be.
TEST(ByteArrayInputStream, RefusesAReadPastTheEndWithItsOwnCondition)
{
    const Bytes three = {1, 2, 3};
    // Pairs a read with the text of the assertion that must refuse it; the function returns true
    // when the read gave zero or an empty vector.
    struct Case
    {
        const char* condition;
        std::function<bool(zvlwpx::ByteArrayInputStream&)> readGivesNothing;
    };
    // Each read wants more than the three bytes there are: readUint16Arr(2), for example, needs 0
    // + 2 * 2 = 4. The last one asks for SIZE_MAX / 2 elements, so the refusal has to come before
    // a vector of that length is made.
    const Case cases[] = {
        {"m_offset + 4 <= m_bytearr.size()", [](zvlwpx::ByteArrayInputStream& s) { return s.readUint32() == 0; }},
        {"m_offset + 4 <= m_bytearr.size()", [](zvlwpx::ByteArrayInputStream& s) { return s.readFloat32() == 0; }},
        {"m_offset + 8 <= m_bytearr.size()", [](zvlwpx::ByteArrayInputStream& s) { return s.readUint64() == 0; }},
        {"m_offset + elementCount <= m_bytearr.size()",
         [](zvlwpx::ByteArrayInputStream& s) { return s.readUint8Arr(4).empty(); }},
        {"m_offset + elementCount*sizeof(zvl::ushort) <= m_bytearr.size()",
         [](zvlwpx::ByteArrayInputStream& s) { return s.readUint16Arr(2).empty(); }},
        {"m_offset + elementCount * sizeof(signed short) <= m_bytearr.size()",
         [](zvlwpx::ByteArrayInputStream& s) { return s.readInt16Arr(2).empty(); }},
        {"m_offset + elementCount * sizeof(zvl::uint) <= m_bytearr.size()",
         [](zvlwpx::ByteArrayInputStream& s) { return s.readUint32Arr(SIZE_MAX / 2).empty(); }},
    };
    for (const Case& c : cases)
    {
        // First pass: the assertion must fire, with this text.
        zvlwpx::ByteArrayInputStream in(three);
        asserttest::expectAssertRefused([&] { c.readGivesNothing(in); }, c.condition, nullptr,
                                        asserttest::MessagePlace::Anywhere);
        // Second pass: execution goes on after the assertion, so the returned value can be
        // checked. Declared after the first pass, it does not affect that one, and it ends with
        // the loop body, so the count starts again for each case.
        asserttest::ContinueOnAssert goOn;
        zvlwpx::ByteArrayInputStream again(three);
        EXPECT_TRUE(c.readGivesNothing(again)) << c.condition;
        EXPECT_EQ(1u, goOn.countOf(c.condition)) << c.condition;
        // A refused read must not move the offset, so the next read still gets the first byte.
        EXPECT_EQ(0u, again.offset()) << c.condition;
        EXPECT_EQ(1, again.readUint8()) << c.condition;
    }

    // Reading exactly up to the end is allowed, as 0 + 3 <= 3 holds. From offset 3 even a single
    // byte is too much: 3 + 1 > 3.
    zvlwpx::ByteArrayInputStream atEnd(three);
    EXPECT_EQ(Bytes({1, 2, 3}), atEnd.readUint8Arr(3));
    asserttest::expectAssertRefused([&] { atEnd.readUint8(); }, "m_offset + 1 <= m_bytearr.size()", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { atEnd.readUint16(); }, "m_offset + 2 <= m_bytearr.size()", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

} // namespace
