// Fuzz harness of the KRFx database layer over whole archives in memory, as
// a reader meets them: every database listed in the main document is parsed
// (from its table of contents, or by scanning its folder when it has none),
// every block document's data entry is read as each kind of array with the
// "NumItems" its file reference gives, every block class is read and asked
// its getters (element sets, face sets, lookups), every entry is decoded as an image
// (by its name's form, and as a JPEG whatever its name), read as a text and
// as a property file, and every case's snapshot and description are
// fetched. Data entries come in both forms (".dat" and ".txt"); the seeds
// hold both, and every entry of a database folder is also read as every
// kind, in the form its name picks.
//
// Assertions continue, as in a host that does not stop on them (see
// KRFFuzzFiles.h).
//
// The harness drops the results of the calls it drives (cast to void): on
// hostile input any of them may fail, and what is looked for is a crash, a
// leak or a failed assertion, not an answer.

#include "KRFxFuzzInput.h"

#include "DataModel/KRODataFEMElements.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxBlock.h"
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
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROVectorArray.h"

#include "zvlArray.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

bool KRFxDbFuzzOpen(KRFxAccess& access, const KRFxZipMemFile* pMemFile)
{
    if (!access.Open(pMemFile, KR_ZIP_OPEN_READ_ONLY)) return false;
    static_cast<void>(access.SetPassword(KRString(L"fuzz")));
    return true;
}

// Reads one entry (relative to the database folder) as every kind.
void KRFxDbFuzzReadAsEveryKind(KRFxDatabase& db, const KRString& sFile, int iNumItems)
{
    KRIntArray ai;
    static_cast<void>(db.ReadDataInt(sFile, &ai, iNumItems));
    KRFloatArray af;
    static_cast<void>(db.ReadDataFloat(sFile, &af, iNumItems));
    static_cast<void>(db.ReadDataTensor(sFile, &af, iNumItems));
    KRVectorFloatArray av;
    static_cast<void>(db.ReadDataVector(sFile, &av, iNumItems));
    KRUbyteArray aub;
    static_cast<void>(db.ReadData(sFile, &aub, iNumItems));
}

// The answers a reader asks of a block's kind, before and after reading it.
void KRFxDbFuzzBlockGetters(KRFxDatabase& db, KRFxBlock* pBlock)
{
    if (KRFxNodeBlock* pNodes = dynamic_cast<KRFxNodeBlock*>(pBlock))
    {
        pNodes->GetNumNodes();
        if (!pNodes->ReadBlock()) return;
        KRVectorArray nodes;
        pNodes->GetNodes(&nodes);
        pNodes->GetNodeIndex(12);
        pNodes->GetNodeIndex(0);
    }
    else if (KRFxIndexedFaceSetBlock* pFaces = dynamic_cast<KRFxIndexedFaceSetBlock*>(pBlock))
    {
        pFaces->GetOrParseNodeBlockID();
        std::unique_ptr<KRIFS> ifs(pFaces->GetIFS());
        if (ifs) static_cast<void>(ifs->Prepare());
    }
    else if (KRFxElementBlock* pElements = dynamic_cast<KRFxElementBlock*>(pBlock))
    {
        pElements->GetNumElements();
        pElements->GetOrParseNodeBlockID();
        if (!pElements->ReadBlock()) return;
        pElements->GetNumElementNodes();
        pElements->GetElementIndex(2);
        if (pElements->WithID())
        {
            KRIntArray ids;
            pElements->GetCombinedElementIDArray(&ids);
        }
        zvl::ref<KRDataFEMElements> set(pElements->GetFEMElements());
        pElements->FreeBlock();
        pElements->SetShellsOnlyFlag(true);
        static_cast<void>(pElements->ReadBlock());
        set = pElements->GetFEMElements();
    }
    else if (KRFxGeometryBlock* pGeometry = dynamic_cast<KRFxGeometryBlock*>(pBlock))
    {
        static_cast<void>(pGeometry->HasGeometryCountPerState());
        KRDataFEMGeometryInfoINPArray legacy;
        static_cast<void>(pGeometry->GetLegacyGeometryInfo(&legacy, nullptr));
        if (!pGeometry->ReadBlock()) return;
        pGeometry->GetStateByID(1);
        KRFxBlockType eType = KRFX_BLOCK_INVALID;
        pGeometry->GetBlockID(-1, 1, &eType);
        // Engine infos the size the block asks for, as the reader makes them.
        const int iCount = pGeometry->GetGeometryCountPerState();
        const int iStates = pGeometry->GetNumStates();
        if (iCount > 64 || iStates < 1 || iStates > 64) return;
        KRDataFEMGeometryInfoINPArray geometries;
        for (int g = 0; g < iCount; ++g)
        {
            KRDataFEMGeometryInfo* pInfo = new KRDataFEMGeometryInfo;
            pInfo->SetGeometryID(g);
            geometries.Add(pInfo);
        }
        KRDataStateInfoINPArray states;
        for (int i = 0; i < iStates; ++i)
        {
            KRDataStateInfo* pInfo = new KRDataStateInfo;
            pInfo->SetID(i + 1);
            states.Add(pInfo);
        }
        pGeometry->UpdateGeometryIDsBasedOnStateInfo(&geometries, &states);
    }
    else if (KRFxGeometryInfoBlock* pInfos = dynamic_cast<KRFxGeometryInfoBlock*>(pBlock))
    {
        if (pInfos->ReadBlock() && pInfos->GetGeometryCountPerState() > 0) pInfos->GetGeometryInfo(0);
    }
    else if (KRFxStateInfoBlock* pStates = dynamic_cast<KRFxStateInfoBlock*>(pBlock))
    {
        if (pStates->ReadBlock()) pStates->GetStateInfoByID(1);
    }
    else if (KRFxSetBlock* pSet = dynamic_cast<KRFxSetBlock*>(pBlock))
    {
        pSet->GetTotalNumItems();
        static_cast<void>(pSet->ReadBlock());
        pSet->FreeBlock();
        static_cast<void>(pSet->ReadBlock());
    }
    else if (KRFxResultBlock* pResult = dynamic_cast<KRFxResultBlock*>(pBlock))
    {
        if (!pResult->ReadBlock()) return;
        db.GetResultBlockByID(pResult->GetResultType(), pResult->GetResultID());
        const KRFxResultState* pState = pResult->GetStateByID(1);
        for (int i = 0; pState && i < pState->aiValuesBlockIDs.GetNumItems() && i < 4; ++i)
            db.GetBlockByID(KRFX_BLOCK_RESULT_VALUES, pState->aiValuesBlockIDs.Get(i));
    }
    else if (KRFxResultValuesBlock* pValues = dynamic_cast<KRFxResultValuesBlock*>(pBlock))
    {
        if (!pValues->ReadBlock()) return;
        KRVectorArray vectors;
        pValues->Get3DValues(&vectors);
        if (pValues->WithID()) pValues->GetIndex(12);
    }
}

void KRFxDbFuzzDatabase(KRFxAccess& access, const KRFxInfoDatabase& info)
{
    KRFxDatabase db(&access);
    static_cast<void>(db.Parse(info.m_sPath, nullptr));
    if (access.IsClosed()) return;
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t)
    {
        const KRFxBlockType eType = static_cast<KRFxBlockType>(t);
        for (int i = 0; i < db.GetNumBlocks(eType) && i < 16; ++i)
        {
            KRFxBlock* pBlock = db.GetBlockByIndex(eType, i);
            if (!pBlock) continue;
            db.GetBlockByID(eType, pBlock->GetID());
            static_cast<void>(pBlock->ReadBlock());
            pBlock->FreeBlock();
            KRFxDbFuzzBlockGetters(db, pBlock);
            pBlock->FreeBlock();
            zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
            if (!db.ReadXmlFile(pBlock->GetXmlFilename(), doc.p())) continue;
            const zvl::XmlElement* pRoot = doc->getRootElement(zvl::String());
            KRString sFile, sIDs;
            int iNumItems = -1;
            if (db.GetFile(pRoot, &sFile, &iNumItems, &sIDs))
            {
                KRFxDbFuzzReadAsEveryKind(db, sFile, iNumItems);
                if (!sIDs.IsBlank()) KRFxDbFuzzReadAsEveryKind(db, sIDs, iNumItems);
            }
            if (access.IsClosed()) return;
        }
    }
    // Every entry of the folder as every kind, whatever its name.
    KRStringArray asFiles;
    static_cast<void>(access.FindFiles(db.GetFolder(), true, &asFiles));
    const KRString sPrefix = db.GetFolder() + KRFxAccess::GetPathSeparator();
    for (int i = 0; i < asFiles.GetNumItems() && i < 32; ++i)
    {
        const KRString& sPath = asFiles.Get(i);
        if (sPath.Left(sPrefix.Length()) != sPrefix) continue;
        KRFxDbFuzzReadAsEveryKind(db, sPath.Mid(sPrefix.Length()), 4);
        if (access.IsClosed()) return;
    }
}

void KRFxDbFuzzEntries(KRFxAccess& access, const KRStringArray& asFiles)
{
    for (int i = 0; i < asFiles.GetNumItems() && i < 32; ++i)
    {
        const KRString& sName = asFiles.Get(i);
        zvl::ref<KRRGBImage> image = new KRRGBImage();
        static_cast<void>(access.ReadImage(sName, image.p()));
        KRFxZipRawData raw;
        if (access.InternalReadDataRaw(sName, KRFxAccess::SILENT, &raw) && raw.NumBytes() > 0)
        {
            zvl::Array<unsigned char> bytes;
            bytes.setSharedPtr(static_cast<unsigned char*>(const_cast<void*>(raw.DataPtr())), raw.NumBytes());
            static_cast<void>(KRFxImageJpeg::loadImageFromMemory(image.p(), bytes));
        }
        KRString sText;
        static_cast<void>(access.ReadDataString(sName, &sText));
        // A blank name is a caller's mistake the reader asserts.
        zvl::ref<zvl::PropertySetCollection> properties = new zvl::PropertySetCollection();
        if (!sName.IsBlank()) static_cast<void>(access.ReadProperties(sName, properties.p()));
        if (access.IsClosed()) return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfxfuzz::SetupOnce();
    std::vector<unsigned char> bytes(data, data + size);
    zvl::ref<KRFxZipMemFile> memFile = krfxfuzz::MemFileOver(bytes);
    KRFxAccess access;
    if (!KRFxDbFuzzOpen(access, memFile.p())) return 0;

    int iNumDatabases = 0;
    if (access.GetNumDatabases(&iNumDatabases))
    {
        for (int i = 0; i < iNumDatabases && i < 4; ++i)
        {
            KRFxInfoDatabase info;
            if (access.GetDatabase(i, &info)) KRFxDbFuzzDatabase(access, info);
            if (access.IsClosed() && !KRFxDbFuzzOpen(access, memFile.p())) return 0;
        }
    }
    int iNumCases = 0;
    if (access.GetNumCases(&iNumCases))
    {
        for (int i = 0; i < iNumCases && i < 4; ++i)
        {
            KRFxInfoCase info;
            if (!access.GetCase(i, &info)) continue;
            zvl::ref<KRRGBImage> snapshot = new KRRGBImage();
            static_cast<void>(access.GetCaseSnapshot(info.m_iID, snapshot.p()));
            KRString sDescription;
            static_cast<void>(access.GetCaseDescription(info.m_iID, &sDescription));
            if (access.IsClosed() && !KRFxDbFuzzOpen(access, memFile.p())) return 0;
        }
    }
    KRStringArray asFiles;
    static_cast<void>(access.FindFiles(KRString(L""), true, &asFiles));
    KRFxDbFuzzEntries(access, asFiles);
    static_cast<void>(access.Close());
    return 0;
}
