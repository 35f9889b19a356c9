#pragma once

// Markup: plain geometry (triangles, line segments, points) and text labels
// that a host adds to a view beside its models, in world coordinates. Every
// part keeps what it was created with (the positions, colour, text, and the
// float and bool arguments as passed).
//
// A view draws the parts unlit in their colour, not clipped by its clip
// planes:
// - triangles (opacity, shrinkFactor, depthOffset): filled, each shrunk
//   towards its centroid by shrinkFactor (0 keeps it whole; kept to 0..1),
//   blended over what lies behind below an opacity of one;
// - lines (lineWidth, drawOnTop, depthOffset): the segments, lineWidth
//   pixels wide;
// - points (pointSize, drawOnTop, depthOffset): squares pointSize pixels
//   large;
// - labels: the text centred on the place of its position in the picture,
//   its lines (split at line feeds) one below the other, in the label's
//   font, or without one in the default font at the size of overlay texts
//   (and not at all where that is not installed); black over a light
//   background, white over a dark one.
// In the model (triangles; lines and points unless drawOnTop; DEPTH_TESTED
// labels) a part is drawn after every model's parts and hidden where they
// lie in front of it. Its depthOffset moves it towards the viewer by that
// many thousandths of the camera's depth range (in window depth) without
// moving it on the picture, so that markup lying on a model's faces shows
// over them: the element highlighter gives its triangles 0.1 and their
// outlines 0.2, which lie over the triangles. A depth-tested label stands
// half a thousandth in front of its position, so that the face it names
// shows it. Over the model (drawOnTop, ON_TOP labels) a part is drawn over
// everything, after the overlay parts. Geometry comes before labels, and
// each in the order added.

#include "qlnColor.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"
#include "qlnVector.h"
#include "qlnVisFont.h"
#include "qlnVisModel.h"

#include <vector>

namespace zvl {
class Camera;
class ModelBasicList;
class OpenGLContext;
} // namespace zvl

namespace qln {
namespace vis {

class MarkupPart : public RefCountedObject
{
public:
    enum Kind
    {
        TRIANGLES,
        LINES,
        POINTS,
        LABELS
    };

    Kind kind() const { return m_kind; }
    // Triangles: three per triangle; lines: two per segment; points and
    // labels: one.
    const std::vector<Vec3d>& vertices() const { return m_vertices; }
    const Color3f& color() const { return m_color; }
    // The float and bool arguments of create, in their order.
    const std::vector<float>& floatArguments() const { return m_floats; }
    const std::vector<bool>& boolArguments() const { return m_bools; }

protected:
    explicit MarkupPart(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::vector<Vec3d> m_vertices;
    Color3f m_color;
    std::vector<float> m_floats;
    std::vector<bool> m_bools;
};

class MarkupPartTriangles : public MarkupPart
{
public:
    // Three vertices per triangle.
    static MarkupPartTriangles* create(const std::vector<Vec3d>& vertices, const Color3f& color, float opacity,
                                       float shrinkFactor, float depthOffset);

private:
    MarkupPartTriangles() : MarkupPart(TRIANGLES) {}
};

class MarkupPartLines : public MarkupPart
{
public:
    // Two vertices per segment.
    static MarkupPartLines* create(const std::vector<Vec3d>& vertices, const Color3f& color, float lineWidth,
                                   bool drawOnTop, float depthOffset);
    static MarkupPartLines* create(const Vec3d& from, const Vec3d& to, const Color3f& color, float lineWidth,
                                   bool drawOnTop, float depthOffset);

private:
    MarkupPartLines() : MarkupPart(LINES) {}
};

class MarkupPartPoints : public MarkupPart
{
public:
    static MarkupPartPoints* create(const Vec3d& point, const Color3f& color, float pointSize, bool drawOnTop,
                                    float depthOffset);

private:
    MarkupPartPoints() : MarkupPart(POINTS) {}
};

class MarkupPartLabels : public MarkupPart
{
public:
    enum LabelDrawMode
    {
        // Hidden where the scene lies in front of the label's position.
        DEPTH_TESTED = 0,
        // Always shown.
        ON_TOP = 1
    };

    static MarkupPartLabels* create(const Vec3d& position, const Str& text, LabelDrawMode drawMode);
    void setFont(Font* font);

    const Str& text() const { return m_text; }
    LabelDrawMode drawMode() const { return m_drawMode; }
    // Null until a font is set.
    const Font* font() const { return m_font.p(); }

private:
    MarkupPartLabels() : MarkupPart(LABELS) {}

    Str m_text;
    LabelDrawMode m_drawMode = DEPTH_TESTED;
    PtrRef<Font> m_font;
};

class MarkupModel : public Model
{
public:
    MarkupModel();
    ~MarkupModel() override;

    // Takes a reference; a null part is ignored.
    void addPart(MarkupPart* part);
    void removeAllParts();
    size_t partCount() const { return m_parts.size(); }
    // Null past the end.
    const MarkupPart* part(size_t index) const { return index < m_parts.size() ? m_parts[index].p() : nullptr; }

    // The box of every part's vertices.
    BoundingBox boundingBox() override;
    // The markup draws itself (internal_renderInView): its scene model has
    // no parts.
    zvl::Model* internal_zvlModel() override;
    // The parts in the model or, with onTop, those over it (see above).
    void internal_renderInView(const View& view, zvl::OpenGLContext* context, const zvl::Camera& camera,
                               bool onTop) override;

    // Window depth per unit of a part's depthOffset, and the depthOffset of
    // depth-tested labels.
    static constexpr double DEPTH_OFFSET_UNIT = 1e-3;
    static constexpr double LABEL_DEPTH_OFFSET = 0.5;

private:
    void renderLabels(const View& view, zvl::OpenGLContext* context, const zvl::Camera& camera, bool onTop);

    std::vector<PtrRef<MarkupPart>> m_parts;
    PtrRef<zvl::ModelBasicList> m_zvlModel;
    // The font of labels without one, made when first needed.
    PtrRef<Font> m_defaultFont;
    bool m_defaultFontTried = false;
};

} // namespace vis
} // namespace qln
