/*
 * Moves a cutting plane's settings and states between memory and the XML document of its block.
 * ReadBlock fills the members once and then returns early until FreeBlock clears the read flag.
 * WriteBlock builds a new document on each call and hands it to WriteBlockXml only once every
 * state has been added. Material, draw style and states go through the base template's helpers;
 * the plane, grid spacing, clipping and grid lines are handled here.
 */
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"

#include "KRFx/KROKRFxDatabase.h"

#include "zvlCodeLocation.h"
#include "zvlVector3.h"
#include "zvlXmlDocument.h"

KRFxPrecomputedCuttingPlaneBlock::KRFxPrecomputedCuttingPlaneBlock(KRFxDatabase* pDatabase, int iID)
    : KRFxPrecomputedFeatureBlock(pDatabase, iID),
      m_vPoint(0.0, 0.0, 0.0),
      m_vNormal(0.0, 0.0, 1.0),
      m_dGridSpacing(0.0),
      m_bUseClipping(false),
      m_bGridLinesVisible(false)
{
    // The type tag is an inherited member, so it can't stand in the initialiser list and is
    // assigned here.
    m_eType = KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE;
}

bool KRFxPrecomputedCuttingPlaneBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    // A repeated call keeps the loaded states, so pointers from GetState stay valid; call
    // FreeBlock first to parse again.
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElement(doc.p());
    // None of the plane's settings has been assigned yet, so a missing root leaves them as they
    // were.
    if (!pRoot) return false;
    const zvl::Vector3<double> vZero(0.0, 0.0, 0.0);
    m_iCaseID = pRoot->getAttributeInt(zvl::String("CaseID"), -1);
    m_iFeatureID = pRoot->getAttributeInt(zvl::String("CuttingPlaneID"), -1);
    m_vPoint = KRZvlConvertApi::toKRVector(pRoot->getAttributeVector(zvl::String("Point"), vZero));
    // A root without this attribute gives the zero vector, not the constructor's (0, 0, 1).
    m_vNormal = KRZvlConvertApi::toKRVector(pRoot->getAttributeVector(zvl::String("Normal"), vZero));
    m_iMapScalarResultID = pRoot->getAttributeInt(zvl::String("MapScalarResultId"), -1);
    m_iMapVectorResultID = pRoot->getAttributeInt(zvl::String("MapVectorResultId"), -1);
    m_dGridSpacing = pRoot->getAttributeDouble(zvl::String("GridSpacing"), 0.0);
    // Has to come before ReadStates, which uses the surface colour loaded here.
    ReadMaterial(pRoot);
    m_bUseClipping = pRoot->getAttributeBool(zvl::String("UseClipping"), false);
    m_bGridLinesVisible = pRoot->getAttributeBool(zvl::String("GridLinesVisible"), false);
    ReadDrawStyle(pRoot);
    ReadStates(pRoot);
    m_bRead = true;
    return true;
}

bool KRFxPrecomputedCuttingPlaneBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("CaseID"), m_iCaseID);
    pRoot->setAttributeInt(zvl::String("CuttingPlaneID"), m_iFeatureID);
    pRoot->setAttributeVector(zvl::String("Point"), KRZvlConvertApi::toVec3d(m_vPoint));
    pRoot->setAttributeVector(zvl::String("Normal"), KRZvlConvertApi::toVec3d(m_vNormal));
    pRoot->setAttributeInt(zvl::String("MapScalarResultId"), m_iMapScalarResultID);
    pRoot->setAttributeInt(zvl::String("MapVectorResultId"), m_iMapVectorResultID);
    pRoot->setAttributeDouble(zvl::String("GridSpacing"), m_dGridSpacing);
    // Two flags are written between the material and the draw style, so merging these two helpers
    // would change the attribute order.
    WriteMaterial(pRoot);
    pRoot->setAttributeBool(zvl::String("UseClipping"), m_bUseClipping);
    pRoot->setAttributeBool(zvl::String("GridLinesVisible"), m_bGridLinesVisible);
    WriteDrawStyle(pRoot);
    // On failure the document is incomplete; returning here keeps it from reaching WriteBlockXml.
    if (!WriteStates(pRoot)) return false;
    return WriteBlockXml(*doc);
}
