#pragma once

// KRFxGeometryInfoBlock: per geometry index the part infos (ID, parent, name,
// boundary-condition flag) of a current-form Geometry block. The count read
// from the document is bounded like the Geometry block's.

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfo.h"

#include <vector>

class KRFxGeometryInfoBlock : public KRFxBlock
{
public:
    KRFxGeometryInfoBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFxGeometryInfoBlock() override;
    KRFxGeometryInfoBlock(const KRFxGeometryInfoBlock&) = delete;
    KRFxGeometryInfoBlock& operator=(const KRFxGeometryInfoBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    int GetGeometryCountPerState() const { return static_cast<int>(m_geometryInfos.size()); }
    // Resizes: new geometry infos are empty, surplus ones dropped.
    void SetGeometryCountPerState(int iCount);
    KRFxGeometryInfo GetGeometryInfo(int iIndex) const;
    void SetGeometryInfo(int iIndex, const KRFxGeometryInfo& info);

private:
    std::vector<KRFxGeometryInfo> m_geometryInfos;
};
