#pragma once

// Small helpers for the array tests: build an int array from a list and read
// its items back.

#include "KROIntArray.h"

#include <vector>

inline std::vector<int> Items(const KRIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a[i]);
    return v;
}

inline KRIntArray FromList(const std::vector<int>& values)
{
    KRIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}
