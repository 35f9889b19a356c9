// The hostile files of the fuzz corpora (KRFHostileFiles.h): each is
// refused by its check, with its message, in the pass that meets it, and no
// assertion is reached on the way (the test main throws on one). The files
// of forged sizes are opened by the allocation test, which bounds their heap.

#include "KRFHostileFiles.h"
#include "KRFBlockTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::KRFLog;
using krftest::NewParser;

TEST(KRFHostileFiles, EachIsRefusedByItsCheck)
{
    for (const krfhostile::HostileFile& file : krfhostile::HostileFiles())
    {
        if (file.bForgedSize)
            continue;
        SCOPED_TRACE(file.pszName);
        auto pParser = NewParser(std::string("hostile-") + file.pszName + ".krf", file.bytes);
        KRFLog log;
        const bool bParsed = pParser->ParseFile(nullptr);
        EXPECT_EQ(!file.bParseRefuses, bParsed);
        bool bAllRead = true;
        for (int i = 0; bParsed && i < pParser->GetNumBlocks(); ++i)
            bAllRead = pParser->GetBlock(i)->ReadBlock() && bAllRead;
        if (bParsed)
        {
            EXPECT_FALSE(bAllRead);
        }
        EXPECT_TRUE(log.Contains(file.pszMessage)) << file.pszMessage;
    }
}
