#include "FakeDataInterface.h"

#include "DataModel/KRODataValueCollection.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMQuerySpec.h"

namespace dbtest {

namespace {

bool EndsWith(const std::string& s, const std::string& sEnd)
{
    // The size test must come first: the subtraction is unsigned and would wrap for a name shorter
    // than the ending.
    return s.size() >= sEnd.size() && s.compare(s.size() - sEnd.size(), sEnd.size(), sEnd) == 0;
}

} // namespace

FakeDataInterface::FakeDataInterface(int iType, const char* pszExtension)
    : KRDataInterface(iType), m_sExtension(pszExtension)
{
}

KRDataInterfaceInfo FakeDataInterface::GetInfo() const
{
    KRDataInterfaceInfo info;
    info.SetInterfaceName(KRString("Fake"));
    info.SetFileDescription(KRString(("Fake files (*" + m_sExtension + ")").c_str()));
    info.SetFileMasks(KRString(("*" + m_sExtension).c_str()));
    return info;
}

bool FakeDataInterface::IsDatabase(const KRStringArray& asFileNames) const
{
    // Without this test an empty list would pass the loop below and be accepted.
    if (asFileNames.GetNumItems() == 0)
        return false;
    for (int i = 0; i < asFileNames.GetNumItems(); ++i)
        if (asFileNames.Get(i).IsNull() || !EndsWith(asFileNames.Get(i).ShortChar(), m_sExtension))
            return false;
    return true;
}

KRDataInterface* FakeDataInterface::CreateInterface() const
{
    auto* pInterface = new FakeDataInterface(GetType(), m_sExtension.c_str());
    pInterface->CopySettings(this);
    return pInterface;
}

bool FakeDataInterface::Open(const KRStringArray& asFileNames, KRProgress*, KRError* pError)
{
    Called("Open");
    if (failOpen)
    {
        KRError::SafeSetError(pError, KRError::KR_ERR_OPEN_FAILED);
        return false;
    }
    // Reached only on success, so a failed Open leaves the previously kept list as it was.
    openedFiles = asFileNames;
    return KRDataInterface::Open();
}

bool FakeDataInterface::Close()
{
    Called("Close");
    return KRDataInterface::Close();
}

bool FakeDataInterface::GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress*, KRError*)
{
    Called("GetMetaData");
    // An unset hook answers false here; calling an empty std::function would throw.
    return fillMetaData && fillMetaData(pMetaData);
}

bool FakeDataInterface::Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress*, KRError*)
{
    Called("Query");
    const int iDim = spec.GetResultDim();
    if (!pValues || iDim < 1)
        return false;
    // Only the first state and result id count; -1 marks an empty list.
    const int iStateID = spec.GetStateIDs().GetNumItems() > 0 ? spec.GetStateIDs().Get(0) : -1;
    const int iResultID = spec.GetResultIDs().GetNumItems() > 0 ? spec.GetResultIDs().Get(0) : -1;
    for (int i = 0; i < spec.GetNumItems(); ++i)
    {
        const KRFEMGeometryItem* pItem = spec.GetItem(i);
        KRDataValue value;
        value.SetModelID(spec.GetModelID());
        value.SetStateID(iStateID);
        value.SetResultID(iResultID);
        value.SetPartID(pItem->GetPart().iID);
        value.SetItemID(pItem->GetItem().iID);
        value.SetSubIndex(pItem->GetSubIndex());
        // Item 12 with dimension 3 gives 12.0, 12.1 and 12.2. The divisor must stay a double,
        // since k / 10 in integers would be 0 for each k below 10.
        for (int k = 0; k < iDim; ++k)
            value.SetValue(pItem->GetItem().iID + k / 10.0);
        pValues->AddValue(value);
    }
    return true;
}

} // namespace dbtest
