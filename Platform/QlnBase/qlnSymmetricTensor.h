#pragma once

// Public symmetric 3x3 tensor of six doubles in the order xx, yy, zz, xy, yz,
// zx. A SymmetricTensor keeps its components itself; a
// SharedMemorySymmetricTensor is a view that reads and writes six doubles held
// elsewhere (an item of a result array), and both are used through the same
// SymmetricTensor interface.
//
// Principal values come from the closed-form (trigonometric) solution of the
// characteristic cubic, ordered from largest to smallest: the first principal
// value is the largest. A principal vector is the principal value times the
// unit principal direction; each direction is given the sign that makes its
// component of largest magnitude positive (the first such on ties). When
// principal values coincide, the directions are any orthonormal set that spans
// their eigenspace (the coordinate axes for an isotropic tensor).

#include "qlnVector.h"

namespace qln {

class SymmetricTensor
{
public:
    SymmetricTensor();
    SymmetricTensor(double xx, double yy, double zz, double xy, double yz, double zx);
    // A copy always holds its own components, also when copied from a view.
    SymmetricTensor(const SymmetricTensor& other);
    // Writes the other tensor's components into this tensor's storage (into
    // the shared array for a view).
    SymmetricTensor& operator=(const SymmetricTensor& other);

    void set(double xx, double yy, double zz, double xy, double yz, double zx)
    {
        m_v[0] = xx; m_v[1] = yy; m_v[2] = zz; m_v[3] = xy; m_v[4] = yz; m_v[5] = zx;
    }

    double xx() const { return m_v[0]; }
    double yy() const { return m_v[1]; }
    double zz() const { return m_v[2]; }
    double xy() const { return m_v[3]; }
    double yz() const { return m_v[4]; }
    double zx() const { return m_v[5]; }
    // Component 0..5 in the order above.
    double component(int i) const { return m_v[i]; }
    const double* ptr() const { return m_v; }

    bool operator==(const SymmetricTensor& o) const;
    bool operator!=(const SymmetricTensor& o) const { return !(*this == o); }

    double vonMises() const;

    // The three principal values, largest first.
    void principalValues(double* first, double* second, double* third) const;
    double firstPrincipalValue() const;
    double secondPrincipalValue() const;
    double thirdPrincipalValue() const;

    // Principal values (largest first) and their unit directions.
    void principals(double values[3], Vec3d directions[3]) const;
    Vec3d firstPrincipalVector() const;
    Vec3d secondPrincipalVector() const;
    Vec3d thirdPrincipalVector() const;

protected:
    explicit SymmetricTensor(double* sharedComponents);

    double* m_v;

private:
    Vec3d principalVector(int which) const;

    double m_own[6];
};

class SharedMemorySymmetricTensor : public SymmetricTensor
{
public:
    // A view on six doubles at components (which must stay valid while the
    // view is used).
    explicit SharedMemorySymmetricTensor(double* components);
    // A copy of a view is a view on the same doubles.
    SharedMemorySymmetricTensor(const SharedMemorySymmetricTensor& other);
    SharedMemorySymmetricTensor& operator=(const SymmetricTensor& other);
    SharedMemorySymmetricTensor& operator=(const SharedMemorySymmetricTensor& other);

    void setSharedMemory(double* components) { m_v = components; }
    double* sharedMemory() const { return m_v; }
};

} // namespace qln
