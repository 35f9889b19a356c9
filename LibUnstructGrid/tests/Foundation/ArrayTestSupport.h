#pragma once

// Small helpers for the array tests: build an int array from a list and read
// its items back.

#include "Foundation/KROIntArray.h"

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

// The same for any typed engine array: one from a list, and the items of one
// (none for a null array).
template <class ArrayT, class T>
ArrayT ArrayFromList(const std::vector<T>& values)
{
    ArrayT a;
    for (const T& v : values)
        a.AddGrow(v);
    return a;
}

template <class T, class ArrayT>
std::vector<T> ArrayItems(const ArrayT* pArray)
{
    std::vector<T> v;
    for (int i = 0; pArray && i < pArray->GetNumItems(); ++i)
        v.push_back(pArray->Get(i));
    return v;
}
