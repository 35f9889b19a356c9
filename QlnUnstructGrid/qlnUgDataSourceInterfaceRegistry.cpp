// The process-wide registry of result-calculator factories. It is made once
// (the initialisation of a function-local static is safe against a
// concurrent first call) and never released, so databases that hold it stay
// valid until the process ends.

#include "qlnUgDataSourceInterface.h"

#include "DataModel/KROResultCalculatorRegistry.h"

namespace qln {
namespace ug {

KRResultCalculatorRegistry* DataSourceInterface::internal_resultCalculatorRegistryInstance()
{
    static KRResultCalculatorRegistry* const registry = [] {
        KRResultCalculatorRegistry* made = new KRResultCalculatorRegistry;
        made->addRef();
        return made;
    }();
    return registry;
}

} // namespace ug
} // namespace qln
