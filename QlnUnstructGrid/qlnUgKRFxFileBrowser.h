#pragma once

// A look into a KRFx file before or without loading it as a data source:
// whether it is KRFx at all and encrypted, its cases with ids, names, HTML
// descriptions and snapshots, a few facts about the file, whether its first
// case keeps its properties in the older layout, and the user text files
// stored beside the cases. The archive is opened read-only and never
// written. A case index is a position in the file's case list, a case id
// the case's own number.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {

class Image;
class PropertySet;

namespace ug {

class KRFxFileBrowserPrivate;
class KRFxMemoryFile;

class KRFxFileBrowser
{
public:
    KRFxFileBrowser();
    ~KRFxFileBrowser();

    // The extension ".krfx" in any case, readable, a zip archive with at
    // least one entry and an entry named "KRF.xml".
    [[nodiscard]] static bool isKRFxFile(const qln::Str& fileName);
    // Whether the file opens and holds an encrypted entry.
    static bool isEncrypted(const qln::Str& fileName);

    // Applied by the next initialize with a file name.
    void setPassword(const qln::Str& password);
    // Close what is open, then open the file (or the memory file) read-only.
    [[nodiscard]] bool initialize(const qln::Str& fileName);
    [[nodiscard]] bool initialize(const KRFxMemoryFile* memoryFile);

    // 0 when the file's case list cannot be read.
    size_t caseCount() const;
    qln::Str caseName(size_t caseIndex) const;
    qln::Str caseDescriptionHtml(size_t caseIndex) const;
    // Null without a snapshot; valid until a later call returns another
    // image or the browser goes.
    const qln::Image* caseSnapshot(size_t caseIndex) const;
    // -1 when the case cannot be read.
    int caseId(size_t caseIndex) const;
    // The lowest index of a case with that id, -1 for none.
    int caseIndex(int caseId) const;
    bool isPasswordValid() const;
    // "ExportDate" and "DatabaseName" as strings; false for a null set.
    bool fileInfo(qln::PropertySet* info);
    bool isLegacyFile() const;

    // The text of an entry of the archive, empty when it does not read.
    qln::Str readTextFile(const qln::Str& fileName) const;
    // The entries directly inside the archive's folder "UserData".
    size_t userTextFileCount() const;
    // Without folder and last extension; empty past the count.
    qln::Str userTextFileName(size_t index) const;
    qln::Str userTextFileContent(size_t index) const;

private:
    KRFxFileBrowser(const KRFxFileBrowser&) = delete;
    KRFxFileBrowser& operator=(const KRFxFileBrowser&) = delete;

    qln::internal::PimplPointerHolder<KRFxFileBrowserPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
