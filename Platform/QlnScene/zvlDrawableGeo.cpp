/*
 * Draws shared vertex arrays through primitive sets, by shader or in immediate mode, and answers
 * ray picks against the same triangles, segments and points. Faces are numbered through the sets
 * in order, and picks, face normals and hit details all rely on that numbering. A pick without a
 * vertex transform asks the face index when its face count fits; otherwise every set is walked.
 * Both routes feed a callback that keeps the nearest hit or gathers them all. Setting new vertices
 * drops the vertex buffer, so createUploadBufferObjectsGPU() must run again before render() draws
 * from a buffer.
 */
#include "zvlDrawableGeo.h"

#include "zvlAssert.h"
#include "zvlHitDetailDrawableGeo.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLError.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlVertexAttributeImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zvl {

DrawableGeo::DrawableGeo() = default;

DrawableGeo::~DrawableGeo() = default;

// The old buffer object holds the former vertices, so it is let go here and render() reads from
// memory until the next upload. The face index is dropped inside recomputeBoundingBox(). Null is
// accepted and leaves an empty box.
void DrawableGeo::setVertexArray(Array<Vec3f>* vertices)
{
    m_vertices = vertices;
    m_vertexBuffer = nullptr;
    recomputeBoundingBox();
}

void DrawableGeo::setVertexArray(Array<Vec3f>* vertices, const BoundingBox& boundingBox)
{
    m_vertices = vertices;
    m_vertexBuffer = nullptr;
    m_boundingBox = boundingBox;
    // recomputeBoundingBox() is not called on this path, so the face index, which describes the
    // former vertices, has to be dropped here. The given box is taken as it is, without a check
    // against the vertices.
    m_faceIndex = nullptr;
}

void DrawableGeo::setVertexAttribute(const std::string& name, Array<Vec3f>* values)
{
    for (size_t i = 0; i < m_vertexAttributes.size(); ++i)
    {
        if (m_vertexAttributes[i].first != name) continue;
        // Erasing shifts the later entries down and makes the loop index stale; the return that
        // follows keeps the loop from going on with it.
        if (values)
            m_vertexAttributes[i].second = values;
        else
            m_vertexAttributes.erase(m_vertexAttributes.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    // Reached when no entry has the name. Null then has nothing to remove and is ignored, so the
    // list holds no null arrays.
    if (values) m_vertexAttributes.emplace_back(name, ref<Array<Vec3f>>(values));
}

// Works on m_genericAttributes, a list apart from the named Vec3f arrays: the same name may stand
// in both, and neither lookup sees the other's entries. Replacing in place keeps the positions
// that genericVertexAttribute(index) counts by.
void DrawableGeo::setVertexAttribute(VertexAttributeImpl* attribute)
{
    ZVL_ASSERT_RETURN(attribute, );
    for (ref<VertexAttributeImpl>& existing : m_genericAttributes)
    {
        if (existing->name() != attribute->name()) continue;
        existing = attribute;
        return;
    }
    m_genericAttributes.emplace_back(attribute);
}

const VertexAttributeImpl* DrawableGeo::genericVertexAttribute(const std::string& name) const
{
    for (const ref<VertexAttributeImpl>& attribute : m_genericAttributes)
    {
        if (attribute->name() == name) return attribute.p();
    }
    return nullptr;
}

const VertexAttributeImpl* DrawableGeo::genericVertexAttribute(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_genericAttributes.size(), nullptr);
    return m_genericAttributes[index].p();
}

// A linear search by name. The array is handed out for writing even from a const drawable, and
// changes made through it reach everyone who shares it.
Array<Vec3f>* DrawableGeo::vertexAttribute(const std::string& name) const
{
    for (const auto& entry : m_vertexAttributes)
    {
        if (entry.first == name) return entry.second.p();
    }
    return nullptr;
}

void DrawableGeo::recomputeBoundingBox()
{
    // Dropped even when the box comes out the same: this is the call that follows a change of
    // vertices in place, and a vertex can move inside an unchanged box.
    m_faceIndex = nullptr;
    // The box is emptied first so that it shrinks when the vertices do; adding to the old box
    // would keep its former extent.
    m_boundingBox.reset();
    if (m_vertices.notNull()) m_boundingBox.add(*m_vertices);
}

void DrawableGeo::render(OpenGLContext* oglContext, ShaderProgram*, const MatrixState&)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    ZVL_ASSERT_RETURN(gl, );
    // Besides saving work, this keeps a null m_vertices from being dereferenced below.
    if (vertexCount() == 0) return;
    // Buffer-object mode alone is not enough: before the first upload, or after a release, drawing
    // falls back to the array in memory.
    if (m_renderMode == BUFFER_OBJECT && m_vertexBuffer.notNull() && m_vertexBuffer->isUploaded())
    {
        m_vertexBuffer->bindBuffer(oglContext);
        // With a buffer bound, the last argument is a byte offset into it, so null means its
        // start. The buffer must therefore be bound before this call. Stride 0 means the positions
        // are tightly packed.
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    else
    {
        // Unbinding comes first because a buffer left bound by earlier drawing would make GL read
        // the memory address below as an offset into that buffer.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, m_vertices->ptr());
    }
    gl->glEnableVertexAttribArray(0);
    for (const ref<PrimitiveSet>& set : m_primitiveSets) set->render(oglContext);
    gl->glDisableVertexAttribArray(0);
    ZVL_CHECK_OGL(oglContext);
}

void DrawableGeo::renderNonShader(OpenGLContext* oglContext, const MatrixState&)
{
    OpenGLFunctionsFF* ff = oglContext && oglContext->functions() ? oglContext->functions()->fixedFunction() : nullptr;
    ZVL_ASSERT_RETURN(ff, );
    const size_t n = vertexCount();
    if (n == 0) return;
    const Vec3f* v = m_vertices->ptr();
    // Normals are looked up with the vertex index, so they are used just when there is exactly one
    // per vertex; an array of any other size is ignored and the vertices are drawn without
    // normals.
    const Vec3f* normals = m_normals.notNull() && m_normals->size() == n ? m_normals->ptr() : nullptr;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t count = set->indexCount();
        if (count == 0) continue;
        ff->glBegin(set->primitiveTypeOpenGL());
        for (size_t i = 0; i < count; ++i)
        {
            const unsigned int index = set->index(i);
            // Indices come from the set unchecked; one past the vertices is left out instead of
            // being read beyond the array.
            if (index >= n) continue;
            // The normal has to precede the vertex, since glVertex3fv takes the normal that is
            // current when it is called.
            if (normals) ff->glNormal3fv(normals[index].ptr());
            ff->glVertex3fv(v[index].ptr());
        }
        ff->glEnd();
    }
    ZVL_CHECK_OGL(oglContext);
}

void DrawableGeo::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    if (m_renderMode != BUFFER_OBJECT || !oglContext) return;
    // An uploaded buffer is kept, so repeated calls do not send the vertices again.
    // setVertexArray() and releaseBufferObjectsGPU() clear the reference, which lets the next call
    // upload afresh.
    if ((m_vertexBuffer.isNull() || !m_vertexBuffer->isUploaded()) && vertexCount() > 0)
    {
        m_vertexBuffer = oglContext->resourceManager()->getOrCreateManagedBufferObject(
            oglContext, GL_ARRAY_BUFFER, vertexCount() * sizeof(Vec3f), m_vertices->ptr());
    }
    // Runs even when the vertices needed no upload, since sets may have been added or replaced
    // since the last call.
    for (const ref<PrimitiveSet>& set : m_primitiveSets) set->createUploadBufferObjectsGPU(oglContext);
    ZVL_CHECK_OGL(oglContext);
}

// Gives up this drawable's reference and has the sets do likewise. The arrays in memory stay, so
// render() goes on from them and a later upload can start from them again.
void DrawableGeo::releaseBufferObjectsGPU()
{
    m_vertexBuffer = nullptr;
    for (const ref<PrimitiveSet>& set : m_primitiveSets) set->releaseBufferObjectsGPU();
}

namespace {

// A triangle list over an index array read in place: no virtual call and
// no range assertion per corner. False when the set keeps its indices in
// another form.
template <typename IndexT, typename Consider>
void drawableGeoTriangleListLoop(const Ray& ray, const Array<Vec3f>& vertices, const IndexT* indices, size_t count,
                          size_t faceBase, Consider& consider)
{
    const size_t vertexCount = vertices.size();
    const Vec3f* v = vertices.ptr();
    // Written as i + 2 < count because count - 2 would wrap around for a count of 0 or 1. Leftover
    // indices are ignored: a count of 8 gives triangles at 0 and 3, and stops at 6.
    for (size_t i = 0; i + 2 < count; i += 3)
    {
        const size_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // This test stands in for the range check that the in-place read leaves out. A skipped
        // triangle still keeps its face number, because the number comes from i.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        double t = 0.0;
        const bool hit = ray.triangleIntersect(Vec3d(v[a].x(), v[a].y(), v[a].z()), Vec3d(v[b].x(), v[b].y(), v[b].z()),
                                               Vec3d(v[c].x(), v[c].y(), v[c].z()), &t);
        // Three indices make one face: with faceBase 10, the triangle at i = 6 is face 12.
        consider(hit, &t, faceBase + i / 3);
    }
}

template <typename Consider>
bool drawableGeoTriangleListFastPath(const Ray& ray, const Array<Vec3f>& vertices, const PrimitiveSet* set, size_t faceBase,
                              Consider& consider)
{
    if (auto u = dynamic_cast<const PrimitiveSetIndexedScoped<unsigned int>*>(set))
    {
        // The scope is a window of the index array, so both the start and the count come from it.
        // True is returned even when the indices are null: the set has been dealt with, and has no
        // faces to test.
        if (u->indices()) drawableGeoTriangleListLoop(ray, vertices, u->indices()->ptr() + u->scopeFirstIndex(), u->scopeIndexCount(), faceBase, consider);
        return true;
    }
    if (auto s = dynamic_cast<const PrimitiveSetIndexedScoped<unsigned short>*>(set))
    {
        if (s->indices()) drawableGeoTriangleListLoop(ray, vertices, s->indices()->ptr() + s->scopeFirstIndex(), s->scopeIndexCount(), faceBase, consider);
        return true;
    }
    if (auto u = dynamic_cast<const PrimitiveSetIndexed<unsigned int>*>(set))
    {
        if (u->indices()) drawableGeoTriangleListLoop(ray, vertices, u->indices()->ptr(), u->indices()->size(), faceBase, consider);
        return true;
    }
    if (auto s = dynamic_cast<const PrimitiveSetIndexed<unsigned short>*>(set))
    {
        if (s->indices()) drawableGeoTriangleListLoop(ray, vertices, s->indices()->ptr(), s->indices()->size(), faceBase, consider);
        return true;
    }
    // Sends the caller to its general branch, which asks the set for the corners of each triangle.
    return false;
}

// Every face the ray meets, in face order: consider(hit, &t, face) for each
// face whose corners name vertices.
template <typename Consider>
void drawableGeoForEachFace(const DrawableGeo& geo, const Ray& ray, const Mat4d* vertexTransform, Consider& consider)
{
    // The vertex array must not be null; the picks return early without one before they come here.
    const Array<Vec3f>& vertices = *geo.vertexArray();
    // Widens a vertex to double and moves it by the transform if there is one. The fast path does
    // not go through this helper, which is why it is taken only without a transform.
    auto vertexAt = [&](unsigned int i) {
        const Vec3d v(vertices[i].x(), vertices[i].y(), vertices[i].z());
        return vertexTransform ? vertexTransform->transformPoint(v) : v;
    };
    const size_t vertexCount = vertices.size();
    size_t faceBase = 0;
    for (size_t s = 0; s < geo.primitiveSetCount(); ++s)
    {
        // geo is const, so this picks the const overload of primitiveSet(); the other one would
        // drop the face index in the middle of a pick.
        const PrimitiveSet* set = geo.primitiveSet(s);
        const PrimitiveType type = set->primitiveType();
        if (type == PT_POINTS)
        {
            for (size_t i = 0; i < set->indexCount(); ++i)
            {
                const unsigned int a = set->index(i);
                double t = 0.0;
                if (a < vertexCount) consider(ray.pointIntersect(vertexAt(a), &t), &t, faceBase + i);
            }
        }
        else if (type == PT_LINES || type == PT_LINE_STRIP)
        {
            const size_t segments = set->faceCount();
            // Separate lines use two new indices per segment, a strip just one: segment 2 has
            // indices 4 and 5 in a line list, 2 and 3 in a strip.
            const size_t step = type == PT_LINES ? 2 : 1;
            for (size_t i = 0; i < segments; ++i)
            {
                const unsigned int a = set->index(step * i), b = set->index(step * i + 1);
                double t = 0.0;
                if (a < vertexCount && b < vertexCount)
                    consider(ray.segmentIntersect(vertexAt(a), vertexAt(b), &t), &t, faceBase + i);
            }
        }
        else if (type == PT_TRIANGLES && !vertexTransform &&
                 drawableGeoTriangleListFastPath(ray, vertices, set, faceBase, consider))
        {
            // Read straight from the index array.
        }
        else
        {
            // Strips, fans, triangle lists under a transform and sets the fast path does not know
            // come here; triangleCorners() hides how each one stores its corners.
            const size_t triangles = set->triangleCount();
            for (size_t i = 0; i < triangles; ++i)
            {
                unsigned int c[3];
                set->triangleCorners(i, c);
                double t = 0.0;
                if (c[0] < vertexCount && c[1] < vertexCount && c[2] < vertexCount)
                    consider(ray.triangleIntersect(vertexAt(c[0]), vertexAt(c[1]), vertexAt(c[2]), &t), &t,
                             faceBase + i);
            }
        }
        // Advances by the whole set, including faces skipped for bad corners, so the numbers agree
        // with faceCount() and with the face index.
        faceBase += set->faceCount();
    }
}

// The unit normal of a triangle face (numbered as faceCount() counts); zero
// for a segment, a point or a face whose corners name no vertex.
Vec3d drawableGeoFaceNormal(const DrawableGeo& geo, size_t face)
{
    const Array<Vec3f>& v = *geo.vertexArray();
    for (size_t s = 0; s < geo.primitiveSetCount(); ++s)
    {
        const PrimitiveSet* set = geo.primitiveSet(s);
        const size_t faces = set->faceCount();
        // Turns the drawable's face number into one within the set: with sets of 4 and 6 faces,
        // face 7 passes the first and becomes face 3 of the second.
        if (face >= faces)
        {
            face -= faces;
            continue;
        }
        // A set that has faces but no triangles holds points or segments, which have no plane; the
        // zero vector below is the answer.
        if (set->triangleCount() == 0) break;
        unsigned int c[3];
        set->triangleCorners(face, c);
        if (c[0] >= v.size() || c[1] >= v.size() || c[2] >= v.size()) break;
        const Vec3d a(v[c[0]].x(), v[c[0]].y(), v[c[0]].z());
        const Vec3d b(v[c[1]].x(), v[c[1]].y(), v[c[1]].z());
        const Vec3d d(v[c[2]].x(), v[c[2]].y(), v[c[2]].z());
        Vec3d n = (b - a).cross(d - a);
        const double length = n.length();
        // A triangle with no area has a zero cross product, which is returned as it is to avoid
        // dividing by zero.
        if (length > 0.0) n *= 1.0 / length;
        return n;
    }
    return Vec3d(0.0, 0.0, 0.0);
}

// The faces an index names, each tested as drawableGeoForEachFace tests it:
// consider(hit, &t, face) for each face whose corners name vertices; the
// visitor answers the index with what stop() gives.
template <typename Consider, typename Stop>
class DrawableGeoIndexedFaces : public DrawableGeoFaceIndex::Visitor
{
public:
    // The visitor keeps references to the drawable's vertices, the ray and both callbacks, so it
    // must not outlive them; the picks make one on the stack for each query.
    DrawableGeoIndexedFaces(const DrawableGeo& geo, const Ray& ray, Consider& consider, Stop& stop)
        : m_corners(geo), m_vertices(*geo.vertexArray()), m_ray(ray), m_consider(consider), m_stop(stop)
    {
    }

    double visitFaces(const int* faces, size_t count) override
    {
        const size_t vertexCount = m_vertices.size();
        for (size_t k = 0; k < count; ++k)
        {
            // Negative entries name no face. They are passed over before the cast, which would
            // turn them into huge face numbers.
            if (faces[k] < 0) continue;
            const size_t face = static_cast<size_t>(faces[k]);
            unsigned int c[3];
            const int n = m_corners.corners(face, c);
            // A corner count of 0 means the face lies past the last one, so it is rejected
            // together with faces that have a corner outside the vertices.
            bool inside = n > 0;
            for (int i = 0; i < n; ++i) inside = inside && c[i] < vertexCount;
            if (!inside) continue;
            double t = 0.0;
            bool hit = false;
            if (n == 3)
                hit = m_ray.triangleIntersect(vertex(c[0]), vertex(c[1]), vertex(c[2]), &t);
            else if (n == 2)
                hit = m_ray.segmentIntersect(vertex(c[0]), vertex(c[1]), &t);
            else
                hit = m_ray.pointIntersect(vertex(c[0]), &t);
            // Called for misses as well; the callback has to look at hit before it reads t.
            m_consider(hit, &t, face);
        }
        // Asked after the whole batch, so the answer takes in the hits just found.
        return m_stop();
    }

private:
    // Applies no transform: the index is consulted just for picks on the vertices as stored.
    Vec3d vertex(unsigned int i) const
    {
        const Vec3f& v = m_vertices[i];
        return Vec3d(v.x(), v.y(), v.z());
    }

    DrawableGeoFaceCorners m_corners;
    // A reference to the array, not a ref that keeps it alive; the drawable has to hold on to its
    // vertices while the visitor is in use.
    const Array<Vec3f>& m_vertices;
    const Ray& m_ray;
    Consider& m_consider;
    Stop& m_stop;
};

// The drawable's index when it fits the faces as they are now.
const DrawableGeoFaceIndex* drawableGeoUsableIndex(const DrawableGeo& geo)
{
    const DrawableGeoFaceIndex* index = geo.faceIndex();
    // Catches an index left behind when a set gained or lost faces through a pointer obtained
    // earlier. The comparison is of counts alone, so whoever changes geometry while keeping the
    // count has to drop the index.
    return index && index->faceCount() == geo.faceCount() ? index : nullptr;
}

} // namespace

bool DrawableGeo::rayIntersect(const Ray& ray, const Mat4d* vertexTransform, double* rayParameter,
                               size_t* faceIndex) const
{
    if (m_vertices.isNull()) return false;
    bool found = false;
    double nearest = 0.0;
    size_t nearestFace = 0;
    // Takes the parameter through a pointer: the hit test fills it, and
    // argument order is unspecified.
    auto consider = [&](bool hit, const double* t, size_t face) {
        // The full walk goes in face order, so the strict comparison is enough to let the earliest
        // of equally near faces win.
        if (hit && (!found || *t < nearest))
        {
            found = true;
            nearest = *t;
            nearestFace = face;
        }
    };
    // The index describes the vertices where they are stored, so it cannot serve a pick on moved
    // ones.
    const DrawableGeoFaceIndex* index = vertexTransform ? nullptr : drawableGeoUsableIndex(*this);
    if (index)
    {
        // Candidates come in no face order: an equally near face wins when
        // it comes earlier in the face order, as it does in the full walk.
        auto considerIndexed = [&](bool hit, const double* t, size_t face) {
            // If face 7 is met first at t = 2.0 and face 3 later also at 2.0, the last clause lets
            // face 3 replace it.
            if (hit && (!found || *t < nearest || (*t == nearest && face < nearestFace)))
            {
                found = true;
                nearest = *t;
                nearestFace = face;
            }
        };
        // Gives the nearest parameter so far, or infinity while nothing has been hit.
        auto stop = [&]() { return found ? nearest : std::numeric_limits<double>::infinity(); };
        DrawableGeoIndexedFaces<decltype(considerIndexed), decltype(stop)> visitor(*this, ray, considerIndexed, stop);
        index->findFaces(ray, &visitor);
    }
    else
    {
        drawableGeoForEachFace(*this, ray, vertexTransform, consider);
    }
    // On a miss the outputs are left untouched, so callers must not read them after false.
    if (!found) return false;
    if (rayParameter) *rayParameter = nearest;
    if (faceIndex) *faceIndex = nearestFace;
    return true;
}

bool DrawableGeo::rayIntersectAllHits(const Ray& ray, std::vector<Vec3d>* intersectionPoints,
                                      std::vector<Vec3d>* intersectionNormals, std::vector<size_t>* faceIndices,
                                      std::vector<double>* distances) const
{
    // Emptied before the early return, so that a drawable without vertices does not leave hits of
    // an earlier pick in the lists.
    if (intersectionPoints) intersectionPoints->clear();
    if (intersectionNormals) intersectionNormals->clear();
    if (faceIndices) faceIndices->clear();
    if (distances) distances->clear();
    if (m_vertices.isNull()) return false;
    bool found = false;
    auto consider = [&](bool hit, const double* t, size_t face) {
        if (!hit) return;
        found = true;
        const Vec3d point = ray.origin() + ray.direction() * *t;
        if (intersectionPoints) intersectionPoints->push_back(point);
        // Each normal searches the sets for its face again, a cost paid just when normals are
        // asked for.
        if (intersectionNormals) intersectionNormals->push_back(drawableGeoFaceNormal(*this, face));
        if (faceIndices) faceIndices->push_back(face);
        // Measured from the point because t counts in lengths of the direction: with direction (0,
        // 0, 2) and t = 3, the hit is 6 away, not 3.
        if (distances) distances->push_back((point - ray.origin()).length());
    };
    const DrawableGeoFaceIndex* index = drawableGeoUsableIndex(*this);
    if (!index)
    {
        drawableGeoForEachFace(*this, ray, nullptr, consider);
        return found;
    }
    // The index names the faces in no face order: the hits are gathered,
    // then reported in face order as the full walk reports them.
    std::vector<std::pair<size_t, double>> hits;
    auto gather = [&](bool hit, const double* t, size_t face) {
        if (hit) hits.emplace_back(face, *t);
    };
    // All hits are wanted, so no hit found may serve as a limit for the search.
    auto stop = []() { return std::numeric_limits<double>::infinity(); };
    DrawableGeoIndexedFaces<decltype(gather), decltype(stop)> visitor(*this, ray, gather, stop);
    index->findFaces(ray, &visitor);
    // Pairs compare by face first, which gives face order.
    std::sort(hits.begin(), hits.end());
    // Replaying the sorted hits through consider fills the lists exactly as the full walk does.
    for (const std::pair<size_t, double>& hit : hits) consider(true, &hit.second, hit.first);
    return found;
}

bool DrawableGeo::rayIntersect(const Ray& ray, Vec3d* intersectionPoint) const
{
    double t = 0.0;
    // The double pointer selects the overload that takes a transform; the null in second place
    // means that there is none.
    if (!rayIntersect(ray, nullptr, &t, nullptr)) return false;
    if (intersectionPoint) *intersectionPoint = ray.origin() + ray.direction() * t;
    return true;
}

bool DrawableGeo::rayIntersect(const Ray& ray, Vec3d* intersectionPoint, Vec3d* intersectionNormal,
                               size_t* faceIndex) const
{
    double t = 0.0;
    size_t face = 0;
    if (!rayIntersect(ray, nullptr, &t, &face)) return false;
    if (intersectionPoint) *intersectionPoint = ray.origin() + ray.direction() * t;
    if (faceIndex) *faceIndex = face;
    // Taken from the stored vertices, which matches the pick above because it was made without a
    // transform.
    if (intersectionNormal) *intersectionNormal = drawableGeoFaceNormal(*this, face);
    return true;
}

namespace {

ref<Array<unsigned short>> narrowIndicesToUShort(const Array<unsigned int>* in)
{
    // A null input gives an empty array instead of null, so the new set always receives an array.
    const size_t count = in ? in->size() : 0;
    ref<Array<unsigned short>> indices = new Array<unsigned short>(count);
    const unsigned int* src = count > 0 ? in->ptr() : nullptr;
    unsigned short* out = indices->ptr();
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned short>(src[i]);
    return indices;
}

} // namespace

bool DrawableGeo::convertFromUIntToUShort()
{
    // 65536 vertices still fit, since the highest index is then 65535, the largest 16-bit value.
    if (vertexCount() > 65536) return false;
    bool converted = false;
    for (ref<PrimitiveSet>& setRef : m_primitiveSets)
    {
        if (const PrimitiveSetIndexedUInt* set = dynamic_cast<const PrimitiveSetIndexedUInt*>(setRef.p()))
        {
            ref<PrimitiveSetIndexedUShort> replacement = new PrimitiveSetIndexedUShort(set->primitiveType());
            // The range of indices is carried over from the old set, as narrowing leaves the
            // values of valid indices unchanged.
            replacement->setIndicesWithRange(narrowIndicesToUShort(set->indices()).p(), set->minIndex(),
                                             set->maxIndex());
            // Must come last: set points into the object that setRef holds, and this assignment
            // may destroy it.
            setRef = replacement.p();
            converted = true;
        }
        else if (const PrimitiveSetIndexedUIntScoped* scoped =
                         dynamic_cast<const PrimitiveSetIndexedUIntScoped*>(setRef.p()))
        {
            // The scope is what an animation has narrowed the set to; the
            // 16-bit set must draw the same window.
            ref<PrimitiveSetIndexedUShortScoped> replacement =
                    new PrimitiveSetIndexedUShortScoped(scoped->primitiveType());
            replacement->setIndices(narrowIndicesToUShort(scoped->indices()).p(), scoped->scopeFirstIndex(),
                                    scoped->scopeIndexCount());
            setRef = replacement.p();
            converted = true;
        }
    }
    // The sets have been exchanged for new objects, so the index goes as it does for any change of
    // sets; it stays when nothing was converted.
    if (converted) m_faceIndex = nullptr;
    return converted;
}

bool DrawableGeo::rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) const
{
    double t = 0.0;
    size_t face = 0;
    if (!rayIntersect(ray, nullptr, &t, &face)) return false;
    if (intersectionPoint) *intersectionPoint = ray.origin() + ray.direction() * t;
    // The detail carries the face number alone, so it has meaning just as long as the sets keep
    // their faces and order.
    if (hitDetail) *hitDetail = new HitDetailDrawableGeo(face);
    return true;
}

void DrawableGeo::addPrimitiveSet(PrimitiveSet* primitiveSet)
{
    ZVL_ASSERT_RETURN(primitiveSet, );
    m_primitiveSets.emplace_back(primitiveSet);
    m_faceIndex = nullptr;
}

PrimitiveSet* DrawableGeo::primitiveSet(size_t index)
{
    ZVL_ASSERT_RETURN(index < m_primitiveSets.size(), nullptr);
    // The caller may change the set through the returned pointer without the drawable noticing, so
    // the index is dropped in advance. Code that just reads should go through a const drawable and
    // keep it.
    m_faceIndex = nullptr;
    return m_primitiveSets[index].p();
}

const PrimitiveSet* DrawableGeo::primitiveSet(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_primitiveSets.size(), nullptr);
    return m_primitiveSets[index].p();
}

void DrawableGeo::removeAllPrimitiveSets()
{
    m_primitiveSets.clear();
    m_faceIndex = nullptr;
}

size_t DrawableGeo::faceCount() const
{
    size_t count = 0;
    // The order of the sets defines the face numbers: adding a set at the end leaves the earlier
    // numbers as they are.
    for (const ref<PrimitiveSet>& set : m_primitiveSets) count += set->faceCount();
    return count;
}

size_t DrawableGeo::triangleCount() const
{
    size_t count = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets) count += set->triangleCount();
    return count;
}

namespace {

// Adds the area-weighted normal of triangle (a, b, c) to its corners;
// corners that name no vertex add nothing.
inline void accumulateDrawableGeoNormal(const Vec3f* v, Vec3f* out, size_t n, unsigned int a, unsigned int b,
                                        unsigned int c)
{
    if (a >= n || b >= n || c >= n) return;
    // The cross product is as long as twice the triangle's area, which does the weighting: corners
    // (0,0,0), (2,0,0) and (0,2,0) give (0,0,4) for an area of 2. It is therefore not normalized
    // here.
    const Vec3f face = (v[b] - v[a]).cross(v[c] - v[a]);
    out[a] += face;
    out[b] += face;
    out[c] += face;
}

// Triangle lists read straight from their index array.
template <typename IndexT>
bool accumulateDrawableGeoListNormals(const PrimitiveSet* set, const Vec3f* v, Vec3f* out, size_t n)
{
    const auto* indexed = dynamic_cast<const PrimitiveSetIndexed<IndexT>*>(set);
    // False leaves the set to the general loop in computeNormals(); nothing has been added to the
    // sums by then, so no triangle counts twice.
    if (!indexed || set->primitiveType() != PT_TRIANGLES || !indexed->indices()) return false;
    const IndexT* idx = indexed->indices()->ptr();
    // Rounds down to whole triangles, so 8 indices give 6 and the reads at i + 1 and i + 2 stay
    // inside the array.
    const size_t count = indexed->indices()->size() / 3 * 3;
    for (size_t i = 0; i < count; i += 3) accumulateDrawableGeoNormal(v, out, n, idx[i], idx[i + 1], idx[i + 2]);
    return true;
}

} // namespace

void DrawableGeo::computeNormals()
{
    const size_t n = vertexCount();
    // The sums go into a new array; whoever shares the former normals keeps them unchanged.
    ref<Array<Vec3f>> normals = new Array<Vec3f>(n);
    Vec3f* out = normals->ptr();
    for (size_t i = 0; i < n; ++i) out[i] = Vec3f(0.0f, 0.0f, 0.0f);
    // May be null without vertices: every corner then fails the range test against n = 0 before v
    // is read.
    const Vec3f* v = n > 0 ? m_vertices->ptr() : nullptr;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        if (accumulateDrawableGeoListNormals<unsigned int>(set.p(), v, out, n) ||
            accumulateDrawableGeoListNormals<unsigned short>(set.p(), v, out, n))
            continue;
        const size_t triangles = set->triangleCount();
        unsigned int c[3];
        for (size_t t = 0; t < triangles; ++t)
        {
            set->triangleCorners(t, c);
            accumulateDrawableGeoNormal(v, out, n, c[0], c[1], c[2]);
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        const float lengthSquared = out[i].lengthSquared();
        // A vertex with a zero sum, unused or with normals that cancel out, keeps its zero normal,
        // which avoids a division by zero.
        if (lengthSquared > 0.0f) out[i] *= 1.0f / std::sqrt(lengthSquared);
    }
    m_normals = normals;
}

// Keeps plain pointers to the sets and into their index arrays, so the object is valid just while
// the drawable keeps those sets and the arrays are neither replaced nor resized. Make a new one
// after such a change.
DrawableGeoFaceCorners::DrawableGeoFaceCorners(const DrawableGeo& geo)
{
    m_sets.reserve(geo.primitiveSetCount());
    for (size_t s = 0; s < geo.primitiveSetCount(); ++s)
    {
        const PrimitiveSet* set = geo.primitiveSet(s);
        // m_faceCount is still the total of the sets before this one, and so its first face: sets
        // of 4 and 6 faces get bases 0 and 4, and the total ends at 10.
        Set entry{set, m_faceCount, set->faceCount(), set->primitiveType(), nullptr, nullptr};
        // Triangle lists read their index arrays in place, as the full walk
        // does; scoped sets from their window.
        if (entry.primitiveType == PT_TRIANGLES)
        {
            if (auto u = dynamic_cast<const PrimitiveSetIndexedScoped<unsigned int>*>(set))
                entry.uintIndices = u->indices() ? u->indices()->ptr() + u->scopeFirstIndex() : nullptr;
            else if (auto h = dynamic_cast<const PrimitiveSetIndexedScoped<unsigned short>*>(set))
                entry.ushortIndices = h->indices() ? h->indices()->ptr() + h->scopeFirstIndex() : nullptr;
            else if (auto u = dynamic_cast<const PrimitiveSetIndexed<unsigned int>*>(set))
                entry.uintIndices = u->indices() ? u->indices()->ptr() : nullptr;
            else if (auto h = dynamic_cast<const PrimitiveSetIndexed<unsigned short>*>(set))
                entry.ushortIndices = h->indices() ? h->indices()->ptr() : nullptr;
        }
        m_sets.push_back(entry);
        m_faceCount += entry.faceCount;
    }
}

// Starts from the set that answered last and searches again when the face is outside it. This
// const method writes m_lastSet, so one object must not be used by several threads at once.
int DrawableGeoFaceCorners::corners(size_t face, unsigned int c[3]) const
{
    // The search loop below has no end test and relies on this check: a face below the total lies
    // in some set.
    if (face >= m_faceCount) return 0;
    if (m_lastSet >= m_sets.size() || face < m_sets[m_lastSet].faceBase ||
        face - m_sets[m_lastSet].faceBase >= m_sets[m_lastSet].faceCount)
    {
        // Searching from the first set keeps the subtraction from wrapping, since a set is left
        // just when the face lies at or past its end. With bases 0 and 4, face 7 leaves set 0 (7
        // >= 4) and stops at set 1 (3 < 6). Empty sets are passed over.
        m_lastSet = 0;
        while (face - m_sets[m_lastSet].faceBase >= m_sets[m_lastSet].faceCount) ++m_lastSet;
    }
    const Set& entry = m_sets[m_lastSet];
    const size_t i = face - entry.faceBase;
    switch (entry.primitiveType)
    {
    case PT_POINTS: c[0] = entry.set->index(i); return 1;
    case PT_LINES:
        c[0] = entry.set->index(2 * i);
        c[1] = entry.set->index(2 * i + 1);
        return 2;
    case PT_LINE_STRIP:
        c[0] = entry.set->index(i);
        c[1] = entry.set->index(i + 1);
        return 2;
    default: break;
    }
    // Face 3 of a triangle list has its corners at indices 9, 10 and 11. For a scoped set the
    // pointer already starts at the window, so nothing is added here.
    if (entry.uintIndices)
        for (int k = 0; k < 3; ++k) c[k] = entry.uintIndices[3 * i + static_cast<size_t>(k)];
    else if (entry.ushortIndices)
        for (int k = 0; k < 3; ++k) c[k] = entry.ushortIndices[3 * i + static_cast<size_t>(k)];
    else
        entry.set->triangleCorners(i, c);
    return 3;
}

} // namespace zvl
