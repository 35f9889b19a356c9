#pragma once

// Small hostile native-format files made word by word, for the tests that
// open each and check which check refuses it and what the open costs, and
// for the fuzz seed writer (KRFSeedWriter keeps each as a seed of the
// interface harness). Each once took gigabytes of memory or reached an
// assertion. Words are in this machine's byte order; no gtest here, so the
// seed writer can take the file.

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace krfhostile {

struct HostileFile
{
    const char* pszName;
    std::string bytes;
};

class Words
{
public:
    Words& Int(int32_t iValue) { return Raw(&iValue, 4); }
    Words& Float(float fValue) { return Raw(&fValue, 4); }
    Words& Text80(const char* pszText)
    {
        char acField[80] = {};
        std::strncpy(acField, pszText, sizeof acField);
        return Raw(acField, sizeof acField);
    }
    Words& Zeros(size_t uiCount)
    {
        m_bytes.append(uiCount, '\0');
        return *this;
    }
    // A plain binary file's header: the three magic words and version 1.
    Words& FileHeader() { return Int(231272).Int(-160871).Int(251271).Int(1); }
    const std::string& str() const { return m_bytes; }

private:
    Words& Raw(const void* pData, size_t uiSize)
    {
        m_bytes.append(static_cast<const char*>(pData), uiSize);
        return *this;
    }
    std::string m_bytes;
};

// The stated data size of the forged step blocks: nearly 2 GB, behind a few
// kilobytes of file.
const int kForgedDataSize = INT_MAX - 15;
const size_t kForgedFileSize = 3000;

// A geometry block (binary id 1008) that states a section of nearly 2 GB and
// as many steps as fit into it (112-byte records with state and geometry
// ids), in a file of 3 KB: the steps were made before the missing section
// was found.
inline std::string GeometryOfForgedSection()
{
    Words file;
    file.FileHeader().Int(1008).Int(1).Int(100).Int(kForgedDataSize).Text80("Forged");
    file.Int(kForgedDataSize / 112).Int(1).Int(1);
    return file.Zeros(kForgedFileSize - file.str().size()).str();
}

// A scalar step block (binary id 1010, records of 96 bytes with state ids)
// forged the same way.
inline std::string ScalarStepsOfForgedSection()
{
    Words file;
    file.FileHeader().Int(1010).Int(1).Int(104).Int(kForgedDataSize).Text80("Forged");
    file.Int(kForgedDataSize / 96).Int(8).Int(9).Int(1);
    return file.Zeros(kForgedFileSize - file.str().size()).str();
}

inline std::vector<HostileFile> HostileFiles()
{
    return {
        {"geometry-forged-section", GeometryOfForgedSection()},
        {"scalar-steps-forged-section", ScalarStepsOfForgedSection()},
    };
}

} // namespace krfhostile
