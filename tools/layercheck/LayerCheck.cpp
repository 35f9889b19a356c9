// The layer check. Strategy: one walk over the tree collects every source
// file by its path below the top folder; each file's quoted includes are then
// resolved against that set alone (no file system calls per include), so the
// whole tree is checked in well under a second. The layer of a file is looked
// up once per folder.

#include "LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace layercheck {

namespace {

std::vector<std::string> splitWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Gives back an empty string for text of blanks only. The carriage return is in the set so that a
// list saved with CRLF line ends reads the same, since getline leaves it at the end of the line.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool isSourceFile(const fs::path& path)
{
    // Extensions compare with their case, and a file with any other extension never enters the set
    // of known files, so an include of it resolves to nothing and is passed over.
    static const std::set<std::string> s_extensions = {".h", ".hpp", ".c", ".cc", ".cpp"};
    return s_extensions.count(path.extension().string()) != 0;
}

// Build trees and hidden folders (.git) hold no sources of the kit.
bool isSkippedFolder(const fs::path& relative)
{
    const std::string name = relative.filename().string();
    if (!name.empty() && name[0] == '.')
        return true;
    // Only a folder directly below the top is skipped for its name, and a prefix is enough: build
    // and build-debug are left out, while Low/build is walked like any other folder.
    return !relative.has_parent_path() && name.rfind("build", 0) == 0;
}

// The header named by a quoted include on this line, or empty.
std::string quotedInclude(const std::string& line)
{
    // Blanks may stand before and after the hash. For two blanks, a hash, two blanks, then include
    // "Model/Part.h", i goes from 2 (the hash) to 5 (the word) to 13 (the opening quote), and the
    // text between the quotes is returned. An include in angle brackets stops at the quote test
    // and gives an empty string.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return std::string();
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return std::string();
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"')
        return std::string();
    const size_t end = line.find('"', i + 1);
    if (end == std::string::npos)
        return std::string();
    return line.substr(i + 1, end - i - 1);
}

// Which layer holds a file, folder by folder.
class LayerMap
{
public:
    explicit LayerMap(const LayerList& list) : m_list(list) {}

    // The layer index of the file's folder, -1 when no layer holds it.
    int layerOf(const std::string& file)
    {
        const auto slash = file.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash);
        // The answer depends on the folder alone, so it is kept per folder; -1 is kept too, and a
        // folder outside all layers is searched for once as well.
        const auto found = m_byFolder.find(folder);
        if (found != m_byFolder.end())
            return found->second;
        const int layer = lookUp(folder);
        m_byFolder.emplace(folder, layer);
        return layer;
    }

private:
    int lookUp(const std::string& folder) const
    {
        // The slash closing both the path and each entry makes the match end at a whole folder
        // name: Low/Base holds Low/Base/Math but not Low/Baseline. A file directly in the top
        // folder gives the path "/", which no plain entry matches.
        const std::string path = folder + "/";
        int best = -1;
        size_t bestLength = 0;
        for (size_t l = 0; l < m_list.layers.size(); ++l)
        {
            for (const std::string& entry : m_list.layers[l].folders)
            {
                if (entry.rfind("*/", 0) == 0)
                {
                    // A named folder anywhere in the path; it wins over any
                    // plain folder.
                    const std::string component = "/" + entry.substr(2) + "/";
                    if (("/" + path).find(component) != std::string::npos)
                        return static_cast<int>(l);
                    continue;
                }
                const std::string prefix = entry + "/";
                // The longest prefix wins regardless of list order: with Low and Low/Base both
                // listed, a file in Low/Base goes to the layer of Low/Base, as 9 characters beat
                // 4.
                if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength)
                {
                    best = static_cast<int>(l);
                    bestLength = prefix.size();
                }
            }
        }
        return best;
    }

    // Held by reference, so the list must outlive the map and stay unchanged while it is used;
    // otherwise the kept indexes no longer fit.
    const LayerList& m_list;
    std::unordered_map<std::string, int> m_byFolder;
};

} // namespace

LayerList parseLayerList(std::istream& in, const std::string& listName, std::vector<Finding>* pFaults)
{
    LayerList list;
    std::map<std::string, int> folderLines;
    std::set<std::string> layerNames;
    // A fault never stops the reading, so one pass reports all of them; with a null pFaults they
    // are dropped.
    auto fault = [&](int line, const std::string& message) {
        if (pFaults)
            pFaults->push_back(Finding{listName, line, message});
    };
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text))
    {
        ++lineNumber;
        // A hash starts a comment anywhere in the line, even inside the reason of an exception.
        // Without one, find gives npos and substr keeps the whole line.
        const std::string line = trimmed(text.substr(0, text.find('#')));
        if (line.empty())
            continue;
        std::vector<std::string> words = splitWords(line);
        const std::string keyword = words.front();
        words.erase(words.begin());
        if (keyword == "roots")
        {
            // Several roots lines add up, and their order is the order of the search.
            list.roots.insert(list.roots.end(), words.begin(), words.end());
        }
        else if (keyword == "layer")
        {
            if (words.size() < 2)
            {
                fault(lineNumber, "a layer needs a name and at least one folder");
                continue;
            }
            Layer layer{words.front(), std::vector<std::string>(words.begin() + 1, words.end())};
            // A layer named twice is reported but still added, so its folders take part in the
            // duplicate test below.
            if (!layerNames.insert(layer.name).second)
                fault(lineNumber, "layer " + layer.name + " is named twice");
            for (const std::string& folder : layer.folders)
            {
                // emplace keeps the first entry, so each repeat is reported against the line that
                // named the folder first, even when that is the same line.
                const auto earlier = folderLines.emplace(folder, lineNumber);
                if (!earlier.second)
                    fault(lineNumber, "folder " + folder + " is already in the layer of line " +
                                          std::to_string(earlier.first->second));
            }
            // The position in this vector is the height of the layer: checkTree compares these
            // indexes, so the list must run from the lowest layer up.
            list.layers.push_back(std::move(layer));
        }
        else if (keyword == "allow")
        {
            const auto dashes = std::find(words.begin(), words.end(), "--");
            // The dashes must be the third word with at least one word after them. In "allow a.cpp
            // b.h -- why" they stand at index 2 and pass; a missing header or a missing reason
            // fails. Paths therefore cannot contain blanks.
            if (dashes == words.end() || dashes - words.begin() != 2 || dashes + 1 == words.end())
            {
                fault(lineNumber, "an exception reads: allow <file> <header> -- <reason>");
                continue;
            }
            std::string reason;
            for (auto w = dashes + 1; w != words.end(); ++w)
                reason += (reason.empty() ? "" : " ") + *w;
            list.exceptions.push_back(Exception{words[0], words[1], reason, lineNumber});
        }
        else
        {
            fault(lineNumber, "unknown keyword \"" + keyword + "\" (roots, layer or allow)");
        }
    }
    return list;
}

std::vector<Finding> checkTree(const LayerList& list, const fs::path& top)
{
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it)
    {
        // Paths are kept relative to the top and later written with forward slashes, the form the
        // layer list uses, so that both compare as plain strings.
        const fs::path relative = it->path().lexically_relative(top);
        if (it->is_directory())
        {
            // Only stops the descent into this folder; the walk goes on with its neighbours.
            if (isSkippedFolder(relative))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && isSourceFile(relative))
            files.push_back(relative.generic_string());
    }
    // The order of a directory walk is unspecified; sorting makes the findings come out the same
    // on every run.
    std::sort(files.begin(), files.end());
    const std::unordered_set<std::string> known(files.begin(), files.end());

    auto resolve = [&](const std::string& file, const std::string& header) -> std::string {
        const fs::path here = fs::path(file).parent_path() / header;
        // Normalising is needed because the lookup compares text: from Low/Base,
        // "../tests/Base/VectorTest.cpp" must become Low/tests/Base/VectorTest.cpp to be found
        // among the known files.
        std::string candidate = here.lexically_normal().generic_string();
        if (known.count(candidate))
            return candidate;
        for (const std::string& root : list.roots)
        {
            candidate = (fs::path(root) / header).lexically_normal().generic_string();
            if (known.count(candidate))
                return candidate;
        }
        return std::string();
    };

    std::map<std::pair<std::string, std::string>, const Exception*> exceptions;
    // The map and the set of used entries point into list.exceptions, so that vector must not
    // change during the check. When two entries name the same pair, the later one takes the place
    // of the earlier, which then ends up reported as matching nothing.
    for (const Exception& exception : list.exceptions)
        exceptions[{exception.file, exception.header}] = &exception;
    std::set<const Exception*> used;

    LayerMap layers(list);
    std::vector<Finding> findings;
    for (const std::string& file : files)
    {
        const int from = layers.layerOf(file);
        if (from < 0)
        {
            findings.push_back(Finding{file, 0, "in no layer: name its folder in the layer list"});
            continue;
        }
        std::ifstream in(top / file);
        std::string line;
        int lineNumber = 0;
        while (std::getline(in, line))
        {
            ++lineNumber;
            // Lines are read as plain text without preprocessing, so an include inside any #if
            // branch counts.
            const std::string header = quotedInclude(line);
            if (header.empty())
                continue;
            const std::string target = resolve(file, header);
            if (target.empty())
                continue;
            const int to = layers.layerOf(target);
            // Passes the own layer and the lower ones, and also a target in no layer, whose index
            // is -1: that file is in the list of files itself and is reported there once instead
            // of at each include of it.
            if (to <= from)
                continue;
            // The key holds the resolved path, not the header as spelled in the include, so one
            // entry covers each spelling that leads to the same file.
            const auto allowed = exceptions.find({file, target});
            if (allowed != exceptions.end())
            {
                used.insert(allowed->second);
                continue;
            }
            findings.push_back(Finding{file, lineNumber,
                                       "upward include of \"" + header + "\": layer " + list.layers[from].name +
                                           " includes layer " + list.layers[to].name + ", which lies above it"});
        }
    }
    // Runs after all files, when the set of used entries is complete. An entry also counts as
    // unmatched when its file is gone or its include no longer climbs.
    for (const Exception& exception : list.exceptions)
    {
        if (!used.count(&exception))
            findings.push_back(Finding{exception.file, 0,
                                       "listed exception for " + exception.header +
                                           " matches no upward include any more: drop it from the list"});
    }
    return findings;
}

std::string formatFinding(const Finding& finding)
{
    std::string text = finding.file;
    if (finding.line > 0)
        text += ":" + std::to_string(finding.line);
    return text + ": " + finding.message;
}

} // namespace layercheck
