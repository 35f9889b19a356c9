#pragma once

#include "qlnUgDataGeometry.h"
#include "qlnUgDataPart.h"

#include "qlnAtomicCounter.h"

#include "DataModel/KRODataFEMGeometry.h"

#include "zvlCollection.h"
#include "zvlRef.h"

namespace qln {
namespace ug {

class DataSourcePrivate;

class DataGeometryPrivate
{
public:
    DataGeometryPrivate() {}

    KRDataFEMGeometry* krGeometry() const { return m_krGeometry.p(); }
    void setKRGeometry(KRDataFEMGeometry* geometry) { m_krGeometry = geometry; }

    // The part that wraps the engine part, or null.
    DataPart* findPart(const KRDataFEMPart* krPart) const;

    // Rebuilds the part list from the engine geometry, keeping every public
    // part that still wraps its engine part.
    void updateNqObjects(DataSourcePrivate* source);

    zvl::Collection<DataPart> m_parts;

    // Ids of geometries built by the host.
    static qln::AtomicCounter sm_nextGeometryId;

private:
    zvl::ref<KRDataFEMGeometry> m_krGeometry;
};

} // namespace ug
} // namespace qln
