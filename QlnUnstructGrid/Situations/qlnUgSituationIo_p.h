#pragma once

// The documents and data blocks of a stored situation, shared by the folder
// and the archive code: the names both use, the builders of the two XML
// documents and of a set's data block, and their readers. A value's text
// follows C's %g (15 digits for doubles and vectors, 8 for colours, 6 for
// floats) through the locale-independent number formatting, and reads back
// through the locale-independent conversions, so a file means the same
// whatever the process locale.
//
// The situation document can be long (ten thousand property sets take a few
// megabytes), so the writers write its text straight from the situation
// (writeSituationBodyText: the bytes its tree would give) and the readers
// first try the direct reading of such a text (readBodyText), leaving the
// parser and readBody to any other document.

#include "KRFx/KROKRFxImageJpeg.h"

#include "qlnStr.h"
#include "qlnVariant.h"
#include "zvlRef.h"
#include "zvlVariant.h"
#include "zvlXmlTextWriter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KRDataSetBulkAdd;
class KRDataSetItem;

namespace zvl {
class XmlDocument;
class XmlElement;
} // namespace zvl

namespace qln {

class PropertySetCollection;

namespace ug {

class DataElementSet;
class Situation;

constexpr const char* MAIN_FILENAME = "Situation.xml";
constexpr const char* SETS_FILE = "ElementSets.xml";
constexpr const char* IMAGE_FILE = "Snapshot.png";
constexpr const char* SETS_BASE = "ElementSetData";
constexpr const char* SIT_ROOT = "Situation";
constexpr const char* SET_ROOT = "ElementSets";
constexpr const char* SIT_VERSION = "version";
constexpr const char* SET_GROUP = "ElementSet";
constexpr const char* SIT_DATE = "timestamp";
constexpr const char* SET_ID = "id";
constexpr const char* SIT_NAME = "Name";
constexpr const char* SET_NAME = "Name";
constexpr const char* SIT_DESCRIPTION = "Description";
constexpr const char* SET_DESCRIPTION = "Description";
constexpr const char* SIT_MODEL_FILENAME = "SourceFilename";
constexpr const char* SET_FILE = "File";
constexpr const char* SIT_PROPERTY_SET_COLLECTION = "PropertySetCollection";
constexpr const char* SET_ITEMCOUNT = "itemCount";
constexpr const char* SIT_PROPERTY_SET = "PropertySet";
constexpr const char* SIT_PROPERTY_SET_NAME = "classType";
constexpr const char* SIT_PROPERTY_KEY = "PropertyKey";
constexpr const char* SIT_PROPERTY_NAME = "name";
constexpr const char* SIT_PROPERTY_TYPE = "type";
constexpr const char* SIT_PROPERTY_ARRAY_KEY = "ArrayKey";
constexpr const char* SIT_USER_DATA = "UserData";
constexpr const char* SIT_USER_DATA_KEY = "UserDataKey";

// One item of a set's data block: geometry id, part id, element index.
const size_t SITUATION_SET_ITEM_BYTES = 12;
// Most pixels of a snapshot a reader takes (16 megapixels, a thumbnail's
// cap): more than any view's picture, far less than a forged header
// declares.
const long long SITUATION_SNAPSHOT_MAX_PIXELS = KRFxImageJpeg::MAX_SNAPSHOT_PIXELS;

class SituationIoPrivate
{
public:
    using DataType = zvl::Variant::Type;

    // The four operations of SituationIo.
    static bool readFolder(Situation* situation, const qln::Str& folder);
    static bool writeFolder(const Situation* situation, const qln::Str& folder);
    static bool readArchiveFile(Situation* situation, const qln::Str& fileName);
    static bool writeArchiveFile(const Situation* situation, const qln::Str& fileName);

    // Builds the situation document and stamps the situation's date.
    static zvl::ref<zvl::XmlDocument> createSituationBodyDocument(Situation* situation);
    // Sets the situation's date to the time of writing, as every write does.
    static void stampDate(Situation* situation);
    // The text of the situation document of the situation as it stands (its
    // date as set, not stamped): the bytes createSituationBodyDocument's tree
    // saves (file layout) or gives as raw data.
    static std::string writeSituationBodyText(const Situation* situation, zvl::XmlTextWriter::Layout layout);
    static zvl::ref<zvl::XmlDocument> createElementSetsDocument(const Situation* situation);
    // Geometry id, part id and element index of each item in order.
    static std::vector<int32_t> createElementSetData(const DataElementSet* elementSet);
    static void writePropertyElement(zvl::XmlElement* parent, const qln::Str& key, const zvl::Variant& value);
    static qln::Str typeAsString(DataType type);
    static qln::Str getAsString(const zvl::Variant& value);
    // False (nothing read) when the root "Situation" is missing, or after
    // a logged format error when its "version" or "PropertySetCollection"
    // is.
    static bool readBody(zvl::XmlDocument* document, Situation* situation);
    static DataType typeFromString(const qln::Str& text);
    // The same for the bytes of a name.
    static DataType typeFromName(const char* name, size_t length);
    // The format errors of value texts (their messages) held back by a
    // reading that reports nothing before it knows it keeps what it read,
    // then logged in their order by reportHeldErrors.
    using HeldErrors = std::vector<const char*>;
    // The value of a text of that type; a format error is logged, or held
    // in held when given.
    static zvl::Variant createFromStringValue(const qln::Str& text, DataType type, HeldErrors* held = nullptr);
    // The same of the size bytes at text, which a zero byte follows: the
    // bytes the framework string would hold.
    static zvl::Variant createFromTextBytes(const char* text, size_t size, DataType type, HeldErrors* held);
    static void reportHeldErrors(const HeldErrors& held);
    // Whether the text of a "version" attribute (null when there is none)
    // is one: any integer.
    static bool isVersionText(const char* text);

    // Reads a situation document's text straight into the situation when it
    // has the form this system's writers give it (either layout), reading
    // and reporting what readBody would read and report from its tree; false,
    // with nothing read or reported, for any other text (one the writers do
    // not make: other white space, comments or entities, another order), which
    // the parser and readBody then read.
    static bool readBodyText(const char* text, size_t length, Situation* situation);
    // What the readers take from a situation document, in readBody's order:
    // the value of a scalar key from its type and text, and the last step,
    // which hands the texts and the collection to the situation.
    static qln::Variant readValue(DataType type, const qln::Str& text, HeldErrors* held = nullptr);
    struct BodyTexts
    {
        qln::Str name;
        qln::Str description;
        qln::Str sourceFile;
        qln::Str date;
    };
    static void finishBody(const BodyTexts& texts, qln::PropertySetCollection* collection, Situation* situation);

    // One set's data block, fetched by the name its "File" text gives and
    // the "itemCount" of the document (what a folder may read at most); the
    // callee adds the block's items to the set (addElementSetItems).
    using DataBlockFetch = std::function<void(const qln::Str& fileText, int itemCount, DataElementSet* set)>;
    // The items of a data block into the set: whole 12-byte items, negative
    // element indices skipped, one bulk merge.
    static void addElementSetItems(const uint8_t* bytes, size_t length, DataElementSet* set);
    // The same for a block whose bytes come in pieces of whole items: they
    // are added as they come and merged once, when the adding ends. A piece
    // is either handed over (add) or read straight into the set: room gives
    // where that many items go (null without a set to add to), filled then
    // takes the first that many of them.
    class SetItems
    {
    public:
        // expectedItems: room made for that many items.
        SetItems(DataElementSet* set, size_t expectedItems);
        ~SetItems();
        SetItems(const SetItems&) = delete;
        SetItems& operator=(const SetItems&) = delete;
        void add(const uint8_t* bytes, size_t length);
        void* room(size_t itemCount);
        void filled(size_t itemCount);

    private:
        std::unique_ptr<KRDataSetBulkAdd> m_bulk;
        KRDataSetItem* m_room = nullptr;
    };
    // Reads every "ElementSet" of a parsed element-set document, appending
    // the sets and their infos to the situation; false when the root is not
    // "ElementSets".
    static bool readElementSets(const zvl::XmlDocument* document, const DataBlockFetch& fetch, Situation* situation);
    // The data block name of a set id: "ElementSetData<id>.dat".
    static qln::Str dataBlockName(int setId);
    // The situation's sets with their infos, up to the shorter of the two
    // lists (asserted equal).
    static size_t checkedElementSetCount(const Situation* situation);
};

} // namespace ug
} // namespace qln
