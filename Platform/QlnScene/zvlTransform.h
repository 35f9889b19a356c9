#pragma once

// The placement of a drawable part: a world transformation and an eye-lift
// factor that moves the part slightly toward the viewer when drawn.

#include "zvlMatrix4.h"
#include "zvlObject.h"

namespace zvl {

class Transform : public Object
{
public:
    Transform();
    ~Transform() override;

    // The placement relative to the parent; a transform without a parent
    // (every one here) is placed by it, so the world matrix follows.
    void setLocalTransform(const Mat4d& matrix)
    {
        m_local = matrix;
        m_world = matrix;
    }
    const Mat4d& localTransform() const { return m_local; }
    void setWorldTransform(const Mat4d& matrix) { m_world = matrix; }
    const Mat4d& worldTransform() const { return m_world; }
    void setEyeLiftFactor(double factor) { m_eyeLiftFactor = factor; }
    double eyeLiftFactor() const { return m_eyeLiftFactor; }

private:
    Mat4d m_local;
    Mat4d m_world;
    double m_eyeLiftFactor = 0.0;
};

} // namespace zvl
