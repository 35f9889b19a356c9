// Archives written through the format's blocks and saved memory archives
// follow the write rule: complete at their path, or the path as it was.

#include "KRFxModelArchiveSupport.h"

#include "KRFx/KROKRFxZipMemFile.h"

#include "FileWriteFailureTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>

using namespace krfxtest;

namespace {

std::string KRFxRuleJoined(const Messages& messages)
{
    std::string joined;
    for (const std::string& message : messages.All()) joined += message + "\n";
    return joined;
}

// A model of two node blocks and a state, as krfxinfo's sample is written:
// the archive, its main document, the database, the blocks, the table of
// contents and the case; dropped uncommitted when a step fails.
bool KRFxRuleWriteModel(const std::string& path, bool bDeflated)
{
    KRFxModelSpec model;
    model.nodes = {{1, 300}, {2, 200}};
    model.states = {{1, "First"}};
    KRFxAccess access;
    access.SetArchiveParameters(bDeflated ? -1 : 0, 7, 65536, 65536);
    bool bOk = access.Open(K(path), KR_ZIP_CREATE) &&
               access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr));
    if (bOk)
    {
        KRFxDatabase db(&access);
        bOk = db.Create(K("Model"), 1, K("model.src"), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC,
                        K("About the model")) &&
              WriteKRFxModel(db, model) && db.WriteTOC();
    }
    bOk = bOk && AddKRFxCase(access, KRFxCaseSpec());
    if (!bOk)
    {
        access.Discard();
        return false;
    }
    return access.Close();
}

} // namespace

TEST(KRFxWriteRule, BlockArchivesPassTheFailureTable)
{
    for (const bool bDeflated : {false, true})
    {
        qlntest::WriteFailureTableOptions options;
        options.targetName = "model.krfx";
        qlntest::RunWriteFailureTable(
            bDeflated ? "KRFx blocks, deflated" : "KRFx blocks, stored",
            [&](const std::string& target) {
                Messages messages;
                qlntest::WriteOutcome outcome;
                outcome.ok = KRFxRuleWriteModel(target, bDeflated);
                outcome.error = KRFxRuleJoined(messages);
                if (outcome.ok)
                {
                    // What the rule put in place is a whole archive.
                    KRDataKRFxInterface krfx;
                    EXPECT_TRUE(OpenKRFxArchive(krfx, target)) << target;
                }
                return outcome;
            },
            options);
    }
}

TEST(KRFxWriteRule, SavedMemoryArchivesPassTheFailureTable)
{
    const std::string source = TempPath("rule-memory-source.krfx");
    ASSERT_TRUE(KRFxRuleWriteModel(source, true));
    zvl::ref<KRFxZipMemFile> memory = new KRFxZipMemFile;
    ASSERT_TRUE(memory->Load(K(source)));
    qlntest::WriteFailureTableOptions options;
    options.targetName = "saved.krfx";
    qlntest::RunWriteFailureTable(
        "KRFx memory archive",
        [&](const std::string& target) {
            Messages messages;
            qlntest::WriteOutcome outcome;
            std::string reason;
            outcome.ok = memory->Save(K(target), &reason);
            outcome.error = reason;
            return outcome;
        },
        options);
}

// Mended: a created archive that failed halfway was committed by the
// writer's close, and one written over a device node replaced the node by
// a plain file.
TEST(KRFxWriteRule, ACreatedArchiveThatIsDroppedLeavesNothing)
{
    const std::string folder = qlntest::wft::freshFolder("KRFxWriteRule", "dropped");
    const std::string path = folder + "/model.krfx";
    {
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
        ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
        access.Discard();
    }
    EXPECT_TRUE(qlntest::wft::snapshot(folder).empty());
    Messages messages;
    KRFxAccess access;
    const std::string fifo = folder + "/fifo.krfx";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0666));
    EXPECT_FALSE(access.Open(K(fifo), KR_ZIP_CREATE));
    EXPECT_TRUE(messages.Has("File creation error. Error returned from file access library : Cannot create the file: '" +
                             fifo + "' is not a regular file"))
        << KRFxRuleJoined(messages);
    const std::map<std::string, std::string> expected = {{"fifo.krfx", "fifo"}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
}
