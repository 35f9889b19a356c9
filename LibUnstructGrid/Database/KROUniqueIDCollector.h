#pragma once

// Collects ids into an output array once each, in the order they are first
// met. The directory's id listings walk lists of any length, and testing each
// id against the output by a linear search would make them quadratic; a short
// output is still searched linearly (cheaper than hashing), and a hash set
// takes over once the output has grown past a few dozen ids.

#include "Foundation/KROIdentifiers.h"

#include <unordered_set>

class KRIntArray;
class KRResultIDArray;

class KRUniqueIDCollector
{
public:
    // Empties the output (which must be given).
    explicit KRUniqueIDCollector(KRIntArray* paiOut);
    // Appends the id unless it was collected already.
    void Add(int iID);

private:
    KRIntArray* m_paiOut;
    std::unordered_set<int> m_setSeen;   // filled once the output is long
};

class KRUniqueResultIDCollector
{
public:
    // Empties the output (which must be given).
    explicit KRUniqueResultIDCollector(KRResultIDArray* paOut);
    // Appends the pair unless an equal pair (both ids) was collected already.
    void Add(const KRResultID& resultID);

private:
    KRResultIDArray* m_paOut;
    std::unordered_set<unsigned long long> m_setSeen;   // filled once the output is long
};
