// Writes the own seeds of KRFxInterfaceFuzz with the format's access and
// database objects: KRFxInterfaceSeedWriter <corpus folder> fills
// <folder>/KRFxInterfaceFuzz with one archive, plain and encrypted (password
// "fuzz"): two parsable databases with a table of contents, three cases (two
// on the first database, one on the second), a legacy property entry with
// groups, contexts, dictionary and user properties for the first case and a
// case description; one archive with a case's view properties and textures;
// and a model archive, stored and deflated, whose three
// states each hold two geometries of element parts (hexahedra, beams with
// cross sections and eccentricities, polyhedra) and a face-set part over two
// node blocks, the second state lacking one part; that model with results
// of every kind, a transformation and a set in a full-database case (so
// with derived results), stored, deflated, encrypted and in the older
// geometry form; and one with a case's legacy properties naming textures, a
// cut surface, navigation-cube images and a logo; and one, stored and
// deflated, with stored features of both block generations, legacy items of
// every type and a 2D plot; and that one with legacy groups for the legacy
// items, clip planes and isovolume textures (present and missing).

#include "DataModel/KROImage.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "Foundation/KROUtils.h"

#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace {

const char* const s_pszKRFxIfSeedLegacy =
    "<KRPropertyGroupAPICollection>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_VIEW_SETTINGS\" ID=\"1\"><Contextlist><c>1</c></Contextlist>"
    "<Property ID=\"KR_PS_VS_VIEW_TITLE\" Value=\"Seed\"/><Property ID=\"KR_PB_VS_SHOW_TITLE\" Value=\"1\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_SCALAR_SETTINGS\" ID=\"2\">"
    "<Contextlist><c>1</c><c>2</c><c>3</c></Contextlist>"
    "<Property ID=\"50001\" Value=\"7:255 0 0\"/><Property ID=\"50002\" Value=\"8:4 1\"/></KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"501\" ID=\"3\"/>"
    "</KRPropertyGroupAPICollection>";

// The legacy groups of the stored-item seed: the settings of its legacy
// items (ID 3) of each kind with their part attributes, and two enabled clip
// planes, one of them named by the cutting plane.
const char* const s_pszKRFxIfSeedStoredItemGroups =
    "<KRPropertyGroupAPICollection>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_CUTPLANE\" ID=\"1\"><Contextlist><c>1</c><c>3</c></Contextlist>"
    "<Property ID=\"KR_PV_CP_POSITION\" Value=\"0 0 1\"/>"
    "<Property ID=\"KR_PV_CP_NORMAL\" Value=\"0 0 1\"/>"
    "<Property ID=\"KR_PR_CP_MAP_SCALAR_RES_ID\" Value=\"1 -1\"/>"
    "<Property ID=\"KR_PF_CP_GRID_SPACING\" Value=\"0.5\"/>"
    "<Property ID=\"KR_PB_CP_SHOW_REG_GRID_VECTORS\" Value=\"1\"/>"
    "<Property ID=\"KR_PR_CP_MAP_VECTOR_RES_ID\" Value=\"2 -1\"/>"
    "<Property ID=\"KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID\" Value=\"7\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_ISO_SURFACE\" ID=\"2\"><Contextlist><c>1</c><c>3</c></Contextlist>"
    "<Property ID=\"KR_PF_IS_ISO_SCALAR_VALUE\" Value=\"2.5\"/>"
    "<Property ID=\"KR_PR_IS_ISO_SCALAR_RESULT_ID\" Value=\"1 0\"/>"
    "<Property ID=\"KR_PR_IS_MAP_VECTOR_RESULT_ID\" Value=\"2 0\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_ISO_VOLUME\" ID=\"3\"><Contextlist><c>1</c><c>3</c></Contextlist>"
    "<Property ID=\"KR_PF_IV_ISO_SCALAR_MIN_VALUE\" Value=\"1\"/>"
    "<Property ID=\"KR_PF_IV_ISO_SCALAR_MAX_VALUE\" Value=\"2\"/>"
    "<Property ID=\"KR_PR_IV_MAP_SCALAR_RESULT_ID\" Value=\"1 0\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_PART_ATTRIBUTES\" ID=\"4\"><Contextlist><c>1</c><c>2</c><c>0</c><c>3</c></Contextlist>"
    "<Property ID=\"KR_PC_PA_PART_COLOR\" Value=\"10 20 30\"/>"
    "<Property ID=\"KR_PI_PA_DRAW_STYLE\" Value=\"5\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_PART_ATTRIBUTES\" ID=\"5\"><Contextlist><c>1</c><c>1</c><c>0</c><c>3</c></Contextlist>"
    "<Property ID=\"KR_PB_PA_DRAW_FRINGE_COLORS\" Value=\"1\"/>"
    "<Property ID=\"KR_PB_PA_VISIBLE\" Value=\"0\"/>"
    "<Property ID=\"KR_PC_PA_DIFFUSE_FRONT\" Value=\"1 2 3\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_PART_ATTRIBUTES\" ID=\"6\"><Contextlist><c>1</c><c>4</c><c>0</c><c>3</c></Contextlist>"
    "<Property ID=\"KR_PI_PA_DRAW_STYLE\" Value=\"7\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_CLIPPING_SETTINGS\" ID=\"7\"><Contextlist><c>1</c><c>7</c></Contextlist>"
    "<Property ID=\"KR_PF_CS_PLANE_A\" Value=\"0\"/>"
    "<Property ID=\"KR_PF_CS_PLANE_B\" Value=\"0\"/>"
    "<Property ID=\"KR_PF_CS_PLANE_C\" Value=\"1\"/>"
    "<Property ID=\"KR_PF_CS_PLANE_D\" Value=\"-1\"/>"
    "<Property ID=\"KR_PB_CS_ENABLE_PLANE\" Value=\"1\"/>"
    "</KRPropertyGroupAPI>"
    "<KRPropertyGroupAPI KRClassType=\"KR_CT_CLIPPING_SETTINGS\" ID=\"8\"><Contextlist><c>1</c><c>8</c></Contextlist>"
    "<Property ID=\"KR_PF_CS_PLANE_A\" Value=\"0\"/>"
    "<Property ID=\"KR_PF_CS_PLANE_B\" Value=\"0\"/>"
    "<Property ID=\"KR_PF_CS_PLANE_C\" Value=\"2\"/>"
    "<Property ID=\"KR_PF_CS_PLANE_D\" Value=\"1\"/>"
    "<Property ID=\"KR_PB_CS_ENABLE_PLANE\" Value=\"1\"/>"
    "</KRPropertyGroupAPI>"
    "</KRPropertyGroupAPICollection>";

// Registers a case document with the archive and, with bLegacy, writes the two entries that
// document names. The access must be open for writing. pszLegacy matters only when bLegacy is
// true; otherwise the function returns right after AddCase, so a caller may pass a text in either
// case. The database ID is not checked here against the databases written.
bool KRFxIfSeedCase(KRFxAccess& access, int iID, int iDatabaseID, bool bLegacy,
                    const char* pszLegacy = s_pszKRFxIfSeedLegacy)
{
    // The precision in %.3d pads to at least three digits: ID 1 gives "Case001" and ID 1000 gives
    // "Case1000". The longest 32-bit value takes 11 characters, so 4 + 11 and the terminator fit
    // well within 32 bytes.
    char szFolder[32];
    std::snprintf(szFolder, sizeof(szFolder), "Case%.3d", iID);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String("Case"), iID, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Name"), zvl::String(("Case " + std::to_string(iID)).c_str()));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String(szFolder));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), iDatabaseID);
    // The document names its entries relative to the case folder. These two names must stay equal
    // to the file names written at the end of the function, or the case would point at entries
    // that do not exist. They are set before the document goes to AddCase.
    if (bLegacy)
    {
        pRoot->setAttributeString(zvl::String("Properties"), zvl::String("Properties.xml"));
        pRoot->addChildElement(zvl::String("Description"), zvl::String("Description.txt"));
    }
    if (!access.AddCase(doc.p(), false)) return false;
    if (!bLegacy) return true;
    // The string object supplies the length: size() leaves out the terminating null, so the entry
    // holds the XML text alone.
    const std::string legacy(pszLegacy);
    const KRString sFolder(szFolder);
    // Entry paths are the folder and the file name joined by a backslash, for example
    // Case001\Properties.xml. The description is written only if the properties were.
    return access.WriteDataRaw(sFolder + KRString(L"\\Properties.xml"), legacy.data(),
                               static_cast<unsigned int>(legacy.size()), false) &&
           access.WriteDataString(sFolder + KRString(L"\\Description.txt"), KRString(L"Seed case"));
}

// A null pszPassword leaves the archive plain. With a password, SetPassword comes after Open and
// before the first write, so all entries are written through an access that already has it.
bool KRFxIfWriteSeed(const std::string& path, const wchar_t* pszPassword)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    if (pszPassword && !access.SetPassword(KRString(pszPassword))) return false;
    // A constant time instead of the clock keeps the time stamp handed to the main document the
    // same on each run.
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxInterfaceSeedWriter"), &time));
    // The loop index is the database ID that the cases below refer to, so two passes give
    // databases 1 and 2. Each db lives for one pass and is gone before the archive is closed; it
    // is constructed with a pointer to access and must not outlive it. After a failure the second
    // pass is skipped.
    for (int i = 1; i <= 2 && bOk; ++i)
    {
        KRFxDatabase db(&access);
        bOk = db.Create(KRString(L"Seed"), i, KRString(L""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC,
                        KRString(L"")) &&
              db.WriteTOC();
    }
    // The arguments are case ID, database ID and the legacy switch: cases 1 and 2 share database
    // 1, case 3 uses database 2, and case 1 alone gets the property and description entries.
    bOk = bOk && KRFxIfSeedCase(access, 1, 1, true) && KRFxIfSeedCase(access, 2, 1, false) &&
          KRFxIfSeedCase(access, 3, 2, false);
    // Close stands on the left of && so that it runs even when an earlier step failed; the other
    // way round, short-circuiting would skip it.
    bOk = access.Close() && bOk;
    // Saving waits until the access is closed, because a zip archive's central directory is
    // written at its end. A failure before this point leaves the path untouched.
    return bOk && mem->Save(KRString(path.c_str()));
}

// One case on one database with a view-property entry whose sets name a raw
// texture twice, a JPEG texture and a missing one.
bool KRFxIfWritePropertiesSeed(const std::string& path)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxInterfaceSeedWriter"), &time));
    KRFxDatabase db(&access);
    bOk = bOk &&
          db.Create(KRString(L"Seed"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC,
                    KRString(L"")) &&
          db.WriteTOC() && KRFxIfSeedCase(access, 1, 1, false);
    // Each row holds the class name of a property set, a property key and the image name stored
    // under that key. "Raw" and "Jpeg" correspond to the entries PartTexture_Raw.raw and
    // PartTexture_Jpeg.jpg written below, while "Missing" has no entry. Two rows use "Raw" under
    // different classes and keys, so one image is reached by two routes.
    const char* const apszSets[][3] = {{"part_settings", "texture_image_name", "Raw"},
                                       {"isovolume", "texture_image_name", "Jpeg"},
                                       {"overlay_image", "image_name", "Raw"},
                                       {"part_settings", "texture_image_name", "Missing"}};
    zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
    for (const auto& set : apszSets)
    {
        zvl::ref<zvl::PropertySet> pSet(new zvl::PropertySet(zvl::String(set[0])));
        pSet->setValue(zvl::String(set[1]), zvl::Variant(set[2]));
        sets->addPropertySet(pSet.p());
    }
    // One 4 x 4 image serves both texture entries. If the allocation fails, bOk keeps the image
    // writes below from running.
    KRRGBImage image;
    bOk = bOk && image.Alloc(4, 4, true);
    // The case document names the entry.
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    // Repeats the name, folder and database ID that KRFxIfSeedCase gave case 1, and adds the
    // attribute for the view properties. This document is written in full to Case001\Case.xml, so
    // an attribute left out here would be absent from that entry.
    zvl::XmlElement* pRoot =
        caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Name"), zvl::String("Case 1"));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
    pRoot->setAttributeString(zvl::String("KRFxProperties"), zvl::String("KRFxProperties.xml"));
    // The properties entry must have the name given in the KRFxProperties attribute, inside the
    // folder given in Folder. The writes run in order and stop at the first that fails.
    bOk = bOk && access.WriteXmlFile(KRString(L"Case001\\Case.xml"), *caseDoc, true) &&
          access.WriteProperties(KRString(L"Case001\\KRFxProperties.xml"), *sets) &&
          access.WriteImage(KRString(L"Case001\\Textures\\PartTexture_Raw.raw"), image) &&
          access.WriteImage(KRString(L"Case001\\Textures\\PartTexture_Jpeg.jpg"), image);
    bOk = access.Close() && bOk;
    return bOk && mem->Save(KRString(path.c_str()));
}

// Keeps the order of the list, which the callers depend on: positions in these arrays pair nodes
// with elements, counts with faces and start offsets with polygons.
KRIntArray KRFxIfSeedInts(std::initializer_list<int> values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

// A block ID identifies a block only together with its type. Parts 1 and 3 of the model both carry
// block ID 1, yet one means element block 1 and the other face set 1.
KRFxGeometryPart KRFxIfSeedPart(int iPartID, int iBlockID, KRFxBlockType eType)
{
    KRFxGeometryPart part;
    part.partID = iPartID;
    part.blockID = iBlockID;
    part.blockType = eType;
    return part;
}

// Lists states 1 to 3, the same IDs that the geometry block uses, so the two loops must change
// together. Each new state info is handed to the block by raw pointer and is not deleted here.
bool KRFxIfWriteStateInfo(KRFxDatabase& db)
{
    zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
    for (int s = 1; s <= 3; ++s)
    {
        auto* pInfo = new KRFxStateInfo;
        pInfo->id = s;
        pInfo->name = KRString(L"State");
        states->AddStateInfo(pInfo);
    }
    return states->WriteBlock();
}

// The blocks of the model seed in database 1; without the GeometryInfo
// block the geometries are described by the Geometry block alone.
bool KRFxIfWriteGeometryBlocks(KRFxDatabase& db, bool bGeometryInfo)
{
    // Nine nodes: the four corners of the unit square at z = 0, the same four at z = 1, and a
    // ninth at (2, 0, 0). The IDs run in step with them, so ID = index + 11: ID 11 is (0, 0, 0)
    // and ID 19 is (2, 0, 0). Changing the order would alter the shape of each element below.
    const float afCoords[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 2, 0, 0};
    const int aiIDs[] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    bool bOk = nodes->SetNodes(afCoords, 9, aiIDs) && nodes->WriteBlock();
    // Node block 2 takes just the first four nodes, the square at z = 0, and has no node IDs; the
    // face set over it therefore refers to nodes by index.
    zvl::ref<KRFxNodeBlock> loose = new KRFxNodeBlock(&db, 2);
    // From here on bOk stands last in the chain, so a block is still attempted after an earlier
    // one failed, and a failure once recorded is never lost.
    bOk = loose->SetNodes(afCoords, 4, nullptr) && loose->WriteBlock() && bOk;

    zvl::ref<KRFxCrossSectionsBlock> sections = new KRFxCrossSectionsBlock(&db, 4);
    auto* pPipe = new KRFxCrossSectionData;
    pPipe->m_eType = KR_CROSSECTION_PIPE;
    // Names and values are parallel arrays: each pass adds one of both, so entry i of one belongs
    // to entry i of the other. All four parameters get 0.25.
    for (const char* pszName : {"OffsetY", "OffsetZ", "Radius", "Thickness"})
    {
        pPipe->m_asParameterNames.AddGrow(KRString(pszName));
        pPipe->m_afParameterValues.AddGrow(0.25f);
    }
    sections->Add(pPipe);
    bOk = sections->WriteBlock() && bOk;

    // Hexahedron and beams by node ID, over the first node block.
    zvl::ref<KRFxElementBlock> solids = new KRFxElementBlock(&db, 1);
    solids->SetNodeBlockID(1);
    // With this mapping on, the connectivities of this block hold node IDs (11 to 19) rather than
    // indices (0 to 8). The polyhedron block below does not turn it on and uses indices into the
    // same node block.
    solids->SetElementNodeIDMapping(true);
    solids->SetCrossSectionsBlockID(4);
    // The count holds for each beam below: two beams with two eccentricities each need four
    // vectors. If this number changes, the loop that fills avEccentricities has to follow.
    solids->SetNumEccentricitiesPerElement(2);
    auto* pHex = new KRFxElementBlockGroup;
    pHex->elementType = KRFEM_HEXAHEDRONS;
    pHex->iNumElements = 1;
    // One hexahedron needs eight nodes: the square at z = 0 first (11 to 14), then the one at z =
    // 1 (15 to 18) in the same turn.
    pHex->aiConnects = KRFxIfSeedInts({11, 12, 13, 14, 15, 16, 17, 18});
    bOk = solids->AddElementGroup(pHex) && bOk;
    auto* pBeams = new KRFxElementBlockGroup;
    pBeams->elementType = KRFEM_BEAMS;
    pBeams->iNumElements = 2;
    // Two nodes per beam: the first runs from node 12 at (1, 0, 0) to node 19 at (2, 0, 0), the
    // second from node 19 to node 13 at (1, 1, 0). Both touch the hexahedron's corners.
    pBeams->aiConnects = KRFxIfSeedInts({12, 19, 19, 13});
    // One entry per beam. The first beam points at index 0, the single section of cross-section
    // block 4; the second has -1, which is no index into that block.
    pBeams->aiCrossSectionMapping = KRFxIfSeedInts({0, -1});
    for (int k = 0; k < 2; ++k)
    {
        pBeams->avDirections.AddGrow(KRVectorFloat(0.f, 0.f, 1.f));
        pBeams->avEccentricities.AddGrow(KRVectorFloat(0.f, 0.1f, 0.f));
        pBeams->avEccentricities.AddGrow(KRVectorFloat(0.f, 0.f, 0.1f));
    }
    bOk = solids->AddElementGroup(pBeams) && bOk;
    // Three values for the block's three elements, counted across both groups: the hexahedron,
    // then the two beams. The same count and order appear in the per-element results and in the
    // set that KRFxIfWriteResultBlocks writes.
    solids->AddElementProperties(KRFxIfSeedInts({7, 8, 9}));
    bOk = solids->WriteBlock() && bOk;

    // A polyhedron (a tetrahedron of four faces) by node index, on the same
    // node block, so that the parts share one.
    zvl::ref<KRFxElementBlock> poly = new KRFxElementBlock(&db, 2);
    poly->SetNodeBlockID(1);
    auto* pPoly = new KRFxElementBlockGroup;
    pPoly->elementType = KRFEM_POLYHEDRONS;
    pPoly->iNumElements = 1;
    // Indices 4, 5, 6 and 8 are the nodes at (0, 0, 1), (1, 0, 1), (1, 1, 1) and (2, 0, 0). Index
    // 8 is the last one the node block has.
    pPoly->aiConnects = KRFxIfSeedInts({4, 5, 6, 8});
    // The counts of the polyhedron arrays have to tally. One element has 4 nodes and 4 faces; the
    // four faces have 3 nodes each, so the local node list needs 4 x 3 = 12 entries. Local nodes
    // index the element's own list: the second face, 0 1 3, means node indices 4, 5 and 8.
    pPoly->aiPolyhedronElementNodeCounts = KRFxIfSeedInts({4});
    pPoly->aiPolyhedronFaceCounts = KRFxIfSeedInts({4});
    pPoly->aiPolyhedronFaceNodeCounts = KRFxIfSeedInts({3, 3, 3, 3});
    pPoly->aiPolyhedronFaceLocalNodes = KRFxIfSeedInts({0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3});
    pPoly->aiElementIndices = KRFxIfSeedInts({0});
    bOk = poly->AddElementGroup(pPoly) && bOk;
    bOk = poly->WriteBlock() && bOk;

    zvl::ref<KRFxIndexedFaceSetBlock> faces = new KRFxIndexedFaceSetBlock(&db, 1);
    faces->SetNodeBlockID(2);
    // The polygon starts are offsets into the connectivity, so a polygon ends where the next one
    // begins. Starts 0 and 3 over six entries give the triangles 0 1 2 and 2 3 0, which together
    // cover the square of node block 2.
    faces->SetConnects(KRFxIfSeedInts({0, 1, 2, 2, 3, 0}));
    faces->SetPolygonStart(KRFxIfSeedInts({0, 3}));
    bOk = faces->WriteBlock() && bOk;

    zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
    // The geometry count is given three times, here, in each KRFxGeometryState and in the geometry
    // info block, and has to be the same in all of them. The indices passed to AddGeometryPart, 0
    // and 1, lie below it.
    geometry->SetGeometryCountPerState(2);
    for (int s = 1; s <= 3; ++s)
    {
        auto* pState = new KRFxGeometryState(s, 2);
        pState->AddGeometryPart(0, KRFxIfSeedPart(1, 1, KRFX_BLOCK_ELEMENTS));
        // Part 2 is left out of state 2, but its element block 2 is still used in that state by
        // part 5 of the second geometry.
        if (s != 2) pState->AddGeometryPart(0, KRFxIfSeedPart(2, 2, KRFX_BLOCK_ELEMENTS));
        pState->AddGeometryPart(0, KRFxIfSeedPart(3, 1, KRFX_BLOCK_INDEXED_FACE_SET));
        pState->AddGeometryPart(1, KRFxIfSeedPart(5, 2, KRFX_BLOCK_ELEMENTS));
        geometry->AddState(pState);
    }
    bOk = geometry->WriteBlock() && bOk;
    // State infos are written on both ways out of the function, so the states have their entries
    // with or without the geometry info block. The call stands before bOk and thus runs even after
    // a failure.
    if (!bGeometryInfo)
        return KRFxIfWriteStateInfo(db) && bOk;
    zvl::ref<KRFxGeometryInfoBlock> infos = new KRFxGeometryInfoBlock(&db, 1);
    infos->SetGeometryCountPerState(2);
    KRFxGeometryInfo first;
    // These part IDs repeat those of the geometry block: 1, 2 and 3 in the first geometry, 5 in
    // the second. Part 2 is listed although state 2 lacks it, because this block describes parts
    // per geometry and not per state.
    for (int id : {1, 2, 3}) first.AddPartInfo(id, -1, KRString(L"Part"), false);
    infos->SetGeometryInfo(0, first);
    KRFxGeometryInfo second;
    second.AddPartInfo(5, -1, KRString(L"Other"), false);
    infos->SetGeometryInfo(1, second);
    bOk = infos->WriteBlock() && bOk;
    return KRFxIfWriteStateInfo(db) && bOk;
}

// Results of every kind on the model's blocks, a transformation and a set:
// scalars per node (states 1 and 3, with node IDs) and per element node,
// vectors and relative displacements per node for every state, tensors per
// element, visibility of the polyhedron and element results (two points in
// the hexahedron); the transformation moves the solid and the face set in
// state 1; the set holds the hexahedron and the second beam.
bool KRFxIfWriteResultBlocks(KRFxDatabase& db)
{
    // Both lambdas below capture bOk by reference and put it last, so each call still tries its
    // block, and one failure makes the whole function return false.
    bool bOk = true;
    // Writes one values block. The values repeat every seven entries: i % 7 from 0 to 6 gives -1,
    // -0.5, 0, 0.5, 1, 1.5 and 2. piIDs is null or points to one ID per item.
    const auto values = [&](int iID, int iMapTo, int iDimension, int iNumItems, const int* piIDs) {
        std::vector<float> afValues;
        for (int i = 0; i < iNumItems * iDimension; ++i) afValues.push_back(0.5f * static_cast<float>(i % 7) - 1.0f);
        zvl::ref<KRFxResultValuesBlock> block = new KRFxResultValuesBlock(&db, iID);
        block->SetMapToBlockID(iMapTo);
        block->SetDimension(iDimension);
        // SetResults gets the number of floats and not of items: nine vectors of dimension 3 are
        // passed as 27.
        bOk = block->SetResults(afValues.data(), static_cast<int>(afValues.size()), piIDs) && block->WriteBlock() &&
              bOk;
    };
    // Writes one result block that ties a result ID to values blocks, by pairs of state ID and
    // values block ID. State ID -1 marks a single entry that serves all states.
    const auto result = [&](int iBlockID, KRFEMResultType eType, int iResultID, KRFEMResultMappingType eMapping,
                            std::initializer_list<std::pair<int, int>> states, bool bRelative) {
        zvl::ref<KRFxResultBlock> block = new KRFxResultBlock(&db, iBlockID);
        block->SetName(KRString(L"Result"));
        block->SetResultType(eType);
        block->SetResultID(KRResultID(iResultID, -1));
        block->SetResultMapping(eMapping);
        block->SetRelativeDisplacementResults(bRelative);
        block->SetStrainType(eType == KRFEM_RESTYPE_TENSOR ? KRFEM_STRAIN_ENGINEERING : KRFEM_STRAIN_NONE);
        for (const auto& state : states)
        {
            auto* pState = new KRFxResultState;
            pState->iStateID = state.first;
            pState->aiValuesBlockIDs.AddGrow(state.second);
            bOk = block->AddState(pState) && bOk;
        }
        bOk = block->WriteBlock() && bOk;
    };
    const int aiNodeIDs[] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The arguments are block ID, target block, dimension and item count. Blocks 11 and 13 hold
    // one scalar for each of the nine nodes, in the order of aiNodeIDs.
    values(11, 1, 1, 9, aiNodeIDs);
    values(13, 1, 1, 9, aiNodeIDs);
    values(20, 1, 3, 9, nullptr);
    // Six components for each of the three elements of element block 1, 18 floats in all. The
    // target ID 1 means the element block here and the node block in the calls above; the mapping
    // given to the result block makes the difference.
    values(30, 1, 6, 3, nullptr);
    values(40, 1, 3, 9, nullptr);
    // A single value, because target block 2 holds one element, the polyhedron.
    values(50, 2, 1, 1, nullptr);
    // One value per element and node: 8 for the hexahedron and 2 for each of the two beams make
    // 12.
    values(70, 1, 1, 12, nullptr);
    // State 1 takes its values from block 11 and state 3 from block 13. State 2 has no entry, so
    // this result is absent there.
    result(1, KRFEM_RESTYPE_SCALAR, 1, KRFEM_RESMAPPING_NODES, {{1, 11}, {3, 13}}, false);
    result(2, KRFEM_RESTYPE_VECTOR, 2, KRFEM_RESMAPPING_NODES, {{-1, 20}}, false);
    result(3, KRFEM_RESTYPE_TENSOR, 3, KRFEM_RESMAPPING_ELEMENT, {{-1, 30}}, false);
    result(4, KRFEM_RESTYPE_DISPLACEMENT, 4, KRFEM_RESMAPPING_NODES, {{-1, 40}}, true);
    result(5, KRFEM_RESTYPE_VISIBILITY, 5, KRFEM_RESMAPPING_ELEMENT, {{-1, 50}}, false);
    // Values block 60 does not come from the lambda above. It is the position block written just
    // below, which must keep this ID.
    result(6, KRFEM_RESTYPE_ELEMENT, 6, KRFEM_RESMAPPING_ELEMENT, {{-1, 60}}, false);
    result(7, KRFEM_RESTYPE_SCALAR, 7, KRFEM_RESMAPPING_ELEMENT_NODES, {{-1, 70}}, false);
    zvl::ref<KRFxPositionResultValuesBlock> points = new KRFxPositionResultValuesBlock(&db, 60);
    points->SetDimension(1);
    points->SetMapToBlockID(1);
    // Room for two points is made before the setters fill points 0 and 1. Both positions lie
    // inside the unit cube that the hexahedron spans.
    points->Allocate(2);
    points->SetPosition(0, KRVectorFloat(0.1f, 0.2f, 0.3f), 0);
    points->Set1DResult(0, 7.0f, 0);
    points->SetPosition(1, KRVectorFloat(0.4f, 0.5f, 0.6f), 0);
    points->Set1DResult(1, 8.0f, 0);
    bOk = points->WriteBlock() && bOk;

    zvl::ref<KRFxTransformationResultsBlock> transformation = new KRFxTransformationResultsBlock(&db, 1);
    transformation->SetResultID(8);
    transformation->SetName(KRString(L"Moves"));
    auto* pState = new KRFxResultState;
    pState->iStateID = 1;
    // Names the two matrix blocks that the loop below writes under IDs 1 and 2.
    pState->aiValuesBlockIDs = KRFxIfSeedInts({1, 2});
    bOk = transformation->AddState(pState) && transformation->WriteBlock() && bOk;
    for (int k : {1, 2})
    {
        zvl::ref<KRFxTransformationResultValuesBlock> move = new KRFxTransformationResultValuesBlock(&db, k);
        KRMatrix4 matrix;
        // The identity is loaded first, as it would overwrite the element set after it. The two
        // matrices differ in element 12 alone, which is 1 for the first block and 2 for the
        // second.
        matrix.LoadIdentity();
        matrix.v[12] = static_cast<double>(k);
        move->SetMatrix(matrix);
        move->SetMapToBlockID(1);
        // Both transformations map to block ID 1, so the type alone tells them apart: k = 1 moves
        // element block 1 (hexahedron and beams), k = 2 moves face set 1.
        move->SetMapToBlockType(k == 1 ? KRFX_BLOCK_ELEMENTS : KRFX_BLOCK_INDEXED_FACE_SET);
        bOk = move->WriteBlock() && bOk;
    }
    zvl::ref<KRFxSetBlock> set = new KRFxSetBlock(&db, 1);
    set->SetSetID(9);
    set->SetName(KRString(L"Picked"));
    // Element indices within block 1, counted across its groups: 0 is the hexahedron, 1 and 2 are
    // the beams. The call below passes the number of items, 2, and then the block ID, 1.
    const int aiItems[] = {0, 2};
    return set->SetItemType(KR_ITEM_ELEMENT) && set->AddItems(aiItems, 2, 1) && set->WriteBlock() && bOk;
}

// The model seed: geometry only, or (bResults) with every result kind, a
// transformation and a set in a full-database case; stored or deflated,
// encrypted with a password, with or without the GeometryInfo block.
bool KRFxIfWriteGeometrySeed(const std::string& path, bool bDeflated, bool bResults = false,
                             const wchar_t* pszPassword = nullptr, bool bGeometryInfo = true)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    // Set before the archive is opened for creation. The first argument selects the form: 0 stores
    // the entries, -1 deflates them.
    access.SetArchiveParameters(bDeflated ? -1 : 0, 7, 65536, 65536);
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    if (pszPassword && !access.SetPassword(KRString(pszPassword))) return false;
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxInterfaceSeedWriter"), &time));
    {
        // The inner scope ends the database object before the archive is touched again and closed.
        // The result blocks refer to nodes and elements by number, so they need the geometry
        // blocks written just before them, and the table of contents follows once the blocks are
        // in place.
        KRFxDatabase db(&access);
        bOk = bOk &&
              db.Create(KRString(L"Model"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC,
                        KRString(L"")) &&
              KRFxIfWriteGeometryBlocks(db, bGeometryInfo) && (!bResults || KRFxIfWriteResultBlocks(db)) &&
              db.WriteTOC();
    }
    if (bOk && !bGeometryInfo)
    {
        // The older form: one state of parts, serving every state, and no
        // geometry count.
        const std::string older = "<Geometry ID=\"1\"><State ID=\"1\"><Elements BlockID=\"1\" PartID=\"1\"/>"
                                  "<Elements BlockID=\"2\" PartID=\"2\"/></State></Geometry>";
        // This replaces the entry that geometry block 1 of database 1 wrote a moment ago, hence
        // the last argument true where new entries elsewhere pass false. It has to run after the
        // block is written and before Close. The replacement names parts 1 and 2 alone, so face
        // set 1 stays in the database without a part that shows it.
        bOk = access.WriteDataRaw(KRString(L"Database001\\Geometry\\Geometry0001.xml"), older.data(),
                                  static_cast<unsigned int>(older.size()), true);
    }
    if (bResults)
    {
        // A full-database case: its results get their derived ones.
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        // Built by hand because KRFxIfSeedCase has no way to set the FullDatabase attribute. Name,
        // folder and database ID are needed here just as they are there.
        zvl::XmlElement* pRoot =
            doc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
        pRoot->setAttributeString(zvl::String("Name"), zvl::String("Model"));
        pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
        pRoot->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
        bOk = bOk && access.AddCase(doc.p(), false);
    }
    else
    {
        bOk = bOk && KRFxIfSeedCase(access, 1, 1, false);
    }
    bOk = access.Close() && bOk;
    return bOk && mem->Save(KRString(path.c_str()));
}

// One case on one database (a node block and a face-set block over it) with
// a legacy entry that names textures (one entry in two spellings), a cut
// surface, navigation-cube faces and view settings, and a Case.xml logo.
bool KRFxIfWriteLegacyPropertiesSeed(const std::string& path)
{
    // The numbers in the cut surface group are block IDs: 2 is the face set and 1 the node block
    // written below. The image names lead to the single entry Tex\a.raw, once with a slash and
    // once with a backslash, so a reader has to treat both separators alike to find it.
    static const char* const s_pszLegacy =
        "<KRPropertyGroupAPICollection>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_PART_ATTRIBUTES\" ID=\"1\">"
        "<Contextlist><c>0</c><c>0</c><c>3</c><c>1</c></Contextlist>"
        "<Property ID=\"KR_PS_PA_TX_TEXTURE_IMAGE_NAME\" Value=\"Tex/a.raw\"/>"
        "<Property ID=\"KR_PC_PA_DIFFUSE_FRONT\" Value=\"1 2 3\"/></KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_PART_ATTRIBUTES\" ID=\"2\">"
        "<Contextlist><c>0</c><c>0</c><c>3</c><c>2</c></Contextlist>"
        "<Property ID=\"KR_PS_PA_TX_TEXTURE_IMAGE_PTR\" Value=\"Tex\\a.raw\"/></KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_FRAME_GENERATOR_SETTINGS\" ID=\"3\">"
        "<Property ID=\"KR_PI_FG_FEM_MODEL_IDS\" Value=\"4\"/></KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_CUT_SURFACE\" ID=\"4\"><Contextlist><c>0</c><c>9</c></Contextlist>"
        "<Property ID=\"KR_PP_CU_PART_IFS_PTR\" Value=\"2\"/><Property ID=\"KR_PN_CU_NODES_PTR\" Value=\"1\"/>"
        "</KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_NAVIGATION_CUBE\" ID=\"5\">"
        "<Property ID=\"KR_PG_NC_POS_X_IMAGE\" Value=\"Tex/a.raw\"/><Property ID=\"KR_PG_NC_NEG_X_IMAGE\" Value=\"\"/>"
        "</KRPropertyGroupAPI>"
        "<KRPropertyGroupAPI KRClassType=\"KR_CT_VIEW_SETTINGS\" ID=\"6\"/>"
        "</KRPropertyGroupAPICollection>";
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxInterfaceSeedWriter"), &time));
    {
        KRFxDatabase db(&access);
        bOk = bOk && db.Create(KRString(L"Seed"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL,
                               KRFEM_SOLUTION_STATIC, KRString(L""));
        zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
        const float afNodes[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        zvl::ref<KRFxIndexedFaceSetBlock> ifs = new KRFxIndexedFaceSetBlock(&db, 2);
        const int aiConnects[] = {0, 1, 2};
        const int iStart = 0;
        ifs->SetNodeBlockID(1);
        ifs->SetConnects(aiConnects, 3);
        // One polygon that starts at offset 0 and takes all three connectivity entries. The start
        // is passed by address because the call expects an array, here of length 1.
        ifs->SetPolygonStart(&iStart, 1);
        bOk = bOk && nodes->SetNodes(afNodes, 3, nullptr) && nodes->WriteBlock() && ifs->WriteBlock() && db.WriteTOC();
    }
    zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Name"), zvl::String("Case 1"));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
    pRoot->setAttributeString(zvl::String("Properties"), zvl::String("Properties.xml"));
    // The case is registered first and the logo joins the same document afterwards. The
    // WriteXmlFile call below then writes Case001\Case.xml again with the logo in it, so that call
    // must stay after both steps.
    bOk = bOk && access.AddCase(caseDoc.p(), false);
    zvl::XmlElement* pLogo = pRoot->addChildElement(zvl::String("Logo"), zvl::String());
    pLogo->setAttributeString(zvl::String("ImageFilename"), zvl::String("Tex/logo.raw"));
    pLogo->setAttributeInt(zvl::String("Position"), 1);
    const std::string legacy(s_pszLegacy);
    KRRGBImage image;
    // The true passed with Case.xml goes with writing an entry of an existing case again; the
    // properties entry is new and passes false. One 2 x 2 image serves as both texture and logo.
    bOk = bOk && image.Alloc(2, 2, true) && access.WriteXmlFile(KRString(L"Case001\\Case.xml"), *caseDoc, true) &&
          access.WriteDataRaw(KRString(L"Case001\\Properties.xml"), legacy.data(),
                              static_cast<unsigned int>(legacy.size()), false) &&
          access.WriteImage(KRString(L"Tex\\a.raw"), image) && access.WriteImage(KRString(L"Tex\\logo.raw"), image);
    bOk = access.Close() && bOk;
    return bOk && mem->Save(KRString(path.c_str()));
}

// One case on one database holding stored features of both block
// generations over one node block (five nodes), one face set (a pentagon and
// a segment) and values blocks: a cutting plane with a 2 x 3 grid, an
// isosurface, an isovolume, a particle trace group, legacy items of every
// type (a cutting plane, a cut surface and a trace among them) and a 2D plot.
// With bRegistrations the case also has legacy groups for its legacy items
// and clip planes, its isovolume a raw texture and a second isovolume a
// missing one.
bool KRFxIfWriteStoredFeatureSeed(const std::string& path, bool bDeflated, bool bRegistrations = false)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    access.SetArchiveParameters(bDeflated ? -1 : 0, 7, 65536, 65536);
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxInterfaceSeedWriter"), &time));
    {
        KRFxDatabase db(&access);
        bOk = bOk && db.Create(KRString(L"Stored"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL,
                               KRFEM_SOLUTION_STATIC, KRString(L""));
        // Six nodes, of which block 1 takes the first five for the face sets and traces, and block
        // 2 takes all six for the 2 x 3 grid.
        const float afNodes[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5f, 2, 0, 2, 2, 0};
        zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
        zvl::ref<KRFxNodeBlock> grid = new KRFxNodeBlock(&db, 2);
        bOk = bOk && nodes->SetNodes(afNodes, 5, nullptr) && nodes->WriteBlock() && grid->SetNodes(afNodes, 6, nullptr) &&
              grid->WriteBlock();
        zvl::ref<KRFxIndexedFaceSetBlock> ifs = new KRFxIndexedFaceSetBlock(&db, 3);
        const int aiPentagon[] = {0, 1, 2, 3, 4};
        const int aiSegment[] = {0, 4};
        ifs->SetNodeBlockID(1);
        // The sizes given to Allocate must cover the polygons added after it: 2 polygons with 5 +
        // 2 = 7 node entries here, and 2 with 3 + 3 = 6 for the triangles below.
        bOk = bOk && ifs->Allocate(2, 7, false) && ifs->AddPolygon(aiPentagon, 5, -1) &&
              ifs->AddPolygon(aiSegment, 2, -1) && ifs->WriteBlock();
        // A face set of triangles only takes the reader's shortcut for
        // triangle lists: the isosurface's second part uses it.
        zvl::ref<KRFxIndexedFaceSetBlock> triangles = new KRFxIndexedFaceSetBlock(&db, 4);
        const int aiTriangles[] = {0, 1, 2, 0, 2, 3};
        triangles->SetNodeBlockID(1);
        bOk = bOk && triangles->Allocate(2, 6, false) && triangles->AddPolygon(aiTriangles, 3, -1) &&
              triangles->AddPolygon(aiTriangles + 3, 3, -1) && triangles->WriteBlock();
        // Each array holds data for six items, three floats apiece for the vectors, so blocks of
        // five and of six items can read from the same array. 3.0e38 is still a finite float,
        // close to the largest one.
        const float afScalars[] = {1, 2, 3.0e38f, 4, 5, 6};
        const float afVectors[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1};
        const float afFlags[] = {0, 1, 1.9f, 0, 1, 1};
        // The rows give block ID, dimension, source and item count. Five items match node block 1
        // and six match the grid nodes: row 5 passes 5 x 3 = 15 floats and row 8 passes 6 x 3 =
        // 18. IDs count within one kind of block, so values block 4 and face set 4 exist side by
        // side.
        const struct
        {
            int iID;
            int iDimension;
            const float* pf;
            int iCount;
        } values[] = {{4, 1, afScalars, 5}, {5, 3, afVectors, 5}, {6, 1, afFlags, 6},
                      {7, 1, afScalars, 6}, {8, 3, afVectors, 6}, {9, 1, afFlags, 5}};
        for (const auto& v : values)
        {
            zvl::ref<KRFxResultValuesBlock> block = new KRFxResultValuesBlock(&db, v.iID);
            block->SetDimension(v.iDimension);
            bOk = bOk && block->SetResults(v.pf, v.iCount * v.iDimension, nullptr) && block->WriteBlock();
        }
        // Makes a new part over face set 3 and node block 1 and returns it by raw pointer; each
        // caller puts it into a state's apParts. A block ID of -1 stands for no fringes or no
        // vectors.
        const auto fPart = [](int iFringes, KRFEMResultMappingType eMapping, int iVectors) {
            auto* pPart = new KRFxPrecomputedItemPart;
            pPart->m_iIFSBlockID = 3;
            pPart->m_iNodeBlockID = 1;
            pPart->m_iFringesResultBlockID = iFringes;
            pPart->m_eFringesResultMapping = eMapping;
            pPart->m_iVectorResultBlockID = iVectors;
            return pPart;
        };
        zvl::ref<KRFxPrecomputedCuttingPlaneBlock> plane = new KRFxPrecomputedCuttingPlaneBlock(&db, 10);
        plane->SetCaseID(1);
        plane->SetCuttingPlaneID(1);
        auto* pPlaneState = new KRFxPrecomputedCuttingPlaneState;
        pPlaneState->iStateID = 1;
        pPlaneState->apParts.Add(fPart(4, KRFEM_RESMAPPING_NODES, 5));
        // The grid numbers belong together: 2 x 3 points equal the six nodes of block 2, and the
        // values blocks 6, 7 and 8 hold six items each. A change of the grid size needs all four
        // blocks changed too.
        pPlaneState->iGridNodeBlockID = 2;
        pPlaneState->iGridNumI = 2;
        pPlaneState->iGridNumJ = 3;
        pPlaneState->iGridComputedResultBlockID = 6;
        pPlaneState->iGridScalarResultBlockID = 7;
        pPlaneState->iGridVectorResultBlockID = 8;
        plane->AddState(pPlaneState);
        bOk = bOk && plane->WriteBlock();
        zvl::ref<KRFxPrecomputedIsosurfaceBlock> surface = new KRFxPrecomputedIsosurfaceBlock(&db, 11);
        surface->SetCaseID(1);
        surface->SetIsosurfaceID(2);
        auto* pSurfaceState = new KRFxPrecomputedIsosurfaceState;
        pSurfaceState->iStateID = 1;
        pSurfaceState->apParts.Add(fPart(4, KRFEM_RESMAPPING_ELEMENT, -1));
        KRFxPrecomputedItemPart* pTrianglesPart = fPart(4, KRFEM_RESMAPPING_NODES, 5);
        // fPart has set face set 3; this swaps in the triangle list. The node block it set remains
        // right, since face set 4 also lies over node block 1.
        pTrianglesPart->m_iIFSBlockID = 4;
        pSurfaceState->apParts.Add(pTrianglesPart);
        surface->AddState(pSurfaceState);
        bOk = bOk && surface->WriteBlock();
        zvl::ref<KRFxPrecomputedIsovolumeBlock> volume = new KRFxPrecomputedIsovolumeBlock(&db, 3);
        volume->SetCaseID(1);
        auto* pVolumeState = new KRFxPrecomputedIsovolumeState;
        pVolumeState->iStateID = 1;
        pVolumeState->apParts.Add(fPart(-1, KRFEM_RESMAPPING_NODES, 5));
        volume->AddState(pVolumeState);
        // The texture settings must be in place before volume->WriteBlock() below. "Steel" gets
        // its image entry after the case is added, whereas "Gone" never does. The second isovolume
        // has block ID 4 and isovolume ID 5, and carries no state.
        if (bRegistrations)
        {
            volume->SetTextureImageName(KRString(L"Steel"));
            volume->SetTextureEnvironmentMapping(true);
            zvl::ref<KRFxPrecomputedIsovolumeBlock> missing = new KRFxPrecomputedIsovolumeBlock(&db, 4);
            missing->SetCaseID(1);
            missing->SetIsovolumeID(5);
            missing->SetTextureImageName(KRString(L"Gone"));
            bOk = bOk && missing->WriteBlock();
        }
        bOk = bOk && volume->WriteBlock();
        zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> traces = new KRFxPrecomputedParticleTraceGroupBlock(&db, 12);
        traces->SetCaseID(1);
        traces->SetGroupID(1);
        // Two traces share the five positions of node block 1 and the scalars of block 4 and
        // differ in their time stamps, blocks 4 and 9, which hold five values each. AddTrace
        // stands before bOk so that each new trace is handed over even after an earlier failure.
        for (int iTimes : {4, 9})
        {
            auto* pTrace = new KRFxPrecomputedParticleTraceGroupTrace;
            pTrace->m_iPositionsBlockID = 1;
            pTrace->m_iTimeStampsBlockID = iTimes;
            pTrace->m_iMapScalarsBlockID = 4;
            bOk = traces->AddTrace(pTrace) && bOk;
        }
        bOk = bOk && traces->WriteBlock();
        const KRFxPrecomputedType aeTypes[] = {KRFX_PRECOMPUTED_CUTPLANE, KRFX_PRECOMPUTED_ISOSURFACE,
                                               KRFX_PRECOMPUTED_ISOVOLUME, KRFX_PRECOMPUTED_CUTSURFACE,
                                               KRFX_PRECOMPUTED_PARTICLETRACE};
        // One item block per type, with block IDs 20 to 24 and the same item ID 3, which the
        // contexts in s_pszKRFxIfSeedStoredItemGroups refer to. An item is thus identified by type
        // and ID together. The bound must equal the length of aeTypes.
        for (int t = 0; t < 5; ++t)
        {
            zvl::ref<KRFxPrecomputedItemBlock> item = new KRFxPrecomputedItemBlock(&db, 20 + t);
            item->SetItemType(aeTypes[t]);
            item->SetItemID(3);
            item->SetCaseID(1);
            auto* pState = new KRFxPrecomputedItemState;
            pState->iStateID = -1;
            // The cutting plane (t = 0) takes its fringes per element node from block 9; the other
            // four types take theirs per node from block 4. The trace fields below are filled for
            // all types, not just for the particle trace.
            pState->apParts.Add(fPart(t == 0 ? 9 : 4, t == 0 ? KRFEM_RESMAPPING_ELEMENT_NODES : KRFEM_RESMAPPING_NODES, 5));
            pState->iTracePositionNodeBlockID = 1;
            pState->iTraceTimeResultBlockID = 4;
            pState->iTraceScalarResultBlockID = 4;
            item->AddState(pState);
            bOk = bOk && item->WriteBlock();
        }
        zvl::ref<KRFx2DPlotDataBlock> plot = new KRFx2DPlotDataBlock(&db, 30);
        plot->SetName(KRString(L"Plot"));
        auto* pVariable = new KRFx2DPlotVariable;
        pVariable->m_iID = 1;
        pVariable->m_sName = KRString(L"X");
        pVariable->m_afValues.AddGrow(1.0f);
        bOk = bOk && plot->AddVariable(pVariable) && plot->WriteBlock() && db.WriteTOC();
    }
    // The group text is passed in both variants, but KRFxIfSeedCase uses it only when
    // bRegistrations is true. Otherwise the case has no properties entry.
    bOk = bOk && KRFxIfSeedCase(access, 1, 1, bRegistrations, s_pszKRFxIfSeedStoredItemGroups);
    if (bRegistrations)
    {
        KRRGBImage texture;
        // The entry name is built from the texture name set on the isovolume: PartTexture_, then
        // Steel, then the extension, in the Textures folder of the case.
        bOk = bOk && texture.Alloc(2, 2, true) &&
              access.WriteImage(KRString(L"Case001\\Textures\\PartTexture_Steel.raw"), texture);
    }
    bOk = access.Close() && bOk;
    return bOk && mem->Save(KRString(path.c_str()));
}

} // namespace

// Expects one argument, the corpus folder. Returns 0 on success, 1 if a seed could not be written
// and 2 on wrong usage, so a calling script can tell the cases apart.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: KRFxInterfaceSeedWriter <corpus folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/KRFxInterfaceFuzz";
    // The result is not looked at, because on a second run the folder is already there and mkdir
    // fails harmlessly. mkdir creates a single level, so the corpus folder itself must exist
    // beforehand.
    mkdir(folder.c_str(), 0755);
    // The chain ends at the first writer that returns false; files saved before it remain. The
    // flags of KRFxIfWriteGeometrySeed are deflated, results, password and geometry info, so
    // model-encrypted is also deflated and model-older-geometry is the one without the info block.
    // The password has to match the one KRFxInterfaceFuzz sets.
    const bool bOk = KRFxIfWriteSeed(folder + "/cases.krfx", nullptr) &&
                     KRFxIfWriteSeed(folder + "/cases-encrypted.krfx", L"fuzz") &&
                     KRFxIfWritePropertiesSeed(folder + "/case-properties.krfx") &&
                     KRFxIfWriteGeometrySeed(folder + "/geometry.krfx", false) &&
                     KRFxIfWriteGeometrySeed(folder + "/geometry-deflated.krfx", true) &&
                     KRFxIfWriteGeometrySeed(folder + "/model.krfx", false, true) &&
                     KRFxIfWriteGeometrySeed(folder + "/model-deflated.krfx", true, true) &&
                     KRFxIfWriteGeometrySeed(folder + "/model-encrypted.krfx", true, true, L"fuzz") &&
                     KRFxIfWriteGeometrySeed(folder + "/model-older-geometry.krfx", true, true, nullptr, false) &&
                     KRFxIfWriteLegacyPropertiesSeed(folder + "/legacy-case-properties.krfx") &&
                     KRFxIfWriteStoredFeatureSeed(folder + "/stored-features.krfx", false) &&
                     KRFxIfWriteStoredFeatureSeed(folder + "/stored-features-deflated.krfx", true) &&
                     KRFxIfWriteStoredFeatureSeed(folder + "/stored-items-registered.krfx", false, true);
    if (!bOk) std::fprintf(stderr, "KRFxInterfaceSeedWriter: writing the seeds failed\n");
    return bOk ? 0 : 1;
}
