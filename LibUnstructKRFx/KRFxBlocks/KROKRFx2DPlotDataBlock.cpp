/*
 * Moves a named 2D plot between memory and a database folder: writing puts names and IDs into the
 * block's XML document and each non-empty value array into a float entry of its own, and reading
 * walks the same elements to rebuild the list. The variables are held by raw pointer, so whatever
 * empties the list goes through DeleteVariables first. A successful read sets m_bRead, which turns
 * further reads into no-ops until FreeBlock clears it. The item count kept in the document sizes
 * the read of the data entry, so both have to come from the same array.
 */
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"

#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

KRFx2DPlotDataBlock::KRFx2DPlotDataBlock(KRFxDatabase* pDatabase, int iID) : KRFxBlock(pDatabase, iID)
{
    m_eType = KRFX_BLOCK_PLOT_2D;
}

KRFx2DPlotDataBlock::~KRFx2DPlotDataBlock()
{
    DeleteVariables();
}

void KRFx2DPlotDataBlock::DeleteVariables()
{
    for (int i = 0; i < m_apVariables.GetSize(); ++i)
        delete m_apVariables.GetAt(i);
    m_apVariables.RemoveAll();
}

bool KRFx2DPlotDataBlock::SetNumVariables(int iCount)
{
    // The old variables are freed before the array is resized, because resizing releases no
    // pointers. A count of zero or less just leaves the list empty and succeeds.
    DeleteVariables();
    if (iCount <= 0) return true;
    if (!m_apVariables.SetSize(iCount)) return false;
    for (int i = 0; i < iCount; ++i)
        m_apVariables.SetAt(i, new KRFx2DPlotVariable());
    return true;
}

KRFx2DPlotVariable* KRFx2DPlotDataBlock::GetVariable(int iIndex)
{
    return iIndex >= 0 && iIndex < m_apVariables.GetSize() ? m_apVariables.GetAt(iIndex) : nullptr;
}

const KRFx2DPlotVariable* KRFx2DPlotDataBlock::GetVariable(int iIndex) const
{
    return iIndex >= 0 && iIndex < m_apVariables.GetSize() ? m_apVariables.GetAt(iIndex) : nullptr;
}

bool KRFx2DPlotDataBlock::AddVariable(KRFx2DPlotVariable* pVariable)
{
    ZVL_ASSERT_RETURN(pVariable, false);
    return m_apVariables.Add(pVariable) >= 0;
}

void KRFx2DPlotDataBlock::FreeBlock()
{
    DeleteVariables();
    // Left set, the flag would make the next ReadBlock return true at once with no variables. The
    // plot name is kept.
    m_bRead = false;
}

bool KRFx2DPlotDataBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = CreateRootElement(doc.p());
    if (!pRoot) return false;
    pRoot->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(m_sName));
    const KRString sBase = GetBaseFilename();
    for (int i = 0; i < m_apVariables.GetSize(); ++i)
    {
        const KRFx2DPlotVariable* pVariable = m_apVariables.GetAt(i);
        ZVL_ASSERT_RETURN(pVariable, false);
        zvl::XmlElement* pVariableElement = pRoot->addChildElement(zvl::String("Variable"), zvl::String());
        if (!pVariableElement) return false;
        pVariableElement->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(pVariable->m_sName));
        pVariableElement->setAttributeInt(zvl::String("ID"), pVariable->m_iID);
        // A variable without values has no entry; reading gives it back empty.
        if (pVariable->m_afValues.GetNumItems() <= 0) continue;
        // Numbering follows the position in the full list, so skipped variables leave gaps: with
        // values only in variables 0 and 2, the entries end in -0001 and -0003.
        const KRString sEntry = KRString::MakeForm("%s-%.4d", sBase.ShortChar(), i + 1);
        if (!m_pDatabase->WriteDataFloat(sEntry, pVariable->m_afValues)) return false;
        if (!m_pDatabase->AddFile(pVariableElement, sEntry, pVariable->m_afValues.GetNumItems(), KRString()))
            return false;
    }
    return WriteBlockXml(*doc);
}

bool KRFx2DPlotDataBlock::ReadBlock()
{
    ZVL_ASSERT_RETURN(m_pDatabase, false);
    if (m_bRead) return true;
    // Every read starts from an empty list, so a read after a failed one
    // does not append the document's variables a second time.
    DeleteVariables();
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = GetRootElementOrLog(doc.p());
    if (!pRoot) return false;
    m_sName = KRZvlConvertApi::toKRString(pRoot->getAttributeString(zvl::String("Name"), zvl::String()));
    for (const zvl::XmlElement* pElement = pRoot->firstChildElement(zvl::String("Variable")); pElement;
         pElement = pElement->nextSiblingElement(zvl::String("Variable")))
    {
        KRFx2DPlotVariable* pVariable = new KRFx2DPlotVariable();
        // The block owns the variable before its values are read, so the error paths below free it
        // with the rest through DeleteVariables.
        m_apVariables.Add(pVariable);
        pVariable->m_sName = KRZvlConvertApi::toKRString(pElement->getAttributeString(zvl::String("Name"), zvl::String()));
        pVariable->m_iID = pElement->getAttributeInt(zvl::String("ID"), -1);
        // No "File" child: a variable written without values.
        if (!pElement->firstChildElement(zvl::String("File"))) continue;
        KRString sFile;
        int iNumItems = -1;
        if (!m_pDatabase->GetFile(pElement, &sFile, &iNumItems, nullptr))
        {
            LogError(zvl::String("No data file specified for plot"), ZVL_CODE_LOCATION);
            DeleteVariables();
            return false;
        }
        if (!m_pDatabase->ReadDataFloat(sFile, &pVariable->m_afValues, iNumItems))
        {
            LogError(zvl::String("Error reading plot data"), ZVL_CODE_LOCATION);
            DeleteVariables();
            return false;
        }
    }
    // Set only once every variable has loaded, so a failed read can be tried again.
    m_bRead = true;
    return true;
}
