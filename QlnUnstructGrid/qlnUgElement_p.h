#pragma once

// Conversion of element types between the grid API and the engine.

#include "qlnUgElement.h"

#include "Foundation/KROFEMElement.h"

namespace qln {
namespace ug {

class ElementPrivate
{
public:
    // Both directions fall back silently: unknown public types become the
    // engine's NULL type, unknown engine types UNKNOWN_ELEMENT_TYPE.
    static Element::Type elementType(KRFEMElementType krType);
    static KRFEMElementType elementType(Element::Type type);
};

} // namespace ug
} // namespace qln
