#include "zvlTBBControl.h"

#include <atomic>

namespace zvl {

namespace {
std::atomic<bool> s_tbbControlEnabled(false);
} // namespace

bool TBBControl::isEnabled()
{
    return s_tbbControlEnabled.load();
}

void TBBControl::setEnabled(bool enabled)
{
    s_tbbControlEnabled.store(enabled);
}

} // namespace zvl
