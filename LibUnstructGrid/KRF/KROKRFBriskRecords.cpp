// Layout tables of the Brisk records. A table is written as runs of fields of
// one kind and one value of absence in offset order; it is expanded once into
// the per-field layout that KRFBlock::ReadRecordFields reads by, and the same
// values of absence are the defaults the records are constructed with, so
// every default is written once.

#include "KRF/KROKRFBriskRecords.h"

#include "zvlAssert.h"

#include <cfloat>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

struct FieldRun
{
    int iOffset;
    KRFRecordFieldKind kind;
    int iCount;
    int32_t iAbsent;
    float fAbsent;
};

constexpr float UNDEF = FLT_MAX;

constexpr FieldRun Ints(int iOffset, int iCount, int32_t iAbsent = -1)
{
    return {iOffset, KRF_FIELD_INT, iCount, iAbsent, 0.0f};
}

constexpr FieldRun Floats(int iOffset, int iCount, float fAbsent)
{
    return {iOffset, KRF_FIELD_FLOAT, iCount, 0, fAbsent};
}

constexpr FieldRun Texts(int iOffset, int iCount)
{
    return {iOffset, KRF_FIELD_TEXT, iCount, 0, 0.0f};
}

// The expanded table; the runs must follow each other without gaps and end
// at the full size (asserted once, at expansion).
class RunLayout
{
public:
    template <size_t N>
    RunLayout(const char* pszName, int iFullSize, int iMinSize, int iRequiredSize, const FieldRun (&aRuns)[N])
    {
        int iNext = 0;
        for (const FieldRun& run : aRuns)
        {
            ZVL_ASSERT(run.iOffset == iNext);
            const int iFieldSize = run.kind == KRF_FIELD_TEXT ? KRF_TEXT_FIELD_SIZE : 4;
            for (int i = 0; i < run.iCount; ++i)
                m_aFields.push_back({run.iOffset + i * iFieldSize, run.kind, run.iAbsent, run.fAbsent});
            iNext = run.iOffset + run.iCount * iFieldSize;
        }
        ZVL_ASSERT(iNext == iFullSize);
        m_layout = {pszName, iFullSize, iMinSize, iRequiredSize, m_aFields.data(), static_cast<int>(m_aFields.size())};
    }

    const KRFRecordLayout& Get() const { return m_layout; }

private:
    std::vector<KRFRecordField> m_aFields;
    KRFRecordLayout m_layout;
};

void SetDefaults(void* pRecord, const KRFRecordLayout& layout)
{
    unsigned char* pubRecord = static_cast<unsigned char*>(pRecord);
    for (int i = 0; i < layout.iNumFields; ++i)
    {
        const KRFRecordField& field = layout.pFields[i];
        if (field.kind == KRF_FIELD_TEXT)
            std::memset(pubRecord + field.iOffset, 0, KRF_TEXT_FIELD_SIZE);
        else if (field.kind == KRF_FIELD_FLOAT)
            std::memcpy(pubRecord + field.iOffset, &field.fAbsent, 4);
        else
            std::memcpy(pubRecord + field.iOffset, &field.iAbsent, 4);
    }
}

} // namespace

// A record of a fixed kind: its size, the smallest own size whose fields are
// all read, and its runs after the own size (whose default is the full size).
#define KRF_BRISK_RECORD(Record, iFull, iMin, iRequired, ...)                                         \
    static_assert(sizeof(Record) == (iFull), #Record " has the size of its kind");                   \
    const KRFRecordLayout& Record::Layout()                                                           \
    {                                                                                                 \
        static const FieldRun s_aRuns[] = {Ints(0, 1, (iFull)), __VA_ARGS__};                         \
        static const RunLayout s_layout(#Record, (iFull), (iMin), (iRequired), s_aRuns);               \
        return s_layout.Get();                                                                        \
    }                                                                                                 \
    Record::Record()                                                                                  \
    {                                                                                                 \
        SetDefaults(this, Layout());                                                                  \
    }

KRF_BRISK_RECORD(KRFPartAttributesHeader, 12, 12, 12, Ints(4, 2, 0))
KRF_BRISK_RECORD(KRFSettingsHeader, 24, 24, 24, Ints(4, 5, 0))
KRF_BRISK_RECORD(KRFItemsHeader, 28, 28, 28, Ints(4, 6, 0))

KRF_BRISK_RECORD(KRFTovrexSettings, 1224, KRFTovrexSettings::MIN_SIZE, KRFTovrexSettings::MIN_SIZE,
                 Ints(4, 12),              // iShowInfoBox .. iBackgroundType
                 Floats(52, 21, -1.0f),    // seven colours
                 Ints(136, 3),             // iShowLegend .. iNodeAveragedFringes
                 Floats(148, 9, -1.0f),    // above, below, undefined colours
                 Ints(184, 2), Texts(192, 1),
                 Ints(272, 13),            // iZBuffer .. iFog
                 Floats(324, 4, UNDEF),    // fog and clip distances
                 Ints(340, 10),
                 Floats(380, 15, UNDEF),   // reserved, eye, reference, up, rotation point
                 Texts(440, 1), Floats(520, 2, UNDEF), Texts(528, 1), Ints(608, 1), Texts(612, 1), Ints(692, 1),
                 Floats(696, 2, UNDEF), Texts(704, 1), Ints(784, 2), Floats(792, 2, UNDEF),
                 Ints(800, 6),             // reserved, mirroring .. iShowMirrorPlane2
                 Floats(824, 8, UNDEF),    // mirror planes
                 Ints(856, 16),            // reserved .. iReserved916
                 Floats(920, 1, UNDEF), Ints(924, 2), Ints(932, 1, -999), Ints(936, 2), Floats(944, 1, UNDEF),
                 Floats(948, 1, UNDEF),    // fMeshFactor: the size-dependent tail begins
                 Ints(952, 10),            // iInterstateFrames .. reserved
                 Floats(992, 3, -1.0f), Ints(1004, 1),
                 Floats(1008, 48, UNDEF),  // legend colours
                 Ints(1200, 6))            // clipping cut planes

static_assert(offsetof(KRFTovrexSettings, iBackgroundType) == 48, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, szLegendDescription) == 192, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, afRotationPoint) == 428, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, szLogoImage) == 612, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, afMirrorPlane1) == 824, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, iTraceDirection) == 932, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, fMeshFactor) == 948, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, iNumContourLevels) == 976, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, afLegendColors) == 1008, "Tovrex settings layout");
static_assert(offsetof(KRFTovrexSettings, aiClippingCutPlanes) == 1200, "Tovrex settings layout");

// Mended fault: a stored size of 24 to 27 bytes passes the size test, and its
// last field used to be read all the same, shifting every later record; it is
// now taken only when the record holds it.
KRF_BRISK_RECORD(KRFScalarSettings, 28, KRFScalarSettings::MIN_SIZE, KRFScalarSettings::MIN_SIZE,
                 Floats(4, 2, UNDEF), Ints(12, 2), Floats(20, 2, UNDEF))

KRF_BRISK_RECORD(KRFVectorSettings, 72, 72, 72, Floats(4, 1, UNDEF), Ints(8, 1), Floats(12, 1, UNDEF),
                 Floats(16, 3, -1.0f), Ints(28, 3), Floats(40, 3, UNDEF), Ints(52, 1), Floats(56, 2, UNDEF),
                 Ints(64, 2))

KRF_BRISK_RECORD(KRFPlotSettings, 428, 428, 428, Texts(4, 3), Ints(244, 4), Floats(260, 2, -1.0f), Ints(268, 14),
                 Floats(324, 7, -1.0f), Ints(352, 6), Floats(376, 3, 0.0f), Ints(388, 3), Floats(400, 7, 0.0f))

KRF_BRISK_RECORD(KRFPartAttributes, 220, 220, 220, Ints(4, 11), Floats(48, 13, -1.0f), Ints(100, 1),
                 Floats(104, 4, -1.0f), Texts(120, 1), Ints(200, 5))

static_assert(offsetof(KRFPartAttributes, afColor4) == 84, "part attributes layout");
static_assert(offsetof(KRFPartAttributes, fOpacity) == 104, "part attributes layout");

KRF_BRISK_RECORD(KRFItemCutplane, 44, 44, 44, Floats(4, 6, UNDEF), Ints(28, 4))
KRF_BRISK_RECORD(KRFItemIsoSurface, 8, 8, 8, Floats(4, 1, UNDEF))
KRF_BRISK_RECORD(KRFItemParticeTrace, 44, 44, 44, Ints(4, 4), Floats(20, 6, UNDEF))
KRF_BRISK_RECORD(KRFItemTrace, 12, 12, 12, Ints(4, 2))
KRF_BRISK_RECORD(KRFItemNodePlot, 12, 12, 12, Ints(4, 2))
