#pragma once

#include "qlnUgDataGeometry.h"
#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultTransformation.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgDataResultVisibility.h"
#include "qlnUgEnums.h"

#include "DataModel/KRODataFEMModel.h"
#include "Database/KRODataResultInfo.h"
#include "Foundation/KROFEMResultTypes.h"

#include "zvlCollection.h"
#include "zvlRef.h"

#include <atomic>

class KRDataDisplacements;
class KRDataScalarResult;
class KRDataTensorResult;
class KRDataVectorResult;

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataResultGroupPrivate
{
public:
    explicit DataResultGroupPrivate(DataGeometry* geometry) : m_geometry(geometry) {}

    DataGeometry* geometry() const { return m_geometry.p(); }
    KRDataFEMModel* femModel() const { return m_femModel.p(); }
    void setFEMModel(KRDataFEMModel* model) { m_femModel = model; }

    // The public result of this group that wraps the engine result, or null.
    DataResultScalar* findScalar(const KRDataScalarResult* krScalar) const;
    DataResultVector* findVector(const KRDataVectorResult* krVector) const;
    DataResultSymmetricTensor* findSymmetricTensor(const KRDataTensorResult* krTensor) const;
    DataResultDisplacement* findDisplacement(const KRDataDisplacements* krDisplacements) const;

    // Rebuilds the lists from the engine model, reusing the public results
    // that the source already holds for the same engine results.
    void updateNqObjects(DataSourcePrivate* source);

    // Drops every result of the engine model (the group stays as it is).
    void releaseEngineResults();

    // Strict converters of the result enumerations (a value outside the
    // lists fails an assertion and gets a fixed fallback).
    static ResultMapping mappingType(KRFEMResultMappingType mapping);
    static KRFEMResultMappingType mappingType(ResultMapping mapping);
    static ResultType resultType(KRFEMResultType type);
    static KRFEMResultType resultType(ResultType type);
    static StrainType strainType(KRFEMStrainType type);
    static KRFEMStrainType strainType(StrainType type);
    static DeriveOperation deriveOperation(KRFEMResultDeriveOperation operation);
    static KRFEMResultDeriveOperation deriveOperation(DeriveOperation operation);

    // Grows with every change the host makes to the result lists or the
    // geometry slots of any group or state, so that lookups cached over them
    // can tell they went stale.
    static unsigned long long hostChangeCount() { return sm_hostChanges.load(std::memory_order_relaxed); }
    static void noteHostChange() { sm_hostChanges.fetch_add(1, std::memory_order_relaxed); }

    zvl::Collection<DataResultScalar> m_scalars;
    zvl::Collection<DataResultVector> m_vectors;
    zvl::Collection<DataResultDisplacement> m_displacements;
    zvl::Collection<DataResultSymmetricTensor> m_symmetricTensors;
    zvl::ref<DataResultTransformation> m_transformation;
    zvl::ref<DataResultVisibility> m_visibility;

private:
    zvl::ref<DataGeometry> m_geometry;
    zvl::ref<KRDataFEMModel> m_femModel;

    static std::atomic<unsigned long long> sm_hostChanges;
};

} // namespace ug
} // namespace qln
