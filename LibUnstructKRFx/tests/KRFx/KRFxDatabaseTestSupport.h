#pragma once

// A test-only block (kind Nodes) over one int array, written and read the
// way every block class does it, and an archive fixture with a created
// database.

#include "KRFxTestSupport.h"

#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxBlock.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROUtils.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

namespace krfxtest {

// Assertions continue while it lives (the test run throws by default).
class ContinueOnAssert
{
public:
    ContinueOnAssert() : m_previous(zvl::Assert::failedAssertAction())
    {
        zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    }
    ~ContinueOnAssert() { zvl::Assert::setFailedAssertAction(m_previous); }
    ContinueOnAssert(const ContinueOnAssert&) = delete;
    ContinueOnAssert& operator=(const ContinueOnAssert&) = delete;

private:
    zvl::Assert::FailedAction m_previous;
};

class TestIntBlock : public KRFxBlock
{
public:
    TestIntBlock(KRFxDatabase* pDatabase, int iID, KRFxBlockType eType = KRFX_BLOCK_NODES)
        : KRFxBlock(pDatabase, iID)
    {
        m_eType = eType;
    }

    using KRFxBlock::WriteBlock;
    bool WriteBlock() override
    {
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot = CreateRootElement(doc.p());
        const KRString sBase = GetBaseFilename() + KRString(L"-Values");
        if (!m_pDatabase->WriteDataInt(sBase, m_aiValues)) return false;
        EXPECT_TRUE(m_pDatabase->AddFile(pRoot, sBase, m_aiValues.GetNumItems(), KRString()));
        return WriteBlockXml(*doc);
    }
    bool ReadBlock() override
    {
        if (m_bRead) return true;
        ++m_iReads;
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot = GetRootElement(doc.p());
        if (!pRoot) return false;
        KRString sFile;
        int iCount = -1;
        if (!m_pDatabase->GetFile(pRoot, &sFile, &iCount, nullptr)) return false;
        if (!m_pDatabase->ReadDataInt(sFile, &m_aiValues, iCount)) return false;
        m_bRead = true;
        return true;
    }
    void FreeBlock() override
    {
        m_aiValues.SetNumItems(0);
        m_bRead = false;
    }
    KRString BaseFilename() const { return GetBaseFilename(); }

    KRIntArray m_aiValues;
    int m_iReads = 0;
};

class DatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_access.Open(K(TempPath("db.krfx")), KR_ZIP_CREATE));
        zvl::ref<zvl::XmlDocument> main = KRFxAccess::CreateMainDocument(K("Test"), nullptr);
        ASSERT_TRUE(m_access.WriteMainDocumentFile(*main));
    }
    void TearDown() override { EXPECT_TRUE(m_access.Close()); }

    KRFxAccess m_access;
};

} // namespace krfxtest
