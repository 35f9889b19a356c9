#pragma once

// The kinds of KRFx blocks and the table of their XML element names. The
// element name names a kind everywhere in the format: the root of the block
// document, the block's element in the table of contents and the first part
// of its entry names. The number of a kind is its row in the table.

enum KRFxBlockType : int
{
    KRFX_BLOCK_NODES = 0,
    KRFX_BLOCK_INDEXED_FACE_SET = 1,
    KRFX_BLOCK_ELEMENTS = 2,
    KRFX_BLOCK_GEOMETRY = 3,
    KRFX_BLOCK_RESULT_VALUES = 4,
    KRFX_BLOCK_RESULTS = 5,
    KRFX_BLOCK_TEXTURE = 6,
    KRFX_BLOCK_USER = 7,
    KRFX_BLOCK_CROSS_SECTIONS = 8,
    KRFX_BLOCK_DIRECTIONS = 9,
    KRFX_BLOCK_STATE_INFO = 10,
    KRFX_BLOCK_SET = 11,
    KRFX_BLOCK_PLOT_2D = 12,
    KRFX_BLOCK_PER_ELEMENT_PROPERTIES = 13,
    KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES = 14,
    KRFX_BLOCK_TRANSFORMATION_RESULTS = 15,
    KRFX_BLOCK_PRECOMPUTED_ITEM = 16,
    KRFX_BLOCK_POSITION_RESULT_VALUES = 17,
    KRFX_BLOCK_GEOMETRY_INFO = 18,
    KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE = 19,
    KRFX_BLOCK_PRECOMPUTED_ISOSURFACE = 20,
    KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP = 21,
    KRFX_BLOCK_PRECOMPUTED_ISOVOLUME = 22,
    KRFX_BLOCK_INVALID = 999999
};

const int KRFX_NUM_BLOCK_TYPES = 23;

struct KRFxBlockKind
{
    KRFxBlockType eType;
    char szElementName[256];
};

// One row per kind, the row index being the kind's number.
extern const KRFxBlockKind sg_KRFxBlocks[KRFX_NUM_BLOCK_TYPES];
