#pragma once

// Support for the situation and browser tests: temporary paths, a
// situation holding every kind of value, a comparison of property-set
// collections, and zip archives of the zipped format written through the
// archive access with cases, descriptions, snapshots and user files.

#include "../UgTestSupport.h"

#include "qlnUgDataElementSet.h"
#include "qlnUgSituation.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUtils.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFx/KROKRFxAccess.h"

#include "QlnTestSupport.h"
#include "qlnConvert.h"
#include "qlnImage.h"
#include "qlnPropertyConvert.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include "zvlFileSystem.h"
#include "zvlVariant.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ugsit {

inline std::string TempPath(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

inline KRString K(const std::string& text)
{
    return KRZvlConvertApi::toKRString(zvl::String::fromUtf8(text.c_str()));
}

inline std::string BytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of an element-set data file holding the values.
inline std::string SetData(const std::vector<int32_t>& values)
{
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(int32_t));
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A new zip archive of the entries (name, bytes), written through the
// archive access; false when any step fails.
inline bool WriteEntries(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::remove(path.c_str());
    KRFxAccess access;
    if (!access.Open(K(path), KR_ZIP_CREATE)) return false;
    bool written = true;
    for (const auto& entry : entries)
        written = access.WriteDataRaw(K(entry.first), entry.second.data(), unsigned(entry.second.size()), true) &&
                  written;
    return access.Close() && written;
}

// The sets hold the public values; the tests spell and compare the
// framework's, which the documents write.
inline qln::Variant SitQ(const zvl::Variant& v)
{
    return qln::PropertyConvert::toVariant(v);
}

inline zvl::Variant SitZ(const qln::Variant& v)
{
    return qln::PropertyConvert::toZvlVariant(v);
}

inline std::string Text(const zvl::String& s)
{
    return qln::Convert::toStr(s).toStdString();
}

// One value as text for comparisons: type number and the value's digits.
inline std::string Describe(const zvl::Variant& v)
{
    std::string out = std::to_string(static_cast<int>(v.type())) + ":";
    switch (v.type())
    {
    case zvl::Variant::INT: return out + std::to_string(v.getInt());
    case zvl::Variant::UINT: return out + std::to_string(v.getUInt());
    case zvl::Variant::DOUBLE: return out + std::to_string(v.getDouble());
    case zvl::Variant::FLOAT: return out + std::to_string(v.getFloat());
    case zvl::Variant::BOOL: return out + (v.getBool() ? "true" : "false");
    case zvl::Variant::STRING: return out + Text(v.getString());
    case zvl::Variant::ARRAY:
    {
        out += "[";
        for (const zvl::Variant& item : v.arrayItems()) out += Describe(item) + ",";
        return out + "]";
    }
    default: return out;
    }
}

// The sets of a collection, one line per key, in order.
inline std::vector<std::string> Lines(const qln::PropertySetCollection& collection)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < collection.count(); ++i)
    {
        const qln::PropertySet* set = collection.propertySet(i);
        lines.push_back("set " + set->classType().toStdString());
        for (size_t k = 0; k < set->allKeys().size(); ++k)
            lines.push_back(set->allKeys()[k].toStdString() + "=" + Describe(SitZ(set->allValues()[k])));
    }
    return lines;
}

// A picture whose every pixel differs from its neighbours slowly (JPEG
// keeps such pictures within a few levels).
inline qln::PtrRef<qln::Image> Gradient(unsigned int width, unsigned int height)
{
    qln::PtrRef<qln::Image> image = new qln::Image(width, height);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            image->setPixel(x, y, static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height), 128,
                            255);
    return image;
}

// A situation with every property value type, texts that need escaping,
// user data, three element sets (empty, negative id, several items) and a
// snapshot.
inline qln::PtrRef<qln::ug::Situation> RichSituation()
{
    using zvl::Variant;
    qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
    situation->setName("Name <&> \"quoted\" 'single'");
    situation->setDescription("Line one\nline two & <three>");
    situation->setSourceModelFile("/models/a&b.krfx");
    qln::PtrRef<qln::PropertySetCollection> collection = new qln::PropertySetCollection;
    qln::PtrRef<qln::PropertySet> all = new qln::PropertySet("scalar_settings");
    all->setValue("int", SitQ(Variant(-42)));
    all->setValue("uint", SitQ(Variant(4000000000u)));
    all->setValue("double", SitQ(Variant(1.0 / 3.0)));
    all->setValue("big", SitQ(Variant(1e21)));
    all->setValue("float", SitQ(Variant(1234567.0f)));
    all->setValue("bool", SitQ(Variant(true)));
    all->setValue("vec", SitQ(Variant(zvl::Vec3d(0.1, -2.5e-7, 3.0))));
    all->setValue("color", SitQ(Variant(zvl::Color3f(0.1f, 0.5f, 1.0f))));
    all->setValue("text", SitQ(Variant(zvl::String::fromUtf8("a < b && c > \"d\" \xc3\xa4"))));
    all->setValue("invalid", SitQ(Variant()));
    all->setValue("empty", SitQ(Variant(std::vector<Variant>{})));
    all->setValue("array", SitQ(Variant(std::vector<Variant>{Variant(1), Variant(2.5), Variant("x"),
                                                       Variant(std::vector<Variant>{Variant(3)})})));
    collection->addPropertySet(all.p());
    collection->addPropertySet(new qln::PropertySet("camera"));
    situation->setPropertyCollection(collection.p());
    situation->setUserData("key <1>", "value & \"2\"");
    situation->setUserData("a", "first");

    qln::PtrRef<qln::ug::DataElementSet> empty = new qln::ug::DataElementSet(3);
    qln::PtrRef<qln::ug::DataElementSet> negative = new qln::ug::DataElementSet(-5);
    negative->addItem(qln::ug::DataElementSetItem(1, 2, 3));
    qln::PtrRef<qln::ug::DataElementSet> several = new qln::ug::DataElementSet(12);
    for (size_t i = 0; i < 100; ++i) several->addItem(qln::ug::DataElementSetItem(static_cast<int>(i % 3), 7, i * 11));
    situation->addElementSet(empty.p());
    situation->addElementSetInfo(qln::ug::SetInfo(3, "empty", "no items"));
    situation->addElementSet(negative.p());
    situation->addElementSetInfo(qln::ug::SetInfo(-5, "negative <id>", "minus & sign"));
    situation->addElementSet(several.p());
    situation->addElementSetInfo(qln::ug::SetInfo(12, "several", ""));
    situation->setSnapshot(Gradient(64, 48).p());
    return situation;
}

// A case of a test archive.
struct BrowserCase
{
    int id;
    std::string name;
    // Empty: the case document names no description.
    std::string description;
    // "jpg", "raw" or empty for none.
    std::string snapshot;
};

// A zipped-format archive as the archive access writes it: a main document
// with one database and the cases, a case document per case naming its
// description and snapshot, the user entries (name to text) and, with
// legacy set, the older "Properties.xml" of the first case; with a password
// every entry is encrypted.
inline std::string WriteBrowserArchive(const std::string& name, const std::vector<BrowserCase>& cases,
                                       const std::map<std::string, std::string>& entries = {}, bool legacy = false,
                                       bool exportTime = true, const char* password = nullptr)
{
    const std::string path = TempPath(name + ".krfx");
    std::remove(path.c_str());
    KRFxAccess access;
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
    if (password)
    {
        EXPECT_TRUE(access.SetPassword(K(password)));
    }
    KRSystemTime time{2024, 3, 9, 7, 5, 4, 0};
    zvl::ref<zvl::XmlDocument> main = KRFxAccess::CreateMainDocument(K("tests"), &time);
    if (!exportTime)
    {
        zvl::XmlElement* fileInfo = main->getRootElement(zvl::String("KRF"))->firstChildElement(zvl::String("FileInfo"));
        EXPECT_TRUE(fileInfo->removeChildElement(fileInfo->firstChildElement(zvl::String("ExportDate"))));
    }
    zvl::XmlElement* databases = KRFxAccess::GetDatabaseRoot(main.p());
    zvl::XmlElement* database = databases->addChildElement(zvl::String("Database"), zvl::String());
    database->setAttributeString(zvl::String("ID"), zvl::String("1"));
    database->setAttributeString(zvl::String("Name"), zvl::String("The database"));
    database->setAttributeString(zvl::String("Folder"), zvl::String("Database001"));
    zvl::XmlElement* caseRoot = KRFxAccess::GetCaseRoot(main.p());
    int folderIndex = 0;
    for (const BrowserCase& c : cases)
    {
        const std::string folder = "Case" + std::to_string(++folderIndex);
        zvl::XmlElement* entry = caseRoot->addChildElement(zvl::String("Case"), zvl::String());
        entry->setAttributeInt(zvl::String("ID"), c.id);
        entry->setAttributeString(zvl::String("Name"), zvl::String::fromUtf8(c.name.c_str()));
        entry->setAttributeString(zvl::String("DatabaseID"), zvl::String("1"));
        entry->setAttributeString(zvl::String("Folder"), zvl::String(folder.c_str()));
        entry->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
        zvl::ref<zvl::XmlDocument> caseDoc = zvl::XmlDocument::create();
        zvl::XmlElement* root = caseDoc->createRootElement(zvl::String("Case"), c.id, zvl::String());
        if (!c.description.empty())
        {
            root->addChildElement(zvl::String("Description"), zvl::String("Description.html"));
            EXPECT_TRUE(access.WriteDataString(K(folder + "\\Description.html"), K(c.description)));
        }
        if (!c.snapshot.empty())
        {
            const std::string entryName = "Snapshot." + c.snapshot;
            root->addChildElement(zvl::String("Snapshot"), zvl::String(entryName.c_str()));
            KRRGBImage image;
            std::vector<unsigned char> rgb(16 * 8 * 3);
            for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(c.id * 10 + i % 7);
            EXPECT_TRUE(image.SetRGBData(rgb.data(), 16, 8));
            EXPECT_TRUE(access.WriteImage(K(folder + "\\" + entryName), image));
        }
        EXPECT_TRUE(access.WriteXmlFile(K(folder + "\\Case.xml"), *caseDoc, true));
        if (legacy && folderIndex == 1)
        {
            EXPECT_TRUE(access.WriteDataString(K(folder + "\\Properties.xml"), K("<x/>")));
        }
    }
    EXPECT_TRUE(access.WriteMainDocumentFile(*main));
    for (const auto& e : entries) EXPECT_TRUE(access.WriteDataString(K(e.first), K(e.second)));
    EXPECT_TRUE(access.Close());
    return path;
}

} // namespace ugsit
