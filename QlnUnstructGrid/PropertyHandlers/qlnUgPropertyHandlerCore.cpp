// The checked access of every property handler to its set (see
// qlnUgPropertyHandlerCore_p.h): the table of definitions with keywords
// made once, the class-type check at binding and the type check on writing.

#include "PropertyHandlers/qlnUgPropertyHandlerCore_p.h"

#include "qlnUgCheck_p.h"

#include "qlnConvert.h"
#include "qlnPropertyConvert.h"

#include "zvlAssert.h"

#include <utility>

namespace qln {
namespace ug {
namespace internal {

// Copies the invalid definition, because definition() returns a reference to it long after the
// argument may be gone.
PropertyKeyTable::PropertyKeyTable(const KRFxPropDef* const* definitions, size_t count, const KRFxPropDef& invalid)
    : m_definitions(definitions, definitions + count), m_invalid(invalid)
{
    m_keywords.reserve(count);
    // Filled in the order of the definitions, so one index serves both lists.
    for (const KRFxPropDef* definition : m_definitions) m_keywords.emplace_back(definition->keyword());
}

const KRFxPropDef& PropertyKeyTable::definition(int key) const
{
    // With 14 definitions, keys 0 to 13 pass. The sign is tested before the cast, which would turn
    // -1 into a huge index.
    if (key >= 0 && static_cast<size_t>(key) < m_definitions.size()) return *m_definitions[static_cast<size_t>(key)];
    ZVL_FAIL_MSG("Unhandled property enum");
    return m_invalid;
}

const Str* PropertyKeyTable::keyword(int key) const
{
    return key >= 0 && static_cast<size_t>(key) < m_keywords.size() ? &m_keywords[static_cast<size_t>(key)] : nullptr;
}

void PropertyHandlerCore::bind(PropertySet* propSet, const Str& classType)
{
    // The null test comes first, so classType() is never called on a null set. After a failure
    // m_propSet keeps what it held, which is null for a new handler.
    if (QLNUG_CHECK_AS(propSet && propSet->classType() == classType, "propSet && isValidPropertySet(*propSet)", nullptr))
        m_propSet = propSet;
}

Variant PropertyHandlerCore::value(int key) const
{
    // Called only for its assertion on an unknown key; keyword() reports such a key by a silent
    // null.
    m_keys.definition(key);
    const Str* keyword = m_keys.keyword(key);
    return keyword && m_propSet.notNull() ? m_propSet->value(*keyword) : Variant();
}

const Variant& PropertyHandlerCore::storedValue(int key) const
{
    // Static, so that the returned reference still refers to a living object after the call.
    static const Variant kUgNoStoredValue;
    m_keys.definition(key);
    const Str* keyword = m_keys.keyword(key);
    const Variant* stored = keyword && m_propSet.notNull() ? m_propSet->findValue(*keyword) : nullptr;
    return stored ? *stored : kUgNoStoredValue;
}

Variant PropertyHandlerCore::keywordValue(const Str& keyword) const
{
    return m_propSet.notNull() ? m_propSet->value(keyword) : Variant();
}

void PropertyHandlerCore::setValue(int key, Variant data)
{
    const KRFxPropDef& definition = m_keys.definition(key);
    const Str* keyword = m_keys.keyword(key);
    // An exact match of types, with no conversion: an int offered for a double definition is
    // refused. The check also runs when no set is bound.
    if (!QLNUG_CHECK_AS(data.type() == PropertyConvert::toVariantType(definition.valueType()),
                        "data.type() == PropertyConvert::toVariantType(propDef.valueType())", nullptr))
        return;
    // An unknown key has no keyword, so nothing is stored even if its type matched the invalid
    // definition's.
    if (keyword && m_propSet.notNull()) m_propSet->setValue(*keyword, std::move(data));
}

bool PropertyHandlerCore::decodeResultId(int* resultId) const
{
    if (!QLNUG_CHECK(resultId, nullptr)) return false;
    // Relies on the handler's first definition being the result id; a handler whose key 0 means
    // something else must not use this pair.
    const Variant context = value(0);
    if (!context.isValid()) return false;
    *resultId = context.getInt();
    return true;
}

// Goes through setValue, so key 0 must be defined with the integer type or nothing is stored.
void PropertyHandlerCore::encodeResultId(int resultId) { setValue(0, Variant(resultId)); }

Str propertyWordOf(const Variant& value, bool lowerCase)
{
    return lowerCase ? value.stringValue().toLower() : value.stringValue();
}

std::vector<int> propertyIntsOf(const Variant& value)
{
    std::vector<int> ints;
    ints.reserve(value.arrayItems().size());
    for (const Variant& item : value.arrayItems()) ints.push_back(item.getInt());
    return ints;
}

Variant propertyIntArray(const std::vector<int>& ints)
{
    std::vector<Variant> items;
    items.reserve(ints.size());
    for (int i : ints) items.emplace_back(i);
    return Variant(items);
}

} // namespace internal
} // namespace ug
} // namespace qln
