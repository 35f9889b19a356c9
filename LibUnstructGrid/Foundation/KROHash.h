#pragma once

// KRHash: integer values chained in buckets that the caller chooses. The
// table computes no hash of its own: the caller passes the bucket with each
// value, or lets the table take the value modulo the bucket count. Elements
// come from blocks of 10000 (allocated up to the limit given to Init, or on
// demand without a limit), so an insertion never allocates one element;
// nothing is removed, and the whole table is freed at once.
//
// Insertions that would index outside the table are refused (reported, then
// false): no table yet, a bucket outside it, the limit reached, and for the
// modulo form a negative value or a table without buckets.

#include "Foundation/KROTemplateArray.h"

class KRIntArray;

struct KRHashElement
{
    int iValue = 0;
    KRHashElement* pNext = nullptr;
};

// The element blocks of a KRHash; KRHash frees the blocks themselves.
class KRHasElementPtrArray : public KROArray<KRHashElement*, KRHashElement*>
{
};

class KRHash
{
public:
    KRHash() = default;
    ~KRHash();

    KRHash(const KRHash&) = delete;
    KRHash& operator=(const KRHash&) = delete;

    // Element limit (-1 = none, blocks on demand) and bucket count. False
    // (and an empty table) when the memory cannot be allocated.
    [[nodiscard]] bool Init(int iMaxElements, int iHashSize);
    void Clean();

    // True when the value was inserted.
    bool Insert(int iHashIndex, int iValue);
    bool Insert(int iValue);

    KRHashElement* GetBucket(int iHashIndex);
    const KRHashElement* GetBucket(int iHashIndex) const;
    // The bucket's values, newest first.
    [[nodiscard]] bool GetBucketValues(int iHashIndex, KRIntArray* paiValues) const;

protected:
    KRHashElement** m_ppTable = nullptr;
    KRHasElementPtrArray m_apBuffers;
    int m_iHashBufferSize = 10000;
    int m_iNewHashIndex = 0;
    int m_iHashSize = 0;
    int m_iMaxElements = 0;
};

// Number of distinct values, written to piUnique (when given) bucket by
// bucket, ascending within each bucket; the value modulo the bucket count is
// its bucket. iHashSize outside 1 to iNumValues - 1 means iNumValues buckets.
// Values must not be negative: -1 (and nothing written) when one is, or when
// memory cannot be allocated.
int KRFindUniqueHash(const int* piValues, int iNumValues, int iHashSize, int* piUnique);
