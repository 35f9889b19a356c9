/*
 * Stores one isosurface as attributes and State children of an XML root and loads it back. The iso
 * value and the ID of the scalar result behind it belong to this class; the other values sit in
 * the base template, which also supplies the helpers for material, draw style and states. Both
 * directions must use the same attribute names, because a name that isn't found silently yields
 * its fallback.
 */
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"

#include "KRFx/KROKRFxDatabase.h"

#include "zvlCodeLocation.h"
#include "zvlXmlDocument.h"

KRFxPrecomputedIsosurfaceBlock::KRFxPrecomputedIsosurfaceBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxPrecomputedFeatureBlock(pDatabase, iID), m_dIsoValue(0.0), m_iIsoScalarResultID(-1)
{
    m_eType = KRFX_BLOCK_PRECOMPUTED_ISOSURFACE;
}

bool KRFxPrecomputedIsosurfaceBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    // Loaded data is reused; only FreeBlock makes a later call parse again.
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return false;
    m_iCaseID = pRoot->getAttributeInt(zvl::String("CaseID"), -1);
    m_iFeatureID = pRoot->getAttributeInt(zvl::String("IsosurfaceID"), -1);
    m_dIsoValue = pRoot->getAttributeDouble(zvl::String("IsoValue"), 0.0);
    // Kept apart from the mapped scalar result below, so a surface of one result can be coloured
    // by another.
    m_iIsoScalarResultID = pRoot->getAttributeInt(zvl::String("IsoScalarResultId"), -1);
    m_iMapScalarResultID = pRoot->getAttributeInt(zvl::String("MapScalarResultId"), -1);
    m_iMapVectorResultID = pRoot->getAttributeInt(zvl::String("MapVectorResultId"), -1);
    // Loads the surface colour that ReadStates needs below.
    ReadMaterial(pRoot);
    ReadDrawStyle(pRoot);
    ReadStates(pRoot);
    // Set only after the states are in, so the early return for a missing root leaves the block
    // unread.
    m_bRead = true;
    return true;
}

bool KRFxPrecomputedIsosurfaceBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("CaseID"), m_iCaseID);
    pRoot->setAttributeInt(zvl::String("IsosurfaceID"), m_iFeatureID);
    pRoot->setAttributeDouble(zvl::String("IsoValue"), m_dIsoValue);
    pRoot->setAttributeInt(zvl::String("IsoScalarResultId"), m_iIsoScalarResultID);
    pRoot->setAttributeInt(zvl::String("MapScalarResultId"), m_iMapScalarResultID);
    pRoot->setAttributeInt(zvl::String("MapVectorResultId"), m_iMapVectorResultID);
    WriteMaterial(pRoot);
    WriteDrawStyle(pRoot);
    // Stops before WriteBlockXml, so a partly filled document isn't passed on.
    if (!WriteStates(pRoot)) return false;
    return WriteBlockXml(*doc);
}
