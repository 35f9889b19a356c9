#pragma once

// Whether a binary KRF file was cut short, in the words the tools and the
// grid API's file source both say it with.
//
// A binary KRF file is a header and blocks, each of them a type and an id,
// a header record that gives its own size and the size of the data section
// behind it, that section and an end marker: a file cut short (a copy or a
// download broken off, a full disk) ends inside a block whose sizes reach
// past the file's end, or one to three bytes into the next block's type
// (which the block scan takes for the end of the file, so that the file
// reads as whole).

#include <string>

// "" for a text file, a Brisk file, a file that ends whole, or one damaged
// otherwise; else what to say: "the file ends inside block "*RESULTS 12"
// (it holds 1000 of its 4028 bytes): it seems cut short", "the file ends
// inside the block after "*NODES 1": it seems cut short". The blocks are
// walked by their sizes as the reader's first pass walks them, by the
// reader's own primitives, without reading their contents. sPath is UTF-8.
std::string KRFCutShortProblem(const std::string& sPath);
