#pragma once

// KRDataInterface: the reader of one data source, through which a database
// reads everything: the directory (metadata) when it opens, then the
// geometry, results, sets, value queries and precomputed features of single
// states on demand. Each file format implements it; the merged interface
// presents several sources as one.
//
// Every reading operation takes an optional progress object and an optional
// error object, fills a caller-owned output and returns true on success. An
// operation a format does not provide answers false: the data getters report
// "Not implemented" as an assertion first; the precomputed-feature getters
// answer false silently, which tells the caller to compute the feature itself.

#include "Database/KRODataInterfaceFactory.h"

#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIdentifiers.h"

class KRCutPlaneGrid;
class KRCutPlaneParameters;
class KRCutSurfaceParameters;
struct KRCutSurfaceResult;
class KRDatabaseMetaData;
class KRDataDisplacements;
class KRDataElementResult;
class KRDataFEMGeometry;
class KRDataScalarResult;
class KRDataSet;
class KRDataTensorResult;
class KRDataTransformations;
class KRDataValueCollection;
class KRDataVectorResult;
class KRDataVisibilityResult;
class KRError;
class KRFEMGeometrySpec;
class KRFEMQuerySpec;
class KRFEMResultSpec;
class KRFEMSetSpec;
class KRFeatureExtractionResultPtrArray;
class KRIsoSurfaceParameters;
class KRIsoVolumeParameters;
class KRParticleTraceData;
class KRParticleTraceParameters;
class KRProgress;
class KRRealMinMax;
class KRStringArray;

class KRDataInterface : public KRDataInterfaceFactory
{
public:
    explicit KRDataInterface(int iType);
    ~KRDataInterface() override;

    // Opens the data source made of the listed files. An implementation
    // calls the base step Open() once its own opening has succeeded.
    [[nodiscard]] virtual bool Open(const KRStringArray& asFileNames, KRProgress* pProgress, KRError* pError) = 0;
    // Opens further files of an open source; not provided by the base.
    [[nodiscard]] virtual bool OpenSecondaryFiles(const KRStringArray& asFileNames, KRProgress* pProgress,
                                                  KRError* pError);
    // Clears the open flag; true.
    [[nodiscard]] virtual bool Close();
    // Fills the directory of the source. Every interface provides it; the
    // base body only reports "Not implemented".
    [[nodiscard]] virtual bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* pProgress, KRError* pError) = 0;
    // The value range of one result over one geometry index of a state.
    [[nodiscard]] virtual bool GetResultMinMax(KRFEMResultType eType, KRResultID resultID, int iGeometryIndex,
                                               int iStateID, KRRealMinMax* pMinMax);
    // The geometry of one state and model; it carries the requested geometry id.
    [[nodiscard]] virtual bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry,
                                           KRProgress* pProgress, KRError* pError);
    [[nodiscard]] virtual bool GetSet(const KRFEMSetSpec& spec, KRDataSet* pSet, KRProgress* pProgress,
                                      KRError* pError);
    [[nodiscard]] virtual bool GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* pResult,
                                         KRProgress* pProgress, KRError* pError);
    [[nodiscard]] virtual bool GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* pResult,
                                         KRProgress* pProgress, KRError* pError);
    // The displacement result carries the requested result id.
    [[nodiscard]] virtual bool GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* pResult,
                                               KRProgress* pProgress, KRError* pError);
    [[nodiscard]] virtual bool GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* pResult,
                                             KRProgress* pProgress, KRError* pError);
    [[nodiscard]] virtual bool GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult* pResult,
                                         KRProgress* pProgress, KRError* pError);
    [[nodiscard]] virtual bool GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* pResult,
                                                KRProgress* pProgress, KRError* pError);
    // Appends one value record per item of the request, in item order, each
    // with the request's result dimension of numbers.
    [[nodiscard]] virtual bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress* pProgress,
                                     KRError* pError);
    [[nodiscard]] virtual bool GetTransformations(const KRFEMResultSpec& spec, KRDataTransformations* pResult,
                                                  KRProgress* pProgress, KRError* pError);

    // Precomputed features of a state; false: the caller computes them.
    [[nodiscard]] virtual bool GetCutPlane(const KRCutPlaneParameters& params, int iStateID,
                                           KRFeatureExtractionResultPtrArray* papResults, KRCutPlaneGrid** ppGrid,
                                           KRProgress* pProgress, KRError* pError);
    [[nodiscard]] virtual bool GetIsoSurface(const KRIsoSurfaceParameters& params, int iStateID,
                                             KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress,
                                             KRError* pError);
    [[nodiscard]] virtual bool GetIsoVolume(const KRIsoVolumeParameters& params, int iStateID,
                                            KRFeatureExtractionResultPtrArray* papResults, KRProgress* pProgress,
                                            KRError* pError);
    [[nodiscard]] virtual bool GetCutSurface(const KRCutSurfaceParameters& params, int iStateID,
                                             KRCutSurfaceResult* pResult, KRProgress* pProgress, KRError* pError);
    [[nodiscard]] virtual bool GetParticleTrace(int iTraceGroupID, int iTraceIndex,
                                                const KRParticleTraceParameters& params, int iStateID,
                                                KRParticleTraceData* pTrace, KRProgress* pProgress, KRError* pError);

    // A result cache of the interface; the base keeps none.
    virtual void EnableResultCaching(bool bEnable);
    virtual void ClearCachedResults();

    [[nodiscard]] bool IsOpen() const { return m_bOpen; }
    // The base step of opening: sets the open flag; true.
    bool Open();

    using KRDataInterfaceFactory::CopySettings;
    void CopySettings(const KRDataInterface* pInterface);

private:
    bool m_bOpen = false;
};
