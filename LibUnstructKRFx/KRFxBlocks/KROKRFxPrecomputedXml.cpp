/*
 * Translates part pieces, grid fields and colours between their structs and the XML elements of a
 * state. The functions keep no state of their own: the caller supplies the state element and the
 * struct or array to fill. Each writer has a reader that uses the same element and attribute
 * names, so a change to a name must be made in both. The writers report failure through their
 * result, while the part and grid readers return nothing and replace missing attributes with
 * defaults.
 */
#include "KRFxBlocks/KROKRFxPrecomputedXml.h"

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedGridFields.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemPart.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlColor3.h"
#include "zvlString.h"
#include "zvlXmlElement.h"

void KRFxPrecomputedXml::SetColor(zvl::XmlElement* pElement, const zvl::String& sName, const KRByteColor& color)
{
    pElement->setAttributeColor(sName, KRZvlConvertApi::toColor3f(color));
}

KRByteColor KRFxPrecomputedXml::GetColor(const zvl::XmlElement* pElement, const zvl::String& sName,
                                         const KRByteColor& defaultColor)
{
    bool bFound = false;
    const zvl::Color3f color = pElement->getAttributeColor(sName, KRZvlConvertApi::toColor3f(defaultColor), &bFound);
    // The caller's default is returned directly when the attribute is absent, so it does not pass
    // through the conversion to float colour and back.
    return bFound ? KRZvlConvertApi::toKRByteColor(color) : defaultColor;
}

bool KRFxPrecomputedXml::WriteParts(const KRFxPrecomputedItemPartPtrArray& apParts, zvl::XmlElement* pState,
                                    bool bColor)
{
    ZVL_ASSERT_RETURN(pState, false);
    for (int i = 0; i < apParts.GetSize(); ++i)
    {
        const KRFxPrecomputedItemPart* pPart = apParts.GetAt(i);
        // A null part fails the whole call. Part elements added before it stay in the tree, so the
        // caller must drop the document, as KRFxPrecomputedItemBlock::WriteBlock does by returning
        // false.
        ZVL_ASSERT_RETURN(pPart, false);
        zvl::XmlElement* pElement = pState->addChildElement(zvl::String("Part"), zvl::String());
        if (!pElement) return false;
        pElement->setAttributeInt(zvl::String("IFSBlockID"), pPart->m_iIFSBlockID);
        pElement->setAttributeInt(zvl::String("NodeBlockID"), pPart->m_iNodeBlockID);
        // Result block IDs are written even when they are -1, so a part without fringes or vectors
        // says so explicitly.
        pElement->setAttributeInt(zvl::String("FringesResultBlockID"), pPart->m_iFringesResultBlockID);
        pElement->setAttributeString(zvl::String("FringesResultMapping"),
                                     KRZvlConvertApi::toString(KRFxBlock::GetMappingType(pPart->m_eFringesResultMapping)));
        pElement->setAttributeInt(zvl::String("VectorResultBlockID"), pPart->m_iVectorResultBlockID);
        if (bColor) SetColor(pElement, zvl::String("SurfaceColor"), pPart->m_color);
    }
    return true;
}

void KRFxPrecomputedXml::ReadParts(const zvl::XmlElement* pState, KRFxPrecomputedItemPartPtrArray* papParts,
                                   bool bColor, const KRByteColor& defaultColor)
{
    // The empty second argument makes the macro return without a value, as a void function needs.
    ZVL_ASSERT_RETURN(pState && papParts, );
    const zvl::String sPart("Part");
    for (const zvl::XmlElement* pElement = pState->firstChildElement(sPart); pElement;
         pElement = pElement->nextSiblingElement(sPart))
    {
        KRFxPrecomputedItemPart* pPart = new KRFxPrecomputedItemPart();
        pPart->m_iIFSBlockID = pElement->getAttributeInt(zvl::String("IFSBlockID"), -1);
        pPart->m_iNodeBlockID = pElement->getAttributeInt(zvl::String("NodeBlockID"), -1);
        pPart->m_iFringesResultBlockID = pElement->getAttributeInt(zvl::String("FringesResultBlockID"), -1);
        // The mapping is stored as text. A part without the attribute is parsed as if it said
        // "Node".
        pPart->m_eFringesResultMapping = KRFxBlock::GetMappingType(KRZvlConvertApi::toKRString(
            pElement->getAttributeString(zvl::String("FringesResultMapping"), zvl::String("Node"))));
        pPart->m_iVectorResultBlockID = pElement->getAttributeInt(zvl::String("VectorResultBlockID"), -1);
        if (bColor) pPart->m_color = GetColor(pElement, zvl::String("SurfaceColor"), defaultColor);
        // The part now belongs to whoever owns the array; for a state record that is
        // KRFxPrecomputedPartsHolder, whose destructor deletes it.
        papParts->Add(pPart);
    }
}

bool KRFxPrecomputedXml::WriteGrid(const KRFxPrecomputedGridFields& grid, zvl::XmlElement* pState)
{
    ZVL_ASSERT_RETURN(pState, false);
    // Having no grid is a success, not an error: an ID of -1 adds no element and returns true,
    // while 0 is a valid ID and is written.
    if (grid.iGridNodeBlockID < 0) return true;
    zvl::XmlElement* pGrid = pState->addChildElement(zvl::String("Grid"), zvl::String());
    if (!pGrid) return false;
    pGrid->setAttributeInt(zvl::String("NodeBlockID"), grid.iGridNodeBlockID);
    pGrid->setAttributeInt(zvl::String("NumI"), grid.iGridNumI);
    pGrid->setAttributeInt(zvl::String("NumJ"), grid.iGridNumJ);
    pGrid->setAttributeInt(zvl::String("ComputedResultBlockID"), grid.iGridComputedResultBlockID);
    pGrid->setAttributeInt(zvl::String("ScalarResultBlockID"), grid.iGridScalarResultBlockID);
    pGrid->setAttributeInt(zvl::String("VectorResultBlockID"), grid.iGridVectorResultBlockID);
    return true;
}

void KRFxPrecomputedXml::ReadGrid(const zvl::XmlElement* pState, KRFxPrecomputedGridFields* pGrid)
{
    ZVL_ASSERT_RETURN(pState && pGrid, );
    const zvl::XmlElement* pElement = pState->firstChildElement(zvl::String("Grid"));
    // Without a Grid child the fields keep the values they had before the call, so a fresh struct
    // should be passed in.
    if (!pElement) return;
    pGrid->iGridNodeBlockID = pElement->getAttributeInt(zvl::String("NodeBlockID"), -1);
    // Missing counts become -1 rather than 0, like the missing block IDs.
    pGrid->iGridNumI = pElement->getAttributeInt(zvl::String("NumI"), -1);
    pGrid->iGridNumJ = pElement->getAttributeInt(zvl::String("NumJ"), -1);
    pGrid->iGridComputedResultBlockID = pElement->getAttributeInt(zvl::String("ComputedResultBlockID"), -1);
    pGrid->iGridScalarResultBlockID = pElement->getAttributeInt(zvl::String("ScalarResultBlockID"), -1);
    pGrid->iGridVectorResultBlockID = pElement->getAttributeInt(zvl::String("VectorResultBlockID"), -1);
}
