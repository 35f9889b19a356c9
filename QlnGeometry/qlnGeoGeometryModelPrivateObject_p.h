#pragma once

// Base of the private objects of everything a geometry model holds: parts,
// part settings, data, texture coordinates and effects. It ties the object
// to at most one model and counts the attachments, since one object may be
// held by several parts of that model: the object stays attached until the
// last holder lets go. The dirty flag tells whether the object changed since
// the display model last consumed it.

#include <cstdint>

namespace qln {
namespace geo {

class GeometryModelPrivate;

class GeometryModelPrivateObject
{
public:
    GeometryModelPrivateObject();
    virtual ~GeometryModelPrivateObject();
    GeometryModelPrivateObject(const GeometryModelPrivateObject&) = delete;
    GeometryModelPrivateObject& operator=(const GeometryModelPrivateObject&) = delete;

    // Attaches to model, or lets go of one attachment when model is null.
    virtual void refModel(GeometryModelPrivate* model);
    virtual void setDirty(bool dirty);

    GeometryModelPrivate* model() const { return m_model; }
    uint64_t modelCount() const { return m_modelCount; }
    bool dirty() const { return m_dirty; }

private:
    GeometryModelPrivate* m_model;
    uint64_t m_modelCount;
    bool m_dirty;
};

} // namespace geo
} // namespace qln
