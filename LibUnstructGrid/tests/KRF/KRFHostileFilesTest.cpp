// The hostile files of the fuzz corpora (KRFHostileFiles.h): each is
// refused by its check, with its message, in the pass that meets it, or read
// whole (those a state's load refuses too), and no assertion is reached on
// the way (the test main throws on one). The costly files are opened by the
// allocation test too, which bounds their heap and sees the loads refuse.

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
        const bool bReadsWhole =
            file.refusal == krfhostile::READ_WHOLE || file.refusal == krfhostile::REFUSED_BY_LOAD;
        if (bParsed)
        {
            EXPECT_EQ(bReadsWhole, bAllRead);
        }
        // A load refuses what every block reads (the allocation test loads).
        if (file.pszMessage && file.refusal != krfhostile::REFUSED_BY_LOAD)
        {
            EXPECT_TRUE(log.Contains(file.pszMessage)) << file.pszMessage;
        }
    }
}
