#include "KRODataKRFInterface.h"

#include "KROError.h"
#include "KROFile.h"
#include "KROKRFParser.h"
#include "KROProgress.h"
#include "KROStringArray.h"
#include "KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

KRDataKRFInterface::KRDataKRFInterface()
    : KRDataInterface(TYPE_NATIVE),
      m_pParser(new KRFParser(KRString(L""))),
      m_bBriskMode(false),
      m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krf")))
{
    ZVL_ASSERT(m_pParser);
}

KRDataKRFInterface::~KRDataKRFInterface()
{
    delete m_pParser;
}

void KRDataKRFInterface::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(sMessage, location);
}

KRDataInterfaceInfo KRDataKRFInterface::GetInfo() const
{
    KRDataInterfaceInfo info;
    info.SetInterfaceName(KRString(L"KRF"));
    info.SetFileDescription(KRString(L"KRF File"));
    info.SetFileMasks(KRString(L"*.krf"));
    return info;
}

bool KRDataKRFInterface::IsDatabase(const KRStringArray& asFileNames) const
{
    ZVL_ASSERT_RETURN(m_pParser && asFileNames.GetNumItems() > 0, false);
    return m_pParser->IsKRFFile(asFileNames[0], nullptr);
}

KRDataInterface* KRDataKRFInterface::CreateInterface() const
{
    KRDataKRFInterface* pInterface = new KRDataKRFInterface;
    pInterface->CopySettings(this);
    pInterface->SetBriskMode(m_bBriskMode);
    return pInterface;
}

bool KRDataKRFInterface::Open(const KRStringArray& asFiles, KRProgress* pProgress, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    ZVL_ASSERT_RETURN(asFiles.GetNumItems() == 1, false);
    const KRString sFileName = asFiles[0];
    const zvl::String sName = KRZvlConvertApi::toString(sFileName);
    if (!KRCheckFileAccess(~sFileName, KR_ACCESS_EXIST))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_FILE_NOT_FOUND);
        LogError(zvl::String("Error opening file, file not found: '%1'").arg(sName), ZVL_CODE_LOCATION);
        return false;
    }
    if (!KRCheckFileAccess(~sFileName, KR_ACCESS_READ))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_NO_READ_ACCESS);
        LogError(zvl::String("Error opening file, have not read access: '%1'").arg(sName), ZVL_CODE_LOCATION);
        return false;
    }
    bool bBriskFile = false;
    if (!m_pParser->IsKRFFile(sFileName, &bBriskFile))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_WRONG_FORMAT);
        LogError(zvl::String("Error opening file, file not recognized as KRF file: '%1'").arg(sName),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (m_bBriskMode && !bBriskFile)
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_WRONG_FORMAT);
        LogError(zvl::String("The file is not a KRF Brisk formatted file."), ZVL_CODE_LOCATION);
        return false;
    }
    m_pParser->Reset();
    m_pParser->SetInputFile(sFileName);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Opening KRF file..."));
    if (!m_pParser->ParseFile(pProgress))
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_READ_FAILED);
        LogError(zvl::String("Error parsing KRF file."), ZVL_CODE_LOCATION);
        return false;
    }
    KRProgress::SafeSetMessage(pProgress, KRString(L"KRF file opened"));
    return KRDataInterface::Open();
}

bool KRDataKRFInterface::Close()
{
    if (m_pParser)
        m_pParser->Reset();
    return KRDataInterface::Close();
}

bool KRDataKRFInterface::GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* /*pProgress*/, KRError* /*pError*/)
{
    ZVL_ASSERT_RETURN(pMetaData, false);
    return false;
}

bool KRDataKRFInterface::GetLegacyProperties(KRLegacyPropertyGroupAPI* pViewCaseGroup, KRImageCollection* /*pImages*/)
{
    ZVL_ASSERT_RETURN(pViewCaseGroup && m_pParser, false);
    return false;
}

bool KRDataKRFInterface::GetDisplacementInfo(KRDataResultInfoINPArray* paDisplacementInfos)
{
    ZVL_ASSERT_RETURN(paDisplacementInfos, false);
    return false;
}

KRRGBImage* KRDataKRFInterface::LoadTexture(KRString /*sTextureName*/)
{
    return nullptr;
}

bool KRDataKRFInterface::GetGeometryBoundingBox(int /*iGeometryID*/, KRBox* pBox)
{
    ZVL_ASSERT_RETURN(pBox, false);
    return false;
}

bool KRDataKRFInterface::IsCompressed() const
{
    return m_pParser && m_pParser->IsCompressedFile();
}

KRString KRDataKRFInterface::GetFileDescription() const
{
    ZVL_ASSERT_RETURN(m_pParser, KRString(L""));
    if (m_pParser->IsAsciiFile())
        return KRString(L"KRF ASCII file");
    KRString sDescription(m_pParser->IsBriskFile() ? L"KRF Brisk file (binary)" : L"KRF Binary file");
    if (m_pParser->IsCompressedFile())
        sDescription += L" [Compressed]";
    return sDescription;
}
