#pragma once

// Helpers of the database tests: int lists in and out of engine arrays,
// records made in one line, adding to an owning list without leaking when
// the list refuses the record by a thrown assertion, and a check for
// assertions that carry a message instead of a condition.

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dbtest {

inline KRIntArray Ints(std::initializer_list<int> values)
{
    KRIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

inline KRIntArray Ints(const std::vector<int>& values)
{
    KRIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

inline KRStringArray Strings(std::initializer_list<const char*> values)
{
    KRStringArray a;
    for (const char* psz : values)
        a.AddGrow(KRString(psz));
    return a;
}

inline std::vector<int> Vec(const KRIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(a.Get(i));
    return v;
}

inline std::vector<int> Vec(const KRIntArray* pa)
{
    return pa ? Vec(*pa) : std::vector<int>{};
}

inline std::string Narrow(const KRString& s)
{
    return s.IsNull() ? std::string("<null>") : std::string(s.ShortChar());
}

inline std::vector<std::string> Names(const KRStringArray& a)
{
    std::vector<std::string> v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.push_back(Narrow(a.Get(i)));
    return v;
}

// Adds a new record to the list; the list owns it once Add returns.
template <class List, class Record>
Record* AddOwned(List& list, std::unique_ptr<Record> pRecord)
{
    Record* p = pRecord.get();
    list.Add(p);
    pRecord.release();
    return p;
}

template <class Record>
std::unique_ptr<Record> WithID(int iID)
{
    auto p = std::make_unique<Record>();
    p->SetID(iID);
    return p;
}

// Runs the call under the throw action and checks that it fails with the
// message.
template <class Fn>
void ExpectAssertMessage(Fn fn, const std::string& msg)
{
    try
    {
        fn();
        ADD_FAILURE() << "no assertion with message " << msg;
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(0u, std::string(e.what()).find(msg)) << e.what();
    }
}

} // namespace dbtest
