// The scale factor lives in the engine database: reading asks it, setting
// asks it to rescale the displacement in every loaded state. When the
// metadata lists a vector result named like the displacement result, that
// vector is the companion the database rebuilds the displaced nodes from.

#include "Model/qlnUgDisplacementSettings_p.h"

#include "qlnUgCheck_p.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROMath.h"

#include <cmath>

namespace qln {
namespace ug {

namespace {

// The largest double marks "no factor"; NaN and infinities count as none.
bool ugDispFactorDefined(double factor) { return std::fabs(factor) < 1e308; }

} // namespace

DisplacementSettings::DisplacementSettings() : m_pimpl(new DisplacementSettingsPrivate) {}
DisplacementSettings::~DisplacementSettings() = default;

double DisplacementSettings::scaleFactor() const { return m_pimpl->absoluteScalingFactor(); }
void DisplacementSettings::setScaleFactor(double factor) { m_pimpl->setAbsoluteScalingFactor(factor); }

void DisplacementSettingsPrivate::setKRFrameSet(KRFrameSet* frameSet) { m_krFrameSet = frameSet; }

KRDatabase* DisplacementSettingsPrivate::database() const
{
    KRDatabase* db = m_krFrameSet.notNull() ? m_krFrameSet->GetDatabase() : nullptr;
    // Settings of no model, or of a frame set without database: reported,
    // then the factor reads 1 and setting it changes nothing.
    return QLNUG_CHECK_AS(db, "database", nullptr) ? db : nullptr;
}

double DisplacementSettingsPrivate::absoluteScalingFactor() const
{
    const KRDatabase* db = database();
    if (!db) return 1.0;
    const double factor = db->GetDisplacementScaleFactor(m_displacementId);
    return ugDispFactorDefined(factor) ? factor : 1.0;
}

void DisplacementSettingsPrivate::updateScaleFactor(double factor)
{
    KRDatabase* db = database();
    if (!db || KRFeqZero(factor) || !ugDispFactorDefined(factor)) return;
    KRResultID companion;
    const KRDatabaseMetaData* meta = db->GetMetaData();
    const KRDataResultInfo* displacement = meta ? meta->GetDisplacements().GetByID(m_displacementId) : nullptr;
    if (displacement)
    {
        const KRDataResultInfoINPArray& vectors = meta->GetVectors();
        for (int i = 0; i < vectors.GetSize(); ++i)
        {
            const KRDataResultInfo* vector = vectors.GetAt(i);
            if (vector && vector->GetName() == displacement->GetName())
            {
                companion = KRResultID(vector->GetID(), -1);
                break;
            }
        }
    }
    db->ScaleDisplacements(factor, m_displacementId, companion);
}

} // namespace ug
} // namespace qln
