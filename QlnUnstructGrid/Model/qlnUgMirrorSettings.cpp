// Every member forwards to the mirror handler of the bound frame set. An
// object that no model has bound reports the misuse once per call and then
// answers from a handler in its initial state, changing nothing, so a host
// that keeps going after the report reads the documented defaults.

#include "Model/qlnUgMirrorSettings_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROMirrorHandler.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

namespace {

// Built on the first read that needs it and then shared by all unbound objects. It is const
// because a change made through one object would alter the defaults every other one reads.
const KRMirrorHandler& mirrorSettingsDefaults()
{
    static const KRMirrorHandler defaults;
    return defaults;
}

} // namespace

KRMirrorHandler* MirrorSettingsPrivate::handler() const
{
    // Null also comes back, without a report, if the frame set itself has no handler, so callers
    // test the result and not the binding.
    if (!QLNUG_CHECK_AS(m_krFrameSet, "m_krFrameSet", nullptr)) return nullptr;
    return m_krFrameSet->GetMirrorHandler();
}

MirrorSettings::MirrorSettings() : m_pimpl(new MirrorSettingsPrivate) {}
MirrorSettings::~MirrorSettings() = default;

// Expands to two declarations and a return, so it has to be the whole body of a getter. The
// expression reads through the name handler, which is the live handler or the default one.
// handler() is called just once per expansion, which keeps it to one report per read.
#define QLNUG_MIRROR_READ(expr)                                                                                        \
    const KRMirrorHandler* h = m_pimpl->handler();                                                                     \
    const KRMirrorHandler& handler = h ? *h : mirrorSettingsDefaults();                                                \
    return expr

bool MirrorSettings::isMirrorEnabled() const { QLNUG_MIRROR_READ(handler.IsEnabled()); }

void MirrorSettings::enableMirroring(bool enable)
{
    // As in the other setters, a null handler means the value is dropped and the report made by
    // handler() is the only effect.
    if (KRMirrorHandler* h = m_pimpl->handler()) h->SetEnabled(enable);
}

unsigned int MirrorSettings::numberOfMirrorPasses() const
{
    // A negative count is raised to 0 before the cast, since -1 would turn into 4294967295 with a
    // 32-bit unsigned int.
    QLNUG_MIRROR_READ(static_cast<unsigned int>(handler.GetNumPasses() > 0 ? handler.GetNumPasses() : 0));
}

void MirrorSettings::setNumberOfMirrorPasses(unsigned int passes)
{
    // The engine counts in int, so larger values are capped: with a 32-bit int, 3000000000 is
    // passed on as 2147483647 and does not wrap to a negative number.
    if (KRMirrorHandler* h = m_pimpl->handler())
        h->SetNumPasses(passes > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(passes));
}

unsigned int MirrorSettings::maximumNumberOfMirrorPasses() const
{
    // Clamped at 0 for the same reason as the number of passes.
    QLNUG_MIRROR_READ(static_cast<unsigned int>(std::max(0, handler.GetMaxNumRepeatsFromPlanes())));
}

// The engine numbers its planes from 1: index 1 is the first plane and index 2 the second, in
// getters and setters alike.
Plane MirrorSettings::firstPlane() const { QLNUG_MIRROR_READ(Convert::toPlane(handler.GetPlane(1))); }

void MirrorSettings::setFirstPlane(Plane plane)
{
    if (KRMirrorHandler* h = m_pimpl->handler()) h->SetPlane(1, Convert::toKRPlane(plane));
}

Plane MirrorSettings::secondPlane() const { QLNUG_MIRROR_READ(Convert::toPlane(handler.GetPlane(2))); }

void MirrorSettings::setSecondPlane(Plane plane)
{
    if (KRMirrorHandler* h = m_pimpl->handler()) h->SetPlane(2, Convert::toKRPlane(plane));
}

Plane MirrorSettings::masterPlane() const { QLNUG_MIRROR_READ(Convert::toPlane(handler.GetMasterPlane())); }

void MirrorSettings::setMasterPlane(Plane plane)
{
    if (KRMirrorHandler* h = m_pimpl->handler()) h->SetMasterPlane(Convert::toKRPlane(plane));
}

bool MirrorSettings::isReflective() const { QLNUG_MIRROR_READ(handler.IsReflect()); }

void MirrorSettings::setReflective(bool reflective)
{
    if (KRMirrorHandler* h = m_pimpl->handler()) h->SetReflect(reflective);
}

#undef QLNUG_MIRROR_READ

} // namespace ug
} // namespace qln
