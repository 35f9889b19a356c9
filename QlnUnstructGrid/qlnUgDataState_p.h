#pragma once

#include "qlnUgDataGeometry.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataState.h"

#include "DataModel/KRODataState.h"

#include "zvlCollection.h"
#include "zvlRef.h"

class KRDataFEMGeometry;

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataStatePrivate
{
public:
    DataStatePrivate() {}

    KRDataState* krState() const { return m_krState.p(); }
    // The slot collection is not touched.
    void setKRState(KRDataState* state) { m_krState = state; }

    // The geometry of the first slot whose geometry wraps the engine geometry.
    DataGeometry* geometryFromKRGeometry(const KRDataFEMGeometry* krGeometry) const;

    // Rebuilds the slots from the engine state, reusing the geometries and
    // results the source already holds for the same engine objects.
    void updateNqObjects(DataSourcePrivate* source);

    zvl::Collection<DataResultGroup> m_resultGroups;

private:
    zvl::ref<KRDataState> m_krState;
};

} // namespace ug
} // namespace qln
