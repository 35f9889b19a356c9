#pragma once

// How one displacement result deforms a model: the factor its displacement
// vectors are scaled by. The factor is not kept here but in the engine
// database of the model's data source, so it holds for every model over
// that source and for states loaded later. A model hands these objects out
// per displacement result id; one made by its public constructor belongs to
// no model, reads the factor 1 and changes nothing.

#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

namespace qln {
namespace ug {

class DisplacementSettingsPrivate;

class DisplacementSettings : public qln::RefCountedObject
{
public:
    DisplacementSettings();
    ~DisplacementSettings() override;

    // 1 when the database holds no factor for the result.
    double scaleFactor() const;
    // Zero and undefined factors are ignored; a negative one flips the
    // displacement.
    void setScaleFactor(double factor);

    qln::internal::PimplPointerHolder<DisplacementSettingsPrivate> m_pimpl;

private:
    DisplacementSettings(const DisplacementSettings&) = delete;
    DisplacementSettings& operator=(const DisplacementSettings&) = delete;
};

} // namespace ug
} // namespace qln
