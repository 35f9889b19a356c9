// The situation document and the element-set document, built from and read
// into a situation. Readers face files from anywhere: every element they
// walk is checked before use, a missing root or property-set collection
// fails the read as an unparsable document would, vector and colour texts
// of fewer than three numbers give invalid values, and a set's data block
// is walked by whole 12-byte items with negative element indices skipped
// (an index is stored as signed 32 bits and must never widen into a huge
// size_t). The items of a block go into the set with one bulk merge, so an
// ascending block is appended as it stands and a shuffled one costs one
// sort, never an insertion per item.

#include "Situations/qlnUgSituationIo_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataElementSet_p.h"
#include "qlnUgSituation.h"

#include "DataModel/KRODataSets.h"

#include "qlnConvert.h"
#include "qlnPropertyConvert.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"

#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstring>
#include <ctime>
#include <string>

namespace qln {
namespace ug {

namespace {

zvl::String sitDocZvl(const char* name)
{
    return zvl::String(name);
}

zvl::String sitDocZvl(const qln::Str& text)
{
    return qln::Convert::toZvlString(text);
}

qln::Str sitDocStr(const zvl::String& text)
{
    return qln::Convert::toStr(text);
}

// The text of the first child element of that name; empty without one.
qln::Str sitDocChildText(const zvl::XmlElement* parent, const char* name)
{
    const zvl::XmlElement* child = parent->firstChildElement(sitDocZvl(name));
    return child ? sitDocStr(child->valueText()) : qln::Str();
}

qln::Str sitDocAttribute(const zvl::XmlElement* element, const char* name)
{
    return sitDocStr(element->getAttributeString(sitDocZvl(name), zvl::String()));
}

// "year:month:day:hour:minute" of the local time, without leading zeros.
qln::Str sitDocTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return qln::Str();
    return qln::Str("%1:%2:%3:%4:%5")
        .arg(local.tm_year + 1900)
        .arg(local.tm_mon + 1)
        .arg(local.tm_mday)
        .arg(local.tm_hour)
        .arg(local.tm_min);
}

struct SitDocTypeName
{
    zvl::Variant::Type type;
    const char* name;
};

const SitDocTypeName SIT_DOC_TYPE_NAMES[] = {
    {zvl::Variant::INT, "INT"},         {zvl::Variant::UINT, "UINT"},     {zvl::Variant::DOUBLE, "DOUBLE"},
    {zvl::Variant::FLOAT, "FLOAT"},     {zvl::Variant::BOOL, "BOOL"},     {zvl::Variant::VEC3D, "VEC3D"},
    {zvl::Variant::COLOR3F, "COLOR3F"}, {zvl::Variant::STRING, "STRING"}, {zvl::Variant::ARRAY, "ARRAY"},
};

// Three numbers of a vector or colour text, or false (after the failed
// check) when the text holds fewer: the missing pieces are never read.
bool sitDocThreePieces(const qln::Str& text, const char* condition, std::vector<qln::Str>* pieces)
{
    // Runs of spaces separate the numbers: empty pieces are no numbers.
    pieces->clear();
    for (const qln::Str& piece : text.split(" "))
        if (!piece.isEmpty()) pieces->push_back(piece);
    QLNUG_CHECK_AS(pieces->size() == 3, condition, nullptr);
    return pieces->size() >= 3;
}

void sitDocReadPropertySet(const zvl::XmlElement* setElement, qln::PropertySetCollection* collection)
{
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet(sitDocAttribute(setElement, SIT_PROPERTY_SET_NAME));
    for (const zvl::XmlElement* key = setElement->firstChildElement(sitDocZvl(SIT_PROPERTY_KEY)); key;
         key = key->nextSiblingElement())
    {
        const qln::Str name = sitDocAttribute(key, SIT_PROPERTY_NAME);
        const zvl::Variant::Type type = SituationIoPrivate::typeFromString(sitDocAttribute(key, SIT_PROPERTY_TYPE));
        if (type != zvl::Variant::ARRAY)
        {
            set->setValue(name, qln::PropertyConvert::toVariant(
                                    SituationIoPrivate::createFromStringValue(sitDocStr(key->valueText()), type)));
            continue;
        }
        std::vector<zvl::Variant> items;
        for (const zvl::XmlElement* item = key->firstChildElement(sitDocZvl(SIT_PROPERTY_ARRAY_KEY)); item;
             item = item->nextSiblingElement())
        {
            items.push_back(SituationIoPrivate::createFromStringValue(
                sitDocStr(item->valueText()),
                SituationIoPrivate::typeFromString(sitDocAttribute(item, SIT_PROPERTY_TYPE))));
        }
        set->setValue(name, qln::PropertyConvert::toVariant(zvl::Variant(items)));
    }
    collection->addPropertySet(set.p());
}

// The items of a data block into the set: whole 12-byte items, negative
// element indices skipped, one bulk merge.
void sitDocAddItems(const std::vector<uint8_t>& bytes, DataElementSet* set)
{
    KRDataSet* krSet = set->m_pimpl->krSet();
    if (!krSet) return;
    KRDataSetBulkAdd bulk(*krSet);
    const size_t itemCount = bytes.size() / SITUATION_SET_ITEM_BYTES;
    const uint8_t* data = bytes.data();
    for (size_t i = 0; i < itemCount; ++i, data += SITUATION_SET_ITEM_BYTES)
    {
        int32_t values[3];
        std::memcpy(values, data, sizeof(values));
        if (values[2] < 0) continue;
        bulk.Add(KRDataSetItem(values[0], values[1], values[2]));
    }
    bulk.Commit();
}

} // namespace

qln::Str SituationIoPrivate::typeAsString(DataType type)
{
    for (const SitDocTypeName& entry : SIT_DOC_TYPE_NAMES)
        if (entry.type == type) return qln::Str(entry.name);
    return qln::Str("INVALID");
}

SituationIoPrivate::DataType SituationIoPrivate::typeFromString(const qln::Str& text)
{
    for (const SitDocTypeName& entry : SIT_DOC_TYPE_NAMES)
        if (text == entry.name) return entry.type;
    return zvl::Variant::INVALID;
}

qln::Str SituationIoPrivate::getAsString(const zvl::Variant& value)
{
    switch (value.type())
    {
    case zvl::Variant::INT:
        return qln::Str::number(value.getInt());
    case zvl::Variant::UINT:
        return qln::Str(std::to_string(value.getUInt()));
    case zvl::Variant::DOUBLE:
        return qln::Str::number(value.getDouble(), 'g', 15);
    case zvl::Variant::FLOAT:
        return qln::Str::number(static_cast<double>(value.getFloat()), 'g', 6);
    case zvl::Variant::BOOL:
        return qln::Str(value.getBool() ? "true" : "false");
    case zvl::Variant::VEC3D:
    {
        const zvl::Vec3d v = value.getVec3d();
        return qln::Str::number(v.x(), 'g', 15) + " " + qln::Str::number(v.y(), 'g', 15) + " " +
               qln::Str::number(v.z(), 'g', 15);
    }
    case zvl::Variant::COLOR3F:
    {
        const zvl::Color3f c = value.getColor3f();
        return qln::Str::number(static_cast<double>(c.r()), 'g', 8) + " " +
               qln::Str::number(static_cast<double>(c.g()), 'g', 8) + " " +
               qln::Str::number(static_cast<double>(c.b()), 'g', 8);
    }
    case zvl::Variant::STRING:
        return sitDocStr(value.getString());
    default:
        return qln::Str();
    }
}

zvl::Variant SituationIoPrivate::createFromStringValue(const qln::Str& text, DataType type)
{
    std::vector<qln::Str> pieces;
    switch (type)
    {
    case zvl::Variant::INT:
        return zvl::Variant(text.toInt());
    case zvl::Variant::UINT:
        return zvl::Variant(text.toUInt());
    case zvl::Variant::DOUBLE:
        return zvl::Variant(text.toDouble());
    case zvl::Variant::FLOAT:
        return zvl::Variant(text.toFloat());
    case zvl::Variant::BOOL:
        return zvl::Variant(text == "true");
    case zvl::Variant::VEC3D:
        if (!sitDocThreePieces(text, "coordinates.size() == 3", &pieces)) return zvl::Variant();
        return zvl::Variant(zvl::Vec3d(pieces[0].toDouble(), pieces[1].toDouble(), pieces[2].toDouble()));
    case zvl::Variant::COLOR3F:
        if (!sitDocThreePieces(text, "colors.size() == 3", &pieces)) return zvl::Variant();
        return zvl::Variant(zvl::Color3f(pieces[0].toFloat(), pieces[1].toFloat(), pieces[2].toFloat()));
    case zvl::Variant::STRING:
        return zvl::Variant(sitDocZvl(text));
    default:
        // An array inside an array, or an unknown type: no value.
        return zvl::Variant();
    }
}

void SituationIoPrivate::writePropertyElement(zvl::XmlElement* parent, const qln::Str& key, const zvl::Variant& value)
{
    const bool array = value.type() == zvl::Variant::ARRAY;
    zvl::XmlElement* element =
        parent->addChildElement(sitDocZvl(SIT_PROPERTY_KEY), array ? zvl::String() : sitDocZvl(getAsString(value)));
    element->setAttributeString(sitDocZvl(SIT_PROPERTY_NAME), sitDocZvl(key));
    element->setAttributeString(sitDocZvl(SIT_PROPERTY_TYPE), sitDocZvl(typeAsString(value.type())));
    if (!array) return;
    for (const zvl::Variant& item : value.arrayItems())
    {
        zvl::XmlElement* itemElement = element->addChildElement(
            sitDocZvl(SIT_PROPERTY_ARRAY_KEY),
            item.type() == zvl::Variant::ARRAY ? zvl::String() : sitDocZvl(getAsString(item)));
        itemElement->setAttributeString(sitDocZvl(SIT_PROPERTY_TYPE), sitDocZvl(typeAsString(item.type())));
    }
}

zvl::ref<zvl::XmlDocument> SituationIoPrivate::createSituationBodyDocument(Situation* situation)
{
    // Writing always stamps the situation, also one handed over as const.
    situation->setDate(sitDocTimestamp());
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    zvl::XmlElement* root =
        document->createRootElement(sitDocZvl(SIT_ROOT), -1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    root->setAttributeInt(sitDocZvl(SIT_VERSION), 1);
    root->addChildElement(sitDocZvl(SIT_DATE), sitDocZvl(situation->date()));
    root->addChildElement(sitDocZvl(SIT_NAME), sitDocZvl(situation->name()));
    root->addChildElement(sitDocZvl(SIT_DESCRIPTION), sitDocZvl(situation->description()));
    root->addChildElement(sitDocZvl(SIT_MODEL_FILENAME), sitDocZvl(situation->sourceModelFile()));
    zvl::XmlElement* collectionElement = root->addChildElement(sitDocZvl(SIT_PROPERTY_SET_COLLECTION), zvl::String());
    const qln::PropertySetCollection* collection = situation->propertyCollection();
    for (size_t i = 0; collection && i < collection->count(); ++i)
    {
        const qln::PropertySet* set = collection->propertySet(i);
        if (!set) continue;
        const std::vector<qln::Str>& keys = set->allKeys();
        // The documents spell the framework's values; the sets hold the public ones.
        std::vector<zvl::Variant> values;
        values.reserve(set->allValues().size());
        for (const qln::Variant& value : set->allValues()) values.push_back(qln::PropertyConvert::toZvlVariant(value));
        const size_t numKeyValues = keys.size();
        QLNUG_CHECK(numKeyValues == values.size(), nullptr);
        zvl::XmlElement* setElement = collectionElement->addChildElement(sitDocZvl(SIT_PROPERTY_SET), zvl::String());
        setElement->setAttributeString(sitDocZvl(SIT_PROPERTY_SET_NAME), sitDocZvl(set->classType()));
        const size_t pairs = numKeyValues < values.size() ? numKeyValues : values.size();
        for (size_t k = 0; k < pairs; ++k) writePropertyElement(setElement, keys[k], values[k]);
    }
    zvl::XmlElement* userData = root->addChildElement(sitDocZvl(SIT_USER_DATA), zvl::String());
    for (const auto& entry : situation->allUserData())
    {
        zvl::XmlElement* key = userData->addChildElement(sitDocZvl(SIT_USER_DATA_KEY), sitDocZvl(entry.second));
        key->setAttributeString(sitDocZvl(SIT_PROPERTY_NAME), sitDocZvl(entry.first));
    }
    return document;
}

qln::Str SituationIoPrivate::dataBlockName(int setId)
{
    return qln::Str("%1%2.dat").arg(qln::Str(SETS_BASE)).arg(setId);
}

size_t SituationIoPrivate::checkedElementSetCount(const Situation* situation)
{
    const size_t sets = situation->elementSets().size();
    const size_t infos = situation->elementSetInfos().size();
    QLNUG_CHECK_AS(sets == infos, "situation->elementSets().size() == situation->elementSetInfos().size()", nullptr);
    return sets < infos ? sets : infos;
}

zvl::ref<zvl::XmlDocument> SituationIoPrivate::createElementSetsDocument(const Situation* situation)
{
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    zvl::XmlElement* root =
        document->createRootElement(sitDocZvl(SET_ROOT), -1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    const std::vector<const DataElementSet*> sets = situation->elementSets();
    const std::vector<SetInfo> infos = situation->elementSetInfos();
    const size_t count = sets.size() < infos.size() ? sets.size() : infos.size();
    for (size_t i = 0; i < count; ++i)
    {
        const SetInfo& info = infos[i];
        zvl::XmlElement* group = root->addChildElement(sitDocZvl(SET_GROUP), zvl::String());
        group->setAttributeInt(sitDocZvl(SET_ID), info.id());
        group->addChildElement(sitDocZvl(SET_NAME), sitDocZvl(info.name()));
        group->addChildElement(sitDocZvl(SET_DESCRIPTION), sitDocZvl(info.description()));
        zvl::XmlElement* file = group->addChildElement(sitDocZvl(SET_FILE), sitDocZvl(dataBlockName(info.id())));
        const size_t items = sets[i] ? sets[i]->itemCount() : 0;
        file->setAttributeInt(sitDocZvl(SET_ITEMCOUNT), static_cast<int>(items));
    }
    return document;
}

std::vector<int32_t> SituationIoPrivate::createElementSetData(const DataElementSet* elementSet)
{
    std::vector<int32_t> data;
    if (!elementSet) return data;
    const size_t count = elementSet->itemCount();
    data.resize(3 * count);
    for (size_t i = 0; i < count; ++i)
    {
        const DataElementSetItem item = elementSet->item(i);
        data[3 * i] = item.geometryId();
        data[3 * i + 1] = item.partId();
        // Element indices stay below 2^31 (the engine's int).
        data[3 * i + 2] = static_cast<int32_t>(item.elementIndex());
    }
    return data;
}

bool SituationIoPrivate::readBody(zvl::XmlDocument* document, Situation* situation)
{
    const zvl::XmlElement* root = document ? document->getRootElement(sitDocZvl(SIT_ROOT)) : nullptr;
    if (!root) return false;
    const int version = root->getAttributeInt(sitDocZvl(SIT_VERSION), -1);
    QLNUG_CHECK(version != -1, nullptr);
    const zvl::XmlElement* propSetCollElement = root->firstChildElement(sitDocZvl(SIT_PROPERTY_SET_COLLECTION));
    if (!QLNUG_CHECK(propSetCollElement, nullptr)) return false;

    const qln::Str name = sitDocChildText(root, SIT_NAME);
    const qln::Str description = sitDocChildText(root, SIT_DESCRIPTION);
    const qln::Str sourceFile = sitDocChildText(root, SIT_MODEL_FILENAME);
    const qln::Str date = sitDocChildText(root, SIT_DATE);

    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    for (const zvl::XmlElement* setElement = propSetCollElement->firstChildElement(sitDocZvl(SIT_PROPERTY_SET));
         setElement; setElement = setElement->nextSiblingElement())
        sitDocReadPropertySet(setElement, collection.p());

    if (const zvl::XmlElement* userData = root->firstChildElement(sitDocZvl(SIT_USER_DATA)))
    {
        for (const zvl::XmlElement* key = userData->firstChildElement(sitDocZvl(SIT_USER_DATA_KEY)); key;
             key = key->nextSiblingElement())
            situation->setUserData(sitDocAttribute(key, SIT_PROPERTY_NAME), sitDocStr(key->valueText()));
    }

    situation->setName(name);
    situation->setDescription(description);
    situation->setDate(date);
    situation->setSourceModelFile(sourceFile);
    situation->setPropertyCollection(collection.p());
    return true;
}

bool SituationIoPrivate::readElementSets(const zvl::XmlDocument* document, const DataBlockFetch& fetch,
                                         Situation* situation)
{
    const zvl::XmlElement* root = document ? document->getRootElement(sitDocZvl(SET_ROOT)) : nullptr;
    if (!root) return false;
    std::vector<uint8_t> bytes;
    for (const zvl::XmlElement* group = root->firstChildElement(sitDocZvl(SET_GROUP)); group;
         group = group->nextSiblingElement())
    {
        const int id = group->getAttributeInt(sitDocZvl(SET_ID), -1);
        QLNUG_CHECK(id != -1, nullptr);
        const qln::Str name = sitDocChildText(group, SET_NAME);
        const qln::Str description = sitDocChildText(group, SET_DESCRIPTION);
        const zvl::XmlElement* file = group->firstChildElement(sitDocZvl(SET_FILE));
        const qln::Str fileText = file ? sitDocStr(file->valueText()) : qln::Str();
        const int itemCount = file ? file->getAttributeInt(sitDocZvl(SET_ITEMCOUNT), 0) : 0;

        bytes.clear();
        fetch(fileText, itemCount, &bytes);
        qln::PtrRef<DataElementSet> set = new DataElementSet(id);
        sitDocAddItems(bytes, set.p());
        situation->addElementSet(set.p());
        situation->addElementSetInfo(SetInfo(id, name, description));
    }
    return true;
}

} // namespace ug
} // namespace qln
