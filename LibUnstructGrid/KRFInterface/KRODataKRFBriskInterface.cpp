/*
 * Puts a Brisk parser in place of the base interface's parser and adds a converter working on that
 * same parser. Queries go to the base class first; the converter then stands in for missing
 * properties or completes the displacement infos.
 */
#include "KRFInterface/KRODataKRFBriskInterface.h"

#include "KRF/KROKRFBriskParser.h"
#include "KRFInterface/KROKRFTvx6Converter.h"

#include "zvlAssert.h"

KRDataKRFBriskInterface::KRDataKRFBriskInterface() : m_pConverter(nullptr)
{
    // The base class's parser must go before the pointer is overwritten, or it would leak.
    delete m_pParser;
    KRFBriskParser* pParser = new KRFBriskParser(KRString(L""));
    m_pParser = pParser;
    ZVL_ASSERT(m_pParser);
    m_pConverter = new KRFTvx6Converter(this, pParser);
}

KRDataKRFBriskInterface::~KRDataKRFBriskInterface()
{
    // Only the converter is deleted here, before the base destructor runs.
    delete m_pConverter;
}

KRDataInterface* KRDataKRFBriskInterface::CreateInterface() const
{
    KRDataKRFBriskInterface* pInterface = new KRDataKRFBriskInterface;
    pInterface->SetBriskMode(GetBriskMode());
    return pInterface;
}

bool KRDataKRFBriskInterface::GetLegacyProperties(KRLegacyPropertyGroupAPI* pProperties, KRImageCollection* pImages)
{
    ZVL_ASSERT_RETURN(pProperties, false);
    if (KRDataKRFInterface::GetLegacyProperties(pProperties, pImages))
        return true;
    return m_pConverter->GetTovrex6xProperties(pProperties, pImages);
}

bool KRDataKRFBriskInterface::GetDisplacementInfo(KRDataResultInfoINPArray* paDisplacementInfos)
{
    if (!KRDataKRFInterface::GetDisplacementInfo(paDisplacementInfos))
        return false;
    return m_pConverter->GetDisplacementInfo(paDisplacementInfos);
}
