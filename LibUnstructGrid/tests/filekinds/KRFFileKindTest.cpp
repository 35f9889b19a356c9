// The native reader's own openings given a path that names no regular file:
// a fifo (an open for reading waits on it until something writes) and a
// device (/dev/zero feeds a reader without end), under a name the reader
// takes. Each opening refuses the path at once; the parser's opening and its
// appending name the path and what it is.

#include "../KRF/KRFTestSupport.h"

#include "Foundation/KROFile.h"
#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFParser.h"

#include "NotAFileTestSupport.h"
#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krftest::KRFLog;
using krftest::Path;

TEST(KRFFileKinds, TheReadersOpeningsRefuseAFifoOrADeviceAtOnce)
{
    const std::vector<qlntest::NotAFile> paths =
        qlntest::makeNotAFiles(qlntest::tempDir() + "/krf-filekinds", "model.krf", true);
    ASSERT_EQ(3u, paths.size());
    for (const qlntest::NotAFile& path : paths)
    {
        SCOPED_TRACE(path.kind);
        KRFLog log;
        KRFParser parser(Path(path.path));
        EXPECT_FALSE(parser.OpenInputFile());
        EXPECT_TRUE(log.Contains("Error opening KRF file: " + path.problem));
        EXPECT_FALSE(parser.ParseFile(nullptr));

        KRFParser appender(KRString(L""));
        EXPECT_FALSE(appender.AppendFile(Path(path.path)));
        EXPECT_TRUE(log.Contains("Append: " + path.problem));

        bool bBrisk = true;
        EXPECT_FALSE(parser.IsKRFFile(Path(path.path), &bBrisk));
        KRFBriskParser brisk(Path(path.path));
        EXPECT_FALSE(brisk.IsKRFFile(Path(path.path), &bBrisk));

        for (const unsigned int uiMode : {KRFile::READ, KRFile::READ | KRFile::ASCII})
        {
            KRFile file(Path(path.path), uiMode);
            EXPECT_FALSE(file.Open()) << uiMode;
        }
    }
}
