// The model's frame set: the engine's notifications about new legends and
// result settings get the model's defaults and settings, and the rebuilt part
// attributes take the model's part settings along.

#include "Model/qlnUgFrameSet_p.h"

#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "KROColorLegend.h"
#include "KROLegendTypes.h"

namespace qln {
namespace ug {

FrameSet::FrameSet(UnstructGridModelPrivate* model) : m_model(model) {}
FrameSet::~FrameSet() = default;

void FrameSet::OnNewLegendCreated(KRColorLegend* pLegend)
{
    // Legends of another type return here and keep the engine's look, without the model's defaults
    // or the host's settings.
    if (!pLegend || pLegend->GetType() != KRLegendType(0)) return;
    pLegend->SetMode(KR_LEGEND_LEVELS);
    static_cast<void>(pLegend->SetNumLevels(10, true));
    pLegend->SetDrawAboveBelowColors(KR_OFF);
    static_cast<void>(pLegend->UpdateLevelColors(false));
    static_cast<void>(pLegend->Generate());
    // Comes last so that the host's settings override the defaults set above. The legend's type id
    // serves as the result id here.
    m_model->updateScalarSettingsFromAPI(pLegend->GetTypeID());
}

bool FrameSet::OnNewScalarSettings(KRScalarSettings* pSettings)
{
    // Null settings still answer true, so no path through this method reports failure to the
    // engine.
    if (!pSettings) return true;
    static_cast<void>(pSettings->GetContourLines().SetNumLevels(10));
    m_model->updateScalarSettingsFromAPI(pSettings->GetResultID());
    return true;
}

void FrameSet::OnNewVectorSettings(KRVectorSettings* pSettings)
{
    if (pSettings) m_model->updateVectorSettingsFromAPI(pSettings->GetResultID());
}

bool FrameSet::UpdatePartAttributes()
{
    // The engine has to rebuild its attributes first, because the part settings are bound to the
    // rebuilt ones. If that fails, the binding is left alone.
    if (!KRFrameSet::UpdatePartAttributes()) return false;
    m_model->synchPartSettings();
    return true;
}

void FrameSet::QuickUpdate(KRQuickUpdateTask task)
{
    // The last task is itself a valid index, as the array has one entry more than its value. A
    // task outside the range is not counted but still reaches the engine.
    if (task >= 0 && task <= KR_QUICK_UPDATE_FEATURE_SETTINGS) ++m_auQuickUpdateCounts[task];
    KRFrameSet::QuickUpdate(task);
}

unsigned int FrameSet::QuickUpdateCount(KRQuickUpdateTask task) const
{
    return task >= 0 && task <= KR_QUICK_UPDATE_FEATURE_SETTINGS ? m_auQuickUpdateCounts[task] : 0;
}

} // namespace ug
} // namespace qln
