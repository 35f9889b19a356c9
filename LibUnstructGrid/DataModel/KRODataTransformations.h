#pragma once

// KRDataTransformations: one transformation result of a FEM model, a 4x4
// matrix per part slot of the model's geometry (matrix i transforms the part
// in slot i).

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROMatrix4Array.h"
#include "Foundation/KROTemplateArray.h"

class KRDataTransformations : public KRRefCountClass
{
public:
    KRDataTransformations() = default;
    ~KRDataTransformations() override = default;

    KRDataTransformations(const KRDataTransformations&) = delete;
    KRDataTransformations& operator=(const KRDataTransformations&) = delete;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }

    int GetNumMatrices() const { return m_aMatrices.GetNumItems(); }
    // Exactly n matrices (reallocated, contents undefined, when the
    // allocation differs); 0 frees them.
    void SetNumMatrices(int iNumMatrices);
    void AddMatrix(const KRMatrix4& matrix) { m_aMatrices.AddGrow(matrix); }
    // The index is asserted; a bad one gives a scratch matrix.
    KRMatrix4& GetMatrix(int iIndex) { return m_aMatrices[iIndex]; }
    const KRMatrix4& GetMatrix(int iIndex) const { return m_aMatrices[iIndex]; }
    void SetMatrix(int iIndex, const KRMatrix4& matrix) { m_aMatrices.Set(iIndex, matrix); }

private:
    int m_iID = -1;
    KRMatrix4Array m_aMatrices;
};

class KRDataTransformationPtrArray : public KROArray<KRDataTransformations*, KRDataTransformations*>
{
};
