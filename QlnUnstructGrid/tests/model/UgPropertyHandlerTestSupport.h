#pragma once

// Support for the property handler tests: the warnings of the grid API's
// logger kept with their level and code location, the same logger with
// warnings switched off, and the schema's validation of a built set (with
// the words the handlers write outside the schema's legal values).

#include "../../../testsupport/AssertTestSupport.h"
#include "../../../testsupport/LogTestSupport.h"

#include "qlnPropertyConvert.h"
#include "qlnPropertySet.h"
#include "qlnPtrRef.h"

#include "KRFxProperties/KROKRFxPropDef.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ugprop {

// Every event of "qln.comp.UnstructGrid" while it lives.
class UgWarnings
{
public:
    UgWarnings() : m_capture("qln.comp.UnstructGrid") {}

    std::vector<std::string> messages() const { return m_capture.messages(); }
    // Each event a warning, logged from the given source file with a
    // function and a line.
    void expectWarningsFrom(const char* sourceFile) const
    {
        for (const zvl::LogEvent& e : m_capture.events())
        {
            EXPECT_EQ(zvl::Logger::LL_WARNING, e.level()) << e.message().toStdString();
            EXPECT_NE(std::string::npos, std::string(e.location().fileName()).find(sourceFile))
                    << e.location().fileName();
            EXPECT_GT(e.location().lineNumber(), 0);
            EXPECT_NE(std::string(), e.location().functionName());
        }
    }

private:
    logtest::CaptureAllLevels m_capture;
};

// The logger at error level (no warnings) while it lives, capturing.
class UgWarningsOff
{
public:
    UgWarningsOff()
        : m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"))),
          m_level(m_logger->level()),
          m_capture("qln.comp.UnstructGrid")
    {
        m_logger->setLevel(zvl::Logger::LL_ERROR);
    }
    ~UgWarningsOff() { m_logger->setLevel(m_level); }
    size_t count() const { return m_capture.events().size(); }

private:
    zvl::ref<zvl::Logger> m_logger;
    int m_level;
    logtest::CaptureLogger m_capture;
};

inline qln::PtrRef<qln::PropertySet> ugSet(const char* classType)
{
    return qln::PtrRef<qln::PropertySet>(new qln::PropertySet(classType));
}

// The schema's complaints about the set, but for those naming one of the
// allowed words.
inline std::vector<std::string> ugSchemaProblems(const qln::PropertySet& set,
                                                 const std::vector<std::string>& allowedWords = {})
{
    zvl::PropertySetCollection collection;
    collection.addPropertySet(qln::PropertyConvert::toZvlPropertySet(set).p());
    std::vector<zvl::String> messages;
    // The messages are the answer: a set is valid exactly when there are none.
    static_cast<void>(KRFxPropDefCollection::validate(collection, &messages));
    std::vector<std::string> problems;
    for (const zvl::String& m : messages)
    {
        const std::string text = m.toStdString();
        bool allowed = false;
        for (const std::string& word : allowedWords)
            if (text.find("Value is '" + word + "'") != std::string::npos) allowed = true;
        if (!allowed) problems.push_back(text);
    }
    return problems;
}

// The keywords under which two sets differ (a value in one only, or two
// values that are not equal).
inline std::set<std::string> ugDifferingKeys(const qln::PropertySet& a, const qln::PropertySet& b)
{
    std::set<std::string> keys;
    for (const qln::Str& key : a.allKeys())
        if (a.value(key) != b.value(key)) keys.insert(key.toStdString());
    for (const qln::Str& key : b.allKeys())
        if (a.value(key) != b.value(key)) keys.insert(key.toStdString());
    return keys;
}

// For each group of keys that belong together: a set holding only that
// group, taken from the full set, is applied to a fresh object; the set
// built from that object then differs from the one built before applying
// in the group's keys (or in those the group names as its effect) only.
struct UgKeyGroup
{
    std::vector<std::string> keys;
    std::set<std::string> effect; // empty: the keys themselves
};

// fresh() makes a fresh object and returns functions that apply a set to it
// and build a set from it.
struct UgTarget
{
    std::function<void(qln::PropertySet*)> apply;
    std::function<qln::PtrRef<qln::PropertySet>()> build;
};

inline void ugExpectEachKeyAlone(const qln::PropertySet& full, const std::vector<UgKeyGroup>& groups,
                                 const std::function<UgTarget()>& fresh)
{
    for (const UgKeyGroup& group : groups)
    {
        const UgTarget target = fresh();
        const qln::PtrRef<qln::PropertySet> before = target.build();
        qln::PtrRef<qln::PropertySet> alone = new qln::PropertySet(full.classType());
        for (const std::string& key : group.keys)
        {
            ASSERT_TRUE(full.hasKey(key)) << key;
            alone->setValue(key, full.value(key));
        }
        target.apply(alone.p());
        const std::set<std::string> expected =
                group.effect.empty() ? std::set<std::string>(group.keys.begin(), group.keys.end()) : group.effect;
        EXPECT_EQ(expected, ugDifferingKeys(*before, *target.build())) << group.keys.front();
    }
}

} // namespace ugprop
