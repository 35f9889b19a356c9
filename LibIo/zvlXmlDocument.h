#pragma once

// The document model of the zipped result format: a counted document made
// only by create(), whose elements (zvlXmlElement.h) it owns. Loading and
// parsing adopt the parsed tree into the document's own element objects;
// nothing here logs, failures are results.
//
// Parsed input is untrusted: nesting deeper than MAX_NESTING_DEPTH is refused
// before the parser sees it, since parsing, adopting, printing and
// destroying a tree all recurse once per level.

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"

namespace zvl {

template <typename T> class Array;
class XmlElement;

class XmlDocument : public Object
{
public:
    // Deepest element nesting that loadFile and setFromRawData accept.
    static const int MAX_NESTING_DEPTH = 256;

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
    virtual bool saveFile(const String& fileName) = 0;
    virtual bool saveCompactFile(const String& fileName) = 0;
    virtual bool setFromRawData(const Array<unsigned char>& data) = 0;
    virtual void getAsRawData(Array<unsigned char>& data) const = 0;
};

} // namespace zvl
