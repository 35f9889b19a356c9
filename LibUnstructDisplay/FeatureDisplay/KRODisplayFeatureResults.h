#pragma once

// KRDisplayFeatureResults: what the display objects of cutting planes,
// isosurfaces and isovolumes share: the copy of the parameters a feature was
// last computed from (its id and version are the frame's cache key), the
// per-part geometry of the feature (owned), and two render-part lists (the
// main parts and the line or mesh parts) with the parts of the last build.

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlModelBasicList.h"
#include "zvlRef.h"

template <class TParams>
class KRDisplayFeatureResults
{
public:
    KRDisplayFeatureResults() : m_mainParts(new zvl::ModelBasicList), m_lineParts(new zvl::ModelBasicList) {}
    virtual ~KRDisplayFeatureResults() { DeleteResults(); }
    KRDisplayFeatureResults(const KRDisplayFeatureResults&) = delete;
    KRDisplayFeatureResults& operator=(const KRDisplayFeatureResults&) = delete;

    // -1 until the first computation.
    int GetID() const { return m_computedParameters.GetID(); }
    // Asserts a computed id; the copy takes the version too.
    void SetComputedParameters(const TParams& parameters)
    {
        ZVL_ASSERT(parameters.GetID() >= 0);
        m_computedParameters = parameters;
    }
    const TParams& GetComputedParameters() const { return m_computedParameters; }

    int GetNumFeatureExtractionResults() const { return m_apResults.GetSize(); }
    // Takes ownership; the new index.
    int AddFeatureExtractionResults(KRFeatureExtractionResult* pResult) { return m_apResults.Add(pResult); }
    KRFeatureExtractionResult* GetFeatureExtractionResults(int iIndex) { return m_apResults[iIndex]; }
    const KRFeatureExtractionResult* GetFeatureExtractionResults(int iIndex) const { return m_apResults[iIndex]; }

    // The range of a mapped result over the feature's results; false when
    // the feature does not map it or no valid range came out.
    bool GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
    {
        ZVL_ASSERT_RETURN(pMinMax, false);
        pMinMax->Reset();
        bool bValid = false;
        if (!(m_computedParameters.GetMapScalarID() == id))
            return false;
        for (int i = 0; i < m_apResults.GetSize(); ++i)
        {
            const KRFeatureExtractionResult* pResult = m_apResults[i];
            if (!pResult || !pResult->pDataScl)
                continue;
            pMinMax->Update(pResult->pDataScl->GetMinMax(), false);
            bValid = pMinMax->IsValid(false);
        }
        return bValid;
    }
    bool GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
    {
        ZVL_ASSERT_RETURN(pMinMax, false);
        pMinMax->Reset();
        bool bValid = false;
        if (!(m_computedParameters.GetMapVectorID() == id))
            return false;
        for (int i = 0; i < m_apResults.GetSize(); ++i)
        {
            const KRFeatureExtractionResult* pResult = m_apResults[i];
            if (!pResult || !pResult->pDataVec)
                continue;
            pMinMax->Update(pResult->pDataVec->GetVectorMinMax(), false);
            bValid = pMinMax->IsValid(false);
        }
        return bValid;
    }

    // The box of the main parts (the line or mesh parts do not count).
    KRBox GetBoundingBox() const
    {
        m_mainParts->updateBoundingBoxesRecursive();
        return KRZvlConvertApi::toKRBox(m_mainParts->boundingBox());
    }
    // The main parts, then the line or mesh parts, in list order.
    void AppendVisiblePartsToModel(zvl::ModelBasicList* pModel) const
    {
        ZVL_ASSERT_RETURN(pModel, );
        for (const zvl::ModelBasicList* pList : {m_mainParts.p(), m_lineParts.p()})
        {
            for (size_t i = 0; i < pList->partCount(); ++i)
                pModel->addPart(const_cast<zvl::Part*>(pList->part(i)));
        }
    }
    zvl::ModelBasicList* GetMainPartList() { return m_mainParts.p(); }
    zvl::ModelBasicList* GetLinePartList() { return m_lineParts.p(); }

protected:
    void DeleteResults()
    {
        for (int i = 0; i < m_apResults.GetSize(); ++i)
        {
            delete m_apResults[i];
            m_apResults[i] = nullptr;
        }
        m_apResults.SetSize(0, -1);
    }

    TParams m_computedParameters;
    KRFeatureExtractionResultPtrArray m_apResults;
    zvl::ref<zvl::ModelBasicList> m_mainParts;
    zvl::ref<zvl::ModelBasicList> m_lineParts;
};
