#pragma once

// The base of every source of simulation data: its id, its loaded states,
// the directory of what it offers, the element sets defined on it, a check
// of the loaded states against the directory, the default displacement, the
// state a model shows and the computation of custom results for one state.
// The engine database behind it is for the kit's own users only.

#include "qlnUgResultInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

class KRDatabase;

namespace qln {
namespace ug {

class DataElementSet;
class DataSourceDirectory;
class DataSourcePrivate;
class DataState;
class DataStateSpec;
class UnstructGridModel;

class DataSource : public qln::RefCountedObject
{
public:
    ~DataSource() override;

    // Makes sure the base results the spec's custom results need are loaded.
    [[nodiscard]] virtual bool loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec) = 0;
    // Called by a model that takes this source; nothing here.
    virtual void internal_wasAssignedToModel(UnstructGridModel* model);

    int id() const;

    size_t stateCount() const;
    // UNDEFINED_SIZE_T when no state with the id is loaded.
    size_t stateIndex(int stateId) const;
    // Null for an index out of range (after the failed check).
    DataState* state(size_t stateIndex);
    const DataState* state(size_t stateIndex) const;
    size_t geometryCountPerState() const;
    // The loaded state the model shows, or null.
    DataState* currentState(const UnstructGridModel* model);
    const DataState* currentState(const UnstructGridModel* model) const;

    // Null before a database and a geometry count are set.
    DataSourceDirectory* directory();
    const DataSourceDirectory* directory() const;

    size_t elementSetCount() const;
    DataElementSet* elementSet(size_t index);
    const DataElementSet* elementSet(size_t index) const;
    size_t elementSetIndex(int setId) const;
    void addElementSet(DataElementSet* set);
    void removeElementSet(const DataElementSet* set);
    void removeAllElementSets();

    // Checks the loaded states against the directory; the first failure's
    // message goes to errorMessage (which may be null).
    [[nodiscard]] bool isDataSourceValid(qln::Str* errorMessage) const;
    // The first displacement result marked to be loaded by default, or -1.
    int defaultDispacementResultId() const;

    [[nodiscard]] bool computeCustomResult(int stateId, const ResultInfo& info);
    // Loads the base results of the spec's custom results, then computes
    // them; stops at the first failure.
    [[nodiscard]] bool computeCustomResults(int stateId, const DataStateSpec& spec);
    // The arguments of a custom result with those of its custom arguments.
    std::vector<ResultInfo> customResultArguments(int stateId, const ResultInfo& info) const;

    KRDatabase* internal_database();
    const KRDatabase* internal_database() const;
    void internal_setDatabase(KRDatabase* database);
    // Makes a new directory over the database's metadata.
    void internal_setGeometryCount(size_t geometryCount);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<DataSourcePrivate> m_pimpl;

protected:
    explicit DataSource(int dataSourceId);

private:
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;
};

} // namespace ug
} // namespace qln
