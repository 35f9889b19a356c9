// Where the update meets the model's settings objects. The scalar, vector
// and part settings, the colour source's synthetic result and the overlay
// legends are the settings' own topics; until the model holds those
// objects, the hooks have no API side: the engine keeps its own settings,
// and the only colour source is the part colours, which leaves no
// synthetic result in the loaded states or the generator.

#include "qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"

#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "DisplayModel/KROFrameGenerator.h"

namespace qln {
namespace ug {

namespace {

// The scalar result id that colours the model by element sets or types.
constexpr int kUgSyntheticColorResultId = 999999999;

} // namespace

void UnstructGridModelPrivate::updateScalarSettingsFromAPI(int) {}
void UnstructGridModelPrivate::updateVectorSettingsFromAPI(int) {}
void UnstructGridModelPrivate::synchPartSettings() {}
void UnstructGridModelPrivate::updateColorLegendsNoValueText() {}
void UnstructGridModelPrivate::configureOverlayColorLegends() {}

bool UnstructGridModelPrivate::scalarSettingsNodeAveraged(int, bool, bool* exists)
{
    *exists = false;
    return false;
}

void UnstructGridModelPrivate::updateModelColorSource()
{
    KRDatabase* db = krDatabase();
    if (!QLNUG_CHECK_AS(db && krFrameSet(), "krDatabase() && krFrameSet()", nullptr)) return;
    KRFrameGenerator* gen = krFrameSet()->GetGenerator();
    const KRResultID synthetic(kUgSyntheticColorResultId, -1);
    if (gen->GetFringeResultID().iID == kUgSyntheticColorResultId) gen->SetFringeResultID(KRResultID());
    for (int s = 0; s < db->GetNumStates(); ++s)
    {
        KRDataState* state = db->GetState(s);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            KRDataFEMModel* model = state->GetFEMModel(m);
            const int index = model ? model->GetScalarIndex(synthetic) : -1;
            if (index >= 0) static_cast<void>(model->DeleteScalar(index));
        }
    }
}

} // namespace ug
} // namespace qln
