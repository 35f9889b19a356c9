/*
 * Creates documents and controls TinyXML's global white-space setting, which create() changes
 * before constructing.
 */
#include "zvlXmlDocument.h"

#include "zvlXmlDocumentImpl.h"

#include <tinyxml.h>

namespace zvl {

const char* XmlDocument::formatNamespaceUri()
{
    return "http://schemas.qlnkit.org/krfx/1.0";
}

ref<XmlDocument> XmlDocument::create()
{
    preserveWhiteSpace(true);
    return ref<XmlDocument>(new XmlDocumentImpl());
}

void XmlDocument::preserveWhiteSpace(bool preserve)
{
    // TinyXML's flag has the opposite sense, hence the negation.
    TiXmlBase::SetCondenseWhiteSpace(!preserve);
}

} // namespace zvl
