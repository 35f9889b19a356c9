// KRFxGeometryInfoBlock: the GeometryInfo document.

#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"

#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

KRFxGeometryInfoBlock::KRFxGeometryInfoBlock(KRFxDatabase* pDatabase, int iID) : KRFxBlock(pDatabase, iID)
{
    m_eType = KRFX_BLOCK_GEOMETRY_INFO;
}

KRFxGeometryInfoBlock::~KRFxGeometryInfoBlock()
{
    FreeBlock();
}

// Dropping the infos also brings the geometry count to 0, since the count is the size of this
// vector and is not stored apart.
void KRFxGeometryInfoBlock::FreeBlock()
{
    m_geometryInfos.clear();
    m_bRead = false;
}

// Has to come before SetGeometryInfo, which does not grow the list. A negative count asserts and
// is then taken as 0.
void KRFxGeometryInfoBlock::SetGeometryCountPerState(int iCount)
{
    ZVL_ASSERT(iCount >= 0);
    m_geometryInfos.resize(static_cast<size_t>(iCount > 0 ? iCount : 0));
}

// Copies the whole part list of the geometry; edit the copy and pass it to SetGeometryInfo to
// store it. A bad index asserts and gives an empty info.
KRFxGeometryInfo KRFxGeometryInfoBlock::GetGeometryInfo(int iIndex) const
{
    const bool bValid = iIndex >= 0 && iIndex < GetGeometryCountPerState();
    ZVL_ASSERT_AS(bValid, "iIndex >= 0 && iIndex < GetGeometryCountPerState()");
    return bValid ? m_geometryInfos[static_cast<size_t>(iIndex)] : KRFxGeometryInfo();
}

void KRFxGeometryInfoBlock::SetGeometryInfo(int iIndex, const KRFxGeometryInfo& info)
{
    const bool bValid = iIndex >= 0 && iIndex < GetGeometryCountPerState();
    ZVL_ASSERT_AS(bValid, "iIndex >= 0 && iIndex < GetGeometryCountPerState()");
    if (bValid) m_geometryInfos[static_cast<size_t>(iIndex)] = info;
}

// Everything is collected in a local vector and moved in at the end, so a failed read leaves the
// present infos and m_bRead untouched.
bool KRFxGeometryInfoBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    // The attribute is required here: a missing one reads as -1 and is refused below, unlike in
    // the Geometry block, where it marks the legacy form.
    const int iCount = pRoot->getAttributeInt(zvl::String("GeometryCountPerState"), -1);
    // The check has to precede the vector, which is sized by this number from the document.
    // 1048576 is still accepted, 1048577 is not.
    if (iCount < 0 || iCount > KRFxGeometryBlock::kMaxGeometries)
    {
        LogError(zvl::String("GeometryInfo::GeometryCountPerState invalid"), ZVL_CODE_LOCATION);
        return false;
    }
    std::vector<KRFxGeometryInfo> infos(static_cast<size_t>(iCount));
    for (const zvl::XmlElement* pGeometry = pRoot->firstChildElement(zvl::String("Geometry")); pGeometry;
         pGeometry = pGeometry->nextSiblingElement(zvl::String("Geometry")))
    {
        // A missing Index becomes -1 and fails the read. Indexes may come in any order, and those
        // that do not occur keep an empty info.
        const int iIndex = pGeometry->getAttributeInt(zvl::String("Index"), -1);
        if (iIndex < 0 || iIndex >= iCount)
        {
            LogError(zvl::String("GeometryInfo::Geometry::Index invalid"), ZVL_CODE_LOCATION);
            return false;
        }
        for (const zvl::XmlElement* pPart = pGeometry->firstChildElement(zvl::String("Part")); pPart;
             pPart = pPart->nextSiblingElement(zvl::String("Part")))
        {
            // Parts are appended, so two Geometry elements with the same Index join their lists.
            // Missing IDs become -1, a missing name is empty and a missing flag is false.
            infos[static_cast<size_t>(iIndex)].AddPartInfo(
                pPart->getAttributeInt(zvl::String("PartID"), -1), pPart->getAttributeInt(zvl::String("ParentPartID"), -1),
                KRZvlConvertApi::toKRString(pPart->getAttributeString(zvl::String("PartName"), zvl::String())),
                pPart->getAttributeBool(zvl::String("BoundaryCondition"), false));
        }
    }
    m_geometryInfos = std::move(infos);
    m_bRead = true;
    return true;
}

// Writes one Geometry element per index, even without parts, with the attributes ReadBlock looks
// for.
bool KRFxGeometryInfoBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeInt(zvl::String("GeometryCountPerState"), GetGeometryCountPerState());
    for (int g = 0; g < GetGeometryCountPerState(); ++g)
    {
        // A reference is enough here; GetGeometryInfo would copy the whole part list for each
        // geometry.
        const KRFxGeometryInfo& info = m_geometryInfos[static_cast<size_t>(g)];
        zvl::XmlElement* pGeometry = pRoot->addChildElement(zvl::String("Geometry"), zvl::String());
        pGeometry->setAttributeInt(zvl::String("Index"), g);
        for (int p = 0; p < info.GetNumPartInfos(); ++p)
        {
            const KRFxPartInfo part = info.GetPartInfo(p);
            zvl::XmlElement* pPart = pGeometry->addChildElement(zvl::String("Part"), zvl::String());
            pPart->setAttributeInt(zvl::String("PartID"), part.GetID());
            pPart->setAttributeInt(zvl::String("ParentPartID"), part.GetParentID());
            pPart->setAttributeString(zvl::String("PartName"), KRZvlConvertApi::toString(part.GetName()));
            pPart->setAttributeBool(zvl::String("BoundaryCondition"), part.GetBoundaryConditionFlag());
        }
    }
    return WriteBlockXml(*doc);
}
