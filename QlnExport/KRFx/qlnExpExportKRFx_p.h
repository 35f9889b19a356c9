#pragma once

// The private object of ExportKRFx: the engine case writer (whose settings
// are the exporter's configuration), the model and the content kept for
// every later case.

#include "qlnExpExportKRFx.h"

#include "qlnImage.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnUgUnstructGridModel.h"

#include "DataModel/KROImageCollection.h"
#include "KRFxExport/KROKRFxExport.h"
#include "KRFxExport/KROPlotData.h"

#include "zvlRef.h"

#include <map>
#include <memory>
#include <vector>

namespace zvl {
class PropertySetCollection;
}

namespace qln {
namespace exp {

class ExportKRFxPrivate
{
public:
    ExportKRFxPrivate(ExportKRFx::ExportType exportType, ug::UnstructGridModel* model, bool forceIdenticalDatabase);

    // The save of a file name or a memory file; append opens the archive,
    // else it is created anew.
    bool save(const Str& fileName, bool append);
    bool save(ug::KRFxMemoryFile* memoryFile, bool append);

    std::unique_ptr<KRFxExport> krfxExport;
    PtrRef<ug::UnstructGridModel> model;
    PtrRef<PropertySetCollection> properties;
    PtrRef<Image> snapshot;
    zvl::ref<KRImageCollection> imageResources;
    PtrRef<Image> customLogo;
    ExportKRFx::OverlayPosition customLogoPosition = ExportKRFx::TOP_LEFT;
    std::vector<KRPlotData> plotData;
    std::map<Str, Str> userTextFiles;

private:
    bool componentReady() const;
    // The common steps after the archive is open: the case and the user
    // text files, then the close unless the database is forced identical.
    bool writeCase(const zvl::PropertySetCollection* caseProperties, const KRRGBImage* snapshotImage);
    // A failed save: its archive dropped uncommitted (see the source); false.
    bool abandon();
    bool addCustomLogoProperties(zvl::PropertySetCollection* caseProperties);
    bool writeUserTextFiles();
};

} // namespace exp
} // namespace qln
