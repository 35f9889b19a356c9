#include "kvcalHostMetaData.h"

#include <cassert>

namespace kvcal {

void HostMetaData::addResultInfo(KVCResultType type, const KVCString& name)
{
    m_resultInfoArr.emplace_back(type, name);
}

const KVCResultInfo& HostMetaData::resultInfo(size_t index) const
{
    assert((index < m_resultInfoArr.size()));
    // Past the end (with assertions off) a plug-in gets a fixed empty info
    // instead of reading outside the list.
    static const ResultInfo s_noResultInfo(KVC_RESULT_SCALAR, KVCString());
    if (index >= m_resultInfoArr.size()) return s_noResultInfo;
    return m_resultInfoArr[index];
}

} // namespace kvcal
