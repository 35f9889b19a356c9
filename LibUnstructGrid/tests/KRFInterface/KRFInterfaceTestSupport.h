#pragma once

// Helpers of the native interface's tests: files written by our own writer
// in one of the three forms, geometry steps, and loaded geometries whose
// parts name the file blocks they stand for.

#include "../KRFBlocks/KRFBlocksTestSupport.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFBlocks/KROKRFResultStepBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"

#include <functional>
#include <string>
#include <vector>

namespace krftest {

inline KRStringArray FileList(const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(Path(path));
    return asFiles;
}

// The path of a new file of the form into which fWrite wrote.
inline std::string WrittenPath(const std::string& name, const FileForm& form,
                               const std::function<void(KRFParser&)>& fWrite)
{
    const std::string fileName = name + "-" + form.pszName;
    const std::string path = TempPath(fileName);
    WriteFile(path, WrittenFile(fileName + "-written", form.bBinary, form.bCompressed, fWrite));
    return path;
}

struct GeometryStep
{
    int iNumber;
    int iGeometryID; // -1: none
    std::vector<int> aiFaceSets;
    std::vector<int> aiElementBlocks;
};

// Writes the geometry block (named "Model") with the steps.
inline void WriteGeometry(KRFParser& writer, int iBlockID, const std::vector<GeometryStep>& steps)
{
    KRFTovrexGeometryBlock block(&writer, iBlockID);
    block.SetName(KRString(L"Model"));
    for (const GeometryStep& s : steps)
    {
        auto* pStep = new KRFTovrexGeometryStep;
        pStep->iStepNumber = s.iNumber;
        pStep->iStateID = s.iNumber;
        pStep->iGeometryID = s.iGeometryID;
        for (int iID : s.aiFaceSets)
            pStep->aiFaceSetIDs.AddGrow(iID);
        for (int iID : s.aiElementBlocks)
            pStep->aiElementBlockIDs.AddGrow(iID);
        EXPECT_TRUE(block.AddStep(pStep));
    }
    EXPECT_TRUE(block.WriteBlock());
}

// Adds steps of the numbers (state id = number) to a step result block,
// each listing the value blocks.
template <class Block>
void AddSteps(Block& block, const std::vector<int>& aiNumbers, const std::vector<int>& aiValueBlocks)
{
    for (int iNumber : aiNumbers)
    {
        auto* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = iNumber;
        pStep->iStateID = iNumber;
        for (int iID : aiValueBlocks)
            pStep->aiResultBlockIDs.AddGrow(iID);
        EXPECT_TRUE(block.AddStep(pStep));
    }
}

struct PartOfBlocks
{
    int iPartID;          // 0: an empty slot
    int iElementBlockID;  // -1: none
    int iFaceSetID;       // -1: none
};

// A geometry whose parts carry the interface info of their blocks (node
// block 1).
inline zvl::ref<KRDataFEMGeometry> MakeGeometry(int iID, const std::vector<PartOfBlocks>& parts)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetID(iID);
    for (const PartOfBlocks& p : parts)
    {
        if (p.iPartID == 0)
        {
            geometry->AddPart(nullptr);
            continue;
        }
        zvl::ref<KRDataFEMPart> part(new KRDataFEMPart);
        part->SetID(p.iPartID);
        KRPartInterfaceInfo info;
        info.iElementBlockID = p.iElementBlockID;
        info.iIFSBlockID = p.iFaceSetID;
        info.iNodeBlockID = 1;
        part->SetInterfaceInfo(info);
        geometry->AddPart(part.p());
    }
    return geometry;
}

} // namespace krftest
