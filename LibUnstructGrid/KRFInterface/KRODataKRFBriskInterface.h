#pragma once

// KRDataKRFBriskInterface: the native-format data interface that reads plain
// and Brisk files alike. Its parser understands Brisk headers and end
// markers, and when a file has no properties blocks its legacy settings come
// from the Brisk settings, items and part-attribute blocks through the
// settings converter.

#include "KRFInterface/KRODataKRFInterface.h"

class KRFTvx6Converter;

class KRDataKRFBriskInterface : public KRDataKRFInterface
{
public:
    KRDataKRFBriskInterface();
    ~KRDataKRFBriskInterface() override;

    // A new Brisk interface with this one's Brisk mode.
    KRDataInterface* CreateInterface() const override;
    // The properties blocks' tree when the file has any, else the converter's.
    [[nodiscard]] bool GetLegacyProperties(KRLegacyPropertyGroupAPI* pProperties, KRImageCollection* pImages) override;
    // The displacement infos of the file, completed by the converter with
    // their load-by-default flag and default scale.
    [[nodiscard]] bool GetDisplacementInfo(KRDataResultInfoINPArray* paDisplacementInfos) override;

private:
    KRFTvx6Converter* m_pConverter;
};
