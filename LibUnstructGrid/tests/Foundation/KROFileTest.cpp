/*
 * Exercises opening, reading, writing and positioning of streams, byte swapping, path text helpers
 * and access checks, using real files in folders under the run's temporary directory. Rule tables
 * drive much of it: a loop feeds each row to the function under test and prints the row's inputs
 * on a mismatch. System calls take UTF-8 std::string paths while the code under test takes
 * KRString, so small helpers convert between the two. Misuse is expected to raise
 * std::logic_error, except while a krtest::ContinueOnAssert object is alive, when the same kind of
 * call must return a failure value instead.
 */
#include "Foundation/KROFile.h"

#include "EngineTestSupport.h"
#include "QlnTestSupport.h"

#include "zvlAssert.h"
#include "zvlString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Copies the text into a std::wstring so that EXPECT_EQ against a wide literal compares characters
// and not pointers.
std::wstring FileText(const KRString& s)
{
    return std::wstring(~s);
}

// The text is copied into the result before the temporary zvl::String is destroyed at the end of
// the return statement, so the pointer never outlives its buffer.
std::string Narrow(const std::wstring& s)
{
    return zvl::String(s).toUtf8().ptr();
}

KRString Path(const std::string& utf8)
{
    return KRString(zvl::String::fromUtf8(utf8.c_str()));
}

// A fresh folder per test inside the run's private temporary folder.
std::string FreshDir(const std::string& name)
{
    // The name must be unique among the tests, because they share one parent folder. The result of
    // mkdir is not examined, so a folder that already exists is used as it is.
    const std::string dir = qlntest::tempDir() + "/krfile-" + name;
    ::mkdir(dir.c_str(), 0775);
    return dir;
}

// Binary mode keeps line ends and zero bytes exactly as given. The function has to return void
// because ASSERT_TRUE leaves by a plain return; that ends this helper only, not the calling test.
// The stream closes on return, so callers can open the path right after.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// need to tell the two apart ask Exists.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Takes away the effective right to bypass file permissions (which root
// holds), so permission bits decide as they would for any user.
class PermissionsEnforced
{
public:
    // Lowers only the effective set and leaves the permitted set as it was; that is what lets the
    // destructor raise the bits again. If either system call fails, m_changed stays false and
    // nothing is restored, so a test has to probe whether the permissions really bite.
    PermissionsEnforced()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        // Both capability numbers are below 32, so their bits lie in the first of the two 32-bit
        // words.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Runs on every way out of the scope, including the return hidden in GTEST_SKIP, so later
    // tests get their former rights back.
    ~PermissionsEnforced()
    {
        if (m_changed) ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // Process id 0 addresses the calling thread.
    __user_cap_header_struct m_header{ _LINUX_CAPABILITY_VERSION_3, 0 };
    // Version 3 of the interface carries 64 capability bits as two structs; a single one would let
    // capget write past the end.
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

// A mode is valid when it has at least one of READ, WRITE and APPEND and no bit above 0x7F.
// CREATE, NO_TRUNCATE, UNICODE_ENC or ASCII alone say nothing about the direction, so they fail,
// and READ | 0x80 fails for the extra bit.
TEST(KRFile, AccessModeValidity)
{
    struct Case { unsigned int mode; bool valid; };
    const Case cases[] = {
        { KRFile::READ, true },
        { KRFile::WRITE, true },
        { KRFile::APPEND, true },
        { 0x7F, true },
        { 0, false },
        { KRFile::ASCII, false },
        { KRFile::CREATE | KRFile::NO_TRUNCATE | KRFile::UNICODE_ENC, false },
        { KRFile::READ | 0x80, false },
        { KRFile::WRITE | 0x80000000u, false },
    };
    for (const Case& c : cases) EXPECT_EQ(KRFile::IsValidAccessMode(c.mode), c.valid) << std::hex << c.mode;
    // The constructor applies the same rule, so a bad mode is reported before any attempt to open.
    EXPECT_THROW(KRFile(KRString(L"x"), KRFile::ASCII), std::logic_error);
}

// Opens "file" (holding "old" unless missing), writes "N" at the start when
// the stream is writable, and reports what the file then holds.
TEST(KRFile, OpenModesTable)
{
    const unsigned R = KRFile::READ, W = KRFile::WRITE, A = KRFile::APPEND, C = KRFile::CREATE, N = KRFile::NO_TRUNCATE;
    struct Case { unsigned int mode; bool exists; bool opens; bool writes; const char* after; };
    // Columns are mode, file present beforehand, Open succeeds, a write is tried, and final
    // content, where null means no file may exist. WRITE alone empties the file, so "old" becomes
    // "N"; with NO_TRUNCATE the byte lands on the first character and leaves "Nld". READ | WRITE
    // needs an existing file unless CREATE is added, and CREATE without NO_TRUNCATE empties it.
    // APPEND writes after the old text, giving "oldN".
    const Case cases[] = {
        { R, true, true, false, "old" },
        { R | KRFile::ASCII, true, true, false, "old" },
        { R, false, false, false, nullptr },
        { W, true, true, true, "N" },
        { W, false, true, true, "N" },
        { W | N, true, true, true, "Nld" },
        { W | N, false, true, true, "N" },
        { R | W, true, true, true, "Nld" },
        { R | W, false, false, false, nullptr },
        { R | W | C, true, true, true, "N" },
        { R | W | C | N, true, true, true, "Nld" },
        { R | W | C | N, false, true, true, "N" },
        { A, true, true, true, "oldN" },
        { A | R, true, true, true, "oldN" },
        { A | W | C, false, true, true, "N" },
    };
    const std::string dir = FreshDir("modes");
    int index = 0;
    for (const Case& c : cases)
    {
        // Each row gets its own file name, so a row that expects a missing file cannot see one
        // left by an earlier row.
        const std::string path = dir + "/file" + std::to_string(index++);
        if (c.exists) WriteBytes(path, "old");
        KRFile file(Path(path), c.mode);
        EXPECT_EQ(file.Open(), c.opens) << std::hex << c.mode << " exists " << c.exists;
        EXPECT_EQ(file.IsOpen(), c.opens);
        if (c.writes)
        {
            EXPECT_EQ(file.Write("N", 1, 1), 1) << std::hex << c.mode;
        }
        // Closing first brings the buffered byte to disk before ReadBytes looks. It also runs for
        // rows whose Open failed, so Close has to tolerate a file that is not open.
        file.Close();
        EXPECT_FALSE(file.IsOpen());
        if (c.after) EXPECT_EQ(ReadBytes(path), c.after) << std::hex << c.mode << " exists " << c.exists;
        else EXPECT_FALSE(Exists(path)) << std::hex << c.mode;
    }
}

// Starting from "abc", the appended "d" makes four bytes. Asking for eight returns 4 and runs into
// the end, which is what sets the end-of-file state checked last.
TEST(KRFile, AppendWithReadReadsBack)
{
    const std::string path = FreshDir("append") + "/f";
    WriteBytes(path, "abc");
    KRFile file(Path(path), KRFile::APPEND | KRFile::READ);
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.Write("d", 1, 1), 1);
    // Besides moving to the start, the seek is required by C streams between a write and a
    // following read.
    EXPECT_TRUE(file.SeekToBegin());
    // Zero filling supplies the terminator that EXPECT_STREQ needs after the four bytes read.
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, 1, 8), 4);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_TRUE(file.GetEof());
}

// Pins a mended fault: the creating retry truncated an existing file.
TEST(KRFile, NoTruncateKeepsAnExistingFileItCannotUpdate)
{
    // The creating retry is for missing files only: a file that exists but
    // cannot be opened for update is reported, never replaced or emptied.
    const std::string path = FreshDir("readonly") + "/f";
    WriteBytes(path, "keep me");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    {
        // The block limits the reduced rights to the open attempts; they are restored before the
        // file mode is set back.
        PermissionsEnforced enforced;
        // AT_EACCESS tests with the effective ids, as a real open does. If writing is still
        // allowed here, the open would succeed and the expectations below would mean nothing, so
        // the test is skipped.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) GTEST_SKIP() << "permissions are not enforced here";
        for (unsigned int mode : { KRFile::WRITE | KRFile::NO_TRUNCATE,
                                   KRFile::READ | KRFile::WRITE | KRFile::CREATE | KRFile::NO_TRUNCATE })
        {
            // DoOpenFile reports failure as a null stream. The content is compared after each
            // mode, so a mode that emptied the file is caught even if it also returned null.
            EXPECT_EQ(KRFile::DoOpenFile(Path(path), mode), nullptr) << std::hex << mode;
            EXPECT_EQ(ReadBytes(path), "keep me");
        }
    }
    ::chmod(path.c_str(), 0644);
}

// The parent folder "none" is missing, so creation must fail, and the attempt must not make the
// folder as a side effect.
TEST(KRFile, NoTruncateCreatesOnlyWhereTheFolderExists)
{
    const std::string dir = FreshDir("nofolder");
    EXPECT_EQ(KRFile::DoOpenFile(Path(dir + "/none/f"), KRFile::WRITE | KRFile::NO_TRUNCATE), nullptr);
    EXPECT_FALSE(Exists(dir + "/none"));
}

// Goes through three stages on purpose: names that cannot be opened, misuse that throws, and the
// same kinds of misuse once asserts are allowed to continue.
TEST(KRFile, OpenAndMisuse)
{
    const std::string path = FreshDir("misuse") + "/f";
    WriteBytes(path, "0123456789");

    KRFile unnamed(KRString(), KRFile::READ);
    EXPECT_FALSE(unnamed.Open());
    KRFile empty(KRString(L""), KRFile::READ);
    EXPECT_FALSE(empty.Open());
    // A KRFile with no name or an empty one just fails to open, but handing a blank name straight
    // to DoOpenFile counts as misuse and throws.
    EXPECT_THROW(KRFile::DoOpenFile(KRString(L"  "), KRFile::READ), std::logic_error);

    KRFile file(Path(path), KRFile::READ);
    char buf[4];
    EXPECT_THROW(file.Read(buf, 1, 4), std::logic_error);   // not open
    EXPECT_THROW(static_cast<void>(file.Flush()), std::logic_error);
    EXPECT_THROW(static_cast<void>(file.GetEof()), std::logic_error);
    ASSERT_TRUE(file.Open());
    // Size 2 and count 2 consume four bytes, and the result counts items, not bytes. The next
    // unread character would be '4', so getting '0' after the second Open proves that it started
    // over.
    EXPECT_EQ(file.Read(buf, 2, 2), 2);
    ASSERT_TRUE(file.Open());   // reopens at the start
    EXPECT_EQ(file.Read(buf, 1, 1), 1);
    EXPECT_EQ(buf[0], '0');
    // The stream is open here, so these throw for their arguments alone: a null buffer, a zero
    // item size and a zero count.
    EXPECT_THROW(file.Read(nullptr, 1, 1), std::logic_error);
    EXPECT_THROW(file.Read(buf, 0, 1), std::logic_error);
    EXPECT_THROW(file.Write(buf, 1, 0), std::logic_error);
    EXPECT_TRUE(file.Flush());

    // Stays in force until the end of the test, so no EXPECT_THROW for these misuses may follow it
    // in this scope. Reads now give 0 and the seek on the closed file gives false.
    krtest::ContinueOnAssert go;
    EXPECT_EQ(file.Read(nullptr, 1, 1), 0);
    EXPECT_EQ(file.Read(buf, -1, 1), 0);
    file.Close();
    EXPECT_EQ(file.Read(buf, 1, 1), 0);
    EXPECT_FALSE(file.SeekToEnd());
}

// Items are reversed one by one in place, and bytes after size times count stay put. With size 3
// and count 2, 1 2 3 becomes 3 2 1, 4 5 6 becomes 6 5 4, and 7 8 are untouched. Size 1, size 0 or
// count 0 changes nothing.
TEST(KRFile, ByteSwapTable)
{
    struct Case { unsigned int size; unsigned int count; std::vector<int> expected; };
    const Case cases[] = {
        { 4, 2, { 4, 3, 2, 1, 8, 7, 6, 5 } },
        { 2, 4, { 2, 1, 4, 3, 6, 5, 8, 7 } },
        { 8, 1, { 8, 7, 6, 5, 4, 3, 2, 1 } },
        { 4, 1, { 4, 3, 2, 1, 5, 6, 7, 8 } },
        { 3, 2, { 3, 2, 1, 6, 5, 4, 7, 8 } },
        { 1, 8, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 0, 8, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 4, 0, { 1, 2, 3, 4, 5, 6, 7, 8 } },
    };
    for (const Case& c : cases)
    {
        unsigned char data[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        KRByteSwap(data, c.size, c.count);
        EXPECT_EQ(std::vector<int>(data, data + 8), c.expected) << c.size << "x" << c.count;
    }
    // Forty bytes leave room for an item of 33 and for checking the byte just after an item of 32.
    // The buffer can be used twice because the first call must leave it as it was.
    unsigned char wide[40];
    for (int i = 0; i < 40; ++i) wide[i] = static_cast<unsigned char>(i);
    KRByteSwap(wide, 33, 1);   // above 32: left alone
    EXPECT_EQ(wide[0], 0);
    KRByteSwap(wide, 32, 1);
    EXPECT_EQ(wide[0], 31);
    EXPECT_EQ(wide[31], 0);
    EXPECT_EQ(wide[32], 32);
}

// The file ends up with mixed byte orders: a swapped int and float, a raw int, then an int and two
// doubles written with swapping off. That is 4 + 4 + 4 + 4 + 16 = 32 bytes.
TEST(KRFile, BinaryFileSwapsValuesBothWays)
{
    const std::string path = FreshDir("swap") + "/f";
    {
        // The writer lives in its own block, and its destruction brings the data to disk before
        // the file is read back; there is no explicit Close.
        KRBinaryFile out(Path(path), KRFile::WRITE, true);
        ASSERT_TRUE(out.Open());
        EXPECT_TRUE(out.WriteVal(0x01020304));
        EXPECT_TRUE(out.WriteVal(1.5f));
        const int raw = 0x0A0B0C0D;
        EXPECT_EQ(out.Write(&raw, 4, 1), 1);   // Write never swaps
        const double values[2] = { 2.25, -7.0 };
        // The flag can change while the file is open and affects only the values written from here
        // on.
        out.SetSwap(false);
        EXPECT_FALSE(out.GetSwap());
        EXPECT_TRUE(out.WriteVal(0x11223344));
        EXPECT_EQ(out.Write(values, 8, 2), 2);
    }
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 32u);
    // The bytes are copied into an int, which avoids reading a char buffer through an int pointer.
    // Swapping the copy back must give the original value, so the check holds on little and big
    // endian machines alike.
    int first;
    std::memcpy(&first, bytes.data(), 4);
    KRByteSwap(reinterpret_cast<unsigned char*>(&first), 4, 1);
    EXPECT_EQ(first, 0x01020304);
    int third;
    // Offset 8 skips the int and the float.
    std::memcpy(&third, bytes.data() + 8, 4);
    EXPECT_EQ(third, 0x0A0B0C0D);

    KRBinaryFile in(Path(path), KRFile::READ, true);
    EXPECT_TRUE(in.GetSwap());
    ASSERT_TRUE(in.Open());
    int i = 0;
    float f = 0;
    EXPECT_TRUE(in.ReadVal(&i));
    EXPECT_EQ(i, 0x01020304);
    EXPECT_TRUE(in.ReadVal(&f));
    EXPECT_EQ(f, 1.5f);
    // Both ints were stored unswapped, so reading them with swapping on reverses them: 0x0A0B0C0D
    // comes back as 0x0D0C0B0A. Write and Read are therefore not symmetric, while WriteVal and
    // ReadVal are.
    int swapped[2];
    EXPECT_EQ(in.Read(swapped, 4, 2), 2);   // Read swaps every item read
    int expected[2] = { 0x0A0B0C0D, 0x11223344 };
    KRByteSwap(reinterpret_cast<unsigned char*>(expected), 4, 2);
    EXPECT_EQ(swapped[0], expected[0]);
    EXPECT_EQ(swapped[1], expected[1]);
    in.SetSwap(false);
    double values[3] = {};
    // Sixteen bytes remain and 24 are asked for, so two whole doubles arrive. Swapping had to be
    // turned off first because they were stored in native order.
    EXPECT_EQ(in.Read(values, 8, 3), 2);   // short read at the end
    EXPECT_EQ(values[0], 2.25);
    EXPECT_EQ(values[1], -7.0);
    EXPECT_FALSE(in.ReadVal(&i));
    EXPECT_TRUE(in.GetEof());
    EXPECT_THROW(static_cast<void>(in.ReadVal(static_cast<int*>(nullptr))), std::logic_error);
}

// A format's file class that decides the byte order itself; the overrides
// only compile when the swap accessors are virtual.
class FixedOrderFile : public KRBinaryFile
{
public:
    // The base is built with swapping off while GetSwap answers true, so a true result through a
    // base reference can only come from the override.
    FixedOrderFile() : KRBinaryFile(KRString(L"x"), KRFile::READ, false) {}
    void SetSwap(bool) override { ++m_iRequests; }
    bool GetSwap() const override { return true; }
    // Counts the SetSwap calls that reached this class; the requested value itself is dropped.
    int m_iRequests = 0;
};

TEST(KRFile, SwapAccessorsDispatchToFileClasses)
{
    FixedOrderFile file;
    KRBinaryFile& base = file;
    base.SetSwap(false);
    EXPECT_EQ(file.m_iRequests, 1);
    EXPECT_TRUE(base.GetSwap());
}

TEST(KRFile, SwappedShortReadSwapsOnlyItemsRead)
{
    const std::string path = FreshDir("shortswap") + "/f";
    // The length is passed explicitly, giving six bytes: one whole item of four and half of
    // another.
    WriteBytes(path, std::string("\x01\x02\x03\x04\x05\x06", 6));
    KRBinaryFile in(Path(path), KRFile::READ, true);
    ASSERT_TRUE(in.Open());
    // The last two bytes are markers. If the incomplete second item were reversed too, 5 6 EE EE
    // would become EE EE 6 5 and buf[4] would no longer hold 5.
    unsigned char buf[8] = { 0, 0, 0, 0, 0, 0, 0xEE, 0xEE };
    EXPECT_EQ(in.Read(buf, 4, 2), 1);
    EXPECT_EQ(std::vector<int>(buf, buf + 4), (std::vector<int>{ 4, 3, 2, 1 }));
    EXPECT_EQ(buf[4], 5);   // the partial second item is not reordered
}

// Replaces whatever the path held before. The caller owns the stream and must close it before the
// next case rewrites the same file; null means the open failed.
FILE* OpenWith(const std::string& path, const std::string& bytes)
{
    WriteBytes(path, bytes);
    return std::fopen(path.c_str(), "rb");
}

TEST(KRFile, BinaryContentDetection)
{
    struct Case { std::string bytes; bool binary; };
    // Tab, carriage return and line feed pass as text, while the control bytes 0x00, 0x01 and 0x1F
    // mark the content as binary. C3 A9 is a valid UTF-8 sequence and passes; a lone FF is not and
    // fails. Only the first 1024 bytes count: a control byte at offset 1023 is seen, one at offset
    // 1024 is not.
    const Case cases[] = {
        { "", false },
        { "plain text\twith tabs\r\nand lines\n", false },
        { std::string("a\0b", 3), true },
        { "a\x01", true },
        { "\x1F", true },
        { "caf\xC3\xA9", false },
        { "a\xFF", true },
        { std::string(1024, 'x') + "\x01", false },   // beyond the sampled bytes
        { std::string(1023, 'x') + "\x01", true },
    };
    const std::string dir = FreshDir("binary");
    for (const Case& c : cases)
    {
        FILE* f = OpenWith(dir + "/f", c.bytes);
        ASSERT_NE(f, nullptr);
        // Moves off the start so that the check has to rewind by itself. For the one-byte file
        // this position is already the end, and its 0x1F would be missed otherwise. Afterwards the
        // stream must stand at 0, ready for a reader.
        std::fseek(f, 1, SEEK_SET);
        EXPECT_EQ(KRCheckBinary(f), c.binary) << c.bytes.size();
        EXPECT_EQ(std::ftell(f), 0);
        std::fclose(f);
    }
}

TEST(KRFile, ByteOrderDetection)
{
    const int stored = 12;
    int reversed = stored;
    KRByteSwap(reinterpret_cast<unsigned char*>(&reversed), 4, 1);
    // Gives the bytes as they lie in memory, so "stored" and "reversed" are relative to the
    // running machine and the table holds for either byte order.
    auto bytesOf = [](int v) { return std::string(reinterpret_cast<const char*>(&v), 4); };

    struct Case { std::string bytes; int min; int max; bool swap; };
    // Swapping is advised when the first int, once reversed, falls within min and max; the plain
    // value is not considered. Reversed 12 turns back into 12 and fits 1..100, but stored 12 turns
    // into 0x0C000000 and does not. Zero reads the same both ways and still answers true. The
    // three-byte file gets the full int range, so only its length can make the answer false.
    const Case cases[] = {
        { bytesOf(reversed) + "tail", 1, 100, true },
        { bytesOf(stored), 1, 100, false },
        { bytesOf(0), 0, 100, true },   // in range both ways
        { bytesOf(reversed), 13, 100, false },
        { "abc", -2147483647 - 1, 2147483647, false },   // too short
    };
    const std::string dir = FreshDir("order");
    for (const Case& c : cases)
    {
        FILE* f = OpenWith(dir + "/f", c.bytes);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(KRCheckSwap(f, c.min, c.max), c.swap) << c.min << ".." << c.max;
        // The return to the start is required only where a whole int could be read.
        if (c.bytes.size() >= 4)
        {
            EXPECT_EQ(std::ftell(f), 0);
        }
        std::fclose(f);
    }
}

// Pins a mended fault: file positions stopped at 2 GiB.
TEST(KRFile, PositionsBeyondTwoGigabytes)
{
    // Result files grow past 2 GiB; a sparse file costs no disk space.
    const std::string path = FreshDir("large") + "/big";
    // 3 GiB is 3221225472, beyond a signed 32-bit offset. The LL suffix is needed because the
    // shift would overflow an int.
    const long long size = 3LL << 30;
    WriteBytes(path, "");
    ASSERT_EQ(::truncate(path.c_str(), size), 0);

    KRFile file(Path(path), KRFile::READ | KRFile::WRITE);
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.SeekToEnd());
    // A second, independent stream on the same file tests the free functions, while the KRFile
    // object later confirms the written byte through its own methods.
    FILE* f = KRFile::DoOpenFile(Path(path), KRFile::READ | KRFile::WRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(KRGetFileSize(f), size);
    EXPECT_TRUE(KRSetFilePosEnd(f));
    long long pos = 0;
    EXPECT_TRUE(KRGetFilePos(f, &pos));
    EXPECT_EQ(pos, size);
    // Going back 1 GiB from the end lands on exactly 2 GiB, 2147483648, the first position that a
    // signed 32-bit value cannot hold.
    EXPECT_TRUE(KRSetFilePosFromCurrent(f, -(1LL << 30)));
    EXPECT_TRUE(KRGetFilePos(f, &pos));
    EXPECT_EQ(pos, 2LL << 30);
    // 5 << 29 is 2.5 GiB, so the byte goes to offset 2684354567, inside the hole of the sparse
    // file.
    EXPECT_TRUE(KRSetFilePos(f, (5LL << 29) + 7));
    EXPECT_EQ(std::fputc('Q', f), 'Q');
    EXPECT_TRUE(KRSetFilePosStart(f));
    EXPECT_TRUE(KRGetFilePos(f, &pos));
    EXPECT_EQ(pos, 0);
    // Closing flushes the 'Q', so it must come before the other stream reads that offset.
    std::fclose(f);

    EXPECT_TRUE(file.SeekToBegin());
    EXPECT_TRUE(file.SeekFromCurrent((5LL << 29) + 7));
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1, 1), 1);
    EXPECT_EQ(c, 'Q');
}

// Without a stream the helpers answer 0 or false and leave the output value alone, so pos keeps
// its 5. A null output pointer is misuse and throws.
TEST(KRFile, StreamHelpersOnNoStream)
{
    long long pos = 5;
    EXPECT_EQ(KRGetFileSize(nullptr), 0);
    EXPECT_FALSE(KRGetFilePos(nullptr, &pos));
    EXPECT_EQ(pos, 5);
    EXPECT_FALSE(KRSetFilePos(nullptr, 0));
    EXPECT_FALSE(KRSetFilePosStart(nullptr));
    EXPECT_FALSE(KRSetFilePosEnd(nullptr));
    EXPECT_FALSE(KRSetFilePosFromCurrent(nullptr, 1));
    EXPECT_THROW(static_cast<void>(KRGetFilePos(nullptr, nullptr)), std::logic_error);
}

using PathFn = std::function<KRString(const KRString&)>;

TEST(KRFile, PathHelpersTable)
{
    struct Case { const char* name; PathFn fn; const wchar_t* input; const wchar_t* expected; };
    // Lambdas fix the second argument so that every row fits the one-parameter PathFn. The
    // extension starts at the last dot after the last separator: "/a/b.c/d.tar.gz" first loses its
    // folders, then ".gz", leaving "d.tar". A dot that begins the name is part of the name, and
    // surrounding quotes are dropped. Quoting trims the ends and removes inner quotes before
    // adding a single outer pair.
    const Case cases[] = {
        { "path+", [](const KRString& s) { return KRGetFilePath(s, true); }, L"/a/b/c.txt", L"/a/b/" },
        { "path", [](const KRString& s) { return KRGetFilePath(s, false); }, L"/a/b/c.txt", L"/a/b" },
        { "path", [](const KRString& s) { return KRGetFilePath(s, false); }, L"/c.txt", L"/" },
        { "path", [](const KRString& s) { return KRGetFilePath(s, false); }, L"c.txt", L"" },
        { "path+", [](const KRString& s) { return KRGetFilePath(s, true); }, L"\"/a b/c\"", L"/a b/" },
        { "name+", [](const KRString& s) { return KRGetFileName(s, true); }, L"/a/b.c/d.tar.gz", L"d.tar.gz" },
        { "name", [](const KRString& s) { return KRGetFileName(s, false); }, L"/a/b.c/d.tar.gz", L"d.tar" },
        { "name", [](const KRString& s) { return KRGetFileName(s, false); }, L".profile", L".profile" },
        { "name", [](const KRString& s) { return KRGetFileName(s, false); }, L"/a/b.c/", L"" },
        { "name+", [](const KRString& s) { return KRGetFileName(s, true); }, L"\"/a b/c d.txt\"", L"c d.txt" },
        { "name", [](const KRString& s) { return KRGetFileName(s, false); }, L"plain", L"plain" },
        { "ext", &KRGetFileExtension, L"/a/d.tar.gz", L".gz" },
        { "ext", &KRGetFileExtension, L"/a.b/c", L"" },
        { "ext", &KRGetFileExtension, L"", L"" },
        { "native", &KRGetAsNativePath, L"a\\b\\c/d", L"a/b/c/d" },
        { "quote", &KRQuoteFileName, L"  \"a b\".txt ", L"\"a b.txt\"" },
        { "quote", &KRQuoteFileName, L"", L"\"\"" },
        { "combine", [](const KRString& s) { return KRCombinePathAndFileName(s, KRString(L"f.txt")); }, L"/a", L"/a/f.txt" },
        { "combine", [](const KRString& s) { return KRCombinePathAndFileName(s, KRString(L"f.txt")); }, L"/a/", L"/a/f.txt" },
        { "combine", [](const KRString& s) { return KRCombinePathAndFileName(s, KRString(L"f.txt")); }, L"", L"f.txt" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileText(c.fn(KRString(c.input))), c.expected) << c.name << "(" << Narrow(c.input) << ")";

    EXPECT_EQ(FileText(KRGetDirectorySeparator()), L"/");
    struct RelCase { const wchar_t* path; bool relative; };
    // Only a leading forward slash makes a path absolute here; a leading backslash, an empty text
    // and a KRString without text are all relative.
    const RelCase relCases[] = { { L"/a", false }, { L"a/b", true }, { L"", true }, { L"\\a", true } };
    for (const RelCase& c : relCases) EXPECT_EQ(KRIsRelativePath(KRString(c.path)), c.relative) << Narrow(c.path);
    EXPECT_TRUE(KRIsRelativePath(KRString()));
}

TEST(KRFile, CompareFileNames)
{
    struct Case { const wchar_t* a; const wchar_t* b; bool equal; };
    // Blanks and tabs at the ends are ignored and both separators count as equal, but letter case
    // matters, and so does a trailing separator.
    const Case cases[] = {
        { L" /a/b.txt\t", L"/a/b.txt", true },
        { L"\\a\\b.txt", L"/a/b.txt", true },
        { L"/a/B.txt", L"/a/b.txt", false },
        { L"", L"  ", true },
        { L"/a/b", L"/a/b/", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRCompareFileNames(KRString(c.a), KRString(c.b)), c.equal) << Narrow(c.a) << " vs " << Narrow(c.b);
    EXPECT_TRUE(KRCompareFileNames(KRString(), KRString(L"")));
}

TEST(KRFile, ExtensionEditingTable)
{
    enum Op { REMOVE, REPLACE, SET, SET_REPLACE };
    struct Case { Op op; const wchar_t* path; const wchar_t* ext; const wchar_t* expected; bool cut; };
    // REMOVE reports whether it cut something, and it takes a backslash as a separator too, so the
    // dot in "c:\x.y\z" is left alone. REPLACE changes an existing extension but never adds one,
    // and a blank new extension has no effect. SET appends unless the path already ends in that
    // extension, so "a.txt" with ".bak" becomes "a.txt.bak"; SET_REPLACE turns it into "a.bak".
    // The leading dot of the new extension is optional.
    const Case cases[] = {
        { REMOVE, L"/a/b.txt", L"", L"/a/b", true },
        { REMOVE, L"/a.b/c", L"", L"/a.b/c", false },
        { REMOVE, L".profile", L"", L".profile", false },
        { REMOVE, L"c:\\x.y\\z", L"", L"c:\\x.y\\z", false },
        { REMOVE, L"d.tar.gz", L"", L"d.tar", true },
        { REPLACE, L"/a/b.txt", L"dat", L"/a/b.dat", false },
        { REPLACE, L"/a/b.txt", L".dat", L"/a/b.dat", false },
        { REPLACE, L"/a/b", L"dat", L"/a/b", false },
        { REPLACE, L"/a/b.txt", L"  ", L"/a/b.txt", false },
        { SET, L"a", L"txt", L"a.txt", false },
        { SET, L"a.txt", L".bak", L"a.txt.bak", false },
        { SET, L"a.txt", L"txt", L"a.txt", false },
        { SET_REPLACE, L"a.txt", L"bak", L"a.bak", false },
        { SET_REPLACE, L"/a.b/c", L"bak", L"/a.b/c.bak", false },
        { SET, L"a.txt", L"", L"a.txt", false },
    };
    for (const Case& c : cases)
    {
        KRString path(c.path);
        switch (c.op)
        {
            // The cut column is compared only here, since the other operations are checked by the
            // resulting path alone.
            case REMOVE: EXPECT_EQ(KRRemoveFileExtension(&path), c.cut) << Narrow(c.path); break;
            case REPLACE: KRReplaceFileExtension(&path, KRString(c.ext)); break;
            case SET: KRSetFileExtension(&path, KRString(c.ext), false); break;
            case SET_REPLACE: KRSetFileExtension(&path, KRString(c.ext), true); break;
        }
        EXPECT_EQ(FileText(path), c.expected) << c.op << " " << Narrow(c.path) << " " << Narrow(c.ext);
    }
    EXPECT_THROW(static_cast<void>(KRRemoveFileExtension(nullptr)), std::logic_error);
    EXPECT_THROW(KRSetFileExtension(nullptr, KRString(L"x"), true), std::logic_error);
}

// The base may name a folder or a file: everything after its last separator is treated as a file
// name and ignored, so a folder needs its trailing separator.
struct PathPairCase { const wchar_t* path; const wchar_t* base; const wchar_t* expected; };

// Taking the array by reference lets N be deduced, so no row count has to be kept in step with the
// table.
template <size_t N>
void ExpectPathPairs(KRString (*fn)(KRString const&, KRString const&), const PathPairCase (&cases)[N])
{
    for (const PathPairCase& c : cases)
        EXPECT_EQ(FileText(fn(KRString(c.path), KRString(c.base))), c.expected) << Narrow(c.path) << " against " << Narrow(c.base);
}

// Pins a mended fault: paths were compared by characters, not by components.
TEST(KRFile, RelativeFilenameByComponents)
{
    // Shared leading folders are dropped and each remaining base folder costs one "../". From
    // "/p/q/r/base.dat" to "/p/x.dat" only p is shared, so q and r give "../../x.dat". The path
    // comes back unchanged when either side is relative, when just the root is shared, or when
    // nothing would be left. Separators in the kept part are not rewritten.
    const PathPairCase cases[] = {
        { L"/p/q/x.dat", L"/p/r/", L"../q/x.dat" },
        { L"/p/qr/x", L"/p/q/", L"../qr/x" },              // 'q' is no prefix of the component 'qr'
        { L"/p/q/x", L"/p/qr/", L"../q/x" },
        { L"/p/q/x.dat", L"/p/q/base.dat", L"x.dat" },
        { L"/p/q/x.dat", L"/p/q/", L"x.dat" },
        { L"/p/q/s/x.dat", L"/p/q/base.dat", L"s/x.dat" },
        { L"/p/x.dat", L"/p/q/r/base.dat", L"../../x.dat" },
        { L"/p/q/x", L"/p/q/y/z", L"../x" },
        { L"/pq/x", L"/p/base", L"/pq/x" },                  // only the root in common
        { L"/a/x", L"/b/y/", L"/a/x" },
        { L"/p/q/", L"/p/q/x", L"/p/q/" },                   // nothing left after the shared part
        { L"p/q/x", L"/p/q/", L"p/q/x" },                    // relative input
        { L"/p/q/x", L"p/q/", L"/p/q/x" },
        { L"/p\\q\\x", L"/p\\r\\", L"../q\\x" },
    };
    ExpectPathPairs(&KRGetRelativeFilename, cases);
}

// Pins a mended fault: every "../" counted as a climb, not only the leading ones.
TEST(KRFile, AbsoluteFilenameTable)
{
    // Each leading "../" removes one folder from the base folder: "/p/q/r/" with two climbs leaves
    // "/p/", hence "/p/x.dat". Climbs beyond the root are absorbed, so three of them from "/p/"
    // give "/x". An absolute path, or a base that is not absolute, leaves the input as it is.
    const PathPairCase cases[] = {
        { L"../x.dat", L"/p/q/r/base.dat", L"/p/q/x.dat" },
        { L"../../x.dat", L"/p/q/r/base.dat", L"/p/x.dat" },
        { L"..\\x.dat", L"/p/q/r/base.dat", L"/p/q/x.dat" },
        { L"x.dat", L"/p/q/r/base.dat", L"/p/q/r/x.dat" },
        { L"s/x.dat", L"/p/base.dat", L"/p/s/x.dat" },
        { L"s/../x.dat", L"/p/q/base.dat", L"/p/q/s/../x.dat" },   // an inner step is no climb
        { L"../../../x", L"/p/base", L"/x" },
        { L"/abs/x", L"/p/base", L"/abs/x" },
        { L"x", L"rel/base", L"x" },
    };
    ExpectPathPairs(&KRGetAbsoluteFilename, cases);
}

TEST(KRFile, AccessTests)
{
    const std::string dir = FreshDir("access");
    const std::string file = dir + "/f";
    WriteBytes(file, "x");
    // The table keeps pointers to these strings and the access functions take raw wide pointers,
    // so the strings must live as long as the table.
    const std::wstring wfile = FileText(Path(file));
    const std::wstring wmissing = FileText(Path(dir + "/missing"));
    const std::wstring wnodir = FileText(Path(dir + "/nodir/missing"));

    struct Case { const std::wstring* path; KRFileAccessType type; bool access; bool check; };
    // The first bool is for KRFileAccess, which asks about the file itself; the second is for
    // KRCheckFileAccess, which also accepts a missing file for pure writing when its folder exists
    // and is writable. Reading and writing together still needs the file. The row testing
    // existence follows the write rows on the same missing path, so a check that left a file
    // behind would be noticed.
    const Case cases[] = {
        { &wfile, KR_ACCESS_READ, true, true },
        { &wfile, KR_ACCESS_WRITE, true, true },
        { &wfile, KR_ACCESS_READ_WRITE, true, true },
        { &wfile, KR_ACCESS_EXIST, true, true },
        { &wfile, static_cast<KRFileAccessType>(7), false, false },
        { &wmissing, KR_ACCESS_READ, false, false },
        { &wmissing, KR_ACCESS_WRITE, false, true },   // the folder takes it
        { &wmissing, KR_ACCESS_READ_WRITE, false, false },
        { &wmissing, KR_ACCESS_EXIST, false, false },
        { &wnodir, KR_ACCESS_WRITE, false, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRFileAccess(c.path->c_str(), c.type), c.access) << Narrow(*c.path) << " " << c.type;
        EXPECT_EQ(KRCheckFileAccess(c.path->c_str(), c.type), c.check) << Narrow(*c.path) << " " << c.type;
    }
    EXPECT_THROW(static_cast<void>(KRFileAccess(nullptr, KR_ACCESS_READ)), std::logic_error);
    EXPECT_THROW(static_cast<void>(KRCheckFileAccess(nullptr, KR_ACCESS_READ)), std::logic_error);
}

} // namespace

namespace {

TEST(KRFile, DisplayNameShortensFromTheMiddle)
{
    struct Case { const wchar_t* full; const wchar_t* base; int max; const wchar_t* expected; };
    // The full path is kept only if it is shorter than max: this C: path has 23 characters, so 23
    // shortens it and 24 does not. Otherwise the root and first folder stay, then "...", then as
    // many trailing folders as fit. At 20, keeping ee gives 18 characters, while adding dd would
    // give 21. Max is no hard limit: at 14 the shortest such form still has 15 characters, and a
    // long bare name is returned whole.
    const Case cases[] = {
        { L"  ", L"", 10, L"" },
        { L"/p/q/f.txt", L"/p/q", 3, L"f.txt" },               // in the base folder
        { L"/p/q/f.txt", L"", 100, L"/p/q/f.txt" },            // short enough
        { L"/p/q/longname.txt", L"", 5, L"longname.txt" },     // the name alone is too long
        { L"/very/long/dir/f.txt", L"", 10, L"f.txt" },        // no backslash folders to keep
        { L"C:\\aa/f.txt", L"X", 8, L"f.txt" },                 // fewer than three folders
        { L"C:\\aa\\bb\\cc\\dd\\ee/f.txt", L"X", 14, L"C:\\aa\\...\\f.txt" },
        { L"C:\\aa\\bb\\cc\\dd\\ee/f.txt", L"X", 20, L"C:\\aa\\...\\ee\\f.txt" },
        { L"C:\\aa\\bb\\cc\\dd\\ee/f.txt", L"X", 23, L"C:\\aa\\...\\dd\\ee\\f.txt" },
        { L"C:\\aa\\bb\\cc\\dd\\ee/f.txt", L"X", 24, L"C:\\aa\\bb\\cc\\dd\\ee/f.txt" },
        { L"\\\\srv\\sh\\d1\\d2/f.txt", L"X", 19, L"\\\\srv\\sh\\...\\f.txt" },
        { L"\\\\srv\\sh\\d1\\d2/f.txt", L"X", 21, L"\\\\srv\\sh\\d1\\d2/f.txt" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileText(KRGetFileDisplayName(KRString(c.full), KRString(c.base), c.max)), c.expected)
            << Narrow(c.full) << " max " << c.max;
}

} // namespace
