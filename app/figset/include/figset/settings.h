// Figure settings: the dimension and marker settings, the text settings of
// the text commands and of the fitting outlines, the marker kinds with their
// families and remembered sizes, the figure dimension mode, and the session
// records that carry them.
//
// Invariants
//  - The eight value texts of DimSettings are all in one encoding: UTF-16
//    when bit value 8 of flags is set, Shift-JIS otherwise; every change of
//    that bit converts them at once (a failed conversion empties a text).
//  - fontNameLength never exceeds 64 and a value text's byte count never
//    exceeds 256, whatever a loaded record says.
//  - Exactly one of the font bits 1 (TrueType) and 2 (vector font) is set.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The dimension settings; the first group starts with given values, the
// second at zero. Lengths in drawing units, angles in radians.
struct DimSettingsRecord {
    int32_t flags;  // 1 TrueType, 2 vector font, 8 value texts in UTF-16
    int32_t anchor;
    int32_t fontNameLength;
    char fontName[64];
    float charHeight;
    float charWidth;
    float charSpacing;
    int32_t markerKind;
    float markerSize1;
    float markerSize2;
    int32_t optionA;
    int32_t extLines;  // 3 with extension lines, 0 without
    float spareValue;
    double dimParamLength;
    char diameterPrefix[256];
    int32_t diameterPrefixLength;
    int32_t radiusPrefixLength;
    int32_t angleSuffixLength;
    char radiusPrefix[256];
    char angleSuffix[256];

    int32_t direction;
    int32_t italic;
    int32_t weight;
    int32_t decimals;
    int32_t optionB;
    int32_t rounding;
    double extLength;
    double extGap;
    int32_t valueDisplay;
    int32_t linearPrefixLength;
    char linearPrefix[256];
    char linearSuffix[256];
    int32_t linearSuffixLength;
    int32_t diameterSuffixLength;
    int32_t radiusSuffixLength;
    int32_t anglePrefixLength;
    char diameterSuffix[256];
    char radiusSuffix[256];
    char anglePrefix[256];
    int32_t inward;
    float inwardLength;
};

// The text settings of the text commands.
struct TextSettingsRecord {
    int32_t flags;  // 1 TrueType, 2 vector font, 4 front flag, 8 Unicode text
    int32_t anchor;
    int32_t fontNameLength;
    int32_t textCapacity;
    char fontName[64];
    float charHeight;
    float charWidth;
    float charSpacing;
    double boxHeight;
    double boxWidth;
    int32_t boxHeightMode;
    int32_t boxWidthMode;
    int32_t autoBox;
    int32_t keepRatio;
    int32_t direction;
    int32_t italic;
    int32_t weight;
    int32_t frontToggle;
    int32_t textLength;
    float textAngle;  // degrees
    float lineGap;
    int32_t panelMode;
    int32_t alignV;
    int32_t alignH;
    float boxAngle;  // degrees
    int32_t attrText;
    int32_t attrCount;
    int32_t attrKinds[512];
    int32_t attrItems[512];
    int32_t attrKeys[512];
    char textBuffer[2048];
};

// The text shape of the labels of the fitting outlines (not saved).
struct FittingTextSettingsRecord {
    int32_t flags;
    int32_t anchor;
    int32_t fontNameLength;
    float charHeight;
    char fontName[64];
    float charWidth;
    float charSpacing;
    int32_t direction;
    int32_t italic;
    int32_t weight;
    float textAngle;
    float lineGap;
};

// The marker sizes remembered per family while the program runs.
struct MarkerSizeMemoryRecord {
    float arrowWidth;
    float arrowLength;
    float circleDiameter;
    float triangleWidth;
    float triangleLength;
    float sideLength;
    float sideWidth;
    float markerAngle;
    float markerLength;
};

// The panels' shared last event: the row of the pressed cell, pane, field,
// event code (0 when the event changed nothing) and sub-window.
struct MarkerPanelEventRecord {
    int32_t row;
    int32_t pane;
    int32_t field;
    int32_t code;
    int32_t window;
};

KV_EXPORT extern struct DimSettingsRecord DimSettings;
KV_EXPORT extern struct DimSettingsRecord DimSettingsSaved;
KV_EXPORT extern struct TextSettingsRecord TextSettings;
KV_EXPORT extern struct FittingTextSettingsRecord FittingTextSettings;
KV_EXPORT extern struct MarkerSizeMemoryRecord MarkerSizeMemory;
KV_EXPORT extern struct MarkerPanelEventRecord MarkerPanelEvent;
KV_EXPORT extern double TextPanelRatio;  // last keep-ratio factor, 0 until applied
KV_EXPORT extern int32_t SweepPickSwitch;
KV_EXPORT extern int32_t MakePartOnRegister;
// The text panel's text-box switch: on, a text gets a closed outline for
// its placement and is placed with the parts placement tool (on at
// start; off, the text-box placement).
KV_EXPORT extern int32_t TextBoxSwitch;
KV_EXPORT extern double ParamValuesD[50];
KV_EXPORT extern int32_t ParamValuesI[50];
KV_EXPORT extern int32_t ParamKeyStates[50];  // 0 no value, 1 no key, 2 on, 3 off
// The figure dimension mode: 2 the 2D forms, 3 the 3D forms (start 3).
KV_EXPORT extern int32_t FigDimMode;

KV_EXPORT int32_t bcGetFigMode(void);
KV_EXPORT void bcSetFigMode(int32_t mode);

// Every setting of this family back to its start value.
KV_EXPORT void apFigureSettingsReset(void);

// ---- marker kinds ----
// The family of a kind: 0 none, 1 arrow, 2 circle, 3 triangle, 4 side,
// 5 length and angle; -1 for a kind outside 0-17.
KV_EXPORT int32_t apMarkerFamily(int32_t kind);
// The list entry (0-14) showing a kind; -1 outside 0-17.
KV_EXPORT int32_t apMarkerKindToEntry(int32_t kind);
// The kind of a list entry; -1 outside 0-14.
KV_EXPORT int32_t apMarkerEntryToKind(int32_t entry);
// 1 when size 2 of the kind is an angle (held in radians, shown in degrees).
KV_EXPORT int32_t apMarkerSize2IsAngle(int32_t kind);
// The label of size row 1 or 2 of a kind (Shift-JIS, NUL-terminated, "" when
// the row has none).
KV_EXPORT const char* apMarkerSizeLabel(int32_t kind, int32_t row);
// The picture name (6 characters) of a list entry; "" outside 0-14.
KV_EXPORT const char* apMarkerPicture(int32_t entry);
// The user picked list entry e: markerKind and both sizes from the family's
// remembered sizes. 0, or 2 for an entry outside 0-14.
KV_EXPORT int32_t apMarkerKindSelect(int32_t entry);
// The user typed size row 1 or 2: stored in DimSettings and the family's
// remembered size (kind 0 holds 0, circles hold size 2 at 0). 0, or 2 for
// another row.
KV_EXPORT int32_t apMarkerSizeTyped(int32_t row, float value);
// The first extension-line length, 0 while the extension lines are off.
KV_EXPORT double apMarkerLength(void);

// Switches the value texts to UTF-16 (utf16 non-zero) or Shift-JIS, setting
// or clearing bit value 8 of DimSettings.flags; nothing when already so.
KV_EXPORT void apDimTextEncoding(int32_t utf16);
// The font chooser over a settings record's face name (64 bytes and its
// length), italic flag and weight (700 bold): 1 when a font was chosen and
// written into them, 0 when the chooser was cancelled and nothing changed.
KV_EXPORT int32_t apChooseSettingsFont(char* fontName, int32_t* fontNameLength, int32_t* italic, int32_t* weight);

// ---- session records (8-byte words) ----
// Writes records 20031, 20021, 20032, 20033, 20034, 20035, 20029 (152
// words) at `at`; *written 152. 0; 1 (azerr 1) when room is below 152, and
// nothing is written.
KV_EXPORT int32_t apFigureSettingsSave(int64_t* at, int32_t room, int32_t* written);
// Applies the records of tags 20021, 20029, 20031-20035 found in `units`
// words; other tags are skipped, and a record whose count runs past the
// words given ends the walk. Nothing is read past the words given.
KV_EXPORT void apFigureSettingsLoad(const int64_t* records, int32_t units);

KV_END_C
