// A host that listens to the kit, built from the installed headers alone
// (the install test builds it with qlnmesh.pc and runs it): its own log
// destination, set on "qln" with the info level before the grid component
// is initialized, hears the kit's lines of a KRF file that cannot be
// opened, each with the logger it came from and its level.
//
//   hostlog PATH    (PATH names no file)

#include "qlnCoreComponent.h"
#include "qlnInstance.h"
#include "qlnLogManager.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgUnstructGridComponent.h"
#include "zvlLogDestination.h"
#include "zvlLogEvent.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cstdio>

namespace {

// Prints each line it hears as "LEVEL LOGGER: MESSAGE".
class HeardLines : public zvl::LogDestination
{
public:
    void log(const zvl::LogEvent& logEvent) override
    {
        std::printf("%d %s: %s\n", static_cast<int>(logEvent.level()), logEvent.source().toStdString().c_str(),
                    logEvent.message().toStdString().c_str());
    }
    zvl::String targetName() const override { return zvl::String("HeardLines"); }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: hostlog PATH\n");
        return 2;
    }
    const zvl::ref<zvl::LogManager> manager = qln::CoreComponent::logManager()->internal_zvlLogManager();
    const zvl::ref<HeardLines> heard = new HeardLines;
    manager->setLevelRecursive("qln", zvl::Logger::LL_INFO);
    manager->setDestinationRecursive("qln", heard.p());

    qln::Instance instance;
    if (!qln::ug::UnstructGridComponent::initialize(&instance))
    {
        std::fprintf(stderr, "hostlog: the grid component refused the instance\n");
        return 1;
    }
    const qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    if (source->open(qln::Str(argv[1]), nullptr))
    {
        std::fprintf(stderr, "hostlog: %s opened\n", argv[1]);
        return 1;
    }
    return 0;
}
