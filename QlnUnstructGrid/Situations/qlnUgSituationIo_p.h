#pragma once

// The documents and data blocks of a stored situation, shared by the folder
// and the archive code: the names both use, the builders of the two XML
// documents and of a set's data block, and their readers. A value's text
// follows C's %g (15 digits for doubles and vectors, 8 for colours, 6 for
// floats) through the locale-independent number formatting, and reads back
// through the locale-independent conversions, so a file means the same
// whatever the process locale.

#include "qlnStr.h"
#include "zvlRef.h"
#include "zvlVariant.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace zvl {
class XmlDocument;
class XmlElement;
} // namespace zvl

namespace qln {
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
    static zvl::ref<zvl::XmlDocument> createElementSetsDocument(const Situation* situation);
    // Geometry id, part id and element index of each item in order.
    static std::vector<int32_t> createElementSetData(const DataElementSet* elementSet);
    static void writePropertyElement(zvl::XmlElement* parent, const qln::Str& key, const zvl::Variant& value);
    static qln::Str typeAsString(DataType type);
    static qln::Str getAsString(const zvl::Variant& value);
    // False (nothing read) when the root "Situation" or its
    // "PropertySetCollection" is missing.
    static bool readBody(zvl::XmlDocument* document, Situation* situation);
    static DataType typeFromString(const qln::Str& text);
    static zvl::Variant createFromStringValue(const qln::Str& text, DataType type);

    // The bytes of one set's data block, fetched by the name its "File"
    // text gives and the "itemCount" of the document (what a folder may
    // read at most); the callee fills the bytes, whole items count.
    using DataBlockFetch = std::function<void(const qln::Str& fileText, int itemCount, std::vector<uint8_t>* bytes)>;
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
