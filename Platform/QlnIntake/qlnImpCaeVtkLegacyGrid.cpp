// A single forward pass over the text. Counts from the file are checked
// against the bytes still unread before anything is reserved (every value
// takes at least one character and one separator), so a forged count
// cannot make the reader allocate more than the file could hold. Cells are
// checked as they are read: a known type, its node count, node indices
// below the point count.

#include "qlnImpCaeVtkLegacyGrid_p.h"

#include "zvlFile.h"
#include "zvlNumberParser.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qln {
namespace imp {
namespace cae {

namespace {

// One readable cell type: its number in the file, the kit's type for it, and the exact node count
// a cell must state.
struct VtkCellTypeEntry
{
    int vtkType;
    qln::ug::Element::Type kitType;
    size_t nodes;
};

// The linear cells; the node order is the one VTK writes, which the kit's
// element types share.
const VtkCellTypeEntry s_vtkCellTypes[] = {
    {1, qln::ug::Element::POINTS, 1},       {3, qln::ug::Element::BEAMS, 2},
    {5, qln::ug::Element::TRIANGLES, 3},    {9, qln::ug::Element::QUADS, 4},
    {10, qln::ug::Element::TETRAHEDRONS, 4}, {12, qln::ug::Element::HEXAHEDRONS, 8},
    {13, qln::ug::Element::PENTAHEDRONS, 6}, {14, qln::ug::Element::PYRAMIDS, 5},
};

// Walks the text once, from word to word. skipBlanks and restOfLine are the two places that pass a
// line feed, so only they count lines. A failed number read leaves the position at the start of
// the bad word, so a message names that word's line.
class VtkTokenizer
{
public:
    explicit VtkTokenizer(const std::string& text) : m_text(text) {}

    // The next blank-separated word; empty at the end.
    std::string next()
    {
        skipBlanks();
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // The rest of the current line (the title), without its line feed.
    std::string restOfLine()
    {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
        std::string line = m_text.substr(start, m_pos - start);
        if (m_pos < m_text.size())
        {
            ++m_pos;
            ++m_line;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    bool readUnsigned(size_t* value)
    {
        skipBlanks();
        const char* start = m_text.c_str() + m_pos;
        // strtoull would accept the sign of "-1" and wrap it to a huge value, so the first
        // character must be a digit. Words such as "3.5" or "12a" pass here and fail in endsToken.
        if (!std::isdigit(static_cast<unsigned char>(*start))) return false;
        char* end = nullptr;
        // Overflow shows only in errno, which a successful call leaves as it was, so an old value
        // must be cleared first.
        errno = 0;
        const unsigned long long v = std::strtoull(start, &end, 10);
        if (errno == ERANGE || !endsToken(end)) return false;
        m_pos += static_cast<size_t>(end - start);
        *value = static_cast<size_t>(v);
        return true;
    }
    bool readDouble(double* value)
    {
        skipBlanks();
        const char* start = m_text.c_str() + m_pos;
        if (m_pos >= m_text.size()) return false;
        const char* end = nullptr;
        *value = zvl::NumberParser::parseDouble(start, &end);
        if (end == start || !endsToken(end)) return false;
        m_pos += static_cast<size_t>(end - start);
        return true;
    }
    // Whether count values of at least one character each can still follow.
    bool canHold(size_t count, size_t valuesPerItem) const
    {
        const size_t left = m_text.size() - m_pos;
        // Dividing what is left, not multiplying the count, keeps a huge count from overflowing.
        // The extra 1 covers the last value, which needs no separator after it: "0 0 0" is 5
        // characters and 5 / 6 is 0, yet it holds one point. This is only an upper bound; the
        // reads that follow still find a short file.
        return valuesPerItem == 0 || count <= left / (2 * valuesPerItem) + 1;
    }
    size_t line() const { return m_line; }

private:
    bool endsToken(const char* end) const
    {
        // Reading *end is valid at the end of the text too, as c_str() ends with a null character.
        return *end == '\0' || std::isspace(static_cast<unsigned char>(*end));
    }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
        {
            if (m_text[m_pos] == '\n') ++m_line;
            ++m_pos;
        }
    }

    // A reference, so the text must outlive the tokenizer.
    const std::string& m_text;
    size_t m_pos = 0;
    size_t m_line = 1;
};

std::string vtkUpper(std::string word)
{
    // toupper is undefined for negative char values, hence the cast to unsigned char.
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// Reads the fixed head, then hands each keyword to section() until the words run out. The m_has
// flags enforce the order POINTS, CELLS, CELL_TYPES, each once, because the later sections are
// checked against the earlier ones. A failure goes through fail(), which sets the message, and
// ends the parse.
class VtkGridParser
{
public:
    VtkGridParser(const std::string& text, VtkLegacyGrid* grid) : m_tokens(text), m_grid(grid) {}

    bool parse()
    {
        const std::string header = m_tokens.restOfLine();
        // Compares only the first 22 characters, so the version number after them is not checked;
        // a shorter line fails too.
        if (header.compare(0, 22, "# vtk DataFile Version") != 0) return fail("not a legacy VTK file");
        m_grid->title = m_tokens.restOfLine();
        const std::string form = vtkUpper(m_tokens.next());
        if (form == "BINARY") return fail("binary VTK files are not read");
        if (form != "ASCII") return fail("expected ASCII");
        if (vtkUpper(m_tokens.next()) != "DATASET" || vtkUpper(m_tokens.next()) != "UNSTRUCTURED_GRID")
            return fail("only the data set UNSTRUCTURED_GRID is read");
        for (std::string word = vtkUpper(m_tokens.next()); !word.empty(); word = vtkUpper(m_tokens.next()))
        {
            if (!section(word)) return false;
        }
        if (!m_hasPoints || !m_hasCells || !m_hasTypes) return fail("POINTS, CELLS or CELL_TYPES missing");
        return true;
    }

    std::string message;

private:
    bool fail(const std::string& text)
    {
        message = "line " + std::to_string(m_tokens.line()) + ": " + text;
        return false;
    }

    bool section(const std::string& word)
    {
        if (word == "POINTS") return points();
        if (word == "CELLS") return cells();
        if (word == "CELL_TYPES") return cellTypes();
        if (word == "POINT_DATA" || word == "CELL_DATA")
        {
            // The count is checked against the grid read so far: before the
            // grid there is nothing to check it against, and an empty count
            // would pass and give arrays of no values.
            m_perCell = word == "CELL_DATA";
            if (m_perCell ? !m_hasCells : !m_hasPoints)
                return fail(word + (m_perCell ? " before CELLS" : " before POINTS"));
            size_t count = 0;
            if (!m_tokens.readUnsigned(&count))
                return fail("bad count after " + word);
            if (count != (m_perCell ? m_cellCount : m_grid->pointCount()))
                return fail(word + " count differs from the grid's");
            m_inData = true;
            return true;
        }
        // Until a POINT_DATA or CELL_DATA has set m_perCell, an array has no known length, so it
        // is refused as unsupported.
        if (m_inData && (word == "SCALARS" || word == "VECTORS")) return array(word == "VECTORS");
        return fail("unsupported section " + word);
    }

    bool points()
    {
        size_t count = 0;
        if (m_hasPoints || !m_tokens.readUnsigned(&count)) return fail("bad POINTS");
        m_tokens.next(); // the value type: every type is read as doubles
        if (!m_tokens.canHold(count, 3)) return fail("POINTS count beyond the file's size");
        m_grid->points.resize(3 * count);
        for (double& value : m_grid->points)
            if (!m_tokens.readDouble(&value)) return fail("bad point coordinate");
        m_hasPoints = true;
        return true;
    }

    // The second number, size, counts each cell's node count plus its node indices. For CELLS 2 9
    // with a quad and a triangle, read goes from 0 to 5 to 9, and connectivity takes 9 - 2 = 7
    // indices.
    bool cells()
    {
        size_t count = 0, size = 0;
        if (!m_hasPoints || m_hasCells || !m_tokens.readUnsigned(&count) || !m_tokens.readUnsigned(&size))
            return fail("bad CELLS (they follow POINTS, once)");
        // A count above size must be refused before size - count below, which would wrap to a huge
        // unsigned number.
        if (!m_tokens.canHold(size, 1) || count > size) return fail("CELLS size beyond the file's size");
        m_cellNodeCounts.reserve(count);
        m_grid->connectivity.reserve(size - count);
        size_t read = 0;
        for (size_t c = 0; c < count; ++c)
        {
            size_t nodes = 0;
            // The test read >= size comes first so that size - read - 1 cannot wrap. With size 9
            // and read 5, a cell may have at most 3 nodes.
            if (!m_tokens.readUnsigned(&nodes) || nodes == 0 || read >= size || nodes > size - read - 1)
                return fail("bad cell node count");
            read += nodes + 1;
            for (size_t k = 0; k < nodes; ++k)
            {
                size_t node = 0;
                // Indices are zero-based, so one equal to the point count is already out of range.
                if (!m_tokens.readUnsigned(&node) || node >= m_grid->pointCount())
                    return fail("cell node index beyond the points");
                m_grid->connectivity.push_back(static_cast<unsigned int>(node));
            }
            m_cellNodeCounts.push_back(nodes);
        }
        if (read != size) return fail("CELLS size differs from the cells read");
        m_cellCount = count;
        m_hasCells = true;
        return true;
    }

    bool cellTypes()
    {
        size_t count = 0;
        if (!m_hasCells || m_hasTypes || !m_tokens.readUnsigned(&count) || count != m_cellCount)
            return fail("CELL_TYPES count differs from CELLS");
        m_grid->cellTypes.reserve(count);
        for (size_t c = 0; c < count; ++c)
        {
            size_t type = 0;
            if (!m_tokens.readUnsigned(&type)) return fail("bad cell type");
            const VtkCellTypeEntry* entry = nullptr;
            for (const VtkCellTypeEntry& e : s_vtkCellTypes)
                if (static_cast<size_t>(e.vtkType) == type) entry = &e;
            if (!entry) return fail("unsupported cell type " + std::to_string(type));
            // Connectivity keeps no count per cell, so a cell's nodes can be found only by adding
            // up the counts that the types before it imply. One mismatch, such as a type 5 cell
            // with 4 nodes, would shift all later cells.
            if (entry->nodes != m_cellNodeCounts[c]) return fail("cell node count differs from its type");
            m_grid->cellTypes.push_back(static_cast<unsigned char>(entry->kitType));
        }
        m_hasTypes = true;
        return true;
    }

    // Takes one SCALARS or VECTORS array, whose length follows from the last POINT_DATA or
    // CELL_DATA. It joins the grid only once all its values are read.
    bool array(bool vector)
    {
        VtkLegacyArray result;
        result.name = m_tokens.next();
        m_tokens.next(); // the value type
        result.perCell = m_perCell;
        result.components = vector ? 3 : 1;
        const size_t count = m_perCell ? m_cellCount : m_grid->pointCount();
        if (!vector)
        {
            // An optional component count (only 1 is read), then the lookup table.
            std::string word = m_tokens.next();
            if (vtkUpper(word) != "LOOKUP_TABLE")
            {
                if (word != "1") return fail("only scalars of one component are read");
                word = m_tokens.next();
            }
            if (vtkUpper(word) != "LOOKUP_TABLE") return fail("LOOKUP_TABLE expected");
            m_tokens.next(); // its name
        }
        if (result.name.empty() || !m_tokens.canHold(count, result.components))
            return fail("array values beyond the file's size");
        result.values.resize(count * result.components);
        for (double& value : result.values)
            if (!m_tokens.readDouble(&value)) return fail("bad value of " + result.name);
        m_grid->arrays.push_back(std::move(result));
        return true;
    }

    VtkTokenizer m_tokens;
    VtkLegacyGrid* m_grid;
    std::vector<size_t> m_cellNodeCounts;
    // Kept apart from the grid's cellCount(), which stays 0 until CELL_TYPES is read, so CELL_DATA
    // may come before it.
    size_t m_cellCount = 0;
    bool m_hasPoints = false;
    bool m_hasCells = false;
    bool m_hasTypes = false;
    bool m_inData = false;
    bool m_perCell = false;
};

} // namespace

// The grid must come in empty: points are overwritten, but connectivity, types and arrays are
// appended.
bool parseVtkLegacyGrid(const std::string& text, VtkLegacyGrid* grid, std::string* message)
{
    VtkGridParser parser(text, grid);
    const bool ok = parser.parse();
    if (!ok && message) *message = parser.message;
    return ok;
}

bool readVtkLegacyGridFile(const std::string& fileName, VtkLegacyGrid* grid, std::string* message,
                           VtkFileFailure* failure)
{
    // Set first, so the read and parse failures below need not set it; after a success the value
    // means nothing.
    if (failure) *failure = VTK_FILE_READ_FAILED;
    // A fifo would block the open and a device (/dev/zero) feed the read
    // without end: only a regular file is read, by its length.
    std::string problem;
    FILE* file = zvl::File::openForReading(fileName, &problem);
    if (!file)
    {
        // An empty problem is taken as a path that did not open, a filled one as a path that is
        // not a regular file.
        if (failure) *failure = problem.empty() ? VTK_FILE_MISSING : VTK_FILE_NOT_REGULAR;
        if (message) *message = problem.empty() ? "cannot open " + fileName : problem;
        return false;
    }
    std::string content;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) content.append(buffer, count);
    // fread gives 0 at the end and on an error alike, so ferror decides, and it must be asked
    // before fclose.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
    {
        if (message) *message = "cannot read " + fileName;
        return false;
    }
    return parseVtkLegacyGrid(content, grid, message);
}

} // namespace cae
} // namespace imp
} // namespace qln
