/*
 * Maintains the transform tree: a parent holds counted references to its children, which point
 * back with plain pointers that must be cleared before the parent goes.
 */
#include "zvlTransform.h"

namespace zvl {

Transform::Transform() = default;

Transform::~Transform()
{
    removeAllChildren();
}

void Transform::addChild(Transform* child)
{
    if (!child || child == this) return;
    // Keeps the child alive when the erase below drops its former parent's reference.
    ref<Transform> keep = child;
    if (child->m_parent)
    {
        std::vector<ref<Transform>>& siblings = child->m_parent->m_children;
        for (size_t i = 0; i < siblings.size(); ++i)
        {
            if (siblings[i].p() == child)
            {
                siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    child->m_parent = this;
    m_children.push_back(keep);
}

void Transform::removeAllChildren()
{
    for (ref<Transform>& child : m_children) child->m_parent = nullptr;
    m_children.clear();
}

void Transform::updateWorldTransform()
{
    // Reads the parent's world matrix as it stands, so start at the topmost changed transform.
    m_world = m_parent ? m_parent->m_world * m_local : m_local;
    for (ref<Transform>& child : m_children) child->updateWorldTransform();
}

} // namespace zvl
