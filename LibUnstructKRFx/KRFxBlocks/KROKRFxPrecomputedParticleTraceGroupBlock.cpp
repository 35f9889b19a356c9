/*
 * Stores a precomputed particle trace group as a small XML document: four IDs on the root element
 * and one Trace child per trace, itself just three block IDs. AddTrace or ReadBlock fills
 * m_apTraces, and WriteBlock turns the list and the IDs back into the same form. The block owns
 * the traces; FreeBlock deletes them and clears m_bRead, which otherwise makes ReadBlock return at
 * once.
 */
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"

#include "KRFx/KROKRFxDatabase.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

KRFxPrecomputedParticleTraceGroupBlock::KRFxPrecomputedParticleTraceGroupBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID), m_iCaseID(-1), m_iGroupID(-1), m_iVectorResultID(-1), m_iMapScalarResultID(-1)
{
    // m_eType belongs to the base class, so it is assigned here and cannot stand in the
    // initialiser list.
    m_eType = KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP;
}

KRFxPrecomputedParticleTraceGroupBlock::~KRFxPrecomputedParticleTraceGroupBlock()
{
    FreeBlock();
}

void KRFxPrecomputedParticleTraceGroupBlock::FreeBlock()
{
    // The array holds plain pointers and releases nothing, so the traces must be deleted before
    // the list is emptied.
    for (int i = 0; i < m_apTraces.GetSize(); ++i)
        delete m_apTraces.GetAt(i);
    m_apTraces.RemoveAll();
    // Without this a later ReadBlock would answer true with no traces.
    m_bRead = false;
}

bool KRFxPrecomputedParticleTraceGroupBlock::AddTrace(KRFxPrecomputedParticleTraceGroupTrace* pTrace)
{
    ZVL_ASSERT_RETURN(pTrace, false);
    // Add answers with an index, and a negative one means the trace was not stored.
    return m_apTraces.Add(pTrace) >= 0;
}

KRFxPrecomputedParticleTraceGroupTrace* KRFxPrecomputedParticleTraceGroupBlock::GetTrace(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apTraces.GetSize(), nullptr);
    return m_apTraces.GetAt(iIndex);
}

const KRFxPrecomputedParticleTraceGroupTrace* KRFxPrecomputedParticleTraceGroupBlock::GetTrace(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apTraces.GetSize(), nullptr);
    return m_apTraces.GetAt(iIndex);
}

bool KRFxPrecomputedParticleTraceGroupBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return false;
    m_iCaseID = pRoot->getAttributeInt(zvl::String("CaseID"), -1);
    // A missing GroupID reads as 0, whereas the other IDs fall back to -1.
    m_iGroupID = pRoot->getAttributeInt(zvl::String("GroupID"), 0);
    // This name and MapScalarResultId end in "Id", unlike the other attributes. WriteBlock uses
    // the same spelling; changing it on one side would make the value read back as -1.
    m_iVectorResultID = pRoot->getAttributeInt(zvl::String("VectorResultId"), -1);
    m_iMapScalarResultID = pRoot->getAttributeInt(zvl::String("MapScalarResultId"), -1);
    for (const zvl::XmlElement* pTraceElement = pRoot->firstChildElement(zvl::String("Trace")); pTraceElement;
         pTraceElement = pTraceElement->nextSiblingElement(zvl::String("Trace")))
    {
        KRFxPrecomputedParticleTraceGroupTrace* pTrace = new KRFxPrecomputedParticleTraceGroupTrace();
        pTrace->m_iPositionsBlockID = pTraceElement->getAttributeInt(zvl::String("PositionsBlockID"), -1);
        pTrace->m_iTimeStampsBlockID = pTraceElement->getAttributeInt(zvl::String("TimeStampsBlockID"), -1);
        // A document without this attribute gives -1, the value that stands for a trace without
        // mapped scalars.
        pTrace->m_iMapScalarsBlockID = pTraceElement->getAttributeInt(zvl::String("MapScalarsBlockID"), -1);
        // From here on the block owns the trace, and FreeBlock deletes it.
        m_apTraces.Add(pTrace);
    }
    m_bRead = true;
    return true;
}

bool KRFxPrecomputedParticleTraceGroupBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    // The values in memory are written as they are, without a read first; a newly constructed
    // block writes -1 for all four IDs and no traces.
    pRoot->setAttributeInt(zvl::String("CaseID"), m_iCaseID);
    pRoot->setAttributeInt(zvl::String("GroupID"), m_iGroupID);
    pRoot->setAttributeInt(zvl::String("VectorResultId"), m_iVectorResultID);
    pRoot->setAttributeInt(zvl::String("MapScalarResultId"), m_iMapScalarResultID);
    for (int i = 0; i < m_apTraces.GetSize(); ++i)
    {
        const KRFxPrecomputedParticleTraceGroupTrace* pTrace = m_apTraces.GetAt(i);
        ZVL_ASSERT_MSG(pTrace, "pTrace");
        // A null entry ends the write before WriteBlockXml is reached, so no document with a trace
        // left out is handed on.
        if (!pTrace) return false;
        zvl::XmlElement* pTraceElement = pRoot->addChildElement(zvl::String("Trace"), zvl::String());
        if (!pTraceElement) return false;
        pTraceElement->setAttributeInt(zvl::String("PositionsBlockID"), pTrace->m_iPositionsBlockID);
        pTraceElement->setAttributeInt(zvl::String("TimeStampsBlockID"), pTrace->m_iTimeStampsBlockID);
        pTraceElement->setAttributeInt(zvl::String("MapScalarsBlockID"), pTrace->m_iMapScalarsBlockID);
    }
    return WriteBlockXml(*doc);
}
