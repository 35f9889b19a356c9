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
#include <initializer_list>
#include <string>
#include <vector>

namespace krfhostile {

struct HostileFile
{
    const char* pszName;
    std::string bytes;
    // A text file (the text harness's seed) or a binary one.
    bool bText;
    // Refused by the first pass (ParseFile) or, when false, by the second
    // pass of one of its blocks (ReadBlock).
    bool bParseRefuses;
    // The refusal's message.
    const char* pszMessage;
    // Its count sized memory by a forged size: what it costs is held by the
    // allocation test, which stops it early should the fault return.
    bool bForgedSize;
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
    Words& Ints(std::initializer_list<int32_t> values)
    {
        for (int32_t iValue : values)
            Int(iValue);
        return *this;
    }
    Words& Floats(std::initializer_list<float> values)
    {
        for (float fValue : values)
            Float(fValue);
        return *this;
    }
    Words& Bytes(const std::string& bytes)
    {
        m_bytes += bytes;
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

// A binary cross-section block (id 1028) of one section: the sub-record of
// own size 20 with the type id, one parameter, the eccentricity count and the
// offsets flag, then what they announce.
inline std::string CrossSection(int iTypeID, int iNumEccentricities, int iWithOffsets)
{
    Words section;
    section.Ints({20, iTypeID, 1, iNumEccentricities, iWithOffsets}).Float(2.0f);
    for (int i = 0; i < iNumEccentricities && i < 3; ++i)
        section.Floats({0.0f, 0.0f, 1.0f});
    if (iWithOffsets > 0)
        section.Floats({0.5f, 0.25f});
    Words file;
    file.FileHeader().Ints({1028, 2, 12, static_cast<int32_t>(section.str().size()), 1}).Bytes(section.str());
    return file.Int(-999).str();
}

// A binary properties block (id 1030) of a class type, one context of two
// items and one integer value.
inline std::string PropertiesOfClass(int iClassType)
{
    Words section;
    section.Ints({1, 4, 5}).Ints({16, 4, 12003, 1, 42});
    Words file;
    file.FileHeader().Ints({1030, 3, 20, static_cast<int32_t>(section.str().size()), iClassType, 1, 12});
    return file.Bytes(section.str()).Int(-999).str();
}

inline std::vector<HostileFile> HostileFiles()
{
    const char* const pszTooShort = "Block data too short for its item count";
    return {
        {"geometry-forged-section", GeometryOfForgedSection(), false, true, pszTooShort, true},
        {"scalar-steps-forged-section", ScalarStepsOfForgedSection(), false, true, pszTooShort, true},
        // Values that reached assertions (fatal for a host that stops on
        // them).
        {"crossection-binary-id", CrossSection(9, 0, 0), false, false, "Unhandled cross section binary id", false},
        {"crossection-eccentricity-count", CrossSection(1, 4, 0), false, false,
         "Illegal number of eccentricities found.", false},
        {"crossection-offsets-flag", CrossSection(1, 0, 2), false, false, "Illegal offsets flag found.", false},
        {"crossection-type-name", "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE TEE\n1 2\n", true, true,
         "Unhandled cross section", false},
        {"crossection-eccentricity-words", "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE PIPE\n1 2\n%ECCENTRICITIES\n0 0 1 0\n",
         true, false, "Eccentricities need 3, 6 or 9 values.", false},
        {"crossection-offset-words", "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE PIPE\n1 2\n%CENTER_YZ\n0.5\n", true,
         false, "%CENTER_YZ needs 2 values.", false},
        {"properties-class-106", PropertiesOfClass(106), false, true, "Illegal class type specified", false},
    };
}

} // namespace krfhostile
