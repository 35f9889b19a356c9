#pragma once

// KRFxPrecomputedXml: the document pieces the precomputed item, cutting
// plane, isosurface and isovolume blocks share: the "Part" children of a
// state element, its "Grid" child and the colour attribute form.

#include "Foundation/KROColor.h"

class KRFxPrecomputedItemPartPtrArray;
struct KRFxPrecomputedGridFields;

namespace zvl {
class String;
class XmlElement;
} // namespace zvl

class KRFxPrecomputedXml
{
public:
    // One "Part" child per part; with bColor each carries "SurfaceColor".
    [[nodiscard]] static bool WriteParts(const KRFxPrecomputedItemPartPtrArray& apParts, zvl::XmlElement* pState,
                                         bool bColor);
    // Appends one part per "Part" child; with bColor a part without
    // "SurfaceColor" takes the default colour.
    static void ReadParts(const zvl::XmlElement* pState, KRFxPrecomputedItemPartPtrArray* papParts, bool bColor,
                          const KRByteColor& defaultColor);
    // The "Grid" child, written only for a grid node block ID of 0 or more.
    [[nodiscard]] static bool WriteGrid(const KRFxPrecomputedGridFields& grid, zvl::XmlElement* pState);
    // The first "Grid" child, when there is one.
    static void ReadGrid(const zvl::XmlElement* pState, KRFxPrecomputedGridFields* pGrid);
    static void SetColor(zvl::XmlElement* pElement, const zvl::String& sName, const KRByteColor& color);
    static KRByteColor GetColor(const zvl::XmlElement* pElement, const zvl::String& sName,
                                const KRByteColor& defaultColor);
};
