#pragma once

// Small hostile native-format files made word by word, for the tests that
// open each and check which check refuses it (or that it is read) and what
// the open costs, and for the fuzz seed writer (KRFSeedWriter keeps each as
// a seed of the interface harness). Each once took gigabytes of memory,
// reached an assertion or lost a file that should open. Words are in this
// machine's byte order; no gtest here, so the seed writer can take the file.

#include "Foundation/KROCompress.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace krfhostile {

enum Refusal
{
    // By the first pass (ParseFile).
    REFUSED_BY_PARSE,
    // By the second pass of one of its blocks (ReadBlock); opened as a
    // database, by the open or the load of a state.
    REFUSED_BY_READ,
    // Every block reads; opened as a database, the load of a state refuses
    // it.
    REFUSED_BY_LOAD,
    // Not refused: every block reads, the database opens and loads every
    // state.
    READ_WHOLE,
};

struct HostileFile
{
    const char* pszName;
    std::string bytes;
    // A text file (the text harness's seed) or a binary one.
    bool bText;
    Refusal refusal;
    // The refusal's message, or what a file read whole logs; none when null.
    const char* pszMessage;
    // What it costs is held by the allocation test, which opens it as a
    // database and stops it early should the fault return: its counts once
    // sized memory by a forged size, a compressed stream or a range.
    bool bCostly;
    // A seed of the interface harness too: its fault shows where a state is
    // loaded.
    bool bInterfaceSeed = false;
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
    // A compressed file's: version 2 and an info record that says so.
    Words& CompressedFileHeader() { return Int(231272).Int(-160871).Int(251271).Ints({2, 4, 1}); }
    // A binary block: type id, id, the header record (own size and data
    // size first, then the words given) and the section, the end marker.
    Words& Block(int32_t iTypeID, int32_t iBlockID, std::initializer_list<int32_t> record, const std::string& section)
    {
        Ints({iTypeID, iBlockID, static_cast<int32_t>(8 + 4 * record.size()), static_cast<int32_t>(section.size())});
        return Ints(record).Bytes(section).Int(-999);
    }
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

// A data section of a compressed file: the payload's size word and its
// bzip2 stream. Empty should the stream not fit (it does for the payloads
// here, which repeat a pattern).
inline std::string CompressedSection(std::string payload)
{
    std::string stream(payload.size() / 8 + 4096, '\0');
    unsigned int uiSize = static_cast<unsigned int>(stream.size());
    if (!KRCompress(&stream[0], &uiSize, &payload[0], static_cast<unsigned int>(payload.size())))
        return std::string();
    stream.resize(uiSize);
    Words section;
    return section.Int(static_cast<int32_t>(payload.size())).Bytes(stream).str();
}

// A section of a compressed file stored as it is (its size word -1).
inline std::string StoredSection(const std::string& payload)
{
    Words section;
    return section.Int(-1).Bytes(payload).str();
}

// The bounds that compressed sections of repeated records once passed: a
// stream of a few hundred bytes unpacked to the records of millions of
// groups, steps or state records, each made an object of its own (20
// million element groups in 308 bytes took 2.7 GB, 15 million geometry
// steps in 1.3 KB 5.7 GB, 15 million state records in 44 KB 4.3 GB). The
// counts here are smaller, so that the tests make the streams quickly; the
// objects they made before are still far beyond what the allocation test
// lets pass.
const int kCompressedGroups = 1 << 20;
const int kCompressedSteps = 100000;
const int kCompressedStateRecords = 100000;
const int kCompressedValuelessElements = 8 << 20;
const int kCompressedCrossSections = 1 << 18;
const int kCompressedPlotSeries = 1 << 16;
const int kCompressedViewpoints = 1 << 16;

// An element block of kCompressedGroups groups of zero words (an unknown
// type, no elements), without group headers.
inline std::string ElementGroupsOfZeros()
{
    Words header;
    header.Int(1).Text80("zeros").Floats({-1.0f, -1.0f, -1.0f}).Ints({0, kCompressedGroups});
    const std::string section = CompressedSection(std::string(8u * kCompressedGroups, '\0'));
    Words file;
    file.CompressedFileHeader().Ints({1007, 1, 112, static_cast<int32_t>(section.size())});
    return file.Bytes(header.str()).Bytes(section).Int(-999).str();
}

// A cross sections block (binary id 1028) of kCompressedCrossSections
// sections over a stream of zeros, which made an object of each section
// before its first record was refused (10 million from 165 bytes, 1.3 GB).
inline std::string CrossSectionsOfZeros()
{
    const std::string section = CompressedSection(std::string(12u * kCompressedCrossSections, '\0'));
    Words file;
    return file.CompressedFileHeader().Block(1028, 2, {kCompressedCrossSections}, section).str();
}

// A 2D plot series block (binary id 1016) of kCompressedPlotSeries series
// of zeros (96 bytes each, no points), which read whole, each series a name,
// a unit and two point arrays.
inline std::string PlotSeriesOfZeros()
{
    const std::string section = CompressedSection(std::string(96u * kCompressedPlotSeries, '\0'));
    Words header;
    header.Text80("").Text80("").Text80("").Ints({0, 0, 0, 0, 0, 0, kCompressedPlotSeries});
    Words file;
    file.CompressedFileHeader().Ints({1016, 3, 276, static_cast<int32_t>(section.size())}).Bytes(header.str());
    return file.Bytes(section).Int(-999).str();
}

// A viewpoint block (binary id 1014) of kCompressedViewpoints steps of
// zeros (124 bytes each), which read whole, each step a name, a time and
// three vectors.
inline std::string ViewpointsOfZeros()
{
    const std::string section = CompressedSection(std::string(124u * kCompressedViewpoints, '\0'));
    Words header;
    header.Text80("zeros").Int(kCompressedViewpoints);
    Words file;
    file.CompressedFileHeader().Ints({1014, 2, 92, static_cast<int32_t>(section.size())}).Bytes(header.str());
    return file.Bytes(section).Int(-999).str();
}

// A geometry block of kCompressedSteps step records of zeros (112 bytes,
// with state and geometry ids).
inline std::string GeometryStepsOfZeros()
{
    const std::string section = CompressedSection(std::string(112u * kCompressedSteps, '\0'));
    Words file;
    file.CompressedFileHeader().Ints({1008, 1, 100, static_cast<int32_t>(section.size())}).Text80("zeros");
    return file.Ints({kCompressedSteps, 1, 1}).Bytes(section).Int(-999).str();
}

// A geometry block of one step without parts, its section stored.
inline std::string GeometryOfOneEmptyStep()
{
    Words step;
    step.Int(1).Text80("step").Float(0.0f).Ints({0, 0, 0, -1, 1, 1});
    const std::string section = StoredSection(step.str());
    Words block;
    block.Ints({1008, 1, 100, static_cast<int32_t>(section.size())}).Text80("geometry").Ints({1, 1, 1});
    return block.Bytes(section).Int(-999).str();
}

// A geometry and a state information block (binary id 1031) of
// kCompressedStateRecords equal records of 112 bytes, which the open reads.
inline std::string RepeatedStateRecords()
{
    Words record;
    record.Ints({112, 0, 1, 1}).Text80("state").Float(0.0f).Ints({0, 0, -1});
    std::string payload;
    for (int i = 0; i < kCompressedStateRecords; ++i)
        payload += record.str();
    Words file;
    file.CompressedFileHeader().Bytes(GeometryOfOneEmptyStep());
    return file.Block(1031, 1, {kCompressedStateRecords}, CompressedSection(payload)).str();
}

// A model whose element block has one group of kCompressedValuelessElements
// elements of an unknown type (binary id 99, no node) over as many zero
// bytes, in the geometry: its elements hold no value.
inline std::string ValuelessElements()
{
    Words nodes;
    nodes.Floats({0.0f, 0.0f, 0.0f});
    Words elements;
    elements.Int(1).Text80("valueless").Floats({-1.0f, -1.0f, -1.0f}).Ints({0, 1});
    Words group;
    group.Ints({99, kCompressedValuelessElements}).Zeros(static_cast<size_t>(kCompressedValuelessElements));
    const std::string groups = CompressedSection(group.str());
    Words step;
    step.Int(1).Text80("step").Float(0.0f).Ints({1, 0, 0, -1, 1, 1, 2});
    Words geometry;
    geometry.Text80("geometry").Ints({1, 1, 1});
    Words file;
    file.CompressedFileHeader().Block(1001, 1, {0, 1}, StoredSection(nodes.str()));
    file.Ints({1007, 2, 112, static_cast<int32_t>(groups.size())}).Bytes(elements.str()).Bytes(groups).Int(-999);
    file.Ints({1008, 1, 100, static_cast<int32_t>(StoredSection(step.str()).size())}).Bytes(geometry.str());
    return file.Bytes(StoredSection(step.str())).Int(-999).str();
}

// A text model of one point element (block 2) over one node, and its
// geometry block's opening lines.
const char* const kPointModel = "*KRF-1.00\n*NODES 1\n0 0 0\n*ELEMENTS 2\n%NODES #1\n%POINTS\n1\n*TOVREXGEOMETRY 1\n";

// 20 geometry steps that list the element blocks "2 -1000000": block 2 and
// the range 0 to 1,000,000, which made a million parts per step (4.9 GB)
// when a range stood for every id in it without a bound.
inline std::string GeometryIDRanges()
{
    std::string text = std::string(kPointModel) + "%ELEMENTS\n";
    for (int i = 1; i <= 20; ++i)
        text += "%STEP " + std::to_string(i) + "\n2 -1000000\n";
    return text;
}

// The fuzzer's slow unit of the same fault: element lists "2" and
// "-98765.4" (the range 0 to 98765).
inline std::string GeometryRangeOfTheSlowUnit()
{
    std::string text = kPointModel;
    for (int i = 1; i <= 10; ++i)
        text += "%STEP " + std::to_string(i) + "\n%ELEMENTS\n2\n-98765.4\n";
    return text;
}

// Ranges over blocks the file holds, many to a list: 40 steps of 40 ranges
// over 40 face sets name 64,000 parts from 10 KB (100 steps of 100 ranges,
// 52 KB, took 510 MB).
inline std::string RangesOverTheFilesBlocks()
{
    std::string text = "*KRF-1.00\n*NODES 1\n0 0 0\n";
    for (int i = 1; i <= 40; ++i)
        text += "*INDEXEDFACESET " + std::to_string(i) + "\n%NODES #1\n1 -1\n";
    text += "*TOVREXGEOMETRY 1\n";
    for (int i = 1; i <= 40; ++i)
    {
        text += "%STEP " + std::to_string(i) + "\n";
        for (int k = 0; k < 40; ++k)
            text += "1-40,";
        text += "\n";
    }
    return text;
}

// A scalar result of two steps whose "%STEP 2" comes again after them: the
// read failed, and with it every result of the file.
inline std::string RepeatedScalarStep()
{
    return std::string(kPointModel) +
           "%ELEMENTS\n2\n*RESULTS 11\n%PER_NODE #1\n1.5\n*RESULTS 12\n%PER_NODE #1\n2.5\n"
           "*TOVREXSCALAR 5\n%NAME \"p\"\n%STEP 1\n11\n%STEP 2\n12\n%STEP 2\n11\n";
}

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

// A binary 2D plot data block (id 1034) of one variable and no rows, whose
// value arrays were sized by the count of 0, which is asserted.
inline std::string PlotDataWithoutRows()
{
    Words variable;
    variable.Text80("a").Int(0);
    Words file;
    file.FileHeader().Ints({1034, 6, 96, static_cast<int32_t>(variable.str().size())}).Text80("t").Ints({1, 0});
    return file.Bytes(variable.str()).Int(-999).str();
}

// Compressed sections of records that become objects of their own, in the
// set and property blocks.
const int kCompressedSetLists = 1 << 18;
const int kCompressedProperties = 1 << 18;

// A set block (binary id 1033) of kCompressedSetLists equal lists of one
// element each (16 bytes), which the first pass made an entry of each.
inline std::string RepeatedSetLists()
{
    Words record;
    record.Ints({12, 7, 1, 1});
    std::string payload;
    for (int i = 0; i < kCompressedSetLists; ++i)
        payload += record.str();
    const std::string section = CompressedSection(payload);
    Words file;
    file.CompressedFileHeader().Ints({1033, 2, 112, static_cast<int32_t>(section.size()), 5}).Text80("lists");
    return file.Ints({4, 0, kCompressedSetLists, -1, 0}).Bytes(section).Int(-999).str();
}

// A properties block (binary id 1030, a cut plane of class 115 and two
// context items) of kCompressedProperties equal integer values under one
// id, each of which the read made a property of its own.
inline std::string RepeatedPropertyValues()
{
    Words record;
    record.Ints({16, 4, 12003, 1, 42});
    std::string payload = Words().Ints({1, 4, 5}).str();
    for (int i = 0; i < kCompressedProperties; ++i)
        payload += record.str();
    const std::string section = CompressedSection(payload);
    Words file;
    file.CompressedFileHeader().Ints({1030, 3, 20, static_cast<int32_t>(section.size()), 115});
    return file.Ints({kCompressedProperties, 12}).Bytes(section).Int(-999).str();
}

// Compressed sections whose streams really unpack to the arrays and lists
// their counts name (smaller than the reproducers, which were 170 million
// nodes in 1.9 KB and one block listed 10 and 40 million times in 1.9 and
// 6.2 KB, so that the tests make their streams quickly; before the mend
// they still took far more than the allocation test lets pass).
const int kCompressedZeroNodes = 1 << 22;
const int kCompressedListings = 1 << 22;

// Element block 2 (part id 1), one beam over nodes 1 and 2 of node block 1,
// and a geometry block of one step that lists it, their sections stored as
// they are in a compressed file (bCompressed) or a plain one.
inline std::string BeamBlock(bool bCompressed)
{
    Words elements;
    elements.Int(1).Text80("beam").Floats({-1.0f, -1.0f, -1.0f}).Ints({0, 1, 0, 1, 255});
    Words beams;
    beams.Ints({1, 1, 1, 2});
    const std::string section = bCompressed ? StoredSection(beams.str()) : beams.str();
    Words block;
    block.Ints({1007, 2, 124, static_cast<int32_t>(section.size())}).Bytes(elements.str());
    return block.Bytes(section).Int(-999).str();
}

inline std::string GeometryOfTheBeam(bool bCompressed)
{
    Words step;
    step.Int(1).Text80("step").Float(0.0f).Ints({1, 0, 0, -1, 1, 1, 2});
    const std::string section = bCompressed ? StoredSection(step.str()) : step.str();
    Words block;
    block.Ints({1008, 1, 100, static_cast<int32_t>(section.size())}).Text80("geometry").Ints({1, 1, 1});
    return block.Bytes(section).Int(-999).str();
}

// A compressed model of the beam over node block 1 of kCompressedZeroNodes
// nodes, all at the origin.
inline std::string NodesOfZeros()
{
    const std::string nodes = CompressedSection(std::string(12u * kCompressedZeroNodes, '\0'));
    Words file;
    file.CompressedFileHeader().Ints({1001, 1, 16, static_cast<int32_t>(nodes.size()), 0, kCompressedZeroNodes});
    return file.Bytes(nodes).Int(-999).Bytes(BeamBlock(true)).Bytes(GeometryOfTheBeam(true)).str();
}

// A compressed geometry step that lists the beam's element block 2
// kCompressedListings times.
inline std::string OneBlockListedOverAndOver()
{
    Words step;
    step.Int(1).Text80("step").Float(0.0f).Ints({kCompressedListings, 0, 0, -1, 1, 1});
    std::string listings(4u * kCompressedListings, '\0');
    for (int i = 0; i < kCompressedListings; ++i)
        listings[4u * static_cast<size_t>(i)] = 2;
    const std::string section = CompressedSection(step.str() + listings);
    Words nodes;
    nodes.Floats({0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
    Words file;
    file.CompressedFileHeader().Block(1001, 1, {0, 2}, StoredSection(nodes.str())).Bytes(BeamBlock(true));
    file.Ints({1008, 1, 100, static_cast<int32_t>(section.size())}).Text80("geometry").Ints({1, 1, 1});
    return file.Bytes(section).Int(-999).str();
}

// A text model of a quad over four nodes (element block 2, part id 1) and
// a beam (element block 3, part id 2), with the geometry block's lines and
// the nodes given.
inline std::string TextModel(const std::string& geometry, const std::string& nodes = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n")
{
    return "*KRF-1.00\n*NODES 1\n" + nodes +
           "*ELEMENTS 2\n%NODES #1\n%PART_ID 1\n%QUADS\n1 2 3 4\n"
           "*ELEMENTS 3\n%NODES #1\n%PART_ID 2\n%BEAMS\n1 2\n*TOVREXGEOMETRY 1\n" +
           geometry;
}

// The plain binary model of the beam followed by two stray bytes: the block
// scan takes the broken word for the file's end.
inline std::string BinaryWithStrayBytes()
{
    Words nodes;
    nodes.Floats({0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
    Words file;
    file.FileHeader().Block(1001, 1, {0, 2}, nodes.str()).Bytes(BeamBlock(false)).Bytes(GeometryOfTheBeam(false));
    return file.str() + std::string(2, '\x07');
}

inline std::vector<HostileFile> HostileFiles()
{
    const char* const pszTooShort = "Block data too short for its item count";
    const char* const pszRanges = "The block's id ranges name more blocks than the file could list";
    return {
        {"geometry-forged-section", GeometryOfForgedSection(), false, REFUSED_BY_PARSE, pszTooShort, true},
        {"scalar-steps-forged-section", ScalarStepsOfForgedSection(), false, REFUSED_BY_PARSE, pszTooShort, true},
        // Values that reached assertions (fatal for a host that stops on
        // them).
        {"crossection-binary-id", CrossSection(9, 0, 0), false, REFUSED_BY_READ, "Unhandled cross section binary id",
         false},
        {"crossection-eccentricity-count", CrossSection(1, 4, 0), false, REFUSED_BY_READ,
         "Illegal number of eccentricities found.", false},
        {"crossection-offsets-flag", CrossSection(1, 0, 2), false, REFUSED_BY_READ, "Illegal offsets flag found.",
         false},
        {"crossection-type-name", "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE TEE\n1 2\n", true, REFUSED_BY_PARSE,
         "Unhandled cross section", false},
        {"crossection-eccentricity-words", "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE PIPE\n1 2\n%ECCENTRICITIES\n0 0 1 0\n",
         true, REFUSED_BY_READ, "Eccentricities need 3, 6 or 9 values.", false},
        {"crossection-offset-words", "*KRF-1.00\n*CROSSECTIONS 2\n%TYPE PIPE\n1 2\n%CENTER_YZ\n0.5\n", true,
         REFUSED_BY_READ, "%CENTER_YZ needs 2 values.", false},
        {"properties-class-106", PropertiesOfClass(106), false, REFUSED_BY_PARSE, "Illegal class type specified",
         false},
        {"plot-data-without-rows", PlotDataWithoutRows(), false, READ_WHOLE, nullptr, false},
        // Compressed sections that really unpack to the records they count.
        {"elements-compressed-zero-groups", ElementGroupsOfZeros(), false, REFUSED_BY_PARSE,
         "Block data too short for its element groups", true},
        {"geometry-compressed-zero-steps", GeometryStepsOfZeros(), false, REFUSED_BY_PARSE, pszTooShort, true},
        {"state-records-compressed", RepeatedStateRecords(), false, REFUSED_BY_PARSE, pszTooShort, true},
        {"elements-compressed-valueless", ValuelessElements(), false, REFUSED_BY_READ, pszTooShort, true},
        {"crossections-compressed-zeros", CrossSectionsOfZeros(), false, REFUSED_BY_PARSE, pszTooShort, true},
        {"plot-series-compressed-zeros", PlotSeriesOfZeros(), false, REFUSED_BY_PARSE, pszTooShort, true},
        {"viewpoints-compressed-zeros", ViewpointsOfZeros(), false, REFUSED_BY_PARSE, pszTooShort, true},
        // Ranges of block ids in text lists, each standing for every id in
        // it: more than the file has bytes are refused.
        {"geometry-id-ranges", GeometryIDRanges(), true, REFUSED_BY_READ, pszRanges, true},
        {"geometry-range-slow-unit", GeometryRangeOfTheSlowUnit(), true, REFUSED_BY_READ, pszRanges, true},
        {"position-result-id-range", "*KRF-1.00\n*TOVREXGEOMETRY 1\n*TOVREXPOSITIONRESULT 1\n1-400000000\n", true,
         REFUSED_BY_READ, pszRanges, true},
        {"ranges-over-the-files-blocks", RangesOverTheFilesBlocks(), true, REFUSED_BY_READ, pszRanges, true},
        // A repeated step loses its section only.
        {"scalar-repeated-step", RepeatedScalarStep(), true, READ_WHOLE,
         "Step 2 already defined: its section is passed over", true},
        // Compressed records of the set and property blocks, each once an object.
        {"properties-compressed-repeated", RepeatedPropertyValues(), false, REFUSED_BY_PARSE, pszTooShort, true},
        {"set-compressed-repeated", RepeatedSetLists(), false, REFUSED_BY_PARSE, pszTooShort, true},
        // Compressed arrays and lists far beyond what their stored bytes
        // could hold of real data.
        {"nodes-compressed-zeros", NodesOfZeros(), false, REFUSED_BY_READ,
         "Error reading data section of a block into memory", true, true},
        {"geometry-compressed-one-block-listed", OneBlockListedOverAndOver(), false, REFUSED_BY_READ, pszTooShort,
         true, true},
        // Lists of block ids as the file gives them: a range naming a block
        // the file lacks is refused where the state loads, a step listing a
        // block with a part id twice is passed over at the open (its state is
        // not offered), each as the single ids are.
        {"geometry-range-naming-a-missing-block", TextModel("%ELEMENTS\n2-5\n"), true, REFUSED_BY_LOAD,
         "The geometry refers to an Element block with ID: 4, which does not exist.", true, true},
        {"geometry-block-listed-twice", TextModel("%ELEMENTS\n2, 2, 3\n%STEP 2\n3\n"), true, READ_WHOLE, nullptr,
         true, true},
        {"node-not-finite", TextModel("%ELEMENTS\n2, 3\n", "0 0 0\n1 0 0\n1 inf 0\n0 1 0\n"), true,
         REFUSED_BY_LOAD, "Node 3 of Node block 1 has a coordinate that is not finite.", false, true},
        // Reads whole: the grid API's file source and the tools refuse it.
        {"binary-stray-bytes", BinaryWithStrayBytes(), false, READ_WHOLE, nullptr, false, true},
    };
}

} // namespace krfhostile
