#pragma once

// Lookups by id in the directory's metadata lists, in time independent of
// the list's length.
//
// The engine's lists answer an id by asking their elements in order, since
// an element's id may change in place and the lists keep no index. A reader
// source that fills a directory with 40,000 results (one lookup per setter),
// or loads a state of all of them (one lookup per result), then spends the
// square of the count, and so does a host that asks each result's range
// (one lookup per call). So the directory keeps, beside each list, a map of
// its ids to their first positions, built from the list at the first
// lookups that need it (a few lookups ask the list: a load of a few results
// builds no map of thousands) and kept up to date by the directory's own
// setters.
//
// The maps stay right because what changes a list is seen: every directory
// call that adds, removes or renumbers elements of a list (through any
// directory, an older one over the same metadata included) counts a change
// of that kind of list for the thread, and so does the library's own code
// that edits the lists beside the directory (part ids renumbered from a
// geometry, result calculators made or dropped); a map that missed a change
// is dropped and built again. A map is also dropped when its list's length
// differs from the one it knows, and an entry is believed only while the
// element at its position still has its id (an earlier element would have
// to be renumbered in place to that id unseen for the list to answer
// otherwise, and nothing renumbers so). The engine's own writers (a file's
// metadata being read or reloaded) change lists unseen, so an id the map
// does not hold is asked of the list, which answers it as before; only
// while a source runs a fill or a load, during which no engine writer runs,
// does it hold a scope (DataSourceDirectoryIdScope), and inside one the map
// answers a missing id too. A scope starts with maps built inside it.

#include "Database/KRODataStateInfo.h"

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace qln {
namespace ug {

class DataSourceDirectoryIdIndex
{
public:
    // The lists looked up by id; the part lists (one per geometry) share one
    // change count.
    enum List
    {
        SCALARS,
        VECTORS,
        DISPLACEMENTS,
        TENSORS,
        STATES,
        SETS,
        PARTS,
        LIST_COUNT
    };

    // A list of this kind changed its make-up somewhere on this thread.
    static void noteChanged(List list);

    // The first scope drops the maps built before it: inside a scope a map
    // answers a missing id, so it must have seen every change.
    void openScope();
    void closeScope();
    bool inScope() const { return m_scopes > 0; }

    // The position of the first element of the array (the list of that
    // kind, the geometry's part list at index `slot` for PARTS) with the id,
    // or -1; with `highest`, also the largest id of the list (-1 for none).
    // The first lookups of a map ask the list, and outside a scope so does
    // one of an id the map does not hold.
    template <class ArrayT>
    int find(List list, size_t slot, const ArrayT& array, int id, int* highest = nullptr);

    // The directory appended one element to the array: a change of the list,
    // which an up-to-date map takes in without being built again.
    template <class ArrayT>
    void noteAppended(List list, size_t slot, const ArrayT& array);

    // In a scope: the positions of the states with an explicit id list of a
    // result kind (0 scalar, 1 vector, 2 displacement, 3 tensor), so that a
    // new result joins them without a walk over every state; null outside a
    // scope. The directory's setters never give a state such a list; only
    // the engine does, when it reads a file's metadata.
    const std::vector<int>* listingStates(int kind, const KRDataStateInfoINPArray& states);

    // The list's own answer: the position of the first element that passes
    // the test, or -1; with `highest`, also the largest id of the list (-1
    // for none), for which the whole list is read.
    template <class ArrayT, class Test>
    static int scan(const ArrayT& array, Test test, int* highest);

private:
    struct Map
    {
        const void* array = nullptr;
        unsigned long long seen = 0;
        int size = -1;
        int lookups = 0;
        bool built = false;
        int highest = -1;
        std::unordered_map<int, int> first;
    };
    struct Listing
    {
        const void* array = nullptr;
        unsigned long long seen = 0;
        int size = -1;
        bool built = false;
        std::vector<int> positions[4];
    };

    // Lookups that ask the list before a map is built.
    static constexpr int kScanLookups = 8;

    static unsigned long long changeCount(List list);
    Map& map(List list, size_t slot);
    // Forgets what the map holds unless it describes this array as it is.
    static void agree(Map& m, List list, const void* array, int size);
    static void takeIn(Map& m, int id, int position);
    static void addListed(Listing& l, const KRDataStateInfo* state, int position);

    template <class ArrayT>
    static void build(Map& m, const ArrayT& array);
    template <class ArrayT>
    static int scanForId(const ArrayT& array, int id, int* highest);

    int m_scopes = 0;
    Map m_maps[PARTS];
    std::vector<Map> m_partMaps;
    Listing m_listing;
};

template <class ArrayT, class Test>
int DataSourceDirectoryIdIndex::scan(const ArrayT& array, Test test, int* highest)
{
    int found = -1;
    int top = -1;
    const int n = array.GetSize();
    for (int i = 0; i < n; ++i)
    {
        const auto* element = array.GetAt(i);
        if (!element) continue;
        const int elementId = element->GetID();
        if (elementId > top) top = elementId;
        if (found < 0 && test(*element))
        {
            found = i;
            if (!highest) break;
        }
    }
    if (highest) *highest = top;
    return found;
}

template <class ArrayT>
int DataSourceDirectoryIdIndex::scanForId(const ArrayT& array, int id, int* highest)
{
    return scan(array, [id](const auto& element) { return element.GetID() == id; }, highest);
}

template <class ArrayT>
void DataSourceDirectoryIdIndex::build(Map& m, const ArrayT& array)
{
    m.first.clear();
    m.highest = -1;
    const int n = array.GetSize();
    m.first.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        if (const auto* element = array.GetAt(i)) takeIn(m, element->GetID(), i);
    m.size = n;
    m.built = true;
}

template <class ArrayT>
int DataSourceDirectoryIdIndex::find(List list, size_t slot, const ArrayT& array, int id, int* highest)
{
    Map& m = map(list, slot);
    agree(m, list, &array, array.GetSize());
    if (!m.built && ++m.lookups <= kScanLookups) return scanForId(array, id, highest);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (!m.built) build(m, array);
        const auto it = m.first.find(id);
        if (it == m.first.end())
        {
            if (inScope())
            {
                if (highest) *highest = m.highest;
                return -1;
            }
            // The list's own answer; one it has where the map has none
            // shows the map missed a change.
            const int found = scanForId(array, id, highest);
            if (found >= 0) m.built = false;
            return found;
        }
        const auto* element = array.GetAt(it->second);
        if (element && element->GetID() == id)
        {
            if (highest) *highest = m.highest;
            return it->second;
        }
        // The element moved or took another id behind the directory's back.
        m.built = false;
    }
    return scanForId(array, id, highest);
}

template <class ArrayT>
void DataSourceDirectoryIdIndex::noteAppended(List list, size_t slot, const ArrayT& array)
{
    const unsigned long long before = changeCount(list);
    noteChanged(list);
    const unsigned long long after = changeCount(list);
    const int size = array.GetSize();
    const auto* element = size > 0 ? array.GetAt(size - 1) : nullptr;
    Map& m = map(list, slot);
    if (m.array == &array && m.seen == before && (!m.built || m.size == size - 1))
    {
        if (m.built && element) takeIn(m, element->GetID(), size - 1);
        m.size = size;
        m.seen = after;
    }
    // The other geometries' part lists did not change.
    if (list == PARTS)
        for (Map& other : m_partMaps)
            if (&other != &m && other.seen == before) other.seen = after;
    if constexpr (std::is_same_v<ArrayT, KRDataStateInfoINPArray>)
    {
        Listing& l = m_listing;
        if (l.built && l.array == &array && l.seen == before && l.size == size - 1)
        {
            addListed(l, element, size - 1);
            l.size = size;
            l.seen = after;
        }
    }
}

} // namespace ug
} // namespace qln
