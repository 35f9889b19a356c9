#pragma once

// A peer script run from a benchmark, so that the kit's figure and the
// peer's are measured in the same minutes and their ratio can be reported
// beside them: Debian's python3 runs the script (a peer needs python3-vtk9),
// and its output comes back line by line. Benchmarks find their peer scripts
// in QLN_BENCH_SOURCE_DIR, their own source folder.

#include <cstdio>
#include <string>
#include <vector>

namespace krbench {

// The lines the script printed; empty when it could not be run or failed.
inline std::vector<std::string> RunPeerScript(const std::string& script, const std::string& arguments)
{
    std::vector<std::string> lines;
    const std::string command = "/usr/bin/python3 " + script + " " + arguments;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    std::string line;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
    {
        line += buffer;
        if (!line.empty() && line.back() == '\n')
        {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    if (pclose(pipe) != 0)
        lines.clear();
    return lines;
}

} // namespace krbench
