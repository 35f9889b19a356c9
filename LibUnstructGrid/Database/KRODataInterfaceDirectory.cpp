#include "Database/KRODataInterfaceDirectory.h"

#include "Database/KRODataInterface.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"

KRDataInterfaceDirectory::KRDataInterfaceDirectory(KRDataManager* pParentDataManager)
    : m_pParentDataManager(pParentDataManager)
{
    ZVL_ASSERT(pParentDataManager);
}

KRDataInterfaceDirectory::~KRDataInterfaceDirectory()
{
    DeleteAllFactories();
}

int KRDataInterfaceDirectory::FindFactory(int iType) const
{
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i)
    {
        const KRDataInterfaceFactory* pFactory = m_apInterfaces[i];
        if (pFactory && pFactory->GetType() == iType)
            return i;
    }
    return -1;
}

bool KRDataInterfaceDirectory::CanAdd(const KRDataInterfaceFactory* pInterfaceFactory) const
{
    ZVL_ASSERT_RETURN(pInterfaceFactory, false);
    return FindFactory(pInterfaceFactory->GetType()) < 0;
}

bool KRDataInterfaceDirectory::AddInterfaceFactory(KRDataInterfaceFactory* pInterfaceFactory)
{
    if (!CanAdd(pInterfaceFactory))
        return false;
    return m_apInterfaces.Add(pInterfaceFactory) >= 0;
}

bool KRDataInterfaceDirectory::AddInterfaceFactoryFirstInList(KRDataInterfaceFactory* pInterfaceFactory)
{
    if (!CanAdd(pInterfaceFactory))
        return false;
    return m_apInterfaces.InsertAt(0, pInterfaceFactory);
}

int KRDataInterfaceDirectory::GetInterfaceType(const KRStringArray& asFileNames) const
{
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i)
    {
        const KRDataInterfaceFactory* pFactory = m_apInterfaces[i];
        if (pFactory && pFactory->IsDatabase(asFileNames))
            return pFactory->GetType();
    }
    return KRDataInterfaceFactory::TYPE_NONE;
}

KRDataInterface* KRDataInterfaceDirectory::CreateInterface(int iType) const
{
    const KRDataInterfaceFactory* pFactory = GetInterfaceFactory(iType);
    return pFactory ? pFactory->CreateInterface() : nullptr;
}

KRDataInterfaceFactory* KRDataInterfaceDirectory::GetInterfaceFactory(int iType)
{
    const int iIndex = FindFactory(iType);
    return iIndex >= 0 ? m_apInterfaces[iIndex] : nullptr;
}

const KRDataInterfaceFactory* KRDataInterfaceDirectory::GetInterfaceFactory(int iType) const
{
    const int iIndex = FindFactory(iType);
    return iIndex >= 0 ? m_apInterfaces[iIndex] : nullptr;
}

bool KRDataInterfaceDirectory::DeleteInterfaceFactory(int iType)
{
    const int iIndex = FindFactory(iType);
    if (iIndex < 0)
        return false;
    delete m_apInterfaces[iIndex];
    m_apInterfaces.RemoveAt(iIndex);
    return true;
}

void KRDataInterfaceDirectory::DeleteAllFactories()
{
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i)
        delete m_apInterfaces[i];
    m_apInterfaces.RemoveAll();
}

void KRDataInterfaceDirectory::GetFileDescriptions(KRStringArray* pasFileDescriptions) const
{
    ZVL_ASSERT_RETURN(pasFileDescriptions, );
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i)
        if (const KRDataInterfaceFactory* pFactory = m_apInterfaces[i])
            pasFileDescriptions->AddGrow(pFactory->GetInfo().GetFileDescription());
}

void KRDataInterfaceDirectory::GetFileMasks(KRStringArray* pasFileMasks) const
{
    ZVL_ASSERT_RETURN(pasFileMasks, );
    for (int i = 0; i < m_apInterfaces.GetSize(); ++i)
        if (const KRDataInterfaceFactory* pFactory = m_apInterfaces[i])
            pasFileMasks->AddGrow(pFactory->GetInfo().GetFileMasks());
}
