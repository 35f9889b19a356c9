#pragma once

// The views with their info records, their selections (parallel) and the
// current index.

#include "Component/qlnAppCurrentItem_p.h"
#include "qlnAppSelection.h"
#include "qlnAppViewInfo.h"

#include "qlnVisView.h"

#include "qlnPtrRef.h"

#include <utility>
#include <vector>

namespace qln {
namespace app {

class ViewsPrivate
{
public:
    std::vector<std::pair<ViewInfo, qln::PtrRef<qln::vis::View>>> m_views;
    std::vector<qln::PtrRef<Selection>> m_selections;
    internal::CurrentIndex m_currentIndex;
};

} // namespace app
} // namespace qln
