#pragma once

// The situations' state: the recovery situation (made once, named
// "Recovery", never replaced), the recovery folder (forward slashes only,
// empty until set) and the host's list in insertion order.

#include "qlnUgSituation.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace app {

class SituationsPrivate
{
public:
    SituationsPrivate();

    void setRecoveryFolder(const qln::Str& folder);
    [[nodiscard]] bool recoverySituationExists() const;
    void add(qln::ug::Situation* situation);
    void remove(size_t index);
    void removeAll();
    size_t situationsCount() const;
    qln::ug::Situation* situation(size_t index) const;
    size_t situationIndex(const qln::ug::Situation* situation) const;
    [[nodiscard]] bool renameSituation(size_t index, const qln::Str& folder, const qln::Str& name,
                                       const qln::Str& description);
    qln::PtrRef<qln::ug::Situation> captureCurrent() const;
    qln::ug::Situation* captureRecovery();
    void saveRecovery();
    qln::PtrRef<qln::ug::Situation> loadRecovery() const;
    void deleteRecoveryFolder();
    void exportSituations(const std::vector<const qln::ug::Situation*>& situations, const qln::Str& archivePath);
    std::vector<qln::PtrRef<qln::ug::Situation>> importSituations(const qln::Str& archivePath);

    // Whether the path exists (a file or a folder).
    [[nodiscard]] static bool exists(const qln::Str& path);
    // Deletes the folder's "Situation.xml", then the folder itself when that
    // left it empty; whether the folder is gone.
    [[nodiscard]] static bool deleteFolder(const qln::Str& folder);

    qln::PtrRef<qln::ug::Situation> m_recoverySituation;
    qln::Str m_recoveryFolder;
    std::vector<qln::PtrRef<qln::ug::Situation>> m_situations;
};

} // namespace app
} // namespace qln
