// The situation document and the element-set document, built from and read
// into a situation. The situation document is written by one walk over the
// situation into either of two sinks, its tree or its text (the text the
// tree would give, written straight), so both hold the same document.
// Readers face files from anywhere: every element they walk is checked
// before use, and what a file gets wrong is a logged format error, never an
// assertion (a host may stop on those): a missing root, version or
// property-set collection fails the read as an unparsable document would,
// an element set without an id is skipped, vector and colour texts of
// fewer than three numbers give invalid values, and a set's data block is
// walked by whole 12-byte items with negative element indices skipped (an
// index is stored as signed 32 bits and must never widen into a huge
// size_t). The items of a block go into the set with one bulk merge, so an
// ascending block is appended as it stands and a shuffled one costs one
// sort, never an insertion per item.

#include "Situations/qlnUgSituationIo_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataElementSet.h"
#include "qlnUgDataElementSet_p.h"
#include "qlnUgLog_p.h"
#include "qlnUgSituation.h"

#include "DataModel/KRODataSets.h"

#include "qlnConvert.h"
#include "qlnPropertyConvert.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"

#include "zvlString.h"
#include "zvlXmlAttributeText.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "zvlXmlTextWriter.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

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
    size_t length;
};

template <size_t N>
constexpr SitDocTypeName sitDocType(zvl::Variant::Type type, const char (&name)[N])
{
    return {type, name, N - 1};
}

const SitDocTypeName SIT_DOC_TYPE_NAMES[] = {
    sitDocType(zvl::Variant::INT, "INT"),         sitDocType(zvl::Variant::UINT, "UINT"),
    sitDocType(zvl::Variant::DOUBLE, "DOUBLE"),   sitDocType(zvl::Variant::FLOAT, "FLOAT"),
    sitDocType(zvl::Variant::BOOL, "BOOL"),       sitDocType(zvl::Variant::VEC3D, "VEC3D"),
    sitDocType(zvl::Variant::COLOR3F, "COLOR3F"), sitDocType(zvl::Variant::STRING, "STRING"),
    sitDocType(zvl::Variant::ARRAY, "ARRAY"),
};

const char* sitDocTypeName(zvl::Variant::Type type)
{
    for (const SitDocTypeName& entry : SIT_DOC_TYPE_NAMES)
        if (entry.type == type) return entry.name;
    return "INVALID";
}

// Three numbers in format 'g' at the precision, separated by one blank.
qln::Str sitDocThreeTexts(double a, double b, double c, int precision)
{
    std::string text = zvl::String::numberText(a, 'g', precision);
    text += ' ';
    text += zvl::String::numberText(b, 'g', precision);
    text += ' ';
    text += zvl::String::numberText(c, 'g', precision);
    return qln::Str(text);
}

// The one report of what a situation document's content gets wrong: a
// reading that holds its errors back reports them later through here, so
// they read exactly as those reported at once.
void sitDocFormatError(const char* message)
{
    QLNUG_LOG_ERROR(zvl::String(message));
}

const char* const SIT_DOC_NO_VERSION = "Situation document without a valid version";
const char* const SIT_DOC_NO_COLLECTION = "Situation document without PropertySetCollection";
const char* const SIT_DOC_SET_WITHOUT_ID = "Element set without a valid id: not read";
const char* const SIT_DOC_VEC3D_NOT_THREE = "Situation value of type VEC3D does not hold three numbers";
const char* const SIT_DOC_COLOR3F_NOT_THREE = "Situation value of type COLOR3F does not hold three numbers";

// The first three numbers of the size bytes of a vector or colour text,
// each read as qln::Str reads it, or false (after the error) when the text
// holds fewer: the missing pieces are never read. A text of more than three
// numbers is an error too, its first three taken. Runs of spaces separate
// the numbers (the text split at " ", empty pieces dropped). With held, the
// error is held there instead of reported.
template <typename T>
bool sitDocThreeNumbers(const char* bytes, size_t size, const char* error, T (*read)(const char*, bool*),
                        T* values, SituationIoPrivate::HeldErrors* held)
{
    std::string piece;
    size_t count = 0;
    for (size_t i = 0; i < size;)
    {
        if (bytes[i] == ' ')
        {
            ++i;
            continue;
        }
        const void* space = std::memchr(bytes + i, ' ', size - i);
        const size_t end = space ? static_cast<size_t>(static_cast<const char*>(space) - bytes) : size;
        if (count < 3)
        {
            piece.assign(bytes + i, end - i);
            values[count] = read(piece.c_str(), nullptr);
        }
        ++count;
        i = end;
    }
    if (count != 3)
    {
        if (held)
            held->push_back(error);
        else
            sitDocFormatError(error);
    }
    return count >= 3;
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
            set->setValue(name, SituationIoPrivate::readValue(type, sitDocStr(key->valueText())));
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

// What the situation document is written into: its tree or its text.
class SitDocSink
{
public:
    virtual ~SitDocSink() = default;
    // The root when no element is open; the root carries the format's
    // namespace.
    virtual void openElement(const char* name) = 0;
    virtual void addAttribute(const char* name, const qln::Str& value) = 0;
    // An attribute whose value is one of the format's names (ASCII).
    virtual void addNameAttribute(const char* name, const char* value) = 0;
    // The open element's text; an empty text adds none.
    virtual void addText(const qln::Str& text) = 0;
    virtual void closeElement() = 0;

    void textElement(const char* name, const qln::Str& text)
    {
        openElement(name);
        addText(text);
        closeElement();
    }
};

class SitDocTreeSink : public SitDocSink
{
public:
    explicit SitDocTreeSink(zvl::XmlDocument* document) : m_document(document) {}
    // Below an element of a document.
    explicit SitDocTreeSink(zvl::XmlElement* parent) : m_document(nullptr) { m_open.push_back(parent); }

    void openElement(const char* name) override
    {
        if (m_open.empty())
            m_open.push_back(m_document->createRootElement(sitDocZvl(name), -1,
                                                           zvl::String(zvl::XmlDocument::formatNamespaceUri())));
        else
            m_open.push_back(m_open.back()->addChildElement(sitDocZvl(name), zvl::String()));
    }
    void addAttribute(const char* name, const qln::Str& value) override
    {
        m_open.back()->setAttributeString(sitDocZvl(name), sitDocZvl(value));
    }
    void addNameAttribute(const char* name, const char* value) override
    {
        m_open.back()->setAttributeString(sitDocZvl(name), sitDocZvl(value));
    }
    void addText(const qln::Str& text) override
    {
        const zvl::String value = sitDocZvl(text);
        if (!value.isEmpty()) m_open.back()->setValueText(value);
    }
    void closeElement() override { m_open.pop_back(); }

private:
    zvl::XmlDocument* m_document;
    std::vector<zvl::XmlElement*> m_open;
};

// Plain ASCII (no zero byte) is stored as it stands; any other text goes
// through the framework string as the tree's elements take it, which mends
// or drops what is no UTF-8, and is stored up to a zero byte.
class SitDocTextSink : public SitDocSink
{
public:
    explicit SitDocTextSink(zvl::XmlTextWriter::Layout layout) : m_writer(layout) {}

    void openElement(const char* name) override
    {
        const bool root = m_depth++ == 0;
        m_writer.openElement(name);
        if (root) m_writer.addAttribute("xmlns", zvl::XmlDocument::formatNamespaceUri());
    }
    void addAttribute(const char* name, const qln::Str& value) override
    {
        m_writer.addAttribute(name, stored(value, nullptr));
    }
    void addNameAttribute(const char* name, const char* value) override { m_writer.addAttribute(name, value); }
    void addText(const qln::Str& text) override
    {
        bool present = false;
        const char* bytes = stored(text, &present);
        if (present) m_writer.addText(bytes);
    }
    void closeElement() override
    {
        --m_depth;
        m_writer.closeElement();
    }
    const std::string& text() const { return m_writer.text(); }

private:
    // The bytes an element stores for the text; *present (when asked) is
    // whether the framework string holds anything.
    const char* stored(const qln::Str& text, bool* present)
    {
        const std::string& bytes = text.toStdString();
        bool plain = true;
        for (const char c : bytes)
            if (static_cast<unsigned char>(c) - 1u >= 0x7Fu) plain = false;
        if (plain)
        {
            if (present) *present = !bytes.empty();
            return bytes.c_str();
        }
        const zvl::String value = sitDocZvl(text);
        const zvl::CharArray utf8 = value.toUtf8();
        m_scratch.assign(utf8.ptr(), utf8.size());
        if (present) *present = !value.isEmpty();
        return m_scratch.c_str();
    }

    zvl::XmlTextWriter m_writer;
    std::string m_scratch;
    int m_depth = 0;
};

void sitDocWriteProperty(SitDocSink& sink, const qln::Str& key, const zvl::Variant& value)
{
    sink.openElement(SIT_PROPERTY_KEY);
    sink.addAttribute(SIT_PROPERTY_NAME, key);
    sink.addNameAttribute(SIT_PROPERTY_TYPE, sitDocTypeName(value.type()));
    if (value.type() == zvl::Variant::ARRAY)
    {
        // An array in an array has no text: its items are not written.
        for (const zvl::Variant& item : value.arrayItems())
        {
            sink.openElement(SIT_PROPERTY_ARRAY_KEY);
            sink.addNameAttribute(SIT_PROPERTY_TYPE, sitDocTypeName(item.type()));
            sink.addText(SituationIoPrivate::getAsString(item));
            sink.closeElement();
        }
    }
    else
    {
        sink.addText(SituationIoPrivate::getAsString(value));
    }
    sink.closeElement();
}

void sitDocWriteBody(const Situation& situation, SitDocSink& sink)
{
    sink.openElement(SIT_ROOT);
    sink.addNameAttribute(SIT_VERSION, "1");
    sink.textElement(SIT_DATE, situation.date());
    sink.textElement(SIT_NAME, situation.name());
    sink.textElement(SIT_DESCRIPTION, situation.description());
    sink.textElement(SIT_MODEL_FILENAME, situation.sourceModelFile());
    sink.openElement(SIT_PROPERTY_SET_COLLECTION);
    const qln::PropertySetCollection* collection = situation.propertyCollection();
    for (size_t i = 0; collection && i < collection->count(); ++i)
    {
        const qln::PropertySet* set = collection->propertySet(i);
        if (!set) continue;
        const std::vector<qln::Str>& keys = set->allKeys();
        const std::vector<qln::Variant>& values = set->allValues();
        const size_t numKeyValues = keys.size();
        QLNUG_CHECK(numKeyValues == values.size(), nullptr);
        sink.openElement(SIT_PROPERTY_SET);
        sink.addAttribute(SIT_PROPERTY_SET_NAME, set->classType());
        // The documents spell the framework's values; the sets hold the
        // public ones.
        const size_t pairs = numKeyValues < values.size() ? numKeyValues : values.size();
        for (size_t k = 0; k < pairs; ++k) sitDocWriteProperty(sink, keys[k], qln::PropertyConvert::toZvlVariant(values[k]));
        sink.closeElement();
    }
    sink.closeElement();
    sink.openElement(SIT_USER_DATA);
    for (const auto& entry : situation.allUserData())
    {
        sink.openElement(SIT_USER_DATA_KEY);
        sink.addAttribute(SIT_PROPERTY_NAME, entry.first);
        sink.addText(entry.second);
        sink.closeElement();
    }
    sink.closeElement();
    sink.closeElement();
}

} // namespace

qln::Str SituationIoPrivate::typeAsString(DataType type)
{
    return qln::Str(sitDocTypeName(type));
}

SituationIoPrivate::DataType SituationIoPrivate::typeFromString(const qln::Str& text)
{
    return typeFromName(text.toStdString().data(), text.size());
}

SituationIoPrivate::DataType SituationIoPrivate::typeFromName(const char* name, size_t length)
{
    for (const SitDocTypeName& entry : SIT_DOC_TYPE_NAMES)
        if (length == entry.length && std::memcmp(name, entry.name, entry.length) == 0) return entry.type;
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
        return sitDocThreeTexts(v.x(), v.y(), v.z(), 15);
    }
    case zvl::Variant::COLOR3F:
    {
        const zvl::Color3f c = value.getColor3f();
        return sitDocThreeTexts(c.r(), c.g(), c.b(), 8);
    }
    case zvl::Variant::STRING:
        return sitDocStr(value.getString());
    default:
        return qln::Str();
    }
}

zvl::Variant SituationIoPrivate::createFromStringValue(const qln::Str& text, DataType type, HeldErrors* held)
{
    switch (type)
    {
    case zvl::Variant::INT:
        return zvl::Variant(text.toInt());
    case zvl::Variant::UINT:
        return zvl::Variant(text.toUInt());
    case zvl::Variant::BOOL:
        return zvl::Variant(text == "true");
    case zvl::Variant::STRING:
        return zvl::Variant(sitDocZvl(text));
    default:
        // The numbers read the text's bytes, as qln::Str's readers do.
        return createFromTextBytes(text.c_str(), text.size(), type, held);
    }
}

zvl::Variant SituationIoPrivate::createFromTextBytes(const char* text, size_t size, DataType type, HeldErrors* held)
{
    switch (type)
    {
    case zvl::Variant::DOUBLE:
        return zvl::Variant(zvl::String::utf8ToDouble(text));
    case zvl::Variant::FLOAT:
        return zvl::Variant(zvl::String::utf8ToFloat(text));
    case zvl::Variant::VEC3D:
    {
        double v[3];
        if (!sitDocThreeNumbers(text, size, SIT_DOC_VEC3D_NOT_THREE, &zvl::String::utf8ToDouble, v, held))
            return zvl::Variant();
        return zvl::Variant(zvl::Vec3d(v[0], v[1], v[2]));
    }
    case zvl::Variant::COLOR3F:
    {
        float c[3];
        if (!sitDocThreeNumbers(text, size, SIT_DOC_COLOR3F_NOT_THREE, &zvl::String::utf8ToFloat, c, held))
            return zvl::Variant();
        return zvl::Variant(zvl::Color3f(c[0], c[1], c[2]));
    }
    case zvl::Variant::INT:
    case zvl::Variant::UINT:
    case zvl::Variant::BOOL:
    case zvl::Variant::STRING:
        return createFromStringValue(qln::Str(std::string(text, size)), type, held);
    default:
        // An array inside an array, or an unknown type: no value.
        return zvl::Variant();
    }
}

void SituationIoPrivate::reportHeldErrors(const HeldErrors& held)
{
    for (const char* error : held) sitDocFormatError(error);
}

bool SituationIoPrivate::isVersionText(const char* text)
{
    bool found = false;
    static_cast<void>(zvl::XmlAttributeText::toInt(text, -1, &found));
    return found;
}

void SituationIoPrivate::writePropertyElement(zvl::XmlElement* parent, const qln::Str& key, const zvl::Variant& value)
{
    SitDocTreeSink sink(parent);
    sitDocWriteProperty(sink, key, value);
}

void SituationIoPrivate::stampDate(Situation* situation)
{
    situation->setDate(sitDocTimestamp());
}

zvl::ref<zvl::XmlDocument> SituationIoPrivate::createSituationBodyDocument(Situation* situation)
{
    // Writing always stamps the situation, also one handed over as const.
    stampDate(situation);
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    SitDocTreeSink sink(document.p());
    sitDocWriteBody(*situation, sink);
    return document;
}

std::string SituationIoPrivate::writeSituationBodyText(const Situation* situation, zvl::XmlTextWriter::Layout layout)
{
    SitDocTextSink sink(layout);
    sitDocWriteBody(*situation, sink);
    return sink.text();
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
    const KRDataSet* krSet = count > 0 ? elementSet->m_pimpl->krSet() : nullptr;
    if (!krSet) return data;
    // The engine's items as they stand: its element indices are the int
    // the block stores (below 2^31).
    const std::vector<KRDataSetItem>& items = krSet->itemSet();
    data.resize(3 * items.size());
    int32_t* out = data.data();
    for (const KRDataSetItem& item : items)
    {
        out[0] = item.GetGeometryID();
        out[1] = item.GetPartID();
        out[2] = item.GetElementIndex();
        out += 3;
    }
    return data;
}

// The engine's items hold the three 32-bit values of a block's item in the
// block's order, so a block is read into them as it stands.
static_assert(sizeof(KRDataSetItem) == SITUATION_SET_ITEM_BYTES && std::is_standard_layout<KRDataSetItem>::value &&
                  std::is_trivially_copyable<KRDataSetItem>::value,
              "an engine item is a block's item");

SituationIoPrivate::SetItems::SetItems(DataElementSet* set, size_t expectedItems)
{
    KRDataSet* krSet = set->m_pimpl->krSet();
    if (!krSet) return;
    m_bulk.reset(new KRDataSetBulkAdd(*krSet));
    m_bulk->Reserve(expectedItems);
}

SituationIoPrivate::SetItems::~SetItems() = default;

void* SituationIoPrivate::SetItems::room(size_t itemCount)
{
    m_room = m_bulk ? m_bulk->Extend(itemCount) : nullptr;
    return m_room;
}

void SituationIoPrivate::SetItems::filled(size_t itemCount)
{
    if (!m_room) return;
    // Items with a negative element index are dropped where they lie (the
    // usual block has none).
    size_t kept = 0;
    while (kept < itemCount && m_room[kept].GetElementIndex() >= 0) ++kept;
    for (size_t i = kept; i < itemCount; ++i)
        if (m_room[i].GetElementIndex() >= 0) m_room[kept++] = m_room[i];
    m_bulk->Filled(kept);
    m_room = nullptr;
}

void SituationIoPrivate::SetItems::add(const uint8_t* bytes, size_t length)
{
    const size_t itemCount = length / SITUATION_SET_ITEM_BYTES;
    void* target = room(itemCount);
    if (!target) return;
    if (itemCount > 0) std::memcpy(target, bytes, itemCount * SITUATION_SET_ITEM_BYTES);
    filled(itemCount);
}

void SituationIoPrivate::addElementSetItems(const uint8_t* bytes, size_t length, DataElementSet* set)
{
    SetItems items(set, length / SITUATION_SET_ITEM_BYTES);
    items.add(bytes, length);
}

qln::Variant SituationIoPrivate::readValue(DataType type, const qln::Str& text, HeldErrors* held)
{
    return qln::PropertyConvert::toVariant(createFromStringValue(text, type, held));
}

void SituationIoPrivate::finishBody(const BodyTexts& texts, qln::PropertySetCollection* collection,
                                    Situation* situation)
{
    situation->setName(texts.name);
    situation->setDescription(texts.description);
    situation->setDate(texts.date);
    situation->setSourceModelFile(texts.sourceFile);
    situation->setPropertyCollection(collection);
}

bool SituationIoPrivate::readBody(zvl::XmlDocument* document, Situation* situation)
{
    const zvl::XmlElement* root = document ? document->getRootElement(sitDocZvl(SIT_ROOT)) : nullptr;
    if (!root) return false;
    // Any integer is a version; the value is not compared with the one
    // written.
    bool versioned = false;
    static_cast<void>(root->getAttributeInt(sitDocZvl(SIT_VERSION), -1, &versioned));
    if (!versioned)
    {
        sitDocFormatError(SIT_DOC_NO_VERSION);
        return false;
    }
    const zvl::XmlElement* propSetCollElement = root->firstChildElement(sitDocZvl(SIT_PROPERTY_SET_COLLECTION));
    if (!propSetCollElement)
    {
        sitDocFormatError(SIT_DOC_NO_COLLECTION);
        return false;
    }

    BodyTexts texts;
    texts.name = sitDocChildText(root, SIT_NAME);
    texts.description = sitDocChildText(root, SIT_DESCRIPTION);
    texts.sourceFile = sitDocChildText(root, SIT_MODEL_FILENAME);
    texts.date = sitDocChildText(root, SIT_DATE);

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
    finishBody(texts, collection.p(), situation);
    return true;
}

bool SituationIoPrivate::readElementSets(const zvl::XmlDocument* document, const DataBlockFetch& fetch,
                                         Situation* situation)
{
    const zvl::XmlElement* root = document ? document->getRootElement(sitDocZvl(SET_ROOT)) : nullptr;
    if (!root) return false;
    for (const zvl::XmlElement* group = root->firstChildElement(sitDocZvl(SET_GROUP)); group;
         group = group->nextSiblingElement())
    {
        // -1 is no id: a set info of that id is not valid.
        const int id = group->getAttributeInt(sitDocZvl(SET_ID), -1);
        if (id == -1)
        {
            sitDocFormatError(SIT_DOC_SET_WITHOUT_ID);
            continue;
        }
        const qln::Str name = sitDocChildText(group, SET_NAME);
        const qln::Str description = sitDocChildText(group, SET_DESCRIPTION);
        const zvl::XmlElement* file = group->firstChildElement(sitDocZvl(SET_FILE));
        const qln::Str fileText = file ? sitDocStr(file->valueText()) : qln::Str();
        const int itemCount = file ? file->getAttributeInt(sitDocZvl(SET_ITEMCOUNT), 0) : 0;

        qln::PtrRef<DataElementSet> set = new DataElementSet(id);
        fetch(fileText, itemCount, set.p());
        situation->addElementSet(set.p());
        situation->addElementSetInfo(SetInfo(id, name, description));
    }
    return true;
}

} // namespace ug
} // namespace qln
