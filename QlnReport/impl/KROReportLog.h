#pragma once

// The report library's error and warning log: the logger "qln.comp.Report" of the
// process-wide log manager, looked up when an error is logged, so messages
// follow the log manager that initialization binds later.

namespace zvl {
class CodeLocation;
class String;
} // namespace zvl

class KRReportLog
{
public:
    // Logs at error level when the logger has errors enabled.
    static void Error(const zvl::String& sMessage, const zvl::CodeLocation& location);
    // Logs at warning level when the logger has warnings enabled.
    static void Warning(const zvl::String& sMessage, const zvl::CodeLocation& location);
    // Logs at debug level when the logger has debug messages enabled.
    static void Debug(const zvl::String& sMessage, const zvl::CodeLocation& location);
};
