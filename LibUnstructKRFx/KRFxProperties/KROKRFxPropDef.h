#pragma once

// The schema of KRFx view properties: 22 property classes, each a fixed,
// indexed list of property definitions (268 in all). A property set
// (zvl::PropertySet) of a class carries values under the keywords of that
// class's definitions; the class type strings and keywords are the group and
// field names of a case's view-property entry and of every property set that
// the kit builds or applies.
//
// The schema is static data and allocates nothing. Every definition is a
// static member object of its class tag (KRFxPC_Camera::EYE) that registers
// itself in its class's registry (sm_propDefsArr, slot = index) while the
// library's static initialisation runs. The registries start as constant
// null arrays, and all definitions and registries live in one source
// (KROKRFxPropDef.cpp), so nothing depends on the order in which C++ runs
// the static constructors of different sources. The one rule for users: no
// static object of another source may read a definition or a registry during
// static initialisation; from main() on the schema is complete and
// read-only, so it may be read from any thread without locks.
//
// Lookup by keyword is a scan of one class's registry in index order (at most
// 27 definitions); the same keyword in two classes names two definitions.
//
// The schema serves hosts and tools with two read-only services over the
// registries (KRFxPropDefCollection): validation of property sets, which
// reports every problem and repairs nothing, and the HTML page that documents
// every class and property.

#include "zvlVariant.h"

#include <cstddef>
#include <vector>

namespace zvl {
class PropertySet;
class PropertySetCollection;
} // namespace zvl

// One property definition. It does not own its texts: they are static
// constants of the schema, and copies share them.
class KRFxPropDef
{
public:
    // Stores the six fields as given; no check and no copy of the texts.
    KRFxPropDef(const char* keyword, zvl::Variant::Type valueType, const char* defaultString,
                const char* legalValues, const char* description, bool internal);

    // The key of the property in a set of its class.
    const char* keyword() const { return m_keyword; }
    // The one type a value under the keyword must have.
    zvl::Variant::Type valueType() const { return m_valueType; }
    // The default written as text, for people only: never parsed ("0.0f" is
    // one); empty when none is stated.
    const char* defaultString() const { return m_defaultString; }
    // The allowed values of an enumerated text joined by ", "; else empty.
    const char* legalValues() const { return m_legalValues; }
    // An HTML fragment for the documentation page.
    const char* description() const { return m_description; }
    // Used by the library itself and left off the documentation page.
    [[nodiscard]] bool internal() const { return m_internal; }

private:
    const char* m_keyword;
    zvl::Variant::Type m_valueType;
    const char* m_defaultString;
    const char* m_legalValues;
    const char* m_description;
    bool m_internal;
};

template <class TPropClass>
class KRFxPropDefTempl;

// The common base of the class tags: static operations over the statics of
// the derived tag (sm_classTypeString, sm_propDefsCount, sm_propDefsArr).
template <class TDerivedPropClassDef>
class KRFxPropClassDef
{
public:
    // The class type string of the tag's property sets.
    static const char* classType();
    // Fills slot indexOfPropDef of the registry; an index not below the
    // class's count is asserted and leaves the registry unchanged.
    static void registerPropDef(size_t indexOfPropDef, const KRFxPropDefTempl<TDerivedPropClassDef>* propDef);
    // Checks every key of the set against this class's definitions (internal
    // ones included), whatever class the set claims: the key must be a
    // keyword, the value of the keyword's type, and a text of an enumerated
    // property one of its legal values. Appends one message per bad key to
    // the list when one is given (null: only the answer). True when no key
    // is bad.
    [[nodiscard]] static bool validate(const zvl::PropertySet& propertySet, std::vector<zvl::String>* messages);
};

// A definition bound to its property class. Adds no data; copied by value.
template <class TPropClass>
class KRFxPropDefTempl : public KRFxPropDef
{
public:
    // The index that no definition has: a definition made with it is not
    // registered.
    static constexpr size_t UNREGISTERED_INDEX = static_cast<size_t>(-1);

    // Stores the fields and registers the definition in slot indexOfPropDef
    // of its class (unless the index is UNREGISTERED_INDEX). The index is not
    // kept.
    KRFxPropDefTempl(size_t indexOfPropDef, const char* keyword, zvl::Variant::Type valueType,
                     const char* defaultString, const char* legalValues, const char* description, bool internal);

    // The placeholder of the class: unregistered, no keyword and no texts
    // (null pointers), type INVALID, not internal. Handed out for a key that
    // the class does not have.
    static KRFxPropDefTempl createInvalidPropDef();
};

// ---- The property classes, in schema order --------------------------------
//
// Each tag declares its class type string, its description for the
// documentation page, its count of definitions, its registry and one static
// definition object per definition, in index order.

// "background"
class KRFxPC_Background : public KRFxPropClassDef<KRFxPC_Background>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 3;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_Background> SINGLE_BACKGROUND_COLOR;
    static const KRFxPropDefTempl<KRFxPC_Background> TOP_BACKGROUND_COLOR;
    static const KRFxPropDefTempl<KRFxPC_Background> BOTTOM_BACKGROUND_COLOR;
};

// "overlay_image"
class KRFxPC_OverlayImage : public KRFxPropClassDef<KRFxPC_OverlayImage>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 7;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_OverlayImage> IMAGE_NAME;
    static const KRFxPropDefTempl<KRFxPC_OverlayImage> IMAGE_SCALE_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_OverlayImage> IMAGE_SCALE_HEIGHT;
    static const KRFxPropDefTempl<KRFxPC_OverlayImage> LAYOUT_CORNER;
    static const KRFxPropDefTempl<KRFxPC_OverlayImage> LAYOUT_DIRECTION;
    static const KRFxPropDefTempl<KRFxPC_OverlayImage> BLENDING_MODE;
    static const KRFxPropDefTempl<KRFxPC_OverlayImage> GLOBAL_ALPHA;
};

// "camera"
class KRFxPC_Camera : public KRFxPropClassDef<KRFxPC_Camera>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 6;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_Camera> EYE;
    static const KRFxPropDefTempl<KRFxPC_Camera> VRP;
    static const KRFxPropDefTempl<KRFxPC_Camera> VUP;
    static const KRFxPropDefTempl<KRFxPC_Camera> PROJECTION_TYPE;
    static const KRFxPropDefTempl<KRFxPC_Camera> FIELD_OF_VIEW_Y_DEGREES;
    static const KRFxPropDefTempl<KRFxPC_Camera> ORTHO_HEIGHT;
};

// "view_clipping_plane"
class KRFxPC_ViewClippingPlane : public KRFxPropClassDef<KRFxPC_ViewClippingPlane>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 2;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ViewClippingPlane> POINT;
    static const KRFxPropDefTempl<KRFxPC_ViewClippingPlane> NORMAL;
};

// "result_selection"
class KRFxPC_ResultSelection : public KRFxPropClassDef<KRFxPC_ResultSelection>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 7;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ResultSelection> FRINGES_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ResultSelection> CONTOUR_LINES_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ResultSelection> VECTOR_RESULT_IDS;
    static const KRFxPropDefTempl<KRFxPC_ResultSelection> DISPLACEMENT_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ResultSelection> TRANSFORMATION_RESULT;
    static const KRFxPropDefTempl<KRFxPC_ResultSelection> VISIBILITY_RESULT;
    static const KRFxPropDefTempl<KRFxPC_ResultSelection> PER_PART_FRINGES_RESULT_IDS;
};

// "set_selection"
class KRFxPC_SetProperties : public KRFxPropClassDef<KRFxPC_SetProperties>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 2;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_SetProperties> SET_IDS;
    static const KRFxPropDefTempl<KRFxPC_SetProperties> SET_MODE;
};

// "state_selection"
class KRFxPC_StateSelection : public KRFxPropClassDef<KRFxPC_StateSelection>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 5;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_StateSelection> STATE_IDS;
    static const KRFxPropDefTempl<KRFxPC_StateSelection> MODE_SHAPE_NUM_FRAMES;
    static const KRFxPropDefTempl<KRFxPC_StateSelection> MODE_SHAPE_ANIMATION_TYPE;
    static const KRFxPropDefTempl<KRFxPC_StateSelection> MODE_SHAPE_INTERPOLATION_TYPE;
    static const KRFxPropDefTempl<KRFxPC_StateSelection> MODE_SHAPE_INTERPOLATE_SCALARS;
};

// "color_mapper_filled_contours_uniform"
class KRFxPC_ColorMapperFilledContoursUniform : public KRFxPropClassDef<KRFxPC_ColorMapperFilledContoursUniform>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 11;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> CONTEXT_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> RANGE_MIN;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> RANGE_MAX;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> COLOR_SCHEME;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> NUM_COLORS;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> LOGARITHMIC_SCALE;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> LEVEL_COLORS;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> ABOVE_RANGE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> BELOW_RANGE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> UNDEFINED_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContoursUniform> UNDEFINED_OPACITY;
};

// "color_mapper_filled_contours"
class KRFxPC_ColorMapperFilledContours : public KRFxPropClassDef<KRFxPC_ColorMapperFilledContours>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 9;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> CONTEXT_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> COLOR_SCHEME;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> LOGARITHMIC_SCALE;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> LEVEL_VALUES;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> LEVEL_COLORS;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> ABOVE_RANGE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> BELOW_RANGE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> UNDEFINED_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperFilledContours> UNDEFINED_OPACITY;
};

// "color_mapper_continuous"
class KRFxPC_ColorMapperContinuous : public KRFxPropClassDef<KRFxPC_ColorMapperContinuous>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 10;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> CONTEXT_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> RANGE_MIN;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> RANGE_MAX;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> COLOR_SCHEME;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> LOGARITHMIC_SCALE;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> COLORS_AT_VALUES;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> ABOVE_RANGE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> BELOW_RANGE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> UNDEFINED_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ColorMapperContinuous> UNDEFINED_OPACITY;
};

// "overlay_color_legend"
class KRFxPC_OverlayColorLegend : public KRFxPropClassDef<KRFxPC_OverlayColorLegend>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 25;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> CONTEXT_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> TEXT_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> LINE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> VISIBILITY_MODE;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> COLOR_MARKER_POSITIONS;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> COLOR_MARKER_COLORS;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> COLOR_MARKER_DESCRIPTIONS;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> CUSTOM_LEGEND_TITLE;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> NUMERIC_FORMAT;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> NUMERIC_PRECISION;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> USER_SCALING_FIRST_DEGREE;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> USER_SCALING_CONSTANT;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> FORCE_UNIFORM_LEVEL_SPACING;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> ABOVE_BELOW_RANGE_MARKER_MODE;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> COLOR_MARKER_BOX_HEIGHT;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> COLOR_MARKER_VERTICAL_MARGIN;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> FORCE_TICKMARKS_OVER_LEGEND;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> TICKMARKS_POSITION;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> DIRECTION;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> TICKMARKS_SKIP_OVERLAPPING_LABELS;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> TICKMARKS_MINIMUM_LABEL_DISTANCE;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> LINE_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> BAR_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_OverlayColorLegend> MAX_NUM_TICK_MARKS;
};

// "scalar_settings"
class KRFxPC_ScalarSettings : public KRFxPropClassDef<KRFxPC_ScalarSettings>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 9;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> CONTEXT_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> FILTER_MIN;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> FILTER_MAX;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> NODE_AVERAGE;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> AUTO_RANGE_MODE;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> NUM_CONTOUR_LEVELS;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> CONTOUR_LINES_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> CONTOUR_LINES_COLOR_MODE;
    static const KRFxPropDefTempl<KRFxPC_ScalarSettings> CONTOUR_LINES_SINGLE_COLOR;
};

// "vector_settings"
class KRFxPC_VectorSettings : public KRFxPropClassDef<KRFxPC_VectorSettings>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 19;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_VectorSettings> CONTEXT_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> SCALE_MODE;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> SCALE_FACTOR;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> COLOR_MODE;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> SINGLE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> CLAMP_MIN_LENGTH;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> CLAMP_MAX_LENGTH;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> FILTER_MIN_LENGTH;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> FILTER_MAX_LENGTH;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> ARROW_SHAFT_RELATIVE_RADIUS;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> ARROW_HEAD_RELATIVE_RADIUS;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> ARROW_HEAD_RELATIVE_LENGTH;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> LOCAL_COORDINATES;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> SHOW_ON_REFERENCED_NODES_ONLY;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> SIMPLE_VECTOR_LINE_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> DRAW_MODE;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> DRAW_SKIPBY;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> DRAW_MAX_COUNT;
    static const KRFxPropDefTempl<KRFxPC_VectorSettings> VECTOR_TYPE;
};

// "part_settings"
class KRFxPC_PartSettings : public KRFxPropClassDef<KRFxPC_PartSettings>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 27;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_PartSettings> CONTEXT_GEOMETRY_INDEX;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> CONTEXT_PART_ID;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> DRAW_STYLE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> COLOR;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> OPACITY;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> SPECULAR_INTENSITY;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> LIGHTING;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> SMOOTH_SHADING;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> LINE_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> POINT_SIZE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> FRINGES_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> CONTOUR_LINES_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> VECTORS_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> DISPLACEMENT_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> EYE_LIFT_FACTOR;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> TEXTURE_IMAGE_NAME;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> TEXTURE_ENVIRONMENT_MAPPING;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> TEXTURE_REPEAT_FACTOR;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> TEXTURE_AUTO_IMAGE_SCALE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> TEXTURE_MODULATE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> TEXTURE_FILTER_NEAREST;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> ELEMENTSET_FILTERING_ENABLED;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> CONTOUR_LINES_TYPE;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> CONTOUR_LINES_COLOR_BY_SCALAR;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> CONTOUR_LINES_LINE_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_PartSettings> CONTOUR_LINES_SINGLE_COLOR;
};

// "cutting_plane"
class KRFxPC_CuttingPlane : public KRFxPropClassDef<KRFxPC_CuttingPlane>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 22;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> POINT;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> NORMAL;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> MAP_SCALAR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> MAP_VECTOR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> VECTOR_GRID_SPACING_MODE;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> VECTOR_GRID_SPACING;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> SURFACE_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> SURFACE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> CLIP_MODEL;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> COMPUTE_FROM_VISIBLE_PARTS;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> DRAW_STYLE;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> OPACITY;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> SPECULAR_INTENSITY;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> USE_SOURCE_PART_COLOR;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> GRID_LINES_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> PROJECT_VECTORS_ON_PLANE;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> CRINKLE_CUT_SURFACE;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> ID;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> DESCRIPTION;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> SHOW_VECTORS;
    static const KRFxPropDefTempl<KRFxPC_CuttingPlane> SHOW_REG_GRID_VECTORS;
};

// "isosurface"
class KRFxPC_Isosurface : public KRFxPropClassDef<KRFxPC_Isosurface>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 13;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_Isosurface> VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> ISO_VALUE;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> ISO_SCALAR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> MAP_SCALAR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> MAP_VECTOR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> SURFACE_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> SURFACE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> COMPUTE_FROM_VISIBLE_PARTS;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> ID;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> DESCRIPTION;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> DRAW_STYLE;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> OPACITY;
    static const KRFxPropDefTempl<KRFxPC_Isosurface> SPECULAR_INTENSITY;
};

// "isovolume"
class KRFxPC_Isovolume : public KRFxPropClassDef<KRFxPC_Isovolume>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 16;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_Isovolume> VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> MIN_ISO_VALUE;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> MAX_ISO_VALUE;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> ISO_SCALAR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> MAP_SCALAR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> MAP_VECTOR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> VOLUME_VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> VOLUME_COLOR;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> COMPUTE_FROM_VISIBLE_PARTS;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> ID;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> DESCRIPTION;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> DRAW_STYLE;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> OPACITY;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> SPECULAR_INTENSITY;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> TEXTURE_IMAGE_NAME;
    static const KRFxPropDefTempl<KRFxPC_Isovolume> TEXTURE_ENVIRONMENT_MAPPING;
};

// "particle_trace_group"
class KRFxPC_ParticleTraceGroup : public KRFxPropClassDef<KRFxPC_ParticleTraceGroup>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 19;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> VISIBLE;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> VECTOR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> MAP_SCALAR_RESULT_ID;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> SEED_POINTS;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> VISUALIZATION_STYLE;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> COLOR;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> RADIUS_SCALE_MODE;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> RADIUS_SCALE_FACTOR;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> POINT_SAMPLING_NUM_PULSES;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> COMET_LENGTH;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> RIBBON_RELATIVE_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> RIBBON_RELATIVE_THICKNESS;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> ARROW_LENGTH;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> ID;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> SHOW_FRINGES;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> DESCRIPTION;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> TRACE_FORWARD;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> TRACE_BACKWARD;
    static const KRFxPropDefTempl<KRFxPC_ParticleTraceGroup> IGNORE_CLIPPING;
};

// "mirror_settings"
class KRFxPC_MirrorSettings : public KRFxPropClassDef<KRFxPC_MirrorSettings>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 14;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> NUM_MIRROR_PASSES;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_FIRST_A;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_FIRST_B;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_FIRST_C;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_FIRST_D;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_SECOND_A;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_SECOND_B;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_SECOND_C;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_SECOND_D;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_MASTER_A;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_MASTER_B;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_MASTER_C;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> PLANE_MASTER_D;
    static const KRFxPropDefTempl<KRFxPC_MirrorSettings> REFLECTIVE;
};

// "viewer"
class KRFxPC_ViewerProperties : public KRFxPropClassDef<KRFxPC_ViewerProperties>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 10;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> ANIMATION_FRAMES_PER_SECOND;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> ANIMATION_FIRST_FRAME_DELAY;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> ANIMATION_LAST_FRAME_DELAY;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> NUM_PARTICLE_TRACE_STEPS;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> START_ANIMATION;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> HALO_COLOR;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> CUTTING_PLANE_NUM_ANIM_FRAMES;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> CUTTING_PLANE_INDEX_TO_ANIMATE;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE;
    static const KRFxPropDefTempl<KRFxPC_ViewerProperties> VIEW_TITLE;
};

// "overlay_plot"
class KRFxPC_OverlayPlot : public KRFxPropClassDef<KRFxPC_OverlayPlot>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 26;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> CONTEXT_OVERLAY_PLOT_ID;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> TITLE;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> WIDTH;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> HEIGHT;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> DRAW_BACKGROUND;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> BACKGROUND_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> BACKGROUND_OPACITY;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> DRAW_BORDER;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> BORDER_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> BORDER_WIDTH;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> X_AXIS_TITLE;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> Y_AXIS_TITLE;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> X_AXIS_RANGE_MIN;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> X_AXIS_RANGE_MAX;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> Y_AXIS_RANGE_MIN;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> Y_AXIS_RANGE_MAX;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> DRAW_LEGEND;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> TEXT_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> AXIS_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> DRAW_GRID_LINES;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> AXIS_GRID_LINES_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> DRAW_MARKER_LINE;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> MARKER_LINE_VALUE;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> MARKER_LINE_COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> LOGARITHMIC_SCALE_X;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlot> LOGARITHMIC_SCALE_Y;
};

// "overlay_plot_curve"
class KRFxPC_OverlayPlotCurve : public KRFxPropClassDef<KRFxPC_OverlayPlotCurve>
{
public:
    static const char* const sm_classTypeString;
    static const char* const sm_classDescription;
    static constexpr size_t sm_propDefsCount = 6;
    static const KRFxPropDef* sm_propDefsArr[sm_propDefsCount];

    static const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> CONTEXT_OVERLAY_PLOT_ID;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> TITLE;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> COLOR;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFX_PLOT_DATA_INDEX;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFX_PLOT_VARIABLE_INDEX_X;
    static const KRFxPropDefTempl<KRFxPC_OverlayPlotCurve> KRFX_PLOT_VARIABLE_INDEX_Y;
};

// ---- Services over the whole schema ---------------------------------------

class KRFxPropDefCollection
{
public:
    // Validates every set of the collection, in order, by the class whose
    // type string equals its class type exactly; a set of no class is one
    // problem ("Property group '<type>' does not exist."). Empty entries are
    // skipped. Appends one message per problem when a list is given, behind
    // what it held; true when no problem was found.
    [[nodiscard]] static bool validate(const zvl::PropertySetCollection& collection,
                                       std::vector<zvl::String>* messages);
    // Writes the HTML page of every class and every property that is not
    // internal into the file (emptied first; the name may hold any
    // character, it is opened by its UTF-8 form). False when the file cannot
    // be opened or a line cannot be written.
    [[nodiscard]] static bool generateDocumentation(zvl::String fileName);
};
