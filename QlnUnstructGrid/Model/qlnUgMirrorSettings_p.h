#pragma once

#include "qlnUgMirrorSettings.h"

class KRFrameSet;
class KRMirrorHandler;

namespace qln {
namespace ug {

class MirrorSettingsPrivate
{
public:
    // The bound frame set's handler after the check "m_krFrameSet"; null
    // for an object no model has bound.
    KRMirrorHandler* handler() const;

    // The model's frame set; null until the model binds it.
    KRFrameSet* m_krFrameSet = nullptr;
};

} // namespace ug
} // namespace qln
