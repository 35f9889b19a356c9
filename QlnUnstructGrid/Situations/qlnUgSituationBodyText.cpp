// The situation document read straight from its text. A document of ten
// thousand property sets is a few megabytes; parsing it into a tree and
// walking the tree costs several allocations per element, so the readers
// first scan the text for the form the writers give it (either layout: one
// element per line, indented by four blanks or a tab a level; the elements,
// attributes and their order as written; texts and values escaped by the
// five named entities and "&#xNN;" below 128, and UTF-8 in whole
// sequences). Whatever else a text holds (other white space, comments,
// entities, elements or order, a byte below 32, more elements than a
// document may hold) makes the scan give up, and the parser and readBody
// read it as before.
//
// The scan builds each property set as soon as it has read the set's lines
// (their places kept for that one set only), into a collection of its own,
// through the same value readers as readBody, and holds back the format
// errors of their texts. Only a scan that reached the end hands the
// collection, the texts and the user data to the situation and logs the
// held errors, in readBody's order, so a document reads the same either
// way, logged errors included, and a text left to the parser changes and
// reports nothing (a document without a version among them, which readBody
// refuses with its message). Texts and values decode as the parser decodes them (a text of
// white space only is none, a "&#x00;" ends it) and come out as the tree's
// elements give them out.

#include "Situations/qlnUgSituationIo_p.h"

#include "qlnUgSituation.h"

#include "qlnConvert.h"
#include "qlnPropertyConvert.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include "zvlString.h"
#include "zvlVariant.h"
#include "zvlXmlAttributeText.h"
#include "zvlXmlDocument.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace qln {
namespace ug {

namespace {

// The deepest line: an array item.
const int SIT_SCAN_DEPTH = 4;

const char SIT_SCAN_DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

// The bytes a value takes as they stand: printable ASCII but for markup,
// entities and the quotes (one of which ends an attribute's value).
struct SitScanPlainBytes
{
    bool plain[256] = {};
    SitScanPlainBytes()
    {
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '<' && c != '&' && c != '"' && c != '\'';
    }
    bool operator[](unsigned char c) const { return plain[c]; }
};
const SitScanPlainBytes SIT_SCAN_PLAIN;

// A text or value as decoded: bytes of the document, or decoded bytes kept
// aside.
struct SitScanText
{
    const char* data = nullptr;
    size_t size = 0;
};

struct SitScanItem
{
    SitScanText type;
    SitScanText text;
};

// A key of the property set being read; its array items, when it has
// any, are the itemCount from firstItem on of that set's items.
struct SitScanKey
{
    SitScanText name;
    SitScanText type;
    SitScanText text;
    size_t firstItem = 0;
    size_t itemCount = 0;
};

struct SitScanUserEntry
{
    SitScanText name;
    SitScanText text;
};

bool sitScanIsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text as the tree's elements give it out: up to a zero byte, plain
// ASCII as it stands, anything else through the framework string.
qln::Str sitScanStr(const SitScanText& text)
{
    bool plain = true;
    size_t size = 0;
    for (; size < text.size && text.data[size] != 0; ++size)
        plain = plain && static_cast<unsigned char>(text.data[size]) < 0x80;
    std::string bytes(text.data, size);
    return plain ? qln::Str(bytes) : qln::Convert::toStr(zvl::String::fromUtf8(bytes.c_str()));
}

// A type name's type; a plain name is looked up as it stands.
SituationIoPrivate::DataType sitScanType(const SitScanText& text)
{
    for (size_t i = 0; i < text.size; ++i)
        if (text.data[i] == 0 || static_cast<unsigned char>(text.data[i]) >= 0x80)
            return SituationIoPrivate::typeFromString(sitScanStr(text));
    return SituationIoPrivate::typeFromName(text.data, text.size);
}

// Key names and class types as strings: the sets of a situation repeat
// them (every set of a kind has its keys in one order), so the text met at
// a place the last time is kept with its string, which is then copied
// rather than made again.
class SitScanNames
{
public:
    qln::Str at(size_t place, const SitScanText& text)
    {
        if (place >= m_kept.size()) m_kept.resize(place + 1);
        Kept& kept = m_kept[place];
        if (!kept.made || kept.text.size != text.size || std::memcmp(kept.text.data, text.data, text.size) != 0)
        {
            kept.text = text;
            kept.str = sitScanStr(text);
            kept.made = true;
        }
        return kept.str;
    }

private:
    struct Kept
    {
        SitScanText text;
        qln::Str str;
        bool made = false;
    };
    std::vector<Kept> m_kept;
};

// The fixed pieces of the lines, made once per reading.
struct SitScanPieces
{
    static std::string attribute(const char* name) { return std::string(" ") + name + "="; }
    static std::string start(const char* name) { return std::string("<") + name; }
    static std::string end(const char* name) { return std::string("</") + name + ">"; }
    static std::string endLine(const char* name) { return end(name) + "\n"; }

    const std::string nameAttribute = attribute(SIT_PROPERTY_NAME);
    const std::string typeAttribute = attribute(SIT_PROPERTY_TYPE);
    const std::string classAttribute = attribute(SIT_PROPERTY_SET_NAME);
    const std::string keyStart = start(SIT_PROPERTY_KEY);
    const std::string itemStart = start(SIT_PROPERTY_ARRAY_KEY);
    const std::string setStart = start(SIT_PROPERTY_SET);
    const std::string userStart = start(SIT_USER_DATA_KEY);
    const std::string keyEnd = end(SIT_PROPERTY_KEY);
    const std::string keyEndLine = endLine(SIT_PROPERTY_KEY);
    const std::string itemEndLine = endLine(SIT_PROPERTY_ARRAY_KEY);
    const std::string setEnd = end(SIT_PROPERTY_SET);
    const std::string userEndLine = endLine(SIT_USER_DATA_KEY);
};

// Values of texts of this many bytes or fewer are read from a copy ended
// by a zero byte on the stack: numbers and vectors, never longer than this
// as the writers write them.
const size_t SIT_SCAN_VALUE_BYTES = 95;

class SitDocScanner
{
public:
    // The property sets go into collection as they are read.
    SitDocScanner(const char* text, size_t length, qln::PropertySetCollection* collection)
        : m_p(text), m_end(text + length), m_collection(collection)
    {
    }

    // The whole text in the writers' form.
    bool scan();

    SitScanText version;
    SitScanText date;
    SitScanText name;
    SitScanText description;
    SitScanText sourceFile;
    std::vector<SitScanUserEntry> userData;
    // The format errors of the values read so far.
    SituationIoPrivate::HeldErrors held;

private:
    // The pieces are short: compared here, eight bytes at a time, rather
    // than by a call.
    bool literal(const char* text, size_t length)
    {
        if (static_cast<size_t>(m_end - m_p) < length) return false;
        size_t i = 0;
        for (; i + 8 <= length; i += 8)
        {
            uint64_t have = 0;
            uint64_t want = 0;
            std::memcpy(&have, m_p + i, 8);
            std::memcpy(&want, text + i, 8);
            if (have != want) return false;
        }
        for (; i < length; ++i)
            if (m_p[i] != text[i]) return false;
        m_p += length;
        return true;
    }
    bool literal(const char* text) { return literal(text, std::strlen(text)); }
    bool literal(const std::string& text) { return literal(text.data(), text.size()); }
    bool next(char c) const { return m_p < m_end && *m_p == c; }
    // The indent of a line at that depth.
    bool indent(int depth);
    // One element more; false past what a document may hold.
    bool element() { return ++m_elements <= zvl::XmlDocument::MAX_ELEMENTS_PER_DOCUMENT; }
    // The bytes up to the end character (not taken), decoded.
    bool value(char end, SitScanText* out);
    bool entity(char* decoded);
    // The attribute's ' name=' (SitScanPieces) and its value in double
    // quotes or, as a value holding a double quote is written, in single
    // ones.
    bool attribute(const std::string& start, SitScanText* value);
    // After the start tag's attributes: " />" (nothing, *text empty) or
    // ">text" and the end tag with the line's end (endLine). A text of
    // white space only is none.
    bool rest(const std::string& endLine, SitScanText* text);
    // A line "<name>text</name>" or "<name />".
    bool textElement(int depth, const char* name, SitScanText* text);
    // After a start tag: " />" (no children: false in *open) or ">" and
    // the line's end (children follow).
    bool open(bool* open);
    // The end tag (SitScanPieces::end) at that depth, or nothing taken.
    bool close(int depth, const std::string& end);
    bool propertySet();
    bool propertyKey();
    // The set of the keys and items read last, into the collection.
    void buildSet(const SitScanText& classType);
    // A scalar key's value: a short plain text read from a copy on the
    // stack, any other through its string.
    qln::Variant scalarValue(SituationIoPrivate::DataType type, const SitScanText& text);

    const char* m_p;
    const char* const m_end;
    qln::PropertySetCollection* const m_collection;
    // The keys and array items of the property set being read.
    std::vector<SitScanKey> m_keys;
    std::vector<SitScanItem> m_items;
    SitScanNames m_names;
    // The indent of each depth.
    std::vector<std::string> m_indents;
    int m_elements = 0;
    std::deque<std::string> m_decoded;
    const SitScanPieces m_pieces;
};

bool SitDocScanner::indent(int depth)
{
    if (m_indents.empty())
    {
        // The first indented line tells the layout.
        const std::string unit = next('\t') ? "\t" : "    ";
        for (int d = 0; d <= SIT_SCAN_DEPTH; ++d) m_indents.push_back(d == 0 ? std::string() : m_indents.back() + unit);
    }
    return literal(m_indents[static_cast<size_t>(depth)]);
}

bool SitDocScanner::entity(char* decoded)
{
    static const struct
    {
        const char* text;
        size_t length;
        char value;
    } named[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
    for (const auto& n : named)
        if (literal(n.text, n.length))
        {
            *decoded = n.value;
            return true;
        }
    // "&#x" with one or two hex digits below 0x80: the references the
    // writers make of bytes below 32.
    if (!literal("&#x")) return false;
    unsigned value = 0;
    int digits = 0;
    for (; m_p < m_end && digits < 3; ++m_p, ++digits)
    {
        const char c = *m_p;
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
    }
    if (digits < 1 || digits > 2 || value >= 0x80 || !next(';')) return false;
    ++m_p;
    *decoded = static_cast<char>(value);
    return true;
}

bool SitDocScanner::value(char end, SitScanText* out)
{
    // The usual value: printable ASCII up to the end, nothing to decode.
    for (const char* p = m_p; p < m_end; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (SIT_SCAN_PLAIN[c]) continue;
        if (c == static_cast<unsigned char>(end))
        {
            out->data = m_p;
            out->size = static_cast<size_t>(p - m_p);
            m_p = p;
            return true;
        }
        if (c != '"' && c != '\'') break;
    }
    const char* const begin = m_p;
    const char* run = m_p;
    std::string* decoded = nullptr;
    while (m_p < m_end && *m_p != end)
    {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c < 0x20 || c == '<') return false;
        if (c == '&')
        {
            if (!decoded)
            {
                m_decoded.emplace_back();
                decoded = &m_decoded.back();
            }
            decoded->append(run, static_cast<size_t>(m_p - run));
            char ch = 0;
            if (!entity(&ch)) return false;
            decoded->push_back(ch);
            run = m_p;
            continue;
        }
        if (c >= 0xC2 && c < 0xF5)
        {
            // A lead takes its whole sequence, which must be there.
            const size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (static_cast<size_t>(m_end - m_p) < length) return false;
            for (size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(m_p[k]) & 0xC0) != 0x80) return false;
            m_p += length;
            continue;
        }
        ++m_p;
    }
    if (m_p >= m_end) return false;
    if (decoded)
    {
        decoded->append(run, static_cast<size_t>(m_p - run));
        out->data = decoded->data();
        out->size = decoded->size();
    }
    else
    {
        out->data = begin;
        out->size = static_cast<size_t>(m_p - begin);
    }
    return true;
}

bool SitDocScanner::attribute(const std::string& start, SitScanText* out)
{
    if (!literal(start) || m_p >= m_end || (*m_p != '"' && *m_p != '\'')) return false;
    const char quote = *m_p++;
    if (!value(quote, out) || !next(quote)) return false;
    ++m_p;
    return true;
}

bool SitDocScanner::rest(const std::string& endLine, SitScanText* text)
{
    *text = SitScanText();
    if (literal(" />\n")) return true;
    if (!literal(">") || !value('<', text) || !literal(endLine)) return false;
    bool blank = true;
    for (size_t i = 0; i < text->size && blank; ++i) blank = sitScanIsWhite(text->data[i]);
    if (blank) *text = SitScanText();
    return true;
}

bool SitDocScanner::textElement(int depth, const char* name, SitScanText* text)
{
    return indent(depth) && literal("<") && literal(name) && element() && rest(SitScanPieces::endLine(name), text);
}

bool SitDocScanner::open(bool* open)
{
    *open = false;
    if (literal(" />\n")) return true;
    *open = true;
    return literal(">\n");
}

bool SitDocScanner::close(int depth, const std::string& end)
{
    const char* const start = m_p;
    if (indent(depth) && literal(end)) return true;
    m_p = start;
    return false;
}

bool SitDocScanner::propertyKey()
{
    SitScanKey key;
    bool children = false;
    if (!indent(3) || !literal(m_pieces.keyStart) || !element() || !attribute(m_pieces.nameAttribute, &key.name) ||
        !attribute(m_pieces.typeAttribute, &key.type))
        return false;
    key.firstItem = m_items.size();
    if (literal(">\n"))
    {
        children = true;
        while (!close(3, m_pieces.keyEnd))
        {
            SitScanItem item;
            if (!indent(4) || !literal(m_pieces.itemStart) || !element() ||
                !attribute(m_pieces.typeAttribute, &item.type) || !rest(m_pieces.itemEndLine, &item.text))
                return false;
            m_items.push_back(item);
        }
    }
    else if (!rest(m_pieces.keyEndLine, &key.text))
    {
        return false;
    }
    if (children && !literal("\n")) return false;
    key.itemCount = m_items.size() - key.firstItem;
    m_keys.push_back(key);
    return true;
}

bool SitDocScanner::propertySet()
{
    SitScanText classType;
    bool isOpen = false;
    if (!indent(2) || !literal(m_pieces.setStart) || !element() ||
        !attribute(m_pieces.classAttribute, &classType) || !open(&isOpen))
        return false;
    m_keys.clear();
    m_items.clear();
    if (isOpen)
    {
        while (!close(2, m_pieces.setEnd))
            if (!propertyKey()) return false;
        if (!literal("\n")) return false;
    }
    buildSet(classType);
    return true;
}

qln::Variant SitDocScanner::scalarValue(SituationIoPrivate::DataType type, const SitScanText& text)
{
    // The bytes sitScanStr would keep as they stand: up to a zero byte, all
    // ASCII.
    size_t size = 0;
    bool plain = true;
    for (; size < text.size && text.data[size] != 0; ++size)
        plain = plain && static_cast<unsigned char>(text.data[size]) < 0x80;
    if (!plain || size > SIT_SCAN_VALUE_BYTES) return SituationIoPrivate::readValue(type, sitScanStr(text), &held);
    char bytes[SIT_SCAN_VALUE_BYTES + 1];
    if (size > 0) std::memcpy(bytes, text.data, size);
    bytes[size] = 0;
    return qln::PropertyConvert::toVariant(SituationIoPrivate::createFromTextBytes(bytes, size, type, &held));
}

void SitDocScanner::buildSet(const SitScanText& classType)
{
    // Place 0 holds the class type, place 1 + k the name of key k.
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet(m_names.at(0, classType));
    set->reserve(m_keys.size());
    for (size_t k = 0; k < m_keys.size(); ++k)
    {
        const SitScanKey& key = m_keys[k];
        const qln::Str name = m_names.at(1 + k, key.name);
        const SituationIoPrivate::DataType type = sitScanType(key.type);
        if (type != zvl::Variant::ARRAY)
        {
            set->setValue(name, scalarValue(type, key.text));
            continue;
        }
        std::vector<zvl::Variant> values;
        values.reserve(key.itemCount);
        for (size_t i = key.firstItem; i < key.firstItem + key.itemCount; ++i)
            values.push_back(SituationIoPrivate::createFromStringValue(sitScanStr(m_items[i].text),
                                                                       sitScanType(m_items[i].type), &held));
        set->setValue(name, qln::PropertyConvert::toVariant(zvl::Variant(values)));
    }
    m_collection->addPropertySet(set.p());
}

bool SitDocScanner::scan()
{
    SitScanText xmlns;
    bool isOpen = false;
    if (!literal(SIT_SCAN_DECLARATION) || !literal("<") || !literal(SIT_ROOT) || !element() ||
        !attribute(SitScanPieces::attribute("xmlns"), &xmlns) || !attribute(SitScanPieces::attribute(SIT_VERSION), &version) ||
        !literal(">\n"))
        return false;
    if (!textElement(1, SIT_DATE, &date) || !textElement(1, SIT_NAME, &name) ||
        !textElement(1, SIT_DESCRIPTION, &description) || !textElement(1, SIT_MODEL_FILENAME, &sourceFile))
        return false;

    if (!indent(1) || !literal("<") || !literal(SIT_PROPERTY_SET_COLLECTION) || !element() || !open(&isOpen))
        return false;
    if (isOpen)
    {
        const std::string collectionEnd = SitScanPieces::end(SIT_PROPERTY_SET_COLLECTION);
        while (!close(1, collectionEnd))
            if (!propertySet()) return false;
        if (!literal("\n")) return false;
    }

    if (!indent(1) || !literal("<") || !literal(SIT_USER_DATA) || !element() || !open(&isOpen)) return false;
    if (isOpen)
    {
        const std::string userDataEnd = SitScanPieces::end(SIT_USER_DATA);
        while (!close(1, userDataEnd))
        {
            SitScanUserEntry entry;
            if (!indent(2) || !literal(m_pieces.userStart) || !element() ||
                !attribute(m_pieces.nameAttribute, &entry.name) || !rest(m_pieces.userEndLine, &entry.text))
                return false;
            userData.push_back(entry);
        }
        if (!literal("\n")) return false;
    }
    // The end tag, with or without the last line's end.
    if (!literal(SitScanPieces::end(SIT_ROOT))) return false;
    literal("\n");
    return m_p == m_end;
}

} // namespace

bool SituationIoPrivate::readBodyText(const char* text, size_t length, Situation* situation)
{
    if (!text || length > static_cast<size_t>(zvl::XmlDocument::MAX_DOCUMENT_BYTES)) return false;
    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    SitDocScanner scanner(text, length, collection.p());
    if (!scanner.scan()) return false;

    // A document without a version is refused by readBody, with its
    // message.
    if (!isVersionText(std::string(scanner.version.data, scanner.version.size).c_str())) return false;
    BodyTexts texts;
    texts.name = sitScanStr(scanner.name);
    texts.description = sitScanStr(scanner.description);
    texts.sourceFile = sitScanStr(scanner.sourceFile);
    texts.date = sitScanStr(scanner.date);
    // What the values' readers would have logged while readBody reads the
    // sets.
    reportHeldErrors(scanner.held);
    for (const SitScanUserEntry& entry : scanner.userData)
        situation->setUserData(sitScanStr(entry.name), sitScanStr(entry.text));
    finishBody(texts, collection.p(), situation);
    return true;
}

} // namespace ug
} // namespace qln
