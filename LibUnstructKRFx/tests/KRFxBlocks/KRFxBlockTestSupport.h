#pragma once

// A fixture with one created database for block tests, and the steps every
// block test takes: read a block back through a fresh block of its class
// from the document the first one wrote, or from a hand-written document.

#include "../KRFx/KRFxDatabaseTestSupport.h"

#include <memory>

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
        snprintf(szID, sizeof(szID), "%.4d", iID);
        return sKind + "\\" + sKind + szID + ".xml";
    }
    // Writes the block in the chosen data form.
    bool Write(KRFxBlock& block, bool bText)
    {
        m_db->SetWriteASCIIDataFiles(bText);
        return block.WriteBlock();
    }
    // A fresh block of the class reading the document of the kind and ID.
    template <class BlockT>
    zvl::ref<BlockT> Fresh(int iID)
    {
        zvl::ref<BlockT> block = new BlockT(m_db.get(), iID);
        block->SetFilename(K(DocumentName(block->GetType(), iID)));
        return block;
    }
    // Stores a hand-written entry of the database folder.
    bool Put(const std::string& name, const std::string& text)
    {
        return WriteText(m_access, "Database001\\" + name, text, true);
    }

    std::unique_ptr<KRFxDatabase> m_db;
};

} // namespace krfxtest
