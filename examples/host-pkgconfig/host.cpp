// A host of the kit built with pkg-config alone, no build system:
//
//   export PKG_CONFIG_PATH=/opt/qln/lib/pkgconfig
//   c++ -std=c++17 host.cpp $(pkg-config --cflags --libs qlnmesh) -Wl,-rpath,/opt/qln/lib -o qlnhost
//
// It initializes the grid component, prints its version and counts the
// nodes of a small node container of the grid API.

#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "qlnUgDataNodes.h"
#include "qlnUgUnstructGridComponent.h"

#include <cstdio>
#include <vector>

int main()
{
    qln::Instance instance;
    if (!qln::ug::UnstructGridComponent::initialize(&instance))
    {
        std::fprintf(stderr, "qlnhost: the grid component refused the instance\n");
        return 1;
    }
    qln::PtrRef<qln::ug::DataNodes> nodes = new qln::ug::DataNodes(false);
    nodes->setNodes(std::vector<qln::Vec3d>{qln::Vec3d(0, 0, 0), qln::Vec3d(1, 0, 0), qln::Vec3d(0, 1, 0)});
    std::printf("qlnmesh %s: %zu nodes\n", qln::ug::UnstructGridComponent::versionString().c_str(), nodes->nodeCount());
    return 0;
}
