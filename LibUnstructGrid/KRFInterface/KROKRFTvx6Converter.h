#pragma once

// KRFTvx6Converter: turns the viewer state that a Brisk file keeps in its
// settings, items and part-attribute blocks into a tree of legacy property
// groups under a view-case group, the same tree a file with properties blocks
// gives, so the rest of the system needs no second reader.
//
// The parser files the three blocks as placeholders; each conversion step
// makes the typed block on the parser, lets it take over the placeholder's
// place (Clone) and reads it, and deletes it when done. Every group the
// converter makes takes the next id of its counter, which is never reset.

#include "Foundation/KROString.h"

#include <initializer_list>

class KRBox;
class KRDataKRFBriskInterface;
class KRDataResultInfoINPArray;
class KRFBlock;
class KRFBriskParser;
class KRFItemsBlock;
class KRFPartAttributesBlock;
class KRFSettingsBlock;
class KRImageCollection;
class KRLegacyPropertyGroupAPI;
class KRLegendLevelColorsArray;

class KRFTvx6Converter
{
public:
    // Seed points that the particle-trace items of one file may ask for in
    // all. Each seed becomes two groups, and a 44-byte record can ask for
    // about 10^28 of them.
    static constexpr long long MAX_PARTICLE_TRACE_SEEDS = 100000;

    KRFTvx6Converter(KRDataKRFBriskInterface* pInterface, KRFBriskParser* pParser);
    ~KRFTvx6Converter();
    KRFTvx6Converter(const KRFTvx6Converter&) = delete;
    KRFTvx6Converter& operator=(const KRFTvx6Converter&) = delete;

    // The whole conversion: empties the view-case group, then fills it from
    // the blocks; texture images go into the collection (may be null).
    [[nodiscard]] bool GetTovrex6xProperties(KRLegacyPropertyGroupAPI* pViewCaseGroup, KRImageCollection* pImages);
    // Whether displacements load by default (part 0's attributes) and their
    // default scale (the first vector settings), set on every given info.
    [[nodiscard]] bool GetDisplacementInfo(KRDataResultInfoINPArray* paResultInfos);

    // Conversion steps.
    [[nodiscard]] bool ConvertItems(KRFItemsBlock* pItems, KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                    KRFSettingsBlock* pSettings);
    [[nodiscard]] bool ConvertPartAttributes(KRFPartAttributesBlock* pAttrBlock, KRFSettingsBlock* pSettings,
                                             KRLegacyPropertyGroupAPI* pViewCaseGroup);
    [[nodiscard]] bool ConvertScalarSettingsAndLegend(KRFSettingsBlock* pSettings,
                                                      KRLegacyPropertyGroupAPI* pViewCaseGroup);
    [[nodiscard]] bool ConvertVectorSettings(KRFSettingsBlock* pSettings, KRLegacyPropertyGroupAPI* pViewCaseGroup);
    [[nodiscard]] bool ConvertTovrex6Settings(KRFSettingsBlock* pSettings, KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                              KRImageCollection* pImages);

    // The file's 16 legend colours, equal neighbours collapsed, when they are
    // all defined and differ from the default palette; else false.
    [[nodiscard]] bool GetCustomTFLegend(KRFSettingsBlock* pSettings, KRLegendLevelColorsArray* pUniqueLegendColors);
    // The largest extent of the model's box (cached once found); the largest
    // float when it cannot be found.
    float GetModelExtent();

    // File codes to the properties' legal values.
    static int GetDrawStyle(int iCode);
    static int GetMoveAsType(int iCode);
    static int GetBackgroundType(int iCode);
    static int GetTexturePlane(int iCode);

private:
    // A new group of the class with the context entries, the next id, added
    // to the view-case group; null when the group does not take it.
    KRLegacyPropertyGroupAPI* AddGroup(KRLegacyPropertyGroupAPI* pViewCaseGroup, int iClassType,
                                       std::initializer_list<int> context);
    // The first placeholder of the keyword type and id from index iStart on,
    // with its index; null when there is none.
    KRFBlock* FindPlaceholder(int iOrigType, int iBlockID, int iStart, int* piIndex);
    [[nodiscard]] bool ParticleTraceSeedsAllowed(KRFItemsBlock* pItems);

    int m_iGroupID;
    KRBox* m_pModelBox;
    KRFBriskParser* m_pParser;
    KRDataKRFBriskInterface* m_pInterface;
};
