/*
 * Converts an isovolume, bounded by two iso values, to and from the XML root of its block. The
 * bounds, the scalar result they apply to and the texture settings are handled here, the rest by
 * the base template. Reading happens once until FreeBlock is called, while each WriteBlock call
 * builds its document anew from the current members. States come last in both directions, after
 * the settings.
 */
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"

#include "KRFx/KROKRFxDatabase.h"

#include "zvlCodeLocation.h"
#include "zvlXmlDocument.h"

KRFxPrecomputedIsovolumeBlock::KRFxPrecomputedIsovolumeBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxPrecomputedFeatureBlock(pDatabase, iID),
      m_dMinIsoValue(0.0),
      m_dMaxIsoValue(0.0),
      m_iIsoScalarResultID(-1),
      m_bTextureEnvironmentMapping(false)
{
    m_eType = KRFX_BLOCK_PRECOMPUTED_ISOVOLUME;
}

bool KRFxPrecomputedIsovolumeBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    // Setter changes made after a successful read survive another call, since nothing is parsed
    // again.
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElement(doc.p());
    if (!pRoot) return false;
    m_iCaseID = pRoot->getAttributeInt(zvl::String("CaseID"), -1);
    m_iFeatureID = pRoot->getAttributeInt(zvl::String("IsovolumeID"), -1);
    // Each bound falls back on its own: a root with only MaxIsoValue 7.5 gives the range 0.0 to
    // 7.5.
    m_dMinIsoValue = pRoot->getAttributeDouble(zvl::String("MinIsoValue"), 0.0);
    m_dMaxIsoValue = pRoot->getAttributeDouble(zvl::String("MaxIsoValue"), 0.0);
    m_iIsoScalarResultID = pRoot->getAttributeInt(zvl::String("IsoScalarResultId"), -1);
    m_iMapScalarResultID = pRoot->getAttributeInt(zvl::String("MapScalarResultId"), -1);
    m_iMapVectorResultID = pRoot->getAttributeInt(zvl::String("MapVectorResultId"), -1);
    // Must precede ReadStates, which hands the surface colour to the part reader.
    ReadMaterial(pRoot);
    ReadDrawStyle(pRoot);
    // Without the attribute the name becomes empty, replacing any name set earlier.
    m_sTextureImageName =
        KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String("TextureName"), zvl::String()));
    m_bTextureEnvironmentMapping = pRoot->getAttributeBool(zvl::String("EnvironmentMapping"), false);
    ReadStates(pRoot);
    // Reached also when the root has no State children; the block then counts as read with an
    // empty state list.
    m_bRead = true;
    return true;
}

bool KRFxPrecomputedIsovolumeBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("CaseID"), m_iCaseID);
    pRoot->setAttributeInt(zvl::String("IsovolumeID"), m_iFeatureID);
    pRoot->setAttributeDouble(zvl::String("MinIsoValue"), m_dMinIsoValue);
    pRoot->setAttributeDouble(zvl::String("MaxIsoValue"), m_dMaxIsoValue);
    pRoot->setAttributeInt(zvl::String("IsoScalarResultId"), m_iIsoScalarResultID);
    pRoot->setAttributeInt(zvl::String("MapScalarResultId"), m_iMapScalarResultID);
    pRoot->setAttributeInt(zvl::String("MapVectorResultId"), m_iMapVectorResultID);
    WriteMaterial(pRoot);
    WriteDrawStyle(pRoot);
    // Written even when no texture name has been set.
    pRoot->setAttributeString(zvl::String("TextureName"), KRZvlConvertApi::toString(m_sTextureImageName));
    pRoot->setAttributeBool(zvl::String("EnvironmentMapping"), m_bTextureEnvironmentMapping);
    // A null state or a failed part makes the whole write fail before WriteBlockXml is called.
    if (!WriteStates(pRoot)) return false;
    return WriteBlockXml(*doc);
}
