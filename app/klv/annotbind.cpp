// Binds the text geometry (texts, old texts, the simple generator, frames,
// backgrounds, path pieces), the label-series and colour-grid generators and
// the line-end markers.
#include "annotbind.h"

#include "db/services.h"
#include "graphics/annotation.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "graphics/text.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/services.h"

namespace klvstart {

namespace {

// The graphics table's entry takes untyped pointers, so this wrapper casts them to the doubles
// agmojn works on; the status and the written count pass through unchanged.
int32_t textWords(const void* element, void* out, int32_t room, int32_t* written) {
    return agmojn(static_cast<const double*>(element), static_cast<double*>(out), room, written);
}
int32_t textBackground(const void* element, void* out, int32_t room, int32_t* written) {
    return agmojnH(static_cast<const double*>(element), static_cast<double*>(out), room, written);
}
int32_t fontSetUp(const char* face, int32_t length, int32_t italic, int32_t weight) {
    return agTrueTypeFontSet(face, length, italic, weight);
}
// The drawing conversion's marker converters answer a status; these have none.
int32_t markerToNew(int32_t kind, float first, float second, void* marker) {
    agMarkerFromOld(kind, first, second, marker);
    // A constant 0 fills the status the table's entry must return, so a caller cannot learn from
    // it whether the marker was converted.
    return 0;
}
int32_t markerToOld(int32_t kind, float size, float width, void* marker) {
    agMarkerToOld(kind, size, width, marker);
    return 0;
}
int32_t drawingName(char* buffer, int32_t capacity) {
    int32_t length = 0;
    // The table wants a length where b1CurrentDrawingName gives a status and a length. A failure
    // becomes 0, which a caller cannot tell from an empty name.
    if (b1CurrentDrawingName(buffer, capacity, &length) != 0) return 0;
    return length;
}

}  // namespace

// The generator, graphics, shell and figure tables are each copied, changed in a few entries and
// set again, so entries bound earlier by others are carried over. A binder that started from an
// empty table would wipe them. The text table alone is built from nothing.
void bindAnnotation() {
    // The braces clear the table, so an entry not assigned below stays null.
    TextServices text{};
    text.configKeyIndex = b1ConfigKeyIndex;
    text.configValueAt = b1ConfigValueAt;
    text.setConfigValueAt = b1SetConfigValueAt;
    text.configValue = system_file_path;
    text.drawingFileName = drawingName;
    agSetTextServices(&text);

    AgGenerators generators = agGenerators();
    // Here agmojn goes in directly, because this entry has its typed signature; the graphics table
    // below needs the textWords wrapper for the same routine.
    generators.agmojn = agmojn;
    generators.agTextBox = agTextBox;
    generators.agOldText3 = agOldText3;
    generators.agfmoj = agfmoj;
    generators.agmojnTwin = agmojnTwin;
    generators.agfmjn = agfmjn;
    generators.agcsrb = agcsrb;
    generators.agfcsrb = agfcsrb;
    generators.aghan = aghan;
    generators.agTrueTypeFontSet = fontSetUp;
    generators.agrdmoj = agrdmoj;
    generators.agrdmojTwin = agrdmojTwin;
    generators.agarrow = agarrow;
    generators.agDimValueText = agDimValueText;
    generators.agDimValueTextW = agDimValueTextW;
    generators.agDimLinear = agDimLinear;
    generators.agDimCircle = agDimCircle;
    generators.aghsua = aghsua;
    generators.agDimLinear2d = agDimLinear2d;
    generators.agfhsa = agfhsa;
    generators.agDimCircle2d = agDimCircle2d;
    generators.agDimOldLinear = agDimOldLinear;
    generators.aghvgl = aghvgl;
    generators.agDimOldDiameter = agDimOldDiameter;
    generators.agDimOldLinear2d = agDimOldLinear2d;
    generators.agDimOldAngle2d = agDimOldAngle2d;
    generators.agDimOldDiameter2d = agDimOldDiameter2d;
    generators.aghir = aghir;
    generators.aghbr = aghbr;
    generators.agLightSymbol = agLightSymbol;
    agSetGenerators(&generators);

    GraphicsServices graphics = graphicsServices();
    graphics.agmojn = textWords;
    graphics.agmojnH = textBackground;
    // The same routine also answers textCorners in the figure table, so a change to it reaches
    // both users.
    graphics.agmojnR = agmojnR;
    graphics.agArrowShape = agArrowShape;
    graphics.agMarkerExtent = agMarkerExtent;
    graphics.agPolyCutLength = agPolyCutLength;
    setGraphicsServices(&graphics);

    ShellServices shell = shellServices();
    // The marker converters return nothing themselves, hence the wrappers.
    shell.agMarkerToNew = markerToNew;
    shell.agMarkerToOld = markerToOld;
    setShellServices(&shell);

    // Figure services live in kv::db, but follow the same copy, change and set order.
    FigureServices figures = kv::db::figureServices();
    figures.textCorners = agmojnR;
    figures.trueTypeFont = agTrueTypeFontMetrics;
    figures.forgetTrueTypeFace = agForgetTrueTypeFace;
    kv::db::setFigureServices(&figures);
}

}  // namespace klvstart
