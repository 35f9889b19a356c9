#pragma once

#include "qlnUgDisplacementSettings.h"

#include "zvlRef.h"

class KRDatabase;
class KRFrameSet;

namespace qln {
namespace ug {

class DisplacementSettingsPrivate
{
public:
    void setKRFrameSet(KRFrameSet* frameSet);
    void setDisplacementId(int displacementId) { m_displacementId = displacementId; }
    int displacementId() const { return m_displacementId; }
    double absoluteScalingFactor() const;
    void setAbsoluteScalingFactor(double factor) { updateScaleFactor(factor); }
    void updateScaleFactor(double factor);

private:
    // The frame set's database after the check "database"; null without.
    KRDatabase* database() const;

    zvl::ref<KRFrameSet> m_krFrameSet;
    int m_displacementId = -1;
};

} // namespace ug
} // namespace qln
