// Every archive file the kit writes follows the write rule: new archives,
// updated ones (libzip's commit), ones handed to libzip half-way (an
// encrypted entry), empty ones and whole files.

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFile.h"
#include "ZipMemFile.h"

#include "FileWriteFailureTable.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using qlntest::WriteOutcome;

namespace {

std::string ZipRuleText(size_t count, char first)
{
    std::string text(count, first);
    for (size_t i = 0; i < count; ++i) text[i] = static_cast<char>(first + (i * 31 + i / 7) % 23);
    return text;
}

bool ZipRuleAdd(CZipArchive& archive, const std::string& name, const std::string& text, int iLevel)
{
    CZipMemFile in;
    in.Write(text.data(), text.size());
    return archive.AddNewFile(in, name, iLevel, 7, 65536);
}

// Runs the steps on an archive at the target and closes it; a kit
// exception is the failure and its text the reason.
template <class Steps>
WriteOutcome ZipRuleRun(const std::string& target, int iMode, Steps steps)
{
    WriteOutcome outcome;
    CZipArchive archive;
    try
    {
        bool bOk = archive.Open(target, iMode) && steps(archive);
        archive.Close();
        outcome.ok = bOk;
    }
    catch (const CZipException& e)
    {
        outcome.error = e.GetErrorDescription();
        archive.Close(true);
    }
    return outcome;
}

// An archive of one entry, as the earlier target of an update.
std::string ZipRuleArchiveBytes()
{
    CZipMemFile memory;
    CZipArchive archive;
    EXPECT_TRUE(archive.Open(memory, CZipArchive::zipCreate));
    EXPECT_TRUE(ZipRuleAdd(archive, "first.txt", ZipRuleText(4000, 'a'), 6));
    archive.Close();
    return std::string(reinterpret_cast<const char*>(memory.GetData()), memory.GetLength());
}

} // namespace

TEST(ZipWriteRule, NewArchivesPassTheFailureTable)
{
    qlntest::WriteFailureTableOptions options;
    options.targetName = "new.zip";
    qlntest::RunWriteFailureTable(
        "new archive",
        [](const std::string& target) {
            return ZipRuleRun(target, CZipArchive::zipCreate, [](CZipArchive& archive) {
                return ZipRuleAdd(archive, "stored.txt", ZipRuleText(3000, 'a'), 0) &&
                       ZipRuleAdd(archive, "deflated.txt", ZipRuleText(6000, 'k'), 6);
            });
        },
        options);
}

TEST(ZipWriteRule, EmptyNewArchivesPassTheFailureTable)
{
    qlntest::WriteFailureTableOptions options;
    options.targetName = "empty.zip";
    qlntest::RunWriteFailureTable(
        "empty archive",
        [](const std::string& target) {
            return ZipRuleRun(target, CZipArchive::zipCreate, [](CZipArchive&) { return true; });
        },
        options);
}

TEST(ZipWriteRule, UpdatedArchivesPassTheFailureTable)
{
    // libzip commits an update through the kit's file source.
    qlntest::WriteFailureTableOptions options;
    options.targetName = "updated.zip";
    options.earlierBytes = ZipRuleArchiveBytes();
    options.updates = true;
    qlntest::RunWriteFailureTable(
        "updated archive",
        [](const std::string& target) {
            return ZipRuleRun(target, CZipArchive::zipOpen, [](CZipArchive& archive) {
                return ZipRuleAdd(archive, "second.txt", ZipRuleText(5000, 'p'), 6);
            });
        },
        options);
}

TEST(ZipWriteRule, ArchivesHandedToLibzipPassTheFailureTable)
{
    if (!CZipArchive::IsAes256Supported()) GTEST_SKIP() << "this libzip writes no AES-256 entries";
    qlntest::WriteFailureTableOptions options;
    options.targetName = "encrypted.zip";
    qlntest::RunWriteFailureTable(
        "handed-over archive",
        [](const std::string& target) {
            return ZipRuleRun(target, CZipArchive::zipCreate, [](CZipArchive& archive) {
                // The plain entry is streamed, the encrypted one hands the
                // file written so far to libzip.
                return ZipRuleAdd(archive, "plain.txt", ZipRuleText(3000, 'a'), 6) &&
                       archive.SetEncryptionMethod(CZipArchive::encWinZipAes256) &&
                       archive.SetPassword("secret") && ZipRuleAdd(archive, "secret.txt", ZipRuleText(3000, 'q'), 6);
            });
        },
        options);
}

TEST(ZipWriteRule, WholeFilesPassTheFailureTable)
{
    const std::string bytes = ZipRuleText(2500, 'w');
    qlntest::RunWriteFailureTable("whole file", [&](const std::string& target) {
        WriteOutcome outcome;
        outcome.ok = CZipFile::WriteWhole(target, bytes.data(), bytes.size(), &outcome.error);
        return outcome;
    });
}

// Mended: creating an archive put an empty archive in the path's place at
// once, so a failed or abandoned archive left that behind instead of the
// file the path named before.
TEST(ZipWriteRule, APathKeepsItsFileUntilTheArchiveIsComplete)
{
    const std::string folder = qlntest::wft::freshFolder("ZipWriteRule", "until-complete");
    const std::string path = folder + "/kept.zip";
    qlntest::wft::writeAll(path, "kept");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(path, CZipArchive::zipCreate));
    ASSERT_TRUE(ZipRuleAdd(archive, "a.txt", ZipRuleText(100, 'a'), 6));
    EXPECT_EQ("kept", qlntest::wft::readAll(path));
    archive.Close(true);
    const std::map<std::string, std::string> expected = {{"kept.zip", "file kept"}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
}
