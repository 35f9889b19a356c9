#pragma once

// A read-only view of a node set as the framework's value array of
// single-precision vectors, for framework algorithms that take their points
// through that interface. Positions are converted on each access; nothing is
// copied. The view neither owns nor references the nodes, so it must not
// outlive them.

#include "zvlValueArray.h"
#include "zvlVector3.h"

class KRNodes;

class KRNodesValueArray : public zvl::ValueArray<zvl::Vec3f>
{
public:
    explicit KRNodesValueArray(KRNodes const& nodes) : m_pNodes(&nodes) {}

    zvl::Vec3f val(size_t index) const override;
    size_t size() const override;

private:
    KRNodes const* m_pNodes;
};
