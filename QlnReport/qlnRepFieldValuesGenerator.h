#pragma once

// The field values of a live grid model: the facts report templates refer
// to through "$(" key ")" (the database, the case and the frame shown, the
// results the ModelSpec shows and the model's cutting planes,
// isosurfaces and isovolumes), as a map from key to value text that a host
// stores in a snapshot (Snapshot::setFieldValues).
//
// Keys are fixed upper-case words; repeated groups carry a number counted
// from 1 in the model's order: VECTOR2_RESULT_NAME, CUTPLANE1_POSITION,
// ISOSURFACE1_ISO_VALUE, ISOVOLUME1_ISO_VALUE_MIN. Reals are written by the
// core string's conversion ('g', precision -1: six significant digits),
// points and directions as "(x, y, z)".
//
// A fact the model cannot give leaves its key out (a template then shows
// "N/A" for it): the DATABASE_ keys without a database, CASE_NUM_PARTS and
// the FRAME_ keys without a current state, a result group without its
// result, and a _MIN/_MAX pair whose range no frame holds (or of a result
// the directory does not know). A model without a data source gives only
// what needs no directory: the DATABASE_ and CASE_BOUNDING_BOX_ keys and the
// features' positions, normals and iso values. An id the directory does not know gives an empty name, the id -1
// and the mapping "Other". ISO_SCALAR_NAME names the result whose iso value
// the feature follows (MAP_SCALAR_NAME the one mapped on it).

#include "qlnStr.h"

#include <map>

namespace qln {
namespace ug {
class UnstructGridModel;
}

namespace rep {

class FieldValuesGenerator
{
public:
    // Empty for a null model.
    static std::map<Str, Str> getFieldValuesFromModel(qln::ug::UnstructGridModel* model);
};

} // namespace rep
} // namespace qln
