#pragma once

// What every property handler shares, written once. A handler binds to one
// property set of its schema class and reads and writes the set's values by
// its own key enumeration; each key stands for one definition of the KRFx
// property schema, which gives the keyword the value sits under and the one
// type it must have.
//
// A handler's private class keeps a constant table from key to definition
// (PropertyKeyTable). The table also holds each keyword as a public text,
// made once on first use, so that reading or writing a key copies no text
// and allocates nothing beyond what the set itself does. PropertyHandlerCore
// holds the shared reference to the set and does the checks: the class type
// at binding, the key against the table, the value's type against the
// definition's. After a failed check under the "continue" assertion action
// the handler stays safe: it reads invalid values and stores nothing.
//
// The applying side never fails: words are looked up in constant tables
// (PropertyWord), an unknown word is warned about on "qln.comp.UnstructGrid"
// and replaced by the handler's fallback.

#include "qlnUgLog_p.h"

#include "qlnPropertySet.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnVariant.h"

#include "KRFxProperties/KROKRFxPropDef.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {
namespace internal {

// The definitions of one handler's keys, in key order.
class PropertyKeyTable
{
public:
    template <size_t N>
    PropertyKeyTable(const KRFxPropDef* const (&definitions)[N], const KRFxPropDef& invalid)
        : PropertyKeyTable(definitions, N, invalid)
    {
    }

    size_t count() const { return m_definitions.size(); }
    // The definition of the key; a key outside the table fails the
    // assertion "Unhandled property enum" and gives the invalid definition.
    const KRFxPropDef& definition(int key) const;
    // The key's keyword as public text; null for a key outside the table.
    const Str* keyword(int key) const;

private:
    PropertyKeyTable(const KRFxPropDef* const* definitions, size_t count, const KRFxPropDef& invalid);

    std::vector<const KRFxPropDef*> m_definitions;
    std::vector<Str> m_keywords;
    KRFxPropDef m_invalid;
};

// The bound set and the checked access to it.
class PropertyHandlerCore
{
public:
    explicit PropertyHandlerCore(const PropertyKeyTable& keys) : m_keys(keys) {}

    // Asserts "propSet && isValidPropertySet(*propSet)" (the set's class
    // type must equal the handler's exactly); keeps the set only when it
    // passes.
    void bind(PropertySet* propSet, const Str& classType);
    bool isBound() const { return m_propSet.notNull(); }

    const PropertyKeyTable& keys() const { return m_keys; }

    // The set's value under the key's keyword; invalid when the set holds
    // none (or the handler is not bound, or the key is unknown).
    Variant value(int key) const;
    // The set's own value under the key's keyword, without a copy (for long
    // lists); an invalid value when value() would give one. Valid until the
    // set changes.
    const Variant& storedValue(int key) const;
    // The set's value under a keyword of the schema class that has no key
    // of the handler (read, never written); invalid as value() is.
    Variant keywordValue(const Str& keyword) const;
    // Stores the value under the key's keyword, replacing an earlier one.
    // Asserts that the value has the definition's type (an array is not
    // looked into); a value that fails is not stored.
    void setValue(int key, Variant data);

    // The result-id context, key 0: false, leaving *resultId, when the set
    // holds none. Asserts "resultId".
    bool decodeResultId(int* resultId) const;
    void encodeResultId(int resultId);

private:
    const PropertyKeyTable& m_keys;
    PtrRef<PropertySet> m_propSet;
};

// One word of a keyword table and the enumeration value it stands for.
struct PropertyWord
{
    const char* word;
    int value;
};

// The value of the word; false, leaving *value, when the word is not in the
// table. Compares exactly; a caller that matches without regard to case
// lower-cases the word first.
template <size_t N>
bool propertyWordToValue(const PropertyWord (&table)[N], const Str& word, int* value)
{
    for (const PropertyWord& entry : table)
        if (word == entry.word)
        {
            *value = entry.value;
            return true;
        }
    return false;
}

// The word of the value; the fallback word when the value is not in the
// table.
template <size_t N>
const char* propertyValueToWord(const PropertyWord (&table)[N], int value, const char* fallback)
{
    for (const PropertyWord& entry : table)
        if (entry.value == value) return entry.word;
    return fallback;
}

// Logs "Unknown value for <KEY>." on "qln.comp.UnstructGrid" (a warning,
// with the caller's code location, when warnings are enabled).
#define QLNUG_WARN_UNKNOWN_VALUE(keyName) QLNUG_LOG_WARNING(zvl::String("Unknown value for " keyName "."))

// A word of the set's value: lower-cased for the keys that match without
// regard to case.
Str propertyWordOf(const Variant& value, bool lowerCase);

// The items of an array value read as ints, in order (a list of ids).
std::vector<int> propertyIntsOf(const Variant& value);
// An array value of INT items.
Variant propertyIntArray(const std::vector<int>& ints);

} // namespace internal
} // namespace ug
} // namespace qln

// The operations every handler class H offers in the same way, defined once:
// construction on a set, the class type and its check, and the keyed access.
// The private class is H##Private, built on PropertyHandlerCore over the
// schema class S.
#define QLNUG_PROPERTY_HANDLER_COMMON(H, S)                                                                          \
    H::H(qln::PropertySet* propSet) : m_pimpl(new H##Private) { m_pimpl->bind(propSet, propertySetClassType()); }     \
    QLNUG_PROPERTY_HANDLER_ACCESS(H, S)

// All of the common operations but the constructor, for a handler that
// takes more than the set.
#define QLNUG_PROPERTY_HANDLER_ACCESS(H, S)                                                                          \
    H::~H() = default;                                                                                                \
    qln::Str H::propertySetClassType() { return qln::Str(KRFxPropClassDef<S>::classType()); }                         \
    bool H::isValidPropertySet(const qln::PropertySet& propSet) { return propSet.classType() == propertySetClassType(); } \
    qln::Variant H::propertyValue(PropertyKey key) const { return m_pimpl->value(key); }                              \
    void H::setPropertyValue(PropertyKey key, const qln::Variant& data) { m_pimpl->setValue(key, data); }

// The result-id context of the handlers that describe one result's settings.
#define QLNUG_PROPERTY_HANDLER_RESULT_CONTEXT(H)                                                 \
    bool H::decodeContext(int* resultId) const { return m_pimpl->decodeResultId(resultId); } \
    void H::encodeContext(int resultId) { m_pimpl->encodeResultId(resultId); }

// The key table of a handler's private class P, from its array of
// definitions in key order, over the schema class S.
#define QLNUG_PROPERTY_KEY_TABLE(P, S, definitions)                                                                   \
    const qln::ug::internal::PropertyKeyTable& P::keyTable()                                                         \
    {                                                                                                                 \
        static const qln::ug::internal::PropertyKeyTable table(definitions, KRFxPropDefTempl<S>::createInvalidPropDef()); \
        return table;                                                                                                 \
    }                                                                                                                 \
    KRFxPropDef P::keyEnumToPropDef(PropertyKey key) { return keyTable().definition(key); }
