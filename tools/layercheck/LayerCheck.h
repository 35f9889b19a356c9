#pragma once

// The layer check: reads the kit's list of layers (cmake/Layers.txt), finds
// every source below the top folder, resolves each quoted include the way the
// build does (the including file's folder first, then the include roots in
// their order) and reports every include that climbs from a layer to one
// listed after it. Includes that resolve to no file of the tree (system and
// third-party headers) are no concern of the layers and are passed over.
//
// The list is plain text so that the check needs nothing but a C++ compiler:
//
//   roots <folder>...               where quoted includes are looked up
//   layer <name> <folder>...        a layer and its folders, from the ground up
//   allow <file> <header> -- <why>  an upward include that has to stay
//
// A file belongs to the longest listed folder that holds it; a folder written
// "*/tests" holds every folder of that name and wins over the others, so test,
// benchmark and fuzz code can sit in a layer of its own wherever it lives.

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace layercheck {

struct Layer
{
    std::string name;
    std::vector<std::string> folders;
};

// One allowed upward include: the including file and the included header,
// both as paths below the top folder.
struct Exception
{
    std::string file;
    std::string header;
    std::string reason;
    int listLine = 0;
};

struct LayerList
{
    std::vector<std::string> roots;
    std::vector<Layer> layers;
    std::vector<Exception> exceptions;
};

// One problem found: an upward include, a source in no layer, an exception
// that no longer matches anything, or a fault of the list itself.
struct Finding
{
    std::string file;
    int line = 0;
    std::string message;
};

// Reads the list; faults of the list itself (an unknown keyword, a layer
// without folders, a folder named twice, an exception without its reason)
// are returned as findings against listName.
LayerList parseLayerList(std::istream& in, const std::string& listName, std::vector<Finding>* pFaults);

// Checks every source below top against the list.
std::vector<Finding> checkTree(const LayerList& list, const std::filesystem::path& top);

// "file:line: message", the form compilers and editors understand.
std::string formatFinding(const Finding& finding);

} // namespace layercheck
