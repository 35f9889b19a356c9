#pragma once

// The records of the three blocks that carry a Brisk file's viewer state:
// "*SETTINGS" (Tovrex settings, scalar, vector and plot settings),
// "*ITEMS" (cut planes, isosurfaces, particle traces, traces, node plots)
// and "*PARTATTRIBUTES" (one drawing record per part), with the header
// records of the three blocks.
//
// Each record's memory layout is its file layout (4-byte fields and 80-byte
// texts, no padding), and its layout table (KROKRFBriskRecords.cpp) gives
// every field its value of absence, which is also the default a record is
// constructed with: -1 for int32 fields, -1.0 or the engine's undefined
// float (FLT_MAX) for floats, zero bytes for texts. Fields the system gives
// no meaning are kept under reserved names.

#include "KRF/KROKRFCommon.h"

#include <cstdint>

struct KRFPartAttributesHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNumParts;
    KRFPartAttributesHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFSettingsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iHasTovrexSettings; // non-zero: a Tovrex settings record follows
    int32_t iNumScalarSettings;
    int32_t iNumVectorSettings;
    int32_t iNumPlotSettings;   // above 0: a plot settings record follows
    KRFSettingsHeader();
    static const KRFRecordLayout& Layout();
};

struct KRFItemsHeader
{
    int32_t iHeaderSize;
    int32_t iDataSize;
    int32_t iNumCutplanes;
    int32_t iNumIsoSurfaces;
    int32_t iNumParticleTraces;
    int32_t iNumTraces;
    int32_t iNumNodePlots;
    KRFItemsHeader();
    static const KRFRecordLayout& Layout();
};

// The viewer settings: 948 bytes in every record, the fields from
// fMeshFactor on only as far as the record's own size reaches.
struct KRFTovrexSettings
{
    static constexpr int MIN_SIZE = 948;

    int32_t iStructSize;
    int32_t iShowInfoBox;
    int32_t iShowStateInfo;
    int32_t iShowAxis;
    int32_t iReserved16;
    int32_t iShowBoundingBox;
    int32_t iShowUndeformedModel;
    int32_t iShowAllNodes;            // points of all nodes, not only referenced ones
    int32_t iShowRotationPoint;
    int32_t iReserved36;
    int32_t iFastTransparency;
    int32_t iMoveAsMode;
    int32_t iBackgroundType;          // selects which background colours are used
    float afBackgroundColor1[3];      // colours: RGB 0..1
    float afBackgroundColor2[3];
    float afBackgroundColor3[3];
    float afBackgroundColor4[3];
    float afTextColor[3];
    float afMeshColor[3];
    float afUndeformedColor[3];
    int32_t iShowLegend;
    int32_t iReserved140;
    int32_t iNodeAveragedFringes;     // above 0: fringes of node-averaged values
    float afAboveColor[3];
    float afBelowColor[3];
    float afUndefinedColor[3];
    int32_t iNumTickMarks;
    int32_t iReserved188;
    char szLegendDescription[KRF_TEXT_FIELD_SIZE];
    int32_t iZBuffer;
    int32_t iDithering;
    int32_t iLighting;
    int32_t iTexturedFringes;
    int32_t iLineWidth;
    int32_t iSmoothLines;
    int32_t iPointSize;
    int32_t iSmoothPoints;
    int32_t iPerspective;
    int32_t iAutoClip;
    int32_t aiReserved312[2];
    int32_t iFog;
    float fFogStart;
    float fFogEnd;
    float fClipFront;                 // clip distances relative to the model extent
    float fClipBack;
    int32_t aiReserved340[10];
    float afReserved380[3];
    float afEyePoint[3];
    float afViewRefPoint[3];
    float afUpVector[3];
    float afRotationPoint[3];
    char szUserText[KRF_TEXT_FIELD_SIZE];
    float fUserValue1;
    float fUserValue2;
    char szReserved528[KRF_TEXT_FIELD_SIZE];
    int32_t iAnimateAllStates;        // above 0: the animation runs over all states
    char szLogoImage[KRF_TEXT_FIELD_SIZE];
    int32_t iLogoPosition;
    float afReserved696[2];
    char szReserved704[KRF_TEXT_FIELD_SIZE];
    int32_t iAnimationCycle;
    int32_t iFramesPerSecond;
    float fFirstFrameDelay;           // seconds
    float fLastFrameDelay;
    int32_t iReserved800;
    int32_t iMirroring;
    int32_t iMirrorPasses;
    int32_t iReflectiveSymmetry;
    int32_t iShowMirrorPlane1;
    int32_t iShowMirrorPlane2;
    float afMirrorPlane1[4];          // A, B, C, D of Ax + By + Cz + D = 0
    float afMirrorPlane2[4];
    int32_t aiReserved856[2];
    int32_t iParticleAnimation;
    int32_t iShowFullTrace;
    int32_t iShowIncrementalTrace;
    int32_t iReserved876;
    int32_t iTraceTailPoints;
    int32_t iTraceTailLines;
    int32_t aiReserved888[2];
    int32_t iShowTraceStart;
    int32_t aiReserved900[2];
    int32_t iTraceTailLineWidth;
    int32_t iTraceTailPointSize;
    int32_t iReserved916;
    float fReserved920;
    int32_t aiReserved924[2];
    int32_t iTraceDirection;          // 1 forward, -1 backward, 0 both; default -999
    int32_t iReserved936;
    int32_t iTraceMaxPoints;
    float fReserved944;
    // The size-dependent tail.
    float fMeshFactor;
    int32_t iInterstateFrames;
    int32_t iModeShapeNegativeFrames; // 0: positive side only
    int32_t iModeShapePositiveFrames;
    int32_t iReserved964;
    int32_t iModeShapeScaleInterpolation;
    int32_t iReserved972;
    int32_t iNumContourLevels;
    int32_t aiReserved980[3];
    float afReserved992[3];
    int32_t iReserved1004;
    float afLegendColors[16][3];      // RGB 0..255
    int32_t aiClippingCutPlanes[6];   // cut plane indices (from 0); -1 none

    KRFTovrexSettings();
    static const KRFRecordLayout& Layout();
};

struct KRFScalarSettings
{
    static constexpr int MIN_SIZE = 24;

    int32_t iStructSize;
    float fLegendMin;
    float fLegendMax;
    int32_t iFilter;
    int32_t iReserved16;
    float fFilterMin;
    float fFilterMax;

    KRFScalarSettings();
    static const KRFRecordLayout& Layout();
};

struct KRFVectorSettings
{
    static constexpr int MIN_SIZE = 72;

    int32_t iStructSize;
    float fScaleFactor;
    int32_t iReserved8;
    float fArrowSize;
    float afColor[3];
    int32_t iColorMode;               // 1: coloured by the scalar value
    int32_t iShowOnlyRefNodes;
    int32_t iAutoScale;
    float fMaxLengthRatio;
    float fClampMin;
    float fClampMax;
    int32_t iClamp;
    float fFilterMin;
    float fFilterMax;
    int32_t iFilter;
    int32_t iReserved68;

    KRFVectorSettings();
    static const KRFRecordLayout& Layout();
};

// Read and kept; nothing gives its fields a meaning.
struct KRFPlotSettings
{
    static constexpr int MIN_SIZE = 428;

    int32_t iStructSize;
    char aszTexts[3][KRF_TEXT_FIELD_SIZE];
    int32_t aiValues244[4];
    float afValues260[2];
    int32_t aiValues268[14];
    float afValues324[7];
    int32_t aiValues352[6];
    float afValues376[3];
    int32_t aiValues388[3];
    float afValues400[7];

    KRFPlotSettings();
    static const KRFRecordLayout& Layout();
};

struct KRFPartAttributes
{
    static constexpr int SIZE = 220;

    int32_t iStructSize;
    int32_t iDrawStyle;               // 1 to 5
    int32_t iVisible;
    int32_t iSmooth;
    int32_t iDisplacements;
    int32_t iFringes;
    int32_t iVectors;
    int32_t iMesh;
    int32_t iOutlineMesh;
    int32_t iOutlineMeshPartColor;
    int32_t aiReserved40[2];
    float afColor1[3];
    float afColor2[3];                // the part colour is afColor2 + afColor4
    float afColor3[3];
    float afColor4[3];
    float fReserved96;
    int32_t iTransparent;
    float fOpacity;                   // 0..1, 1 opaque
    float afReserved108[3];
    char szReserved120[KRF_TEXT_FIELD_SIZE];
    int32_t aiReserved200[5];

    KRFPartAttributes();
    static const KRFRecordLayout& Layout();
};

struct KRFItemCutplane
{
    static constexpr int SIZE = 44;

    int32_t iStructSize;
    float afPoint[3];
    float afNormal[3];
    int32_t iVisible;
    int32_t iComputeGrid;
    int32_t iGridSizeI;
    int32_t iGridSizeJ;

    KRFItemCutplane();
    static const KRFRecordLayout& Layout();
};

struct KRFItemIsoSurface
{
    static constexpr int SIZE = 8;

    int32_t iStructSize;
    float fIsoValue;

    KRFItemIsoSurface();
    static const KRFRecordLayout& Layout();
};

struct KRFItemParticeTrace
{
    static constexpr int SIZE = 44;

    int32_t iStructSize;
    int32_t iReserved4;
    int32_t iNumSeedsX;
    int32_t iNumSeedsY;
    int32_t iNumSeedsZ;
    float afSeedBoxMin[3];
    float afSeedBoxMax[3];

    KRFItemParticeTrace();
    static const KRFRecordLayout& Layout();
};

struct KRFItemTrace
{
    static constexpr int SIZE = 12;

    int32_t iStructSize;
    int32_t aiReserved4[2];

    KRFItemTrace();
    static const KRFRecordLayout& Layout();
};

struct KRFItemNodePlot
{
    static constexpr int SIZE = 12;

    int32_t iStructSize;
    int32_t aiReserved4[2];

    KRFItemNodePlot();
    static const KRFRecordLayout& Layout();
};
