#pragma once

// Markup: plain geometry (triangles, line segments, points) and text labels
// that a host adds to a view on top of its models, in world coordinates. The
// stand-in draws nothing; every part keeps what it was created with (the
// positions, colour, text, and the float and bool arguments as passed), so
// that callers can be checked against what they handed over.

#include "qlnColor.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"
#include "qlnVector.h"
#include "qlnVisFont.h"
#include "qlnVisModel.h"

#include <vector>

namespace zvl { class ModelBasicList; }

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
    // An empty scene model: markup draws nothing here.
    zvl::Model* internal_zvlModel() override;

private:
    std::vector<PtrRef<MarkupPart>> m_parts;
    PtrRef<zvl::ModelBasicList> m_zvlModel;
};

} // namespace vis
} // namespace qln
