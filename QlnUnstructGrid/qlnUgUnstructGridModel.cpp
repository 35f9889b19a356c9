/*
 * Creates the model's private object and translates the current frame index into a state id.
 */
#include "qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

UnstructGridModel::UnstructGridModel() : m_pimpl(new UnstructGridModelPrivate) {}
UnstructGridModel::~UnstructGridModel() = default;

int UnstructGridModel::currentStateId() const
{
    const UnstructGridModelPrivate& p = *m_pimpl;
    if (p.currentFrameIndex == qln::UNDEFINED_SIZE_T) return -1;
    // Comes before the size check: ids {4} give 4 even at frame 5, while {4, 7} give 7 at frame 1.
    if (p.specStateIds.size() == 1) return p.specStateIds[0];
    if (!QLNUG_CHECK_AS(p.specStateIds.size() > p.currentFrameIndex, "modelSpec().stateIds().size() > currentFrameIndex",
                        nullptr))
        return -1;
    return p.specStateIds[p.currentFrameIndex];
}

} // namespace ug
} // namespace qln
