#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

KRFxTransformationResultValuesBlock::KRFxTransformationResultValuesBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID), m_iMapToBlockID(-1), m_eMapToBlockType(KRFX_BLOCK_INVALID)
{
    m_eType = KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES;
    m_matrix.LoadIdentity();
}

bool KRFxTransformationResultValuesBlock::GetMatrix(KRMatrix4** ppMatrix)
{
    if (!ppMatrix) return false;
    *ppMatrix = &m_matrix;
    return true;
}

void KRFxTransformationResultValuesBlock::FreeBlock() {}

bool KRFxTransformationResultValuesBlock::ReadBlock()
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pDatabase) return false;
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    m_iMapToBlockID = pRoot->getAttributeInt(zvl::String("MapToBlockID"), -1);
    m_eMapToBlockType =
        KRFxDatabase::GetBlockType(pRoot->getAttributeString(zvl::String("MapToBlockType"), zvl::String()));
    KRFxAccess::GetMatrix(pRoot, &m_matrix);
    m_bRead = true;
    return true;
}

bool KRFxTransformationResultValuesBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("MapToBlockID"), m_iMapToBlockID);
    pRoot->setAttributeString(zvl::String("MapToBlockType"),
                              zvl::String(KRFxDatabase::GetBlockElementName(m_eMapToBlockType)));
    if (!KRFxAccess::SetMatrix(pRoot, m_matrix)) return false;
    return WriteBlockXml(*doc);
}
