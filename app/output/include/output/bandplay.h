// The bands of a print job written, and its JPEG bands played back into a
// one-page PDF.
#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "kvui/surface.h"

namespace kv::output {

// The band files of a print job, in steps so that a band is coded while
// the next tile is drawn and captured: the rectangle of a window captured
// (here, where the GL context is), then coded as a file of the band kind
// (1 "jpg": JPEG of quality 100 as the image writer codes it; 2 "cpc", 3
// "acp" as brWriteCpcBand and brWriteAcpBand write them; else "bmp"). A
// band lives in the job's own folder only until the playback reads it, so
// it is created exclusively and written plainly, neither synced nor
// renamed into place. Two captures' memory is kept from band to band.
//
// A JPEG or BMP band of one colour throughout is coded once: another of
// the same colour and size gets the same bytes. A tile the job knows to be
// blank (nothing drawn in it) need not be drawn or captured at all once a
// blank band has been: saveBlank writes that band's bytes again.
class BandWriter {
public:
    BandWriter();   // takes the memory the last writer's captures left
    ~BandWriter();  // waits for a band still being written, leaves its memory to the next
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;
    // 0; 1 no memory; 10 capture failed. The band being written goes on.
    int32_t capture(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height);
    // Waits for the band being written, then starts writing the last
    // capture to path: JPEG and BMP bands on a thread of their own, the
    // others before it returns. blank: the tile was drawn with nothing in
    // it; when its band is of one colour it is the one saveBlank repeats,
    // and when it is not, saveBlank repeats none for the rest of the job.
    void save(int32_t kind, const std::string& path, bool blank = false);
    // Waits for the band being written, then, when a blank band of this
    // kind was saved and came out of one colour, writes its bytes to path
    // (the status as wait's) and answers true; else false, nothing written.
    bool saveBlank(int32_t kind, const std::string& path);
    // The status of the band saved last, once written: 0 (also when none
    // was); 1-4 memory; 5 not created; 6 write failed (the file is
    // removed); 7 coding failed or nothing captured since the last save.
    int32_t wait();
    // Bands whose coding was saved, as one colour seen before (tests, bench).
    int32_t repeatedBands() const { return repeated_; }

    // Memory left as it is when grown: every word used is written first.
    template <class T>
    class Grown {
    public:
        T* data() { return p_.get(); }
        size_t size() const { return n_; }
        void grow(size_t n)
        {
            if (n > n_) p_.reset(new T[n]), n_ = n;
        }

    private:
        std::unique_ptr<T[]> p_;
        size_t n_ = 0;
    };
    struct CaptureMemory {
        Grown<double> words;  // the DIB (bottom-up, 24 bits)
        // A capture read as GL's RGBA rows, packed into words by the coder.
        Grown<uint32_t> rgba;
    };

private:
    struct Capture : CaptureMemory {
        size_t bytes = 0;  // of the DIB; 0 while nothing is captured
        int32_t width = 0, height = 0;
        bool packed = true;
    };
    // A band of one colour, coded.
    struct Uniform {
        int32_t kind, width, height;
        uint32_t colour;
        bool blank;
        std::vector<uint8_t> file;
    };
    // The file of capture c (packed first when it came as RGBA): 0 and the
    // file, or a status as wait's.
    int32_t code(Capture& c, int32_t kind, bool blank, std::vector<uint8_t>& file);
    Capture captures_[2];
    int last_ = -1;     // the capture not yet saved
    int written_ = -1;  // the capture the band being written reads
    std::future<int32_t> writing_;
    int32_t status_ = 0;
    // Read and written by one coder at a time (save and saveBlank wait).
    std::vector<Uniform> uniforms_;
    bool blankRefused_ = false;
    int32_t repeated_ = 0;
};

// The bands "tmp<n>.jpg" of folder, n = row x columns + column, placed
// from the top-left on a page of pageWidth x pageHeight mm, each band
// (pageWidth / columns) x (pageHeight / rows) whole millimetres. The
// document goes to target only when complete. 0 written; 1 target cannot
// be written; 9 a band is missing or unreadable, or the writer failed (an
// existing target is then left as it was).
int32_t brPdfFromBands(const std::string& folder, int32_t rows, int32_t columns, int32_t pageWidth, int32_t pageHeight,
                       const std::string& target);

// A page device's page as a one-page PDF of pageWidth x pageHeight mm, in
// JPEG strips of at most 1024 rows (quality 95); statuses as above.
int32_t brPdfFromPage(const kvui::Surface& page, int32_t pageWidth, int32_t pageHeight, const std::string& target);

// The sides of a JPEG's first frame; false when the marker chain holds none.
bool jpegFrameSize(const uint8_t* data, int64_t size, int32_t* width, int32_t* height);

}  // namespace kv::output
