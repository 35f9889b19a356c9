// The view properties a case stores and the part textures it carries. The
// reworked forms are new collections of copied sets, so the caller's
// collection (and the host's colour mappers in it) never change: a display-
// model-only case drops the features it carries as blocks and freezes the
// automatic vector scales and colour ranges at what the frame set shows; a
// case of relative values gets colour mappers over 0 to 1. Textures are
// stored under the names the reader looks them up by (one shared rule).

#include "KRFxExport/KROKRFxExport.h"

#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROColorLegend.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFxProperties/KROKRFxPropDef.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlString.h"
#include "zvlVariant.h"

namespace {

zvl::String KRPropsKey(const KRFxPropDef& definition)
{
    return zvl::String(definition.keyword());
}

template <class TClass>
bool KRPropsIsClass(const zvl::PropertySet& set)
{
    return set.classType() == zvl::String(TClass::classType());
}

// An integer value held as a signed or an unsigned integer.
bool KRPropsInt(const zvl::Variant& value, long long* pllValue)
{
    if (value.type() == zvl::Variant::INT) *pllValue = value.getInt();
    else if (value.type() == zvl::Variant::UINT) *pllValue = value.getUInt();
    else return false;
    return true;
}

// The result the set's "context_result_id" names, with the first section of
// its metadata entry; false when the set names no result of the list.
bool KRPropsContextResult(const zvl::PropertySet& set, const KRDataResultInfoINPArray& results, KRResultID* pID)
{
    long long llID = 0;
    if (!KRPropsInt(set.value(KRPropsKey(KRFxPC_VectorSettings::CONTEXT_RESULT_ID)), &llID) || llID < 0 ||
        llID > 0x7fffffff)
        return false;
    const KRDataResultInfo* pInfo = results.GetByID(static_cast<int>(llID));
    if (!pInfo) return false;
    const KRIntArray& aiSections = pInfo->GetResultSectionIDs();
    *pID = KRResultID(static_cast<int>(llID), aiSections.GetNumItems() > 0 ? aiSections.Get(0) : -1);
    return true;
}

} // namespace

zvl::ref<zvl::PropertySetCollection> KRFxExport::CreatePolygonModelProperties(
    const KRFrameSet* pFrameSet, const zvl::PropertySetCollection* pProperties)
{
    zvl::ref<zvl::PropertySetCollection> collection = new zvl::PropertySetCollection;
    ZVL_ASSERT_RETURN(pFrameSet && pProperties, collection);
    const KRDatabase* pSource = pFrameSet->GetDatabase();
    const KRDatabaseMetaData* pMeta = pSource ? pSource->GetMetaData() : nullptr;
    for (size_t i = 0; i < pProperties->count(); ++i)
    {
        const zvl::PropertySet* propSet = pProperties->propertySet(i);
        ZVL_ASSERT_AS(propSet, "propSet");
        if (!propSet) continue;
        // The case carries these as blocks of its own (features) or not at
        // all (sets).
        if (KRPropsIsClass<KRFxPC_CuttingPlane>(*propSet) || KRPropsIsClass<KRFxPC_Isosurface>(*propSet) ||
            KRPropsIsClass<KRFxPC_Isovolume>(*propSet) || KRPropsIsClass<KRFxPC_SetProperties>(*propSet))
            continue;
        zvl::ref<zvl::PropertySet> copy = new zvl::PropertySet(*propSet);
        KRResultID id;
        if (pMeta && KRPropsIsClass<KRFxPC_VectorSettings>(*copy) &&
            KRPropsContextResult(*copy, pMeta->GetVectors(), &id))
        {
            const KRVectorSettings* pSettings = pFrameSet->GetVectorSettings(id);
            if (pSettings && pSettings->IsAutoscalingEnabled())
            {
                copy->setValue(KRPropsKey(KRFxPC_VectorSettings::SCALE_MODE), zvl::Variant("absolute"));
                copy->setValue(KRPropsKey(KRFxPC_VectorSettings::SCALE_FACTOR),
                               zvl::Variant(pSettings->GetCurrentAutoScaleFactor()));
            }
        }
        else if (pMeta &&
                 (KRPropsIsClass<KRFxPC_ColorMapperFilledContoursUniform>(*copy) ||
                  KRPropsIsClass<KRFxPC_ColorMapperContinuous>(*copy)) &&
                 KRPropsContextResult(*copy, pMeta->GetScalars(), &id))
        {
            const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(id);
            const KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), id);
            if (pSettings && pLegend && pSettings->GetAutoFullRange())
            {
                const KRRealRange range = pLegend->GetRange();
                copy->setValue(KRPropsKey(KRFxPC_ColorMapperContinuous::RANGE_MIN), zvl::Variant(range.min));
                copy->setValue(KRPropsKey(KRFxPC_ColorMapperContinuous::RANGE_MAX), zvl::Variant(range.max));
            }
        }
        collection->addPropertySet(copy.p());
    }
    return collection;
}

zvl::ref<zvl::PropertySetCollection> KRFxExport::CreateRelativeValueProperties(
    const zvl::PropertySetCollection* pProperties)
{
    zvl::ref<zvl::PropertySetCollection> collection = new zvl::PropertySetCollection;
    ZVL_ASSERT_RETURN(pProperties, collection);
    // The assignment copies every set.
    *collection = *pProperties;
    for (size_t i = 0; i < collection->count(); ++i)
    {
        zvl::PropertySet* propSet = collection->propertySet(i);
        ZVL_ASSERT_AS(propSet, "propSet");
        if (!propSet) continue;
        if (KRPropsIsClass<KRFxPC_ColorMapperContinuous>(*propSet) ||
            KRPropsIsClass<KRFxPC_ColorMapperFilledContours>(*propSet) ||
            KRPropsIsClass<KRFxPC_ColorMapperFilledContoursUniform>(*propSet))
        {
            propSet->setValue(KRPropsKey(KRFxPC_ColorMapperContinuous::RANGE_MIN), zvl::Variant(0.0));
            propSet->setValue(KRPropsKey(KRFxPC_ColorMapperContinuous::RANGE_MAX), zvl::Variant(1.0));
        }
    }
    return collection;
}

bool KRFxExport::Convert2DPlotProperties(zvl::PropertySetCollection* pProperties, int iOffset)
{
    ZVL_ASSERT_RETURN(pProperties, true);
    const zvl::String sClass(KRFxPC_OverlayPlotCurve::classType());
    const zvl::String sKey = KRPropsKey(KRFxPC_OverlayPlotCurve::KRFX_PLOT_DATA_INDEX);
    const size_t nCurves = pProperties->propertySetCountOfType(sClass);
    for (size_t i = 0; i < nCurves; ++i)
    {
        zvl::PropertySet* propSet = pProperties->propertySetOfType(sClass, i);
        ZVL_ASSERT_AS(propSet, "propSet");
        long long llIndex = 0;
        if (!propSet || !KRPropsInt(propSet->value(sKey), &llIndex)) continue;
        propSet->setValue(sKey, zvl::Variant(static_cast<unsigned int>(llIndex + iOffset)));
    }
    return true;
}

bool KRFxExport::ExportPartTextures(const KRImageCollection* pImageResources, const KRString& sCaseFolder)
{
    ZVL_ASSERT_AS(pImageResources, "pImageResources");
    if (!pImageResources || !m_pAccess) return false;
    for (int i = 0; i < pImageResources->GetNumImages(); ++i)
    {
        const KRRGBImage* pImage = pImageResources->GetImage(i);
        ZVL_ASSERT_AS(pImage, "pImage");
        if (!pImage) continue;
        const KRString sPath = GetTextureFileName(pImage->GetName(), sCaseFolder, m_settings.m_bRawTextures);
        if (!m_pAccess->WriteImage(sPath, *pImage))
        {
            LogError(zvl::String("Error writing texture: '%1' to the KRFx file.").arg(KRZvlConvertApi::toString(sPath)),
                     ZVL_CODE_LOCATION);
            return false;
        }
    }
    return true;
}
