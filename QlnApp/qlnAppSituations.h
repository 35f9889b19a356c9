#pragma once

// The process-wide keeper of situations (saved visualization states): a list
// the host fills, one recovery situation that is recaptured from the
// current model and view, saved to a recovery folder and read back from it,
// the rewrite of a situation's name and description in the folder that
// holds it, and the export of situations into one archive and their import
// from it. Files are written and read only through the grid API's
// situation reader and writer; messages go to "qln.comp.app".
//
// Writing a folder never truncates the situation file that is there: the
// situation writer writes its files beside the old ones and puts them in
// place only when all were written ("Situation.xml" last), so a failed save
// leaves the previous copy readable. Export and import work in a folder of
// their own, made afresh in the temporary folder for each call; an export
// archive is whole at its path or not there.

#include "qlnUgSituation.h"

#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace app {

class SituationsPrivate;

class Situations : public qln::RefCountedObject
{
public:
    static Situations* instance();
    ~Situations() override;

    // Stored with every backslash turned into "/".
    void setRecoveryFolder(const qln::Str& folder);
    [[nodiscard]] bool recoverySituationExists() const;

    // The list holds one reference per entry; an entry may stand twice.
    // An index at or past situationsCount() fails the check "index <
    // count()": nothing is removed, null or false is answered.
    void add(qln::ug::Situation* situation);
    void remove(size_t index);
    void removeAll();
    size_t situationsCount() const;
    qln::ug::Situation* situation(size_t index);
    const qln::ug::Situation* situation(size_t index) const;
    // The first entry holding this very object, else UNDEFINED_SIZE_T.
    size_t situationIndex(const qln::ug::Situation* situation) const;
    // Renames the entry and rewrites the situation stored in the folder
    // (property sets, texts, source file and user data; element-set and
    // snapshot files in the folder stay). False, the entry unchanged, when
    // the folder holds no "Situation.xml"; false, the entry renamed, when
    // the rewrite fails.
    [[nodiscard]] bool updateSituationInfo(size_t index, const qln::Str& folder, const qln::Str& name,
                                           const qln::Str& description);

    // A new situation of the current model and view, not listed; null when
    // there is no current model or no current view.
    qln::PtrRef<qln::ug::Situation> captureCurrent() const;
    // The recovery situation (the instance keeps it), its property sets
    // captured anew; without a current model or view it stays as it was.
    qln::ug::Situation* captureRecovery();
    void saveRecovery();
    // A new situation read from the recovery folder, or null.
    qln::PtrRef<qln::ug::Situation> loadRecovery() const;
    void removeRecovery();

    // Each situation as an archive entry "situation_001", "situation_002",
    // ... in list order; a null entry is left out. A write that fails drops
    // the archive (the path keeps what it held) with a warning that says
    // why.
    void exportSituations(std::vector<const qln::ug::Situation*> situations, const qln::Str& archivePath);
    // The situations of the archive's entries, in entry order; an entry that
    // is no situation archive is skipped. Nothing is listed.
    std::vector<qln::PtrRef<qln::ug::Situation>> importSituations(const qln::Str& archivePath);

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<SituationsPrivate> m_pimpl;

private:
    Situations();
    Situations(const Situations&) = delete;
    Situations& operator=(const Situations&) = delete;
};

} // namespace app
} // namespace qln
