#pragma once

// Block tests: an archive with one created database, blocks written in the
// chosen data form and read back through fresh objects named as the table of
// contents names them, and hand-written block documents.

#include "../KRFx/KRFxDatabaseTestSupport.h"

#include "KRFx/KROKRFxDatabase.h"

#include <cstdio>
#include <memory>
#include <string>

namespace krfxtest {

class BlockFixture : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_db.reset(new KRFxDatabase(&m_access));
        ASSERT_TRUE(m_db->Create(K("M"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    }
    void TearDown() override
    {
        m_db.reset();
        DatabaseFixture::TearDown();
    }

    // The document name a block of the kind and ID writes.
    static std::string DocumentName(KRFxBlockType eType, int iID)
    {
        const std::string sKind = KRFxDatabase::GetBlockElementName(eType);
        char szID[16];
        std::snprintf(szID, sizeof(szID), "%.4d", iID);
        return sKind + "\\" + sKind + szID + ".xml";
    }
    // Writes the block in the chosen data form.
    bool Write(KRFxBlock& block, bool bText)
    {
        m_db->SetWriteASCIIDataFiles(bText);
        return block.WriteBlock();
    }
    // A new, unread block of the class, named as the store names it.
    template <class TBlock>
    zvl::ref<TBlock> Fresh(int iID)
    {
        zvl::ref<TBlock> block = new TBlock(m_db.get(), iID);
        block->SetFilename(K(DocumentName(block->GetType(), iID)));
        return block;
    }
    // Stores a hand-written entry of the database folder.
    bool Put(const std::string& name, const std::string& text)
    {
        return WriteText(m_access, "Database001\\" + name, text, true);
    }
    // Stores a hand-written document where the block of that kind and ID
    // keeps its own.
    void PutDocument(KRFxBlockType eType, int iID, const std::string& text)
    {
        ASSERT_TRUE(Put(DocumentName(eType, iID), text));
    }
    std::string GetDocument(KRFxBlockType eType, int iID)
    {
        return ReadText(m_access, "Database001\\" + DocumentName(eType, iID));
    }

    std::unique_ptr<KRFxDatabase> m_db;
};

} // namespace krfxtest
