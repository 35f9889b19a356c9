#pragma once

// Small hostile KRFx archives made by code, for the archive tests (which
// open each and check which check refuses it) and the fuzz seed writer
// (KRFxHostileSeedWriter, which keeps each as a seed). Each starts from a
// small valid model written by the kit (one hexahedron over eight nodes in
// one part, one state, a per-node scalar and a per-node tensor), whose entries are then zipped again by the
// composer below with one fault: the composer writes what no zip library
// writes on purpose (two entries of one name, a wrong CRC, an unknown
// method). Every archive stays below the harnesses' 64 KiB input limit.

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemState.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultState.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROUbyteArray.h"

#include "ZipArchive.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"

#include "JpegTestPictures.h"

#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace krfxhostile {

// One entry as the composer writes it.
struct ZipEntry
{
    std::string name;
    std::string data;
    bool bDeflate = false;
    // The method number written in the headers (-1: what bDeflate says).
    int iMethod = -1;
    bool bBadCrc = false;
    // When not empty: the entry's bytes as stored, written with
    // uiDeclaredSize as its size, which no writer makes (a size its bytes do
    // not back).
    std::string forgedStored = std::string();
    uint32_t uiDeclaredSize = 0;
};

inline void Put16(std::string& out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::string RawDeflate(const std::string& data)
{
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A zip archive of the entries in order: local headers with their data, the
// central directory and its end record; no data descriptors, no extras.
inline std::string ComposeZip(const std::vector<ZipEntry>& entries)
{
    std::string out;
    std::string directory;
    for (const ZipEntry& e : entries)
    {
        const std::string stored = !e.forgedStored.empty() ? e.forgedStored : e.bDeflate ? RawDeflate(e.data) : e.data;
        const unsigned uMethod = e.iMethod >= 0 ? static_cast<unsigned>(e.iMethod) : (e.bDeflate ? 8u : 0u);
        uint32_t uiCrc = static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        if (e.bBadCrc) uiCrc ^= 0x5A5A5A5Au;
        const uint32_t uiOffset = static_cast<uint32_t>(out.size());
        std::string common;
        Put16(common, 20);      // version needed
        Put16(common, 0x0800);  // flags: UTF-8 names
        Put16(common, uMethod);
        Put16(common, 0);       // time
        Put16(common, 0x21);    // date (1980-01-01)
        Put32(common, uiCrc);
        Put32(common, static_cast<uint32_t>(stored.size()));
        Put32(common, e.forgedStored.empty() ? static_cast<uint32_t>(e.data.size()) : e.uiDeclaredSize);
        Put16(common, static_cast<unsigned>(e.name.size()));
        Put16(common, 0);       // extra length
        out += std::string("PK\x03\x04", 4) + common + e.name + stored;
        directory += std::string("PK\x01\x02", 4);
        Put16(directory, 20);   // version made by
        directory += common;
        Put16(directory, 0);    // comment length
        Put16(directory, 0);    // disk
        Put16(directory, 0);    // internal attributes
        Put32(directory, 0);    // external attributes
        Put32(directory, uiOffset);
        directory += e.name;
    }
    const uint32_t uiDirectoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    out += std::string("PK\x05\x06", 4);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries.size()));
    Put16(out, static_cast<unsigned>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, uiDirectoryOffset);
    Put16(out, 0);
    return out;
}

// The entries of an archive, each with its uncompressed bytes (stored).
inline std::vector<ZipEntry> EntriesOf(const std::string& bytes)
{
    std::vector<ZipEntry> entries;
    CZipMemFile mem;
    mem.Write(bytes.data(), bytes.size());
    CZipArchive archive;
    archive.Open(mem, CZipArchive::zipOpenReadOnly);
    for (int i = 0; i < archive.GetCount(); ++i)
    {
        CZipFileHeader header;
        archive.GetFileInfo(header, i);
        CZipMemFile out;
        archive.ExtractFile(i, out, 65536);
        ZipEntry entry;
        entry.name = header.GetFileName();
        entry.data.assign(reinterpret_cast<const char*>(out.GetData()), out.GetLength());
        entries.push_back(entry);
    }
    archive.Close(true);
    return entries;
}

// The model's case and the path of its database folder's blocks.
const char* const kModelFolder = "Database001/";

inline KRString ModelText(const char* psz)
{
    return KRString(zvl::String(psz));
}

// Writes the model archive into memory through the kit; empty on failure.
inline std::string ModelArchive(const std::function<bool(KRFxDatabase&)>& fMore = nullptr)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    access.SetArchiveParameters(0, 7, 65536, 65536);
    bool bOk = access.Open(mem.p(), KR_ZIP_CREATE) &&
               access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(ModelText("Hostile"), nullptr));
    if (bOk)
    {
        KRFxDatabase db(&access);
        bOk = db.Create(ModelText("Model"), 1, ModelText("model.src"), KRFEM_SIMULATION_STRUCTURAL,
                        KRFEM_SOLUTION_STATIC, ModelText("One hexahedron"));
        zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
        const float afCoords[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
        bOk = bOk && nodes->SetNodes(afCoords, 8, nullptr) && nodes->WriteBlock();
        zvl::ref<KRFxElementBlock> elements = new KRFxElementBlock(&db, 1);
        elements->SetNodeBlockID(1);
        KRFxElementBlockGroup* pGroup = new KRFxElementBlockGroup;
        pGroup->elementType = KRFEM_HEXAHEDRONS;
        pGroup->iNumElements = 1;
        for (int i = 0; i < 8; ++i) pGroup->aiConnects.AddGrow(i);
        bOk = bOk && elements->AddElementGroup(pGroup) && elements->WriteBlock();
        zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
        geometry->SetGeometryCountPerState(1);
        KRFxGeometryState* pState = new KRFxGeometryState(1, 1);
        KRFxGeometryPart part;
        part.partID = 1;
        part.blockID = 1;
        part.blockType = KRFX_BLOCK_ELEMENTS;
        pState->AddGeometryPart(0, part);
        bOk = bOk && geometry->AddState(pState) && geometry->WriteBlock();
        zvl::ref<KRFxGeometryInfoBlock> geometryInfo = new KRFxGeometryInfoBlock(&db, 1);
        geometryInfo->SetGeometryCountPerState(1);
        KRFxGeometryInfo info;
        info.AddPartInfo(1, -1, ModelText("Solid"), false);
        geometryInfo->SetGeometryInfo(0, info);
        bOk = bOk && geometryInfo->WriteBlock();
        zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
        KRFxStateInfo* pInfo = new KRFxStateInfo;
        pInfo->id = 1;
        pInfo->name = ModelText("Only");
        bOk = bOk && states->AddStateInfo(pInfo) && states->WriteBlock();
        zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, 1);
        result->SetName(ModelText("Pressure"));
        result->SetResultType(KRFEM_RESTYPE_SCALAR);
        result->SetResultID(KRResultID(1, -1));
        result->SetResultMapping(KRFEM_RESMAPPING_NODES);
        KRFxResultState* pResultState = new KRFxResultState;
        pResultState->iStateID = 1;
        pResultState->aiValuesBlockIDs.AddGrow(1);
        bOk = bOk && result->AddState(pResultState) && result->WriteBlock();
        zvl::ref<KRFxResultValuesBlock> values = new KRFxResultValuesBlock(&db, 1);
        values->SetMapToBlockID(1);
        values->SetDimension(1);
        const float afValues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        bOk = bOk && values->SetResults(afValues, 8, nullptr) && values->WriteBlock();
        // A per-node stress tensor (values block 2), whose derived scalars
        // (components, von Mises) the case lists too.
        zvl::ref<KRFxResultBlock> tensor = new KRFxResultBlock(&db, 2);
        tensor->SetName(ModelText("Stress"));
        tensor->SetResultType(KRFEM_RESTYPE_TENSOR);
        tensor->SetResultID(KRResultID(2, -1));
        tensor->SetResultMapping(KRFEM_RESMAPPING_NODES);
        KRFxResultState* pTensorState = new KRFxResultState;
        pTensorState->iStateID = 1;
        pTensorState->aiValuesBlockIDs.AddGrow(2);
        bOk = bOk && tensor->AddState(pTensorState) && tensor->WriteBlock();
        zvl::ref<KRFxResultValuesBlock> tensorValues = new KRFxResultValuesBlock(&db, 2);
        tensorValues->SetMapToBlockID(1);
        tensorValues->SetDimension(6);
        float afTensors[48];
        for (int i = 0; i < 48; ++i) afTensors[i] = 0.5f * static_cast<float>(i % 7);
        bOk = bOk && tensorValues->SetResults(afTensors, 48, nullptr) && tensorValues->WriteBlock();
        bOk = bOk && (!fMore || fMore(db)) && db.WriteTOC();
    }
    if (bOk)
    {
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot =
            doc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
        pRoot->setAttributeString(zvl::String("Name"), zvl::String("Case"));
        pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
        pRoot->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
        bOk = access.AddCase(doc.p(), false);
    }
    bOk = access.Close() && bOk;
    KRUbyteArray bytes;
    if (!bOk || !mem->GetData(&bytes)) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()), static_cast<size_t>(bytes.GetNumItems()));
}

// The model's entries with one entry's bytes replaced (or, when no entry
// has the name, added at the end), stored.
inline std::vector<ZipEntry> ModelWith(const std::string& name, const std::string& data)
{
    std::vector<ZipEntry> entries = EntriesOf(ModelArchive());
    bool bFound = false;
    for (ZipEntry& e : entries)
    {
        if (e.name != name) continue;
        e.data = data;
        bFound = true;
    }
    if (!bFound) entries.push_back(ZipEntry{name, data});
    return entries;
}

// The entry of that name among the model's (the main document when absent).
inline ZipEntry& EntryNamed(std::vector<ZipEntry>& entries, const std::string& name)
{
    for (ZipEntry& e : entries)
        if (e.name == name) return e;
    return entries.front();
}

// A main document listing that many cases of database 1 (the first the
// model's), each folder its own.
inline std::string MainDocumentWithCases(int iNumCases)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<KRF><FileInfo/><Cases>";
    for (int i = 1; i <= iNumCases; ++i)
    {
        char sz[128];
        std::snprintf(sz, sizeof(sz), "<Case ID=\"%d\" Name=\"C%d\" DatabaseID=\"1\" Folder=\"Case%.3d\"/>", i, i, i);
        text += sz;
    }
    return text + "</Cases><Databases><Database ID=\"1\" Name=\"Model\" Folder=\"Database001\"/></Databases></KRF>\n";
}

// Results block iID (result iID) whose one state, state 1, takes its values
// from values block iValuesID.
inline bool WriteOneStateResult(KRFxDatabase& db, int iID, const char* pszName, KRFEMResultType eType,
                                KRFEMResultMappingType eMapping, int iValuesID)
{
    zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(&db, iID);
    result->SetName(ModelText(pszName));
    result->SetResultType(eType);
    result->SetResultID(KRResultID(iID, -1));
    result->SetResultMapping(eMapping);
    KRFxResultState* pState = new KRFxResultState;
    pState->iStateID = 1;
    pState->aiValuesBlockIDs.AddGrow(iValuesID);
    return result->AddState(pState) && result->WriteBlock();
}

struct HostileArchive
{
    const char* name;
    std::string bytes;
};

// The block document of the model with its first occurrence of a text
// replaced.
inline std::vector<ZipEntry> ModelWithEdit(const std::string& name, const std::string& from, const std::string& to)
{
    std::vector<ZipEntry> entries = EntriesOf(ModelArchive());
    ZipEntry& e = EntryNamed(entries, name);
    const size_t uAt = e.data.find(from);
    if (uAt != std::string::npos) e.data.replace(uAt, from.size(), to);
    return entries;
}

// The model with its table of contents listing iRows more node blocks (all
// naming the model's node block document, as a forged table may), or its
// state list holding iRows states; the list deflated.
inline std::string ModelWithLongList(bool bBlocks, int iRows)
{
    std::vector<ZipEntry> entries = EntriesOf(ModelArchive());
    const std::string name =
        std::string(kModelFolder) + (bBlocks ? "Database-TOC.xml" : "StateInfo/StateInfo0001.xml");
    ZipEntry& e = EntryNamed(entries, name);
    if (bBlocks)
    {
        std::string rows;
        for (int i = 2; i < iRows + 2; ++i) rows += "<Nodes ID=\"" + std::to_string(i) + "\" File=\"Nodes\\Nodes0001.xml\"/>\n";
        e.data.insert(e.data.find("</DatabaseTOC>"), rows);
    }
    else
    {
        const size_t uStart = e.data.find("<State ");
        const size_t uEnd = e.data.find("</State>", uStart) + 8;
        const std::string state = e.data.substr(uStart, uEnd - uStart);
        std::string rows;
        for (int i = 1; i <= iRows; ++i)
        {
            std::string row = state;
            row.replace(row.find("ID=\"1\""), 6, "ID=\"" + std::to_string(i) + "\"");
            rows += row + "\n";
        }
        e.data.replace(uStart, uEnd - uStart, rows);
    }
    e.bDeflate = true;
    return ComposeZip(entries);
}

// Progressive pictures beside the model that the decoder refuses: one of
// 30,000 scans (each scan passes over every block), one whose scans would
// keep 96 MiB of coefficients, and one whose blocks outnumber the bits of
// its scan data. The names and the refusals:
inline std::vector<std::pair<std::string, std::string>> ProgressiveJpegRefusals()
{
    return {{"scans.jpg", "it has more than 256 scans"},
            {"coefficients.jpg", "its scans would keep 100663296 bytes of coefficients, more than 67108864"},
            {"blocks.jpg", "its 192 blocks have fewer bits of scan data (23 bytes)"}};
}

inline std::string ModelWithProgressiveJpegs()
{
    std::vector<ZipEntry> entries = EntriesOf(ModelArchive());
    const jpegtest::Picture pictures[] = {
        {64, 64, 0x11, true, 30000, 24, 0}, {4096, 4096, 0x11, true, 30000, 0, 0}, {64, 64, 0x11, true, 2, 23, 0}};
    for (size_t i = 0; i < 3; ++i)
    {
        ZipEntry entry;
        entry.name = ProgressiveJpegRefusals()[i].first;
        entry.data = jpegtest::Jpeg(pictures[i]);
        entry.bDeflate = true;
        entries.push_back(entry);
    }
    return ComposeZip(entries);
}

inline std::vector<HostileArchive> HostileArchives()
{
    std::vector<HostileArchive> archives;
    const std::string model = ModelArchive();
    archives.push_back({"model", model});

    // A declaration with an unclosed quote before deep nesting: the parser
    // ends "<!...>" at its first '>', so the quote hides nothing.
    std::string nested = "<!x \">";
    for (int i = 0; i < 60000; ++i) nested += "<a>";
    std::vector<ZipEntry> deep = ModelWith("KRF.xml", nested);
    EntryNamed(deep, "KRF.xml").bDeflate = true;
    archives.push_back({"nested-after-declaration", ComposeZip(deep)});

    std::string attributes = "<KRF";
    for (int i = 0; i < 5000; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
    std::vector<ZipEntry> many = ModelWith("KRF.xml", attributes + "/>");
    EntryNamed(many, "KRF.xml").bDeflate = true;
    archives.push_back({"attributes-5000", ComposeZip(many)});

    std::vector<ZipEntry> cases = ModelWith("KRF.xml", MainDocumentWithCases(2000));
    EntryNamed(cases, "KRF.xml").bDeflate = true;
    archives.push_back({"cases-2000", ComposeZip(cases)});

    // An attribute of 32 MiB: the main document is beyond the size limit.
    std::vector<ZipEntry> huge =
        ModelWith("KRF.xml", "<KRF a=\"" + std::string(32u << 20, 'x') + "\"><Cases/><Databases/></KRF>");
    EntryNamed(huge, "KRF.xml").bDeflate = true;
    archives.push_back({"attribute-32mib", ComposeZip(huge)});

    // Node coordinates inflating to 32 MiB where the block names 8 nodes,
    // with a CRC that an extraction would refuse.
    std::vector<ZipEntry> bomb = ModelWith(std::string(kModelFolder) + "Nodes/Nodes0001.dat", std::string(32u << 20, '\0'));
    EntryNamed(bomb, std::string(kModelFolder) + "Nodes/Nodes0001.dat").bDeflate = true;
    EntryNamed(bomb, std::string(kModelFolder) + "Nodes/Nodes0001.dat").bBadCrc = true;
    archives.push_back({"nodes-inflate-32mib", ComposeZip(bomb)});

    // The two above as small seeds: the same declared sizes, backed by just
    // enough compressed bytes to pass the check against deflate's limit,
    // which are not a deflate stream (a block of the reserved type): the
    // checks that refuse the originals come before any extraction, and an
    // extraction stops at the first byte.
    const auto forged = [](std::vector<ZipEntry> entries, const std::string& name, uint32_t uiDeclared) {
        ZipEntry& e = EntryNamed(entries, name);
        e.bDeflate = true;
        e.forgedStored = std::string(uiDeclared / 1032 + 64, '\xFF');
        e.uiDeclaredSize = uiDeclared;
        return ComposeZip(entries);
    };
    archives.push_back({"attribute-32mib-forged", forged(EntriesOf(model), "KRF.xml", (32u << 20) + 36)});
    archives.push_back({"nodes-inflate-32mib-forged",
                        forged(EntriesOf(model), std::string(kModelFolder) + "Nodes/Nodes0001.dat", 2796202u * 12)});

    // Damage to the unencrypted main document, none of it a password.
    std::vector<ZipEntry> crc = EntriesOf(model);
    EntryNamed(crc, "KRF.xml").bBadCrc = true;
    archives.push_back({"main-document-crc", ComposeZip(crc)});
    std::vector<ZipEntry> method = EntriesOf(model);
    EntryNamed(method, "KRF.xml").iMethod = 6;
    archives.push_back({"main-document-method", ComposeZip(method)});
    archives.push_back({"main-document-broken-xml", ComposeZip(ModelWith("KRF.xml", "<KRF><Cases>\n"))});

    // Two entries named KRF.xml: one reader would take the first, another
    // the last.
    std::vector<ZipEntry> twice = EntriesOf(model);
    twice.push_back(ZipEntry{"KRF.xml", "<KRF><Cases/><Databases/></KRF>\n"});
    archives.push_back({"main-document-twice", ComposeZip(twice)});

    archives.push_back({"truncated", model.substr(0, model.size() * 2 / 3)});
    archives.push_back({"progressive-jpegs", ModelWithProgressiveJpegs()});

    std::vector<ZipEntry> toc = EntriesOf(model);
    EntryNamed(toc, std::string(kModelFolder) + "Database-TOC.xml").bBadCrc = true;
    archives.push_back({"toc-crc", ComposeZip(toc)});

    archives.push_back({"element-type-blob", ComposeZip(ModelWithEdit(std::string(kModelFolder) + "Elements/Elements0001.xml",
                                                                      "Type=\"Hexahedron\"", "Type=\"Blob\""))});
    archives.push_back({"element-type-empty", ComposeZip(ModelWithEdit(std::string(kModelFolder) + "Elements/Elements0001.xml",
                                                                       "Type=\"Hexahedron\"", "Type=\"\""))});
    archives.push_back({"result-mapping-bogus", ComposeZip(ModelWithEdit(std::string(kModelFolder) + "Results/Results0002.xml",
                                                                         "ResultMapping=\"Node\"",
                                                                         "ResultMapping=\"Bogus\""))});
    // Long lists that once took hundreds of bytes per row while opening (the
    // allocation tests hold the bound), small enough to be seeds.
    archives.push_back({"toc-20000-blocks", ModelWithLongList(true, 20000)});
    archives.push_back({"states-10000", ModelWithLongList(false, 10000)});
    // A vector whose values hold one float per item: its components and
    // length found no vectors to derive from.
    const std::string withVector = ModelArchive([](KRFxDatabase& db) {
        zvl::ref<KRFxResultValuesBlock> values = new KRFxResultValuesBlock(&db, 3);
        values->SetMapToBlockID(1);
        values->SetDimension(1);
        const float afValues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        return WriteOneStateResult(db, 3, "Velocity", KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES, 3) &&
               values->SetResults(afValues, 8, nullptr) && values->WriteBlock();
    });
    archives.push_back({"vector-values-of-one-float", withVector});
    // An element result (block 4, its positions in position values block
    // 1), its dimension edited: absent (its vectors are read) or 2.
    const std::string withElementResult = ModelArchive([](KRFxDatabase& db) {
        zvl::ref<KRFxPositionResultValuesBlock> values = new KRFxPositionResultValuesBlock(&db, 1);
        values->SetMapToBlockID(1);
        values->SetDimension(3);
        values->Allocate(1);
        return WriteOneStateResult(db, 4, "Marks", KRFEM_RESTYPE_ELEMENT, KRFEM_RESMAPPING_ELEMENT, 1) &&
               values->SetPosition(0, KRVectorFloat(0.5f, 0.5f, 0.5f), 0) &&
               values->Set3DResult(0, KRVectorFloat(1.0f, 0.0f, 0.0f), 0) &&
               values->SetVectorType(0, KR_VECTORTYPE_ARROW, 0) && values->WriteBlock();
    });
    const auto editedPositions = [&withElementResult](const std::string& to) {
        std::vector<ZipEntry> entries = EntriesOf(withElementResult);
        for (ZipEntry& e : entries)
        {
            const size_t uAt = e.data.find("Dimension=\"3\"");
            if (e.data.find("<PositionResultValues") != std::string::npos && uAt != std::string::npos)
                e.data.replace(uAt, 13, to);
        }
        return ComposeZip(entries);
    };
    archives.push_back({"position-dimension-2", editedPositions("Dimension=\"2\"")});
    archives.push_back({"position-dimension-absent", editedPositions("")});
    // A stored particle trace (item 7) whose state names its times (the
    // scalar values block 1) but no node block for its positions.
    archives.push_back({"trace-without-positions", ModelArchive([](KRFxDatabase& db) {
                            zvl::ref<KRFxPrecomputedItemBlock> item = new KRFxPrecomputedItemBlock(&db, 1);
                            item->SetItemType(KRFX_PRECOMPUTED_PARTICLETRACE);
                            item->SetItemID(7);
                            item->SetCaseID(1);
                            KRFxPrecomputedItemState* pState = new KRFxPrecomputedItemState;
                            pState->iStateID = 1;
                            pState->iTraceTimeResultBlockID = 1;
                            return item->AddState(pState) && item->WriteBlock();
                        })});
    std::vector<ZipEntry> zero = EntriesOf(model);
    ZipEntry& connects = EntryNamed(zero, std::string(kModelFolder) + "Elements/Elements0001-0001.dat");
    connects.data.replace(0, 4, std::string(4, '\0'));
    archives.push_back({"node-index-zero", ComposeZip(zero)});
    return archives;
}

} // namespace krfxhostile
