#pragma once

// KRStateSpec: the request to load one state: which models, results, sets
// and transformations to read. A plain record of list pointers; the caller
// owns the lists and the record only points to them. A null list asks for
// nothing of its kind, except the model list, where null means every model
// of the metadata.

class KRIntArray;
class KRResultIDArray;

class KRStateSpec
{
public:
    KRIntArray* m_paiModelIDs = nullptr;
    // (result id, section id); section -1 for none.
    KRResultIDArray* m_paScalarResultIDs = nullptr;
    KRResultIDArray* m_paVectorResultIDs = nullptr;
    KRResultIDArray* m_paTensorResultIDs = nullptr;
    KRResultIDArray* m_paElementResultIDs = nullptr;
    KRIntArray* m_paiDisplacementIDs = nullptr;
    KRIntArray* m_paiTransformationIDs = nullptr;
    KRIntArray* m_paiVisibilityIDs = nullptr;
    // Sets to add to the database together with the state.
    KRIntArray* m_paiSetIDs = nullptr;
};
