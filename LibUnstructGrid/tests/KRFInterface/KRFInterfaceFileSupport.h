#pragma once

// Helpers of the interface tests that read the stored presentation and the
// precomputed features: native files written by the blocks themselves in
// each form, opened by an interface.

#include "KRFInterfaceTestSupport.h"

#include "KRFInterface/KRODataKRFInterface.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFInternalStringBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace krftest {

// A node block of the positions, filed in the writer so that blocks written
// after it find it.
inline void WriteNodes(KRFParser& writer, int iBlockID, const std::vector<KRVector>& positions)
{
    KRFNodeBlock* pBlock = new KRFNodeBlock(&writer, iBlockID);
    KRVectorArray aNodes;
    for (const KRVector& v : positions)
        aNodes.AddGrow(v);
    pBlock->SetNodes(aNodes, nullptr);
    EXPECT_TRUE(pBlock->WriteBlock());
    EXPECT_TRUE(writer.AddBlock(pBlock));
}

// A face set of the polygons (0-based node indices) over a node block.
inline void WriteFaceSet(KRFParser& writer, int iBlockID, int iNodeBlockID,
                         const std::vector<std::vector<int>>& polygons)
{
    KRFIndexedFaceSetBlock block(&writer, iBlockID);
    block.SetNodeBlockID(iNodeBlockID);
    block.SetPolygonNodeIDMapping(zvl::TS_FALSE);
    int iNumConnects = 0;
    for (const auto& polygon : polygons)
        iNumConnects += static_cast<int>(polygon.size());
    block.Allocate(static_cast<int>(polygons.size()), iNumConnects, false);
    for (const auto& polygon : polygons)
        EXPECT_TRUE(block.AddPolygon(polygon.data(), static_cast<int>(polygon.size()), -1));
    EXPECT_TRUE(block.WriteBlock());
}

// An element block of beams over a node block.
inline void WriteBeams(KRFParser& writer, int iBlockID, int iNodeBlockID, const std::vector<int>& connects)
{
    KRFElementBlock block(&writer, iBlockID);
    block.SetNodeBlockID(iNodeBlockID);
    block.SetElementNodeIDMapping(zvl::TS_FALSE);
    EXPECT_TRUE(block.AddElements(KRFEM_BEAMS, connects.data(), static_cast<int>(connects.size()) / 2, nullptr, -1,
                                  -1));
    EXPECT_TRUE(block.WriteBlock());
}

// A *RESULTS block of one value per node of a node block.
inline void WriteScalars(KRFParser& writer, int iBlockID, int iNodeBlockID, const std::vector<float>& values)
{
    KRFResultBlock block(&writer, iBlockID);
    block.SetDimension(1);
    block.SetMappingType(KRF_RESULT_PER_NODE);
    block.SetMapToBlockID(iNodeBlockID);
    EXPECT_TRUE(block.SetResults(values.data(), static_cast<int>(values.size()), nullptr));
    EXPECT_TRUE(block.WriteBlock());
}

// A *RESULTS block of three values per node of a node block.
inline void WriteVectors(KRFParser& writer, int iBlockID, int iNodeBlockID, const std::vector<KRVector>& values)
{
    KRFResultBlock block(&writer, iBlockID);
    block.SetDimension(3);
    block.SetMappingType(KRF_RESULT_PER_NODE);
    block.SetMapToBlockID(iNodeBlockID);
    KRVectorArray aValues;
    for (const KRVector& v : values)
        aValues.AddGrow(v);
    EXPECT_TRUE(block.SetResults(aValues, nullptr));
    EXPECT_TRUE(block.WriteBlock());
}

inline void WriteText(KRFParser& writer, int iBlockID, const std::wstring& text)
{
    KRFInternalStringBlock block(&writer, iBlockID);
    block.SetString(KRString(text.c_str()));
    EXPECT_TRUE(block.WriteBlock());
}

// An interface opened on the file (the open expected to succeed).
template <class Interface = KRDataKRFInterface>
std::unique_ptr<Interface> OpenInterface(const std::string& path)
{
    std::unique_ptr<Interface> pInterface(new Interface);
    KRStringArray asFiles;
    asFiles.AddGrow(Path(path));
    EXPECT_TRUE(pInterface->Open(asFiles, nullptr, nullptr)) << path;
    return pInterface;
}

} // namespace krftest
