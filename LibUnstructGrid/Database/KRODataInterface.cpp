#include "Database/KRODataInterface.h"

#include "zvlAssert.h"

// Reports from the line of the operation that is missing.
#define KR_NOT_IMPLEMENTED() (ZVL_FAIL_MSG("Not implemented"), false)

KRDataInterface::KRDataInterface(int iType)
{
    m_type = iType;
}

KRDataInterface::~KRDataInterface() = default;

bool KRDataInterface::Open()
{
    m_bOpen = true;
    return true;
}

void KRDataInterface::CopySettings(const KRDataInterface* pInterface)
{
    ZVL_ASSERT_RETURN(pInterface, );
    KRDataInterfaceFactory::CopySettings(pInterface);
}

bool KRDataInterface::OpenSecondaryFiles(const KRStringArray&, KRProgress*, KRError*)
{
    return false;
}

bool KRDataInterface::Close()
{
    m_bOpen = false;
    return true;
}

bool KRDataInterface::GetMetaData(KRDatabaseMetaData*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetResultMinMax(KRFEMResultType, KRResultID, int, int, KRRealMinMax*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetGeometry(const KRFEMGeometrySpec&, KRDataFEMGeometry*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetSet(const KRFEMSetSpec&, KRDataSet*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetScalar(const KRFEMResultSpec&, KRDataScalarResult*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetVector(const KRFEMResultSpec&, KRDataVectorResult*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetDisplacement(const KRFEMResultSpec&, KRDataDisplacements*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetVisibility(const KRFEMResultSpec&, KRDataVisibilityResult*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetTensor(const KRFEMResultSpec&, KRDataTensorResult*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetElementResult(const KRFEMResultSpec&, KRDataElementResult*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::Query(const KRFEMQuerySpec&, KRDataValueCollection*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetTransformations(const KRFEMResultSpec&, KRDataTransformations*, KRProgress*, KRError*)
{
    return KR_NOT_IMPLEMENTED();
}

bool KRDataInterface::GetCutPlane(const KRCutPlaneParameters&, int, KRFeatureExtractionResultPtrArray*,
                                  KRCutPlaneGrid**, KRProgress*, KRError*)
{
    return false;
}

bool KRDataInterface::GetIsoSurface(const KRIsoSurfaceParameters&, int, KRFeatureExtractionResultPtrArray*,
                                    KRProgress*, KRError*)
{
    return false;
}

bool KRDataInterface::GetIsoVolume(const KRIsoVolumeParameters&, int, KRFeatureExtractionResultPtrArray*,
                                   KRProgress*, KRError*)
{
    return false;
}

bool KRDataInterface::GetCutSurface(const KRCutSurfaceParameters&, int, KRCutSurfaceResult*, KRProgress*, KRError*)
{
    return false;
}

bool KRDataInterface::GetParticleTrace(int, int, const KRParticleTraceParameters&, int, KRParticleTraceData*,
                                       KRProgress*, KRError*)
{
    return false;
}

void KRDataInterface::EnableResultCaching(bool)
{
}

void KRDataInterface::ClearCachedResults()
{
}
