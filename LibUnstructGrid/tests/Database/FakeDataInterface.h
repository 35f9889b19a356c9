#pragma once

// A data interface of a made-up file kind, for the database tests. It
// accepts file lists whose every file ends in its extension, opens them
// unless told to fail, reports the directory a test fills in, answers value
// queries with one record per item, and logs each call by name.
//
// To extend it, derive from it and override the getters a test needs (the
// log helper Called() keeps the call log complete), or set the hooks below.

#include "Database/KRODataInterface.h"
#include "Foundation/KROStringArray.h"

#include <functional>
#include <string>
#include <vector>

namespace dbtest {

class FakeDataInterface : public KRDataInterface
{
public:
    static constexpr int FAKE_TYPE = 7;

    explicit FakeDataInterface(int iType = FAKE_TYPE, const char* pszExtension = ".fake");

    // The factory side.
    KRDataInterfaceInfo GetInfo() const override;
    bool IsDatabase(const KRStringArray& asFileNames) const override;
    // A new interface of the same type and extension with this one's
    // settings; the hooks and the failure switch are not carried over.
    KRDataInterface* CreateInterface() const override;

    // Opening fails with KR_ERR_OPEN_FAILED when failOpen is set; else the
    // files are kept and the base step marks the interface open.
    bool Open(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError) override;
    bool Close() override;
    // Runs fillMetaData on the directory (false when it is not set).
    bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) override;
    // One record per item in item order, for the first state and result id:
    // part id, item id, sub-index and GetResultDim() numbers, the k-th being
    // item id + k / 10.
    bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress* pProgress,
               KRError* pError) override;

    // Settings.
    bool failOpen = false;
    std::function<bool(KRDatabaseMetaData*)> fillMetaData;

    // What happened.
    std::vector<std::string> calls;
    KRStringArray openedFiles;

protected:
    void Called(const char* pszOperation) { calls.emplace_back(pszOperation); }

private:
    std::string m_sExtension;
};

} // namespace dbtest
