#pragma once

#include <cstdio>

// The document model of the zipped result format: a counted document made
// only by create(), whose elements (zvlXmlElement.h) it owns. Loading and
// parsing adopt the parsed tree into the document's own element objects;
// nothing here logs, failures are results.
//
// Parsed input is untrusted: the parser (zvlXmlParser.h) reads it in one pass
// without recursion and refuses documents beyond the limits below, each far
// above what any document of the format reaches, so that no document can
// take more than linear time or a few times its size in memory.

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"

namespace zvl {

template <typename T> class Array;
class XmlElement;

class XmlDocument : public Object
{
public:
    // Deepest element nesting that loadFile and setFromRawData accept:
    // printing, copying and destroying a tree recurse once per level. The
    // format's documents nest at most six levels.
    static const int MAX_NESTING_DEPTH = 256;
    // Largest document accepted, in bytes. The largest documents the format
    // writes are tables of contents (about 60 bytes per block) and state
    // lists (about 300 bytes per state): 32 MiB hold half a million blocks or
    // a hundred thousand states, beyond any model. A document's tree takes
    // several times its size, and an archive entry of 32 MiB can come from
    // 32 KiB of deflated bytes.
    static const int MAX_DOCUMENT_BYTES = 32 << 20;
    // Most elements in one document: one per block in a table of contents,
    // four per state in a state list; a million holds five times the
    // largest table of contents above. It bounds the tree of a document
    // made of nothing but empty elements (about 200 bytes per element).
    static const int MAX_ELEMENTS_PER_DOCUMENT = 1 << 20;
    // Most attributes on one element. The format's elements carry at most a
    // dozen; the tree's attribute lookup is linear, so reading an element of
    // n attributes costs n * n.
    static const int MAX_ATTRIBUTES_PER_ELEMENT = 64;

    // The namespace that every root of the format carries in "xmlns".
    static const char* formatNamespaceUri();

    // A new document holding only the declaration; sets the process-wide
    // white-space setting to preserve.
    static ref<XmlDocument> create();
    // Process-wide: true keeps parsed white space, false condenses it.
    static void preserveWhiteSpace(bool preserve);

    virtual void clear() = 0;
    virtual bool error() const = 0;
    // Appends a top-level element with "xmlns" (unless empty) and "ID"
    // (unless negative).
    virtual XmlElement* createRootElement(const String& name, int id, const String& namespaceUri) = 0;
    // The first top-level element; null when there is none or, with a name
    // given, when the root has another name.
    virtual XmlElement* getRootElement(const String& name) = 0;
    virtual const XmlElement* getRootElement(const String& name) const = 0;
    virtual bool loadFile(const String& fileName) = 0;
    // Written by the write rule (zvlFileWriter.h): beside the file, renamed
    // over it when complete; false when anything failed (the file as it
    // was).
    virtual bool saveFile(const String& fileName) = 0;
    virtual bool saveCompactFile(const String& fileName) = 0;
    // saveFile's bytes into an open stream (a file writer's, for a file
    // that is a member of a group); false when the stream reports an error.
    virtual bool saveToStream(FILE* stream) = 0;
    virtual bool setFromRawData(const Array<unsigned char>& data) = 0;
    virtual void getAsRawData(Array<unsigned char>& data) const = 0;
    // Which limit above made the last loadFile or setFromRawData refuse its
    // input, as a text naming it ("nests elements deeper than 256 levels");
    // null when the last one parsed or failed as malformed XML.
    virtual const char* exceededLimit() const = 0;
};

} // namespace zvl
