#pragma once

// Beam cross sections: the profiles a beam element is drawn with, one class
// per KRCrossectionType. Each keeps its dimensions as a flat list of named
// float parameters, because that is how profiles travel through files: the
// list from GetParametersAndNames ("OffsetY", "OffsetZ", then the class's own
// names) fed back to KRElementExpansionManager::ElementExpansionFactory
// rebuilds the same section.
//
// Heights run along the profile's height axis (the beam's orientation
// vector), widths along the width axis across it; lengths are model units.

#include "DataModel/KROElementExpansion.h"

#include <vector>

class KRVector;

namespace zvl {
template <typename T> class Vector3;
}

// Facets around the circumference that circular profiles take when they are
// constructed; later changes affect only sections constructed afterwards.
extern int DEFAULT_CYLINDER_NUM_SLICES;

class KRBeamCrossSection : public KRElementExpansion
{
public:
    explicit KRBeamCrossSection(KRCrossectionType type);
    ~KRBeamCrossSection() override;

    // "OffsetY" and "OffsetZ", then the class's own names and GetParameters().
    void GetParametersAndNames(KRStringArray& names, KRFloatArray& values) const override;
    // The base step: OffsetY and OffsetZ from items 0 and 1. Every class first
    // checks its own count, calls this, and takes its parameters from item 2.
    // A list shorter than the class needs (a file's) is reported and changes
    // nothing: no value is read past its end.
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;
    // -1: no circular extent.
    virtual float GetRadius() const;

    void SetYZOffsets(float fOffsetY, float fOffsetZ);
    float GetOffsetY() const { return m_fOffsetY; }
    float GetOffsetZ() const { return m_fOffsetZ; }

    // Appends the solid of one beam segment from start to end (each moved by
    // its eccentricity times eccentricityScale) to the caller's lists: three
    // vertex indices per triangle, counted from the start of `vertices`; the
    // vertices in single precision; per vertex the node of the segment end it
    // belongs to (startNode or endNode). `direction` is the element's
    // orientation vector: the profile's height axis follows it. Triangles
    // face out of the solid. flatShading gives round profiles a facet's own
    // vertices. Profiles without a solid append nothing.
    virtual void AddTessellation(const KRVector& start, const KRVector& end, const KRVector& direction,
                                 const KRVector& startEccentricity, const KRVector& endEccentricity,
                                 float eccentricityScale, int startNode, int endNode,
                                 std::vector<unsigned int>* triangleIndices,
                                 std::vector<zvl::Vector3<float>>* vertices, std::vector<unsigned int>* vertexNodes,
                                 bool flatShading) const;

    // What a profile's solid is made of. Flat-walled profiles list their
    // walls as boxes, each by four profile corners c1 to c4 given as
    // (height, width) pairs: c1 and c2 on one side, c3 opposite c1, c4
    // opposite c2. Round profiles give their radii and slice count.
    struct SolidDescription
    {
        enum Kind
        {
            NONE,
            BOXES,
            CYLINDER,
            PIPE,
            CONE,
        };
        static constexpr int kMaxBoxes = 4;

        Kind kind = NONE;
        int iNumBoxes = 0;
        float aafBoxCorners[kMaxBoxes][4][2] = {};
        // The width offset moves the walls by -OffsetY along the width axis;
        // a profile measured from the other side flips that.
        bool bFlipOffsetY = false;
        float fRadius = 0.0f;
        float fInnerRadius = 0.0f;   // pipes
        unsigned int uiNumSlices = 0;

        void AddBox(float z1, float y1, float z2, float y2, float z3, float y3, float z4, float y4);
    };

protected:
    // Fills the description; false (the base) when the profile has no solid.
    [[nodiscard]] virtual bool DescribeSolid(SolidDescription* pSolid) const;

    // Helpers over a class's parameter fields, listed in order.
    static KRFloatArray MakeParameters(const float* const* ppfFields, int iNumFields);
    // Whether the list holds the iRequired values a class needs; a short one
    // is reported with the class's condition and, when it lacks even the
    // offsets, with the base step's.
    [[nodiscard]] static bool HasNumValues(const KRFloatArray& afValues, int iRequired, const char* pszCondition);
    // Copies items 2, 3, ... into the fields; items past the list's end leave
    // their fields alone.
    static void TakeParameters(const KRFloatArray& afValues, float* const* ppfFields, int iNumFields);
    static void ScaleParameters(float fFactor, float* const* ppfFields, int iNumFields);

private:
    float m_fOffsetY = 0.0f;
    float m_fOffsetZ = 0.0f;
};

// Symmetric I or H beam.
class KRBeamCrossSectionIORH : public KRBeamCrossSection
{
public:
    KRBeamCrossSectionIORH();
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;

private:
    float m_fHeight = 0.0f;
    float m_fWidthTop = 0.0f;
    float m_fThicknessTop = 0.0f;
    float m_fThicknessWeb = 0.0f;
    float m_fWidthBottom = 0.0f;
    float m_fThicknessBottom = 0.0f;
};

// Circular tube.
class KRBeamCrossSectionPipe : public KRBeamCrossSection
{
public:
    KRBeamCrossSectionPipe();
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;
    float GetRadius() const override { return m_fOuterDiameter; }
    unsigned int GetNumSlices() const { return m_uiNumSlices; }

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;

private:
    float m_fOuterDiameter = 0.0f;
    float m_fThickness = 0.0f;
    unsigned int m_uiNumSlices;
};

// Rectangular hollow section.
class KRBeamCrossSectionBox : public KRBeamCrossSection
{
public:
    KRBeamCrossSectionBox();
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;

private:
    float m_fHeight = 0.0f;
    float m_fWidth = 0.0f;
    float m_fThicknessTop = 0.0f;
    float m_fThicknessWebs = 0.0f;
    float m_fThicknessBottom = 0.0f;
};

// Solid circular bar.
class KRBeamCrossSectionCylinder : public KRBeamCrossSection
{
public:
    KRBeamCrossSectionCylinder();
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;
    float GetRadius() const override { return m_fOuterDiameter / 2.0f; }
    unsigned int GetNumSlices() const { return m_uiNumSlices; }

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;

private:
    float m_fOuterDiameter = 0.0f;
    unsigned int m_uiNumSlices;
};

// L and Channel share their parameters: "Orientation" puts the upright leg
// (the web) on the positive side of the width axis when it is 1.
class KRBeamCrossSectionOrientedProfile : public KRBeamCrossSection
{
public:
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;
    int GetOrientation() const { return m_iOrientation; }

protected:
    explicit KRBeamCrossSectionOrientedProfile(KRCrossectionType type) : KRBeamCrossSection(type) {}

    float m_fHeight = 0.0f;
    float m_fWidth = 0.0f;
    float m_fThicknessWeb = 0.0f;
    float m_fThicknessFlange = 0.0f;
    int m_iOrientation = 0;
};

// Angle.
class KRBeamCrossSectionL : public KRBeamCrossSectionOrientedProfile
{
public:
    KRBeamCrossSectionL();
    void SetParameterValues(const KRFloatArray& afValues) override;

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;
};

// Channel: the L's web with a top and a bottom flange.
class KRBeamCrossSectionChannel : public KRBeamCrossSectionOrientedProfile
{
public:
    KRBeamCrossSectionChannel();
    void SetParameterValues(const KRFloatArray& afValues) override;

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;
};

// Solid trapezoid (a rectangle when both widths are equal).
class KRBeamCrossSectionBar : public KRBeamCrossSection
{
public:
    KRBeamCrossSectionBar();
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;

private:
    float m_fHeight = 0.0f;
    float m_fWidthTop = 0.0f;
    float m_fWidthBottom = 0.0f;
};

// I beam whose flanges lie off the web: of each flange's width the part
// "WidthTopPos" / "WidthBottomPos" lies on the positive side.
class KRBeamCrossSectionUnsymmetricI : public KRBeamCrossSection
{
public:
    KRBeamCrossSectionUnsymmetricI();
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;

private:
    float m_fHeight = 0.0f;
    float m_fThicknessWeb = 0.0f;
    float m_fWidthTop = 0.0f;
    float m_fWidthTopPos = 0.0f;
    float m_fThicknessTop = 0.0f;
    float m_fWidthBottom = 0.0f;
    float m_fWidthBottomPos = 0.0f;
    float m_fThicknessBottom = 0.0f;
};

// Tapered circular bar, drawn from "OuterDiameter1" narrowing to a point;
// "OuterDiameter2" is kept, written and scaled but shapes nothing.
class KRBeamCrossSectionCone : public KRBeamCrossSection
{
public:
    KRBeamCrossSectionCone();
    KRFloatArray GetParameters() const override;
    void SetParameterValues(const KRFloatArray& afValues) override;
    void Scale(float fFactor) override;
    float GetRadius() const override;
    unsigned int GetNumSlices() const { return m_uiNumSlices; }

protected:
    [[nodiscard]] bool DescribeSolid(SolidDescription* pSolid) const override;

private:
    float m_fOuterDiameter1 = 0.0f;
    float m_fOuterDiameter2 = 0.0f;
    unsigned int m_uiNumSlices;
};
