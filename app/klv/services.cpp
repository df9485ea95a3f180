#include "services.h"

#include <vector>

#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/services.h"
#include "forms/services.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/nurbs.h"
#include "graphics/textfont.h"
#include "graphics/expand.h"
#include "graphics/services.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "solid/clip.h"
#include "solid/faceclip.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "solid/region.h"
#include "solid/services.h"
#include "solid/solidtables.h"
#include "solid/streamtools.h"
#include "window/glservices.h"
#include "window/services.h"

namespace klvstart {
namespace {

// The toolkit hands over a stream it keeps; the store may transform the
// words it is given, so it gets a copy.
int32_t checkStreamCopy(int32_t* record, const double* stream, int32_t length)
{
    if (length < 1) return a7CheckStream(record, nullptr, length);
    std::vector<double> copy(stream, stream + length);
    return a7CheckStream(record, copy.data(), length);
}

int32_t deleteOneTree(int32_t record) { return b4DeleteTree(&record, 1); }

// The engine's options in the forms its callers' tables speak.
double realOption(int32_t number)
{
    double value = 0;
    agGetRealOption(number, &value);
    return value;
}
void setRealOption(int32_t number, double value) { agSetRealOption(number, value); }
void setDimValue(float value) { agSetDimAttrValue(300, value); }
int32_t expandWords(const void* in, int32_t n, void* out, int32_t capacity, int32_t* written)
{
    return agExpand(static_cast<const double*>(in), n, static_cast<double*>(out), capacity, written);
}
int32_t hatchMode() { return agHatchMode; }
void dropEmptyLevels(const double* stream, int32_t words, double* out, int32_t* wordsOut)
{
    a8TidyStream(0, stream, words, out, wordsOut);
}
void setHatchMode(int32_t mode) { agHatchMode = mode; }

// The window layer counts in 32-bit units.
int32_t glIntOption(int32_t number, int32_t set, int32_t value)
{
    if (set) agSetIntOption(number, value);
    int32_t now = 0;
    agGetIntOption(number, &now);
    return now;
}
double glRealOption(int32_t number, int32_t set, double value)
{
    if (set) agSetRealOption(number, value);
    return realOption(number);
}
int32_t glExpand(const int32_t* elements, int32_t length, int32_t* out, int32_t room, int32_t* outLength)
{
    int32_t words = 0;
    const int32_t s = agExpand(reinterpret_cast<const double*>(elements), length / 2, reinterpret_cast<double*>(out),
                               room / 2, &words);
    if (s == 0 && outLength) *outLength = 2 * words;
    return s;
}

}  // namespace

void bindServices()
{
    FigureServices figures = kv::db::figureServices();
    figures.deleteTree = b4DeleteTree;
    figures.markedOwner = b4MarkedOwner;
    figures.outlineArea2d = a6lgs2;
    figures.outlineArea3d = a6lgs3;
    figures.planeCheck = a8PlChk;
    figures.expand = agExpand;
    figures.intOption = agGetIntOption;
    kv::db::setFigureServices(&figures);

    GraphicsServices graphics = graphicsServices();
    graphics.a8StrideOf = a8StrideOf;
    graphics.a8ampvv = a8ampvv;
    graphics.a8gtl = a8gtl;
    graphics.agExpand = expandWords;
    graphics.agGetIntOption = agGetIntOption;
    graphics.agSetIntOption = agSetIntOption;
    graphics.agGetRealOption = realOption;
    graphics.agSetRealOption = setRealOption;
    graphics.agSetDimAttrValue = setDimValue;
    graphics.agSetVectorOption = agSetVectorOption;
    graphics.aegstn = aegstn;
    graphics.aeMidPoint = aeMidPoint;
    graphics.agBoxElements2 = agBoxElements2;
    graphics.agBoxElements3 = agBoxElements3;
    graphics.a8lTr2b = a8lTr2b;
    graphics.a8lTr32b = a8lTr32b;
    graphics.a8ClipSegment = a8ClipSegment;
    graphics.agSetCurveTol = agSetCurveTol;
    graphics.agBezMidSpeed = agBezMidSpeed;
    graphics.a8FaceToView = a8FaceToFrame;
    graphics.a8DropEmptyLevels = dropEmptyLevels;
    graphics.a8StreamBox = a8StreamBox3;
    setGraphicsServices(&graphics);

    SolidServices solid = kv::solid::services();
    solid.agExpand = agExpand;
    solid.agBoxElements2 = agBoxElements2;
    solid.agBoxElements3 = agBoxElements3;
    solid.agGetIntOption = agGetIntOption;
    solid.agSetIntOption = agSetIntOption;
    solid.agGetRealOption = realOption;
    solid.agSetRealOption = setRealOption;
    solid.agGetHatchMode = hatchMode;
    solid.agSetHatchMode = setHatchMode;
    // The region clippers cut faces through the loop kernel's face clips.
    solid.a8lGPILTwin = a8lGPILTwin;
    solid.a8lGPIL = a8lGPIL;
    a8SetSolidServices(&solid);

    GlServices gl = ajwGlServices();
    gl.intOption = glIntOption;
    gl.realOption = glRealOption;
    gl.expand = glExpand;
    ajwSetGlServices(&gl);

    FormsServices forms = bxFormsServices();
    forms.readFigure = a7ReadFigure;
    forms.checkStream = checkStreamCopy;
    forms.replaceStream = A7CPU;
    forms.deleteRecordTree = deleteOneTree;
    forms.setWindowStyleFull = bxSetWindowStyleFull;
    bxSetFormsServices(&forms);

    bnInstallMenuControl();

    // Curve tessellation: NURBS reversal for the loops, the text fonts of the main frame.
    SolidServices curveSolid = kv::solid::services();
    curveSolid.agNurbsRev = agNurbsElemReverse;
    curveSolid.agBezElemLength = agBezElemLength;
    a8SetSolidServices(&curveSolid);
    WindowServices window = myWindowServices();
    window.textFontStart = agTextFontStart;
    window.textFontStop = agTextFontStop;
    mySetWindowServices(&window);
}

}  // namespace klvstart
