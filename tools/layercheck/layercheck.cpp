// layercheck <layer list> <top folder>: checks that no source of the tree
// includes a header of a layer above its own (LayerCheck.h). Prints one line
// per finding and fails when there is any.

#include "LayerCheck.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: layercheck <layer list> <top folder>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::cerr << argv[1] << ": cannot be read\n";
        return 2;
    }
    std::vector<layercheck::Finding> findings;
    const layercheck::LayerList list = layercheck::parseLayerList(in, argv[1], &findings);
    if (findings.empty())
        findings = layercheck::checkTree(list, argv[2]);
    for (const layercheck::Finding& finding : findings)
        std::cout << layercheck::formatFinding(finding) << "\n";
    if (!findings.empty())
    {
        std::cout << "layercheck: " << findings.size() << " finding(s) against " << argv[1] << "\n";
        return 1;
    }
    std::cout << "layercheck: every include keeps to its layer\n";
    return 0;
}
