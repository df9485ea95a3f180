// What the graphics subsystems take from subsystems that are not built yet
// (the expansion engine, the view core, the colour tables and attribute list
// cache, the hatching and part-group display, the shell) and from drawers of
// the renderer that land later.
//
// Each entry is a function pointer with a neutral default: the absent value
// the caller expects, else a failure status and no effect (stated per entry).
// Owners install theirs at start-up, tests install doubles; an entry left
// null in what is installed keeps its default, so callers never meet a null.
//
// Streams are arrays of 8-byte words (header: int32 code, int32 count of the
// words that follow); lengths and capacities count 8-byte words.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// The words of the simplified array display, set before a window's elements
// are drawn (ArraySimplifyMode, ArrayPixelLength) and per array element
// (ArrayListNo, cleared by ajEndList).
struct ArrayDisplayWords {
    int32_t ArraySimplifyMode = 0;
    double ArrayPixelLength = 0;
    int32_t ArrayListNo = 0;
};

// One line type of the attribute list cache: its stipple (factor, 16-bit
// pattern) and the display list that holds it, 0 until the renderer numbers
// the lists on its first scale change. Entry k - 1 is line type k.
struct LineTypeStipple {
    int32_t factor = 1;
    int32_t pattern = 0xFFFF;
    int32_t list = 0;
};

// One cached line width of the attribute list cache and its display list.
struct CachedWidth {
    float width = 0;
    int32_t list = 0;
};

// A drawer of a run of elements: draws the elements it handles from the
// first on, stops at the first it does not, and writes the words consumed.
// 0, or a status also left in azerr.
using AjRunDrawer = int32_t (*)(const void* stream, int32_t words, int32_t* consumed);
// The same with the player's DrawFlags word, to which it adds bits of its own.
using AjRunFlagsDrawer = int32_t (*)(const void* stream, int32_t words, int32_t* consumed, int32_t* flags);
// A drawer of one element (or record); 0 or a status also left in azerr.
using AjElementDrawer = int32_t (*)(const void* element);
using AjElementAction = void (*)(const void* element);

struct GraphicsServices {
    // ---- graphics expansion engine ----------------------------------------
    // agExpand: expands stream into a primitive stream of at most capacity
    // words at out, *wordsOut its length; default: fails with 2 (azerr 2).
    int32_t (*agExpand)(const void* stream, int32_t words, void* out, int32_t capacity, int32_t* wordsOut);
    // Integer options 0-37: 0, or 1 for another number. Default: every option
    // reads 0 but option 2 (curve tolerance mode), which reads 2; writes are ignored.
    int32_t (*agGetIntOption)(int32_t number, int32_t* value);
    int32_t (*agSetIntOption)(int32_t number, int32_t value);
    // Real options (101 base chord tolerance, 108 text lift); default: 0, writes ignored.
    double (*agGetRealOption)(int32_t number);
    void (*agSetRealOption)(int32_t number, double value);
    // Option 300, the width the dimension generators write; default: ignored.
    void (*agSetDimAttrValue)(float value);
    // Vector option 200 (three doubles) or 201 (two); 0, or 1 for another
    // number. Default: ignored, 0.
    int32_t (*agSetVectorOption)(int32_t number, const double* values);

    // ---- view window core ---------------------------------------------------
    // n consecutive display-list numbers of the permanent / recyclable range
    // (0s when exhausted). Default: one sequence from 2000000001 up for both.
    void (*awAllocFixedIds)(int32_t* numbers, int32_t n);
    void (*awAllocRingIds)(int32_t* numbers, int32_t n);

    // ---- colour tables and the attribute list cache --------------------------
    // n RGB entries (three int32 0-255 each) of a named colour table from
    // first; 0, or 1 (azerr 1) outside the table. Default: 1.
    int32_t (*bcGetPaletteColors)(const char* table, int32_t first, int32_t n, int32_t* rgb);
    // ForegroundColourNo, the colour number of the default foreground; default 103.
    int32_t (*bcForegroundColourNo)(void);
    // Display lists of a colour number, an RGB colour (three floats), a line
    // width, a line type's stipple, a fill pattern's stipple and a mark kind's
    // symbol; 0 when there is none. Default: 0, so colours and widths go
    // straight to GL.
    int32_t (*bcColourNoList)(int32_t number);
    int32_t (*bcRgbList)(const float* rgb);
    int32_t (*bcWidthList)(float width);
    int32_t (*bcLineTypeList)(int32_t lineType);
    int32_t (*bcFillPatternList)(int32_t pattern);
    int32_t (*bcMarkSymbolList)(int32_t kind);
    // The 32 x 32 stipple bits (128 bytes) of a fill pattern; 0 when found. Default: 1.
    int32_t (*bcFillPatternBits)(int32_t pattern, uint8_t* bits);
    // Compiles the lists marked since the last call; never while a list is
    // open. Default: nothing.
    void (*bcCompileMarkedLists)(void);
    // A line type's definition (kind, count, pattern length, values) into
    // cells; 0, 1 outside the ranges (a solid definition), 2 too small a
    // capacity. Default: the solid definition and 1.
    int32_t (*bcLineTypeDef)(int32_t number, int32_t* cells, int32_t capacity);
    // The line-type and width tables of the cache (*count entries). Default: empty.
    LineTypeStipple* (*bcLineTypeTable)(int32_t* count);
    CachedWidth* (*bcWidthTable)(int32_t* count);
    // Textures: image size in bytes (default 0), read into a block (0 when
    // done; default 1), mark as used by the current window (default nothing),
    // 1 when the image has 32 bits per pixel (default 0).
    int32_t (*bcTextureImageSize)(int32_t texture);
    int32_t (*bcLoadTextureImage)(int32_t texture, void* block);
    void (*bcMarkTextureUsed)(int32_t texture);
    int32_t (*bcTextureHasAlpha)(int32_t texture);
    // The colour of the first clear pixel of a 32-bit DIB: 0 found, 1 none,
    // -1 not 32-bit (default -1); marks pixels near a colour transparent
    // (default nothing).
    int32_t (*bcDibFirstClearPixel)(const void* dib, int32_t bytes, int32_t* colour);
    void (*bcDibMarkTransparent)(void* dib, int32_t bytes, int32_t colour, int32_t tolerance);

    // ---- hatching and part-group display --------------------------------------
    // The array display words; default: the library's own record, all 0.
    ArrayDisplayWords* (*arrayDisplayWords)(void);

    // ---- application shell ------------------------------------------------------
    // drawFigureBufferStub: receives a figure buffer and does nothing.
    void (*drawFigureBufferStub)(void* buffer);

    // ---- renderer drawers that land later ---------------------------------------
    // Runs: 3D and 2D faces, lines, curves, point marks; vertex-list polyfaces
    // and vertex lists. Default: consume the first element, draw nothing, 0.
    AjRunDrawer ajdpln, ajdplv, ajdLines, ajdcir, ajdPointMark;
    AjRunFlagsDrawer ajdply, ajdVertexPoints;
    // One element. Default: draw nothing, 0.
    AjElementDrawer ajdmsh, ajdmeshvtEntry, ajdsmvjTwin, ajdsmv1, ajdsmv, ajdsph, ajdsrv, ajdslv;
    AjElementDrawer ajdsmvj, ajdTextBox, ajdTextFaces, ajdmjn;
    AjElementDrawer ajHatchBackFill, ajdhat2, ajdhatTwin, ajdhatTwin2, ajsagy;
    AjElementAction ajdTextBitmap, ajDrawPointMember, ajdSetPointMark;
    // Array elements, adding their bits to the DrawFlags word. Default: 0.
    int32_t (*agmtz)(const void* element, int32_t* flags);
    // The level lists of the array whose list ajEndList has just closed
    // (ArrayListNo set). Default: nothing.
    void (*ajArrayLevelLists)(void);
};

// Installs the entries (copied); null entries, or a null table, keep or
// restore the defaults.
void setGraphicsServices(const GraphicsServices* services);
// The installed entries, every one callable.
const GraphicsServices& graphicsServices();
// The names of the entries still on their defaults, in table order.
std::vector<std::string_view> graphicsServicesOnDefault();
