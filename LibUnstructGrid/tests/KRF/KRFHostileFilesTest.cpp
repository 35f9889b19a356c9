// The hostile files of the fuzz corpora (KRFHostileFiles.h): each is
// refused by its check, with its message, in the pass that meets it, or read
// whole, and no assertion is reached on the way (the test main throws on
// one). The costly files are opened by the allocation test too, which
// bounds their heap.

#include "KRFHostileFiles.h"
#include "KRFBlockTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using krftest::KRFLog;
using krftest::NewParser;

TEST(KRFHostileFiles, EachIsRefusedByItsCheckOrReadWhole)
{
    for (const krfhostile::HostileFile& file : krfhostile::HostileFiles())
    {
        SCOPED_TRACE(file.pszName);
        ASSERT_FALSE(file.bytes.empty());
        auto pParser = NewParser(std::string("hostile-") + file.pszName + ".krf", file.bytes);
        KRFLog log;
        const bool bParsed = pParser->ParseFile(nullptr);
        EXPECT_EQ(file.refusal != krfhostile::REFUSED_BY_PARSE, bParsed);
        bool bAllRead = true;
        for (int i = 0; bParsed && i < pParser->GetNumBlocks(); ++i)
            bAllRead = pParser->GetBlock(i)->ReadBlock() && bAllRead;
        if (bParsed)
        {
            EXPECT_EQ(file.refusal == krfhostile::READ_WHOLE, bAllRead);
        }
        if (file.pszMessage)
        {
            EXPECT_TRUE(log.Contains(file.pszMessage)) << file.pszMessage;
        }
    }
}
