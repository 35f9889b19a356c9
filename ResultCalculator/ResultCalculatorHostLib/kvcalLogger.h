#pragma once

// The plug-in host's own logger. The host depends on no other part of the
// kit, so it logs through this small abstract class; the kit installs an
// implementation that forwards to its framework logger, and until then
// DefaultLogger prints to standard output.

#include <string>

namespace kvcal {

class Logger
{
public:
    enum Level : int
    {
        LEVEL_ERROR = 1,
        LEVEL_WARNING = 2,
        LEVEL_INFO = 3,
        LEVEL_DEBUG = 4
    };

    virtual ~Logger() = default;
    virtual void log(Level level, const std::string& text) = 0;
};

// Prints "TAG: text" with the tags "ERR", "WRN", "INF", "DBG", and "???"
// for any other level.
class DefaultLogger : public Logger
{
public:
    void log(Level level, const std::string& text) override;
};

} // namespace kvcal
