#pragma once

// Class types of legacy property groups: which kind of object a group's values
// configure, and so how many context entries identify that object (see
// KRLegacyPropertyGroupAPI::GetNumContextItems). Plain ints, because groups
// store and files carry them as such; 106 was never a class type.

constexpr int KR_CT_VIEW_CASE = 100;
constexpr int KR_CT_VIEW_SETTINGS = 101;
constexpr int KR_CT_BACKGROUND = 102;
constexpr int KR_CT_ANIMATION_CONTROL = 103;
constexpr int KR_CT_ANIMATION_FRAME = 104;
constexpr int KR_CT_NAVIGATION_SETUP = 105;
constexpr int KR_CT_FRAME_SET_ATTRIBUTES = 107;
constexpr int KR_CT_SCALAR_SETTINGS = 108;
constexpr int KR_CT_VECTOR_SETTINGS = 109;
constexpr int KR_CT_COLOR_LEGEND_SETTINGS = 110;
constexpr int KR_CT_COLOR_LEGEND_LEVEL = 111;
constexpr int KR_CT_CLIPPING_SETTINGS = 112;
constexpr int KR_CT_SET_ATTRIBUTES = 113;
constexpr int KR_CT_FRAME_GENERATOR_SETTINGS = 114;
constexpr int KR_CT_CUTPLANE = 115;
constexpr int KR_CT_ISO_SURFACE = 116;
constexpr int KR_CT_PARTICLE_TRACE = 117;
constexpr int KR_CT_PARTICLE_TRACE_ATTRIBUTES = 118;
constexpr int KR_CT_PART_ATTRIBUTES = 119;
constexpr int KR_CT_MIRROR_SETTINGS = 120;
constexpr int KR_CT_CUT_SURFACE = 121;
constexpr int KR_CT_VIEW_TEXT = 122;
constexpr int KR_CT_ANNOTATION = 123;
constexpr int KR_CT_PARTICLE_TRACE_METHOD = 124;
constexpr int KR_CT_EMBEDDED_2D_PLOT = 125;
constexpr int KR_CT_EMBEDDED_2D_PLOT_CURVE = 126;
constexpr int KR_CT_NAVIGATION_CUBE = 127;
constexpr int KR_CT_LIGHTING = 128;
constexpr int KR_CT_ISO_VOLUME = 129;

// Class types from here on are user classes, whose groups size their context
// themselves.
constexpr int KR_CT_USER_CLASS_BASE = 500;
