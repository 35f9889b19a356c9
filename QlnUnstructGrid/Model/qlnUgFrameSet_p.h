#pragma once

// The model's own engine frame set: it gives the colour legends and result
// settings that the engine creates the model's defaults and the host's API
// settings, and keeps the public part settings bound to the per-part
// attributes the engine rebuilds. It calls back into the model that owns it
// and never outlives that model's private side.

#include "DisplayModel/KROFrameSet.h"

namespace qln {
namespace ug {

class UnstructGridModelPrivate;

class FrameSet : public KRFrameSet
{
public:
    explicit FrameSet(UnstructGridModelPrivate* model);
    ~FrameSet() override;

    // A scalar-result legend: 10 even discrete levels, no above/below
    // colours, generated; then the host's scalar settings of the result.
    void OnNewLegendCreated(KRColorLegend* pLegend) override;
    // 10 contour-line levels, then the host's scalar settings.
    bool OnNewScalarSettings(KRScalarSettings* pSettings) override;
    void OnNewVectorSettings(KRVectorSettings* pSettings) override;
    // The engine's rebuild, then the public part settings follow it.
    bool UpdatePartAttributes() override;

    // The engine's quick update over all frames, counted per task: the
    // model's partial updates each ask for one task, and the counts tell
    // which ones ran.
    void QuickUpdate(KRQuickUpdateTask task);
    unsigned int QuickUpdateCount(KRQuickUpdateTask task) const;

private:
    UnstructGridModelPrivate* m_model;
    unsigned int m_auQuickUpdateCounts[KR_QUICK_UPDATE_FEATURE_SETTINGS + 1] = {};
};

} // namespace ug
} // namespace qln
