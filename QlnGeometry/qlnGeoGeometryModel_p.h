#pragma once

// Private side of the geometry model: the model's parts with their pending
// changes, the dirty mask, and the display model rebuilt from the parts at
// each update. A change never touches the display model: it only records a
// pending addition or removal or a bit in the dirty mask, and the next
// update rebuilds the whole display model.
//
// The part order the host sees is the processed parts less those waiting
// for removal, then the parts waiting to be added. It is kept as a list
// rebuilt on demand in one pass over the processed parts, so a change costs
// one array operation however many parts there are. Membership is answered
// in O(1) from the part itself: a part is attached to exactly the model that
// holds it, and a part waiting for removal carries a mark naming the model
// (a model whose mark slot another model took keeps such parts in a set).

#include "qlnBoundingBox.h"
#include "qlnMat4d.h"
#include "qlnPtrRef.h"
#include "qlnRay.h"
#include "qlnStr.h"
#include "qlnVector.h"
#include "zvlBoundingBox.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace zvl {
class Camera;
class ClipPlaneSet;
class ClippingUniformSetController;
class Logger;
class Model;
class Plane;
class RenderStateClipPlanes_FF;
class ShaderProgram;
class Texture;
}

namespace qln {
class Image;
namespace vis {
class View;
}

namespace geo {

class CombinedPartIndexedPolylines;
class CombinedPartIndexedTriangles;
class CombinedPartPoints;
class CombinedPartTriangleFan;
class CombinedPartTriangleStrip;
class EffectColor;
class EffectEyeLift;
class EffectFrontAndBackColor;
class EffectFrontAndBackOpacity;
class EffectHalo;
class EffectLighting;
class EffectLineWidth;
class EffectOpacity;
class EffectPointSize;
class EffectPolygonOffset;
class EffectTexture;
class HitItem;
class PartHitItems;
class GeometryModelPrivateBoundingBox;
class Part;
class PartClassificationPrivate;
class PartSettings;
class ZvlPartIndexedPolylinesPrivate;
class ZvlPartIndexedTrianglesPrivate;
class ZvlPartPointsPrivate;
class ZvlPartTriangleFansPrivate;
class ZvlPartTriangleStripsPrivate;

// The rebuild's render classes, one map per kind, in key order.
using GeoIndexedTrianglesMap = std::map<PartClassificationPrivate, PtrRef<CombinedPartIndexedTriangles>>;
using GeoIndexedPolylinesMap = std::map<PartClassificationPrivate, PtrRef<CombinedPartIndexedPolylines>>;
using GeoPointsMap = std::map<PartClassificationPrivate, PtrRef<CombinedPartPoints>>;
using GeoTriangleFanMap = std::map<PartClassificationPrivate, PtrRef<CombinedPartTriangleFan>>;
using GeoTriangleStripMap = std::map<PartClassificationPrivate, PtrRef<CombinedPartTriangleStrip>>;

class GeometryModelPrivate
{
public:
    // What changed since the last rebuild; each change ORs in its bit.
    enum DirtyFlags : unsigned int
    {
        DATA_INDEXED_POLYLINES = 0x1,
        DATA_INDEXED_TRIANGLES = 0x2,
        DATA_POINTS = 0x4,
        DATA_TEXTURE_COORDS = 0x8,
        DATA_TRIANGLE_FAN = 0x10,
        DATA_TRIANGLE_STRIP = 0x20,
        EFFECT = 0x40,
        SETTINGS = 0x80,
        PART = 0x100,
        MODEL = 0x200,
        // Any of these makes an update rebuild.
        REBUILD_MASK = 0x3FF,
        // What new view capabilities set.
        VIEW_CAPABILITIES = 0xFFFF
    };

    // The model's shader programs, in field order.
    enum ProgramSlot
    {
        UNLIT_PROGRAM,
        UNLIT_TWO_SIDED_PROGRAM,
        LIT_PROGRAM,
        LIT_TWO_SIDED_PROGRAM,
        TEXTURED_PROGRAM,
        TEXTURED_UNLIT_PROGRAM,
        POINTS_COLOR_PROGRAM,
        POINTS_TEXTURE_PROGRAM,
        PROGRAM_COUNT
    };

    GeometryModelPrivate();
    ~GeometryModelPrivate();
    GeometryModelPrivate(const GeometryModelPrivate&) = delete;
    GeometryModelPrivate& operator=(const GeometryModelPrivate&) = delete;

    // Part list.
    void addPart(Part* part);
    void removePart(Part* part);
    void removeAllParts();
    bool hasPart(Part* part) const;
    // The condition of removePart: the part waits to be added or was
    // processed (also when it waits for removal).
    bool holdsOrWaitsToRemove(Part* part) const;
    size_t partCount() const;
    void updatePartsAccumulated() const;
    Part* part(size_t index);
    const Part* part(size_t index) const;
    size_t partIndex(Part* part) const;
    Part* partById(int id);
    const Part* partById(int id) const;

    // Change tracking.
    // Every change of a part, its settings or its data comes through here.
    void addDirtyMask(unsigned int bits)
    {
        m_dirtyMask |= bits;
        m_pickBoxesStale = true;
    }
    unsigned int dirtyMask() const { return m_dirtyMask; }
    bool isDirty() const;

    // Picking. The ray pick intersects the drawable parts of intersectable
    // render classes and maps the nearest hit back to its part and item;
    // false, hit item untouched, when nothing is hit.
    bool rayIntersect(const vis::View& view, const Ray& ray, HitItem* hitItem);
    // Region picks (x, y, width, height in window pixels): the parts, or
    // per part the items, the rectangle selects: wholly inside, or with
    // acceptPartial at least partly; what the view clips away is not
    // picked. They append and answer whether the array is not empty.
    bool regionIntersect(const vis::View& view, int x, int y, unsigned int width, unsigned int height,
                         bool acceptPartial, std::vector<PtrRef<Part>>* parts);
    bool regionIntersectPartItems(const vis::View& view, int x, int y, unsigned int width, unsigned int height,
                                  bool acceptPartial, std::vector<PartHitItems>* partItems);
    // The parts a window polygon (concave allowed) selects, as the region
    // pick's whole-part form does; false, answer untouched, for a polygon
    // without area.
    bool polygonIntersect(const vis::View& view, const std::vector<Vec2f>& polygon, bool acceptPartial,
                          std::vector<PtrRef<Part>>* parts);

    // An intersectable part with data and its world box.
    struct PickBox
    {
        zvl::BoundingBox box;
        Part* part;
    };
    // The region and polygon picks' first test, in part order, as one flat
    // array: a pick beside most parts then reads no part at all. Rebuilt
    // after any change (a dirty bit or a changed part list).
    const std::vector<PickBox>& pickBoxes();

    template <typename Visit>
    void forEachRegionCandidate(const vis::View& view, int x, int y, unsigned int width, unsigned int height,
                                bool acceptPartial, Visit visit);

    // Rebuild and display model.
    bool update(bool force);
    void recreateDisplayModel();
    BoundingBox boundingBox();
    size_t renderedPartCount() const;
    zvl::Model* zvlModel();
    const Mat4d& transformation() const { return m_transformation; }
    bool hasTransformation() const { return m_hasTransformation; }
    void setTransformation(const Mat4d& matrix);

    // Sorts processed part `partIndex` into the render class of its kind
    // (visible parts with primitives only).
    void combineGeometry(size_t partIndex, GeoIndexedTrianglesMap* uniquePartIndexedTrianglesMap,
                         GeoIndexedPolylinesMap* uniquePartIndexedPolylinesMap, GeoPointsMap* uniquePartPointsMap,
                         GeoTriangleFanMap* uniquePartTriangleFanMap, GeoTriangleStripMap* uniquePartTriangleStripMap);
    // One drawable part per render class.
    zvl::ref<ZvlPartIndexedTrianglesPrivate> createZvlPart(PartClassificationPrivate* partClass,
                                                           CombinedPartIndexedTriangles* combinedTriangles, double);
    zvl::ref<ZvlPartTriangleFansPrivate> createZvlPart(PartClassificationPrivate* partClass,
                                                       CombinedPartTriangleFan* combinedPart, double);
    zvl::ref<ZvlPartTriangleStripsPrivate> createZvlPart(PartClassificationPrivate* partClass,
                                                         CombinedPartTriangleStrip* combinedPart, double);
    zvl::ref<ZvlPartIndexedPolylinesPrivate> createZvlPart(PartClassificationPrivate* partClass,
                                                           CombinedPartIndexedPolylines* combinedPart);
    zvl::ref<ZvlPartPointsPrivate> createZvlPart(PartClassificationPrivate* partClass, CombinedPartPoints* combinedPart);
    // 3 for an intersectable class (drawn and picked), else 1 (drawn).
    unsigned int partEnableMask(PartClassificationPrivate* classification) const;
    // Steps of the rebuild: classify, merge and make the drawable parts.
    void buildDisplayModelParts();
    // Takes a processed part out of the display model at once.
    bool deletePart(Part* part);

    // A short description of the model and its display model.
    Str modelInfo(const Str& name) const;
    // Writes the triangle drawables of the display model as a compact
    // geometry file by the write rule; false when the display model is
    // empty (nothing is touched) or the file cannot be written (the earlier
    // file stays, and the reason is logged on "qln.comp.Geometry").
    bool exportGeometry(const Str& fileName);

    // Shader programs, view capabilities and clipping.
    void setupShaders();
    zvl::ShaderProgram* shaderProgram(ProgramSlot slot) const;
    void setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool);
    const zvl::OpenGLCapabilities& viewCapabilities() const { return m_viewCapabilities; }
    bool canAddToViewWithCapabilities(const zvl::OpenGLCapabilities&) const { return true; }
    bool setViewClippingActive(bool active);
    bool viewClippingActive() const { return m_viewClippingActive; }
    void setViewClippingPlanes(const zvl::ClipPlaneSet* clipPlaneSet, const zvl::Plane* extraPlane);
    void applyCameraTransformationToClippingPlanes(const zvl::Camera& camera);
    zvl::RenderStateClipPlanes_FF* clipPlanesFF() const { return m_clipPlanesFF.p(); }
    zvl::ClippingUniformSetController* clippingUniforms() const { return m_clippingUniforms.p(); }

    // Textures: an 8-bit id and one shared texture per image and rebuild.
    unsigned char textureId(const Image* image);
    zvl::Texture* zvlTexture(const Image* image);
    void clearTextureTracking();

    // Brings every changed effect's applied values up to date after a rebuild.
    void resetDirtyFlags();

    // Rebuilds for one kind of change and checks that its bits are gone;
    // the update path rebuilds for all kinds at once instead.
    void updateDisplayModelData();
    void updateDisplayModelSettings();
    void updateDisplayModelParts();
    void updateDisplayModelModel();
    // Checks that no effect change is left pending, or that an effect given
    // for consumption is there and dirty; they consume nothing themselves.
    void updateDirtyEffects();
    void updateEffect(EffectColor* effect);
    void updateEffect(EffectOpacity* effect);
    void updateEffect(EffectFrontAndBackColor* effect);
    void updateEffect(EffectFrontAndBackOpacity* effect);
    void updateEffect(EffectTexture* effect);
    void updateEffect(EffectEyeLift* effect);
    void updateEffect(EffectPolygonOffset* effect);
    void updateEffect(EffectHalo* effect);
    void updateEffect(EffectLighting* effect);
    void updateEffect(EffectLineWidth* effect);
    void updateEffect(EffectPointSize* effect);
    void updateDirtyObjects() {}
    // Adds nothing; the display model's part count less one.
    long long addLineSegments(PartSettings* settings, const std::vector<Vec3d>& vertices);

    zvl::Logger* logger() const { return m_logger.p(); }

private:
    // Logs why the compact geometry file could not be written; false.
    bool exportGeometryFailed(const std::string& target, const std::string& reason) const;
    void debugLog(const char* message) const;
    // The checks of updateEffect(), for every kind.
    template <typename EffectKind>
    void checkEffectForUpdate(EffectKind* effect);
    bool waitsForRemoval(const Part* part) const;
    void markWaitingForRemoval(Part* part);
    void unmarkWaitingForRemoval(Part* part);
    void unmarkAllWaitingForRemoval();

    zvl::ref<zvl::Logger> m_logger;
    Mat4d m_transformation;
    bool m_hasTransformation;
    unsigned int m_dirtyMask;
    zvl::ref<zvl::ShaderProgram> m_programs[PROGRAM_COUNT];
    bool m_viewClippingActive;
    zvl::ref<zvl::RenderStateClipPlanes_FF> m_clipPlanesFF;
    zvl::ref<zvl::ClippingUniformSetController> m_clippingUniforms;
    zvl::OpenGLCapabilities m_viewCapabilities;
    mutable std::vector<PtrRef<Part>> m_partsAccumulated;
    mutable bool m_partsAccumulatedStale;
    std::vector<PickBox> m_pickBoxes;
    // Set by every change: a dirty bit, or the part list rebuilt.
    mutable bool m_pickBoxesStale;
    std::vector<PtrRef<Part>> m_partsProcessed;
    std::vector<PtrRef<Part>> m_partsToBeAdded;
    std::vector<PtrRef<Part>> m_partsToBeRemoved;
    // Parts of m_partsToBeRemoved whose own removal mark names another
    // model (rare); the others carry this model in their mark.
    std::unordered_set<const Part*> m_partsToBeRemovedMarkedElsewhere;
    zvl::ref<GeometryModelPrivateBoundingBox> m_zvlModel;
    std::map<const Image*, unsigned char> m_textureToIdMap;
    std::map<const Image*, zvl::ref<zvl::Texture>> m_textureMap;
    std::mutex m_textureMutex;
    mutable std::mutex m_displayModelMutex;
    std::mutex m_classificationMapMutex;
};

} // namespace geo
} // namespace qln
