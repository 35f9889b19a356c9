#include "qlnVisOverlayItem.h"

namespace qln {
namespace vis {

OverlayItem::~OverlayItem() = default;

} // namespace vis
} // namespace qln
