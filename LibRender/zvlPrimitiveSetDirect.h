#pragma once

// A primitive set without an index array: it draws a run of consecutive
// vertices of its drawable (start, count) with one non-indexed draw call.
// Merged line drawables that hold two vertices per segment and triangle
// strips running through a shared vertex array use it.

#include "zvlPrimitiveSet.h"

#include <cstddef>

namespace zvl {

class PrimitiveSetDirect : public PrimitiveSet
{
public:
    explicit PrimitiveSetDirect(PrimitiveType primitiveType);
    ~PrimitiveSetDirect() override;

    void setStartIndex(size_t startIndex) { m_startIndex = startIndex; }
    size_t startIndex() const { return m_startIndex; }
    void setIndexCount(size_t indexCount) { m_indexCount = indexCount; }

    // An empty run draws nothing.
    void render(OpenGLContext* oglContext) override;
    // The vertices come from the drawable: the set has no buffers of its own.
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;

    size_t indexCount() const override { return m_indexCount; }
    unsigned int index(size_t i) const override;

private:
    size_t m_startIndex;
    size_t m_indexCount;
};

} // namespace zvl
