#pragma once

// Symmetry of a model of which only a sector was simulated: the model is
// shown (and picked) mirrored or rotated about two planes, as many passes
// as asked, optionally doubled once more about a master plane. The object
// keeps no values of its own: it reads and writes the mirror handler of the
// engine frame set of the model that owns it. One made by the public
// constructor belongs to no model, reads the defaults and changes nothing.
//
// Planes are the coefficients (A, B, C, D) of A x + B y + C z + D = 0.

#include "qlnPimplPointerHolder.h"
#include "qlnPlane.h"

namespace qln {
namespace ug {

class MirrorSettingsPrivate;

class MirrorSettings
{
public:
    MirrorSettings();
    virtual ~MirrorSettings();

    bool isMirrorEnabled() const;
    void enableMirroring(bool enable);
    unsigned int numberOfMirrorPasses() const;
    void setNumberOfMirrorPasses(unsigned int passes);
    // The rotational repeats that fill a full turn with the angle between
    // the first and the second plane.
    unsigned int maximumNumberOfMirrorPasses() const;

    Plane firstPlane() const;
    void setFirstPlane(Plane plane);
    Plane secondPlane() const;
    void setSecondPlane(Plane plane);
    // (0, 0, 0, 0): no master plane.
    Plane masterPlane() const;
    void setMasterPlane(Plane plane);
    // Mirrored through the planes (true) or rotated about their line.
    bool isReflective() const;
    void setReflective(bool reflective);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<MirrorSettingsPrivate> m_pimpl;

private:
    MirrorSettings(const MirrorSettings&) = delete;
    MirrorSettings& operator=(const MirrorSettings&) = delete;
};

} // namespace ug
} // namespace qln
