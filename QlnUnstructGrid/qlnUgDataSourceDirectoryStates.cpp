// The directory's states and state groups, sets, per-state result presence,
// result sections and clearing: views over the metadata's lists.
//
// A source may list 100,000 states in 1,000 groups, and the model asks the
// directory about states one by one. Every lookup of a state by id therefore
// goes through the private record's id index (checked against the list on
// each question, so it answers what a scan in list order would; inside an
// id scope, through the scope's index, which also answers ids not yet
// listed without a scan), and the group list gathers its members in one
// pass without a scan per state.

#include "qlnUgDataSourceDirectory_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"
#include "qlnUgStateGroupInfo_p.h"

#include "Database/KRODataResultSectionInfo.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

namespace qln {
namespace ug {

namespace {

// Gives value copies of the states, groups, sets and sections kept in the engine metadata, and
// writes changes back to it. Readers build their vectors from the live list on each call; writers
// look up or append an engine entry and then fill its fields. States and groups share one engine
// list: GetGroup tells them apart, and a state names its group through its parent id, with -1 for
// no group. Appends here are passed to the id index through noteAppended and removals through
// noteChanged, after the list has changed. Without metadata, reads come back empty or false and
// writes do nothing.
StateInfo::ReferenceType ugDirReferenceType(KRFEMReferenceType type)
{
    // The numbers 0 to 2 are carried over unchanged, so both enums must agree on them; an engine
    // value of 3 or -1 comes out as NO_REFERENCE.
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 2 ? static_cast<StateInfo::ReferenceType>(value) : StateInfo::NO_REFERENCE;
}

// Reverse of ugDirReferenceType: a public type outside 0 to 2 is written as 3, which that function
// reads back as NO_REFERENCE.
KRFEMReferenceType ugDirKRReferenceType(StateInfo::ReferenceType type)
{
    const int value = static_cast<int>(type);
    return static_cast<KRFEMReferenceType>(value >= 0 && value <= 2 ? value : 3);
}

// Neither the parent id nor the group flag is handed on, so the callers filter out group entries
// before they convert.
StateInfo ugDirStateInfoFrom(const KRDataStateInfo& krStateInfo)
{
    return StateInfo(krStateInfo.GetID(), Convert::toStr(krStateInfo.GetName()),
                     ugDirReferenceType(krStateInfo.GetReferenceType()), krStateInfo.GetReferenceValue());
}

// Name, reference type and the reference value kept at float precision. A
// value past the float range has no float (converting it is undefined, and
// gave infinity): it is kept as it is, so the undefined value, the largest
// double, still says "no reference value" when read back.
void ugDirWriteStateInfo(KRDataStateInfo* krStateInfo, const StateInfo& info)
{
    krStateInfo->SetName(Convert::toKRString(info.name()));
    krStateInfo->SetReferenceType(ugDirKRReferenceType(info.referenceType()));
    const double value = info.referenceValue();
    // For example, 0.1 is stored as about 0.100000001, while 1e300 is above FLT_MAX and stays a
    // full double. A NaN fails the comparison and is kept as it is, too.
    krStateInfo->SetReferenceValue(std::fabs(value) <= FLT_MAX ? static_cast<double>(static_cast<float>(value)) : value);
}

// A new entry of an engine info array with the given id, prepared and
// appended; the id index takes it in.
template <class KRInfoT, class KRArrayT, class PrepareFn>
KRInfoT* ugDirAppendWithId(const DataSourceDirectoryPrivate& d, DataSourceDirectoryIdIndex::List list,
                           KRArrayT& array, int id, PrepareFn prepareNew)
{
    KRInfoT* added = new KRInfoT;
    added->SetID(id);
    // Runs before the entry joins the list, so what tells entries apart, such as the group flag of
    // a state, is already set when the index sees it.
    prepareNew(added);
    array.Add(added);
    // Must follow Add, as the index is handed the array that already holds the new entry. The 0 is
    // the same second argument that the find calls for states and sets pass.
    d.m_idIndex.noteAppended(list, 0, array);
    return added;
}

// A state entry the directory appends itself: both id indexes take it in.
KRDataStateInfo* ugDirAddState(const DataSourceDirectoryPrivate& d, KRDataStateInfoINPArray& states, int id,
                               bool group)
{
    KRDataStateInfo* added = ugDirAppendWithId<KRDataStateInfo>(
        d, DataSourceDirectoryIdIndex::STATES, states, id, [group](KRDataStateInfo* info) { info->SetGroup(group); });
    // stateInfoById asks m_idIndex inside an id scope and m_stateIndex outside it, which is why an
    // append is noted in both.
    d.m_stateIndex.NoteAppended(states);
    return added;
}

// The info with the given id in a list, or an empty info when none has it.
template <class InfoT>
InfoT ugDirFindInfoById(const std::vector<InfoT>& infos, int id)
{
    // With duplicate ids the first in list order wins. Callers hand in a freshly built vector, so
    // the cost grows with the whole list; for repeated state lookups stateInfoById is the cheaper
    // way.
    for (const InfoT& info : infos)
        if (info.id() == id) return info;
    return InfoT();
}

} // namespace

// Lists grouped and ungrouped states alike, in list order and with duplicate ids kept. A null
// entry is reported and skipped, so one bad entry does not end the listing.
std::vector<StateInfo> DataSourceDirectory::stateInfos() const
{
    std::vector<StateInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    for (int i = 0; i < states.GetSize(); ++i)
    {
        const KRDataStateInfo* krStateInfo = states.GetAt(i);
        if (!QLNUG_CHECK(krStateInfo, nullptr)) continue;
        if (!krStateInfo->GetGroup()) infos.push_back(ugDirStateInfoFrom(*krStateInfo));
    }
    return infos;
}

std::vector<StateInfo> DataSourceDirectory::ungroupedStateInfos() const
{
    std::vector<StateInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    for (int i = 0; i < states.GetSize(); ++i)
    {
        const KRDataStateInfo* krStateInfo = states.GetAt(i);
        if (!QLNUG_CHECK(krStateInfo, nullptr)) continue;
        // A state whose parent id names a group that is not in the list counts as grouped here and
        // is left out, although stateInfos still returns it.
        if (!krStateInfo->GetGroup() && krStateInfo->GetParentID() == -1)
            infos.push_back(ugDirStateInfoFrom(*krStateInfo));
    }
    return infos;
}

// The entry is the live one in the metadata, so the setters write through it, even though this
// method is const. It may be a group; callers that need a plain state test GetGroup themselves.
KRDataStateInfo* DataSourceDirectoryPrivate::stateInfoById(int id) const
{
    KRDatabaseMetaData* meta = krMetaData();
    if (!meta) return nullptr;
    const int index = m_idIndex.inScope() ? m_idIndex.find(DataSourceDirectoryIdIndex::STATES, 0, meta->GetStates(), id)
                                          : m_stateIndex.Find(meta->GetStates(), id);
    // Both indexes answer with a position in the list, negative when the id is not there, and the
    // entry is then read from that same list.
    return index >= 0 ? meta->GetStates().GetAt(index) : nullptr;
}

// Groups are found through their members: the pass visits states with a parent id and makes a
// group when its first member turns up. A group without states therefore does not appear in the
// result.
std::vector<StateGroupInfo> DataSourceDirectory::stateGroupInfos() const
{
    std::vector<StateGroupInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    // Keyed by group id, so the result is sorted by id and not by list order: a state of group 20
    // followed by one of group 10 gives groups 10, 20.
    std::map<int, StateGroupInfo> groups;
    // (group, state) pairs met so far: a state listed twice in its group is
    // the misuse that addStateId reports; the others join without its scan.
    std::unordered_set<unsigned long long> members;
    for (int i = 0; i < states.GetSize(); ++i)
    {
        const KRDataStateInfo* krStateInfo = states.GetAt(i);
        if (!QLNUG_CHECK(krStateInfo, nullptr)) continue;
        if (krStateInfo->GetGroup() || krStateInfo->GetParentID() == -1) continue;
        const int parentId = krStateInfo->GetParentID();
        auto it = groups.find(parentId);
        if (it == groups.end())
        {
            // Looked up once per group, for its name. If no entry has the parent id, nothing goes
            // into the map, so the check reports again for the next state with that parent.
            const KRDataStateInfo* krGroupStateInfo = m_pimpl->stateInfoById(parentId);
            if (!QLNUG_CHECK(krGroupStateInfo, nullptr)) continue;
            it = groups.emplace(parentId, StateGroupInfo(parentId, Convert::toStr(krGroupStateInfo->GetName()))).first;
        }
        const int stateId = krStateInfo->GetID();
        // Group id in the upper 32 bits, state id in the lower: group 2 and state 5 give 2 *
        // 4294967296 + 5 = 8589934597. The casts to unsigned int come first so that a negative
        // state id is not sign-extended over the group half.
        const unsigned long long pair = (static_cast<unsigned long long>(static_cast<unsigned int>(parentId)) << 32) |
                                        static_cast<unsigned int>(stateId);
        if (members.insert(pair).second)
            it->second.m_pimpl->stateIds.push_back(stateId);
        else
            it->second.addStateId(stateId);
    }
    infos.reserve(groups.size());
    for (const auto& entry : groups) infos.push_back(entry.second);
    return infos;
}

// Updates the first entry with the id or appends a plain state. An existing entry keeps its
// position, group flag and parent id, so a grouped state stays in its group.
void DataSourceDirectory::setStateInfo(StateInfo info)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    KRDataStateInfo* krStateInfo = m_pimpl->stateInfoById(info.id());
    if (!krStateInfo) krStateInfo = ugDirAddState(*m_pimpl, states, info.id(), false);
    ugDirWriteStateInfo(krStateInfo, info);
}

void DataSourceDirectory::addStateInfo(StateInfo info)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    // States and groups share one id space, so an id held by a group is refused as well. The
    // refusal comes before the append and leaves the list unchanged.
    if (!QLNUG_CHECK_AS(m_pimpl->stateInfoById(info.id()) == nullptr,
                        "m_pimpl->krMetaData()->GetStates()->GetByID(info.id()) == __null", nullptr))
        return;
    ugDirWriteStateInfo(ugDirAddState(*m_pimpl, states, info.id(), false), info);
}

// Membership is stored on the states as their parent id, so a state has one group at a time and
// naming it here moves it out of its former group. States already in this group but not named in
// info stay: with 1 and 2 in the group, a call naming 2 and 3 leaves 1, 2 and 3.
void DataSourceDirectory::setStateGroupInfo(StateGroupInfo info)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    KRDataStateInfo* krStateGroupInfo = m_pimpl->stateInfoById(info.id());
    if (!krStateGroupInfo) krStateGroupInfo = ugDirAddState(*m_pimpl, states, info.id(), true);
    // Fails when a plain state already has the id; returning here keeps that state's name and the
    // parent ids as they were.
    if (!QLNUG_CHECK(krStateGroupInfo->GetGroup(), nullptr)) return;
    krStateGroupInfo->SetName(Convert::toKRString(info.name()));
    for (size_t i = 0; i < info.stateCount(); ++i)
    {
        KRDataStateInfo* krStateInfo = m_pimpl->stateInfoById(info.stateId(i));
        // Ids not in the list are passed over without a report, so the states have to be added
        // before the group that names them.
        if (!krStateInfo) continue;
        // A group cannot be a member of a group: such an id is reported and the remaining ones are
        // still handled.
        if (!QLNUG_CHECK(!krStateInfo->GetGroup(), nullptr)) continue;
        krStateInfo->SetParentID(info.id());
    }
}

void DataSourceDirectory::removeAllStateInfos()
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    // Runs from the end, since removing entry i shifts those behind it, which have been visited
    // already.
    for (int i = states.GetSize() - 1; i >= 0; --i)
    {
        const KRDataStateInfo* krStateInfo = states.GetAt(i);
        // Null entries go along with the states; group entries stay, now without members.
        if (!krStateInfo || !krStateInfo->GetGroup()) states.RemoveAt(i, 1, true);
    }
    // Told once after the loop, when the list has its final form. noteChanged is static and takes
    // the kind of list, not a particular directory.
    DataSourceDirectoryIdIndex::noteChanged(DataSourceDirectoryIdIndex::STATES);
}

void DataSourceDirectory::removeAllStateGroupInfos()
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    for (int i = states.GetSize() - 1; i >= 0; --i)
    {
        const KRDataStateInfo* krStateInfo = states.GetAt(i);
        // Null entries are left in place here, unlike in removeAllStateInfos, and the loop below
        // steps over them.
        if (krStateInfo && krStateInfo->GetGroup()) states.RemoveAt(i, 1, true);
    }
    DataSourceDirectoryIdIndex::noteChanged(DataSourceDirectoryIdIndex::STATES);
    // With the groups gone, a parent id left behind would hide its state from ungroupedStateInfos
    // and fail the group check in stateGroupInfos.
    for (int i = 0; i < states.GetSize(); ++i)
        if (KRDataStateInfo* krStateInfo = states.GetAt(i)) krStateInfo->SetParentID(-1);
}

StateInfo DataSourceDirectory::findStateInfo(int stateId) const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return StateInfo();
    // The index gives the first entry with the id, which settles the usual case without a scan.
    const KRDataStateInfo* first = m_pimpl->stateInfoById(stateId);
    if (!first) return StateInfo();
    if (!first->GetGroup()) return ugDirStateInfoFrom(*first);
    // A group has the id: a later state entry with the same id answers.
    const KRDataStateInfoINPArray& states = m_pimpl->krMetaData()->GetStates();
    // If group 7 stands before state 7 in the list, the index finds the group and this scan finds
    // the state. With only the group there, the result is an empty info.
    for (int i = 0; i < states.GetSize(); ++i)
    {
        const KRDataStateInfo* krStateInfo = states.GetAt(i);
        if (!QLNUG_CHECK(krStateInfo, nullptr)) continue;
        if (krStateInfo->GetID() == stateId && !krStateInfo->GetGroup()) return ugDirStateInfoFrom(*krStateInfo);
    }
    return StateInfo();
}

// Searches the groups that stateGroupInfos gathers, so a group without states gives an empty info,
// even if its entry is in the list.
StateGroupInfo DataSourceDirectory::findStateGroupInfo(int groupId) const
{
    return ugDirFindInfoById(stateGroupInfos(), groupId);
}

bool DataSourceDirectory::hasResult(int stateId, ResultInfo resultInfo) const
{
    // Kinds with an id list per state go to their own method; the others fall through to the check
    // below, which reports the misuse, and get false.
    switch (resultInfo.type())
    {
        case SCALAR: return hasScalarResult(stateId, resultInfo.id());
        case VECTOR: return hasVectorResult(stateId, resultInfo.id());
        case DISPLACEMENT: return hasDisplacementResult(stateId, resultInfo.id());
        case SYMMETRIC_TENSOR: return hasSymmetricTensorResult(stateId, resultInfo.id());
        default: break;
    }
    QLNUG_CHECK_AS(false, "false", "hasResult only works for scalars, vectors, symmetric tensors and displacements.");
    return false;
}

namespace {

// Present when the state is known and lists no ids of the kind or this id.
bool ugDirStateHas(const DataSourceDirectoryPrivate& d, int stateId, int resultId,
                   const KRIntArray* (KRDataStateInfo::*list)() const)
{
    const KRDataStateInfo* krStateInfo = d.stateInfoById(stateId);
    if (!krStateInfo) return false;
    const KRIntArray* ids = (krStateInfo->*list)();
    // A null list means the state sets no limit, so the answer is true for whatever id is asked,
    // without a test that such a result exists. With a list of 3 and 5, id 5 is present and 4 is
    // not.
    return !ids || ids->Find(resultId) >= 0;
}

} // namespace

// This method and its three siblings differ just in the getter they pass, which picks the id list
// that ugDirStateHas reads.
bool DataSourceDirectory::hasScalarResult(int stateId, int resultId) const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return false;
    return ugDirStateHas(*m_pimpl, stateId, resultId, &KRDataStateInfo::GetScalarResultIDs);
}

bool DataSourceDirectory::hasVectorResult(int stateId, int resultId) const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return false;
    return ugDirStateHas(*m_pimpl, stateId, resultId, &KRDataStateInfo::GetVectorResultIDs);
}

bool DataSourceDirectory::hasDisplacementResult(int stateId, int resultId) const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return false;
    return ugDirStateHas(*m_pimpl, stateId, resultId, &KRDataStateInfo::GetDisplacementResultIDs);
}

bool DataSourceDirectory::hasSymmetricTensorResult(int stateId, int resultId) const
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return false;
    // Symmetric tensors are listed under the engine's plain tensor ids.
    return ugDirStateHas(*m_pimpl, stateId, resultId, &KRDataStateInfo::GetTensorResultIDs);
}

std::vector<SetInfo> DataSourceDirectory::setInfos() const
{
    std::vector<SetInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataSetInfoINPArray& sets = m_pimpl->krMetaData()->GetSets();
    // Null entries are skipped without a report here, unlike in the state and section lists.
    for (int i = 0; i < sets.GetSize(); ++i)
        if (const KRDataSetInfo* krSetInfo = sets.GetAt(i))
            infos.push_back(SetInfo(krSetInfo->GetID(), Convert::toStr(krSetInfo->GetName()),
                                    Convert::toStr(krSetInfo->GetDescription())));
    return infos;
}

void DataSourceDirectory::setSetInfo(SetInfo info)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    KRDataSetInfoINPArray& sets = m_pimpl->krMetaData()->GetSets();
    const int position = m_pimpl->m_idIndex.find(DataSourceDirectoryIdIndex::SETS, 0, sets, info.id());
    // A null entry at the found position is treated like a missing one and leads to an append.
    KRDataSetInfo* krSetInfo = position >= 0 ? sets.GetAt(position) : nullptr;
    // The prepare step is empty because a set has no flag to fix before the append; name and
    // description are written below for new and existing sets alike.
    if (!krSetInfo)
        krSetInfo = ugDirAppendWithId<KRDataSetInfo>(*m_pimpl, DataSourceDirectoryIdIndex::SETS, sets, info.id(),
                                                     [](KRDataSetInfo*) {});
    krSetInfo->SetName(Convert::toKRString(info.name()));
    krSetInfo->SetDescription(Convert::toKRString(info.description()));
}

void DataSourceDirectory::removeSetInfo(int setId)
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    m_pimpl->krMetaData()->GetSets().DeleteByID(setId);
    // Sent whether or not a set had the id, as DeleteByID's outcome is not looked at.
    DataSourceDirectoryIdIndex::noteChanged(DataSourceDirectoryIdIndex::SETS);
}

void DataSourceDirectory::removeAllSetInfos()
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    m_pimpl->krMetaData()->GetSets().RemoveAll();
    DataSourceDirectoryIdIndex::noteChanged(DataSourceDirectoryIdIndex::SETS);
}

SetInfo DataSourceDirectory::findSetInfo(int setId) const
{
    return ugDirFindInfoById(setInfos(), setId);
}

std::vector<SectionInfo> DataSourceDirectory::sectionInfos() const
{
    std::vector<SectionInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataResultSectionInfoINPArray& sections = m_pimpl->krMetaData()->GetResultSections();
    for (int i = 0; i < sections.GetSize(); ++i)
    {
        const KRDataResultSectionInfo* krSecInfo = sections.GetAt(i);
        if (!QLNUG_CHECK(krSecInfo, nullptr)) continue;
        infos.push_back(SectionInfo(krSecInfo->GetID(), Convert::toStr(krSecInfo->GetName()), krSecInfo->GetCategoryID()));
    }
    return infos;
}

// Categories have no list of their own here: they are collected from the sections that name them,
// one record per category id in ascending order. A category without sections does not appear.
std::vector<SectionCategoryInfo> DataSourceDirectory::sectionCategoryInfos() const
{
    std::vector<SectionCategoryInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataResultSectionInfoINPArray& sections = m_pimpl->krMetaData()->GetResultSections();
    std::map<int, qln::Str> categories;
    for (int i = 0; i < sections.GetSize(); ++i)
    {
        const KRDataResultSectionInfo* krSecInfo = sections.GetAt(i);
        if (!QLNUG_CHECK(krSecInfo, nullptr)) continue;
        // Later sections overwrite earlier ones: if two sections of category 1 call it "A" and
        // then "B", the record says "B".
        categories[krSecInfo->GetCategoryID()] = Convert::toStr(krSecInfo->GetCategoryName());
    }
    for (const auto& entry : categories) infos.push_back(SectionCategoryInfo(entry.first, entry.second));
    return infos;
}

std::vector<SectionGroupInfo> DataSourceDirectory::sectionGroupInfos() const
{
    std::vector<SectionGroupInfo> infos;
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return infos;
    const KRDataResultSectionGroupInfoINPArray& groups = m_pimpl->krMetaData()->GetResultSectionGroups();
    for (int i = 0; i < groups.GetSize(); ++i)
    {
        const KRDataResultSectionGroupInfo* krSecInfo = groups.GetAt(i);
        if (!QLNUG_CHECK(krSecInfo, nullptr)) continue;
        const KRIntArray ids = krSecInfo->GetSectionIds();
        // Sized up front and then filled by position, so the ids keep the engine's order; a group
        // without sections gives an empty vector.
        std::vector<int> sectionIds(static_cast<size_t>(ids.GetNumItems()));
        for (int k = 0; k < ids.GetNumItems(); ++k) sectionIds[static_cast<size_t>(k)] = ids.Get(k);
        infos.push_back(SectionGroupInfo(krSecInfo->GetID(), Convert::toStr(krSecInfo->GetName()), sectionIds));
    }
    return infos;
}

SectionInfo DataSourceDirectory::findSectionInfo(int sectionId) const
{
    return ugDirFindInfoById(sectionInfos(), sectionId);
}

SectionCategoryInfo DataSourceDirectory::findSectionCategoryInfo(int categoryId) const
{
    // An id that no section names as its category gives an empty info.
    return ugDirFindInfoById(sectionCategoryInfos(), categoryId);
}

SectionGroupInfo DataSourceDirectory::findSectionGroupInfo(int groupId) const
{
    return ugDirFindInfoById(sectionGroupInfos(), groupId);
}

void DataSourceDirectory::clear()
{
    if (!QLNUG_CHECK(m_pimpl->krMetaData(), nullptr)) return;
    // The engine's ClearAll keeps the section groups; the directory's
    // clear empties them too.
    m_pimpl->krMetaData()->ClearAll();
    m_pimpl->krMetaData()->GetResultSectionGroups().RemoveAll();
    // Goes through the whole enum because ClearAll reaches beyond the lists of states, sets and
    // sections. This relies on the List values running from 0 to LIST_COUNT - 1 without gaps.
    for (int list = 0; list < DataSourceDirectoryIdIndex::LIST_COUNT; ++list)
        DataSourceDirectoryIdIndex::noteChanged(static_cast<DataSourceDirectoryIdIndex::List>(list));
    // Custom results are kept in the private record, beside the metadata, so ClearAll does not
    // reach them.
    m_pimpl->clearCustomResultInfos();
}

} // namespace ug
} // namespace qln
