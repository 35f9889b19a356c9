#include "qlnUgDataSourceDirectoryIdIndex_p.h"

namespace qln {
namespace ug {

namespace {

// Per thread: a directory and its metadata are used on one thread, so a
// change that a map must see is made on the thread that holds the map, and
// sources filled on other threads do not drop each other's maps.
unsigned long long* ugDirIdChangeCounts()
{
    thread_local unsigned long long counts[DataSourceDirectoryIdIndex::LIST_COUNT] = {};
    return counts;
}

const KRIntArray* (KRDataStateInfo::*const kUgDirListedIds[4])() const = {
    &KRDataStateInfo::GetScalarResultIDs, &KRDataStateInfo::GetVectorResultIDs,
    &KRDataStateInfo::GetDisplacementResultIDs, &KRDataStateInfo::GetTensorResultIDs};

} // namespace

void DataSourceDirectoryIdIndex::noteChanged(List list) { ++ugDirIdChangeCounts()[list]; }

unsigned long long DataSourceDirectoryIdIndex::changeCount(List list) { return ugDirIdChangeCounts()[list]; }

void DataSourceDirectoryIdIndex::openScope()
{
    if (m_scopes++ > 0) return;
    for (Map& m : m_maps) m = Map();
    m_partMaps.clear();
    m_partMaps.shrink_to_fit();
}

void DataSourceDirectoryIdIndex::closeScope()
{
    if (m_scopes > 0) --m_scopes;
    // The maps stay for the lookups after the scope; the listing of states
    // serves only inside one.
    if (m_scopes == 0) m_listing = Listing();
}

DataSourceDirectoryIdIndex::Map& DataSourceDirectoryIdIndex::map(List list, size_t slot)
{
    if (list != PARTS) return m_maps[list];
    if (slot >= m_partMaps.size()) m_partMaps.resize(slot + 1);
    return m_partMaps[slot];
}

void DataSourceDirectoryIdIndex::agree(Map& m, List list, const void* array, int size)
{
    const unsigned long long count = changeCount(list);
    if (m.array == array && m.seen == count && (!m.built || m.size == size)) return;
    if (m.built)
    {
        m.first = std::unordered_map<int, int>();
        m.built = false;
    }
    m.array = array;
    m.seen = count;
}

void DataSourceDirectoryIdIndex::takeIn(Map& m, int id, int position)
{
    // The first element with an id answers it, as in the list.
    m.first.emplace(id, position);
    if (id > m.highest) m.highest = id;
}

void DataSourceDirectoryIdIndex::addListed(Listing& l, const KRDataStateInfo* state, int position)
{
    if (!state) return;
    for (int kind = 0; kind < 4; ++kind)
        if ((state->*kUgDirListedIds[kind])()) l.positions[kind].push_back(position);
}

const std::vector<int>* DataSourceDirectoryIdIndex::listingStates(int kind, const KRDataStateInfoINPArray& states)
{
    if (!inScope() || kind < 0 || kind > 3) return nullptr;
    Listing& l = m_listing;
    const unsigned long long count = changeCount(STATES);
    if (!l.built || l.array != &states || l.seen != count || l.size != states.GetSize())
    {
        l = Listing();
        const int n = states.GetSize();
        for (int i = 0; i < n; ++i) addListed(l, states.GetAt(i), i);
        l.array = &states;
        l.seen = count;
        l.size = n;
        l.built = true;
    }
    return &l.positions[kind];
}

} // namespace ug
} // namespace qln
