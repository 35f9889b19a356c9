#pragma once

// KRFxStateInfo: one state of a StateInfo block: ID, name, reference value
// and type, parent, group flag and the export information the state was
// written with. A plain record; the block that lists it owns it.

#include "Database/KRODataStateInfo.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

#include <cfloat>

class KRFxStateInfo
{
public:
    KRFxStateInfo() = default;

    int id = -1;
    KRString name;
    float refValue = FLT_MAX; // the largest float: no reference value set
    KRFEMReferenceType refType = KRFEM_REFERENCE_TIME;
    int parentID = -1;
    bool group = false;
    bool polygonModel = true;
    bool visiblePartsOnly = false;
    bool firstOrderNodesOnly = false;
    KRIntArray visibleSetIDs;
    KRIntArray partFlags; // one flag word per part, kept as given
};

// Frees only its pointer storage; the owning block deletes the records.
class KRFxStateInfoPtrArray : public KROArray<KRFxStateInfo*, KRFxStateInfo*>
{
};
