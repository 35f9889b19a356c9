#pragma once

// Support for the plug-in host's tests: a logger that records what the
// manager logs, and the paths of the test plug-ins (without extension).

#include "kvcalLogger.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kvcaltest {

struct LogLine
{
    int level;
    std::string text;
    bool operator==(const LogLine& o) const { return level == o.level && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& os, const LogLine& l)
{
    return os << l.level << ":" << l.text;
}

// The manager owns and deletes its logger; the lines stay with the test.
class RecordingLogger : public kvcal::Logger
{
public:
    RecordingLogger(std::shared_ptr<std::vector<LogLine>> lines, bool* deleted = nullptr)
        : m_lines(std::move(lines)), m_deleted(deleted)
    {
    }
    ~RecordingLogger() override
    {
        if (m_deleted) *m_deleted = true;
    }
    void log(Level level, const std::string& text) override { m_lines->push_back(LogLine{level, text}); }

private:
    std::shared_ptr<std::vector<LogLine>> m_lines;
    bool* m_deleted;
};

inline std::string pluginPath(const char* name)
{
    return std::string(KVCTEST_PLUGIN_DIR) + "/" + name;
}

// The lines of one level, in order.
inline std::vector<std::string> linesAt(const std::vector<LogLine>& lines, int level)
{
    std::vector<std::string> out;
    for (const LogLine& l : lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}

} // namespace kvcaltest
