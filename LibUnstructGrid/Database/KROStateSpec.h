#pragma once

// KRStateSpec: what one state load asks for. The record only points at the
// caller's lists; a null list asks for nothing of its kind, except the model
// list, where null means every model of the directory.

class KRIntArray;
class KRResultIDArray;

class KRStateSpec
{
public:
    KRStateSpec() = default;

    KRIntArray* m_paiModelIDs = nullptr;
    KRResultIDArray* m_paScalarResultIDs = nullptr;
    KRResultIDArray* m_paVectorResultIDs = nullptr;
    KRResultIDArray* m_paTensorResultIDs = nullptr;
    KRResultIDArray* m_paElementResultIDs = nullptr;
    KRIntArray* m_paiDisplacementIDs = nullptr;
    KRIntArray* m_paiTransformationIDs = nullptr;
    KRIntArray* m_paiVisibilityIDs = nullptr;
    // Sets added to the database together with the state.
    KRIntArray* m_paiSetIDs = nullptr;
};
