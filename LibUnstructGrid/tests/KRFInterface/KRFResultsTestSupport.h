#pragma once

// Helpers of the tests of the native interface's results: files with state
// records, a geometry block, *RESULTS blocks and their step blocks written
// by our own writer in each form and opened through the interface, and
// geometries built with the data model whose parts name the file blocks
// they stand for.

#include "KRFInterface/KRODataKRFInterface.h"

#include "../KRFBlocks/KRFBlocksTestSupport.h"
#include "KRFInterfaceTestSupport.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROError.h"
#include "KRFBlocks/KROKRFResultBlock.h"
#include "KRFBlocks/KROKRFTovrexDisplacementBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "KRFBlocks/KROKRFTovrexScalarBlock.h"
#include "KRFBlocks/KROKRFTovrexStateInfoBlock.h"
#include "KRFBlocks/KROKRFTovrexVectorBlock.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace krfres {

// State records: state i + 1 at step i + 1, for every step of the file.
inline void WriteStates(KRFParser& writer, int iNumStates)
{
    KRFTovrexStateInfoBlock block(&writer, 1);
    for (int i = 1; i <= iNumStates; ++i)
    {
        auto* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = i;
        pInfo->m_iStepNumber = i;
        pInfo->m_sName = KRString::MakeForm("State %d", i);
        pInfo->m_fRefValue = static_cast<float>(i);
        block.AddStateInfo(pInfo);
    }
    EXPECT_TRUE(block.WriteBlock());
}

// Geometry block #1: one geometry step (step 1, geometry 1) listing the
// face-set and element blocks.
inline void WriteGeometry(KRFParser& writer, const std::vector<int>& aiFaceSets, const std::vector<int>& aiElements)
{
    krftest::WriteGeometry(writer, 1, {{1, 1, aiFaceSets, aiElements}});
}

// A *RESULTS block: iDimension floats per value, ids (one per value) or none.
struct Values
{
    int iBlockID;
    int iDimension;
    int iMapping;
    int iMapTo;
    std::vector<float> afValues;
    std::vector<int> aiIDs;
};

inline void WriteValues(KRFParser& writer, const Values& values)
{
    KRFResultBlock block(&writer, values.iBlockID);
    block.SetDimension(values.iDimension);
    block.SetMappingType(values.iMapping);
    block.SetMapToBlockID(values.iMapTo);
    // A block of no values is written as it is.
    if (!values.afValues.empty())
    {
        EXPECT_TRUE(block.SetResults(values.afValues.data(),
                                     static_cast<int>(values.afValues.size()) / values.iDimension,
                                     values.aiIDs.empty() ? nullptr : values.aiIDs.data()));
    }
    EXPECT_TRUE(block.WriteBlock());
}

// One step of a step block and the *RESULTS blocks it lists.
struct StepIDs
{
    int iStepNumber;
    std::vector<int> aiIDs;
};

// Fills and writes a step block of a kind (binary files store the result id;
// text files give none, so there it is the block id).
template <class Block>
void WriteStepBlock(int iResultID, const std::vector<StepIDs>& steps, Block* pBlock)
{
    for (const StepIDs& s : steps)
    {
        auto* pStep = new KRFResultStepInfo;
        pStep->iStepNumber = s.iStepNumber;
        pStep->iStateID = s.iStepNumber;
        for (int iID : s.aiIDs)
            pStep->aiResultBlockIDs.AddGrow(iID);
        EXPECT_TRUE(pBlock->AddStep(pStep));
    }
    pBlock->SetResultID(iResultID);
    EXPECT_TRUE(pBlock->WriteBlock());
}

inline void WriteScalar(KRFParser& writer, int iBlockID, const std::vector<StepIDs>& steps, int iSectionID = -1)
{
    KRFTovrexScalarBlock block(&writer, iBlockID);
    block.SetResultSection(iSectionID);
    WriteStepBlock(iBlockID, steps, &block);
}

inline void WriteVector(KRFParser& writer, int iBlockID, const std::vector<StepIDs>& steps, int iSectionID = -1)
{
    KRFTovrexVectorBlock block(&writer, iBlockID);
    block.SetResultSection(iSectionID);
    WriteStepBlock(iBlockID, steps, &block);
}

inline void WriteDisplacement(KRFParser& writer, int iBlockID, const std::vector<StepIDs>& steps, bool bRelative)
{
    KRFTovrexDisplacementBlock block(&writer, iBlockID);
    block.SetRelativeDisplacementResults(bRelative);
    WriteStepBlock(iBlockID, steps, &block);
}

// An interface opened on a file of the form that fWrite wrote.
template <class Write>
std::unique_ptr<KRDataKRFInterface> Opened(const std::string& name, const krftest::FileForm& form, Write fWrite)
{
    const std::string fileName = name + "-" + form.pszName;
    const std::string path = krftest::TempPath(fileName);
    krftest::WriteFile(path,
                       krftest::WrittenFile(fileName + "-written", form.bBinary, form.bCompressed, fWrite));
    KRStringArray asFiles;
    asFiles.AddGrow(krftest::Path(path));
    std::unique_ptr<KRDataKRFInterface> pInterface(new KRDataKRFInterface);
    KRError error;
    EXPECT_TRUE(pInterface->Open(asFiles, nullptr, &error)) << fileName;
    return pInterface;
}

// The bytes with one 32-bit word past the file header, picked by the seed,
// replaced by a value that breaks counts, ids or sizes.
inline std::string WithDamagedWord(const std::string& bytes, unsigned int* puiSeed)
{
    const auto next = [puiSeed] { return *puiSeed = *puiSeed * 1103515245u + 12345u; };
    std::string damaged = bytes;
    const size_t position = 16 + (next() >> 4) % (damaged.size() - 20);
    const int32_t aiWords[] = {-1, 0, 1, 0x7fffffff, static_cast<int32_t>(0x80000000), 1000000, 3};
    const int32_t iWord = aiWords[(next() >> 8) % 7];
    std::memcpy(&damaged[position & ~size_t(3)], &iWord, 4);
    return damaged;
}

// An interface on a file of these bytes; null when it does not open.
inline std::unique_ptr<KRDataKRFInterface> OpenedBytes(const std::string& name, const std::string& bytes)
{
    const std::string path = krftest::TempPath(name);
    krftest::WriteFile(path, bytes);
    KRStringArray asFiles;
    asFiles.AddGrow(krftest::Path(path));
    std::unique_ptr<KRDataKRFInterface> pInterface(new KRDataKRFInterface);
    if (!pInterface->Open(asFiles, nullptr, nullptr))
        pInterface.reset();
    return pInterface;
}

// Opens an interface on iCount copies of the file that fWrite writes in a
// binary form, each with one word damaged, and runs fCheck on those that
// open.
template <class Write, class Check>
void ForEachDamagedCopy(const std::string& name, const krftest::FileForm& form, Write fWrite, unsigned int uiSeed,
                        int iCount, Check fCheck)
{
    const std::string bytes =
        krftest::WrittenFile(name + "-written-" + form.pszName, true, form.bCompressed, fWrite);
    for (int k = 0; k < iCount; ++k)
    {
        std::unique_ptr<KRDataKRFInterface> pInterface = OpenedBytes(name, WithDamagedWord(bytes, &uiSeed));
        if (pInterface)
            fCheck(*pInterface);
    }
}

// A part as the geometry reader makes it: nodes of a node block (their
// positions in the block as source indices, optional ids), elements of an
// element block (optional ids), and the blocks named in its interface info.
struct PartDef
{
    int iID;
    int iElementBlockID;
    int iNodeBlockID;
    std::vector<int> aiSourceIndices;
    std::vector<int> aiNodeIDs;            // empty: none
    std::vector<std::vector<int>> elements; // triangles or quads by node count
    std::vector<int> aiElementIDs;          // empty: none
};

// Node k of a part lies at x = its source index, y = the part id.
inline KRDataFEMPart* NewPart(const PartDef& def)
{
    auto* pPart = new KRDataFEMPart;
    pPart->SetID(def.iID);
    KRNodes* pNodes = new KRNodes(!def.aiNodeIDs.empty(), true);
    for (size_t k = 0; k < def.aiSourceIndices.size(); ++k)
        pNodes->AddGrow(KRVector(def.aiSourceIndices[k], def.iID, 0), def.aiNodeIDs.empty() ? -1 : def.aiNodeIDs[k],
                        def.aiSourceIndices[k]);
    pPart->SetNodes(pNodes);
    if (!def.elements.empty())
    {
        auto* pElements = new KRDataFEMElements(true, !def.aiElementIDs.empty(), false, 0);
        for (size_t e = 0; e < def.elements.size(); ++e)
        {
            const std::vector<int>& nodes = def.elements[e];
            EXPECT_TRUE(pElements->AddElement(nodes.size() == 3 ? KRFEM_TRIANGLES : KRFEM_QUADS, nodes.data(),
                                              static_cast<int>(nodes.size()),
                                              def.aiElementIDs.empty() ? -1 : def.aiElementIDs[e], -1));
        }
        pPart->SetElements(pElements);
    }
    KRPartInterfaceInfo info;
    info.iElementBlockID = def.iElementBlockID;
    info.iNodeBlockID = def.iNodeBlockID;
    pPart->SetInterfaceInfo(info);
    return pPart;
}

inline zvl::ref<KRDataFEMGeometry> NewGeometry(const std::vector<PartDef>& parts)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetID(1);
    for (const PartDef& def : parts)
        EXPECT_GE(geometry->AddPart(NewPart(def)), 0);
    return geometry;
}

} // namespace krfres
