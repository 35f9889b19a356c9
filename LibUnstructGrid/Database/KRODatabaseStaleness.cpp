// Marks on loaded results that must be read (or computed) again. The set
// holds references, so a marked object stays alive until it is unloaded or
// read again, and a membership test is one search by address.

#include "Database/KRODatabase.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "zvlAssert.h"

KRRefCountClass* KRDatabase::FindModelResult(KRDataFEMModel& model, KRFEMResultType eType, KRResultID resultID)
{
    switch (eType)
    {
    case KRFEM_RESTYPE_SCALAR:
        return model.GetScalarByID(resultID);
    case KRFEM_RESTYPE_VECTOR:
        return model.GetVectorByID(resultID);
    case KRFEM_RESTYPE_TENSOR:
        return model.GetTensorByID(resultID);
    case KRFEM_RESTYPE_DISPLACEMENT:
        return model.GetDisplacementsByID(resultID.iID);
    default:
        return nullptr;
    }
}

void KRDatabase::SetResultAsStale(KRFEMResultType eType, KRResultID resultID)
{
    for (int i = 0; i < m_apStates.GetSize(); ++i)
    {
        KRDataState* state = m_apStates.GetAt(i);
        ZVL_ASSERT(state);
        if (!state)
            continue;
        for (int m = 0; m < state->GetNumFEMModels(); ++m)
        {
            KRDataFEMModel* model = state->GetFEMModel(m);
            ZVL_ASSERT(model);
            if (!model)
                continue;
            if (eType != KRFEM_RESTYPE_SCALAR && eType != KRFEM_RESTYPE_VECTOR && eType != KRFEM_RESTYPE_TENSOR &&
                eType != KRFEM_RESTYPE_DISPLACEMENT)
            {
                ZVL_FAIL_MSG("Result type not handled!");
                continue;
            }
            if (KRRefCountClass* pResult = FindModelResult(*model, eType, resultID))
                m_staleObjects.insert(zvl::ref<KRRefCountClass>(pResult));
        }
    }
}

bool KRDatabase::IsObjectStale(KRRefCountClass* pObject) const
{
    // The set holds a reference on each member, so an object nobody
    // references is none; only then may the look-up key take (and give back)
    // a reference of its own.
    if (!pObject || pObject->refCount() == 0)
        return false;
    return m_staleObjects.find(zvl::ref<KRRefCountClass>(pObject)) != m_staleObjects.end();
}
