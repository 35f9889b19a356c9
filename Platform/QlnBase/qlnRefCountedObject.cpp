#include "qlnRefCountedObject.h"

namespace qln {

RefCountedObject::~RefCountedObject() = default;

int RefCountedObject::release() const
{
    const int remaining = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
    {
        delete this;
    }
    return remaining < 0 ? 0 : remaining;
}

} // namespace qln
