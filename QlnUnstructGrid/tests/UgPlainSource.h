#pragma once

// The smallest data source: a database without data interface, a geometry
// count, and a custom-result step that counts its calls and answers as told.

#include "qlnUgDataSource.h"
#include "qlnUgDataSourceDirectory.h"

#include "Database/KRODatabase.h"

#include "zvlRef.h"

namespace ugtest {

class UgPlainSource : public qln::ug::DataSource
{
public:
    explicit UgPlainSource(size_t geometryCount, int id = 1) : qln::ug::DataSource(id)
    {
        zvl::ref<KRDatabase> database(new KRDatabase(nullptr));
        internal_setDatabase(database.p());
        internal_setGeometryCount(geometryCount);
    }
    bool loadCustomResultBaseDependencies(int, const qln::ug::DataStateSpec&) override
    {
        ++dependencyCalls;
        return dependencyAnswer;
    }
    int dependencyCalls = 0;
    bool dependencyAnswer = true;
};

} // namespace ugtest
