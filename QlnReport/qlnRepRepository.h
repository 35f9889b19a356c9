#pragma once

// The repository: the ordered list of snapshots that reports are made from
// (a report refers to a snapshot by its position), saved to and loaded from
// one repository file: a zip archive with one entry per image or KRFx
// snapshot, named by the snapshot, and the index "Project.xml". Snapshots
// get unique names when they are added.
//
// Making a repository switches TinyXML's condensing of white space off for
// the whole process, so texts keep their runs of spaces and line breaks
// through a save and load.

#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace rep {

class RepositoryPrivate;
class Snapshot;

class Repository : public qln::RefCountedObject
{
public:
    Repository();
    ~Repository() override;
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;

    // Replaces the snapshots by the file's; false, with the snapshots kept,
    // when the file is no repository file.
    bool loadRepository(const Str& path);
    // Writes every snapshot into a new file at the path; the file at the
    // path is replaced only by a complete new one.
    bool saveRepository(const Str& path);

    size_t snapshotCount() const;
    // Throws std::out_of_range beyond the count.
    Snapshot* snapshot(size_t index);
    const Snapshot* snapshot(size_t index) const;
    // Gives the snapshot the first of name, name1, name2, ... ("situation"
    // for an empty name) that no snapshot in the list bears, then appends it.
    void addSnapshot(Snapshot* snapshot);
    bool removeSnapshot(size_t index);
    void removeAllSnapshots();

private:
    qln::internal::PimplPointerHolder<RepositoryPrivate> m_pimpl;
};

} // namespace rep
} // namespace qln
