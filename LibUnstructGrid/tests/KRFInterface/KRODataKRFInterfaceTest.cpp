/*
 * Opens KRF files through the plain and the Brisk interface and checks recognition, descriptions,
 * error codes and the objects that CreateInterface returns. NodeFile produces a small valid file
 * in a requested form and Files wraps its path in the list that Open expects. Brisk mode is set on
 * an interface before Open and decides whether a file without the Brisk format is accepted.
 */
#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "../KRF/KRFBriskTestSupport.h"
#include "Foundation/KROError.h"
#include "KRF/KROKRFNodeBlock.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

using krftest::BriskFile;
using krftest::Bytes;
using krftest::KRFLog;
using krftest::Path;
using krftest::TempPath;
using krftest::Text;
using krftest::WriteFile;

namespace {

// Writes one node block with a single node and returns the file's path. Both branches share the
// same lambda, so the files differ in form and not in content. With bBrisk set, bBinary has no
// effect, because BriskFile supplies the bytes.
std::string NodeFile(const std::string& name, bool bBinary, bool bCompressed, bool bBrisk)
{
    const auto fWrite = [](KRFParser& writer) {
        KRFNodeBlock block(&writer, 1);
        KRVectorArray aNodes;
        aNodes.AddGrow(KRVector(1.0, 2.0, 3.0));
        block.SetNodes(aNodes, nullptr);
        EXPECT_TRUE(block.WriteBlock());
    };
    const std::string path = TempPath(name);
    if (bBrisk)
    {
        WriteFile(path, BriskFile(name + "-bytes", fWrite, bCompressed));
        return path;
    }
    // This parser serves only as a writer, hence the empty input name. The output path must be set
    // before CreateOutputFile, and the file is closed before its path is returned, so that a
    // reader finds it complete.
    KRFParser writer(KRString(L""));
    writer.SetOutputFile(Path(path));
    EXPECT_TRUE(writer.CreateOutputFile(bBinary, bCompressed));
    fWrite(writer);
    EXPECT_TRUE(writer.CloseOutputFile());
    return path;
}

KRStringArray Files(const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(Path(path));
    return asFiles;
}

} // namespace

TEST(KRDataKRFInterface, OpensNativeFilesAndDescribesThem)
{
    // The flags choose the file to write, and the description must name the same form; compression
    // shows as the suffix "[Compressed]" for both binary kinds.
    struct Case
    {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
        bool bBrisk;
        const wchar_t* pszDescription;
    } cases[] = {
        {"ascii", false, false, false, L"KRF ASCII file"},
        {"binary", true, false, false, L"KRF Binary file"},
        {"compressed", true, true, false, L"KRF Binary file [Compressed]"},
        {"brisk", true, false, true, L"KRF Brisk file (binary)"},
        {"brisk-compressed", true, true, true, L"KRF Brisk file (binary) [Compressed]"},
    };
    for (const Case& c : cases)
    {
        const std::string path = NodeFile(std::string("interface-") + c.pszName, c.bBinary, c.bCompressed, c.bBrisk);
        KRDataKRFBriskInterface brisk;
        KRDataKRFInterface plain;
        KRError error;
        ASSERT_TRUE(brisk.Open(Files(path), nullptr, &error)) << c.pszName;
        EXPECT_TRUE(brisk.IsOpen());
        EXPECT_EQ(c.pszDescription, Text(brisk.GetFileDescription())) << c.pszName;
        EXPECT_EQ(c.bCompressed, brisk.IsCompressed());
        EXPECT_TRUE(brisk.IsDatabase(Files(path)));
        // The plain interface knows no Brisk header.
        EXPECT_EQ(!c.bBrisk, plain.Open(Files(path), nullptr, nullptr)) << c.pszName;
        EXPECT_TRUE(brisk.Close());
        EXPECT_FALSE(brisk.IsOpen());
    }
}

TEST(KRDataKRFInterface, ReportsOpenFailuresWithTheirCodes)
{
    // A valid file, which fails below only because its case turns Brisk mode on.
    const std::string plainPath = NodeFile("interface-plain", true, false, false);
    const std::string textPath = TempPath("interface-text");
    WriteFile(textPath, "no native file\n");
    const std::string brokenPath = TempPath("interface-broken");
    // The header lets the file pass as KRF, so the failure comes from parsing what follows: the
    // code is KR_ERR_READ_FAILED and not KR_ERR_WRONG_FORMAT.
    WriteFile(brokenPath, Bytes().Header(1).Ints({1001, 1, 16, 5, 0, 0, -999}).str());
    const std::string directoryPath = TempPath("interface-directory");
    // The result is ignored, so a directory left by an earlier run does no harm.
    mkdir(directoryPath.c_str(), 0755);
    struct Case
    {
        std::string path;
        bool bBriskMode;
        KRError::ErrorCode code;
        const char* pszMessage;
    } cases[] = {
        {TempPath("interface-missing"), false, KRError::KR_ERR_FILE_NOT_FOUND, "Error opening file, file not found: '"},
        {textPath, false, KRError::KR_ERR_WRONG_FORMAT, "Error opening file, file not recognized as KRF file: '"},
        {plainPath, true, KRError::KR_ERR_WRONG_FORMAT, "The file is not a KRF Brisk formatted file."},
        {brokenPath, false, KRError::KR_ERR_READ_FAILED, "Error parsing KRF file."},
        // Mended fault: a directory was reported as a file of another kind.
        {directoryPath, false, KRError::KR_ERR_USER_DEFINED_MESSAGE, "' is a directory"},
    };
    for (const Case& c : cases)
    {
        KRDataKRFBriskInterface interface;
        interface.SetBriskMode(c.bBriskMode);
        KRError error;
        KRFLog log;
        EXPECT_FALSE(interface.Open(Files(c.path), nullptr, &error)) << c.pszMessage;
        EXPECT_EQ(c.code, error.GetError()) << c.pszMessage;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszMessage;
        // A user-defined error carries its own text, so the message is looked for in the error
        // object as well as in the log.
        if (c.code == KRError::KR_ERR_USER_DEFINED_MESSAGE)
        {
            EXPECT_NE(-1, error.GetUserDefinedErrorMessage().Find(KRString(c.pszMessage))) << c.pszMessage;
        }
        EXPECT_FALSE(interface.IsOpen());
        // Opens again without an error object: the call must still return false, and the earlier
        // failure must not change the outcome.
        EXPECT_FALSE(interface.Open(Files(c.path), nullptr, nullptr));
    }
    // In Brisk mode a Brisk file opens.
    KRDataKRFBriskInterface interface;
    // Counterpart to the plainPath case: the same mode accepts a file that has the Brisk format.
    interface.SetBriskMode(true);
    EXPECT_TRUE(interface.Open(Files(NodeFile("interface-brisk-mode", true, false, true)), nullptr, nullptr));
}

TEST(KRDataKRFInterface, CreatesInterfacesOfItsKindWithItsBriskMode)
{
    for (bool bBriskMode : {false, true})
    {
        KRDataKRFBriskInterface brisk;
        brisk.SetBriskMode(bBriskMode);
        // CreateInterface returns a raw pointer that the caller owns, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<KRDataInterface> pCreated(brisk.CreateInterface());
        // The cast tests the real type of the object, as the return type only promises a
        // KRDataInterface.
        KRDataKRFBriskInterface* pBrisk = dynamic_cast<KRDataKRFBriskInterface*>(pCreated.get());
        ASSERT_TRUE(pBrisk);
        EXPECT_EQ(bBriskMode, pBrisk->GetBriskMode());

        KRDataKRFInterface plain;
        plain.SetBriskMode(bBriskMode);
        std::unique_ptr<KRDataInterface> pPlain(plain.CreateInterface());
        ASSERT_TRUE(dynamic_cast<KRDataKRFInterface*>(pPlain.get()));
        // This cast has to fail: a plain interface must create a plain one, even when Brisk mode
        // is on.
        EXPECT_FALSE(dynamic_cast<KRDataKRFBriskInterface*>(pPlain.get()));
        // The static_cast relies on the type asserted two lines above.
        EXPECT_EQ(bBriskMode, static_cast<KRDataKRFInterface*>(pPlain.get())->GetBriskMode());
    }
    // Type, name and file masks are available from a new interface that has opened no file.
    KRDataKRFInterface plain;
    EXPECT_EQ(KRDataInterfaceFactory::TYPE_NATIVE, plain.GetType());
    EXPECT_EQ(L"KRF", Text(plain.GetInfo().GetInterfaceName()));
    EXPECT_EQ(L"KRF File", Text(plain.GetInfo().GetFileDescription()));
    EXPECT_EQ(L"*.krf", Text(plain.GetInfo().GetFileMasks()));
}
