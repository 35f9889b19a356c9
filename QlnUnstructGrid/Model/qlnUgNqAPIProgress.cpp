/*
 * Relays the engine's progress callbacks to an optional host object, tested for null before each
 * use.
 */
#include "Model/qlnUgNqAPIProgress_p.h"

#include "qlnUgProgress.h"

namespace qln {
namespace ug {

void NqAPIProgress::OnUpdateProgress(int percentage)
{
    if (m_progress) m_progress->setProgress(percentage);
}

bool NqAPIProgress::OnCheckAbort()
{
    return m_progress && m_progress->isAbortRequested();
}

} // namespace ug
} // namespace qln
