#pragma once

// A database-backed source for the tests: it opens a native-format file as
// the file sources do (the native interface, a database with the source's id
// and the file name, the interface's summary as description), optionally
// with a registry of result calculators, over a database that records every
// state request it gets and can answer them without loading.

#include "qlnUgConvert_p.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgError.h"
#include "qlnUgError_p.h"

#include "DataModel/KROResultCalculatorRegistry.h"
#include "Database/KRODatabase.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "qlnStr.h"

#include "zvlRef.h"

#include <utility>
#include <vector>

namespace ugtest {

// One state request as the database got it; an absent list is marked.
struct UgStateRequest
{
    int stateId = -1;
    std::vector<std::pair<int, int>> scalars, vectors, tensors;
    std::vector<int> displacements, transformations, sets;
    bool hasTransformations = false;
};

class UgRecordingDatabase : public KRDatabase
{
public:
    explicit UgRecordingDatabase(KRDataInterface* dataInterface) : KRDatabase(dataInterface) {}
    using KRDatabase::AddState;

    bool AddState(int stateId, const KRStateSpec& spec, bool force, KRProgress* progress, KRError* error) override
    {
        UgStateRequest request;
        request.stateId = stateId;
        copy(spec.m_paScalarResultIDs, &request.scalars);
        copy(spec.m_paVectorResultIDs, &request.vectors);
        copy(spec.m_paTensorResultIDs, &request.tensors);
        copy(spec.m_paiDisplacementIDs, &request.displacements);
        copy(spec.m_paiTransformationIDs, &request.transformations);
        copy(spec.m_paiSetIDs, &request.sets);
        request.hasTransformations = spec.m_paiTransformationIDs != nullptr;
        requests.push_back(request);
        if (!forward) return answer;
        return KRDatabase::AddState(stateId, spec, force, progress, error);
    }

    std::vector<UgStateRequest> requests;
    // Off: the request is only recorded and answered with `answer`.
    bool forward = true;
    bool answer = true;

private:
    static void copy(const KRResultIDArray* ids, std::vector<std::pair<int, int>>* out)
    {
        for (int i = 0; ids && i < ids->GetNumItems(); ++i) out->emplace_back(ids->Get(i).iID, ids->Get(i).iSectionID);
    }
    static void copy(const KRIntArray* ids, std::vector<int>* out)
    {
        for (int i = 0; ids && i < ids->GetNumItems(); ++i) out->push_back(ids->Get(i));
    }
};

class UgKRFTestSource : public qln::ug::DataSourceInterface
{
public:
    explicit UgKRFTestSource(int id = 1, const KRResultCalculatorRegistry* registry = nullptr)
        : qln::ug::DataSourceInterface(id), m_registry(registry)
    {
    }

    bool open(const qln::Str& filename, qln::ug::Error* error) override
    {
        KRDataKRFInterface* krInterface = new KRDataKRFInterface;
        zvl::ref<UgRecordingDatabase> database(new UgRecordingDatabase(krInterface));
        database->SetID(id());
        database->SetFilename(qln::ug::Convert::toKRString(filename));
        if (m_registry) database->SetResultCalculatorRegistry(m_registry);
        KRError krError;
        if (!database->Open(nullptr, &krError))
        {
            qln::ug::Error::safeSetErrorCode(error, qln::ug::KRErrorCodeToErrorCode(krError));
            return false;
        }
        database->SetDescription(krInterface->GetKRFInfo());
        internal_setDatabase(database.p());
        updateDirectoryFromDatabase();
        return true;
    }
    void close() override
    {
        if (internal_database()) internal_database()->Close();
    }

    UgRecordingDatabase* recording() { return static_cast<UgRecordingDatabase*>(internal_database()); }

private:
    const KRResultCalculatorRegistry* m_registry;
};

} // namespace ugtest
