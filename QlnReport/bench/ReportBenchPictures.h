#pragma once

// What the report benchmarks share: a folder of the process, the report
// component initialized once, rendered-looking pictures (encoded by
// qlnbench::EncodeJpeg, as reports write them), the floor the reports are
// held against.

#include "qlnRepReportComponent.h"

#include "qlnInstance.h"

#include "QlnBenchJpeg.h"
#include "QlnBenchTempFiles.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace reportbench {

inline std::string folder(const std::string& name)
{
    const std::string path = krbench::ProcessTempFolder(name);
    std::filesystem::create_directories(path);
    return path;
}

inline void initializeComponent()
{
    static const bool s_bInitialized = [] {
        qln::InitializationOptions options;
        qln::Instance instance(options);
        return qln::rep::ReportComponent::initialize(&instance);
    }();
    (void)s_bInitialized;
}

// Smooth shading with a little noise, RGB, one picture per seed 0 .. count-1.
inline std::vector<std::vector<uint8_t>> pictures(unsigned int width, unsigned int height, int count)
{
    std::vector<std::vector<uint8_t>> result;
    for (int i = 0; i < count; ++i)
    {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        uint32_t uiSeed = 1u + static_cast<uint32_t>(i);
        uint8_t* p = rgb.data();
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x, p += 3)
            {
                uiSeed = uiSeed * 1664525u + 1013904223u;
                const unsigned int uiNoise = (uiSeed >> 28) & 7;
                p[0] = static_cast<uint8_t>((x / 8 + uiNoise + static_cast<unsigned int>(i)) & 0xff);
                p[1] = static_cast<uint8_t>((y / 8 + uiNoise) & 0xff);
                p[2] = static_cast<uint8_t>(((x + y) / 16) & 0xff);
            }
        result.push_back(std::move(rgb));
    }
    return result;
}

} // namespace reportbench
