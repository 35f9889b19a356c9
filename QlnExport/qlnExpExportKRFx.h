#pragma once

// Writes what a model currently shows as one case of a KRFx archive, on disk
// or in a memory file: into a new archive (saveCase) or added to an existing
// one (appendCase). Beside the model's frame set a case carries the view
// properties, images, a snapshot, a custom logo shown as an overlay image
// (file saves only), 2D plot data and user text files added here; they stay
// in the exporter for later saves (properties and images until cleared).
//
// With a forced identical database every case of the open archive shares the
// first case's database and the archive stays open after each save: the host
// saves the first case, appends the others to the same file and ends with
// close() or by destroying the exporter. Saves need the export component
// initialized.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {
class Image;
class ImageResources;
class PropertySetCollection;

namespace ug {
class KRFxMemoryFile;
class UnstructGridModel;
} // namespace ug

namespace exp {

class ExportKRFxPrivate;

class ExportKRFx
{
public:
    // Fixed underlying types: any 32-bit value a host passes is a valid value.
    enum ExportType : int
    {
        DISPLAY_MODEL_ONLY = 0,
        FULL_ELEMENT_MODEL = 1
    };
    enum OverlayPosition : int
    {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3
    };

    // The exporter keeps the model alive; a null model makes every save fail.
    ExportKRFx(ExportType exportType, ug::UnstructGridModel* model);
    ExportKRFx(ExportType exportType, ug::UnstructGridModel* model, bool forceIdenticalDatabase);
    ~ExportKRFx();

    // Closes the open archive, if any; false when its final write failed.
    [[nodiscard]] bool close();

    void setVisiblePartsOnly(bool visiblePartsOnly);
    void setStartAnimation(bool startAnimation);
    // 0 (stored) to 9.
    void setCompressionLevel(unsigned int compressionLevel);
    // Empty: no password.
    void setPassword(const Str& password);
    void setCreateSignature(bool createSignature);
    void setExportRelativeValues(bool exportRelativeValues);
    void setWriteAsciiDataFiles(bool writeAsciiDataFiles);
    void setRelativeDisplacements(bool relativeDisplacements);
    void setExportOnlyVisibleElements(bool onlyVisibleElements);
    void setCaseName(const Str& caseName);
    void setCaseDescription(const Str& caseDescription);

    // Appends copies of the sets, after those added before.
    void addProperties(const PropertySetCollection& properties);
    // Adds the images under their names; a name already added is kept.
    void addResources(const ImageResources& resources);
    void clearPropertiesAndResources();
    // Null removes the snapshot; an empty image writes none.
    void setSnapshotImage(Image* image);
    // Null removes the logo. The logo needs properties and resources added
    // (empty ones do).
    void setCustomLogo(Image* image, OverlayPosition position);
    // An archive entry "UserData/<name>.txt"; a second text of a name
    // replaces the first. Every later case, saved or appended, writes the
    // kept texts again: the archive holds one entry per name, with the
    // latest text. A blank name (empty or only blanks, tabs and line
    // breaks) is misuse: asserted and refused with false, nothing kept.
    bool addUserTextFile(const Str& fileName, const Str& text);
    // One variable per name, with the value list of the same position; the
    // plot's index.
    size_t addPlotData(const Str& title, const std::vector<Str>& variableNames,
                       const std::vector<std::vector<double>>& variableValues);

    [[nodiscard]] bool saveCase(const Str& fileName);
    [[nodiscard]] bool appendCase(const Str& fileName);
    [[nodiscard]] bool saveCase(ug::KRFxMemoryFile* krfxMemoryFile);
    [[nodiscard]] bool appendCase(ug::KRFxMemoryFile* krfxMemoryFile);

private:
    ExportKRFx(const ExportKRFx&) = delete;
    ExportKRFx& operator=(const ExportKRFx&) = delete;

    qln::internal::PimplPointerHolder<ExportKRFxPrivate> m_pimpl;
};

} // namespace exp
} // namespace qln
