#pragma once

// Archives for the data interface tests, written with the archive and
// database layers: databases with test blocks, cases naming them, optional
// password, on disk and loaded into memory.

#include "../KRFx/KRFxDatabaseTestSupport.h"

#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include <string>
#include <vector>

namespace krfxtest {

struct InterfaceCaseSpec
{
    int iID;
    const char* pszName;
    int iDatabaseID;          // -1: the case names no database
    std::string body;         // children of the case document
    std::string attributes;   // extra attributes of the case root, e.g. Properties="P.xml"
};

struct InterfaceArchiveSpec
{
    // Database IDs with one nodes block each; the ones in aiWithFeatures also
    // hold a precomputed item, those in aiBroken have a table of contents
    // whose block cannot be made.
    std::vector<int> aiDatabases;
    std::vector<int> aiWithFeatures;
    std::vector<int> aiBroken;
    std::vector<InterfaceCaseSpec> cases;
    // Extra entries: path and text.
    std::vector<std::pair<std::string, std::string>> entries;
    const char* pszPassword = nullptr;
};

// One legacy property group: class token, ID, context items (empty: none
// written) and the "Property" elements as (token, value) pairs.
struct LegacyGroupSpec
{
    const char* classToken;
    int iID;
    std::vector<int> context;
    std::vector<std::pair<const char*, std::string>> values;
};

// The legacy property document of a case holding the groups.
inline std::string LegacyGroupsDocument(const std::vector<LegacyGroupSpec>& groups)
{
    std::string text = "<KRPropertyGroupAPICollection>";
    for (const LegacyGroupSpec& g : groups)
    {
        text += std::string("<KRPropertyGroupAPI KRClassType=\"") + g.classToken + "\" ID=\"" + std::to_string(g.iID) +
                "\">";
        if (!g.context.empty())
        {
            text += "<Contextlist>";
            for (int c : g.context) text += "<i>" + std::to_string(c) + "</i>";
            text += "</Contextlist>";
        }
        for (const auto& v : g.values) text += std::string("<Property ID=\"") + v.first + "\" Value=\"" + v.second + "\"/>";
        text += "</KRPropertyGroupAPI>";
    }
    return text + "</KRPropertyGroupAPICollection>";
}

inline bool KRFxSpecHas(const std::vector<int>& aiIDs, int iID)
{
    return std::find(aiIDs.begin(), aiIDs.end(), iID) != aiIDs.end();
}

inline void WriteInterfaceArchive(const std::string& path, const InterfaceArchiveSpec& spec)
{
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    if (spec.pszPassword)
    {
        ASSERT_TRUE(access.SetPassword(K(spec.pszPassword)));
    }
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    for (int iID : spec.aiDatabases)
    {
        KRFxDatabase db(&access);
        ASSERT_TRUE(db.Create(K("Model " + std::to_string(iID)), iID, K(""), KRFEM_SIMULATION_STRUCTURAL,
                              KRFEM_SOLUTION_STATIC, K("")));
        zvl::ref<TestIntBlock> nodes = new TestIntBlock(&db, 1);
        nodes->m_aiValues.AddGrow(iID);
        ASSERT_TRUE(nodes->WriteBlock());
        if (KRFxSpecHas(spec.aiWithFeatures, iID))
        {
            zvl::ref<TestIntBlock> item = new TestIntBlock(&db, 1, KRFX_BLOCK_PRECOMPUTED_ITEM);
            ASSERT_TRUE(item->WriteBlock());
        }
        ASSERT_TRUE(db.WriteTOC());
        if (KRFxSpecHas(spec.aiBroken, iID))
        {
            char szFolder[32];
            std::snprintf(szFolder, sizeof(szFolder), "Database%.3d", iID);
            ASSERT_TRUE(WriteText(access, std::string(szFolder) + "\\Database-TOC.xml",
                                  "<DatabaseTOC DatabaseID=\"" + std::to_string(iID) +
                                      "\"><Nodes ID=\"-2\" File=\"a\"/></DatabaseTOC>",
                                  true));
        }
    }
    for (const InterfaceCaseSpec& c : spec.cases)
    {
        char szFolder[32];
        std::snprintf(szFolder, sizeof(szFolder), "Case%.3d", c.iID);
        std::string text = "<Case ID=\"" + std::to_string(c.iID) + "\" Name=\"" + c.pszName + "\" Folder=\"" +
                           szFolder + "\"";
        if (c.iDatabaseID >= 0) text += " DatabaseID=\"" + std::to_string(c.iDatabaseID) + "\"";
        text += " " + c.attributes + ">" + c.body + "</Case>";
        // Registered from its attributes, then rewritten with its content.
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Case"), -1, zvl::String("ns"));
        pRoot->setAttributeString(zvl::String("ID"), zvl::String(std::to_string(c.iID).c_str()));
        pRoot->setAttributeString(zvl::String("Name"), zvl::String(c.pszName));
        pRoot->setAttributeString(zvl::String("Folder"), zvl::String(szFolder));
        if (c.iDatabaseID >= 0)
            pRoot->setAttributeString(zvl::String("DatabaseID"), zvl::String(std::to_string(c.iDatabaseID).c_str()));
        ASSERT_TRUE(access.AddCase(doc.p(), false));
        ASSERT_TRUE(WriteText(access, std::string(szFolder) + "\\Case.xml", text, true));
    }
    for (const auto& entry : spec.entries)
    {
        ASSERT_TRUE(WriteText(access, entry.first, entry.second, true));
    }
    ASSERT_TRUE(access.Close());
}

// The archive of the interface tests: databases 1 (plain), 2 (with a
// precomputed feature) and 3 (unparsable); cases 1 and 2 on database 1, 3 on
// database 2, 4 on the broken database, 5 on a missing database and 6 on none.
inline InterfaceArchiveSpec StandardInterfaceArchive()
{
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1, 2, 3};
    spec.aiWithFeatures = {2};
    spec.aiBroken = {3};
    spec.cases = {{1, "First", 1, "<Description>Desc.txt</Description>", ""},
                  {2, "Second", 1, "", ""},
                  {3, "Third", 2, "", ""},
                  {4, "Broken", 3, "", ""},
                  {5, "Lost", 9, "", ""},
                  {6, "Loose", -1, "", ""}};
    spec.entries = {{"Case001\\Desc.txt", std::string("About the first case", 21)}}; // with the terminator
    return spec;
}

inline zvl::ref<KRFxZipMemFile> LoadIntoMemory(const std::string& path)
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    EXPECT_TRUE(mem->Load(K(path)));
    return mem;
}

} // namespace krfxtest
