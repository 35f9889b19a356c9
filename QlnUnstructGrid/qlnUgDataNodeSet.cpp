/*
 * Keeps node items in one vector in ascending order of geometry id, part id and node index, and
 * builds the set algebra on that order. Lookup and removal use binary search, the insert paths
 * append where the order allows it, and the set operations merge two ordered vectors in a single
 * pass. Code that reaches the vector through the private object must leave it sorted, or the
 * searches and merges give wrong results.
 */
#include "qlnUgDataNodeSet.h"

#include "qlnConstants.h"

#include <algorithm>
#include <iterator>

namespace qln {
namespace ug {

class DataNodeSetPrivate
{
public:
    explicit DataNodeSetPrivate(int setId) : m_setId(setId) {}

    std::vector<DataNodeSetItem> m_items;
    int m_setId;
};

DataNodeSetItem::DataNodeSetItem()
    : m_geometryId(-1), m_partId(-1), m_nodeIndex(qln::UNDEFINED_SIZE_T)
{
}

DataNodeSetItem::DataNodeSetItem(int geometryId, int partId, size_t nodeIndex)
    : m_geometryId(geometryId), m_partId(partId), m_nodeIndex(nodeIndex)
{
}

DataNodeSet::DataNodeSet(int setId)
    : m_pimpl(new DataNodeSetPrivate(setId))
{
}

DataNodeSet::~DataNodeSet() = default;

int DataNodeSet::id() const
{
    return m_pimpl->m_setId;
}

size_t DataNodeSet::itemCount() const
{
    return m_pimpl->m_items.size();
}

size_t DataNodeSet::itemIndex(const DataNodeSetItem& item) const
{
    const std::vector<DataNodeSetItem>& items = m_pimpl->m_items;
    // lower_bound gives the first item not less than the one asked for, so the equality test tells
    // a hit from the place where the item would go. With node indices 2, 5, 9 in one part, asking
    // for 5 gives 1, while asking for 6 stops at 9 and gives UNDEFINED_SIZE_T.
    const auto it = std::lower_bound(items.begin(), items.end(), item);
    return it != items.end() && *it == item ? static_cast<size_t>(it - items.begin()) : qln::UNDEFINED_SIZE_T;
}

// Past the end: the default item.
DataNodeSetItem DataNodeSet::item(size_t index) const
{
    return index < m_pimpl->m_items.size() ? m_pimpl->m_items[index] : DataNodeSetItem();
}

void DataNodeSet::addItem(const DataNodeSetItem& item)
{
    std::vector<DataNodeSetItem>& items = m_pimpl->m_items;
    // Items given in ascending order (as the set generators give them) are
    // appended without a search.
    if (items.empty() || items.back() < item)
    {
        items.push_back(item);
        return;
    }
    // Reached only when the item is not above the last one. An item already present is left as it
    // is; otherwise inserting at the found place keeps the order.
    const auto it = std::lower_bound(items.begin(), items.end(), item);
    if (it == items.end() || !(*it == item)) items.insert(it, item);
}

void DataNodeSet::addItems(int geometryId, int partId, const std::vector<size_t>& nodeIndices)
{
    std::vector<DataNodeSetItem>& items = m_pimpl->m_items;
    const size_t first = items.size();
    items.reserve(first + nodeIndices.size());
    DataNodeSetItem item(geometryId, partId, 0);
    for (size_t nodeIndex : nodeIndices)
    {
        item.setNodeIndex(nodeIndex);
        items.push_back(item);
    }
    // Items that continue the order (as the set generators give them) need
    // no sort.
    const auto added = items.begin() + static_cast<std::ptrdiff_t>(first);
    // The last old item must be below the first new one, and each new item below its successor.
    // After an old last index of 5 in the same part, indices 6, 7, 9 skip the sort, while 7, 6
    // make adjacent_find stop at 7 and the whole vector is sorted.
    const bool inOrder = (added == items.end() || first == 0 || items[first - 1] < *added) &&
                         std::adjacent_find(added, items.end(), [](const DataNodeSetItem& a, const DataNodeSetItem& b) {
                             return !(a < b);
                         }) == items.end();
    if (!inOrder) std::sort(items.begin(), items.end());
}

void DataNodeSet::removeItem(const DataNodeSetItem& item)
{
    std::vector<DataNodeSetItem>& items = m_pimpl->m_items;
    const auto it = std::lower_bound(items.begin(), items.end(), item);
    if (it != items.end() && *it == item) items.erase(it);
}

void DataNodeSet::removeAllItems()
{
    m_pimpl->m_items.clear();
}

void DataNodeSet::unionWith(const DataNodeSet& other)
{
    // The result is built apart, since the merge reads both inputs while it writes, and is then
    // swapped in.
    std::vector<DataNodeSetItem> result;
    result.reserve(m_pimpl->m_items.size() + other.m_pimpl->m_items.size());
    std::set_union(m_pimpl->m_items.begin(), m_pimpl->m_items.end(), other.m_pimpl->m_items.begin(),
                   other.m_pimpl->m_items.end(), std::back_inserter(result));
    m_pimpl->m_items.swap(result);
}

void DataNodeSet::intersect(const DataNodeSet& other)
{
    std::vector<DataNodeSetItem> result;
    std::set_intersection(m_pimpl->m_items.begin(), m_pimpl->m_items.end(), other.m_pimpl->m_items.begin(),
                          other.m_pimpl->m_items.end(), std::back_inserter(result));
    m_pimpl->m_items.swap(result);
}

void DataNodeSet::subtract(const DataNodeSet& other)
{
    std::vector<DataNodeSetItem> result;
    std::set_difference(m_pimpl->m_items.begin(), m_pimpl->m_items.end(), other.m_pimpl->m_items.begin(),
                        other.m_pimpl->m_items.end(), std::back_inserter(result));
    m_pimpl->m_items.swap(result);
}

bool DataNodeSet::isEqual(const DataNodeSet& other) const
{
    return m_pimpl->m_items == other.m_pimpl->m_items;
}

} // namespace ug
} // namespace qln
