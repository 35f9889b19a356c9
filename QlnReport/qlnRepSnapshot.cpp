/*
 * Forwards each public Snapshot call to the SnapshotPrivate object made in the constructor, where
 * the data lives. Two calls do more than store or fetch: expandedDescription() fills the field
 * values into the description, and setModelKRFxFromFile() turns a file into an in-memory model.
 * Texts and the field value map are returned by value, so a caller changes those only through a
 * setter.
 */
#include "qlnRepSnapshot.h"

#include "qlnRepSnapshot_p.h"

#include "impl/XBZipMemFile.h"
#include "impl/qlnRepUtils.h"

#include "qlnUgConvert_p.h"

#include "ZipMemFile.h"

namespace qln {
namespace rep {

SnapshotPrivate::~SnapshotPrivate() {}

Str SnapshotPrivate::expandedDescription() const
{
    // The expansion works in place on this copy, so m_description keeps its placeholders and a
    // later call expands them with the field values set by then.
    KRString sText = ug::Convert::toKRString(m_description);
    if (Utils::expandSnapshotText(m_name, m_fieldValues, false, &sText)) return ug::Convert::toStr(sText);
    return Str();
}

bool SnapshotPrivate::setModelKRFxFromFile(const Str& path)
{
    // The file is read into a buffer of its own once and handed over to the
    // new model as it is: no copy, and the model frees it.
    XBZipMemFile loaded;
    if (!loaded.Load(ug::Convert::toKRString(path))) return false;
    CZipMemFile* pLoaded = loaded.GetMemFile();
    // The length is read while the file still holds its bytes. Detach() then gives the buffer up,
    // and pBytes and uLength are what is left to describe it.
    const size_t uLength = pLoaded->GetLength();
    unsigned char* pBytes = pLoaded->Detach();
    PtrRef<ug::KRFxMemoryFile> model(new ug::KRFxMemoryFile);
    model->internal_krfxZipMemFile()->GetMemFile()->AttachOwned(pBytes, uLength);
    // Assigned last, so the early return above leaves the previous model in place. The member's
    // reference keeps the new model alive after the local one is gone.
    m_modelKRFx = model;
    return true;
}

Snapshot::Snapshot(SnapshotType type) : m_pimpl(new SnapshotPrivate(type)) {}

Snapshot::~Snapshot() {}

Str Snapshot::name() const { return m_pimpl->name(); }
void Snapshot::setName(const Str& name) { m_pimpl->setName(name); }
Snapshot::SnapshotType Snapshot::type() const { return m_pimpl->type(); }
Str Snapshot::title() const { return m_pimpl->title(); }
void Snapshot::setTitle(const Str& title) { m_pimpl->setTitle(title); }
Str Snapshot::description() const { return m_pimpl->description(); }
void Snapshot::setDescription(const Str& description) { m_pimpl->setDescription(description); }
Str Snapshot::expandedDescription() const { return m_pimpl->expandedDescription(); }
std::map<Str, Str> Snapshot::fieldValues() const { return m_pimpl->fieldValues(); }
void Snapshot::setFieldValues(const std::map<Str, Str>& fieldValues) { m_pimpl->setFieldValues(fieldValues); }
Str Snapshot::cloudViewerUrl() const { return m_pimpl->cloudViewerUrl(); }
void Snapshot::setCloudViewerUrl(const Str& url) { m_pimpl->setCloudViewerUrl(url); }
Image* Snapshot::image() const { return m_pimpl->image(); }
void Snapshot::setImage(Image* image) { m_pimpl->setImage(image); }
qln::ug::KRFxMemoryFile* Snapshot::modelKRFx() const { return m_pimpl->modelKRFx(); }
void Snapshot::setModelKRFx(qln::ug::KRFxMemoryFile* model) { m_pimpl->setModelKRFx(model); }
bool Snapshot::setModelKRFxFromFile(const Str& path) { return m_pimpl->setModelKRFxFromFile(path); }
Table* Snapshot::table() const { return m_pimpl->table(); }
void Snapshot::setTable(Table* table) { m_pimpl->setTable(table); }
Str Snapshot::originalModelPath() const { return m_pimpl->modelPath(); }
void Snapshot::setOriginalModelPath(const Str& path) { m_pimpl->setModelPath(path); }

} // namespace rep
} // namespace qln
