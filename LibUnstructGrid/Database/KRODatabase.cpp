#include "KRODatabase.h"

#include "KRODataInterface.h"
#include "KRODataSets.h"
#include "KRODatabaseMetaData.h"
#include "zvlAssert.h"

KRDatabase::KRDatabase(KRDataInterface* pInterface)
    : m_iID(-1), m_pInterface(pInterface), m_pMetaData(new KRDatabaseMetaData), m_pSetManager(nullptr)
{
    m_pMetaData->addRef();
    m_pSetManager = new KRDataSetManager(this);
    ZVL_ASSERT(m_pMetaData && m_pSetManager);
    m_apStates.SetParent(this);
}

KRDatabase::~KRDatabase()
{
    KRRefCountClass::SafeRelease(m_pMetaData);
    delete m_pSetManager;
    delete m_pInterface;
    m_apStates.RemoveAll();
}

int KRDatabase::AddState(KRDataState* pState)
{
    ZVL_ASSERT_RETURN(pState, -1);
    ZVL_ASSERT_RETURN(!pState->FindID(-1), -1);
    return m_apStates.Add(pState);
}

void KRDatabase::SetNumStates(int iNumStates)
{
    ZVL_ASSERT_RETURN(iNumStates >= 0, );
    m_apStates.SetSize(iNumStates);
}

void KRDatabase::DeleteState(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apStates.GetSize(), );
    m_apStates.RemoveAt(iIndex);
}

bool KRDatabase::DeleteStateByID(int iStateID)
{
    return m_apStates.DeleteByID(iStateID);
}

void KRDatabase::ClearAll()
{
    m_apStates.RemoveAll();
    m_pMetaData->ClearAll();
    m_pSetManager->SetNumSets(0);
}
