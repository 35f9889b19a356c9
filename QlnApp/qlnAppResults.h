#pragma once

// The results of the current model: the data source directory's result
// infos that the current state has (all of them without a current state),
// counted and found in all and by kind, by position, by equality or by a
// wildcard name pattern; the data results and part results of the current
// state for the current part, loaded on demand; and the registration and
// removal of custom results. Nothing is kept: every call reads the current
// model, state and part afresh. The list of all kinds holds scalars,
// vectors, symmetric tensors and displacements, in this order.

#include "qlnUgResultInfo.h"

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {
class DataPartDisplacement;
class DataPartScalar;
class DataPartSymmetricTensor;
class DataPartVector;
class DataResultDisplacement;
class DataResultScalar;
class DataResultSymmetricTensor;
class DataResultVector;
} // namespace ug

namespace app {

class ResultsPrivate;

class Results : public qln::RefCountedObject
{
public:
    static Results* instance();
    ~Results() override;

    size_t count() const;
    size_t scalarCount() const;
    size_t vectorCount() const;
    size_t displacementCount() const;
    size_t tensorCount() const;

    // UNDEFINED_SIZE_T when no listed info equals the given one.
    size_t indexOf(qln::ug::ResultInfo info) const;
    size_t scalarIndexOf(qln::ug::ResultInfo info) const;
    size_t vectorIndexOf(qln::ug::ResultInfo info) const;
    size_t displacementIndexOf(qln::ug::ResultInfo info) const;
    size_t tensorIndexOf(qln::ug::ResultInfo info) const;

    qln::ug::ResultInfo resultInfo(size_t index) const;
    qln::ug::ResultInfo scalarInfo(size_t index) const;
    qln::ug::ResultInfo vectorInfo(size_t index) const;
    qln::ug::ResultInfo displacementInfo(size_t index) const;
    qln::ug::ResultInfo tensorInfo(size_t index) const;
    // The one info whose name matches the pattern; invalid (id -1) when
    // none or several do.
    qln::ug::ResultInfo resultInfo(const qln::Str& name) const;
    qln::ug::ResultInfo scalarInfo(const qln::Str& name) const;
    qln::ug::ResultInfo vectorInfo(const qln::Str& name) const;
    qln::ug::ResultInfo displacementInfo(const qln::Str& name) const;
    qln::ug::ResultInfo tensorInfo(const qln::Str& name) const;

    // The current state's result in the geometry of the current part,
    // loaded when missing; null when there is none. Owned by the state.
    qln::ug::DataResultScalar* currentDataResultScalar(qln::ug::ResultInfo info);
    qln::ug::DataResultVector* currentDataResultVector(qln::ug::ResultInfo info);
    qln::ug::DataResultSymmetricTensor* currentDataResultTensor(qln::ug::ResultInfo info);
    qln::ug::DataResultDisplacement* currentDataResultDisplacement(qln::ug::ResultInfo info);
    qln::ug::DataResultScalar* currentDataResultScalar(const qln::Str& name);
    qln::ug::DataResultVector* currentDataResultVector(const qln::Str& name);
    qln::ug::DataResultSymmetricTensor* currentDataResultTensor(const qln::Str& name);
    qln::ug::DataResultDisplacement* currentDataResultDisplacement(const qln::Str& name);
    // That result's part result of the current part.
    qln::ug::DataPartScalar* currentDataPartScalar(qln::ug::ResultInfo info);
    qln::ug::DataPartVector* currentDataPartVector(qln::ug::ResultInfo info);
    qln::ug::DataPartSymmetricTensor* currentDataPartTensor(qln::ug::ResultInfo info);
    qln::ug::DataPartDisplacement* currentDataPartDisplacement(qln::ug::ResultInfo info);
    qln::ug::DataPartScalar* currentDataPartScalar(const qln::Str& name);
    qln::ug::DataPartVector* currentDataPartVector(const qln::Str& name);
    qln::ug::DataPartSymmetricTensor* currentDataPartTensor(const qln::Str& name);
    qln::ug::DataPartDisplacement* currentDataPartDisplacement(const qln::Str& name);

    // Registers a custom result with the current directory (renamed when
    // the name is not empty).
    void add(qln::ug::ResultInfo info);
    void add(qln::ug::ResultInfo info, const qln::Str& name);
    // Removes a custom result and every result that depends on it.
    void remove(qln::ug::ResultInfo info);
    void removeAll();

    // The private object (for the layer's own classes).
    qln::internal::PimplPointerHolder<ResultsPrivate> m_pimpl;

private:
    Results();
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;
};

} // namespace app
} // namespace qln
