#pragma once

// KRMirrorHandler: the symmetry of a model of which only a sector was
// simulated: two mirror planes meeting in a line, a number of passes (extra
// copies) that alternate reflections and rotations or are rotations only,
// and an optional master plane that doubles everything by one more
// reflection. It stores the settings and computes the transformation of each
// copy; the frames draw, pick and box the copies with them.

#include "Foundation/KROPlane.h"
#include "Foundation/KROString.h"
#include "Foundation/KROVector.h"

class KRMatrix4;

class KRMirrorHandler
{
public:
    KRMirrorHandler();

    // Reflect on, disabled, no passes, planes x = 0 and z = 0, no master plane.
    void ResetAll();

    bool IsReflect() const { return m_bReflect; }
    void SetReflect(bool bReflect) { m_bReflect = bReflect; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    int GetNumPasses() const { return m_iNumPasses; }
    void SetNumPasses(int iNumPasses) { m_iNumPasses = iNumPasses; }

    // Plane 1 for index 1, plane 2 for any other index.
    const KRPlane& GetPlane(int iPlane) const { return iPlane == 1 ? m_plane1 : m_plane2; }
    // Also resets that plane's orientation to the plane's default.
    void SetPlane(int iPlane, const KRPlane& plane);
    const KRVector& GetOrientation(int iPlane) const { return iPlane == 1 ? m_orientation1 : m_orientation2; }
    void SetOrientation(int iPlane, const KRVector& orientation);
    bool GetShowPlane(int iPlane) const { return iPlane == 1 ? m_bShowPlane1 : m_bShowPlane2; }
    // 0 both, 1 the first, 2 the second, anything else nothing.
    void SetShowPlane(int iPlane, bool bShow);

    const KRPlane& GetMasterPlane() const { return m_masterPlane; }
    void SetMasterPlane(const KRPlane& plane);
    void RemoveMasterPlane() { m_masterPlane = KRPlane(0.0, 0.0, 0.0, 0.0); }
    bool GetShowMasterPlane() const { return m_bShowMasterPlane; }
    void SetShowMasterPlane(bool bShow) { m_bShowMasterPlane = bShow; }
    const KRVector& GetOrientationMasterPlane() const { return m_orientationMasterPlane; }
    void SetOrientationMasterPlane(const KRVector& orientation) { m_orientationMasterPlane = orientation; }

    // The passes that fill a full turn with the angle between the planes.
    int GetMaxNumRepeatsFromPlanes() const;
    void SetRepeatsFromPlanes() { m_iNumPasses = GetMaxNumRepeatsFromPlanes(); }

    // The transformation that places the copy of a pass; false (identity)
    // for a null output and, with parallel planes, for what they cannot give.
    bool GetTransformationMatrix(int iPass, KRMatrix4* pMatrix) const;
    bool IsPassReflected(int iPass) const { return m_bReflect && (iPass / 2) % 2 == 0; }
    // The reflection across the master plane; false (identity) without one.
    bool GetMasterPlaneMatrix(KRMatrix4* pMatrix) const;
    // The angles that turn a normal onto the z axis: about x, then about y.
    void GetRotationAngles(KRVector normal, double* pfAlpha, double* pfBeta) const;
    // Plane 2 through the point, turned from plane 1 by the angle (degrees)
    // about the axis.
    bool SetRotationAngle(float fAngleDegrees, const KRVector& axis, const KRVector& point);
    void SetSinglePlaneMirror(KRPlane plane, float fOffset);
    KRString GetInfo() const;

private:
    // *pMatrix := reflection across the plane (normal, point) applied after it.
    void ApplyReflection(const KRVector& normal, const KRVector& point, KRMatrix4* pMatrix) const;

    bool m_bReflect;
    bool m_bEnabled;
    int m_iNumPasses;
    bool m_bShowPlane1;
    bool m_bShowPlane2;
    KRPlane m_plane1;
    KRPlane m_plane2;
    KRVector m_orientation1;
    KRVector m_orientation2;
    KRPlane m_masterPlane;
    bool m_bShowMasterPlane;
    KRVector m_orientationMasterPlane;
};
