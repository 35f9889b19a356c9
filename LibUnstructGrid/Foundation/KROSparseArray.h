#pragma once

// KROSparseArray: a logical array of plain values split into chunks of equal
// size, each allocated only when an entry in it is written (or taken by
// reference through operator[]). Indices that are large and scattered - the
// source indices of face-set parts - then cost memory only for the chunks
// they fall into. Entry i lives in chunk i / chunk size at i % chunk size;
// the logical size is always a whole number of chunks. Entries never written
// read as the default value, also beyond the size.

#include "zvlAssert.h"

#include <algorithm>
#include <memory>
#include <vector>

template <class T, class ARG_T = T>
class KROSparseArray
{
public:
    explicit KROSparseArray(ARG_T defaultValue) : m_iChunkSize(256), m_defaultValue(defaultValue) {}
    ~KROSparseArray() { RemoveAll(); }
    KROSparseArray(const KROSparseArray&) = delete;
    KROSparseArray& operator=(const KROSparseArray&) = delete;

    // Only before the first chunk exists, and only positive sizes.
    [[nodiscard]] bool SetChunkSize(int iChunkSize)
    {
        if (!m_apChunks.empty() || iChunkSize <= 0)
            return false;
        m_iChunkSize = iChunkSize;
        return true;
    }
    int GetChunkSize() const { return m_iChunkSize; }
    int GetSize() const { return int(m_apChunks.size()) * m_iChunkSize; }
    int GetNumAllocatedChunks() const
    {
        return int(std::count_if(m_apChunks.begin(), m_apChunks.end(), [](const auto& p) { return p != nullptr; }));
    }

    void SetSize(int iSize)
    {
        ZVL_ASSERT_RETURN(iSize >= 0, );
        if (iSize == GetSize())
            return;
        if (iSize == 0)
        {
            RemoveAll();
            return;
        }
        const size_t uiSlots = (size_t(iSize) + size_t(m_iChunkSize) - 1) / size_t(m_iChunkSize);
        if (uiSlots >= m_apChunks.size())
        {
            m_apChunks.resize(uiSlots);
            return;
        }
        m_apChunks.resize(uiSlots);
        // Entries at the new size or beyond in the last kept chunk read as
        // the default again.
        if (T* pLast = m_apChunks.back().get())
        {
            const size_t uiFirst = size_t(iSize) - (uiSlots - 1) * size_t(m_iChunkSize);
            std::fill(pLast + uiFirst, pLast + m_iChunkSize, T(m_defaultValue));
        }
    }

    void SetAt(int i, ARG_T value)
    {
        ZVL_ASSERT_RETURN(i >= 0, );
        EntryRef(i) = value;
    }

    T GetAt(int i) const
    {
        ZVL_ASSERT_RETURN(i >= 0, T(m_defaultValue));
        const size_t uiChunk = size_t(i) / size_t(m_iChunkSize);
        if (uiChunk >= m_apChunks.size() || !m_apChunks[uiChunk])
            return T(m_defaultValue);
        return m_apChunks[uiChunk][size_t(i) % size_t(m_iChunkSize)];
    }

    // Creates the chunk of i when it does not exist.
    T& operator[](int i)
    {
        ZVL_ASSERT(i >= 0);
        return EntryRef(std::max(i, 0));
    }

    void RemoveAll() { m_apChunks.clear(); }

private:
    T& EntryRef(int i)
    {
        const size_t uiChunk = size_t(i) / size_t(m_iChunkSize);
        if (uiChunk >= m_apChunks.size())
            m_apChunks.resize(uiChunk + 1);
        std::unique_ptr<T[]>& pChunk = m_apChunks[uiChunk];
        if (!pChunk)
        {
            pChunk.reset(new T[size_t(m_iChunkSize)]);
            std::fill(pChunk.get(), pChunk.get() + m_iChunkSize, T(m_defaultValue));
        }
        return pChunk[size_t(i) % size_t(m_iChunkSize)];
    }

    std::vector<std::unique_ptr<T[]>> m_apChunks;
    int m_iChunkSize;
    T m_defaultValue;
};
