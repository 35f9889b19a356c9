#pragma once

#include "zvlLogDestination.h"
#include "zvlMutex.h"

namespace zvl {

// Writes each event as one line (errors with their location lines) to the
// standard error stream; lines of concurrent threads never interleave.
class LogDestinationConsole : public LogDestination
{
public:
    LogDestinationConsole();
    ~LogDestinationConsole() override;

    void log(const LogEvent& logEvent) override;
    String targetName() const override;

private:
    Mutex m_mutex;
};

} // namespace zvl
