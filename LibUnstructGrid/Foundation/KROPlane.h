#pragma once

// The engine's infinite plane A·x + B·y + C·z + D = 0: a plain value of four
// doubles. (A, B, C) is the normal and the positive side is the side it points
// to. The normal need not have unit length: construction from a point and a
// normal, from a polygon and Normalize leave it unit; the four-value
// constructor and SetFromPoints keep its length. A plane with the exact zero
// normal is invalid (the default plane is).

class KRMatrix4;
class KRVector;
class KRVectorArray;

class KRPlane
{
public:
    double A, B, C, D;

    constexpr KRPlane() : A(0.0), B(0.0), C(0.0), D(0.0) {}
    constexpr KRPlane(double fA, double fB, double fC, double fD) : A(fA), B(fB), C(fC), D(fD) {}
    KRPlane(KRPlane const&) = default;
    KRPlane& operator=(KRPlane const&) = default;

    // Compares normalised copies with the relative tolerance, so scaled
    // copies of one plane are equal; a flipped plane is not.
    bool operator==(KRPlane const& other) const;
    bool operator!=(KRPlane const& other) const { return !(*this == other); }

    // Divides all four by the normal's length; a zero normal stays.
    void Normalize();
    void Flip();
    // The normal moves as a direction (by the matrix itself, not its inverse
    // transpose), the plane point as a point; the result is normalised.
    void Transform(KRMatrix4 const& m);

    // The unit normal (zero for a zero normal).
    void GetNormal(KRVector* pNormal) const;
    // The plane point closest to the origin (the origin for a zero normal).
    void GetPoint(KRVector* pPoint) const;
    // Signed distance of the plane from the origin along the normal; DBL_MAX
    // for a zero normal.
    double GetDistanceToOrigin() const;

    void SetFromPointAndNormal(KRVector const& point, KRVector const& normal);
    // Normal (p2 - p1) × (p3 - p1), not normalised; collinear points give an
    // invalid plane.
    void SetFromPoints(KRVector const& p1, KRVector const& p2, KRVector const& p3);
    // Best-fit plane of a closed polygon (Newell's method) through the
    // centroid of its points; false, with all four zero, for no points or a
    // zero normal.
    [[nodiscard]] bool SetFromPolygon(KRVectorArray const& aPoints);

    // Signed distance; DBL_MAX for a zero normal.
    double GetDistance(KRVector const& point) const;
    // A·x + B·y + C·z + D: its sign tells the side.
    double GetDistanceSignOnly(KRVector const& point) const;

    // An in-plane direction: (0, 1, 0) for a normal along x, else the
    // in-plane part of the x axis (not normalised).
    void GetDefaultOrientation(KRVector* pOrientation) const;
    // The in-plane part of the vector; false, output untouched, when the
    // vector is parallel to the normal or zero.
    [[nodiscard]] bool ProjectVector(KRVector const& vec, KRVector* pProjected) const;
    void ProjectPoint(KRVector const& point, KRVector* pProjected) const;
    // The line where two planes meet: a point (required) and the unit
    // direction (optional). False for parallel planes, outputs untouched.
    [[nodiscard]] bool Intersect(KRPlane const& other, KRVector* pPoint, KRVector* pDirection = nullptr) const;

    // n · (p - p0) for the plane through p0 with normal n.
    static double Evaluate(KRVector const& normal, KRVector const& planePoint, KRVector const& point);

    [[nodiscard]] bool IsValid() const { return !(A == 0.0 && B == 0.0 && C == 0.0); }

private:
    // Length of the normal (A, B, C).
    double NormalLength() const;
};

constexpr KRPlane KR_XY_PLANE(0.0, 0.0, 1.0, 0.0);
constexpr KRPlane KR_YZ_PLANE(1.0, 0.0, 0.0, 0.0);
constexpr KRPlane KR_XZ_PLANE(0.0, 1.0, 0.0, 0.0);
