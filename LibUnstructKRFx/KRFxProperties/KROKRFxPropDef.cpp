// The KRFx view-property schema: the definition model, the registration of
// every definition into its class's registry, and the tables of the 22
// classes.
//
// Registration order is what makes the registries safe: each registry is a
// constant-initialised array of null pointers, and every definition that
// fills it is constructed in this one source, so the registries are complete
// once this source's static initialisation has run, whatever order C++ picks
// for other sources. The templates are instantiated here for the 22 tags
// only, so a failed registration is reported from this source.
//
// The texts are stored exactly as the format's documentation page shows
// them, including their slips ("Spesification", "somwhere"), the blank that
// ends "layout_direction"'s description, the no-break space in the
// description of "scalar_settings" and the default "0.0f": they are
// documentation and keys, never parsed.

#include "KRFxProperties/KROKRFxPropDef.h"

#include "Foundation/KROUtils.h"

#include "zvlAssert.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlString.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>

// Takes the five schema fields and the internal flag as given and checks nothing, so null texts
// are accepted here. The tables further down pass string literals, which last for the whole run.
// Code that reads a definition has to cope with what was passed: the key comparison tolerates a
// null keyword, while the page writer appends the texts directly and needs them to be non-null.
KRFxPropDef::KRFxPropDef(const char* keyword, zvl::Variant::Type valueType, const char* defaultString,
                         const char* legalValues, const char* description, bool internal)
    : m_keyword(keyword),
      m_valueType(valueType),
      m_defaultString(defaultString),
      m_legalValues(legalValues),
      m_description(description),
      m_internal(internal)
{
}

// Gives the type string of the tag class the template is instantiated with. The tag supplies its
// own static text, so one body serves the 22 classes. Those type strings are pointers initialised
// from literals, hence constant-initialised and usable even while other static objects are still
// being constructed.
template <class TDerivedPropClassDef>
const char* KRFxPropClassDef<TDerivedPropClassDef>::classType()
{
    // This is the same text that the collection check compares with a property set's class type,
    // so a set built with this string is found again by the schema walk.
    return TDerivedPropClassDef::sm_classTypeString;
}

// Called from the constructor of a table entry during static initialisation, once per definition
// with a real slot number. It writes to the tag's own registry, so equal slot numbers in different
// classes do not meet. Two definitions of one class given the same number would leave the later
// one in the slot, and the earlier keyword would no longer be found.
template <class TDerivedPropClassDef>
void KRFxPropClassDef<TDerivedPropClassDef>::registerPropDef(size_t indexOfPropDef,
                                                             const KRFxPropDefTempl<TDerivedPropClassDef>* propDef)
{
    // Keeps the store below inside the array: slots run from 0 to sm_propDefsCount - 1, so with a
    // count of 3 the index 2 is accepted and 3 is refused. A definition added to a table without
    // raising the count in its tag therefore stops here instead of writing past the registry.
    ZVL_ASSERT_RETURN(indexOfPropDef < TDerivedPropClassDef::sm_propDefsCount, );
    // Stores the address, not a copy, so a registered definition must live as long as the
    // registry. The table entries are static members and meet this. The typed pointer converts to
    // the base type here, which lets the services treat the registries of different classes alike.
    TDerivedPropClassDef::sm_propDefsArr[indexOfPropDef] = propDef;
}

// Builds the common part first and then enters the object in the registry of TPropClass. The
// template argument thus decides which registry is filled, and the slot number decides where.
// Copies go through the implicit copy constructor, which registers nothing, so a copied definition
// leaves the registry pointing at the original.
template <class TPropClass>
KRFxPropDefTempl<TPropClass>::KRFxPropDefTempl(size_t indexOfPropDef, const char* keyword,
                                               zvl::Variant::Type valueType, const char* defaultString,
                                               const char* legalValues, const char* description, bool internal)
    : KRFxPropDef(keyword, valueType, defaultString, legalValues, description, internal)
{
    // Runs after the base is complete, so the address handed on belongs to a definition whose
    // texts are already set. The reserved index skips registration, which is what allows a
    // definition to exist as a temporary without leaving a dangling pointer in a registry.
    if (indexOfPropDef != UNREGISTERED_INDEX) KRFxPropClassDef<TPropClass>::registerPropDef(indexOfPropDef, this);
}

// Makes a definition that stands for "none": null texts, the INVALID type and no registry slot. It
// is returned by value, and because it is never registered the schema walks cannot meet its null
// texts.
template <class TPropClass>
KRFxPropDefTempl<TPropClass> KRFxPropDefTempl<TPropClass>::createInvalidPropDef()
{
    // The reserved index comes first for a reason: with a real slot number the constructor would
    // replace that slot's pointer by the address of this short-lived object.
    return KRFxPropDefTempl(UNREGISTERED_INDEX, nullptr, zvl::Variant::INVALID, nullptr, nullptr, nullptr, false);
}

// ---- Validation ----------------------------------------------------------------
//
// Keys and values come from the caller (often from a file): they are only
// compared with the schema's texts, never used to index anything. The
// schema's texts are compared in place, character by character, so a check
// allocates nothing; message texts are made only when a list is given.

namespace {

// Whether the key is exactly the schema text (case-sensitive, whole text).
// Schema texts are ASCII; a character of the key matches a byte of equal code.
bool KRFxPropDefTextEquals(const zvl::String& key, const char* pszText)
{
    // A null text matches nothing, not even an empty key. This covers a definition without a
    // keyword and a schema record without a class type.
    if (!pszText) return false;
    // The length comes from the key, not from the text, so a key holding a zero character is
    // compared over its full size and cannot match by being cut short.
    const size_t n = key.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The terminator is tested before the characters, so the text is not read past its end
        // when the key is longer: key "eyes" against "eye" fails at i = 3. The cast through
        // unsigned char matters where char is signed, since a byte such as 0xA0 would otherwise
        // widen to a negative value and not to code 160.
        if (pszText[i] == '\0' || static_cast<wchar_t>(static_cast<unsigned char>(pszText[i])) != key[i]) return false;
    }
    // Reaching this point means the key is a prefix of the text, and the match is whole only if
    // the text ends here too. Key "ey" against "eye" passes the loop, finds 'e' at index 2 and
    // fails. An empty key skips the loop and equals only an empty text.
    return pszText[n] == '\0';
}

// White space is the blank and the codes 9 to 13: tab, line feed, vertical tab, form feed and
// carriage return. Unlike the C library's isspace, the test does not depend on the locale and
// takes negative char values without trouble.
bool KRFxPropDefIsLegalValueSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether the text equals one of the comma-separated pieces of the legal
// values, each trimmed of white space at both ends.
bool KRFxPropDefIsLegalValue(const zvl::String& value, const char* pszLegalValues)
{
    // Must be non-null, because it goes straight to strchr; the caller tests the text before
    // calling. Trace with "perspective, ortho" and the value "ortho": the first piece has 11
    // characters against 5 and is passed over, the second is " ortho", loses its leading blank,
    // has 5 characters and matches.
    const char* pszPiece = pszLegalValues;
    for (;;)
    {
        // Finds the end of the current piece. The last piece has no comma after it, so its end is
        // the terminator instead. That difference is what ends the outer loop further down.
        const char* pszEnd = std::strchr(pszPiece, ',');
        if (!pszEnd) pszEnd = pszPiece + std::strlen(pszPiece);
        // The trimming works on two pointers into the schema text and copies nothing. Both loops
        // stop when the pointers meet, so a piece made of white space alone shrinks to length 0
        // and cannot run into its neighbours.
        const char* pszFirst = pszPiece;
        const char* pszLast = pszEnd;
        while (pszFirst < pszLast && KRFxPropDefIsLegalValueSpace(*pszFirst)) ++pszFirst;
        while (pszLast > pszFirst && KRFxPropDefIsLegalValueSpace(pszLast[-1])) --pszLast;
        // The pieces are trimmed but the value is not: "ortho" is accepted and "ortho " with a
        // trailing blank is refused, since the lengths 5 and 6 differ. Comparing lengths first
        // also keeps the character loop within both texts.
        const size_t nLength = static_cast<size_t>(pszLast - pszFirst);
        if (nLength == value.size())
        {
            // Counts the leading characters that agree; the piece matches when the count reaches
            // the full length. The comparison is case-sensitive, which the numeric format list
            // depends on, because it holds "g" and "G" as separate values.
            size_t i = 0;
            while (i < nLength && static_cast<wchar_t>(static_cast<unsigned char>(pszFirst[i])) == value[i]) ++i;
            // With a length of 0 the loop above does not run and the match succeeds, so an empty
            // value is legal only if the list itself contains an empty piece, for example between
            // two commas in a row.
            if (i == nLength) return true;
        }
        // The end of the piece is either a comma or the terminator. At the terminator the last
        // piece has been tried without success; at a comma the next piece starts one character
        // further on.
        if (*pszEnd == '\0') return false;
        pszPiece = pszEnd + 1;
    }
}

// The messages are joined piece by piece rather than by placeholder
// substitution: a key or value that itself holds "%3" must appear as it is.
zvl::String KRFxPropDefPropertyText(const char* pszClassType, const zvl::String& key)
{
    // Gives the common start of the per-property messages, for example "Property camera::eye". The
    // callers append the rest, beginning with a blank, so the parts join into one sentence.
    return zvl::String("Property ") + zvl::String(pszClassType) + zvl::String("::") + key;
}

} // namespace

// Checks one property set against the registry of its class in three steps: the key must exist,
// the value must have the declared type, and a text value must be among the legal values. A key
// that fails one step skips the later ones, so it yields at most one message, yet the loop goes on
// and reports problems in the remaining keys. The set's own class type is not compared here;
// choosing the right class is the caller's part.
template <class TDerivedPropClassDef>
bool KRFxPropClassDef<TDerivedPropClassDef>::validate(const zvl::PropertySet& propertySet,
                                                      std::vector<zvl::String>* messages)
{
    const char* pszClassType = TDerivedPropClassDef::sm_classTypeString;
    // The keys and values are used as parallel lists: the value at index k belongs to the key at
    // index k. The references are used only while this call runs and the set is read, not changed.
    const std::vector<zvl::String>& keys = propertySet.allKeys();
    const std::vector<zvl::Variant>& values = propertySet.allValues();
    // Takes the shorter of the two lengths, so neither list can be indexed past its end should
    // they differ. With no pairs at all the loop does not run and the set is valid: the schema has
    // no notion of a required property.
    const size_t nKeys = keys.size() < values.size() ? keys.size() : values.size();
    bool bValid = true;
    for (size_t k = 0; k < nKeys; ++k)
    {
        const zvl::String& key = keys[k];
        const zvl::Variant& value = values[k];
        const KRFxPropDef* pDef = nullptr;
        // A linear search that stops at the first slot whose keyword equals the key. The longest
        // registry in this source has 27 definitions, so the search stays short. Within one class
        // a keyword must be unique, because a second slot with the same keyword would not be
        // reached.
        for (size_t i = 0; i < TDerivedPropClassDef::sm_propDefsCount && !pDef; ++i)
        {
            // A slot that no definition has filled holds null and is passed over, so a gap in the
            // numbering costs nothing here beyond the missing property.
            const KRFxPropDef* pSlot = TDerivedPropClassDef::sm_propDefsArr[i];
            if (pSlot && KRFxPropDefTextEquals(key, pSlot->keyword())) pDef = pSlot;
        }
        // Unknown keys make the set invalid instead of being ignored. The comparison is
        // case-sensitive, so "Eye" in a "camera" set ends here with "Property camera::Eye does not
        // exist."
        if (!pDef)
        {
            bValid = false;
            if (messages)
                messages->push_back(KRFxPropDefPropertyText(pszClassType, key) + zvl::String(" does not exist."));
            // Without a definition there is no type or list to compare with, and the steps below
            // would go through a null pointer.
            continue;
        }
        // The types must be identical; no conversion is tried. A number stored as INT is refused
        // for a UINT property such as "line_width" of "part_settings", and a FLOAT is refused
        // where DOUBLE is declared, whatever the number is.
        if (value.type() != pDef->valueType())
        {
            bValid = false;
            if (messages)
            {
                // Names both types through the same typeName function that fills the Type column
                // of the documentation page, so the wording of a message agrees with what the page
                // shows.
                messages->push_back(KRFxPropDefPropertyText(pszClassType, key) +
                                    zvl::String(" has illegal data type. Type is '") +
                                    zvl::String(zvl::Variant::typeName(value.type())) + zvl::String("' but should be '") +
                                    zvl::String(zvl::Variant::typeName(pDef->valueType())) + zvl::String("'."));
            }
            // Stops before the legal value check, which reads the value as a text and so relies on
            // the type having been confirmed.
            continue;
        }
        // Only enumerated texts are checked further: no range, format or
        // element check for any other value, arrays included.
        if (value.type() != zvl::Variant::STRING || !pDef->legalValues() || pDef->legalValues()[0] == '\0') continue;
        // Reached only for STRING values, so reading the variant as a text matches its type. The
        // text is kept in a local because it is needed twice: for the check and, if that fails,
        // for the message.
        const zvl::String text = value.getString();
        // The default text of the definition plays no part in this check, nor anywhere else in
        // validation: a missing key is neither reported nor filled in.
        if (KRFxPropDefIsLegalValue(text, pDef->legalValues())) continue;
        bValid = false;
        if (messages)
        {
            // Quotes the legal values as the schema stores them. The value "Ortho" gives "Property
            // camera::projection_type has illegal value. Value is 'Ortho', but legal values are
            // 'perspective, ortho'."
            messages->push_back(KRFxPropDefPropertyText(pszClassType, key) + zvl::String(" has illegal value. Value is '") +
                                text + zvl::String("', but legal values are '") + zvl::String(pDef->legalValues()) +
                                zvl::String("'."));
        }
    }
    // True means that no key failed. The result does not depend on whether a message list was
    // given, so a caller that wants just the verdict can pass null.
    return bValid;
}

// ---- The 22 classes ---------------------------------------------------------

template class KRFxPropClassDef<KRFxPC_Background>;
// The member functions of the template are defined in this source and not in a header, so other
// sources rely on the code these explicit instantiations generate. A tag left out of this list
// could still be compiled against elsewhere but would fail at link time when a member such as
// validate is called from there.
template class KRFxPropClassDef<KRFxPC_OverlayImage>;
template class KRFxPropClassDef<KRFxPC_Camera>;
template class KRFxPropClassDef<KRFxPC_ViewClippingPlane>;
template class KRFxPropClassDef<KRFxPC_ResultSelection>;
template class KRFxPropClassDef<KRFxPC_SetProperties>;
template class KRFxPropClassDef<KRFxPC_StateSelection>;
template class KRFxPropClassDef<KRFxPC_ColorMapperFilledContoursUniform>;
template class KRFxPropClassDef<KRFxPC_ColorMapperFilledContours>;
template class KRFxPropClassDef<KRFxPC_ColorMapperContinuous>;
template class KRFxPropClassDef<KRFxPC_OverlayColorLegend>;
template class KRFxPropClassDef<KRFxPC_ScalarSettings>;
template class KRFxPropClassDef<KRFxPC_VectorSettings>;
template class KRFxPropClassDef<KRFxPC_PartSettings>;
template class KRFxPropClassDef<KRFxPC_CuttingPlane>;
template class KRFxPropClassDef<KRFxPC_Isosurface>;
template class KRFxPropClassDef<KRFxPC_Isovolume>;
template class KRFxPropClassDef<KRFxPC_ParticleTraceGroup>;
template class KRFxPropClassDef<KRFxPC_MirrorSettings>;
template class KRFxPropClassDef<KRFxPC_ViewerProperties>;
template class KRFxPropClassDef<KRFxPC_OverlayPlot>;
template class KRFxPropClassDef<KRFxPC_OverlayPlotCurve>;
// The definition template needs its own list: instantiating the class template above does not
// produce the constructor or createInvalidPropDef for a tag. A new tag therefore takes one line in
// each list, besides its place in the count check, its type string, description and registry, its
// definitions, and its entry in the schema array near the end.
template class KRFxPropDefTempl<KRFxPC_Background>;
template class KRFxPropDefTempl<KRFxPC_OverlayImage>;
template class KRFxPropDefTempl<KRFxPC_Camera>;
template class KRFxPropDefTempl<KRFxPC_ViewClippingPlane>;
template class KRFxPropDefTempl<KRFxPC_ResultSelection>;
template class KRFxPropDefTempl<KRFxPC_SetProperties>;
template class KRFxPropDefTempl<KRFxPC_StateSelection>;
template class KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform>;
template class KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours>;
template class KRFxPropDefTempl<KRFxPC_ColorMapperContinuous>;
template class KRFxPropDefTempl<KRFxPC_OverlayColorLegend>;
template class KRFxPropDefTempl<KRFxPC_ScalarSettings>;
template class KRFxPropDefTempl<KRFxPC_VectorSettings>;
template class KRFxPropDefTempl<KRFxPC_PartSettings>;
template class KRFxPropDefTempl<KRFxPC_CuttingPlane>;
template class KRFxPropDefTempl<KRFxPC_Isosurface>;
template class KRFxPropDefTempl<KRFxPC_Isovolume>;
template class KRFxPropDefTempl<KRFxPC_ParticleTraceGroup>;
template class KRFxPropDefTempl<KRFxPC_MirrorSettings>;
template class KRFxPropDefTempl<KRFxPC_ViewerProperties>;
template class KRFxPropDefTempl<KRFxPC_OverlayPlot>;
template class KRFxPropDefTempl<KRFxPC_OverlayPlotCurve>;

// The tables below hold 268 definitions; the tags declare the counts.
static_assert(KRFxPC_Background::sm_propDefsCount +
                      KRFxPC_OverlayImage::sm_propDefsCount +
                      KRFxPC_Camera::sm_propDefsCount +
                      KRFxPC_ViewClippingPlane::sm_propDefsCount +
                      KRFxPC_ResultSelection::sm_propDefsCount +
                      KRFxPC_SetProperties::sm_propDefsCount +
                      KRFxPC_StateSelection::sm_propDefsCount +
                      KRFxPC_ColorMapperFilledContoursUniform::sm_propDefsCount +
                      KRFxPC_ColorMapperFilledContours::sm_propDefsCount +
                      KRFxPC_ColorMapperContinuous::sm_propDefsCount +
                      KRFxPC_OverlayColorLegend::sm_propDefsCount +
                      KRFxPC_ScalarSettings::sm_propDefsCount +
                      KRFxPC_VectorSettings::sm_propDefsCount +
                      KRFxPC_PartSettings::sm_propDefsCount +
                      KRFxPC_CuttingPlane::sm_propDefsCount +
                      KRFxPC_Isosurface::sm_propDefsCount +
                      KRFxPC_Isovolume::sm_propDefsCount +
                      KRFxPC_ParticleTraceGroup::sm_propDefsCount +
                      KRFxPC_MirrorSettings::sm_propDefsCount +
                      KRFxPC_ViewerProperties::sm_propDefsCount +
                      KRFxPC_OverlayPlot::sm_propDefsCount +
                      KRFxPC_OverlayPlotCurve::sm_propDefsCount ==
                  268,
              "the schema has 268 definitions");

// ---- Classes in schema order: type strings, descriptions, empty registries --

const char* const KRFxPC_Background::sm_classTypeString = "background";
// Descriptions go to the documentation page between paragraph tags, unescaped, so markup in them
// takes effect and a literal angle bracket has to be written as an entity. Validation does not
// read them. Adjacent literals are joined without a separator, which is why the first one ends in
// a blank.
const char* const KRFxPC_Background::sm_classDescription =
    "Specification of the background color(s). Specify either single_background_color or both "
    "top_background_color and bottom_background_color.";
// Starts as null pointers and is filled by the constructors of the definitions below. The two
// walks over a registry, the key search and the page writer, both skip a null slot. The length
// comes from the tag, so it has to grow together with the table.
const KRFxPropDef* KRFxPC_Background::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_OverlayImage::sm_classTypeString = "overlay_image";
const char* const KRFxPC_OverlayImage::sm_classDescription =
    "Specification of an overlay image (2D image shown somwhere fixed in the 3D view, e.g. a company logo). A "
    "property set can have many such groups.";
const KRFxPropDef* KRFxPC_OverlayImage::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_Camera::sm_classTypeString = "camera";
// The limit to one group is a statement for the reader of the page. The collection check looks at
// one set at a time and does not count classes, so two "camera" sets that are valid by themselves
// pass together.
const char* const KRFxPC_Camera::sm_classDescription =
    "Spesification of the default camera configuration to use when the file is opened. Only one camera group "
    "is supported in one property set.";
const KRFxPropDef* KRFxPC_Camera::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_ViewClippingPlane::sm_classTypeString = "view_clipping_plane";
const char* const KRFxPC_ViewClippingPlane::sm_classDescription =
    "Spesification of clipping planes. Only one view clipping plane is supported in one property set.";
const KRFxPropDef* KRFxPC_ViewClippingPlane::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_ResultSelection::sm_classTypeString = "result_selection";
const char* const KRFxPC_ResultSelection::sm_classDescription =
    "Specify which results (scalars, vectors, displacments, etc) to show on the model. Only one "
    "result_selection group is supported in one property set.";
const KRFxPropDef* KRFxPC_ResultSelection::sm_propDefsArr[sm_propDefsCount] = {};

// The type string differs from the C++ name of the tag. Files and messages use this text,
// "set_selection", so the tag can be renamed freely while a change to the string makes existing
// sets unknown to validation.
const char* const KRFxPC_SetProperties::sm_classTypeString = "set_selection";
const char* const KRFxPC_SetProperties::sm_classDescription =
    "Specify which sets are visible. Only one set group is supported in one property set.";
const KRFxPropDef* KRFxPC_SetProperties::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_StateSelection::sm_classTypeString = "state_selection";
const char* const KRFxPC_StateSelection::sm_classDescription =
    "Use this group to specify the animation setup of the file. For state/transient animations, specify an "
    "array of state ids. The order of the array will define the animation frames. For mode shape animation, "
    "specify the number of frames with the num_mode_shape_frames property.";
const KRFxPropDef* KRFxPC_StateSelection::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_ColorMapperFilledContoursUniform::sm_classTypeString = "color_mapper_filled_contours_uniform";
const char* const KRFxPC_ColorMapperFilledContoursUniform::sm_classDescription =
    "This group defines a color mapper with filled contours with uniform (equal sized) levels. You specify "
    "which result the mapper should be used on with the context_result_id property. Number of levels is "
    "specified with the num_colors property, and the levels are evenly distributed between the range_min and "
    "range_max values. You can also use the color_scheme property to specify one of the built-in color "
    "mappings.";
const KRFxPropDef* KRFxPC_ColorMapperFilledContoursUniform::sm_propDefsArr[sm_propDefsCount] = {};

// This string is the beginning of the previous class's "color_mapper_filled_contours_uniform". The
// two cannot be confused because the lookup compares whole texts: the longer key fails against
// this text when its terminator is reached.
const char* const KRFxPC_ColorMapperFilledContours::sm_classTypeString = "color_mapper_filled_contours";
const char* const KRFxPC_ColorMapperFilledContours::sm_classDescription =
    "This group defines a color mapper with filled contours but with custom level spacing (e.g. non-uniform). "
    "You specify which result the mapper should be used on with the context_result_id property. The levels are "
    "configured with the level_values array specifying the minimum, maximum and level transition values and "
    "the level_colors specifying the color of each level. You can also use the color_scheme property to "
    "specify one of the built-in color mappings.";
const KRFxPropDef* KRFxPC_ColorMapperFilledContours::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_ColorMapperContinuous::sm_classTypeString = "color_mapper_continuous";
const char* const KRFxPC_ColorMapperContinuous::sm_classDescription =
    "This group defines a color mapper with continuous color scheme (gradient). You specify which result the "
    "mapper should be used on with the context_result_id property. The mapper is set up with a range_min, "
    "range_max range. The gradient could be described either by a specified color mapper or with a custom "
    "gradient specified with the colors_at_values property. ";
const KRFxPropDef* KRFxPC_ColorMapperContinuous::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_OverlayColorLegend::sm_classTypeString = "overlay_color_legend";
const char* const KRFxPC_OverlayColorLegend::sm_classDescription =
    "Specification of the appearance of a color legend. The groups applies to color legend for the result "
    "specified in the context_result_id property.";
const KRFxPropDef* KRFxPC_OverlayColorLegend::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_ScalarSettings::sm_classTypeString = "scalar_settings";
// The bytes C2 A0 are the no-break space in UTF-8. A hexadecimal escape in C++ takes in as many
// hexadecimal digits as follow it; here the next character is 'T', which is not one, so the escape
// ends where it should. A word beginning with a letter from A to F in that place would be
// swallowed into it.
const char* const KRFxPC_ScalarSettings::sm_classDescription =
    "Settings for the scalar result with the result id specified in the context_result_id "
    "property.\xC2\xA0This group is used to apply scalar filtering and control if the scalar should be node "
    "averaged or not.";
const KRFxPropDef* KRFxPC_ScalarSettings::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_VectorSettings::sm_classTypeString = "vector_settings";
const char* const KRFxPC_VectorSettings::sm_classDescription =
    "Settings for the vector result with the result id specified in the context_result_id property.";
const KRFxPropDef* KRFxPC_VectorSettings::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_PartSettings::sm_classTypeString = "part_settings";
const char* const KRFxPC_PartSettings::sm_classDescription =
    "Visual settings for the part identified by the context_geometry_index and context_part_id properties.";
const KRFxPropDef* KRFxPC_PartSettings::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_CuttingPlane::sm_classTypeString = "cutting_plane";
const char* const KRFxPC_CuttingPlane::sm_classDescription =
    "This group defines a cutting plane. You have to specify the point and normal properties. The "
    "map_scalar_result_id and map_vector_result_id properties specifies which results to show on the cutting "
    "plane. The property set can have many cutting plane groups.";
const KRFxPropDef* KRFxPC_CuttingPlane::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_Isosurface::sm_classTypeString = "isosurface";
const char* const KRFxPC_Isosurface::sm_classDescription =
    "This group defines an isosurface. You have to specify the iso_scalar_result_id and the iso_value "
    "properties. The map_scalar_result_id and map_vector_result_id properties specifies which results to show "
    "on the isosurface. The property set can have many isosurface groups.";
const KRFxPropDef* KRFxPC_Isosurface::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_Isovolume::sm_classTypeString = "isovolume";
const char* const KRFxPC_Isovolume::sm_classDescription =
    "This group defines an isovolume. You have to specify the iso_scalar_result_id, min_iso_value and the "
    "max_iso_value properties. The map_scalar_result_id and map_vector_result_id properties specifies which "
    "results to show on the isovolume. The property set can have many isovolume groups.";
const KRFxPropDef* KRFxPC_Isovolume::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_ParticleTraceGroup::sm_classTypeString = "particle_trace_group";
// Holds a line break tag in the middle of the text. It works as markup because the page writer
// copies descriptions without escaping them.
const char* const KRFxPC_ParticleTraceGroup::sm_classDescription =
    "This group defines a group of particle traces sharing the same settings. You have to specify at least one "
    "seed_points and the vector field to compute from in the vector_result_id property.<br>The property set "
    "can have many particle trace groups.";
const KRFxPropDef* KRFxPC_ParticleTraceGroup::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_MirrorSettings::sm_classTypeString = "mirror_settings";
const char* const KRFxPC_MirrorSettings::sm_classDescription =
    "This groups specifies the mirror settings to use. Only one mirror group is supported.";
const KRFxPropDef* KRFxPC_MirrorSettings::sm_propDefsArr[sm_propDefsCount] = {};

// Another type string that is shorter than its tag suggests: a set must carry the class type
// "viewer" to be checked against the definitions of this class.
const char* const KRFxPC_ViewerProperties::sm_classTypeString = "viewer";
const char* const KRFxPC_ViewerProperties::sm_classDescription =
    "This group contains default settings for the viewer loading the KRFx file.";
const KRFxPropDef* KRFxPC_ViewerProperties::sm_propDefsArr[sm_propDefsCount] = {};

const char* const KRFxPC_OverlayPlot::sm_classTypeString = "overlay_plot";
const char* const KRFxPC_OverlayPlot::sm_classDescription =
    "Specification of an overlay plot (2D plot shown somwhere fixed in the 3D view). A property set can have "
    "many such groups.";
const KRFxPropDef* KRFxPC_OverlayPlot::sm_propDefsArr[sm_propDefsCount] = {};

// The "overlay_plot" and "overlay_plot_curve" classes share the keywords "context_overlay_plot_id"
// and "plot_title". Each class searches only its own registry, so the shared words need no prefix
// to stay apart.
const char* const KRFxPC_OverlayPlotCurve::sm_classTypeString = "overlay_plot_curve";
const char* const KRFxPC_OverlayPlotCurve::sm_classDescription =
    "Specification of an overlay plot curve (2D plot shown somwhere fixed in the 3D view). A property set can "
    "have many such groups.";
const KRFxPropDef* KRFxPC_OverlayPlotCurve::sm_propDefsArr[sm_propDefsCount] = {};

// ---- Definitions in construction order ---------------------------------------

// "background"
const KRFxPropDefTempl<KRFxPC_Background> KRFxPC_Background::SINGLE_BACKGROUND_COLOR(
    0, "single_background_color", zvl::Variant::COLOR3F, "", "", "Single (uniform) background color", false);
// The arguments are slot, keyword, type, default text, legal values, description and internal
// flag. The slot is the position in the registry and thereby the row order on the documentation
// page. Slots count up from 0 within each class; a repeated number would replace the earlier
// definition and a skipped one would leave a null slot.
const KRFxPropDefTempl<KRFxPC_Background> KRFxPC_Background::TOP_BACKGROUND_COLOR(
    1, "top_background_color", zvl::Variant::COLOR3F, "", "", "Top color of a graded background", false);
// The class description asks for either the single color or both graded colors, but that choice is
// not checked. A set with just this key, or with all three, passes as long as each value is a
// COLOR3F.
const KRFxPropDefTempl<KRFxPC_Background> KRFxPC_Background::BOTTOM_BACKGROUND_COLOR(
    2, "bottom_background_color", zvl::Variant::COLOR3F, "", "", "Bottom color of a graded background", false);

// "overlay_image"
const KRFxPropDefTempl<KRFxPC_OverlayImage> KRFxPC_OverlayImage::IMAGE_NAME(
    0, "image_name", zvl::Variant::STRING, "", "", "Name of the image to display", false);
// The type is DOUBLE, whereas "global_alpha" of the same class is FLOAT. As types are compared
// exactly, the two number types are not interchangeable when a set is filled.
const KRFxPropDefTempl<KRFxPC_OverlayImage> KRFxPC_OverlayImage::IMAGE_SCALE_WIDTH(
    1, "image_scale_width", zvl::Variant::DOUBLE, "1.0", "", "Scale factor (x direction) for the image", false);
const KRFxPropDefTempl<KRFxPC_OverlayImage> KRFxPC_OverlayImage::IMAGE_SCALE_HEIGHT(
    2, "image_scale_height", zvl::Variant::DOUBLE, "1.0", "", "Scale factor (y direction) for the image", false);
// The first enumerated text in the tables. The blanks after the commas are for the reader of the
// page and are trimmed by the check, so "bottom_left" matches the second piece. "Bottom_Left" does
// not match, because case counts.
const KRFxPropDefTempl<KRFxPC_OverlayImage> KRFxPC_OverlayImage::LAYOUT_CORNER(
    3, "layout_corner", zvl::Variant::STRING, "", "top_left, bottom_left, top_right, bottom_right",
    "Corner to position the layout item in", false);
const KRFxPropDefTempl<KRFxPC_OverlayImage> KRFxPC_OverlayImage::LAYOUT_DIRECTION(
    4, "layout_direction", zvl::Variant::STRING, "", "horizontal, vertical",
    "Direction from the given corner to layout the item ", false);
// One of the legal values, "global_alpha", is spelled like the keyword of the next slot. The two
// are unrelated to the check: choosing this mode does not make the key "global_alpha" required,
// and giving that key with another mode is not reported.
const KRFxPropDefTempl<KRFxPC_OverlayImage> KRFxPC_OverlayImage::BLENDING_MODE(
    5, "blending_mode", zvl::Variant::STRING, "", "no_blending, global_alpha, texture_alpha",
    "Image blending mode (transparency)", false);
// The range from 0.0 to 1.0 is documentation. A FLOAT of 1.5 passes validation, since number
// values get a type check and nothing more.
const KRFxPropDefTempl<KRFxPC_OverlayImage> KRFxPC_OverlayImage::GLOBAL_ALPHA(
    6, "global_alpha", zvl::Variant::FLOAT, "", "",
    "Global alpha opacity value (1.0 opaque, 0.0 totally transparent)", false);

// "overlay_plot"
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::CONTEXT_OVERLAY_PLOT_ID(
    0, "context_overlay_plot_id", zvl::Variant::INT, "", "", "Overlay plot id", false);
// The C++ name and the keyword differ: the constant is TITLE and the key in a property set is
// "plot_title". Messages and the documentation page show the keyword, so that is the text to
// search for when tracing a report back to its definition.
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::TITLE(
    1, "plot_title", zvl::Variant::STRING, "", "", "Title of the plot to display", false);
// Declared as UINT, so a width held in an INT variant is reported as an illegal data type even
// when it is positive. The same holds for the height in the next slot.
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::WIDTH(
    2, "width", zvl::Variant::UINT, "", "", "Width of plot", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::HEIGHT(
    3, "height", zvl::Variant::UINT, "", "", "Height of plot", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::DRAW_BACKGROUND(
    4, "draw_background", zvl::Variant::BOOL, "", "", "Draw background", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::BACKGROUND_COLOR(
    5, "background_color", zvl::Variant::COLOR3F, "", "", "Background color", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::BACKGROUND_OPACITY(
    6, "background_opacity", zvl::Variant::FLOAT, "", "", "Background opacity", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::DRAW_BORDER(
    7, "draw_border", zvl::Variant::BOOL, "", "", "Draw border", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::BORDER_COLOR(
    8, "border_color", zvl::Variant::COLOR3F, "", "", "Border color", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::BORDER_WIDTH(
    9, "border_width", zvl::Variant::FLOAT, "", "", "Border width", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::X_AXIS_TITLE(
    10, "x_axis_title", zvl::Variant::STRING, "", "", "X axis title", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::Y_AXIS_TITLE(
    11, "y_axis_title", zvl::Variant::STRING, "", "", "Y axis title", false);
// The two ends of the range are independent properties. A set may give just one of them, and a
// minimum above the maximum is not reported, because each key is checked without regard to the
// others.
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::X_AXIS_RANGE_MIN(
    12, "x_axis_range_min", zvl::Variant::DOUBLE, "", "", "X axis minimum range", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::X_AXIS_RANGE_MAX(
    13, "x_axis_range_max", zvl::Variant::DOUBLE, "", "", "X axis maximum range", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::Y_AXIS_RANGE_MIN(
    14, "y_axis_range_min", zvl::Variant::DOUBLE, "", "", "Y axis minimum range", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::Y_AXIS_RANGE_MAX(
    15, "y_axis_range_max", zvl::Variant::DOUBLE, "", "", "Y axis maximum range", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::DRAW_LEGEND(
    16, "draw_legend", zvl::Variant::BOOL, "", "", "Draw curve legend", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::TEXT_COLOR(
    17, "text_color", zvl::Variant::COLOR3F, "", "", "Text color", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::AXIS_COLOR(
    18, "axis_color", zvl::Variant::COLOR3F, "", "", "Axis color", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::DRAW_GRID_LINES(
    19, "draw_grid_lines", zvl::Variant::BOOL, "", "", "Draw grid lines", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::AXIS_GRID_LINES_COLOR(
    20, "axis_grid_lines_color", zvl::Variant::COLOR3F, "", "", "Axis grid lines color", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::DRAW_MARKER_LINE(
    21, "draw_marker_line", zvl::Variant::BOOL, "", "", "Draw marker line", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::MARKER_LINE_VALUE(
    22, "marker_line_value", zvl::Variant::DOUBLE, "", "", "Marker line value", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::MARKER_LINE_COLOR(
    23, "marker_line_color", zvl::Variant::COLOR3F, "", "", "Marker line color", false);
// The scale flags and the axis ranges are checked apart from each other, so a logarithmic axis
// together with a range minimum of 0 or less passes validation.
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::LOGARITHMIC_SCALE_X(
    24, "logarithmic_scale_x", zvl::Variant::BOOL, "", "", "Use logarithmic scaling (X axis)", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlot> KRFxPC_OverlayPlot::LOGARITHMIC_SCALE_Y(
    25, "logarithmic_scale_y", zvl::Variant::BOOL, "", "", "Use logarithmic scaling (Y axis)", false);

// "overlay_plot_curve"
const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFxPC_OverlayPlotCurve::CONTEXT_OVERLAY_PLOT_ID(
    0, "context_overlay_plot_id", zvl::Variant::INT, "", "", "Overlay plot id", false);
// Repeats two keywords of "overlay_plot" in the same slots, 0 and 1. These are separate objects,
// typed with the curve's tag, and their constructors register them with the curve class.
const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFxPC_OverlayPlotCurve::TITLE(
    1, "plot_title", zvl::Variant::STRING, "", "", "Title of the plot to display", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFxPC_OverlayPlotCurve::COLOR(
    2, "color", zvl::Variant::COLOR3F, "", "", "Curve color", false);
// The three index properties are UINT. Whether an index lies within the plot data of a file is not
// known to the schema, so validation accepts any unsigned value.
const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFxPC_OverlayPlotCurve::KRFX_PLOT_DATA_INDEX(
    3, "plot_data_index", zvl::Variant::UINT, "", "", "Plot data index", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFxPC_OverlayPlotCurve::KRFX_PLOT_VARIABLE_INDEX_X(
    4, "plot_data_variable_index_x", zvl::Variant::UINT, "", "", "Plot data variable X index", false);
const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFxPC_OverlayPlotCurve::KRFX_PLOT_VARIABLE_INDEX_Y(
    5, "plot_data_variable_index_y", zvl::Variant::UINT, "", "", "Plot data variable Y index", false);

// "camera"
const KRFxPropDefTempl<KRFxPC_Camera> KRFxPC_Camera::EYE(
    0, "eye", zvl::Variant::VEC3D, "", "", "Eye point", false);
const KRFxPropDefTempl<KRFxPC_Camera> KRFxPC_Camera::VRP(
    1, "vrp", zvl::Variant::VEC3D, "", "", "View reference point", false);
const KRFxPropDefTempl<KRFxPC_Camera> KRFxPC_Camera::VUP(
    2, "vup", zvl::Variant::VEC3D, "", "", "Up vector", false);
// The default "perspective" is also one of the legal values, which keeps the page consistent. The
// default is shown on the page and is not put into a set that lacks the key.
const KRFxPropDefTempl<KRFxPC_Camera> KRFxPC_Camera::PROJECTION_TYPE(
    3, "projection_type", zvl::Variant::STRING, "perspective", "perspective, ortho", "Projection type", false);
// The restriction to perspective projections is a note for the reader. A set with
// "projection_type" equal to "ortho" and this key present is still valid, and the same goes for
// "ortho_height" in a perspective set.
const KRFxPropDefTempl<KRFxPC_Camera> KRFxPC_Camera::FIELD_OF_VIEW_Y_DEGREES(
    4, "field_of_view_y_degrees", zvl::Variant::DOUBLE, "", "",
    "Total field of view in Y direction in degrees. Only applicable for perspective projections.", false);
const KRFxPropDefTempl<KRFxPC_Camera> KRFxPC_Camera::ORTHO_HEIGHT(
    5, "ortho_height", zvl::Variant::DOUBLE, "", "",
    "Size of the view volume in Y direction. Only applicable for orthographic projections.", false);

// "view_clipping_plane"
const KRFxPropDefTempl<KRFxPC_ViewClippingPlane> KRFxPC_ViewClippingPlane::POINT(
    0, "point", zvl::Variant::VEC3D, "", "", "Point in plane", false);
// Accepts any VEC3D, the zero vector included, because no numeric check follows the type check.
const KRFxPropDefTempl<KRFxPC_ViewClippingPlane> KRFxPC_ViewClippingPlane::NORMAL(
    1, "normal", zvl::Variant::VEC3D, "", "", "Plane normal", false);

// "result_selection"
const KRFxPropDefTempl<KRFxPC_ResultSelection> KRFxPC_ResultSelection::FRINGES_RESULT_ID(
    0, "fringes_result_id", zvl::Variant::INT, "", "",
    "Result id of the scalar result used for fringes (filled contours)", false);
// Result ids are signed integers here and throughout the other tables that name one. That the id
// refers to an existing scalar result lies outside this schema.
const KRFxPropDefTempl<KRFxPC_ResultSelection> KRFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID(
    1, "contour_lines_result_id", zvl::Variant::INT, "", "",
    "Result id of the scalar result used for contour lines", false);
// For an array the check ends with the type: the elements are not looked at, neither their type
// nor their number. An empty array is therefore accepted too.
const KRFxPropDefTempl<KRFxPC_ResultSelection> KRFxPC_ResultSelection::VECTOR_RESULT_IDS(
    2, "vector_result_ids", zvl::Variant::ARRAY, "", "", "Array of result id(s) of the vector results to use", false);
const KRFxPropDefTempl<KRFxPC_ResultSelection> KRFxPC_ResultSelection::DISPLACEMENT_RESULT_ID(
    3, "displacement_result_id", zvl::Variant::INT, "", "", "Result id of the displacements result to use", false);
const KRFxPropDefTempl<KRFxPC_ResultSelection> KRFxPC_ResultSelection::TRANSFORMATION_RESULT(
    4, "transformation_result", zvl::Variant::BOOL, "", "", "If true, transformation result should be used", false);
const KRFxPropDefTempl<KRFxPC_ResultSelection> KRFxPC_ResultSelection::VISIBILITY_RESULT(
    5, "visibility_result", zvl::Variant::BOOL, "", "", "If true, the visibility result should be used", false);
// The elements are texts with three comma-separated fields. Nothing in this source splits them, so
// a malformed element passes validation, and the commas have nothing to do with the separator used
// in lists of legal values.
const KRFxPropDefTempl<KRFxPC_ResultSelection> KRFxPC_ResultSelection::PER_PART_FRINGES_RESULT_IDS(
    6, "per_part_fringes_result_ids", zvl::Variant::ARRAY, "", "",
    "Array with strings describing the part fringes result id map: 'RES_ID,FEM_MODEL_ID,PART_ID'", false);

// "set_selection"
const KRFxPropDefTempl<KRFxPC_SetProperties> KRFxPC_SetProperties::SET_IDS(
    0, "visible_set_ids", zvl::Variant::ARRAY, "", "", "Array of the visible set ids", false);
// The keyword is "show_complement", while the constant is called SET_MODE. It turns the meaning of
// the ids in slot 0 around: with ids 1 and 2 of four sets, true stands for showing 3 and 4.
const KRFxPropDefTempl<KRFxPC_SetProperties> KRFxPC_SetProperties::SET_MODE(
    1, "show_complement", zvl::Variant::BOOL, "", "", "If true, show complement of visible sets", false);

// "state_selection"
const KRFxPropDefTempl<KRFxPC_StateSelection> KRFxPC_StateSelection::STATE_IDS(
    0, "state_ids", zvl::Variant::ARRAY, "", "", "Array of ids of the states to use for an animation.", false);
// The description asks for displacements and a single state id. Both concern other properties, the
// displacements even another class, and the check does not cross from one key to another.
const KRFxPropDefTempl<KRFxPC_StateSelection> KRFxPC_StateSelection::MODE_SHAPE_NUM_FRAMES(
    1, "num_mode_shape_frames", zvl::Variant::INT, "0", "",
    "Number of mode shape animation frames. Requires displacements and a single state id specified.", false);
// A text value given for this key has to be exactly one of the three words. Leaving the key out is
// the way to express no choice, since an empty text matches none of the pieces.
const KRFxPropDefTempl<KRFxPC_StateSelection> KRFxPC_StateSelection::MODE_SHAPE_ANIMATION_TYPE(
    2, "mode_shape_animation_type", zvl::Variant::STRING, "", "quarter, half, full",
    "Mode shape animation type", false);
const KRFxPropDefTempl<KRFxPC_StateSelection> KRFxPC_StateSelection::MODE_SHAPE_INTERPOLATION_TYPE(
    3, "mode_shape_interpolation_type", zvl::Variant::STRING, "", "linear, sine",
    "Mode shape interpolation type", false);
const KRFxPropDefTempl<KRFxPC_StateSelection> KRFxPC_StateSelection::MODE_SHAPE_INTERPOLATE_SCALARS(
    4, "mode_shape_interpolate_scalars", zvl::Variant::BOOL, "", "", "Mode shape. Interpolate scalars.", false);

// "color_mapper_filled_contours_uniform"
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::CONTEXT_RESULT_ID(
    0, "context_result_id", zvl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::RANGE_MIN(
    1, "range_min", zvl::Variant::DOUBLE, "", "", "Minimal value of the range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::RANGE_MAX(
    2, "range_max", zvl::Variant::DOUBLE, "", "", "Maximum value of the range", false);
// The list is split over two literals that the compiler joins. The comma and blank that end the
// first one are needed: without them the pieces around the seam would merge into
// "metal_castingthermal_1", and both names would be refused.
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::COLOR_SCHEME(
    3, "color_scheme", zvl::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, white_to_brown, metal_casting, "
    "thermal_1, thermal_2, thermal_3",
    "Built-in color mappings", false);
// The default is the text "10" although the property is an INT. Default texts are shown on the
// documentation page and not converted, so they are free of any number syntax rules, but they have
// to be kept in step with the real default by hand.
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::NUM_COLORS(
    4, "num_colors", zvl::Variant::INT, "10", "", "Number of discrete colors", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::LOGARITHMIC_SCALE(
    5, "logarithmic_scale", zvl::Variant::BOOL, "false", "", "If true, a logarithmic scale is used", false);
// The number of colors should agree with "num_colors", for example 10 colors for 10 levels. As
// array contents are not examined, a different number is not reported here.
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::LEVEL_COLORS(
    6, "level_colors", zvl::Variant::ARRAY, "", "", "Array of colors for each of the 'num_colors' levels", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::ABOVE_RANGE_COLOR(
    7, "above_range_color", zvl::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::BELOW_RANGE_COLOR(
    8, "below_range_color", zvl::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::UNDEFINED_COLOR(
    9, "undefined_color", zvl::Variant::COLOR3F, "", "", "Color to use for values that are undefined", false);
// Opacities are FLOAT in these tables, while range limits and level values in the same mappers use
// DOUBLE. A DOUBLE of 1.0 is refused here on its type.
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> KRFxPC_ColorMapperFilledContoursUniform::UNDEFINED_OPACITY(
    10, "undefined_opacity", zvl::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = totally opaque, 0.0 "
    "= totally transparent.", false);

// "color_mapper_filled_contours"
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::CONTEXT_RESULT_ID(
    0, "context_result_id", zvl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for.", false);
// The ten scheme names appear in this table and in those of the uniform and the continuous mapper.
// The three lists are separate texts, so a scheme added to one is refused by the other two classes
// until they are changed as well.
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::COLOR_SCHEME(
    1, "color_scheme", zvl::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, white_to_brown, metal_casting, "
    "thermal_1, thermal_2, thermal_3",
    "Built-in color mappings", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::LOGARITHMIC_SCALE(
    2, "logarithmic_scale", zvl::Variant::BOOL, "false", "", "If true, a logarithmic scale is used", false);
// The values are boundaries, so there is one more of them than there are levels: the five values
// 0, 10, 20, 50 and 100 make four levels and call for four entries in "level_colors". Neither the
// sizes nor the ascending order is checked.
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::LEVEL_VALUES(
    3, "level_values", zvl::Variant::ARRAY, "", "",
    "Values for each tick mark on the color legend. First value is minimum range, last value is maximum "
    "range. The legend will have level_values.size - 1 levels.", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::LEVEL_COLORS(
    4, "level_colors", zvl::Variant::ARRAY, "", "",
    "Array with the color for each level. Size of array is level_values.size - 1.", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::ABOVE_RANGE_COLOR(
    5, "above_range_color", zvl::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::BELOW_RANGE_COLOR(
    6, "below_range_color", zvl::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::UNDEFINED_COLOR(
    7, "undefined_color", zvl::Variant::COLOR3F, "", "", "Color to use for values that are undefined", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> KRFxPC_ColorMapperFilledContours::UNDEFINED_OPACITY(
    8, "undefined_opacity", zvl::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = totally opaque, 0.0 "
    "= totally transparent.", false);

// "color_mapper_continuous"
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::CONTEXT_RESULT_ID(
    0, "context_result_id", zvl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::RANGE_MIN(
    1, "range_min", zvl::Variant::DOUBLE, "", "", "Minimal value of the range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::RANGE_MAX(
    2, "range_max", zvl::Variant::DOUBLE, "", "", "Maximum value of the range", false);
// The third copy of the scheme list. It can be given along with "colors_at_values" in the next but
// one slot; validation does not treat the two as alternatives.
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::COLOR_SCHEME(
    3, "color_scheme", zvl::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, white_to_brown, metal_casting, "
    "thermal_1, thermal_2, thermal_3",
    "Built-in color mappings", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::LOGARITHMIC_SCALE(
    4, "logarithmic_scale", zvl::Variant::BOOL, "false", "", "If true, a logarithmic scale is used", false);
// The angle brackets in the description are written as entities because the page writer copies the
// text unescaped; written plainly they would be read as a tag and vanish from the page. The array
// itself is accepted without checking that its elements pair up.
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::COLORS_AT_VALUES(
    5, "colors_at_values", zvl::Variant::ARRAY, "", "",
    "Pairs of &lt;value,color&gt; to configure a custom color scheme", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::ABOVE_RANGE_COLOR(
    6, "above_range_color", zvl::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::BELOW_RANGE_COLOR(
    7, "below_range_color", zvl::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::UNDEFINED_COLOR(
    8, "undefined_color", zvl::Variant::COLOR3F, "", "", "Color to use for values that are undefined", false);
const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> KRFxPC_ColorMapperContinuous::UNDEFINED_OPACITY(
    9, "undefined_opacity", zvl::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = totally opaque, 0.0 "
    "= totally transparent.", false);

// "overlay_color_legend"
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::CONTEXT_RESULT_ID(
    0, "context_result_id", zvl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::TEXT_COLOR(
    1, "text_color", zvl::Variant::COLOR3F, "", "", "Color of the legend text", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::LINE_COLOR(
    2, "line_color", zvl::Variant::COLOR3F, "", "", "Color of the legend lines (including tick marks)", false);
// This key and "visible" in the next slot overlap in meaning. Both can be present, and a
// contradiction such as "never" with true is not reported.
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::VISIBILITY_MODE(
    3, "visibility_mode", zvl::Variant::STRING, "auto", "auto, always, never",
    "Visibility mode for the color legend", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::VISIBLE(
    4, "visible", zvl::Variant::BOOL, "", "",
    "If true, legend is visible. Same as visibility_mode = (auto/never)", false);
// Here the legal values belong to the elements of an array. The check of legal values applies to
// STRING properties alone, so this list serves the documentation page, and an array with other
// words in it passes.
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS(
    5, "marker_position", zvl::Variant::ARRAY, "", "above, below", "Array with color marker positions", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::COLOR_MARKER_COLORS(
    6, "marker_colors", zvl::Variant::ARRAY, "", "", "Array with color marker colors", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::COLOR_MARKER_DESCRIPTIONS(
    7, "marker_descriptions", zvl::Variant::ARRAY, "", "", "Array with color marker descriptions", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::CUSTOM_LEGEND_TITLE(
    8, "custom_legend_title", zvl::Variant::STRING, "", "",
    "If specified, this will be used as the title for the legend", false);
// Single letters whose case carries the meaning, as in printf formats. The exact comparison keeps
// "e" and "E" apart, and a full format such as "%g" is refused.
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::NUMERIC_FORMAT(
    9, "numeric_format", zvl::Variant::STRING, "", "g, G, e, E, f, F",
    "Numeric format to use when showing the legend tick values", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::NUMERIC_PRECISION(
    10, "numeric_precision", zvl::Variant::INT, "", "",
    "Numeric precision to use when showing the legend tick values. 'f'/'e': The number of digits after the "
    "decimal point to show. 'g': The the maximum number of significant digits to show.", false);
// With a first degree term of 1.8 and a constant of 32 a legend value of 100 is shown as 32 + 100
// * 1.8 = 212. The two terms are separate keys, and giving one without the other is accepted.
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::USER_SCALING_FIRST_DEGREE(
    11, "user_scaling_first_degree", zvl::Variant::DOUBLE, "", "",
    "User scaling of tick mark values. First degree term. Value will be constant + "
    "legendValue*first_degree_term.", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::USER_SCALING_CONSTANT(
    12, "user_scaling_constant", zvl::Variant::DOUBLE, "", "",
    "User scaling of tick mark values. Constant term. Value will be constant + "
    "legendValue*first_degree_term.", false);
// A BOOL property with a default given as the text "true". The page prints that word as it stands,
// and it is not what a set has to contain: a STRING with "true" in it fails the type check.
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::FORCE_UNIFORM_LEVEL_SPACING(
    13, "force_uniform_level_spacing", zvl::Variant::BOOL, "true", "",
    "If true, the spacing between all tick marks will be uniform (same spacing). If false, the tick marks "
    "will follow the range/size of the level/custom values.", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::ABOVE_BELOW_RANGE_MARKER_MODE(
    14, "above_below_range_marker_mode", zvl::Variant::STRING, "auto", "auto, always, never",
    "Visibility mode for the above/below range color markers", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::COLOR_MARKER_BOX_HEIGHT(
    15, "marker_box_height", zvl::Variant::FLOAT, "", "", "Height of a legend color marker box", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::COLOR_MARKER_VERTICAL_MARGIN(
    16, "marker_vertical_margin", zvl::Variant::FLOAT, "", "", "Vertical margin between color marker boxes", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::FORCE_TICKMARKS_OVER_LEGEND(
    17, "force_tickmarks_over_legend", zvl::Variant::BOOL, "", "",
    "If true, tick mark lines will be drawn on top of the legend bar for continuous legends", false);
// The four sides are listed regardless of the legend's direction. A combination such as "left"
// with a horizontal legend is not examined, as "direction" is a key of its own.
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::TICKMARKS_POSITION(
    18, "tickmarks_position", zvl::Variant::STRING, "follow_layout", "follow_layout, left, right, top, bottom",
    "The tick marks position on the color legend", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::DIRECTION(
    19, "direction", zvl::Variant::STRING, "horizontal", "horizontal, vertical", "The direction of the legend", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::TICKMARKS_SKIP_OVERLAPPING_LABELS(
    20, "tickmarks_skip_overlapping", zvl::Variant::BOOL, "", "",
    "If true, overlapping tick mark labels are skipped", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::TICKMARKS_MINIMUM_LABEL_DISTANCE(
    21, "tickmarks_minimum_distance", zvl::Variant::UINT, "", "",
    "The minimum distance between tick mark labels", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::LINE_WIDTH(
    22, "line_width", zvl::Variant::UINT, "", "", "Legend line width", false);
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::BAR_WIDTH(
    23, "bar_width", zvl::Variant::UINT, "", "", "Legend bar width", false);
// The first entry with the internal flag set. Such a definition is registered like the others, so
// validation accepts the key and checks its type, but the documentation page leaves its row out.
const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> KRFxPC_OverlayColorLegend::MAX_NUM_TICK_MARKS(
    24, "max_num_tick_marks", zvl::Variant::INT, "", "",
    "Maximum number of tick marks to draw on the color legend", true);

// "scalar_settings"
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::CONTEXT_RESULT_ID(
    0, "context_result_id", zvl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
// The two filter limits are independent keys. One of them alone is enough for a valid set, and a
// minimum above the maximum is not reported.
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::FILTER_MIN(
    1, "filter_min", zvl::Variant::DOUBLE, "", "", "Scalar filtering minimum visible value", false);
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::FILTER_MAX(
    2, "filter_max", zvl::Variant::DOUBLE, "", "", "Scalar filtering maximum visible value", false);
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::NODE_AVERAGE(
    3, "node_average", zvl::Variant::BOOL, "false", "", "If true, node averaged results should be shown", false);
// The keyword takes one of three words and not a flag, so a BOOL is refused for its type before
// the words are considered.
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::AUTO_RANGE_MODE(
    4, "auto_range_mode", zvl::Variant::STRING, "", "off, all_items, visible_items",
    "Determines if and how the scalar range is automatically computed", false);
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::NUM_CONTOUR_LEVELS(
    5, "num_contour_levels", zvl::Variant::UINT, "", "", "Number of contour levels", false);
// This width is a UINT, whereas the internal "contour_lines_line_width" of "part_settings" is an
// INT. The two keys look alike but need different variant types.
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::CONTOUR_LINES_WIDTH(
    6, "contour_lines_width", zvl::Variant::UINT, "1", "", "Contour lines line width", false);
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::CONTOUR_LINES_COLOR_MODE(
    7, "contour_lines_mode", zvl::Variant::STRING, "", "single, color_by_scalar", "Contour lines color mode", false);
const KRFxPropDefTempl<KRFxPC_ScalarSettings> KRFxPC_ScalarSettings::CONTOUR_LINES_SINGLE_COLOR(
    8, "contour_lines_single_color", zvl::Variant::COLOR3F, "", "", "Contour lines single color", false);

// "vector_settings"
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::CONTEXT_RESULT_ID(
    0, "context_result_id", zvl::Variant::INT, "", "",
    "Context: Result id of vector result that these settings apply to", false);
// Says how the scale factor in the next slot is to be read. The pairing is documented by the two
// entries and not enforced: "scale_factor" without "scale_mode" is valid.
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::SCALE_MODE(
    1, "scale_mode", zvl::Variant::STRING, "", "absolute, relative", "Scale mode for vector scaling", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::SCALE_FACTOR(
    2, "scale_factor", zvl::Variant::DOUBLE, "", "", "Scale factor", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::COLOR_MODE(
    3, "color_mode", zvl::Variant::STRING, "", "single, color_by_fringes", "Coloring mode for vectors", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::SINGLE_COLOR(
    4, "single_color", zvl::Variant::COLOR3F, "", "", "Color to use when color mode is set to single", false);
// Clamping and filtering are different things in this table. By the descriptions, clamping changes
// the length of a vector that is too short, and the filter limits in slots 7 and 8 decide whether
// it is drawn at all. With a clamp minimum of 2, a vector of length 0.5 is drawn with length 2.
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::CLAMP_MIN_LENGTH(
    5, "clamp_min_length", zvl::Variant::DOUBLE, "", "",
    "Minimum length of the (non-zero) vectors. All vectors shorter than this value will be set to the "
    "given length.", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::CLAMP_MAX_LENGTH(
    6, "clamp_max_length", zvl::Variant::DOUBLE, "", "",
    "Maximum length of the vectors. All vectors longer than this value will be set to the given length.", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::FILTER_MIN_LENGTH(
    7, "filter_min_length", zvl::Variant::DOUBLE, "", "",
    "Required minimum length of the vector in order to be drawn", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::FILTER_MAX_LENGTH(
    8, "filter_max_length", zvl::Variant::DOUBLE, "", "",
    "Required maximum length of the vector in order to be drawn", false);
// The arrow proportions are fractions of the vector's length. With the defaults named in the
// descriptions, a vector of length 10 has a shaft radius of 0.25, a head radius of 0.85 and a head
// length of 2.5. Those defaults stand in the description texts, so changing them means editing
// prose.
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::ARROW_SHAFT_RELATIVE_RADIUS(
    9, "arrow_shaft_relative_radius", zvl::Variant::DOUBLE, "", "",
    "Radius of the vector arrow shaft as a fraction of the vector length. Default 0.025.", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::ARROW_HEAD_RELATIVE_RADIUS(
    10, "arrow_head_relative_radius", zvl::Variant::DOUBLE, "", "",
    "Radius of the vector arrow head relative to the vector length. Default 0.085.", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::ARROW_HEAD_RELATIVE_LENGTH(
    11, "arrow_head_relative_length", zvl::Variant::DOUBLE, "", "",
    "Length of the vector arrow head relative to the vector length. Default 0.25.", false);
// The default "true" concerns vectors in the coordinates of their part. When the value is false
// the vectors are meant as world coordinates, so the flag changes what the same numbers mean and
// not just how they look.
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::LOCAL_COORDINATES(
    12, "local_coordinates", zvl::Variant::BOOL, "true", "",
    "If true, the vectors are defined in local coordinates and will be transformed with the part. If "
    "false, they are in world coordinates", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::SHOW_ON_REFERENCED_NODES_ONLY(
    13, "show_on_referenced_nodes_only", zvl::Variant::BOOL, "true", "",
    "If true, the vectors are only shown on the nodes referenced by the display model. If false, all "
    "vectors are shown including interior ones", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::SIMPLE_VECTOR_LINE_WIDTH(
    14, "simple_vector_line_width", zvl::Variant::INT, "", "",
    "The line width used to draw the simple vectors. Default 1.", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::DRAW_MODE(
    15, "draw_mode", zvl::Variant::STRING, "", "normal, simple", "Draw using normal or simple-unlit geometry.", false);
// Counts the arrows left out between two drawn ones: with 2, the arrows 0, 3, 6 and so on remain.
// A value of 0 thus skips none.
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::DRAW_SKIPBY(
    16, "draw_skipby", zvl::Variant::UINT, "", "", "Number of arrows to skip between each arrow that is drawn", false);
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::DRAW_MAX_COUNT(
    17, "draw_max_count", zvl::Variant::UINT, "", "", "Maximum number of vector arrows do draw", false);
// The three names share the ending "arrow", but the check compares whole pieces, so "arrow" is not
// taken for a part of "symmetric_arrow" and each word stands for itself.
const KRFxPropDefTempl<KRFxPC_VectorSettings> KRFxPC_VectorSettings::VECTOR_TYPE(
    18, "vector_type", zvl::Variant::STRING, "", "arrow, symmetric_arrow, reverse_symmetric_arrow",
    "Visualization type of the vector result", false);

// "part_settings"
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::CONTEXT_GEOMETRY_INDEX(
    0, "context_geometry_index", zvl::Variant::UINT, "", "", "Context: Part geometry Index", false);
// The geometry index and the part id together say which part the settings belong to. Neither is
// required by validation: a set without them passes, and what it then applies to is not decided
// here.
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::CONTEXT_PART_ID(
    1, "context_part_id", zvl::Variant::INT, "", "", "Context: Part Id", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::VISIBLE(
    2, "visible", zvl::Variant::BOOL, "true", "", "If true, part is visible", false);
// The longest list of draw styles in the schema, with eight words. The cutting plane, isosurface
// and isovolume lists have five, so "point", "hidden_line_removed" and "none" are valid for a part
// and refused for the other three.
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::DRAW_STYLE(
    3, "draw_style", zvl::Variant::STRING, "surface",
    "surface, surface_mesh, surface_outline_mesh, line, point, outline, hidden_line_removed, none",
    "Draw style for the part", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::COLOR(
    4, "color", zvl::Variant::COLOR3F, "", "", "Part color", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::OPACITY(
    5, "opacity", zvl::Variant::FLOAT, "1.0", "",
    "Opacity of the part. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::SPECULAR_INTENSITY(
    6, "specular_intensity", zvl::Variant::FLOAT, "0.5", "", "Specular intensity of the part.", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::LIGHTING(
    7, "lighting", zvl::Variant::BOOL, "true", "",
    "Lighting of the part. If false the part will be have a uniform color independent of the angle of the "
    "surface in relation to the viewing angle.", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::SMOOTH_SHADING(
    8, "smooth_shading", zvl::Variant::BOOL, "false", "", "Smooth shading", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::LINE_WIDTH(
    9, "line_width", zvl::Variant::UINT, "1", "", "Line width", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::POINT_SIZE(
    10, "point_size", zvl::Variant::UINT, "1", "", "Point size", false);
// This switch and the three after it refer to results chosen in a "result_selection" set.
// Validation treats sets one at a time, so a part may ask for fringes in a collection that selects
// none.
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::FRINGES_VISIBLE(
    11, "fringes_visible", zvl::Variant::BOOL, "true", "",
    "If true, the current fringes (specified in the result_selection block) will be shown on this part", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::CONTOUR_LINES_VISIBLE(
    12, "contour_lines_visible", zvl::Variant::BOOL, "true", "", "Show contour lines", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::VECTORS_VISIBLE(
    13, "vectors_visible", zvl::Variant::BOOL, "true", "",
    "If true, the current vector results (specified in the result_selection block) will be shown on this "
    "part", false);
// The odd one out among the four result switches: its default text is "false", while fringes,
// contour lines and vectors have "true".
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::DISPLACEMENT_VISIBLE(
    14, "displacement_visible", zvl::Variant::BOOL, "false", "",
    "If true, the current displacement result (specified in the result_selection block) will be used on "
    "this part", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::EYE_LIFT_FACTOR(
    15, "eye_lift_factor", zvl::Variant::FLOAT, "0.0f", "",
    "Eye lift factor. Will move the part slightly towards (if positive) or away (if negative) from the "
    "eye/camera.", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::TEXTURE_IMAGE_NAME(
    16, "texture_image_name", zvl::Variant::STRING, "", "",
    "Name of the texture to use. The file name in the KRFx file must be "
    "'PartTexture_<TextureName>.{raw|jpg}'", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::TEXTURE_ENVIRONMENT_MAPPING(
    17, "texture_environment_mapping", zvl::Variant::BOOL, "false", "",
    "If true, environment texture mapping is used", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::TEXTURE_REPEAT_FACTOR(
    18, "texture_repeat_factor", zvl::Variant::FLOAT, "4.0", "",
    "Number of times the texture should be repeated on the face of the object", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::TEXTURE_AUTO_IMAGE_SCALE(
    19, "texture_auto_image_scale", zvl::Variant::BOOL, "true", "",
    "If true, the image is scaled so the whole image is shown on the part. If false, the image aspect is "
    "used (which might introduce cropping)", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::TEXTURE_MODULATE(
    20, "texture_modulate", zvl::Variant::BOOL, "false", "",
    "If true, the resulting color of each fragment is the multiplication of the texture texel and the part "
    "color. If false, the part color is ignored.", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::TEXTURE_FILTER_NEAREST(
    21, "texture_filter_nearest", zvl::Variant::BOOL, "false", "",
    "If true, a nearest filter is used for the texture sampler. This gives a texture where you can see "
    "sharp edges around the pixels. No resampling of the texture.", false);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::ELEMENTSET_FILTERING_ENABLED(
    22, "element_set_filtering_enabled", zvl::Variant::BOOL, "true", "",
    "If true, the part is included in element sets setup", false);
// The last four slots, 23 to 26, are internal. They take part in validation but not in the page,
// so the public table of this class ends with the element set switch in slot 22.
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::CONTOUR_LINES_TYPE(
    23, "contour_lines_type", zvl::Variant::INT, "0", "", "Contour lines type", true);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::CONTOUR_LINES_COLOR_BY_SCALAR(
    24, "contour_lines_color_by_scalar", zvl::Variant::BOOL, "false", "", "Color by scalar", true);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::CONTOUR_LINES_LINE_WIDTH(
    25, "contour_lines_line_width", zvl::Variant::INT, "1", "", "Contour lines line width", true);
const KRFxPropDefTempl<KRFxPC_PartSettings> KRFxPC_PartSettings::CONTOUR_LINES_SINGLE_COLOR(
    26, "contour_lines_single_color", zvl::Variant::COLOR3F, "", "", "Contour lines color", true);

// "cutting_plane"
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::VISIBLE(
    0, "visible", zvl::Variant::BOOL, "", "",
    "If true, the cutting plane and its features (vectors, grid, etc) are visible", false);
// The class description calls the point and the normal mandatory, yet their absence is not
// reported, because validation looks at the keys that are present and does not search for missing
// ones.
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::POINT(
    1, "point", zvl::Variant::VEC3D, "", "", "Point in plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::NORMAL(
    2, "normal", zvl::Variant::VEC3D, "", "", "Normal of plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::MAP_SCALAR_RESULT_ID(
    3, "map_scalar_result_id", zvl::Variant::INT, "", "",
    "Result id of scalar result to map onto the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::MAP_VECTOR_RESULT_ID(
    4, "map_vector_result_id", zvl::Variant::INT, "", "",
    "Result id of vector result to map onto the cutting plane", false);
// Tells whether the grid spacing in the next slot is meant as an absolute or a relative measure.
// The same pair of words is used for vector scaling and for the radius of particle traces.
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::VECTOR_GRID_SPACING_MODE(
    5, "vector_grid_spacing_mode", zvl::Variant::STRING, "", "absolute, relative",
    "Spacing mode for grid when showing vectors on the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::VECTOR_GRID_SPACING(
    6, "vector_grid_spacing", zvl::Variant::DOUBLE, "", "",
    "Grid spacing when showing vectors on the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::SURFACE_VISIBLE(
    7, "surface_visible", zvl::Variant::BOOL, "true", "",
    "If false, the surface of the cutting plane will be hidden (only vectors visible)", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::SURFACE_COLOR(
    8, "surface_color", zvl::Variant::COLOR3F, "", "", "Color of the cutting plane if no scalar is shown", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::CLIP_MODEL(
    9, "clip_model", zvl::Variant::BOOL, "false", "",
    "If true, the model geometry will be clipped by the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::COMPUTE_FROM_VISIBLE_PARTS(
    10, "compute_from_visible_parts", zvl::Variant::BOOL, "false", "",
    "If true, the cutting plane will only be computed from the visible parts", false);
// Five draw styles, the same words as for isosurfaces and isovolumes. Each table holds its own
// copy of the list, so a new style has to be added to each class that is to accept it.
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::DRAW_STYLE(
    11, "draw_style", zvl::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::OPACITY(
    12, "opacity", zvl::Variant::FLOAT, "1.0", "",
    "Opacity of the cutting plane. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::SPECULAR_INTENSITY(
    13, "specular_intensity", zvl::Variant::FLOAT, "0.5", "", "Specular intensity of the cutting plane.", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::USE_SOURCE_PART_COLOR(
    14, "use_source_part_color", zvl::Variant::BOOL, "false", "",
    "If true, color the cutting plane with the color of the source part.", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::GRID_LINES_VISIBLE(
    15, "grid_lines_visible", zvl::Variant::BOOL, "false", "",
    "If true, the regular grid specified for the vectors are drawn as mesh lines", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::PROJECT_VECTORS_ON_PLANE(
    16, "project_vectors_on_plane", zvl::Variant::BOOL, "false", "",
    "If true, vectors will be projected onto the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::CRINKLE_CUT_SURFACE(
    17, "crinkle_cut_surface", zvl::Variant::BOOL, "false", "",
    "If true, a crinkle cut surface will be shown instead of the flat surface", false);
// The id is a property like any other to the schema: two cutting planes with the same id in one
// collection are not reported.
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::ID(
    18, "id", zvl::Variant::INT, "", "", "Id of the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::DESCRIPTION(
    19, "description", zvl::Variant::STRING, "", "", "Description of the cutting plane", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::SHOW_VECTORS(
    20, "show_vectors", zvl::Variant::BOOL, "false", "",
    "If true, the regular grid specified for the vectors are drawn as mesh lines", false);
const KRFxPropDefTempl<KRFxPC_CuttingPlane> KRFxPC_CuttingPlane::SHOW_REG_GRID_VECTORS(
    21, "show_grid_vectors", zvl::Variant::BOOL, "true", "",
    "If true, the regular grid specified for the vectors are drawn as mesh lines", false);

// "isosurface"
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::VISIBLE(
    0, "visible", zvl::Variant::BOOL, "", "", "If true, the isosurface and its features (vectors) are visible", false);
// A DOUBLE without a range check. Whether the value lies within the range of the chosen scalar
// result cannot be told from the schema.
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::ISO_VALUE(
    1, "iso_value", zvl::Variant::DOUBLE, "", "", "Scalar value to find isosurface for", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::ISO_SCALAR_RESULT_ID(
    2, "iso_scalar_result_id", zvl::Variant::INT, "", "",
    "Scalar result id to use when generating the isosurface", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::MAP_SCALAR_RESULT_ID(
    3, "map_scalar_result_id", zvl::Variant::INT, "", "",
    "Result id of scalar result to map onto the isosurface", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::MAP_VECTOR_RESULT_ID(
    4, "map_vector_result_id", zvl::Variant::INT, "", "",
    "Result id of vector result to map onto the isosurface", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::SURFACE_VISIBLE(
    5, "surface_visible", zvl::Variant::BOOL, "true", "",
    "If false, the surface of the isosurface will be hidden (only vectors visible)", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::SURFACE_COLOR(
    6, "surface_color", zvl::Variant::COLOR3F, "", "", "Color of the isosurface if no scalar is shown", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::COMPUTE_FROM_VISIBLE_PARTS(
    7, "compute_from_visible_parts", zvl::Variant::BOOL, "false", "",
    "If true, the isosurface will only computed from the visible parts", false);
// Signed like the other ids. The id and description were given slots between the computation
// switch and the draw style, and the page lists them in that order, since rows follow slot
// numbers.
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::ID(
    8, "id", zvl::Variant::INT, "", "", "Id of the isosurface", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::DESCRIPTION(
    9, "description", zvl::Variant::STRING, "", "", "Description of the isosurface", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::DRAW_STYLE(
    10, "draw_style", zvl::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the isosurface", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::OPACITY(
    11, "opacity", zvl::Variant::FLOAT, "1.0", "",
    "Opacity of the isosurface. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const KRFxPropDefTempl<KRFxPC_Isosurface> KRFxPC_Isosurface::SPECULAR_INTENSITY(
    12, "specular_intensity", zvl::Variant::FLOAT, "0.5", "", "Specular intensity of the isosurface.", false);

// "isovolume"
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::VISIBLE(
    0, "visible", zvl::Variant::BOOL, "", "", "If true, the isovolume and its features (vectors) are visible", false);
// The lower and upper limits are two keys, and the isovolume is described by both. Limits in the
// wrong order, such as 5 and 2, are accepted by validation.
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::MIN_ISO_VALUE(
    1, "min_iso_value", zvl::Variant::DOUBLE, "", "", "Minimum scalar value of the isovolume", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::MAX_ISO_VALUE(
    2, "max_iso_value", zvl::Variant::DOUBLE, "", "", "Maximum scalar value of the isovolume", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::ISO_SCALAR_RESULT_ID(
    3, "iso_scalar_result_id", zvl::Variant::INT, "", "",
    "Scalar result id to use when generating the isovolume", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::MAP_SCALAR_RESULT_ID(
    4, "map_scalar_result_id", zvl::Variant::INT, "", "",
    "Result id of scalar result to map onto the isovolume", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::MAP_VECTOR_RESULT_ID(
    5, "map_vector_result_id", zvl::Variant::INT, "", "",
    "Result id of vector result to map onto the isovolume", false);
// The isovolume uses the keywords "volume_visible" and "volume_color" where the cutting plane and
// the isosurface say "surface_visible" and "surface_color". A set copied from one of those classes
// gets both keys reported as not existing.
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::VOLUME_VISIBLE(
    6, "volume_visible", zvl::Variant::BOOL, "true", "",
    "If false, the surface of the isovolume will be hidden (only vectors visible)", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::VOLUME_COLOR(
    7, "volume_color", zvl::Variant::COLOR3F, "", "", "Color of the isovolume if no scalar is shown", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::COMPUTE_FROM_VISIBLE_PARTS(
    8, "compute_from_visible_parts", zvl::Variant::BOOL, "false", "",
    "If true, the isovolume will only computed from the visible parts", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::ID(
    9, "id", zvl::Variant::INT, "", "", "Id of the isovolume", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::DESCRIPTION(
    10, "description", zvl::Variant::STRING, "", "", "Description of the isovolume", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::DRAW_STYLE(
    11, "draw_style", zvl::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the isovolume", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::OPACITY(
    12, "opacity", zvl::Variant::FLOAT, "1.0", "",
    "Opacity of the isovolume. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::SPECULAR_INTENSITY(
    13, "specular_intensity", zvl::Variant::FLOAT, "0.5", "", "Specular intensity of the isovolume.", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::TEXTURE_IMAGE_NAME(
    14, "texture_image_name", zvl::Variant::STRING, "", "",
    "Name of the texture to use. The file name in the KRFx file must be "
    "'IsoVolTexture_<TextureName>.{raw|jpg}'.", false);
const KRFxPropDefTempl<KRFxPC_Isovolume> KRFxPC_Isovolume::TEXTURE_ENVIRONMENT_MAPPING(
    15, "texture_environment_mapping", zvl::Variant::BOOL, "false", "",
    "If true, environment texture mapping is used", false);

// "particle_trace_group"
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::VISIBLE(
    0, "visible", zvl::Variant::BOOL, "", "", "If true, the traces in the group are visible", false);
// Names the vector result the traces are computed from. The class description calls it mandatory
// together with the seed points, but a group without either key is still reported as valid.
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::VECTOR_RESULT_ID(
    1, "vector_result_id", zvl::Variant::INT, "", "",
    "Result id of vector result to compute the particle trace on", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::MAP_SCALAR_RESULT_ID(
    2, "map_scalar_result_id", zvl::Variant::INT, "", "", "Result id of scalar result to map onto the trace", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::SEED_POINTS(
    3, "seed_points", zvl::Variant::ARRAY, "", "", "Array of seed points defining the traces", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::VISUALIZATION_STYLE(
    4, "visualization_style", zvl::Variant::STRING, "", "cylinders, spheres, ribbons, comets, lines",
    "Visualization style of the traces", false);
// The constant is COLOR and the keyword is "single_color", as in "vector_settings". A key "color",
// as used for parts, does not exist in this class.
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::COLOR(
    5, "single_color", zvl::Variant::COLOR3F, "", "", "Color of the particle traces if no scalar is shown", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::RADIUS_SCALE_MODE(
    6, "radius_scale_mode", zvl::Variant::STRING, "", "absolute, relative",
    "Scale mode for the radius of the trace", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::RADIUS_SCALE_FACTOR(
    7, "radius_scale_factor", zvl::Variant::DOUBLE, "", "", "Scale factor for the radius of the trace", false);
// Declared as DOUBLE although it counts spheres or comets, so a whole number has to be stored as a
// DOUBLE; an INT is refused for its type.
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::POINT_SAMPLING_NUM_PULSES(
    8, "point_sampling_num_pulses", zvl::Variant::DOUBLE, "", "", "Number of spheres or comets to draw", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::COMET_LENGTH(
    9, "cometh_length", zvl::Variant::DOUBLE, "", "", "Length of the comet", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::RIBBON_RELATIVE_WIDTH(
    10, "ribbon_relative_width", zvl::Variant::DOUBLE, "", "",
    "Width of the ribbon relative to the current scaling", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::RIBBON_RELATIVE_THICKNESS(
    11, "ribbon_relative_thickness", zvl::Variant::DOUBLE, "", "",
    "Thickness of the ribbon relative to the current scaling", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::ARROW_LENGTH(
    12, "arrow_length", zvl::Variant::DOUBLE, "", "", "Length of the arrow", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::ID(
    13, "id", zvl::Variant::INT, "", "", "Id of the particle trace group", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::SHOW_FRINGES(
    14, "show_fringes", zvl::Variant::BOOL, "", "", "If true, fringes result are shown on the trace(s)", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::DESCRIPTION(
    15, "description", zvl::Variant::STRING, "", "", "Description of the particle trace group", false);
// Forward and backward tracing are two flags and not one choice, so both directions can be on at
// once, which is also what the two default texts say. Both set to false is accepted as well.
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::TRACE_FORWARD(
    16, "trace_forward", zvl::Variant::BOOL, "true", "", "Trace forward from the trace point", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::TRACE_BACKWARD(
    17, "trace_backward", zvl::Variant::BOOL, "true", "", "Trace backward from the trace point", false);
const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> KRFxPC_ParticleTraceGroup::IGNORE_CLIPPING(
    18, "ignore_clipping", zvl::Variant::BOOL, "false", "", "If true, traces in the group will ignore clipping", false);

// "mirror_settings"
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::NUM_MIRROR_PASSES(
    0, "num_mirror_passes", zvl::Variant::INT, "", "", "Number of rotational mirror passes", false);
// Each mirror plane takes four DOUBLE properties, the coefficients A to D of its equation. The
// slots follow a fixed pattern: first plane 1 to 4, second 5 to 8, master 9 to 12. With the number
// of passes in slot 0 and the flag in slot 13 this makes 3 * 4 + 2 = 14 definitions.
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_FIRST_A(
    1, "plane_first_a", zvl::Variant::DOUBLE, "", "", "First mirror plane. A in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_FIRST_B(
    2, "plane_first_b", zvl::Variant::DOUBLE, "", "", "First mirror plane. B in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_FIRST_C(
    3, "plane_first_c", zvl::Variant::DOUBLE, "", "", "First mirror plane. C in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_FIRST_D(
    4, "plane_first_d", zvl::Variant::DOUBLE, "", "", "First mirror plane. D in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_SECOND_A(
    5, "plane_second_a", zvl::Variant::DOUBLE, "", "", "Second mirror plane. A in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_SECOND_B(
    6, "plane_second_b", zvl::Variant::DOUBLE, "", "", "Second mirror plane. B in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_SECOND_C(
    7, "plane_second_c", zvl::Variant::DOUBLE, "", "", "Second mirror plane. C in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_SECOND_D(
    8, "plane_second_d", zvl::Variant::DOUBLE, "", "", "Second mirror plane. D in plane equation.", false);
// The four coefficients are checked as unrelated numbers. A set may hold some of them without the
// rest, or A, B and C all zero, which describes no plane, and still be valid.
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_MASTER_A(
    9, "plane_master_a", zvl::Variant::DOUBLE, "", "", "Master mirror plane. A in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_MASTER_B(
    10, "plane_master_b", zvl::Variant::DOUBLE, "", "", "Master mirror plane. B in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_MASTER_C(
    11, "plane_master_c", zvl::Variant::DOUBLE, "", "", "Master mirror plane. C in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::PLANE_MASTER_D(
    12, "plane_master_d", zvl::Variant::DOUBLE, "", "", "Master mirror plane. D in plane equation.", false);
const KRFxPropDefTempl<KRFxPC_MirrorSettings> KRFxPC_MirrorSettings::REFLECTIVE(
    13, "reflective", zvl::Variant::BOOL, "", "", "Reflective mirroring flag.", false);

// "viewer"
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::ANIMATION_FRAMES_PER_SECOND(
    0, "animation_fps", zvl::Variant::DOUBLE, "", "", "Default animation speed in frames per second", false);
// The delays are whole milliseconds in an INT, while the speed in slot 0 is a DOUBLE in frames per
// second. At 25 frames per second one frame lasts 40 ms, so a delay of 1000 holds the first frame
// for the time of 25 frames.
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::ANIMATION_FIRST_FRAME_DELAY(
    1, "animation_first_frame_delay", zvl::Variant::INT, "", "", "First frame delay in milliseconds", false);
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::ANIMATION_LAST_FRAME_DELAY(
    2, "animation_last_frame_delay", zvl::Variant::INT, "", "", "Last frame delay in milliseconds", false);
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::NUM_PARTICLE_TRACE_STEPS(
    3, "num_particle_trace_steps", zvl::Variant::INT, "", "", "Number of steps for particle trace animation", false);
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::START_ANIMATION(
    4, "start_animation", zvl::Variant::BOOL, "", "",
    "Flag that controls if animations should be started when file is opened", false);
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::HALO_COLOR(
    5, "halo_color", zvl::Variant::COLOR3F, "", "", "Color of halos in the view, e.g. to highlight parts", false);
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::CUTTING_PLANE_NUM_ANIM_FRAMES(
    6, "cutting_plane_anim_num_frames", zvl::Variant::INT, "", "",
    "Number of frames in cutting plane animation", false);
// Names the cutting plane by an index held in an INT, so a negative number passes the type check.
// The index is not compared with the number of "cutting_plane" sets in the collection.
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::CUTTING_PLANE_INDEX_TO_ANIMATE(
    7, "cutting_plane_index_to_animate", zvl::Variant::INT, "", "", "Index of cutting plane to animate", false);
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE(
    8, "cutting_plane_anim_per_frame_distance", zvl::Variant::DOUBLE, "", "",
    "Cutting plane distance between frames", false);
const KRFxPropDefTempl<KRFxPC_ViewerProperties> KRFxPC_ViewerProperties::VIEW_TITLE(
    9, "view_title", zvl::Variant::STRING, "", "", "Custom description for view", false);

// ---- Services over the whole schema -----------------------------------------

namespace {

// One class as the services walk the schema.
struct KRFxPropSchemaClass
{
    // The record borrows its pointers: texts, registry and function belong to static storage and
    // outlive it, so records can be copied and dropped freely. The class type is what the
    // collection check compares with a set's own class type.
    const char* pszClassType;
    const char* pszDescription;
    // Points to the first slot of the class's registry. Both const qualifiers matter: through this
    // pointer the services can change neither the slots nor the definitions. Entries may be null
    // and have to be tested.
    const KRFxPropDef* const* ppDefs;
    size_t nDefs;
    // The class's own validate, reached through a plain function pointer. That works because it is
    // a static member, and it lets a loop over the records call 22 different instantiations
    // without naming a tag.
    bool (*pfnValidate)(const zvl::PropertySet&, std::vector<zvl::String>*);
};

// Turns a compile-time tag into a run-time record, so that the services can loop over classes that
// share no common object.
template <class TPropClass>
KRFxPropSchemaClass KRFxPropSchemaClassOf()
{
    // The registry name decays to a pointer to its first slot, so its length has to travel beside
    // it. The initialisers follow the order of the record's members, and a change to one needs the
    // same change to the other.
    return {TPropClass::sm_classTypeString, TPropClass::sm_classDescription, TPropClass::sm_propDefsArr,
            TPropClass::sm_propDefsCount, &KRFxPropClassDef<TPropClass>::validate};
}

// The 22 classes in schema order; made on each call, as the services run
// only after static initialisation.
std::array<KRFxPropSchemaClass, 22> KRFxPropSchemaClasses()
{
    // The order here is the order of the sections on the documentation page; the lookup by class
    // type does not depend on it. The array type demands 22 records, but fewer initialisers would
    // still compile and leave the last records with null pointers, which the page writer would
    // then use as texts. A new class needs its line here and the number raised in both places that
    // spell the array type.
    return {KRFxPropSchemaClassOf<KRFxPC_Background>(),
            KRFxPropSchemaClassOf<KRFxPC_OverlayImage>(),
            KRFxPropSchemaClassOf<KRFxPC_Camera>(),
            KRFxPropSchemaClassOf<KRFxPC_ViewClippingPlane>(),
            KRFxPropSchemaClassOf<KRFxPC_ResultSelection>(),
            KRFxPropSchemaClassOf<KRFxPC_SetProperties>(),
            KRFxPropSchemaClassOf<KRFxPC_StateSelection>(),
            KRFxPropSchemaClassOf<KRFxPC_ColorMapperFilledContoursUniform>(),
            KRFxPropSchemaClassOf<KRFxPC_ColorMapperFilledContours>(),
            KRFxPropSchemaClassOf<KRFxPC_ColorMapperContinuous>(),
            KRFxPropSchemaClassOf<KRFxPC_OverlayColorLegend>(),
            KRFxPropSchemaClassOf<KRFxPC_ScalarSettings>(),
            KRFxPropSchemaClassOf<KRFxPC_VectorSettings>(),
            KRFxPropSchemaClassOf<KRFxPC_PartSettings>(),
            KRFxPropSchemaClassOf<KRFxPC_CuttingPlane>(),
            KRFxPropSchemaClassOf<KRFxPC_Isosurface>(),
            KRFxPropSchemaClassOf<KRFxPC_Isovolume>(),
            KRFxPropSchemaClassOf<KRFxPC_ParticleTraceGroup>(),
            KRFxPropSchemaClassOf<KRFxPC_MirrorSettings>(),
            KRFxPropSchemaClassOf<KRFxPC_ViewerProperties>(),
            KRFxPropSchemaClassOf<KRFxPC_OverlayPlot>(),
            KRFxPropSchemaClassOf<KRFxPC_OverlayPlotCurve>()};
}

// Writes the documentation page for one call of generateDocumentation. The
// lines are made of the schema's 8-bit texts and reach the file as stored
// (descriptions are HTML fragments and are not escaped); each is flushed at
// once, and the first line the stream refuses ends the page with false.
class PropertyDocumenter
{
public:
    // Writes the whole page in one go and is the one entry point of the class. The other members
    // assume that the stream has been opened here.
    bool createDocumentation(zvl::String fileName);

private:
    bool writeLine(const std::string& line);
    bool writeStyleSheet();
    bool writeGroupDoc(const char* pszClassType, const char* pszDescription, const KRFxPropDef* const* ppDefs,
                       size_t nDefs);

    // Owned by the documenter, so a return in the middle of the page still closes the file when
    // the object is destroyed.
    std::ofstream m_stream;
};

bool PropertyDocumenter::writeLine(const std::string& line)
{
    // Adds the line end itself, so callers pass lines without one. A text that already ends in a
    // line feed produces an empty line after it.
    m_stream << line << '\n';
    // Buffered output can hide a full disk until much later. Flushing each line brings the failure
    // to the line that caused it, at the price of more write operations, which a page of this size
    // can bear.
    m_stream.flush();
    // The stream converts to false once its fail or bad bit is set, whether by the insertion or by
    // the flush. The bits stay set, so later lines would fail as well even if a caller went on.
    return static_cast<bool>(m_stream);
}

// Writes the fixed style block line by line. It is a function of its own because the block belongs
// inside the page's head, between the title and the closing head tag that starts the next group of
// lines.
bool PropertyDocumenter::writeStyleSheet()
{
    static const char* const s_apszStyleLines[] = {
        "  <style type=\"text/css\">",
        "    body, table, div, p, dl {",
        "      color : black;",
        "      font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;",
        "      font-size: 12px;",
        "    }",
        "    tr.tableHeader {",
        "      background-color: #e8eef2;",
        "      font-weight: bold;",
        "      border: 1px solid #CCCCCC;",
        "      margin: 2px 0px 2px 0;",
        "      padding: 2px 10px;",
        "    }",
        "    td.indexkey {",
        "      background-color: #e8eef2;",
        "      font-weight: bold;",
        "      border: 1px solid #CCCCCC;",
        "      margin: 2px 0px 2px 0;",
        "      padding: 2px 10px;",
        "    }",
        "    td.indexvalue {",
        "      background-color: #e8eef2;",
        "      border: 1px solid #CCCCCC;",
        "      padding: 2px 10px;",
        "      margin: 2px 0px;",
        "    }",
        "    a::link {",
        "      color: #153788;",
        "      font-weight: normal;",
        "      text-decoration: none;",
        "    }",
        "    a.el {",
        "      color: #153788;",
        "      text-decoration: none;",
        "      font-weight: bold;",
        "    }",
        "    a.elRef {",
        "    }",
        "  </style>",
        "  <br>"};
    // Guards against a missing comma between two literals. The compiler would join them silently
    // into one line and the count would drop to 39, which stops the build here.
    static_assert(sizeof(s_apszStyleLines) / sizeof(s_apszStyleLines[0]) == 40, "the style block has 40 lines");
    for (const char* pszLine : s_apszStyleLines)
    {
        // Each entry is turned into a temporary std::string for the call. The first refused line
        // ends the block and the false travels up to the caller of the page.
        if (!writeLine(pszLine)) return false;
    }
    return true;
}

// Writes one class as a heading, a paragraph and a table with a row for each public definition. It
// needs non-null class texts but accepts null slots. The table's closing tag is written last, so a
// class without public definitions still gets a complete table with just the header row.
bool PropertyDocumenter::writeGroupDoc(const char* pszClassType, const char* pszDescription,
                                       const KRFxPropDef* const* ppDefs, size_t nDefs)
{
    // The first literal is wrapped in std::string because two plain character pointers cannot be
    // added; from there on the additions build one text.
    if (!writeLine(std::string("<h2>Class type='") + pszClassType + "'</h2>")) return false;
    if (!writeLine(std::string("<p>") + pszDescription + "</p>")) return false;
    // The five column headings set the order in which the row below must append its fields: name,
    // type, default, legal values, description. The first four widths are repeated in the rows.
    if (!writeLine("<table width='100%'><tr class='tableHeader'><td width='220'>Property name</td>"
                   "<td width='80'>Type</td><td width='70'>Default Value</td><td width='200'>Legal Values</td>"
                   "<td>Description</td></tr>"))
        return false;
    for (size_t i = 0; i < nDefs; ++i)
    {
        const KRFxPropDef* pDef = ppDefs[i];
        // Leaves out unfilled slots and internal definitions. In the color legend class, for
        // example, "max_num_tick_marks" in slot 24 is registered but gets no row. The null test
        // has to come first, as the flag is read through the pointer.
        if (!pDef || pDef->internal()) continue;
        std::string row = "<tr><td width='220'>";
        // The four texts of a definition are appended as plain character pointers, which must not
        // be null. Registered definitions take theirs from the tables, where each text is a
        // literal; the one kind with null texts is not registered.
        row += pDef->keyword();
        row += "</td><td width='80'>";
        // The type is shown by its name as the variant class spells it, the same source the type
        // messages of validation use.
        row += zvl::Variant::typeName(pDef->valueType());
        row += "</td><td width='70'>";
        row += pDef->defaultString();
        row += "</td><td width='200'>";
        row += pDef->legalValues();
        row += "</td><td>";
        row += pDef->description();
        row += "</td></tr>";
        // The row is built completely before it is written, so a failing stream loses whole rows
        // at this point and not single cells.
        if (!writeLine(row)) return false;
    }
    return writeLine("</table>");
}

// Opens the file, writes the page from head to end tag and reports whether all of it reached the
// file. The steps follow the nesting of the markup and cannot be swapped. On a failure the
// function returns at once and leaves what has been written so far; since opening truncates, an
// earlier page of the same name is gone by then.
bool PropertyDocumenter::createDocumentation(zvl::String fileName)
{
    // The name is opened by its UTF-8 bytes, so a name with any character
    // names this file and no other.
    m_stream.open(fileName.toUtf8().ptr(), std::ios::out | std::ios::trunc);
    // A name that cannot be opened, such as one in a folder that does not exist, ends here before
    // anything is written.
    if (!m_stream.is_open()) return false;
    // Opens the head element without closing it. The style block goes in next, and the closing tag
    // is the first of the introductory lines.
    static const char* const s_apszHeadLines[] = {"<HTML>", "<HEAD>",
                                                  "<TITLE>Quillon KRFx File Format - Properties Documentation</TITLE>"};
    for (const char* pszLine : s_apszHeadLines)
    {
        if (!writeLine(pszLine)) return false;
    }
    if (!writeStyleSheet()) return false;
    // The sixth entry is one text made of two literals; the parentheses mark that the missing
    // comma between them is intended. The entry with its own line feed yields an empty line after
    // the body tag, because the line writer adds another.
    static const char* const s_apszIntroLines[] = {
        "</HEAD>",
        "<BODY>\n",
        "<div class=\"contents\">",
        "<h1>Quillon KRFx File Format - Properties Documentation</h1>",
        "  <p>This file contains a detailed description of each property available in the KRFx format.",
        ("     This documentation is a part of the Quillon Export documentation and describes the contents of the "
         "PropertySetCollection specified in qln::krfx::Case::setProperties()</p>"),
        "  <hr>",
        "</div>"};
    for (const char* pszLine : s_apszIntroLines)
    {
        if (!writeLine(pszLine)) return false;
    }
    // The array is a temporary that the range loop keeps alive until it ends, so the reference to
    // each record stays valid in the body. The sections appear in the order of the array, which
    // differs from the order in which the definitions are constructed.
    for (const KRFxPropSchemaClass& cls : KRFxPropSchemaClasses())
    {
        if (!writeGroupDoc(cls.pszClassType, cls.pszDescription, cls.ppDefs, cls.nDefs)) return false;
    }
    // Zeroed first, so the fields have defined values whatever the call below fills in.
    KRSystemTime now = {};
    KRGetSystemTime(&now, true);
    // The numbers are written without leading zeros: five minutes and seven seconds past nine
    // gives "9:5:7". The paragraph opened here is closed by the next line of the page, so the two
    // have to stay together.
    const std::string updated = "<hr><p>File updated: " + std::to_string(now.iYear) + "-" +
                                std::to_string(now.iMonth) + "-" + std::to_string(now.iDay) + " " +
                                std::to_string(now.iHour) + ":" + std::to_string(now.iMinute) + ":" +
                                std::to_string(now.iSecond) + "<br>";
    if (!writeLine(updated)) return false;
    if (!writeLine("Generated from the property definitions of the KRFx library.</p>")) return false;
    // Evaluated from left to right, so the last tag is not attempted once the one before it has
    // been refused.
    if (!writeLine("</BODY>") || !writeLine("</HTML>")) return false;
    // A failure that only closing reveals counts too.
    m_stream.close();
    // Closing sets the fail bit when the file cannot be closed properly, so the test has to follow
    // it. True therefore means that each line was accepted and the file was closed without error.
    return !m_stream.fail();
}

} // namespace

// Finds the schema class for each set in the collection and hands the set to that class's own
// check. Problems in one set do not stop the others from being checked. Messages are appended to
// the list in the order of the sets, and the list is not cleared first, so texts from an earlier
// call remain in it. An empty collection is valid.
bool KRFxPropDefCollection::validate(const zvl::PropertySetCollection& collection,
                                     std::vector<zvl::String>* messages)
{
    // Kept in a named variable because the pointer to the matching record, taken in the loop, must
    // outlive the search. Building it once also serves all sets of the collection.
    const std::array<KRFxPropSchemaClass, 22> classes = KRFxPropSchemaClasses();
    bool bValid = true;
    for (size_t i = 0; i < collection.count(); ++i)
    {
        const zvl::PropertySet* pSet = collection.propertySet(i);
        // A null entry is passed over without a message and does not make the collection invalid.
        if (!pSet) continue;
        // Stays null when no record matches, and that is how an unknown class is told apart
        // afterwards. It points into the local array, which outlasts the loop.
        const KRFxPropSchemaClass* pClass = nullptr;
        for (const KRFxPropSchemaClass& cls : classes)
        {
            // Uses the same exact comparison as the keys: a set with the class type "Camera" or
            // "cameras" does not match "camera".
            if (KRFxPropDefTextEquals(pSet->classType(), cls.pszClassType))
            {
                pClass = &cls;
                // The type strings in the schema differ from each other, so the first match is the
                // only one and the search can end.
                break;
            }
        }
        if (!pClass)
        {
            // An unknown class makes the collection invalid. Its keys are not examined, since
            // there is no registry to compare them with, so the set gives exactly one message
            // however many properties it holds.
            bValid = false;
            if (messages)
                messages->push_back(zvl::String("Property group '") + pSet->classType() + zvl::String("' does not exist."));
            continue;
        }
        // The verdict is only ever turned to false, so a valid set cannot cover up an earlier
        // failure. The message pointer is passed on as it is, null included, and the class check
        // copes with that.
        if (!pClass->pfnValidate(*pSet, messages)) bValid = false;
    }
    // True means that each non-null set has a known class and passed its check. Rules between
    // sets, such as one camera group per collection, are not part of that statement.
    return bValid;
}

// Writes the documentation page for the whole schema to the named file, replacing its contents,
// and returns whether that succeeded. It relies on the registries being filled, so it belongs
// after static initialisation; called earlier, it could meet slots that are still null and would
// leave those rows out.
bool KRFxPropDefCollection::generateDocumentation(zvl::String fileName)
{
    // A fresh documenter for each call, so no stream state from an earlier page, such as a set
    // fail bit, can carry over to this one.
    PropertyDocumenter documenter;
    return documenter.createDocumentation(fileName);
}
