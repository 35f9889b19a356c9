#pragma once

// Base of everything a part can draw: it draws itself in an OpenGL context
// through a shader program or the fixed-function pipeline, uploads and
// releases its buffer objects, counts what it draws, knows its box and
// answers a pick ray.

#include "zvlBoundingBox.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include <cstddef>

namespace zvl {

class HitDetail;
class MatrixState;
class OpenGLContext;
class Ray;
class ShaderProgram;

class Drawable : public Object
{
public:
    Drawable();
    ~Drawable() override;

    // Draws with the program current; the caller has applied its uniforms.
    virtual void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) = 0;
    // Draws through the context's fixed-function entry points.
    virtual void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState) = 0;
    virtual void createUploadBufferObjectsGPU(OpenGLContext* oglContext) = 0;
    virtual void releaseBufferObjectsGPU() = 0;

    virtual size_t vertexCount() const = 0;
    virtual size_t triangleCount() const = 0;
    virtual size_t faceCount() const = 0;
    virtual BoundingBox boundingBox() const = 0;

    // The nearest hit of the ray: the point in *intersectionPoint and, when
    // asked for, what was hit in *hitDetail.
    virtual bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) const = 0;
};

} // namespace zvl
