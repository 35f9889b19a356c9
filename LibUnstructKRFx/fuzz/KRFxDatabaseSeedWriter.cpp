// Writes the seed corpus of KRFxDatabaseFuzz with the format's own classes:
// KRFxDatabaseSeedWriter <corpus folder> fills <folder>/KRFxDatabaseFuzz
// with archives holding a database with a table of contents and one without
// (found by scanning), block documents with file references to data entries
// of every kind in binary and text form, and a case with a JPEG snapshot, a
// raw image, a description and a property file. Every seed stays far below
// the 64 KiB input limit.

#include "KROFloatArray.h"
#include "KROImage.h"
#include "KROIntArray.h"
#include "KROKRFxAccess.h"
#include "KROKRFxDatabase.h"
#include "KROKRFxZipMemFile.h"
#include "KROUbyteArray.h"
#include "KROUtils.h"
#include "KROVectorArray.h"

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
    const char* pszKind = KRFxDatabase::GetBlockElementName(eType);
    char szBase[96];
    std::snprintf(szBase, sizeof(szBase), "%s\\%s%.4d", pszKind, pszKind, iID);
    const KRString sBase(szBase);
    KRIntArray ai;
    KRFloatArray af;
    KRVectorFloatArray av;
    KRUbyteArray aub;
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
    bool bOk = db.WriteDataInt(sBase + KRString(L"-IDs"), ai, 3) && db.WriteDataFloat(sBase, af) &&
               db.WriteDataVector(sBase + KRString(L"-Vectors"), av) && db.WriteDataTensor(sBase + KRString(L"-Tensors"), af) &&
               db.WriteData(sBase + KRString(L"-Flags"), aub);
    bOk = bOk && db.AddFile(pRoot, sBase, af.GetNumItems(), sBase + KRString(L"-IDs"));
    bOk = bOk && db.AddFileInfo(pRoot, KRString(L"Vectors"), sBase + KRString(L"-Vectors"), av.GetNumItems());
    return bOk && db.WriteBlock(KRString(pszKind), iID, sBase + KRString(L".xml"), *doc, true);
}

bool KRFxSeedCase(KRFxAccess& access)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
    pRoot->addChildElement(zvl::String("Snapshot"), zvl::String("Snapshot.jpg"));
    pRoot->addChildElement(zvl::String("Description"), zvl::String("Description.txt"));
    bool bOk = access.AddCase(doc.p(), false);
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    image->Alloc(16, 8, true);
    for (int i = 0; i < 16 * 8 * 3; ++i) image->GetImageDataPtr()[i] = static_cast<unsigned char>(i * 5);
    bOk = bOk && access.WriteImage(KRString(L"Case001\\Snapshot.jpg"), *image);
    image->Alloc(4, 2, true);
    bOk = bOk && access.WriteImage(KRString(L"Case001\\Texture.raw"), *image);
    bOk = bOk && access.WriteDataString(KRString(L"Case001\\Description.txt"), KRString(L"A seed case"));
    zvl::PropertySetCollection properties;
    zvl::ref<zvl::PropertySet> set = new zvl::PropertySet(zvl::String("camera"));
    set->setValue(zvl::String("zoom"), zvl::Variant(2.5));
    set->setValue(zvl::String("eye"), zvl::Variant(zvl::Vec3d(1, 2, 3)));
    set->setValue(zvl::String("list"), zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(1), zvl::Variant(true)}));
    properties.addPropertySet(set.p());
    return bOk && access.WriteProperties(KRString(L"Case001\\Properties.xml"), properties);
}

bool KRFxWriteDatabaseSeed(const std::string& path, bool bText, bool bWithTOC)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    bool bOk = access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"KRFxDatabaseSeedWriter"), &time));
    KRFxDatabase db(&access);
    bOk = bOk && db.Create(KRString(L"Seed"), 1, KRString(L"seed.odb"), KRFEM_SIMULATION_STRUCTURAL,
                           KRFEM_SOLUTION_STATIC, KRString(L"Seed database"));
    db.SetWriteASCIIDataFiles(bText);
    bOk = bOk && KRFxSeedBlock(db, KRFX_BLOCK_NODES, 1) && KRFxSeedBlock(db, KRFX_BLOCK_NODES, 3) &&
          KRFxSeedBlock(db, KRFX_BLOCK_RESULT_VALUES, 2);
    if (bWithTOC) bOk = bOk && db.WriteTOC();
    bOk = bOk && KRFxSeedCase(access);
    bOk = access.Close() && bOk;
    return bOk && mem->Save(KRString(path.c_str()));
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
    mkdir(folder.c_str(), 0755);
    const bool bOk = KRFxWriteDatabaseSeed(folder + "/binary-toc.krfx", false, true) &&
                     KRFxWriteDatabaseSeed(folder + "/text-toc.krfx", true, true) &&
                     KRFxWriteDatabaseSeed(folder + "/binary-scan.krfx", false, false) &&
                     KRFxWriteDatabaseSeed(folder + "/text-scan.krfx", true, false);
    if (!bOk) std::fprintf(stderr, "KRFxDatabaseSeedWriter: a seed could not be written\n");
    return bOk ? 0 : 1;
}
