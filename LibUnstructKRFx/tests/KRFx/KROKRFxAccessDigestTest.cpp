/*
 * Builds small archives and checks their digest and password through the archive class. The digest
 * is computed from the entries of certain folders, stored as text in the main document when the
 * archive closes, and compared with a fresh one on validation. Several tests therefore close and
 * reopen one path, since what was written has to be seen from the committed file. The password
 * test follows the same path with encrypted entries.
 */
#include "KRFxTestSupport.h"

#include "KRFx/KRODigitalSignature.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlXmlDocument.h"

#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Each call writes the same temporary path anew, so the archive has to be closed again before the
// next call. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::string KRFxDigestOf(const std::vector<ZipEntrySpec>& entries)
{
    const std::string path = TempPath("digest.krfx");
    MakeZip(path, entries);
    KRFxAccess access;
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRString sDigest;
    EXPECT_TRUE(access.CreateDigitalSignature(&sDigest));
    EXPECT_TRUE(access.Close());
    return U(sDigest);
}

// The digest of no data is that of the fixed text alone, which is what an archive without any
// digested entry has to give.
std::string KRFxSaltDigest()
{
    KRODigitalSignature signature;
    return U(signature.CreateSignatureFromString(KRString(L"")));
}

TEST(KRFxAccessDigestTest, DigestCoversDatabaseAndCaseFoldersOnly)
{
    const std::string main = MainDocumentText();
    const std::string onlyMain = KRFxDigestOf({{"KRF.xml", main}});
    EXPECT_EQ(onlyMain, KRFxSaltDigest());
    // Neither a "UserData" entry nor a file outside all folders changes the digest, even one
    // called Case.xml.
    EXPECT_EQ(KRFxDigestOf({{"KRF.xml", main}, {"UserData/x.txt", "user"}, {"Case.xml", "top"}}), onlyMain);
    const std::string withCase = KRFxDigestOf({{"KRF.xml", main}, {"Case001/Case.xml", "<Case/>"}});
    EXPECT_NE(withCase, onlyMain);
    // Folders are compared on their upper-cased names.
    EXPECT_EQ(KRFxDigestOf({{"caseX/Case.xml", "<Case/>"}, {"KRF.xml", main}}), withCase);
    // Data are digested decompressed: stored or deflated give one digest.
    const std::string data(5000, 'd');
    EXPECT_EQ(KRFxDigestOf({{"Database001/a.dat", data, true}}), KRFxDigestOf({{"Database001/a.dat", data, false}}));
}

TEST(KRFxAccessDigestTest, FolderEntryInDigestedFolderCannotBeDigested)
{
    const std::string path = TempPath("folderentry.krfx");
    // The trailing slash makes "Database001/" an entry for the folder itself, lying inside a
    // folder that is digested.
    MakeZip(path, {{"KRF.xml", MainDocumentText()}, {"Database001/", ""}, {"Database001/a.dat", "a"}});
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    Messages messages;
    KRString sDigest(L"unchanged");
    EXPECT_FALSE(access.CreateDigitalSignature(&sDigest));
    EXPECT_TRUE(messages.Has("Error extracting file."));
    // A failed digest leaves the caller's string as it was.
    EXPECT_EQ(U(sDigest), "unchanged");
    EXPECT_TRUE(access.Close());
}

TEST(KRFxAccessDigestTest, DigestStoredOnCloseValidatesUntilDataChange)
{
    const std::string path = TempPath("signed.krfx");
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    ASSERT_TRUE(WriteText(access, "Database001\\Nodes.dat", "0123456789abcdef"));
    ASSERT_TRUE(WriteText(access, "UserData\\note.txt", "note"));
    // Close computes the digest from the entries written so far and puts it into the main
    // document, so the flag has to be set before closing.
    access.SetCreateSignatureOnClose(true);
    ASSERT_TRUE(access.Close());

    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRString sStored;
    ASSERT_TRUE(access.GetDigitalSignature(&sStored));
    // An MD5 digest has 16 bytes, written as 32 hexadecimal digits.
    EXPECT_EQ(sStored.Length(), 32);
    EXPECT_TRUE(access.ValidateDigitalSignature());
    bool bSigned = false;
    ASSERT_TRUE(access.GetFileDetails(nullptr, &bSigned, nullptr, nullptr));
    EXPECT_TRUE(bSigned);
    // The main document is rewritten after the data.
    EXPECT_EQ(access.InternalFindFile(K("KRF.xml"), KRFxAccess::SILENT), 2);
    // A read-only close never digests.
    ASSERT_TRUE(access.Close());

    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
    // With the flag off, this close stores no new digest for the data changed below.
    access.SetCreateSignatureOnClose(false);
    ASSERT_TRUE(WriteText(access, "UserData\\other.txt", "more"));
    // The new entry lies in "UserData", outside the digest, so the stored one still matches.
    // Replacing Nodes.dat below does change digested bytes.
    EXPECT_TRUE(access.ValidateDigitalSignature());
    ASSERT_TRUE(WriteText(access, "Database001\\Nodes.dat", "changed", true));
    EXPECT_FALSE(access.ValidateDigitalSignature());
    ASSERT_TRUE(access.Close());
}

TEST(KRFxAccessDigestTest, ArchiveWithoutDigestIsNotValid)
{
    const std::string path = TempPath("unsigned.krfx");
    MakeZip(path, {{"KRF.xml", MainDocumentText("<FileInfo/>")}});
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRString sStored(L"x");
    // A missing digest is no error here: the call succeeds and clears the old "x". Validation
    // still fails, as there is nothing to compare with.
    ASSERT_TRUE(access.GetDigitalSignature(&sStored));
    EXPECT_TRUE(sStored.IsEmpty());
    EXPECT_FALSE(access.ValidateDigitalSignature());
    EXPECT_TRUE(access.Close());

    // Storing appends the element to "FileInfo".
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
    // The text is stored as given, with no check that it is a digest of the archive.
    ASSERT_TRUE(access.StoreDigitalSignature(KRString(L"ABC")));
    ASSERT_TRUE(access.GetDigitalSignature(&sStored));
    EXPECT_EQ(U(sStored), "ABC");
    EXPECT_TRUE(access.Close());
}

// A digest that cannot be stored still lets the archive's entries be
// committed; Close reports the failure.
TEST(KRFxAccessDigestTest, FailedDigestStillCommitsAndCloseFails)
{
    // The archive lives in this memory object, which the test holds itself, so that it can be
    // reopened after the failed close.
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    ASSERT_TRUE(access.Open(mem.p(), KR_ZIP_CREATE));
    // This main document has no "FileInfo" element, so the digest has no place to be stored.
    ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText("<Cases/>")));
    ASSERT_TRUE(WriteText(access, "Case001\\Case.xml", "<Case/>"));
    access.SetCreateSignatureOnClose(true);
    Messages messages;
    EXPECT_FALSE(access.Close());
    EXPECT_TRUE(messages.Has("No <FileInfo> present"));
    EXPECT_TRUE(access.IsClosed());
    ASSERT_TRUE(access.Open(mem.p(), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_EQ(ReadText(access, "Case001\\Case.xml"), "<Case/>");
    EXPECT_TRUE(access.Close());
}

TEST(KRFxAccessDigestTest, PasswordEncryptsNewEntriesAndIsChecked)
{
    const std::string path = TempPath("password.krfx");
    KRFxAccess access;
    {
        Messages messages;
        EXPECT_FALSE(access.SetPassword(K("pw")));
        EXPECT_TRUE(messages.Has("Cannot set password, file is closed"));
    }
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    {
        // The kit refuses a new method while a streamed entry is open.
        Messages messages;
        ASSERT_TRUE(access.OpenNewFile(K("UserData\\log.txt")));
        EXPECT_FALSE(access.SetPassword(K("pw")));
        EXPECT_TRUE(messages.Has("Failed to set archive encryption method"));
        ASSERT_TRUE(access.CloseNewFile());
    }
    // The password has a letter outside ASCII, given as UTF-8, and must come out the same in both
    // sessions.
    ASSERT_TRUE(access.SetPassword(K("p\xC3\xA4ss")));
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    ASSERT_TRUE(WriteText(access, "Database001\\a.dat", "secret data"));
    EXPECT_TRUE(access.IsEncrypted());
    access.SetCreateSignatureOnClose(true);
    ASSERT_TRUE(access.Close());

    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_TRUE(access.IsEncrypted());
    // Starts as true to show that the call really writes false. Until the password is set, the
    // details say "not encrypted" although IsEncrypted() already says yes; with the right
    // password, further down, both agree.
    bool bEncrypted = true;
    ASSERT_TRUE(access.GetFileDetails(nullptr, nullptr, &bEncrypted, nullptr));
    EXPECT_FALSE(bEncrypted);
    // Setting a password only records it, so a wrong one is accepted here and found out by
    // IsPasswordValid().
    ASSERT_TRUE(access.SetPassword(K("wrong")));
    Messages messages;
    EXPECT_FALSE(access.IsPasswordValid());
    EXPECT_EQ(messages.Count(), 0u);
    // A wrong password closes the archive without a message. A second check then fails as well,
    // and the archive has to be opened again before the right password can be tried.
    EXPECT_TRUE(access.IsClosed());
    EXPECT_FALSE(access.IsPasswordValid());

    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    ASSERT_TRUE(access.SetPassword(K("p\xC3\xA4ss")));
    EXPECT_TRUE(access.IsPasswordValid());
    EXPECT_EQ(ReadText(access, "Database001\\a.dat"), "secret data");
    EXPECT_TRUE(access.ValidateDigitalSignature());
    ASSERT_TRUE(access.GetFileDetails(nullptr, nullptr, &bEncrypted, nullptr));
    EXPECT_TRUE(bEncrypted);
    EXPECT_TRUE(access.Close());

    // Plain archives are not encrypted.
    MakeZip(TempPath("plain.krfx"), {{"KRF.xml", MainDocumentText()}});
    ASSERT_TRUE(access.Open(K(TempPath("plain.krfx")), KR_ZIP_OPEN_READ_ONLY));
    EXPECT_FALSE(access.IsEncrypted());
    EXPECT_TRUE(access.Close());
}

} // namespace
