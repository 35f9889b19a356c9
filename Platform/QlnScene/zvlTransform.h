#pragma once

// The placement of a drawable part: a local transformation relative to an
// optional parent transform, the world transformation that follows from
// them, and an eye-lift factor that moves the part slightly toward the
// viewer when drawn. A transform holds its children; a child knows its
// parent without holding it.

#include "zvlMatrix4.h"
#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>
#include <vector>

namespace zvl {

class Transform : public Object
{
public:
    Transform();
    ~Transform() override;

    // The placement relative to the parent; the world matrix follows (the
    // children's only through updateWorldTransform).
    void setLocalTransform(const Mat4d& matrix)
    {
        m_local = matrix;
        m_world = m_parent ? m_parent->m_world * matrix : matrix;
    }
    const Mat4d& localTransform() const { return m_local; }
    void setWorldTransform(const Mat4d& matrix) { m_world = matrix; }
    const Mat4d& worldTransform() const { return m_world; }
    void setEyeLiftFactor(double factor) { m_eyeLiftFactor = factor; }
    double eyeLiftFactor() const { return m_eyeLiftFactor; }

    // A child leaves its former parent.
    void addChild(Transform* child);
    void removeAllChildren();
    size_t childCount() const { return m_children.size(); }
    Transform* child(size_t index) const { return index < m_children.size() ? m_children[index].p() : nullptr; }
    Transform* parent() const { return m_parent; }
    // World = parent's world times local, here and through the children.
    void updateWorldTransform();

private:
    Mat4d m_local;
    Mat4d m_world;
    double m_eyeLiftFactor = 0.0;
    Transform* m_parent = nullptr;
    std::vector<ref<Transform>> m_children;
};

} // namespace zvl
