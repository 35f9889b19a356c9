#pragma once

// KRFx archives for the data interface's meta data and geometry tests,
// described as data and written by the block classes themselves: node,
// element and face-set blocks, the Geometry block's states (each with its
// geometries' part references), an optional GeometryInfo block, the states,
// Results blocks with their values blocks, transformation results and sets,
// in one database of one case (or more), stored or deflated. Hand-written
// documents can replace any entry of the database folder afterwards, and a
// hook writes further blocks.

#include "KRFxInterfaceTestSupport.h"

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Foundation/KROError.h"
#include "Foundation/KROFEMElement.h"
#include "Foundation/KROIntArray.h"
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
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "Foundation/KROStringArray.h"

#include <cfloat>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace krfxtest {

struct KRFxNodeBlockSpec
{
    int iID;
    // Node i of block b lies at (10 b + i, 1, 2) (KRFxNodePosition).
    int iNumNodes;
    std::vector<int> ids = {};
};

struct KRFxElementGroupSpec
{
    KRFEMElementType type;
    std::vector<int> connects;
    std::vector<int> ids = {};
};

struct KRFxElementBlockSpec
{
    int iID;
    int iNodeBlockID;
    std::vector<KRFxElementGroupSpec> groups;
    bool bNodeIDMapping = false;
};

struct KRFxFaceSetSpec
{
    int iID;
    int iNodeBlockID;
    std::vector<std::vector<int>> polygons;
};

// A part reference of a geometry: the part ID and the element block (or,
// with bFaceSet, the face-set block) holding it.
struct KRFxPartRefSpec
{
    int iPartID;
    int iBlockID;
    bool bFaceSet = false;
};

// One state of the Geometry block: per geometry index its part references.
struct KRFxGeometryStateSpec
{
    int iStateID;
    std::vector<std::vector<KRFxPartRefSpec>> geometries;
};

struct KRFxPartInfoSpec
{
    int iID;
    std::string name;
    int iParentID = -1;
    bool bBoundaryCondition = false;
};

struct KRFxStateSpec
{
    int iID;
    std::string name;
    float fRefValue = 0.0f;
    KRFEMReferenceType eRefType = KRFEM_REFERENCE_TIME;
};

struct KRFxValuesSpec
{
    int iBlockID;
    int iMapToBlockID;
    int iDimension;
    std::vector<float> values;
    std::vector<int> ids = {};
};

struct KRFxResultSpec
{
    int iBlockID;
    KRFEMResultType eType;
    int iResultID;
    std::string name;
    // State ID and the values blocks of that state.
    std::vector<std::pair<int, std::vector<int>>> states = {};
    int iSectionID = -1;
    KRFEMResultMappingType eMapping = KRFEM_RESMAPPING_NODES;
    int iBaseResultID = -1;
    KRFEMResultType eBaseType = KRFEM_RESTYPE_NONE;
    KRFEMResultDeriveOperation eOperation = KRFEM_DERIVE_NONE;
    KRFEMStrainType eStrain = KRFEM_STRAIN_NONE;
    float fScaleFactor = 1.0f;
    std::vector<std::pair<std::string, std::string>> attributes = {};
};

struct KRFxModelSpec
{
    std::vector<KRFxNodeBlockSpec> nodes;
    std::vector<KRFxElementBlockSpec> elements;
    std::vector<KRFxFaceSetSpec> faceSets;
    // The Geometry block (ID 1): written when it has states or bGeometry.
    std::vector<KRFxGeometryStateSpec> geometryStates;
    bool bGeometry = false;
    // Geometry count per state of the Geometry block; -1: the largest
    // geometry count of its states (at least 1).
    int iGeometryCountPerState = -1;
    // The GeometryInfo block (ID 1): per geometry index its part infos;
    // written when not empty or bGeometryInfo.
    std::vector<std::vector<KRFxPartInfoSpec>> geometryInfos;
    bool bGeometryInfo = false;
    // The StateInfo block (ID 1): written when not empty or bStateInfo.
    std::vector<KRFxStateSpec> states;
    bool bStateInfo = false;
    std::vector<KRFxResultSpec> results;
    std::vector<KRFxValuesSpec> values;
    // Transformation results: block ID, result ID, name.
    std::vector<std::tuple<int, int, std::string>> transformations;
    // Element sets: block ID, set ID, name.
    std::vector<std::tuple<int, int, std::string>> sets;
    // Written after the blocks.
    std::function<void(KRFxDatabase&)> fMore;
    // Entries of the database folder replaced after everything else: path
    // inside the folder ("Geometry\\Geometry0001.xml") and text.
    std::vector<std::pair<std::string, std::string>> replacedEntries;
};

struct KRFxArchiveForm
{
    const char* pszName;
    bool bDeflated;
    // Encrypts the archive's entries with this password when given.
    const char* pszPassword = nullptr;
};
const KRFxArchiveForm KRFX_STORED = {"stored", false};
const KRFxArchiveForm KRFX_DEFLATED = {"deflated", true};

struct KRFxCaseSpec
{
    int iID = 1;
    const char* pszName = "Case";
    bool bFullDatabase = true;
    // The legacy property entry of the case ("Properties.xml" in its
    // folder), named by its document when not empty.
    std::string legacyProperties = "";
};

inline KRVectorFloat KRFxNodePosition(int iNodeBlockID, int i)
{
    return KRVectorFloat(static_cast<float>(10 * iNodeBlockID + i), 1.0f, 2.0f);
}

inline KRIntArray KRFxIntArrayOf(const std::vector<int>& values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

inline std::vector<int> KRFxValuesOf(const KRIntArray& a)
{
    return std::vector<int>(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
}

// A state's result list; {-999} for an absent list (every result exists).
inline std::vector<int> KRFxListOf(const KRIntArray* paiIDs)
{
    return paiIDs ? KRFxValuesOf(*paiIDs) : std::vector<int>{-999};
}

// The IDs of a result list, in list order.
inline std::vector<int> KRFxIDsOf(const KRDataResultInfoINPArray& aInfos)
{
    std::vector<int> ids;
    for (int i = 0; i < aInfos.GetSize(); ++i) ids.push_back(aInfos.GetAt(i) ? aInfos.GetAt(i)->GetID() : -999);
    return ids;
}

// The document name of a block of that kind and ID inside its database
// folder ("Geometry\\Geometry0001.xml").
inline std::string KRFxDocumentName(KRFxBlockType eType, int iID)
{
    const std::string sKind = KRFxDatabase::GetBlockElementName(eType);
    char szID[16];
    std::snprintf(szID, sizeof(szID), "%.4d", iID);
    return sKind + "\\" + sKind + szID + ".xml";
}

// Writes the model's blocks into a created database; false when a block
// cannot be written.
inline bool WriteKRFxModel(KRFxDatabase& db, const KRFxModelSpec& model)
{
    bool bOk = true;
    for (const KRFxNodeBlockSpec& n : model.nodes)
    {
        zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(&db, n.iID);
        std::vector<float> coords;
        for (int i = 0; i < n.iNumNodes; ++i)
        {
            const KRVectorFloat v = KRFxNodePosition(n.iID, i);
            coords.insert(coords.end(), {v.x, v.y, v.z});
        }
        bOk = block->SetNodes(coords.data(), n.iNumNodes, n.ids.empty() ? nullptr : n.ids.data()) && bOk;
        bOk = block->WriteBlock() && bOk;
    }
    for (const KRFxElementBlockSpec& e : model.elements)
    {
        zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(&db, e.iID);
        block->SetNodeBlockID(e.iNodeBlockID);
        block->SetElementNodeIDMapping(e.bNodeIDMapping);
        for (const KRFxElementGroupSpec& g : e.groups)
        {
            KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
            pGroup->elementType = g.type;
            pGroup->iNumElements = static_cast<int>(g.connects.size()) / KRFEMGetNumElementNodes(g.type);
            pGroup->aiConnects = KRFxIntArrayOf(g.connects);
            pGroup->aiIDs = KRFxIntArrayOf(g.ids);
            bOk = block->AddElementGroup(pGroup) && bOk;
        }
        bOk = block->WriteBlock() && bOk;
    }
    for (const KRFxFaceSetSpec& f : model.faceSets)
    {
        zvl::ref<KRFxIndexedFaceSetBlock> block = new KRFxIndexedFaceSetBlock(&db, f.iID);
        block->SetNodeBlockID(f.iNodeBlockID);
        size_t nConnects = 0;
        for (const std::vector<int>& polygon : f.polygons) nConnects += polygon.size();
        bOk = block->Allocate(static_cast<int>(f.polygons.size()), static_cast<int>(nConnects), false) && bOk;
        for (const std::vector<int>& polygon : f.polygons)
            bOk = block->AddPolygon(polygon.data(), static_cast<int>(polygon.size()), -1) && bOk;
        bOk = block->WriteBlock() && bOk;
    }
    if (model.bGeometry || !model.geometryStates.empty())
    {
        int iCount = model.iGeometryCountPerState;
        if (iCount < 0)
        {
            iCount = 1;
            for (const KRFxGeometryStateSpec& s : model.geometryStates)
                iCount = std::max(iCount, static_cast<int>(s.geometries.size()));
        }
        zvl::ref<KRFxGeometryBlock> block = new KRFxGeometryBlock(&db, 1);
        block->SetGeometryCountPerState(iCount);
        for (const KRFxGeometryStateSpec& s : model.geometryStates)
        {
            KRFxGeometryState* pState = new KRFxGeometryState(s.iStateID, iCount);
            for (size_t g = 0; g < s.geometries.size() && static_cast<int>(g) < iCount; ++g)
            {
                for (const KRFxPartRefSpec& p : s.geometries[g])
                {
                    KRFxGeometryPart part;
                    part.partID = p.iPartID;
                    part.blockID = p.iBlockID;
                    part.blockType = p.bFaceSet ? KRFX_BLOCK_INDEXED_FACE_SET : KRFX_BLOCK_ELEMENTS;
                    pState->AddGeometryPart(static_cast<int>(g), part);
                }
            }
            bOk = block->AddState(pState) && bOk;
        }
        bOk = block->WriteBlock() && bOk;
    }
    if (model.bGeometryInfo || !model.geometryInfos.empty())
    {
        zvl::ref<KRFxGeometryInfoBlock> block = new KRFxGeometryInfoBlock(&db, 1);
        block->SetGeometryCountPerState(static_cast<int>(model.geometryInfos.size()));
        for (size_t g = 0; g < model.geometryInfos.size(); ++g)
        {
            KRFxGeometryInfo info;
            for (const KRFxPartInfoSpec& p : model.geometryInfos[g])
                info.AddPartInfo(p.iID, p.iParentID, K(p.name), p.bBoundaryCondition);
            block->SetGeometryInfo(static_cast<int>(g), info);
        }
        bOk = block->WriteBlock() && bOk;
    }
    if (model.bStateInfo || !model.states.empty())
    {
        zvl::ref<KRFxStateInfoBlock> block = new KRFxStateInfoBlock(&db, 1);
        for (const KRFxStateSpec& s : model.states)
        {
            KRFxStateInfo* pInfo = new KRFxStateInfo;
            pInfo->id = s.iID;
            pInfo->name = K(s.name);
            pInfo->refValue = s.fRefValue;
            pInfo->refType = s.eRefType;
            bOk = block->AddStateInfo(pInfo) && bOk;
        }
        bOk = block->WriteBlock() && bOk;
    }
    for (const KRFxResultSpec& r : model.results)
    {
        zvl::ref<KRFxResultBlock> block = new KRFxResultBlock(&db, r.iBlockID);
        block->SetName(K(r.name));
        block->SetResultType(r.eType);
        block->SetResultID(KRResultID(r.iResultID, r.iSectionID));
        block->SetResultMapping(r.eMapping);
        block->SetBaseResultID(r.iBaseResultID);
        block->SetBaseResultType(r.eBaseType);
        block->SetDeriveOperation(r.eOperation);
        block->SetStrainType(r.eStrain);
        block->SetDefaultScaleFactor(r.fScaleFactor);
        for (const auto& attribute : r.attributes) block->AddAttribute(K(attribute.first), K(attribute.second));
        for (const auto& state : r.states)
        {
            KRFxResultState* pState = new KRFxResultState;
            pState->iStateID = state.first;
            pState->aiValuesBlockIDs = KRFxIntArrayOf(state.second);
            bOk = block->AddState(pState) && bOk;
        }
        bOk = block->WriteBlock() && bOk;
    }
    for (const KRFxValuesSpec& v : model.values)
    {
        zvl::ref<KRFxResultValuesBlock> block = new KRFxResultValuesBlock(&db, v.iBlockID);
        block->SetMapToBlockID(v.iMapToBlockID);
        block->SetDimension(v.iDimension);
        bOk = block->SetResults(v.values.data(), static_cast<int>(v.values.size()),
                                v.ids.empty() ? nullptr : v.ids.data()) &&
              bOk;
        bOk = block->WriteBlock() && bOk;
    }
    for (const auto& t : model.transformations)
    {
        zvl::ref<KRFxTransformationResultsBlock> block = new KRFxTransformationResultsBlock(&db, std::get<0>(t));
        block->SetResultID(std::get<1>(t));
        block->SetName(K(std::get<2>(t)));
        bOk = block->WriteBlock() && bOk;
    }
    for (const auto& s : model.sets)
    {
        zvl::ref<KRFxSetBlock> block = new KRFxSetBlock(&db, std::get<0>(s));
        block->SetSetID(std::get<1>(s));
        block->SetName(K(std::get<2>(s)));
        bOk = block->SetItemType(KR_ITEM_ELEMENT) && bOk;
        bOk = block->WriteBlock() && bOk;
    }
    if (model.fMore) model.fMore(db);
    return bOk;
}

// The case on database 1: registered in the main document and written as
// its case document (with its legacy property entry when it has one).
inline bool AddKRFxCase(KRFxAccess& access, const KRFxCaseSpec& c)
{
    char szFolder[32];
    std::snprintf(szFolder, sizeof(szFolder), "Case%.3d", c.iID);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String("Case"), c.iID, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Name"), zvl::String(c.pszName));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String(szFolder));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
    pRoot->setAttributeString(zvl::String("FullDatabase"), zvl::String(c.bFullDatabase ? "True" : "False"));
    if (!c.legacyProperties.empty())
    {
        pRoot->setAttributeString(zvl::String("Properties"), zvl::String("Properties.xml"));
        if (!WriteText(access, std::string(szFolder) + "\\Properties.xml", c.legacyProperties, true)) return false;
    }
    return access.AddCase(doc.p(), false);
}

// Writes an archive holding the model in database 1 and the cases (all on
// database 1), stored or deflated.
inline void WriteKRFxModelArchive(const std::string& path, const KRFxArchiveForm& form, const KRFxModelSpec& model,
                                  const std::vector<KRFxCaseSpec>& cases = {KRFxCaseSpec()})
{
    KRFxAccess access;
    access.SetArchiveParameters(form.bDeflated ? -1 : 0, 7, 65536, 65536);
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    if (form.pszPassword)
    {
        ASSERT_TRUE(access.SetPassword(K(form.pszPassword)));
    }
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    {
        KRFxDatabase db(&access);
        ASSERT_TRUE(db.Create(K("Model"), 1, K("model.src"), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC,
                              K("About the model")));
        ASSERT_TRUE(WriteKRFxModel(db, model));
        ASSERT_TRUE(db.WriteTOC());
    }
    for (const KRFxCaseSpec& c : cases)
    {
        ASSERT_TRUE(AddKRFxCase(access, c));
    }
    for (const auto& entry : model.replacedEntries)
    {
        ASSERT_TRUE(WriteText(access, "Database001\\" + entry.first, entry.second, true));
    }
    ASSERT_TRUE(access.Close());
}

// A model archive at a new temporary path named after the test and form.
inline std::string KRFxModelArchive(const std::string& name, const KRFxArchiveForm& form, const KRFxModelSpec& model,
                                    const std::vector<KRFxCaseSpec>& cases = {KRFxCaseSpec()})
{
    const std::string path = TempPath(name + "-" + form.pszName + ".krfx");
    WriteKRFxModelArchive(path, form, model, cases);
    return path;
}

// Opens the archive by file name (first case).
inline bool OpenKRFxArchive(KRDataKRFxInterface& krfx, const std::string& path, KRError* pError = nullptr)
{
    KRStringArray asFiles;
    asFiles.AddGrow(K(path));
    return krfx.Open(asFiles, nullptr, pError);
}

// An element set block: items as element IDs or as indices, one item list
// per element block (its ID and items).
inline bool WriteKRFxElementSet(KRFxDatabase& db, int iBlockID, int iSetID, bool bIDs,
                                const std::vector<std::pair<int, std::vector<int>>>& lists)
{
    zvl::ref<KRFxSetBlock> block = new KRFxSetBlock(&db, iBlockID);
    block->SetSetID(iSetID);
    block->SetName(K("Set " + std::to_string(iSetID)));
    block->SetItemsSpecifiedAsIDs(bIDs);
    bool bOk = block->SetItemType(KR_ITEM_ELEMENT);
    for (const auto& list : lists)
        bOk = block->AddItems(list.second.data(), static_cast<int>(list.second.size()), list.first) && bOk;
    return block->WriteBlock() && bOk;
}

// A transformation values block: the part's block it moves (an element
// block, or with bFaceSet a face-set block) and a translation along x.
struct KRFxTransformValuesSpec
{
    int iBlockID;
    int iMapToBlockID;
    bool bFaceSet;
    double dTranslation;
};

// A transformation results block with its state entries (state ID and
// values block IDs) and the values blocks.
inline bool WriteKRFxTransformation(KRFxDatabase& db, int iBlockID, int iResultID,
                                    const std::vector<std::pair<int, std::vector<int>>>& states,
                                    const std::vector<KRFxTransformValuesSpec>& values)
{
    zvl::ref<KRFxTransformationResultsBlock> block = new KRFxTransformationResultsBlock(&db, iBlockID);
    block->SetResultID(iResultID);
    block->SetName(K("Transformation " + std::to_string(iResultID)));
    bool bOk = true;
    for (const auto& state : states)
    {
        KRFxResultState* pState = new KRFxResultState;
        pState->iStateID = state.first;
        pState->aiValuesBlockIDs = KRFxIntArrayOf(state.second);
        bOk = block->AddState(pState) && bOk;
    }
    bOk = block->WriteBlock() && bOk;
    for (const KRFxTransformValuesSpec& v : values)
    {
        zvl::ref<KRFxTransformationResultValuesBlock> valuesBlock = new KRFxTransformationResultValuesBlock(&db, v.iBlockID);
        KRMatrix4 matrix;
        matrix.LoadIdentity();
        matrix.v[12] = v.dTranslation;
        valuesBlock->SetMatrix(matrix);
        valuesBlock->SetMapToBlockID(v.iMapToBlockID);
        valuesBlock->SetMapToBlockType(v.bFaceSet ? KRFX_BLOCK_INDEXED_FACE_SET : KRFX_BLOCK_ELEMENTS);
        bOk = valuesBlock->WriteBlock() && bOk;
    }
    return bOk;
}

} // namespace krfxtest
