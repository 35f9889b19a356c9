#pragma once

// The parts of an office package kept as a folder (a template of the
// presentation or word-processor report, before it is zipped), as the
// package's relationships reach them. A part lies at its name below the
// folder ("/ppt/charts/chart1.xml"); its relationships in the part beside
// it in "_rels" ("/ppt/charts/_rels/chart1.xml.rels"), the package's own in
// "/_rels/.rels"; each relationship names its target relative to the
// source part's folder, or from the package's root when it begins with
// "/", unless it is external (TargetMode="External"). An embedded package
// (a workbook) may be kept as a folder of its own, zipped with the rest.
//
// krfreport cuts the chart out of its working copy of a template when the
// file has one state: the chart's frame goes from the slide or the
// document (KRTemplateCut.h), then the relationships that only the frame
// used go from the part's relationships (KRRemoveRelationships), and last
// every part that the package reached before and reaches no more, with its
// relationships and its content type (KRDropPartsNoLongerReached): the
// chart, its workbook and whatever else only they reached, and the default
// content type of an extension no part has any more. Nothing of the
// chart stays in the package, and nothing else goes.
//
// The texts are scanned as they are, not parsed: a relationship is a
// <Relationship .../> element, an attribute a name, "=", and a value in
// double or single quotes. Text that does not read so is left as it is.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

// The quoted value of an attribute whose name ends before uAt ("=" and the
// value may stand after blanks); false when no value follows there.
inline bool KRAttributeValueAfterName(const std::string& sText, size_t uAt, std::string* psValue)
{
    const auto skipBlanks = [&sText](size_t u) {
        while (u < sText.size() && std::isspace(static_cast<unsigned char>(sText[u])))
            ++u;
        return u;
    };
    size_t u = skipBlanks(uAt);
    if (u >= sText.size() || sText[u] != '=')
        return false;
    u = skipBlanks(u + 1);
    if (u >= sText.size() || (sText[u] != '"' && sText[u] != '\''))
        return false;
    const size_t uEnd = sText.find(sText[u], u + 1);
    if (uEnd == std::string::npos)
        return false;
    *psValue = sText.substr(u + 1, uEnd - u - 1);
    return true;
}

// The value of the attribute in a tag's text, "" when it has none.
inline std::string KRAttributeValue(const std::string& sTag, const std::string& sName)
{
    std::string sValue;
    for (size_t uAt = sTag.find(sName); uAt != std::string::npos; uAt = sTag.find(sName, uAt + 1))
        if (uAt > 0 && std::isspace(static_cast<unsigned char>(sTag[uAt - 1])) &&
            KRAttributeValueAfterName(sTag, uAt + sName.size(), &sValue))
            return sValue;
    return std::string();
}

struct KRRelationship
{
    std::string sId;
    std::string sTarget;
    bool bExternal = false;
    // The element's place in the text, its start tag to its end.
    size_t uStart = 0;
    size_t uEnd = 0;
};

// The relationships of a relationships part's text, in order.
inline std::vector<KRRelationship> KRRelationshipsIn(const std::string& sRels)
{
    std::vector<KRRelationship> relationships;
    const std::string sOpen = "<Relationship";
    for (size_t uAt = sRels.find(sOpen); uAt != std::string::npos; uAt = sRels.find(sOpen, uAt + 1))
    {
        const size_t uAfter = uAt + sOpen.size();
        if (uAfter >= sRels.size() || !std::isspace(static_cast<unsigned char>(sRels[uAfter])))
            continue;
        const size_t uTagEnd = sRels.find('>', uAfter);
        if (uTagEnd == std::string::npos)
            break;
        KRRelationship relationship;
        const std::string sTag = sRels.substr(uAt, uTagEnd - uAt);
        relationship.sId = KRAttributeValue(sTag, "Id");
        relationship.sTarget = KRAttributeValue(sTag, "Target");
        relationship.bExternal = KRAttributeValue(sTag, "TargetMode") == "External";
        relationship.uStart = uAt;
        relationship.uEnd = uTagEnd + 1;
        // An element with content ends with its end tag.
        if (sRels[uTagEnd - 1] != '/')
        {
            const size_t uClose = sRels.find("</Relationship>", uTagEnd);
            if (uClose != std::string::npos)
                relationship.uEnd = uClose + std::string("</Relationship>").size();
        }
        relationships.push_back(relationship);
    }
    return relationships;
}

// The relationship ids a part's text names: the values of its attributes
// in the relationships' namespace, which the kit's templates prefix "r:"
// (r:id, r:embed, r:link).
inline std::set<std::string> KRRelationshipIdsNamed(const std::string& sText)
{
    std::set<std::string> ids;
    for (size_t uAt = sText.find("r:"); uAt != std::string::npos; uAt = sText.find("r:", uAt + 1))
    {
        if (uAt == 0 || !std::isspace(static_cast<unsigned char>(sText[uAt - 1])))
            continue;
        size_t uName = uAt + 2;
        while (uName < sText.size() && std::isalnum(static_cast<unsigned char>(sText[uName])))
            ++uName;
        std::string sValue;
        if (uName > uAt + 2 && KRAttributeValueAfterName(sText, uName, &sValue) && !sValue.empty())
            ids.insert(sValue);
    }
    return ids;
}

// The relationships part's text without the relationships of those ids.
inline std::string KRRemoveRelationships(const std::string& sRels, const std::set<std::string>& ids)
{
    std::string sOut;
    size_t uFrom = 0;
    for (const KRRelationship& relationship : KRRelationshipsIn(sRels))
    {
        if (!ids.count(relationship.sId))
            continue;
        sOut.append(sRels, uFrom, relationship.uStart - uFrom);
        uFrom = relationship.uEnd;
        // The line the element stood on goes with it.
        if (uFrom < sRels.size() && sRels[uFrom] == '\n' && (sOut.empty() || sOut.back() == '\n' || sOut.back() == '>'))
            ++uFrom;
    }
    sOut.append(sRels, uFrom, std::string::npos);
    return sOut;
}

// The name of the part a relationship of the source part targets
// ("/ppt/slides/slide2.xml" and "../charts/chart1.xml" give
// "/ppt/charts/chart1.xml"); "" for a target that leaves the package. The
// package's own relationships have the source "".
inline std::string KRResolvePartName(const std::string& sSource, const std::string& sTarget)
{
    std::vector<std::string> segments;
    std::string sPath = sTarget;
    if (sPath.empty() || sPath[0] != '/')
        sPath = sSource.substr(0, sSource.find_last_of('/') + 1) + sPath;
    std::stringstream parts(sPath);
    std::string sSegment;
    while (std::getline(parts, sSegment, '/'))
    {
        if (sSegment.empty() || sSegment == ".")
            continue;
        if (sSegment == "..")
        {
            if (segments.empty())
                return std::string();
            segments.pop_back();
            continue;
        }
        segments.push_back(sSegment);
    }
    std::string sName;
    for (const std::string& s : segments)
        sName += "/" + s;
    return sName;
}

// The relationships part of a part ("" for the package's own).
inline std::string KRRelationshipsPartOf(const std::string& sPart)
{
    const size_t uSlash = sPart.find_last_of('/');
    if (sPart.empty() || uSlash == std::string::npos)
        return "/_rels/.rels";
    return sPart.substr(0, uSlash + 1) + "_rels/" + sPart.substr(uSlash + 1) + ".rels";
}

inline std::filesystem::path KRPartPath(const std::filesystem::path& package, const std::string& sPart)
{
    return package / std::filesystem::path(sPart.substr(sPart.empty() || sPart[0] != '/' ? 0 : 1));
}

// A file's text; "" when it cannot be read.
inline std::string KRPackageText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parts the package's relationships reach, from its own on, those of
// an embedded package kept as a folder included (without its insides).
inline std::set<std::string> KRReachableParts(const std::filesystem::path& package)
{
    std::set<std::string> reached;
    std::vector<std::string> toVisit = {std::string()};
    std::error_code error;
    while (!toVisit.empty())
    {
        const std::string sSource = toVisit.back();
        toVisit.pop_back();
        const std::filesystem::path rels = KRPartPath(package, KRRelationshipsPartOf(sSource));
        if (!std::filesystem::is_regular_file(rels, error))
            continue;
        for (const KRRelationship& relationship : KRRelationshipsIn(KRPackageText(rels)))
        {
            const std::string sPart = relationship.bExternal ? std::string()
                                                             : KRResolvePartName(sSource, relationship.sTarget);
            if (!sPart.empty() && reached.insert(sPart).second)
                toVisit.push_back(sPart);
        }
    }
    return reached;
}

// Writes the text over the file; false with the reason.
inline bool KRPackageWrite(const std::filesystem::path& file, const std::string& sText, std::string* psWhy)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << sText;
    out.close();
    if (!out)
    {
        *psWhy = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

// Takes the relationships of those ids out of the part's relationships;
// false with the reason when they cannot be written.
inline bool KRRemovePartRelationships(const std::filesystem::path& package, const std::string& sPart,
                                      const std::set<std::string>& ids, std::string* psWhy)
{
    const std::filesystem::path rels = KRPartPath(package, KRRelationshipsPartOf(sPart));
    std::error_code error;
    if (ids.empty() || !std::filesystem::is_regular_file(rels, error))
        return true;
    const std::string sText = KRPackageText(rels);
    const std::string sCut = KRRemoveRelationships(sText, ids);
    return sCut == sText || KRPackageWrite(rels, sCut, psWhy);
}

// The text without the empty elements of that name ("<Override") whose
// attribute's value is one of those given, each with the line end after it.
inline std::string KRRemoveEmptyElements(const std::string& sText, const std::string& sOpen, const std::string& sAttribute,
                                         const std::set<std::string>& values)
{
    std::string sOut;
    size_t uFrom = 0;
    for (size_t uAt = sText.find(sOpen); uAt != std::string::npos; uAt = sText.find(sOpen, uAt + 1))
    {
        const size_t uEnd = sText.find('>', uAt);
        if (uEnd == std::string::npos)
            break;
        if (!values.count(KRAttributeValue(sText.substr(uAt, uEnd - uAt), sAttribute)))
            continue;
        sOut.append(sText, uFrom, uAt - uFrom);
        uFrom = uEnd + 1;
        if (uFrom < sText.size() && sText[uFrom] == '\n')
            ++uFrom;
    }
    sOut.append(sText, uFrom, std::string::npos);
    return sOut;
}

// The extension of a name, without its dot, in small letters ("" for
// none).
inline std::string KRPartExtension(const std::string& sName)
{
    const size_t uDot = sName.find_last_of("./");
    if (uDot == std::string::npos || sName[uDot] != '.')
        return std::string();
    std::string sExtension = sName.substr(uDot + 1);
    for (char& c : sExtension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sExtension;
}

// Removes every part of reachedBefore that the package reaches no more,
// with its relationships, its content type's override, and the default
// content type of its extension when no part left has that extension;
// false with the reason when the package cannot be changed.
inline bool KRDropPartsNoLongerReached(const std::filesystem::path& package, const std::set<std::string>& reachedBefore,
                                       std::string* psWhy)
{
    const std::set<std::string> reached = KRReachableParts(package);
    std::set<std::string> dropped;
    std::set_difference(reachedBefore.begin(), reachedBefore.end(), reached.begin(), reached.end(),
                        std::inserter(dropped, dropped.end()));
    std::error_code error;
    std::set<std::string> droppedExtensions;
    for (const std::string& sPart : dropped)
    {
        std::filesystem::remove_all(KRPartPath(package, sPart), error);
        if (!error)
            std::filesystem::remove(KRPartPath(package, KRRelationshipsPartOf(sPart)), error);
        if (error)
        {
            *psWhy = KRPartPath(package, sPart).string() + ": cannot be removed: " + error.message();
            return false;
        }
        droppedExtensions.insert(KRPartExtension(sPart));
    }
    const std::filesystem::path types = package / "[Content_Types].xml";
    if (dropped.empty() || !std::filesystem::is_regular_file(types, error))
        return true;
    // An extension another part still has keeps its default.
    for (std::filesystem::recursive_directory_iterator it(package, error), end; !error && it != end; it.increment(error))
        droppedExtensions.erase(KRPartExtension(it->path().filename().string()));
    const std::string sTypes = KRPackageText(types);
    const std::string sOut = KRRemoveEmptyElements(KRRemoveEmptyElements(sTypes, "<Override", "PartName", dropped),
                                                   "<Default", "Extension", droppedExtensions);
    return sOut == sTypes || KRPackageWrite(types, sOut, psWhy);
}
