#pragma once

// The core library's log manager as the public API sees it: a handle on the
// framework log manager that every library of the process shares. Components
// install internal_zvlLogManager() as the framework's instance, so the loggers
// they ask for by name come from the host's manager.
//
// A host listens through the framework manager it holds: a destination of
// its own (a zvl::LogDestination) set with setDestinationRecursive("qln", ...)
// and the levels set with setLevelRecursive("qln", ...) reach every logger
// the kit logs on. The recursive setters change only loggers that exist, and
// a logger made later takes its direct parent's level and destination alone,
// so the kit's loggers are made with this manager, each after its parent:
// they exist whether the host sets its levels before or after it initializes
// the components, and a logger asked for later below one of them takes what
// the host set.

#include "qlnRefCountedObject.h"
#include "zvlRef.h"

namespace zvl { class LogManager; }

namespace qln {

class LogManager : public RefCountedObject
{
public:
    // Makes the kit's loggers in the framework manager (none when it is
    // null).
    explicit LogManager(zvl::LogManager* zvlLogManager);
    ~LogManager() override;

    zvl::ref<zvl::LogManager> internal_zvlLogManager() const;

private:
    zvl::ref<zvl::LogManager> m_zvlLogManager;
};

} // namespace qln
