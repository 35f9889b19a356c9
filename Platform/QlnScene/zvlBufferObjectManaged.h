#pragma once

// A buffer object on the graphics card (vertex or index data) that the
// context's resource manager made and keeps. Its holders share it by
// reference; the manager deletes the OpenGL buffer of one that nobody holds
// any more when asked to, with its context current.

#include "zvlObject.h"

#include <cstddef>

namespace zvl {

class OpenGLContext;

class BufferObjectManaged : public Object
{
public:
    BufferObjectManaged(unsigned int target, unsigned int bufferOglId, size_t sizeInBytes);
    ~BufferObjectManaged() override;

    unsigned int target() const { return m_target; }
    unsigned int bufferOglId() const { return m_bufferOglId; }
    size_t byteCount() const { return m_sizeInBytes; }
    // False once the manager has deleted the OpenGL buffer.
    bool isUploaded() const { return m_bufferOglId != 0; }

    void bindBuffer(OpenGLContext* oglContext) const;
    static void unbindAllBuffers(OpenGLContext* oglContext);

private:
    friend class OpenGLResourceManager;

    unsigned int m_target;
    unsigned int m_bufferOglId;
    size_t m_sizeInBytes;
};

} // namespace zvl
