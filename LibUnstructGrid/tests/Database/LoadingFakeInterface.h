#pragma once

// The fake data interface extended with the reading operations a state load
// uses, and a directory of such a source, for the tests of loading, lookups
// and unloading. Geometries are one row of unit hexahedra (part id 1, two
// elements, node ids 101.., element ids 11..) moved along y by the geometry
// id; scalars and vectors have one node value per node (geometry and scalar
// reads report 100 %); displacements move
// every node by (0, 0, 1). Every read is counted by operation and id.

#include "FakeDataInterface.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataTensorResult.h"
#include "DataModel/KRODataTransformations.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "Database/KROFEMSetSpec.h"
#include "Foundation/KROProgress.h"
#include "Database/KROStateSpec.h"
#include "LogTestSupport.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace dbtest {

class LoadingFakeInterface : public FakeDataInterface
{
public:
    bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress* pProgress,
                     KRError* pError) override;
    bool GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress, KRError* pError) override;
    bool GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult, KRProgress* pProgress,
                   KRError* pError) override;
    bool GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress* pProgress,
                   KRError* pError) override;
    bool GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult* pResult, KRProgress* pProgress,
                   KRError* pError) override;
    bool GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult, KRProgress* pProgress,
                         KRError* pError) override;
    bool GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pResult, KRProgress* pProgress,
                            KRError* pError) override;
    bool GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult, KRProgress* pProgress,
                       KRError* pError) override;
    bool GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult, KRProgress* pProgress,
                          KRError* pError) override;

    // Reads of one operation ("GetScalar", ...) and id.
    int Reads(const std::string& operation, int iID) const;
    int Reads(const std::string& operation) const;

    // Operations ("GetScalar", "GetSet", ...) that fail, by id (-1: all).
    std::set<std::pair<std::string, int>> failures;
    // Displacements read with an undefined position.
    bool undefinedDisplacement = false;
    // The geometry object each read filled, in order.
    std::vector<KRDataFEMGeometry*> readGeometries;

private:
    bool Read(const char* pszOperation, int iID);
    std::map<std::pair<std::string, int>, int> m_reads;
};

// A directory of states 1..n (names "State i", model 0 on geometry
// geometryOf(i)), model 0 read from the interface, results: scalars 7 (no
// sections) and 8 (sections 1 and 2), vector 9, tensor 10, displacement 4,
// transformation 5, visibility 6, element result 12; sets 3, 4 and 5;
// sections 1, 2 and 3.
struct Directory
{
    int iNumStates = 3;
    std::vector<int> geometryOf;   // empty: geometry 0 for every state
    void Fill(KRDatabaseMetaData* pMeta) const;
};

// A database over a loading fake interface, opened on the directory.
struct LoadedDatabase
{
    explicit LoadedDatabase(const Directory& directory = Directory());
    LoadingFakeInterface* fake;   // owned by the database
    zvl::ref<KRDatabase> database;
    Directory directory;
};

// The messages logged on "qln.zvl.unstruct" at info level or above while
// the guard lives.
class DatabaseLog
{
public:
    DatabaseLog();
    ~DatabaseLog();
    std::vector<std::string> Messages() const;
    bool Contains(const std::string& text) const;
    int CountOf(const std::string& text) const;

private:
    logtest::CaptureLogger m_capture;
    int m_iPreviousLevel;
};

// Records every percentage reported on the 0 to 100 scale.
class RecordingProgress : public KRProgress
{
public:
    std::vector<int> reported;

protected:
    void OnUpdateProgress(int iPctCompl) override { reported.push_back(iPctCompl); }
};

KRResultIDArray ResultIDs(std::initializer_list<KRResultID> ids);

// A state with one model per geometry (model ids 0, 1, ...).
zvl::ref<KRDataState> StateWith(int iStateID, const std::vector<KRDataFEMGeometry*>& geometries);

} // namespace dbtest
