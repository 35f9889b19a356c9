/*
 * Turns plain std::string and vector input into the library objects that the HTML tests need, and
 * library text back into std::string for comparison. The snapshot builders return PtrRef holders,
 * which repository() adds one by one, so a test composes its data by nesting these calls. Files
 * are read and written in binary mode, which lets tests compare content byte for byte. The read
 * and write helpers report no failed access.
 */
#pragma once

// Helpers of the HTML report tests: repositories of small snapshots, files
// read and written whole, the template folder, and the component initialized
// with throwing assertions (later initializations change nothing).

#include "ReportTestSupport.h"

#include "AssertTestSupport.h"

#include "qlnRepReportComponent.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include "Foundation/KROString.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace htmltest {

// The parts of validation reports.
inline const std::string kSep = "------------------------------------\n";
inline const std::string kMain = "VALIDATION OF REPOSITORY\n" + kSep;
inline const std::string kRef = "VALIDATION OF REFERENCE REPOSITORY\n" + kSep;
inline const std::string kNone = "No warnings or errors found";

inline std::string templatePath(const std::string& name)
{
    return std::string(QLN_HTML_TEMPLATES) + "/" + name;
}

inline std::string readFile(const std::string& path)
{
    // A file that cannot be opened yields an empty string, so the result alone does not tell a
    // missing file from an empty one.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool fileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

// A fresh folder below the test folder, emptied of earlier runs' files.
std::string freshDir(const std::string& name);

inline KRString kr(const std::string& utf8)
{
    // c_str() ends the text at its first null character; anything after an embedded null is lost.
    return KRString(qln::Str(utf8).toStdWString().c_str());
}

inline std::string utf8(const KRString& text)
{
    return qln::Str(std::wstring(~text)).toStdString();
}

inline void initializeComponent()
{
    if (!qln::rep::ReportComponent::isInitialized()) asserttest::initializeThrowingComponent<qln::rep::ReportComponent>();
}

inline qln::PtrRef<qln::rep::Snapshot> imageSnapshot(const std::string& title, unsigned int width = 8,
                                                     unsigned int height = 4)
{
    qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
    snapshot->setTitle(qln::Str(title));
    qln::PtrRef<qln::Image> image(new qln::Image(width, height));
    // The first two components follow from the position, so neighbouring pixels differ: at the
    // default size, pixel (7, 3) gets 210 and 180. The cast wraps in larger images, where x = 9
    // gives 270 - 256 = 14.
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            image->setPixel(x, y, static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 60), 90, 255);
    snapshot->setImage(image.p());
    return snapshot;
}

inline qln::PtrRef<qln::rep::Snapshot> krfxSnapshot(const std::string& title, const std::string& url)
{
    qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::KRFX_MODEL));
    snapshot->setTitle(qln::Str(title));
    snapshot->setCloudViewerUrl(qln::Str(url));
    return snapshot;
}

inline qln::PtrRef<qln::rep::Snapshot> tableSnapshot(const std::string& title,
                                                     const std::vector<std::vector<std::string>>& cells)
{
    qln::PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::TABLE));
    snapshot->setTitle(qln::Str(title));
    // The first row alone sets the column count, so later rows should not be longer; setValue's
    // answer is discarded below.
    const size_t columns = cells.empty() ? 0 : cells[0].size();
    qln::PtrRef<qln::rep::Table> table(new qln::rep::Table(cells.size(), columns));
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) (void)table->setValue(r, c, qln::Str(cells[r][c]));
    snapshot->setTable(table.p());
    return snapshot;
}

inline qln::PtrRef<qln::rep::Repository> repository(const std::vector<qln::PtrRef<qln::rep::Snapshot>>& snapshots)
{
    qln::PtrRef<qln::rep::Repository> repo(new qln::rep::Repository());
    // The vector's order becomes the numbering of template tags, which starts at 1: the first
    // element is the one that SIT1 tags name.
    for (const qln::PtrRef<qln::rep::Snapshot>& snapshot : snapshots) repo->addSnapshot(snapshot.p());
    return repo;
}

} // namespace htmltest
