#pragma once

// Archives of the KRFx interface benchmarks: written once per process (and
// removed from the temporary folder when it ends) by a filler that gets a
// created database 1, with one case on it; a one-part geometry for the
// filler to use; and an interface opened on an archive with its meta data
// and the geometry of state 1.

#include "DataModel/KRODataFEMGeometry.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMGeometrySpec.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"
#include "QlnBenchTempFiles.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace krbench {

// The archive "<name>.krfx" of the process in the temporary folder, written
// by fill when it is not there yet (stored, case 1 on database 1).
inline std::string KRFxInterfaceBenchArchive(const std::string& name, const std::function<void(KRFxDatabase&)>& fill)
{
    const std::string path = ProcessTempFile(name + ".krfx");
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0) return path;
    const std::string partial = path + ".part";
    {
        KRFxAccess access;
        access.SetArchiveParameters(0, 7, 65536, 65536);
        BENCH_REQUIRE(access.Open(KRString(partial.c_str()), KR_ZIP_CREATE));
        BENCH_REQUIRE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"bench"), nullptr)));
        KRFxDatabase db(&access);
        BENCH_REQUIRE(db.Create(KRString(L"bench"), 1, KRString(L""), KRFEM_SIMULATION_STRUCTURAL,
                                KRFEM_SOLUTION_TRANSIENT, KRString(L"")));
        fill(db);
        BENCH_REQUIRE(db.WriteTOC());
        zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
        zvl::XmlElement* pCase = caseDoc->createRootElement(zvl::String("Case"), 1, zvl::String("ns"));
        pCase->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        pCase->setAttributeInt(zvl::String("DatabaseID"), 1);
        BENCH_REQUIRE(access.AddCase(caseDoc.p(), false));
        BENCH_REQUIRE(access.Close());
    }
    std::rename(partial.c_str(), path.c_str());
    SyncFile(path);
    return path;
}

// The Geometry block with one state (which serves every state) holding part
// 1 of element block 1, and its GeometryInfo block.
inline void WriteKRFxOnePartGeometry(KRFxDatabase& db)
{
    zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
    geometry->SetGeometryCountPerState(1);
    KRFxGeometryState* pState = new KRFxGeometryState(1, 1);
    KRFxGeometryPart part;
    part.partID = 1;
    part.blockID = 1;
    pState->AddGeometryPart(0, part);
    geometry->AddState(pState);
    BENCH_REQUIRE(geometry->WriteBlock());
    zvl::ref<KRFxGeometryInfoBlock> geometryInfo = new KRFxGeometryInfoBlock(&db, 1);
    geometryInfo->SetGeometryCountPerState(1);
    KRFxGeometryInfo partInfos;
    partInfos.AddPartInfo(1, -1, KRString(L"Part"), false);
    geometryInfo->SetGeometryInfo(0, partInfos);
    BENCH_REQUIRE(geometryInfo->WriteBlock());
}

// Opens the archive, reads its meta data and the geometry of state 1.
inline bool OpenKRFxWithGeometry(KRDataKRFxInterface& krfx, const std::string& path, KRDataFEMGeometry* pGeometry)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    KRFEMGeometrySpec spec;
    spec.SetStateID(1);
    spec.SetModelID(0);
    spec.SetGeometryID(0);
    return krfx.Open(asFiles, nullptr, nullptr) && krfx.GetMetaData(meta.p(), nullptr, nullptr) &&
           krfx.GetGeometry(spec, pGeometry, nullptr, nullptr);
}

} // namespace krbench
