// Writes the seed corpus of KRFxArchiveFuzz with the format's own access
// object: KRFxSeedWriter <corpus folder> fills <folder>/KRFxArchiveFuzz with
// one small archive each stored, deflated and encrypted (password "fuzz"),
// each holding a main document with a digest, two databases and two cases,
// their documents, a binary and a text data entry and a user entry; and two
// cases written by the case writer from a small shell model loaded into a
// frame set: the full element model stored, and the display model deflated
// with its digest (both readable by krfxinfo, which takes no password); and
// a display-model case of the shell with results (fringes per element node,
// node vectors) and a precomputed cutting plane.
// Every seed stays far below the 64 KiB input limit.

#include "KRFxShellModelFile.h"

#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DisplayModel/KROFrameSet.h"
#include "Features/KROCutPlaneManager.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFxExport/KROKRFxExport.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUtils.h"

#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

zvl::ref<zvl::XmlDocument> KRFxSeedRoot(const char* pszName, int iID, const std::string& folder)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String(pszName), iID, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Name"), zvl::String(std::string(pszName) + " " + std::to_string(iID)));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String(folder));
    pRoot->setAttributeDouble(zvl::String("Scale"), 0.25);
    pRoot->addChildElement(zvl::String("Nodes"), zvl::String("Nodes\\Nodes0001.xml"));
    return doc;
}

bool KRFxWriteSeed(const std::string& path, int iLevel, const wchar_t* pszPassword)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    access.SetArchiveParameters(iLevel, 7, 65536, 65536);
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    if (pszPassword && !access.SetPassword(KRString(pszPassword))) return false;
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxSeedWriter"), &time));
    for (int i = 1; i <= 2 && bOk; ++i)
    {
        char szDatabase[32], szCase[32];
        std::snprintf(szDatabase, sizeof(szDatabase), "Database%.3d", i);
        std::snprintf(szCase, sizeof(szCase), "Case%.3d", i);
        bOk = access.AddDatabase(KRFxSeedRoot("Database", i, szDatabase).p(), false);
        zvl::ref<zvl::XmlDocument> caseDoc = KRFxSeedRoot("Case", i, szCase);
        caseDoc->getRootElement(zvl::String())->setAttributeInt(zvl::String("DatabaseID"), i);
        caseDoc->getRootElement(zvl::String())->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
        bOk = bOk && access.AddCase(caseDoc.p(), false);
        std::string data;
        for (int j = 0; j < 200; ++j) data += static_cast<char>((j * 37 + i) & 0xff);
        bOk = bOk && access.WriteDataRaw(KRString(szDatabase) + KRString(L"\\Nodes\\Nodes0001.dat"), data.data(),
                                         static_cast<unsigned int>(data.size()), false);
        bOk = bOk && access.OpenNewFile(KRString(szDatabase) + KRString(L"\\Values.txt")) &&
              access.WriteNewFile(KRString(L"1 2.5 UNDEF\n")) && access.CloseNewFile();
    }
    bOk = bOk && access.WriteDataRaw(KRString(L"UserData\\note.txt"), "note", 4, false);
    access.SetCreateSignatureOnClose(true);
    bOk = access.Close() && bOk;
    return bOk && mem->Save(KRString(path.c_str()));
}

// One case of a 3 x 3 shell written by the case writer; with results, the
// display model of its element-node fringes and node vectors with a cutting
// plane across it.
bool KRFxWriteCaseSeed(const std::string& path, const std::string& modelPath, bool bDisplayModel,
                       bool bResults = false)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(modelPath.c_str()));
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(asFiles);
    if (!database->Open(nullptr, nullptr)) return false;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::OpenGLCapabilities caps;
    caps.setSupportsFixedFunction(true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetDatabase(database.p());
    KRFrameGenerator* pGenerator = frameSet->GetGenerator();
    pGenerator->SetStateID(1);
    pGenerator->SetFEMModelIDs(database->GetMetaData()->GetStates().GetByID(1)->GetModelIDs());
    if (bResults)
    {
        pGenerator->SetFringeResultID(KRResultID(3, -1));
        pGenerator->SetVectorResultID(KRResultID(4, -1));
        KRCutPlaneManager* pPlanes = frameSet->GetCutPlaneManager();
        KRCutPlaneParameters* pPlane = pPlanes->GetParameters(pPlanes->Add(-1, false));
        pPlane->SetPos(KRVector(0.0015, 0.0015, 0.0));
        pPlane->SetNormal(KRVector(1.0, 0.0, 0.0));
        pPlane->SetMapScalarID(KRResultID(1, -1));
        pPlane->SetMapVectorID(KRResultID(4, -1));
    }
    bool bOk = pGenerator->GenerateDisplayModel(-1, nullptr, false, false, nullptr);
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    {
        KRFxExport writer;
        KRFxExportSettings& settings = *writer.GetExportSettings();
        settings.m_bPolygonModel = bDisplayModel;
        settings.m_iCompressionLevel = bDisplayModel ? 6 : 0;
        settings.m_bCreateSignature = bDisplayModel;
        settings.m_sExportApplication = KRString(L"KRFxSeedWriter");
        bOk = bOk && writer.Create(mem.p()) && writer.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr) == 1;
        bOk = writer.Close() && bOk;
    }
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
    return bOk && mem->Save(KRString(path.c_str()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: KRFxSeedWriter <corpus folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/KRFxArchiveFuzz";
    mkdir(folder.c_str(), 0755);
    const bool bOk = KRFxWriteSeed(folder + "/stored.krfx", 0, nullptr) &&
                     KRFxWriteSeed(folder + "/deflated.krfx", -1, nullptr) &&
                     KRFxWriteSeed(folder + "/encrypted.krfx", -1, L"fuzz");
    const std::string modelPath = folder + "/shell-model.krfb";
    const bool bCases = KRFxWriteShellModelFile(modelPath, 3) &&
                        KRFxWriteCaseSeed(folder + "/case-full.krfx", modelPath, false) &&
                        KRFxWriteCaseSeed(folder + "/case-display.krfx", modelPath, true) &&
                        KRFxWriteShellModelFile(modelPath, 3, true) &&
                        KRFxWriteCaseSeed(folder + "/case-results.krfx", modelPath, true, true);
    std::remove(modelPath.c_str());
    if (!bOk || !bCases) std::fprintf(stderr, "KRFxSeedWriter: a seed could not be written\n");
    return bOk && bCases ? 0 : 1;
}
