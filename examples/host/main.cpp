// A host of the kit, built against the installed headers and libraries only:
// it initializes the grid, 2D plot and geometry components with one core
// library instance and prints their versions, then opens the native (KRF)
// file named on the command line through the grid API and prints its
// states. Exit code 0 when every step worked.
//
//   qlnhost testdata/plate.krf

#include "qlnGeoGeometryComponent.h"
#include "qlnInstance.h"
#include "qlnPltPlot2dComponent.h"
#include "qlnPtrRef.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgError.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridComponent.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: qlnhost FILE.krf\n");
        return 2;
    }

    qln::Instance instance;
    if (!qln::ug::UnstructGridComponent::initialize(&instance) || !qln::plt::Plot2dComponent::initialize(&instance) ||
        !qln::geo::GeometryComponent::initialize(&instance))
    {
        std::fprintf(stderr, "qlnhost: a component refused the instance\n");
        return 1;
    }
    std::printf("qlnmesh %s\n", qln::ug::UnstructGridComponent::versionString().c_str());
    std::printf("qlnchart %s\n", qln::plt::Plot2dComponent::versionString().c_str());
    std::printf("qlnshapes %s\n", qln::geo::GeometryComponent::versionString().c_str());

    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    if (!source->open(qln::Str(argv[1]), &error))
    {
        std::fprintf(stderr, "qlnhost: cannot open %s (error %d)\n", argv[1], static_cast<int>(error.errorCode()));
        return 1;
    }
    const std::vector<qln::ug::StateInfo> states = source->directory()->stateInfos();
    std::printf("%zu states\n", states.size());
    for (const qln::ug::StateInfo& state : states)
        std::printf("state %d \"%s\" at %g\n", state.id(), state.name().c_str(), state.referenceValue());
    source->close();
    return 0;
}
