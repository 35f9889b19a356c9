#pragma once

// Tensor results: KRDataPartTensorResult holds the symmetric tensors of one
// part, six doubles per tensor (xx, yy, zz, xy, yz, zx) one tensor after the
// other, indexed by the mapping as scalar values are; undefined components
// are DBL_MAX. KRDataTensorResult is one tensor result of a FEM model: one
// slot per part of the model's geometry. Plain containers: no min/max, no
// averaging.

#include "Foundation/KROBaseAPI.h"
#include "DataModel/KRODataResultSupport.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROTemplateArray.h"

class KRRealArray;

class KRDataPartTensorResult : public KRRefCountClass
{
public:
    KRDataPartTensorResult();
    ~KRDataPartTensorResult() override;

    KRDataPartTensorResult(const KRDataPartTensorResult&) = delete;
    KRDataPartTensorResult& operator=(const KRDataPartTensorResult&) = delete;

    KRFEMResultMappingType GetResultMapping() const { return m_mapping; }
    void SetResultMapping(KRFEMResultMappingType mapping) { m_mapping = mapping; }

    KRRealArray* GetResults();
    const KRRealArray* GetResults() const;
    // Takes the array (the old one is deleted); null empties the components.
    void SetResults(KRRealArray* pafComponents);
    // Component count / 6.
    int GetNumTensors() const;
    // iNumResults tensors: the components held are kept, new ones are
    // undefined; 0 frees the buffer.
    bool SetNumResults(int iNumResults);

private:
    KRRealArray* m_pafData;
    KRFEMResultMappingType m_mapping;
};

class KRDataPartTensorResultPtrArray : public KROArray<KRDataPartTensorResult*, KRDataPartTensorResult*>
{
};

class KRDataTensorResult : public KRRefCountClass,
                           public KRDataPartSlots<KRDataPartTensorResult, KRDataPartTensorResultPtrArray>
{
public:
    KRDataTensorResult() = default;
    ~KRDataTensorResult() override = default;

    KRResultID GetID() const { return m_id; }
    void SetID(KRResultID id) { m_id = id; }

private:
    KRResultID m_id;
};

class KRDataTensorResultPtrArray : public KROArray<KRDataTensorResult*, KRDataTensorResult*>
{
};
