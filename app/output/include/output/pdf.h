// A one-page-at-a-time PDF 1.4 writer: pages of placed JPEG and bitmap
// picture elements, the stroke colour and clipping operators, and the font
// objects of registered fonts, written in one pass to a sink with a few
// patches of fixed-width placeholders.
//
// Order of calls: brPdfOpen; per page brPdfBeginPage, any brPdfPlaceImage,
// brPdfEndPage; brPdfAddFont at any time while the document is open;
// brPdfClose. One document at a time. Lengths are millimetres; the page
// is drawn in points (72 / 25.4 per millimetre). Every line ends in CR LF.
//
// Invariants
//  - Every write, seek and close of the sink is checked: the first failure
//    ends the document, later calls write nothing and answer
//    kBrPdfSinkFailed until brPdfClose, which answers it too. The sink is
//    closed only once a whole document is in it; after a failure it holds
//    what was written before it, and its owner discards it (PdfFile
//    deletes its part file).
//  - No table limits the document: objects, pages, images, colour spaces
//    and fonts grow as needed.
//  - A placed record is read only within its words and must stay valid
//    until brPdfEndPage has written it.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// Where the writer's bytes go. write appends at the current position (or
// overwrites after a seek); seek moves to an absolute offset not past the
// end; close flushes and ends. Each answers 0, or non-zero on failure.
struct BrPdfSink {
    void* context;
    int32_t (*write)(void* context, const void* data, int64_t size);
    int32_t (*seek)(void* context, int64_t offset);
    int32_t (*close)(void* context);
};

// One entry of the drawing attributes the stroke colour reads: kind 72
// three integers, 73 one integer, 74 a colour (flag 0: value[0..2] red,
// green, blue from 0 to 1; otherwise the colour of number flag), 75 a line
// width, 76 a number (0.03 until set).
struct BrPdfAttribute {
    int32_t kind;
    int32_t flag;
    double value[3];
};

enum {
    kBrPdfSinkFailed = 4,  // a write, seek or close of the sink failed
    kBrPdfOutOfOrder = 2,  // no document or page open for the call
};

// The header line "%PDF-1.4", state reset. 0; kBrPdfSinkFailed; 2 a null
// sink or a document already open.
KV_EXPORT int32_t brPdfOpen(const BrPdfSink* sink);
// The page object of width x height mm and its content stream opened. 0;
// kBrPdfSinkFailed; 2 no document, or a page open.
KV_EXPORT int32_t brPdfBeginPage(double width, double height);
// A picture element of `words` doubles placed on the open page: mode 0,
// source rectangle sx, sy, sw, sh where the whole image is (-1, -1, 2, 2),
// placement x, y, ax, ay, bx, by (origin, width axis, height axis, mm).
// 0 placed; 9 not a picture element or a JPEG whose end comes before its
// frame; 1 a compression other than plain (0) and JPEG (-1), or a mode
// other than 0; kBrPdfSinkFailed; 2 no page open. The record is read when
// the page ends.
KV_EXPORT int32_t brPdfPlaceImage(const double* record, int32_t words, int32_t mode, const int32_t* source,
                                  const double* placement);
// As brPdfPlaceImage, except that a record (the same words at the same
// address) already placed on the open page by this call is drawn again
// from its image object instead of being written once more.
KV_EXPORT int32_t brPdfPlaceSharedImage(const double* record, int32_t words, int32_t mode, const int32_t* source,
                                        const double* placement);
// The content stream closed and the image objects of the page written.
// 0; -9 a JPEG whose marker chain is broken, 1 a bitmap of a bit count
// other than 1, 4, 8, 24, 32 (the page's remaining images are not
// written); kBrPdfSinkFailed; 2 no page open.
KV_EXPORT int32_t brPdfEndPage(void);
// A font registered for the document's font dictionary (/F<i>, i from 0).
// 0; 2 no document open or an empty name.
KV_EXPORT int32_t brPdfAddFont(const char* name, int32_t length);
// The drawing attributes brPdfStrokeColour reads (copied).
KV_EXPORT void brPdfSetAttributes(const BrPdfAttribute* entries, int32_t count);
// The last colour of the attributes as "r g b RG" when it changed. 0; the
// sink status.
KV_EXPORT int32_t brPdfStrokeColour(void);
// A clipping path of count points (x, y, bulge) in mm: bulge 0 or below a
// straight segment from the point before, above 0 an arc turning
// counter-clockwise whose bulge is the tangent of a quarter of its angle.
// 0; the sink status; 2 no page open.
KV_EXPORT int32_t brPdfClipPath(const double* points, int32_t count);
// The two control points p1, p2 (six doubles) of the cubic through the arc
// from a to b about centre c of radius r, turning about axis n. 0.
KV_EXPORT int32_t brArcToBezier(const double* a, const double* b, const double* c, double r, const double* n,
                                double* result);
// The font dictionary, images, page tree, catalog, information,
// cross-reference table and trailer written and the sink closed. 0;
// kBrPdfSinkFailed (also when an earlier call failed); 2 no document or a
// page still open (the sink is left unclosed). The document ends either way.
KV_EXPORT int32_t brPdfClose(void);

}  // extern "C"

namespace kv::output {

// A file written beside its target ("<target>.part") through the file
// layer and renamed over the target only when the document is complete.
class PdfFile {
public:
    explicit PdfFile(std::string target);
    ~PdfFile();  // deletes the part file unless finished
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    const BrPdfSink* sink() const { return &sink_; }
    // After brPdfClose answered 0: the part file renamed over the target.
    bool finish();

private:
    static int32_t write(void* self, const void* data, int64_t size);
    static int32_t seek(void* self, int64_t offset);
    static int32_t close(void* self);
    std::string target_, part_;
    int fd_ = -1;
    int64_t position_ = 0, end_ = 0;
    bool closed_ = false, synced_ = false, done_ = false;
    BrPdfSink sink_{};
};

// A sink into memory that can be told to fail its nth write or seek, or
// its close (tests, the fuzz entry, the benchmark).
class MemorySink {
public:
    MemorySink();
    const BrPdfSink* sink() const { return &sink_; }
    std::vector<uint8_t> bytes;
    int32_t failWrite = 0, failSeek = 0;  // the nth from the start fails; 0 none
    bool failClose = false;
    int32_t writes = 0, seeks = 0;
    bool closed = false;

private:
    static int32_t write(void* self, const void* data, int64_t size);
    static int32_t seek(void* self, int64_t offset);
    static int32_t close(void* self);
    size_t position_ = 0;
    BrPdfSink sink_{};
};

}  // namespace kv::output
