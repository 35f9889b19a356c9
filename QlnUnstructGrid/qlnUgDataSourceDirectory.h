#pragma once

// What a data source offers before anything is loaded: the simulation, the
// geometries per state and their parts, the results of each kind (file,
// derived and custom results), the transformation and visibility flags, the
// sets, the states and state groups and the result sections.
//
// The directory keeps no copy: it views the metadata of the source's engine
// database, builds fresh records on each call and writes every change into
// the metadata at once. Only the registry of custom results (generator and
// arguments per result kind and id) lives in the directory itself. Lookups
// by id convert only the record they return.

#include "qlnUgEnums.h"
#include "qlnUgPartInfo.h"
#include "qlnUgResultInfo.h"
#include "qlnUgSectionCategoryInfo.h"
#include "qlnUgSectionGroupInfo.h"
#include "qlnUgSectionInfo.h"
#include "qlnUgSetInfo.h"
#include "qlnUgSimulationInfo.h"
#include "qlnUgStateGroupInfo.h"
#include "qlnUgStateInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataSourceDirectoryPrivate;

class DataSourceDirectory : public qln::RefCountedObject
{
public:
    DataSourceDirectory();
    ~DataSourceDirectory() override;

    size_t geometryCountPerState() const;
    SimulationInfo simulationInfo() const;

    // Results, in the metadata's order, derived and custom ones included.
    std::vector<ResultInfo> scalarResultInfos() const;
    std::vector<ResultInfo> vectorResultInfos() const;
    std::vector<ResultInfo> displacementResultInfos() const;
    std::vector<ResultInfo> symmetricTensorResultInfos() const;
    std::vector<ResultInfo> resultInfos(ResultType type) const;
    // The distinct non-empty natures of one kind, sorted.
    std::vector<qln::Str> resultNatures(ResultType type) const;

    // The record of that kind and id (or id string); invalid when absent.
    ResultInfo findResultInfo(ResultType type, int resultId) const;
    ResultInfo findScalarResultInfo(int resultId) const;
    ResultInfo findVectorResultInfo(int resultId) const;
    ResultInfo findDisplacementResultInfo(int resultId) const;
    ResultInfo findSymmetricTensorResultInfo(int resultId) const;
    ResultInfo findResultInfo(ResultType type, const qln::Str& idString) const;
    ResultInfo findScalarResultInfo(const qln::Str& idString) const;
    ResultInfo findVectorResultInfo(const qln::Str& idString) const;
    ResultInfo findDisplacementResultInfo(const qln::Str& idString) const;
    ResultInfo findSymmetricTensorResultInfo(const qln::Str& idString) const;

    // The results whose base result id is the given one.
    std::vector<ResultInfo> derivedScalarResultInfos(int baseResultId) const;
    std::vector<ResultInfo> derivedVectorResultInfos(int baseResultId) const;

    // Custom results of the four kinds: scalars, vectors, displacements,
    // symmetric tensors.
    std::vector<ResultInfo> customResultInfos() const;
    // The plain results a custom result needs, custom arguments expanded
    // depth first (a result needed twice is listed twice).
    std::vector<ResultInfo> customResultBaseDependencies(const ResultInfo& resultInfo) const;

    // Adds the result to the list of its kind or updates the entry with its
    // id; a new id is appended to every state's explicit id list of that
    // kind. The derivation is written only when the entry is made.
    void setResultInfo(ResultInfo info);
    void setScalarResultInfo(ResultInfo resultInfo);
    void setVectorResultInfo(ResultInfo resultInfo);
    void setDisplacementResultInfo(ResultInfo resultInfo);
    void setSymmetricTensorResultInfo(ResultInfo resultInfo);
    // Lists the custom result like any other and registers its generator and
    // arguments under its kind and id.
    void setCustomResultInfo(ResultInfo resultInfo);
    void removeCustomResultInfo(ResultInfo resultInfo);
    // Empties a list; the custom-result registry stays.
    void removeAllResultInfos(ResultType type);
    void removeAllScalarResultInfos();
    void removeAllVectorResultInfos();
    void removeAllDisplacementResultInfos();
    void removeAllSymmetricTensorResultInfos();

    [[nodiscard]] bool transformationResult() const;
    void setTransformationResult(bool hasTransformationResult);
    [[nodiscard]] bool visibilityResult() const;
    void setVisibilityResult(bool hasVisibilityResult);

    // States (group entries excluded) and state groups.
    std::vector<StateInfo> stateInfos() const;
    std::vector<StateInfo> ungroupedStateInfos() const;
    std::vector<StateGroupInfo> stateGroupInfos() const;
    void setStateInfo(StateInfo info);
    void addStateInfo(StateInfo info);
    void setStateGroupInfo(StateGroupInfo info);
    void removeAllStateInfos();
    void removeAllStateGroupInfos();
    StateInfo findStateInfo(int stateId) const;
    StateGroupInfo findStateGroupInfo(int groupId) const;

    // Whether the state holds the result: false for an unknown state, true
    // when the state lists no ids of that kind or lists this one.
    [[nodiscard]] bool hasResult(int stateId, ResultInfo resultInfo) const;
    [[nodiscard]] bool hasScalarResult(int stateId, int resultId) const;
    [[nodiscard]] bool hasVectorResult(int stateId, int resultId) const;
    [[nodiscard]] bool hasDisplacementResult(int stateId, int resultId) const;
    [[nodiscard]] bool hasSymmetricTensorResult(int stateId, int resultId) const;

    std::vector<SetInfo> setInfos() const;
    void setSetInfo(SetInfo info);
    void removeSetInfo(int setId);
    void removeAllSetInfos();
    SetInfo findSetInfo(int setId) const;

    // Parts of one geometry, in the geometry's part order.
    std::vector<PartInfo> partInfos(size_t globalGeometryIndex) const;
    void setPartInfo(size_t globalGeometryIndex, PartInfo info);
    void removeAllPartInfos(size_t globalGeometryIndex);
    PartInfo findPartInfo(size_t globalGeometryIndex, int partId) const;

    std::vector<SectionInfo> sectionInfos() const;
    std::vector<SectionCategoryInfo> sectionCategoryInfos() const;
    std::vector<SectionGroupInfo> sectionGroupInfos() const;
    SectionInfo findSectionInfo(int sectionId) const;
    SectionCategoryInfo findSectionCategoryInfo(int categoryId) const;
    SectionGroupInfo findSectionGroupInfo(int groupId) const;

    // Empties every metadata list and the custom-result registry.
    void clear();

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataSourceDirectoryPrivate> m_pimpl;

private:
    DataSourceDirectory(const DataSourceDirectory&) = delete;
    DataSourceDirectory& operator=(const DataSourceDirectory&) = delete;
};

} // namespace ug
} // namespace qln
