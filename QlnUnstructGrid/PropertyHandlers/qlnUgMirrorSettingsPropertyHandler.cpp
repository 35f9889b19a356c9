// A model's mirroring as a "mirror_settings" set. Whether the set asks for
// mirroring decides everything: a positive pass count, or a master plane
// whose normal is not zero (a NaN counts as not zero), switches mirroring
// on and applies what is present; any other set switches it off and
// touches nothing else. A plane is applied only with all four
// coefficients present and written only when it is valid. A negative pass
// count from a file is no count: it is skipped silently, as this handler
// reports nothing, rather than widened to a huge unsigned one.

#include "PropertyHandlers/qlnUgMirrorSettingsPropertyHandler_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgMirrorSettings.h"

#include "qlnPlane.h"

#include <climits>

namespace qln {
namespace ug {

namespace {

const KRFxPropDef* const kUgMirrorKeys[] = {
        &KRFxPC_MirrorSettings::NUM_MIRROR_PASSES, &KRFxPC_MirrorSettings::PLANE_FIRST_A,
        &KRFxPC_MirrorSettings::PLANE_FIRST_B,     &KRFxPC_MirrorSettings::PLANE_FIRST_C,
        &KRFxPC_MirrorSettings::PLANE_FIRST_D,     &KRFxPC_MirrorSettings::PLANE_SECOND_A,
        &KRFxPC_MirrorSettings::PLANE_SECOND_B,    &KRFxPC_MirrorSettings::PLANE_SECOND_C,
        &KRFxPC_MirrorSettings::PLANE_SECOND_D,    &KRFxPC_MirrorSettings::PLANE_MASTER_A,
        &KRFxPC_MirrorSettings::PLANE_MASTER_B,    &KRFxPC_MirrorSettings::PLANE_MASTER_C,
        &KRFxPC_MirrorSettings::PLANE_MASTER_D,    &KRFxPC_MirrorSettings::REFLECTIVE};

using UgMirrorKey = MirrorSettingsPropertyHandler::PropertyKey;

// The plane whose A key is firstKey (B, C, D follow), when all four are
// present.
bool ugMirrorPlane(const MirrorSettingsPropertyHandlerPrivate& p, int firstKey, Plane* plane)
{
    double coefficients[4];
    for (int i = 0; i < 4; ++i)
    {
        const Variant value = p.value(static_cast<UgMirrorKey>(firstKey + i));
        if (!value.isValid()) return false;
        coefficients[i] = value.getDouble();
    }
    plane->set(coefficients[0], coefficients[1], coefficients[2], coefficients[3]);
    return true;
}

void ugWriteMirrorPlane(MirrorSettingsPropertyHandlerPrivate& p, int firstKey, const Plane& plane)
{
    if (!plane.isValid()) return;
    p.setValue(static_cast<UgMirrorKey>(firstKey), Variant(plane.A()));
    p.setValue(static_cast<UgMirrorKey>(firstKey + 1), Variant(plane.B()));
    p.setValue(static_cast<UgMirrorKey>(firstKey + 2), Variant(plane.C()));
    p.setValue(static_cast<UgMirrorKey>(firstKey + 3), Variant(plane.D()));
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(MirrorSettingsPropertyHandlerPrivate, KRFxPC_MirrorSettings, kUgMirrorKeys)
QLNUG_PROPERTY_HANDLER_COMMON(MirrorSettingsPropertyHandler, KRFxPC_MirrorSettings)

void MirrorSettingsPropertyHandler::applyToMirrorSettings(MirrorSettings* mirrorSettings) const
{
    if (!QLNUG_CHECK(mirrorSettings, nullptr)) return;
    const MirrorSettingsPropertyHandlerPrivate& p = *m_pimpl;
    const Variant passes = p.value(NUM_MIRROR_PASSES);
    Plane master;
    const bool hasMaster = ugMirrorPlane(p, PLANE_MASTER_A, &master) && master.isValid();
    if (!(passes.isValid() && passes.getInt() > 0) && !hasMaster)
    {
        mirrorSettings->enableMirroring(false);
        return;
    }
    mirrorSettings->enableMirroring(true);
    const Variant reflective = p.value(REFLECTIVE);
    if (reflective.isValid()) mirrorSettings->setReflective(reflective.getBool());
    if (passes.isValid() && passes.getInt() >= 0)
        mirrorSettings->setNumberOfMirrorPasses(static_cast<unsigned int>(passes.getInt()));
    Plane plane;
    if (ugMirrorPlane(p, PLANE_FIRST_A, &plane)) mirrorSettings->setFirstPlane(plane);
    if (ugMirrorPlane(p, PLANE_SECOND_A, &plane)) mirrorSettings->setSecondPlane(plane);
    if (ugMirrorPlane(p, PLANE_MASTER_A, &plane)) mirrorSettings->setMasterPlane(plane);
}

void MirrorSettingsPropertyHandler::buildProperties(const MirrorSettings& mirrorSettings)
{
    if (!mirrorSettings.isMirrorEnabled()) return;
    MirrorSettingsPropertyHandlerPrivate& p = *m_pimpl;
    const unsigned int passes = mirrorSettings.numberOfMirrorPasses();
    p.setValue(NUM_MIRROR_PASSES, Variant(static_cast<int>(passes > INT_MAX ? INT_MAX : passes)));
    p.setValue(REFLECTIVE, Variant(mirrorSettings.isReflective()));
    ugWriteMirrorPlane(p, PLANE_FIRST_A, mirrorSettings.firstPlane());
    ugWriteMirrorPlane(p, PLANE_SECOND_A, mirrorSettings.secondPlane());
    ugWriteMirrorPlane(p, PLANE_MASTER_A, mirrorSettings.masterPlane());
}

} // namespace ug
} // namespace qln
