#pragma once

// A snapshot: one captured result of the host's work, a picture, a KRFx
// model held in memory or a table, with its name, title, description,
// cloud-viewer address and the field values that describe the model it was
// taken from. The type says which payload the repository stores and the
// reports use; all three can be set on any snapshot. The snapshot shares
// its payloads: setters take a reference, getters lend a raw pointer.

#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <map>

namespace qln {
class Image;

namespace ug {
class KRFxMemoryFile;
}

namespace rep {

class SnapshotPrivate;
class Table;

class Snapshot : public qln::RefCountedObject
{
public:
    // A fixed underlying type: a snapshot keeps any value it is given.
    enum SnapshotType : int
    {
        IMAGE = 1,
        KRFX_MODEL = 2,
        TABLE = 3
    };

    // The type is kept as given, also a value outside the list.
    explicit Snapshot(SnapshotType type);
    ~Snapshot() override;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    Str name() const;
    // No uniqueness check: a repository makes names unique when it takes a
    // snapshot.
    void setName(const Str& name);
    SnapshotType type() const;
    Str title() const;
    void setTitle(const Str& title);
    Str description() const;
    void setDescription(const Str& description);
    // The description with each "$(" key ")" replaced by the HTML-escaped
    // field value, every other placeholder by "N/A"; empty, after a
    // message, when the expansion would be longer than the report library
    // allows or memory runs out.
    Str expandedDescription() const;
    std::map<Str, Str> fieldValues() const;
    void setFieldValues(const std::map<Str, Str>& fieldValues);
    Str cloudViewerUrl() const;
    void setCloudViewerUrl(const Str& url);

    Image* image() const;
    void setImage(Image* image);
    qln::ug::KRFxMemoryFile* modelKRFx() const;
    void setModelKRFx(qln::ug::KRFxMemoryFile* model);
    // Reads the file into a new in-memory KRFx file and makes it the model;
    // false, with the model unchanged, when the file cannot be read. The
    // bytes are not checked to be a KRFx archive.
    bool setModelKRFxFromFile(const Str& path);
    Table* table() const;
    void setTable(Table* table);

    // Path of the model the snapshot was made from; not stored in
    // repository files.
    Str originalModelPath() const;
    void setOriginalModelPath(const Str& path);

private:
    qln::internal::PimplPointerHolder<SnapshotPrivate> m_pimpl;
};

} // namespace rep
} // namespace qln
