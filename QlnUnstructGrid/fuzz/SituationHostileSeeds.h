#pragma once

// The hostile situation archives kept as seeds of the situation harnesses
// (SituationSeedWriter writes each as an archive, SituationImportSeedWriter
// exports them together): documents that once reached an assertion (no
// version, no collection, a set without id, vector texts of the wrong
// count) and snapshots that once took hundreds of megabytes (a JPEG header
// of 8192 x 8192 over the data of 16 x 8, an entry of no JPEG inflating to
// megabytes, a PNG one column wider than a snapshot may be), and a
// property set of thousands of keys, once read in time growing with their
// square; progressive snapshots that decoded for a minute (30,000 scans) or
// past the scan limit, and two hundred element sets naming one data block
// of 12 MB, once read for each (2.4 GB). Each archive stays below the
// harnesses' 64 KiB input limit.

#include "DataModel/KROImage.h"
#include "Foundation/KROString.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxImageJpeg.h"

#include "qlnImage.h"
#include "qlnImageIoPng.h"

#include "JpegTestPictures.h"

#include "zvlArray.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace sitseeds {

using Entries = std::vector<std::pair<std::string, std::string>>;

struct HostileSituation
{
    const char* name;
    Entries entries;
};

// An archive of the entries, as a forged situation archive holds them.
inline bool WriteArchive(const std::string& path, const Entries& entries)
{
    std::remove(path.c_str());
    KRFxAccess access;
    if (!access.Open(KRString(path.c_str()), KR_ZIP_CREATE)) return false;
    bool written = true;
    for (const auto& entry : entries)
        written = access.WriteDataRaw(KRString(entry.first.c_str()), entry.second.data(),
                                      static_cast<unsigned int>(entry.second.size()), true) &&
                  written;
    return access.Close() && written;
}

// The bytes of a file, which is removed.
inline std::string TakeFile(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
    }
    std::remove(path.c_str());
    return bytes;
}

// A 16 x 8 JPEG whose frame header says 8192 x 8192.
inline std::string ForgedJpeg()
{
    KRRGBImage image;
    zvl::Array<unsigned char> jpeg;
    if (!image.Alloc(16, 8, true) || !KRFxImageJpeg::saveImageToMemory(&image, &jpeg)) return std::string();
    std::string bytes(reinterpret_cast<const char*>(jpeg.ptr()), jpeg.size());
    const size_t sof = bytes.find("\xFF\xC0");
    if (sof != std::string::npos) bytes.replace(sof + 5, 4, std::string("\x20\x00\x20\x00", 4));
    return bytes;
}

// A dark PNG one column wider than a snapshot may be: small, yet bytes
// enough to inflate to its pixels. Written through a file of the scratch
// folder.
inline std::string WidePng(const std::string& scratch)
{
    const std::string path = scratch + "/.wide-snapshot.png";
    qln::Image picture(4097, 4096);
    if (!qln::ImageIoPng::saveImage(picture, path.c_str())) return std::string();
    return TakeFile(path);
}

// An element-set document of count sets that all name one data block.
inline std::string SetsNamingOneBlock(int count)
{
    std::string text = "<ElementSets>";
    for (int i = 1; i <= count; ++i)
        text += "<ElementSet id=\"" + std::to_string(i) + "\"><File itemCount=\"1\">ElementSetData1.dat</File>"
                "</ElementSet>";
    return text + "</ElementSets>";
}

// A situation document whose one property set holds many keys.
inline std::string ManyKeys(int keys)
{
    std::string text = "<Situation version=\"1\"><PropertySetCollection><PropertySet classType=\"s\">";
    for (int k = 0; k < keys; ++k)
        text += "<PropertyKey name=\"k" + std::to_string(k) + "\" type=\"INT\">" + std::to_string(k) + "</PropertyKey>";
    return text + "</PropertySet></PropertySetCollection></Situation>";
}

inline std::vector<HostileSituation> HostileSituations(const std::string& scratch)
{
    const std::string body = "<Situation version=\"1\"><Name>hostile</Name><PropertySetCollection/></Situation>";
    const std::string sets = "<ElementSets><ElementSet><Name>no id</Name><File itemCount=\"1\">ElementSetData1.dat</File>"
                             "</ElementSet><ElementSet id=\"-1\"><File itemCount=\"1\">ElementSetData1.dat</File>"
                             "</ElementSet></ElementSets>";
    const std::string item("\1\0\0\0\2\0\0\0\3\0\0\0", 12);
    const std::string vectors =
        "<Situation version=\"1\"><PropertySetCollection><PropertySet classType=\"s\">"
        "<PropertyKey name=\"v\" type=\"VEC3D\">1 2</PropertyKey><PropertyKey name=\"w\" type=\"VEC3D\">1 2 3 4"
        "</PropertyKey><PropertyKey name=\"c\" type=\"COLOR3F\">0.5</PropertyKey><PropertyKey name=\"a\" "
        "type=\"ARRAY\"><ArrayKey type=\"COLOR3F\"></ArrayKey></PropertyKey></PropertySet></PropertySetCollection>"
        "</Situation>";
    return {
        {"hostile-no-version.zip", {{"Situation.xml", "<Situation><PropertySetCollection/></Situation>"}}},
        {"hostile-no-collection.zip", {{"Situation.xml", "<Situation version=\"1\"><Name>x</Name></Situation>"}}},
        {"hostile-set-without-id.zip", {{"Situation.xml", body}, {"ElementSets.xml", sets}, {"ElementSetData1.dat", item}}},
        {"hostile-vector-texts.zip", {{"Situation.xml", vectors}}},
        {"hostile-snapshot-8192.zip", {{"Situation.xml", body}, {"Snapshot.png", ForgedJpeg()}}},
        {"hostile-snapshot-not-jpeg.zip",
         {{"Situation.xml", body}, {"Snapshot.png", "not a jpeg" + std::string(4u << 20, '\0')}}},
        {"hostile-snapshot-wide-png.zip", {{"Situation.xml", body}, {"Snapshot.png", WidePng(scratch)}}},
        {"hostile-many-keys.zip", {{"Situation.xml", ManyKeys(6000)}}},
        {"hostile-snapshot-30000-scans.zip",
         {{"Situation.xml", body}, {"Snapshot.png", jpegtest::Jpeg({4096, 4096, 0x11, true, 30000, 0, 0})}}},
        {"hostile-snapshot-257-scans.zip",
         {{"Situation.xml", body}, {"Snapshot.png", jpegtest::Jpeg({1024, 1024, 0x11, true, 257, 6144, 0})}}},
        {"hostile-sets-naming-one-block.zip",
         {{"Situation.xml", body},
          {"ElementSets.xml", SetsNamingOneBlock(200)},
          {"ElementSetData1.dat", std::string(12000000, '\0')}}},
    };
}

} // namespace sitseeds
