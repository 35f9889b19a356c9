#pragma once

// The KRFx model of the loading benchmarks, the VTK peer's load test
// (shared/peers/vtk_load.py, BenchPeerModel.h) in size, shape and values: a
// cube of iCells^3 hexahedra over the (iCells + 1)^3 nodes of the unit cube
// in node block 1 and element block 1, and per state s the peer's node
// scalar s_s = |p - c| (1 + s/10) (result values block 2s + 1) and node
// vector v_s = (p - c)(1 + s/10) (block 2s + 2), both mapped to node block
// 1, float32 like the peer's arrays, written through the blocks into a
// created database.

#include "BenchHexGrid.h"
#include "BenchPeerModel.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultState.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"

#include "zvlRef.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <functional>
#include <string>
#include <vector>

namespace krbench {

inline bool WriteKRFxHexModel(KRFxDatabase& db, int iCells, int iStates)
{
    const int n = iCells + 1;
    const int iNumNodes = n * n * n;
    std::vector<float> coords(static_cast<size_t>(iNumNodes) * 3);
    for (int p = 0; p < iNumNodes; ++p) PeerNodePosition(iCells, p, &coords[3 * static_cast<size_t>(p)]);
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    BENCH_REQUIRE(nodes->SetNodes(coords.data(), iNumNodes, nullptr));
    bool bOk = nodes->WriteBlock();
    zvl::ref<KRDataFEMElements> hexes(MakeHexGridBlock(iCells));
    hexes->release();
    zvl::ref<KRFxElementBlock> elements = new KRFxElementBlock(&db, 1);
    elements->SetNodeBlockID(1);
    KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
    pGroup->elementType = KRFEM_HEXAHEDRONS;
    pGroup->iNumElements = hexes->GetNumElements();
    pGroup->aiConnects = hexes->GetElementNodes();
    BENCH_REQUIRE(elements->AddElementGroup(pGroup));
    bOk = elements->WriteBlock() && bOk;
    std::vector<float> scalars(static_cast<size_t>(iNumNodes));
    std::vector<float> vectors(static_cast<size_t>(iNumNodes) * 3);
    for (int s = 0; s < iStates; ++s)
    {
        const float fFactor = PeerStateFactor(s);
        for (size_t p = 0; p < scalars.size(); ++p) PeerNodeResults(&coords[3 * p], fFactor, &scalars[p], &vectors[3 * p]);
        zvl::ref<KRFxResultValuesBlock> scalar = new KRFxResultValuesBlock(&db, 2 * s + 1);
        scalar->SetMapToBlockID(1);
        BENCH_REQUIRE(scalar->SetResults(scalars.data(), iNumNodes, nullptr));
        bOk = scalar->WriteBlock() && bOk;
        zvl::ref<KRFxResultValuesBlock> vector = new KRFxResultValuesBlock(&db, 2 * s + 2);
        vector->SetDimension(3);
        vector->SetMapToBlockID(1);
        BENCH_REQUIRE(vector->SetResults(vectors.data(), 3 * iNumNodes, nullptr));
        bOk = vector->WriteBlock() && bOk;
    }
    return bOk;
}

// One geometry state serving every state, its geometry info (part i + 1 on
// element block ids[i]) and the state infos 1 .. iStates; with results the
// scalar and the vector over the hex model's values blocks.
inline void WriteKRFxGeometryAndStates(KRFxDatabase& db, const std::vector<int>& elementBlockIDs, int iStates,
                                       bool bResults)
{
    zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
    geometry->SetGeometryCountPerState(1);
    auto* pState = new KRFxGeometryState(1, 1);
    KRFxGeometryInfo info;
    for (size_t i = 0; i < elementBlockIDs.size(); ++i)
    {
        KRFxGeometryPart part;
        part.partID = static_cast<int>(i) + 1;
        part.blockID = elementBlockIDs[i];
        part.blockType = KRFX_BLOCK_ELEMENTS;
        pState->AddGeometryPart(0, part);
        info.AddPartInfo(part.partID, -1, KRString(L"Part"), false);
    }
    geometry->AddState(pState);
    BENCH_REQUIRE(geometry->WriteBlock());
    // The scalar and the vector of the hex model's values blocks: result
    // ID 1 each, per node.
    if (bResults)
    {
        for (int r = 0; r < 2; ++r)
        {
            zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, r + 1);
            result->SetName(KRString(r == 0 ? L"Scalar" : L"Vector"));
            result->SetResultType(r == 0 ? KRFEM_RESTYPE_SCALAR : KRFEM_RESTYPE_VECTOR);
            result->SetResultMapping(KRFEM_RESMAPPING_NODES);
            result->SetResultID(KRResultID(1, -1));
            for (int s = 1; s <= iStates; ++s)
            {
                auto* pEntry = new KRFxResultState;
                pEntry->iStateID = s;
                pEntry->aiValuesBlockIDs.AddGrow(2 * (s - 1) + r + 1);
                result->AddState(pEntry);
            }
            BENCH_REQUIRE(result->WriteBlock());
        }
    }
    zvl::ref<KRFxGeometryInfoBlock> infos = new KRFxGeometryInfoBlock(&db, 1);
    infos->SetGeometryCountPerState(1);
    infos->SetGeometryInfo(0, info);
    BENCH_REQUIRE(infos->WriteBlock());
    zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
    for (int s = 1; s <= iStates; ++s)
    {
        auto* pInfo = new KRFxStateInfo;
        pInfo->id = s;
        pInfo->name = KRString(L"State");
        pInfo->refValue = static_cast<float>(s);
        states->AddStateInfo(pInfo);
    }
    BENCH_REQUIRE(states->WriteBlock());
}

// A KRFx archive of one database (ID 1) written by fWrite and one case on
// it, stored or deflated.
inline void WriteKRFxHexArchive(const std::string& path, bool bDeflated, const std::function<void(KRFxDatabase&)>& fWrite)
{
    KRFxAccess access;
    access.SetArchiveParameters(bDeflated ? -1 : 0, 7, 65536, 65536);
    BENCH_REQUIRE(access.Open(KRString(path.c_str()), KR_ZIP_CREATE));
    BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
    {
        KRFxDatabase db(&access);
        BENCH_REQUIRE(db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL,
                                KRFEM_SOLUTION_STATIC, KRString(L"")));
        fWrite(db);
        BENCH_REQUIRE(db.WriteTOC());
    }
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::XmlElement* pCase = caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
    pCase->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pCase->setAttributeInt(zvl::String("DatabaseID"), 1);
    BENCH_REQUIRE(access.AddCase(caseDoc.p(), false));
    BENCH_REQUIRE(access.Close());
}

} // namespace krbench
