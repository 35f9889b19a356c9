/*
 * Answers the reads of a state load with small generated data, so that tests can check what was
 * loaded, how often and what happens on failure. Each read first passes through one shared gate
 * that counts it and decides whether it fails; only then is the caller's object filled. Nodal
 * results take their size from the geometry named in the spec, so the values match the mesh handed
 * out earlier. The directory supplies the metadata that the database asks for while it opens, and
 * the ids listed there are the ones later reads carry. The log guard and the small builders at the
 * end serve the checks.
 */
#include "LoadingFakeInterface.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include "../DataModel/ModelTestSupport.h"
#include "DatabaseTestSupport.h"

#include <memory>

namespace dbtest {

bool LoadingFakeInterface::Read(const char* pszOperation, int iID)
{
    Called(pszOperation);
    // Counted before the outcome is decided, so a read that fails still shows up in Reads().
    ++m_reads[{pszOperation, iID}];
    // An entry for the exact id or for -1 makes the read fail. With {"GetSet", -1} in failures
    // every GetSet fails, while {"GetSet", 4} stops only set 4.
    return failures.count({pszOperation, iID}) == 0 && failures.count({pszOperation, -1}) == 0;
}

int LoadingFakeInterface::Reads(const std::string& operation, int iID) const
{
    // Looks the key up with find, since operator[] would insert a zero entry and cannot be used in
    // a const method.
    const auto it = m_reads.find({operation, iID});
    return it == m_reads.end() ? 0 : it->second;
}

int LoadingFakeInterface::Reads(const std::string& operation) const
{
    // Sums over all ids: two reads of scalar 7 and one of scalar 8 give 3 for "GetScalar".
    int n = 0;
    for (const auto& entry : m_reads)
        if (entry.first.first == operation)
            n += entry.second;
    return n;
}

bool LoadingFakeInterface::GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry,
                                       KRProgress* pProgress, KRError*)
{
    // Reported ahead of the gate, so a failing read also brings the progress to 100.
    KRProgress::SafeUpdate(pProgress, 100);
    if (!Read("GetGeometry", spec.GetGeometryID()))
        return false;
    const krtest::HexGrid grid{2, 1, 1};
    zvl::ref<KRDataFEMElements> block(krtest::MakeHexBlock(grid));
    zvl::ref<KRNodes> nodes(krtest::MakeGridNodes(grid, true, 101));
    // The shift makes geometries distinguishable by position alone: geometry 0 stays in place,
    // geometry 2 lies 2 further along y.
    nodes->DisplaceNodes(KRVector(0, spec.GetGeometryID(), 0));
    zvl::ref<KRDataFEMPart> part(krtest::MakePart(1, block.p(), nodes.p()));
    pGeometry->SetID(spec.GetGeometryID());
    pGeometry->AddPart(part.p());
    // Reached only by successful reads. The entries are plain pointers that keep nothing alive, so
    // they suit identity checks but must not be followed once the geometry may have been released.
    readGeometries.push_back(pGeometry);
    return true;
}

bool LoadingFakeInterface::GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress*, KRError*)
{
    if (!Read("GetSet", spec.GetSetID()))
        return false;
    pSet->SetID(spec.GetSetID());
    return true;
}

namespace {

// Gives 0 when the spec has no geometry, the geometry no part or the part no nodes; the nodal
// reads then deliver a part without values.
int NumNodes(const KRFEMResultSpec& spec)
{
    const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometry();
    const KRDataFEMPart* pPart = pGeometry ? pGeometry->GetPart(0) : nullptr;
    return pPart && pPart->GetNodes() ? pPart->GetNodes()->GetNumNodes() : 0;
}

} // namespace

bool LoadingFakeInterface::GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult,
                                     KRProgress* pProgress, KRError*)
{
    KRProgress::SafeUpdate(pProgress, 100);
    if (!Read("GetScalar", spec.GetResultID()))
        return false;
    krtest::Slots<double> slots{krtest::PartValues<double>{KRFEM_RESMAPPING_NODES, {}}};
    // The value encodes both result and node: result 7 yields 7, 8, 9 and so on, so a mix-up of
    // results or nodes shows in the numbers.
    for (int i = 0; i < NumNodes(spec); ++i)
        slots[0]->values.push_back(spec.GetResultID() + i);
    // The temporary result only serves to build the part. The id of pResult is not set here,
    // unlike in GetDisplacement.
    zvl::ref<KRDataScalarResult> made = krtest::MakeScalarResult(KRResultID(), slots);
    pResult->AddPart(made->GetPart(0));
    return true;
}

bool LoadingFakeInterface::GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult, KRProgress*,
                                     KRError*)
{
    if (!Read("GetVector", spec.GetResultID()))
        return false;
    krtest::Slots<KRVector> slots{krtest::PartValues<KRVector>{KRFEM_RESMAPPING_NODES, {}}};
    // Only the node index goes into the value, so two vector results on the same geometry hold
    // equal numbers.
    for (int i = 0; i < NumNodes(spec); ++i)
        slots[0]->values.push_back(KRVector(i, 0, 0));
    zvl::ref<KRDataVectorResult> made = krtest::MakeVectorResult(KRResultID(), slots);
    pResult->AddPart(made->GetPart(0));
    return true;
}

bool LoadingFakeInterface::GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult*, KRProgress*, KRError*)
{
    // Leaves the result object untouched; only the count and the success or failure matter.
    return Read("GetTensor", spec.GetResultID());
}

bool LoadingFakeInterface::GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult, KRProgress*,
                                           KRError*)
{
    if (!Read("GetDisplacement", spec.GetResultID()))
        return false;
    const KRDataFEMGeometry* pGeometry = spec.GetFEMGeometry();
    const KRDataFEMPart* pPart = pGeometry ? pGeometry->GetPart(0) : nullptr;
    std::vector<KRVector> positions = krtest::MovedPositions(*pPart, KRVector(0, 0, 1));
    // Replaces just the last position, so the same part holds valid and undefined nodes side by
    // side.
    if (undefinedDisplacement && !positions.empty())
        positions.back() = KR_UNDEFINED_VECTOR;
    zvl::ref<KRDataDisplacements> made = krtest::MakeDisplacements(spec.GetResultID(), {positions});
    pResult->SetID(spec.GetResultID());
    pResult->AddPart(made->GetPart(0));
    return true;
}

bool LoadingFakeInterface::GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pResult,
                                              KRProgress*, KRError*)
{
    if (!Read("GetTransformations", spec.GetResultID()))
        return false;
    pResult->SetID(spec.GetResultID());
    return true;
}

bool LoadingFakeInterface::GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult, KRProgress*,
                                         KRError*)
{
    if (!Read("GetVisibility", spec.GetResultID()))
        return false;
    pResult->SetID(spec.GetResultID());
    return true;
}

bool LoadingFakeInterface::GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult*, KRProgress*,
                                            KRError*)
{
    return Read("GetElementResult", spec.GetResultID());
}

// ---------------------------------------------------------------------------

namespace {

template <class List, class Info>
Info* AddInfo(List& list, std::unique_ptr<Info> pInfo)
{
    return AddOwned(list, std::move(pInfo));
}

KRDataResultInfo* AddResult(KRDataResultInfoINPArray& list, int iID, const char* pszName,
                            std::initializer_list<int> sections = {})
{
    auto pInfo = WithID<KRDataResultInfo>(iID);
    pInfo->SetName(KRString(pszName));
    pInfo->SetResultSectionIDs(Ints(sections));
    return AddInfo(list, std::move(pInfo));
}

} // namespace

void Directory::Fill(KRDatabaseMetaData* pMeta) const
{
    auto pModel = WithID<KRDataFEMModelInfo>(0);
    pModel->SetReadFromInterface(true);
    AddInfo(pMeta->GetModels(), std::move(pModel));
    auto pGeometry = std::make_unique<KRDataFEMGeometryInfo>();
    KRIntArray aiGeometryIDs;
    // States count from 1 but geometryOf from 0, so state 2 uses geometryOf[1]. A non-empty
    // geometryOf needs at least iNumStates entries. States may share a geometry: {0, 0, 2} lists
    // the ids 0 and 2 once each.
    for (int i = 1; i <= iNumStates; ++i)
        aiGeometryIDs.AddUniqueGrow(geometryOf.empty() ? 0 : geometryOf[static_cast<size_t>(i - 1)]);
    pGeometry->SetGeometryIDs(aiGeometryIDs);
    AddInfo(pMeta->GetGeometries(), std::move(pGeometry));
    for (int i = 1; i <= iNumStates; ++i)
    {
        auto pState = WithID<KRDataStateInfo>(i);
        pState->SetName(KRString(("State " + std::to_string(i)).c_str()));
        pState->SetModelIDs(Ints({0}));
        pState->SetGeometryIDs(Ints({geometryOf.empty() ? 0 : geometryOf[static_cast<size_t>(i - 1)]}));
        AddInfo(pMeta->GetStates(), std::move(pState));
    }
    AddResult(pMeta->GetScalars(), 7, "Pressure");
    AddResult(pMeta->GetScalars(), 8, "Stress", {1, 2});
    AddResult(pMeta->GetVectors(), 9, "Velocity");
    AddResult(pMeta->GetTensors(), 10, "Strain");
    AddResult(pMeta->GetDisplacements(), 4, "Displacement");
    AddResult(pMeta->GetVisibilityResults(), 6, "Erosion");
    AddResult(pMeta->GetElementResults(), 12, "Gauss values");
    auto pTransformation = WithID<KRDataTransformationInfo>(5);
    pTransformation->SetName(KRString("Rigid motion"));
    AddInfo(pMeta->GetTransformations(), std::move(pTransformation));
    for (int iSet : {3, 4, 5})
        AddInfo(pMeta->GetSets(), WithID<KRDataSetInfo>(iSet));
    for (int iSection : {1, 2, 3})
    {
        auto pSection = WithID<KRDataResultSectionInfo>(iSection);
        pSection->SetName(KRString(("Layer " + std::to_string(iSection)).c_str()));
        AddInfo(pMeta->GetResultSections(), std::move(pSection));
    }
}

LoadedDatabase::LoadedDatabase(const Directory& dir) : fake(new LoadingFakeInterface), directory(dir)
{
    database = new KRDatabase(fake);
    database->SetID(3);
    database->SetFilename(KRString("model.fake"));
    // Must be set before Open(), which needs the metadata. The callback captures this and reads
    // the member, not the constructor argument, so the struct has to stay at its address while the
    // database can call it, and later changes to directory show up in the next fill.
    fake->fillMetaData = [this](KRDatabaseMetaData* pMeta) {
        directory.Fill(pMeta);
        return true;
    };
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed open
    // is recorded and the test carries on.
    EXPECT_TRUE(database->Open(nullptr, nullptr));
}

// ---------------------------------------------------------------------------

DatabaseLog::DatabaseLog() : m_capture("qln.zvl.unstruct")
{
    zvl::Logger* pLogger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    // Saved before the level is changed, because the logger is shared by the whole process and the
    // destructor has to put the old level back.
    m_iPreviousLevel = pLogger->level();
    pLogger->setLevel(zvl::Logger::LL_INFO);
}

DatabaseLog::~DatabaseLog()
{
    zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"))->setLevel(m_iPreviousLevel);
}

std::vector<std::string> DatabaseLog::Messages() const
{
    std::vector<std::string> messages;
    for (const zvl::LogEvent& event : m_capture.events())
        messages.push_back(event.message().toUtf8().ptr());
    return messages;
}

bool DatabaseLog::Contains(const std::string& text) const
{
    return CountOf(text) > 0;
}

int DatabaseLog::CountOf(const std::string& text) const
{
    // Counts messages, not occurrences: a message that holds the text twice adds 1.
    int n = 0;
    for (const std::string& message : Messages())
        if (message.find(text) != std::string::npos)
            ++n;
    return n;
}

// ---------------------------------------------------------------------------

KRResultIDArray ResultIDs(std::initializer_list<KRResultID> ids)
{
    KRResultIDArray a;
    for (const KRResultID& id : ids)
        a.AddGrow(id);
    return a;
}

zvl::ref<KRDataState> StateWith(int iStateID, const std::vector<KRDataFEMGeometry*>& geometries)
{
    zvl::ref<KRDataState> state(new KRDataState);
    state->SetID(iStateID);
    int iModelID = 0;
    // Model ids follow the position in the list, so a geometry given twice gets two models. The
    // temporary reference holds the new model until AddFEMModel has returned.
    for (KRDataFEMGeometry* pGeometry : geometries)
        state->AddFEMModel(krtest::MakeModel(iModelID++, pGeometry).p());
    return state;
}

} // namespace dbtest
