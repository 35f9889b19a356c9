#pragma once

// What isosurfaces and isovolumes share beyond every feature's records: the
// three mapped results with their section lookup, the checks of their
// setters, the display object of a state's frame and the sampling, written
// once over a kind that names the engine types of each.

#include "VisualFeatures/qlnUgFeatureSupport_p.h"

#include "qlnColor.h"

#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "Features/KROIsoVolumeManager.h"

#include <cstddef>

namespace qln {
namespace ug {
namespace internal {

struct UgIsoSurfaceKind
{
    using Params = KRIsoSurfaceParameters;
    using Attribs = KRIsoSurfaceAttributes;
    using Display = KRDisplayIsoSurface;
    static const char* notInUse() { return "Cannot get data from an isosurface that is not in use by a UnstructGridModel"; }
    static bool managerHolds(const KRFrameSet& fs, int id) { return fs.GetIsoSurfaceManager()->Find(id) >= 0; }
    static Display* display(KRFrame& frame, int id)
    {
        const int index = frame.FindIsoSurface(id);
        return index >= 0 ? frame.GetIsoSurface(index) : nullptr;
    }
};

struct UgIsoVolumeKind
{
    using Params = KRIsoVolumeParameters;
    using Attribs = KRIsoVolumeAttributes;
    using Display = KRDisplayIsoVolume;
    static const char* notInUse() { return "Cannot get data from an isovolume that is not in use by a UnstructGridModel"; }
    static bool managerHolds(const KRFrameSet& fs, int id) { return fs.GetIsoVolumeManager()->Find(id) >= 0; }
    static Display* display(KRFrame& frame, int id)
    {
        const int index = frame.FindIsoVolume(id);
        return index >= 0 ? frame.GetIsoVolume(index) : nullptr;
    }
};

// The scalar sampler's fixed tolerance: 1e-10 as a float, widened.
constexpr double kUgIsoSampleTolerance = static_cast<double>(1e-10f);

template <class Kind>
class UgIsoRecords : public UgFeatureRecords<typename Kind::Params, typename Kind::Attribs>
{
public:
    using Base = UgFeatureRecords<typename Kind::Params, typename Kind::Attribs>;

    bool precomputed() const { return this->m_krParameters->GetPrecomputed(); }

    // The iso scalar and the mapped scalar among the scalars, the mapped
    // vector among the vectors; the contour-lines id stays as stored.
    void validateSections()
    {
        if (!this->inUse()) return;
        typename Kind::Params& p = *this->m_krParameters;
        const KRFrameSet* fs = this->m_frameSet.p();
        p.SetIsoScalarID(ugFeatureSectionedId(fs, p.GetIsoScalarID(), KRFEM_RESTYPE_SCALAR));
        p.SetMapScalarID(ugFeatureSectionedId(fs, p.GetMapScalarID(), KRFEM_RESTYPE_SCALAR));
        p.SetMapVectorID(ugFeatureSectionedId(fs, p.GetMapVectorID(), KRFEM_RESTYPE_VECTOR));
    }

    // A result id setter: reported on a precomputed feature (stored all the
    // same), stored as (id, -1), then the sections looked up.
    template <class FStore>
    void setResultId(int resultId, const char* message, FStore store)
    {
        QLNUG_CHECK_AS(!precomputed() || resultId < 0, "!isPrecomputed() || (resultId < 0)", message);
        store(*this->m_krParameters, KRResultID(resultId, -1));
        validateSections();
    }
    template <class FStore>
    void setGeometryValue(const char* message, FStore store)
    {
        QLNUG_CHECK_AS(!precomputed(), "!isPrecomputed()", message);
        store(*this->m_krParameters);
    }

    void setColor(const qln::Color3f& color)
    {
        QLNUG_CHECK_AS(color.isValid(), "color.isValid()",
                       "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
        this->m_krAttributes->SetColor(Convert::toKRByteColor(color));
    }
    void setSpecularIntensity(float intensity)
    {
        QLNUG_CHECK_AS((intensity >= 0.0) && (intensity <= 1.0), "(intensity >= 0.0) && (intensity <= 1.0)",
                       "Invalid specular intensity specified. Must be in the 0.0 to 1.0 range.");
        this->m_krAttributes->SetSpecularIntensity(intensity);
    }
    void setDrawStyle(int style)
    {
        if (ugFeatureDrawStyleValid(style)) this->m_krAttributes->SetDrawStyle(static_cast<KRFeatureDrawStyle>(style));
    }
    int drawStyle() const { return ugFeatureDrawStyleRead(this->m_krAttributes->GetDrawStyle()); }

    // The computed feature in the first frame that shows the state, after the
    // check that the feature is in use; null when there is none.
    typename Kind::Display* display(int stateId) const
    {
        if (!QLNUG_CHECK_AS(this->inUse(), "m_pimpl->m_frameSet.notNull()", Kind::notInUse())) return nullptr;
        KRFrame* frame = ugFeatureFrameOfState(this->m_frameSet.p(), stateId);
        const int id = this->m_krParameters->GetID();
        if (!frame || id < 0 || !Kind::managerHolds(*this->m_frameSet, id)) return nullptr;
        return Kind::display(*frame, id);
    }

    double sampleScalar(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
    {
        const typename Kind::Display* d = display(stateId);
        return d ? ugFeatureSampleScalar(*d, position, triangleIndex, kUgIsoSampleTolerance) : DBL_MAX;
    }
    qln::Vec3d sampleVector(int stateId, const qln::Vec3d& position, size_t triangleIndex) const
    {
        const typename Kind::Display* d = display(stateId);
        return d ? ugFeatureSampleVector(*d, position, triangleIndex) : ugFeatureUndefinedVector();
    }
};

} // namespace internal
} // namespace ug
} // namespace qln
