// Writes the seed corpus of KRFxDatabaseFuzz with the format's own classes:
// KRFxDatabaseSeedWriter <corpus folder> fills <folder>/KRFxDatabaseFuzz
// with archives holding a database with a table of contents and one without
// (found by scanning), block documents with file references to data entries
// of every kind in binary and text form, and a case with a JPEG snapshot, a
// raw image, a description and a property file, a small mesh with results
// written through the block classes, and archives of the feature block kinds
// (KRFxFeatureBlockSeeds.cpp). Every seed stays far below
// the 64 KiB input limit.

#include "KRFxFeatureBlockSeeds.h"
#include "Foundation/KROFloatArray.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROVectorArray.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// One block document of the given kind and ID pointing at an entry of each
// kind, registered in the database's table of contents.
bool KRFxSeedBlock(KRFxDatabase& db, KRFxBlockType eType, int iID)
{
    // The element name of the block type serves four times: as folder, as file name prefix, as
    // root element name and as the kind passed to WriteBlock. Taking it from the database class
    // keeps all four the same.
    const char* pszKind = KRFxDatabase::GetBlockElementName(eType);
    char szBase[96];
    // The ID is padded to four digits, so ID 3 of a kind X gives X\X0003. The data entries and the
    // block document share this base and differ by suffix or extension. A longer name would be cut
    // to fit the buffer, not written past its end.
    std::snprintf(szBase, sizeof(szBase), "%s\\%s%.4d", pszKind, pszKind, iID);
    const KRString sBase(szBase);
    KRIntArray ai;
    KRFloatArray af;
    KRVectorFloatArray av;
    KRUbyteArray aub;
    // Twelve items go into each array: the integers run from -20 to 57, so both signs occur, and
    // the bytes run from 0 to 220, which still fits an unsigned char. Float 3 is the largest
    // finite float instead of 1.5, an extreme that both the binary and the text form have to
    // carry.
    for (int i = 0; i < 12; ++i)
    {
        ai.AddGrow(i * 7 - 20);
        af.AddGrow(i == 3 ? 3.4028235e38f : 0.5f * static_cast<float>(i));
        aub.AddGrow(static_cast<unsigned char>(i * 20));
    }
    for (int i = 0; i < 4; ++i) av.AddGrow(KRVectorFloat(static_cast<float>(i), 1.5f, -2.0f));
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String(pszKind), iID, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    // The data entries are written before the document that refers to them, and the chain stops at
    // the first failure. The same twelve floats go out twice, as scalars under the bare base name
    // and as tensors.
    bool bOk = db.WriteDataInt(sBase + KRString(L"-IDs"), ai, 3) && db.WriteDataFloat(sBase, af) &&
               db.WriteDataVector(sBase + KRString(L"-Vectors"), av) && db.WriteDataTensor(sBase + KRString(L"-Tensors"), af) &&
               db.WriteData(sBase + KRString(L"-Flags"), aub);
    // The reference pairs the scalar entry with the IDs entry. The count comes from the float
    // array and is 12, which holds for the IDs as well because one loop filled both; keep the two
    // lengths equal when changing either.
    bOk = bOk && db.AddFile(pRoot, sBase, af.GetNumItems(), sBase + KRString(L"-IDs"));
    bOk = bOk && db.AddFileInfo(pRoot, KRString(L"Vectors"), sBase + KRString(L"-Vectors"), av.GetNumItems());
    // The block document comes last, so a failed data entry or reference means that no document
    // for this block is written.
    return bOk && db.WriteBlock(KRString(pszKind), iID, sBase + KRString(L".xml"), *doc, true);
}

bool KRFxSeedCase(KRFxAccess& access)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    // The folder name has to match the Case001 prefix of the paths written below, since the
    // snapshot and description elements hold bare file names without a folder.
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    // This is the ID that KRFxWriteDatabaseSeed gives its database in Create, so the case points
    // at the database in the same archive.
    pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
    pRoot->addChildElement(zvl::String("Snapshot"), zvl::String("Snapshot.jpg"));
    pRoot->addChildElement(zvl::String("Description"), zvl::String("Description.txt"));
    bool bOk = access.AddCase(doc.p(), false);
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    // A failed allocation returns at once because the loop below writes straight into the pixel
    // buffer. At three bytes per pixel it fills 16 * 8 * 3 = 384 bytes, and the cast wraps the
    // values: i = 52 gives 260, stored as 4.
    if (!image->Alloc(16, 8, true)) return false;
    for (int i = 0; i < 16 * 8 * 3; ++i) image->GetImageDataPtr()[i] = static_cast<unsigned char>(i * 5);
    bOk = bOk && access.WriteImage(KRString(L"Case001\\Snapshot.jpg"), *image);
    // The image object is reused at a smaller size for the raw entry, so the snapshot has to be
    // written before this Alloc.
    bOk = bOk && image->Alloc(4, 2, true) && access.WriteImage(KRString(L"Case001\\Texture.raw"), *image);
    bOk = bOk && access.WriteDataString(KRString(L"Case001\\Description.txt"), KRString(L"A seed case"));
    zvl::PropertySetCollection properties;
    zvl::ref<zvl::PropertySet> set = new zvl::PropertySet(zvl::String("camera"));
    set->setValue(zvl::String("zoom"), zvl::Variant(2.5));
    set->setValue(zvl::String("eye"), zvl::Variant(zvl::Vec3d(1, 2, 3)));
    // A list inside a variant, with an integer next to a boolean, makes the property file hold a
    // nested value of mixed types beside the plain number and the vector.
    set->setValue(zvl::String("list"), zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(1), zvl::Variant(true)}));
    properties.addPropertySet(set.p());
    return bOk && access.WriteProperties(KRString(L"Case001\\Properties.xml"), properties);
}

bool KRFxWriteDatabaseSeed(const std::string& path, bool bText, bool bWithTOC)
{
    // The archive is built in memory and reaches the disk in the final Save. The access object
    // works on this memory file and the database on the access object, so the declaration order
    // matters: they are destroyed in reverse.
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    // A fixed export time keeps the time in the main document the same from run to run.
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxDatabaseSeedWriter"), &time));
    KRFxDatabase db(&access);
    bOk = bOk && db.Create(KRString(L"Seed"), 1, KRString(L"seed.odb"), KRFEM_SIMULATION_STRUCTURAL,
                           KRFEM_SOLUTION_STATIC, KRString(L"Seed database"));
    // The data form has to be chosen before the first block is written, because the seed blocks
    // write their data entries right away.
    db.SetWriteASCIIDataFiles(bText);
    // Node block IDs 1 and 3 leave a gap at 2, and the result values block uses 2, so IDs in this
    // database are neither dense nor all of one kind.
    bOk = bOk && KRFxSeedBlock(db, KRFX_BLOCK_NODES, 1) && KRFxSeedBlock(db, KRFX_BLOCK_NODES, 3) &&
          KRFxSeedBlock(db, KRFX_BLOCK_RESULT_VALUES, 2);
    if (bWithTOC) bOk = bOk && db.WriteTOC();
    bOk = bOk && KRFxSeedCase(access);
    // Close stands on the left of the && so that it runs even after an earlier failure; its own
    // result still counts.
    bOk = access.Close() && bOk;
    return bOk && mem->Save(KRString(path.c_str()));
}

// A small mesh with results through the block classes: nodes with IDs, a
// face set, an element block of two groups (IDs, element indices, beams
// with cross-section data, a polyhedron), geometry, geometry info, two
// states, a set and a scalar result with values per state.
bool KRFxSeedMeshBlocks(KRFxDatabase& db)
{
    bool bOk = true;
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    // Six nodes of three coordinates each. The IDs 11 to 16 differ on purpose from the positions 0
    // to 5, and the connectivity further down uses positions: 4 means the node at (0, 0, 1) with
    // ID 15.
    const float coords[18] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1};
    const int nodeIDs[6] = {11, 12, 13, 14, 15, 16};
    bOk = bOk && nodes->SetNodes(coords, 6, nodeIDs) && nodes->WriteBlock();

    zvl::ref<KRFxIndexedFaceSetBlock> faces = new KRFxIndexedFaceSetBlock(&db, 1);
    faces->SetNodeBlockID(1);
    const int tri[3] = {0, 1, 2};
    const int quad[4] = {0, 1, 5, 4};
    // The second number is the total of polygon corners, 3 + 4 = 7, and has to be raised together
    // with the first when a polygon is added. The quad 0, 1, 5, 4 lies in the plane y = 0.
    bOk = bOk && faces->Allocate(2, 7, true) && faces->AddPolygon(tri, 3, 100) && faces->AddPolygon(quad, 4, 101) &&
          faces->WriteBlock();

    zvl::ref<KRFxElementBlock> elements = new KRFxElementBlock(&db, 1);
    elements->SetNodeBlockID(1);
    elements->SetCrossSectionsBlockID(1);
    elements->SetNumEccentricitiesPerElement(1);
    KRFxElementBlockGroup* pBeams = new KRFxElementBlockGroup;
    pBeams->elementType = KRFEM_BEAMS;
    pBeams->iNumElements = 2;
    const int beamNodes[4] = {0, 1, 1, 2};
    pBeams->aiConnects.AddGrow(beamNodes, 4);
    pBeams->aiIDs.AddGrow(1);
    pBeams->aiIDs.AddGrow(2);
    // Element indices run across both groups: the beams take 2 and 0 and the polyhedron takes 1,
    // so together they cover 0 to 2 once each, in an order that differs from the order of the
    // groups.
    pBeams->aiElementIndices.AddGrow(2);
    pBeams->aiElementIndices.AddGrow(0);
    pBeams->aiCrossSectionMapping.AddGrow(0);
    pBeams->aiCrossSectionMapping.AddGrow(0);
    for (int i = 0; i < 2; ++i)
    {
        pBeams->avDirections.AddGrow(KRVectorFloat(0, 0, 1));
        pBeams->avEccentricities.AddGrow(KRVectorFloat(0.5f, 0, 0));
    }
    bOk = elements->AddElementGroup(pBeams) && bOk; // tried even after a failure, so the group is not left unowned
    KRFxElementBlockGroup* pPoly = new KRFxElementBlockGroup;
    pPoly->elementType = KRFEM_POLYHEDRONS;
    pPoly->iNumElements = 1;
    const int tetNodes[4] = {0, 1, 3, 4};
    pPoly->aiConnects.AddGrow(tetNodes, 4);
    pPoly->aiIDs.AddGrow(3);
    pPoly->aiElementIndices.AddGrow(1);
    pPoly->aiPolyhedronElementNodeCounts.AddGrow(4);
    pPoly->aiPolyhedronFaceCounts.AddGrow(4);
    // Face corners are positions in the element's own node list, not in the node block: local 3
    // stands for node 4, so the face 0, 1, 3 joins nodes 0, 1 and 4. Four faces of three corners
    // give the twelve entries, matching the face count and the node counts per face.
    const int faceNodes[12] = {0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3};
    pPoly->aiPolyhedronFaceLocalNodes.AddGrow(faceNodes, 12);
    for (int i = 0; i < 4; ++i) pPoly->aiPolyhedronFaceNodeCounts.AddGrow(3);
    bOk = elements->AddElementGroup(pPoly) && bOk; // tried even after a failure, so the group is not left unowned
    KRIntArray properties;
    // Three values, 7 to 9, one for each of the two beams and the polyhedron.
    for (int i = 0; i < 3; ++i) properties.AddGrow(i + 7);
    elements->AddElementProperties(properties);
    bOk = bOk && elements->WriteBlock();

    zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
    geometry->SetGeometryCountPerState(1);
    KRFxGeometryState* pState = new KRFxGeometryState(1, 1);
    KRFxGeometryPart part;
    part.partID = 1;
    part.blockID = 1;
    pState->AddGeometryPart(0, part);
    // The block ID stays 1 from the first part while the block type changes, so part 2 refers to
    // the face set written above.
    part.partID = 2;
    part.blockType = KRFX_BLOCK_INDEXED_FACE_SET;
    pState->AddGeometryPart(0, part);
    geometry->AddState(pState);
    bOk = bOk && geometry->WriteBlock();

    zvl::ref<KRFxGeometryInfoBlock> geometryInfo = new KRFxGeometryInfoBlock(&db, 1);
    geometryInfo->SetGeometryCountPerState(1);
    KRFxGeometryInfo info;
    // The part IDs 1 and 2 repeat those of the geometry state above, which ties the names to the
    // parts.
    info.AddPartInfo(1, -1, KRString(L"Frame"), false);
    info.AddPartInfo(2, 1, KRString(L"Skin"), true);
    geometryInfo->SetGeometryInfo(0, info);
    bOk = bOk && geometryInfo->WriteBlock();

    zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
    zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, 1);
    result->SetName(KRString(L"Temperature"));
    result->SetResultMapping(KRFEM_RESMAPPING_NODES);
    result->SetResultID(KRResultID(1, 0));
    result->AddAttribute(KRString(L"Unit"), KRString(L"K"));
    // The counter is state ID, values block ID and part of the data at once. For s = 2 this gives
    // state 2 named "Step 2" with reference value 1.0, values block 2, and a result state pointing
    // from state 2 to that block.
    for (int s = 1; s <= 2; ++s)
    {
        KRFxStateInfo* pInfo = new KRFxStateInfo;
        pInfo->id = s;
        pInfo->name = KRString::MakeForm("Step %d", s);
        pInfo->refValue = 0.5f * static_cast<float>(s);
        pInfo->visibleSetIDs.AddGrow(1);
        pInfo->partFlags.AddGrow(3);
        states->AddStateInfo(pInfo);
        zvl::ref<KRFxResultValuesBlock> values = new KRFxResultValuesBlock(&db, s);
        values->SetMapToBlockID(1);
        // Just the last temperature depends on the state, 1 in the first and 2 in the second. The
        // values go with the ID array of the node block, so both must keep six entries.
        const float temperatures[6] = {1, 2, 3, 4, 5, static_cast<float>(s)};
        bOk = bOk && values->SetResults(temperatures, 6, nodeIDs) && values->WriteBlock();
        KRFxResultState* pResultState = new KRFxResultState;
        pResultState->iStateID = s;
        pResultState->aiValuesBlockIDs.AddGrow(s);
        result->AddState(pResultState);
    }
    // These two blocks collect an entry from each pass of the loop, so they are written after it,
    // unlike the values blocks.
    bOk = bOk && states->WriteBlock() && result->WriteBlock();

    zvl::ref<KRFxSetBlock> set = new KRFxSetBlock(&db, 1);
    set->SetSetID(5);
    set->SetName(KRString(L"Beams"));
    // Items 0 and 2 are the element indices given to the two beams above; the polyhedron, index 1,
    // stays out of the set.
    const int setItems[2] = {0, 2};
    set->AddItems(setItems, 2, 1);
    return bOk && set->WriteBlock();
}

bool KRFxWriteMeshSeed(const std::string& path, bool bText)
{
    // With no export time given, the mesh seeds carry the time of the run, so their bytes can
    // differ between runs.
    return KRFxWriteOneDatabaseSeed(path, bText, nullptr, L"Mesh", L"mesh.odb", L"Mesh seed", KRFxSeedMeshBlocks);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: KRFxDatabaseSeedWriter <corpus folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/KRFxDatabaseFuzz";
    // The result is not checked, since the folder may exist already. mkdir creates one level, so
    // the corpus folder itself has to be there; if it is not, the first Save fails and is reported
    // below.
    mkdir(folder.c_str(), 0755);
    // The chain stops at the first seed that fails: later ones are not tried, and those already
    // saved stay on disk.
    const bool bOk = KRFxWriteDatabaseSeed(folder + "/binary-toc.krfx", false, true) &&
                     KRFxWriteDatabaseSeed(folder + "/text-toc.krfx", true, true) &&
                     KRFxWriteDatabaseSeed(folder + "/binary-scan.krfx", false, false) &&
                     KRFxWriteDatabaseSeed(folder + "/text-scan.krfx", true, false) &&
                     KRFxWriteMeshSeed(folder + "/mesh-binary.krfx", false) &&
                     KRFxWriteMeshSeed(folder + "/mesh-text.krfx", true) &&
                     KRFxWriteFeatureBlockSeeds(folder);
    if (!bOk) std::fprintf(stderr, "KRFxDatabaseSeedWriter: a seed could not be written\n");
    return bOk ? 0 : 1;
}
