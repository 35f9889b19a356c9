/*
 * Holds the data behind a Snapshot: its texts, its field values and the three possible payloads,
 * which are kept by counted reference. The inline accessors store and return the members as they
 * are, and nothing ties the type to the payload that is set. The longer methods are defined next
 * to the Snapshot methods that call them.
 */
#pragma once

#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnUgKRFxMemoryFile.h"

#include <map>

namespace qln {
namespace rep {

class SnapshotPrivate
{
public:
    // The type is fixed here; there is no setter for it.
    explicit SnapshotPrivate(Snapshot::SnapshotType type) : m_type(type) {}
    virtual ~SnapshotPrivate();

    Str name() const { return m_name; }
    void setName(const Str& name) { m_name = name; }
    Snapshot::SnapshotType type() const { return m_type; }
    Str title() const { return m_title; }
    void setTitle(const Str& title) { m_title = title; }
    Str description() const { return m_description; }
    void setDescription(const Str& description) { m_description = description; }
    Str expandedDescription() const;
    std::map<Str, Str> fieldValues() const { return m_fieldValues; }
    // Replaces the whole map; entries of the earlier one are not merged in.
    void setFieldValues(const std::map<Str, Str>& fieldValues) { m_fieldValues = fieldValues; }
    Str cloudViewerUrl() const { return m_cloudViewerUrl; }
    void setCloudViewerUrl(const Str& url) { m_cloudViewerUrl = url; }
    qln::ug::KRFxMemoryFile* modelKRFx() const { return m_modelKRFx.p(); }
    void setModelKRFx(qln::ug::KRFxMemoryFile* model) { m_modelKRFx = model; }
    bool setModelKRFxFromFile(const Str& path);
    Image* image() const { return m_image.p(); }
    void setImage(Image* image) { m_image = image; }
    Table* table() const { return m_table.p(); }
    void setTable(Table* table) { m_table = table; }
    Str modelPath() const { return m_modelPath; }
    void setModelPath(const Str& path) { m_modelPath = path; }

private:
    Str m_name;
    Str m_title;
    Str m_description;
    Snapshot::SnapshotType m_type;
    // Keys are stored without the placeholder signs: with CASE_NUM_PARTS set to 2,
    // "$(CASE_NUM_PARTS) parts" expands to "2 parts".
    std::map<Str, Str> m_fieldValues;
    Str m_modelPath;
    Str m_cloudViewerUrl;
    PtrRef<qln::ug::KRFxMemoryFile> m_modelKRFx;
    PtrRef<Image> m_image;
    PtrRef<Table> m_table;
};

} // namespace rep
} // namespace qln
