/*
 * Builds legacy property trees with their database meta data in memory, converts them and renders
 * the results as text for comparison. A test fills a LegacyTree through Add, AddScalar and
 * AddVector and then usually calls ConvertChecked, which runs both conversion routes of
 * KRFxLegacyPropertyConverter on the same input and requires equal output. The text functions
 * nest: CollectionText calls SetText for each set, and SetText calls VariantText for each value.
 * ExpectFields uses the same value text, so types count in its comparisons too.
 */
#pragma once

// Small legacy trees built in the test, and the converted property sets
// compared key by key.

#include "Foundation/KROColor.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIdentifiers.h"
#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlMatrix4.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlVariant.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace legacyconvtest {

// A root with direct child groups, and the meta data of the database.
class LegacyTree
{
public:
    LegacyTree() : m_pRoot(new KRLegacyPropertyGroupAPI)
    {
        m_pRoot->SetClassType(KR_CT_VIEW_CASE);
        m_pRoot->SetID(1);
    }

    // A child group of the class with the given leading context entries.
    KRLegacyPropertyGroupAPI& Add(int iClassType, const std::vector<int>& aiContext = {})
    {
        // The local ref ends with this call, so the returned reference stays usable because the
        // group belongs to the root's tree; it must not be used after the LegacyTree is gone.
        zvl::ref<KRLegacyPropertyGroupAPI> pGroup(new KRLegacyPropertyGroupAPI);
        pGroup->SetClassType(iClassType);
        // The position in the list is the context index: {7, 3} sets context 0 to 7 and context 1
        // to 3, and an empty list sets none.
        for (size_t i = 0; i < aiContext.size(); ++i) pGroup->SetContext(static_cast<int>(i), aiContext[i]);
        m_pRoot->AddGroup(pGroup.p());
        return *pGroup;
    }
    void AddScalar(int iID) { AddResult(m_meta.GetScalars(), iID); }
    void AddVector(int iID) { AddResult(m_meta.GetVectors(), iID); }

    const KRLegacyPropertyGroupAPI& Root() const { return *m_pRoot; }
    const KRDatabaseMetaData& Meta() const { return m_meta; }

    zvl::ref<zvl::PropertySetCollection> ConvertIndexed() const
    {
        // Each conversion uses a new converter, so nothing is carried over from an earlier run and
        // a tree can be extended and converted again.
        return KRFxLegacyPropertyConverter(*m_pRoot, m_meta).convertToKRFx3Properties();
    }
    zvl::ref<zvl::PropertySetCollection> ConvertWalking() const
    {
        return KRFxLegacyPropertyConverter(*m_pRoot, m_meta).convertByWalkingGroups();
    }

private:
    static void AddResult(KRDataResultInfoINPArray& list, int iID)
    {
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        // Just the id is set; the other fields of the result stay as constructed, so a test cannot
        // rely on names or the like.
        pInfo->SetID(iID);
        list.Add(pInfo);
    }

    zvl::ref<KRLegacyPropertyGroupAPI> m_pRoot;
    KRDatabaseMetaData m_meta;
};

inline zvl::Color3f Bytes(unsigned char r, unsigned char g, unsigned char b)
{
    // Goes through the library's own conversion, so that tests can state colours in bytes without
    // repeating its arithmetic.
    return KRZvlConvertApi::toColor3f(KRByteColor(r, g, b));
}

inline std::string VariantText(const zvl::Variant& value)
{
    std::ostringstream out;
    // 17 significant digits are enough to tell any two different doubles apart; the default of 6
    // would make close values look equal.
    out.precision(17);
    // The type name comes first so that an INT 1 and a UINT 1 give different texts.
    out << zvl::Variant::typeName(value.type()) << ":";
    switch (value.type())
    {
    case zvl::Variant::INT: out << value.getInt(); break;
    case zvl::Variant::UINT: out << value.getUInt(); break;
    case zvl::Variant::DOUBLE: out << value.getDouble(); break;
    case zvl::Variant::FLOAT: out << value.getFloat(); break;
    case zvl::Variant::BOOL: out << (value.getBool() ? "true" : "false"); break;
    case zvl::Variant::VEC3D:
        out << value.getVec3d().x() << "," << value.getVec3d().y() << "," << value.getVec3d().z();
        break;
    case zvl::Variant::COLOR3F:
        out << value.getColor3f().r() << "," << value.getColor3f().g() << "," << value.getColor3f().b();
        break;
    case zvl::Variant::STRING: out << value.getString().toStdString(); break;
    case zvl::Variant::ARRAY:
        out << "[";
        // Recursive, so each item has its own type prefix and nested arrays work; an empty array
        // gives "[]".
        for (const zvl::Variant& item : value.arrayItems()) out << VariantText(item) << ";";
        out << "]";
        break;
    // A type without a case above leaves just its name and the colon, so such values are compared
    // by type alone.
    default: break;
    }
    return out.str();
}

// One line per set: its class type, then key=value in key order.
inline std::string SetText(const zvl::PropertySet& set)
{
    std::string text = set.classType().toStdString() + " {";
    for (size_t i = 0; i < set.count(); ++i)
        text += " " + set.allKeys()[i].toStdString() + "=" + VariantText(set.allValues()[i]);
    return text + " }";
}

inline std::string CollectionText(const zvl::PropertySetCollection& collection)
{
    std::string text;
    // Follows the order of the collection, so two collections with the same sets in a different
    // order give different texts.
    for (size_t i = 0; i < collection.count(); ++i) text += SetText(*collection.propertySet(i)) + "\n";
    return text;
}

inline std::vector<std::string> ClassTypes(const zvl::PropertySetCollection& collection)
{
    std::vector<std::string> types;
    for (size_t i = 0; i < collection.count(); ++i)
        types.push_back(collection.propertySet(i)->classType().toStdString());
    return types;
}

using Fields = std::vector<std::pair<std::string, zvl::Variant>>;

// The set holds exactly these keys with these values (any order).
inline void ExpectFields(const zvl::PropertySet* pSet, const Fields& fields)
{
    // A fatal failure leaves this helper but not the calling test, which goes on with its next
    // statement.
    ASSERT_NE(pSet, nullptr);
    // Equal counts plus the presence of each listed key make the match exact, provided that fields
    // names no key twice.
    EXPECT_EQ(pSet->count(), fields.size()) << SetText(*pSet);
    for (const auto& field : fields)
    {
        const zvl::String key(field.first.c_str());
        EXPECT_TRUE(pSet->hasKey(key)) << field.first << " missing in " << SetText(*pSet);
        EXPECT_EQ(VariantText(pSet->value(key)), VariantText(field.second)) << field.first;
    }
}

// The first set of the class, or null.
inline const zvl::PropertySet* FirstSet(const zvl::PropertySetCollection& collection, const char* pszClassType)
{
    return collection.firstPropertySetOfType(zvl::String(pszClassType));
}

inline zvl::Variant IntList(const std::vector<int>& aiValues)
{
    std::vector<zvl::Variant> items;
    // Each int becomes an INT variant, so the result does not match an array holding UINT items of
    // the same values.
    for (int i : aiValues) items.emplace_back(i);
    return zvl::Variant(items);
}

using GroupSetup = std::function<void(KRLegacyPropertyGroupAPI&)>;

// The indexed conversion, checked against the walking one.
inline zvl::ref<zvl::PropertySetCollection> ConvertChecked(const LegacyTree& tree)
{
    zvl::ref<zvl::PropertySetCollection> pIndexed = tree.ConvertIndexed();
    // A mismatch is reported without ending the test, and the indexed result is returned in either
    // case for the caller's own checks.
    EXPECT_EQ(CollectionText(*pIndexed), CollectionText(*tree.ConvertWalking()));
    return pIndexed;
}

} // namespace legacyconvtest
