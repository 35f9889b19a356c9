#pragma once

// The core library's log manager as the public API sees it: a handle on the
// framework log manager that every library of the process shares. Components
// install internal_zvlLogManager() as the framework's instance, so the loggers
// they ask for by name come from the host's manager.

#include "qlnRefCountedObject.h"
#include "zvlRef.h"

namespace zvl { class LogManager; }

namespace qln {

class LogManager : public RefCountedObject
{
public:
    explicit LogManager(zvl::LogManager* zvlLogManager);
    ~LogManager() override;

    zvl::ref<zvl::LogManager> internal_zvlLogManager() const;

private:
    zvl::ref<zvl::LogManager> m_zvlLogManager;
};

} // namespace qln
