// The steps of a case that carry results, precomputed display features,
// reworked view properties and part textures. Their writers are not part of
// the kit yet: each step answers true and leaves the case as it is, so that
// a case carries its geometry, state records, plots and sets meanwhile and
// the case writer already runs every step in its final order.

#include "KRFxExport/KROKRFxExport.h"

#include "zvlPropertySetCollection.h"

bool KRFxExport::ExportResults(KRFxDatabase*, KRFxGeometryBlock*, const KRFrameSet*, KRProgress*)
{
    return true;
}

bool KRFxExport::ExportPrecomputedItems(KRFxDatabase*, KRFrameSet*, const zvl::PropertySetCollection*, int,
                                        KRProgress*)
{
    return true;
}

bool KRFxExport::ExportPartTextures(const KRImageCollection*, const KRString&)
{
    return true;
}

zvl::ref<zvl::PropertySetCollection> KRFxExport::CreatePolygonModelProperties(const KRFrameSet*,
                                                                              const zvl::PropertySetCollection*)
{
    return nullptr;
}

zvl::ref<zvl::PropertySetCollection> KRFxExport::CreateRelativeValueProperties(const zvl::PropertySetCollection*)
{
    return nullptr;
}

void KRFxExport::Convert2DPlotProperties(zvl::PropertySetCollection*, int) {}
