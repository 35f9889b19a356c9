#pragma once

// Writes the picking records of the exported cutting planes, after the last
// frame: per plane one data file with one record per chunk (frame order,
// then chunk order) of the source element, type, user id and scalar value
// of every surface, and one index file with the frame count, the ordinal of
// each frame's first record and every record's offset.

#include "Chunks/zvlwpxCuttingPlaneChunkQueryData.h"
#include "zvlwpxFileOutputStream.h"

#include "zvlString.h"

#include <vector>

class KRFrameSet;

namespace zvlwpx {

class CutplaneQueryDataExporter
{
public:
    CutplaneQueryDataExporter(const KRFrameSet& frameSet, std::vector<CuttingPlaneChunkQueryData>* queryDataArr);

    // Sorts the list in place and writes each plane's two files into the
    // folder. False when a file cannot be created or written completely.
    [[nodiscard]] bool exportCuttingPlaneQueryData(const zvl::String& folder);
    // The index file's leading word, frame count and frame table of a plane.
    void writeIndexFileHeader(FileOutputStream* indexFile, int objectIndex) const;

private:
    // Flushes and closes both files of the plane being written.
    bool closePlaneFiles(FileOutputStream* dataFile, FileOutputStream* indexFile) const;

    const KRFrameSet& m_frameSet;
    std::vector<CuttingPlaneChunkQueryData>* m_queryDataArr;
    zvl::String m_dataPath;
    zvl::String m_indexPath;
};

} // namespace zvlwpx
