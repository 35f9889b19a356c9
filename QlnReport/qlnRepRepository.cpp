// The repository's list: snapshots in order, each held by a reference, with
// unique names given when they are added. The file lives in
// qlnRepRepositoryFile.cpp.
#include "qlnRepRepository.h"

#include "qlnRepRepository_p.h"

#include "zvlAssert.h"
#include "zvlXmlDocument.h"

#include <stdexcept>
#include <string>

namespace qln {
namespace rep {

// Keeps an ordered list of snapshots, to which Repository forwards its calls. Adding settles a
// free name first and then appends; nothing here checks names again later. Snapshots are addressed
// by position, which shifts when an earlier one is removed. An invalid position throws on access
// but only gives false on removal.
const char* const XB_REPOSITORY_ROOT = "TovrexRepository";
const char* const XB_VERSIONNUMBER_STR = "Version";
const char* const XB_SITUATION = "Situation";
const char* const XB_NAME = "Name";
const char* const XB_TITLE = "Title";
const char* const XB_FILE = "File";
const char* const XB_SITUATIONSTATE = "SituationState";
const char* const XB_DESCRIPTION = "Description";
const char* const XB_MACROTABLENAMES = "MacroTableNames";
const char* const XB_MACROTABLEVALUES = "MacroTableValues";
const char* const XB_SITUATIONOBJECT = "SituationObject";
const char* const XB_SITUATIONOBJECT_TYPE = "Type";
const char* const XB_PLOT_X_AXIS = "XAxis";
const char* const XB_PLOT_Y_AXIS = "YAxis";
const char* const XB_TABLEROWCOUNT = "TableRowCount";
const char* const XB_TABLEROW = "TableRow";
const char* const XB_TABLECOLUMNS = "TableColumns";

// Done on construction, so the switch is set before this object can load or save.
RepositoryPrivate::RepositoryPrivate()
{
    // Texts keep their runs of spaces and line breaks: the one process-wide
    // switch of TinyXML, the one the KRFx documents use too.
    zvl::XmlDocument::preserveWhiteSpace(true);
}

RepositoryPrivate::~RepositoryPrivate() {}

// The list keeps its reference; the caller gets a plain pointer.
Snapshot* RepositoryPrivate::situation(size_t index) const
{
    if (index >= m_situations.size()) throw std::out_of_range("Snapshot index out of range");
    return m_situations[index].p();
}

// With "Plot" and "Plot1" in the list, a new "Plot" becomes "Plot2". An empty name starts from
// "situation". The result is true when *name was changed.
bool RepositoryPrivate::ensureUniqueName(Str* name) const
{
    const Str original = *name;
    const Str base = name->toStdString().empty() ? Str("situation") : *name;
    Str candidate = base;
    int counter = 0;
    for (size_t i = 0; i < m_situations.size();)
    {
        if (m_situations[i].notNull() && m_situations[i]->name() == candidate)
        {
            // Numbers the base and not the last candidate, which gives "Plot2" instead of
            // "Plot12".
            candidate = Str(base.toStdString() + std::to_string(++counter));
            // Entries already passed were compared with the former candidate, so the search starts
            // over; going on could leave a duplicate.
            i = 0;
            continue;
        }
        ++i;
    }
    *name = candidate;
    return !(candidate == original);
}

void RepositoryPrivate::addSituation(Snapshot* snapshot)
{
    ZVL_ASSERT_RETURN(snapshot, );
    Str name = snapshot->name();
    // Runs before the append, or the snapshot would clash with its own entry. For the same reason,
    // adding one that is already listed renames it.
    if (ensureUniqueName(&name)) snapshot->setName(name);
    m_situations.push_back(PtrRef<Snapshot>(snapshot));
}

bool RepositoryPrivate::removeSituation(size_t index)
{
    if (index >= m_situations.size()) return false;
    // Later snapshots move down by one, so several removals should run from the highest index.
    m_situations.erase(m_situations.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

Repository::Repository() : m_pimpl(new RepositoryPrivate) {}

Repository::~Repository() {}

bool Repository::loadRepository(const Str& path) { return m_pimpl->loadRepository(path); }
bool Repository::saveRepository(const Str& path) { return m_pimpl->saveRepository(path); }
size_t Repository::snapshotCount() const { return m_pimpl->situationCount(); }
Snapshot* Repository::snapshot(size_t index) { return m_pimpl->situation(index); }
const Snapshot* Repository::snapshot(size_t index) const { return m_pimpl->situation(index); }
void Repository::addSnapshot(Snapshot* snapshot) { m_pimpl->addSituation(snapshot); }
bool Repository::removeSnapshot(size_t index) { return m_pimpl->removeSituation(index); }
void Repository::removeAllSnapshots() { m_pimpl->removeAllSituations(); }

} // namespace rep
} // namespace qln
