/*
 * Holds one precomputed display item in memory and moves it to and from an XML document that has
 * one State child per state. ReadBlock fills the item type, the IDs and m_states; WriteBlock
 * builds the same tree from them and hands it to WriteBlockXml. The item type steers both
 * directions: cutting planes carry a grid and particle traces a trace element, while the part
 * pieces go through KRFxPrecomputedXml. A block that has been read is not parsed again until
 * FreeBlock clears m_bRead.
 */
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"

#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxPrecomputedXml.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

namespace {

// Written texts; reading compares the upper-cased text with them upper-cased.
const char* const sg_krfxPrecomputedTypeTexts[] = {"Cutplane", "IsoSurface", "IsoVolume", "CutSurface",
                                                    "ParticleTrace", "Unknown"};

} // namespace

KRFxPrecomputedItemBlock::KRFxPrecomputedItemBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID), m_eItemType(KRFX_PRECOMPUTED_UNKNOWN), m_iItemID(-1), m_iCaseID(-1)
{
    m_eType = KRFX_BLOCK_PRECOMPUTED_ITEM;
}

KRFxPrecomputedItemBlock::~KRFxPrecomputedItemBlock()
{
    // During destruction this call reaches this class's own FreeBlock; the base destructor could
    // no longer do so.
    FreeBlock();
}

void KRFxPrecomputedItemBlock::FreeBlock()
{
    // Deleting a state also deletes its parts, through the destructor of
    // KRFxPrecomputedPartsHolder.
    m_states.DeleteAll();
    // Left set, the flag would make the next ReadBlock return true with an empty state list.
    m_bRead = false;
}

KRFxPrecomputedType KRFxPrecomputedItemBlock::GetItemType(const KRString& sText)
{
    const zvl::String sUpper = KRZvlConvertApi::toString(sText).toUpper();
    // The enum value is the index into the text table, so both must keep the same order.
    // "isovolume" becomes "ISOVOLUME", matches at 2 and gives KRFX_PRECOMPUTED_ISOVOLUME.
    // "Unknown" lies outside the loop but gets the same value from the final return.
    for (int i = KRFX_PRECOMPUTED_CUTPLANE; i < KRFX_PRECOMPUTED_UNKNOWN; ++i)
    {
        if (sUpper == zvl::String(sg_krfxPrecomputedTypeTexts[i]).toUpper()) return static_cast<KRFxPrecomputedType>(i);
    }
    return KRFX_PRECOMPUTED_UNKNOWN;
}

KRString KRFxPrecomputedItemBlock::GetItemType(KRFxPrecomputedType eType)
{
    // A value outside the enum, such as 9, becomes 5 before it indexes the table and so gives
    // "Unknown".
    const int i = eType >= KRFX_PRECOMPUTED_CUTPLANE && eType <= KRFX_PRECOMPUTED_UNKNOWN ? eType : KRFX_PRECOMPUTED_UNKNOWN;
    return KRString(sg_krfxPrecomputedTypeTexts[i]);
}

bool KRFxPrecomputedItemBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return false;
    // A read after a failed one, or after states were added, starts afresh.
    m_states.DeleteAll();
    // The type has to be known before the states are read, because the loop below uses it to
    // decide whether to look for a trace or a grid.
    m_eItemType = GetItemType(KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String("ItemType"), zvl::String())));
    m_iItemID = pRoot->getAttributeInt(zvl::String("ItemID"), -1);
    m_iCaseID = pRoot->getAttributeInt(zvl::String("CaseID"), -1);
    const zvl::String sState("State");
    for (const zvl::XmlElement* pElement = pRoot->firstChildElement(sState); pElement;
         pElement = pElement->nextSiblingElement(sState))
    {
        KRFxPrecomputedItemState* pState = new KRFxPrecomputedItemState();
        pState->iStateID = pElement->getAttributeInt(zvl::String("ID"), -1);
        const zvl::XmlElement* pTrace =
            m_eItemType == KRFX_PRECOMPUTED_PARTICLETRACE ? pElement->firstChildElement(zvl::String("ParticleTrace")) : nullptr;
        if (pTrace)
        {
            pState->iTracePositionNodeBlockID = pTrace->getAttributeInt(zvl::String("PositionNodeBlockID"), -1);
            pState->iTraceTimeResultBlockID = pTrace->getAttributeInt(zvl::String("TimeResultBlockID"), -1);
            pState->iTraceScalarResultBlockID = pTrace->getAttributeInt(zvl::String("ScalarResultBlockID"), -1);
            pState->iTraceVectorResultBlockID = pTrace->getAttributeInt(zvl::String("VectorResultBlockID"), -1);
        }
        // With false no colour is read, so the white passed here goes unused and the parts keep
        // their own default.
        KRFxPrecomputedXml::ReadParts(pElement, &pState->apParts, false, KRByteColor(255, 255, 255));
        if (m_eItemType == KRFX_PRECOMPUTED_CUTPLANE) KRFxPrecomputedXml::ReadGrid(pElement, pState);
        m_states.Add(pState);
    }
    // Set last, so that a call that found no root element leaves the block unread and the next
    // call tries again.
    m_bRead = true;
    return true;
}

bool KRFxPrecomputedItemBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeString(zvl::String("ItemType"), KRZvlConvertApi::toString(GetItemType(m_eItemType)));
    pRoot->setAttributeInt(zvl::String("ItemID"), m_iItemID);
    pRoot->setAttributeInt(zvl::String("CaseID"), m_iCaseID);
    for (int i = 0; i < m_states.GetSize(); ++i)
    {
        const KRFxPrecomputedItemState* pState = m_states.Get(i);
        ZVL_ASSERT_RETURN(pState, false);
        zvl::XmlElement* pElement = pRoot->addChildElement(zvl::String("State"), zvl::String());
        if (!pElement) return false;
        pElement->setAttributeInt(zvl::String("ID"), pState->iStateID);
        if (m_eItemType == KRFX_PRECOMPUTED_PARTICLETRACE)
        {
            zvl::XmlElement* pTrace = pElement->addChildElement(zvl::String("ParticleTrace"), zvl::String());
            if (!pTrace) return false;
            // Only the blocks the trace has are named.
            const struct
            {
                const char* pszName;
                int iValue;
            } aTraceFields[] = {{"PositionNodeBlockID", pState->iTracePositionNodeBlockID},
                                {"TimeResultBlockID", pState->iTraceTimeResultBlockID},
                                {"ScalarResultBlockID", pState->iTraceScalarResultBlockID},
                                {"VectorResultBlockID", pState->iTraceVectorResultBlockID}};
            for (const auto& field : aTraceFields)
            {
                // 0 is a valid block ID and -1 means none. Position 12, time -1, scalar 0 and
                // vector -1 write just two attributes; ReadBlock turns the missing ones back into
                // -1.
                if (field.iValue >= 0) pTrace->setAttributeInt(zvl::String(field.pszName), field.iValue);
            }
        }
        if (!KRFxPrecomputedXml::WriteParts(pState->apParts, pElement, false)) return false;
        if (m_eItemType == KRFX_PRECOMPUTED_CUTPLANE && !KRFxPrecomputedXml::WriteGrid(*pState, pElement)) return false;
    }
    return WriteBlockXml(*doc);
}
