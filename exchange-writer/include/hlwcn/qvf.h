// QVF exchange stream: record codes and the writer that moves finished
// records to a binary QVB file, a QVT text file or a block of caller memory.
//
// A stream is an array of 8-byte little-endian words. A record starts with a
// head word (bytes 0-3 the 32-bit code, bytes 4-7 the count of words that
// follow) and spans count + 1 words. Texts are a byte count in the half word
// before them and the bytes blank-padded to whole words.
//
// Calling order: m_cdoini1 (file) or m_cdoini2 (memory), any number of
// m_cdoout (directly or through the builders of hlwcn/qvfbuild.h), then
// m_cdotrm1 (file) or m_cdotrm2 (memory). One output at a time per process.
// Every routine returns 0 or a failure code that it also stores in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Record codes of the control records (element records use codes below 30000).
enum QvfRecordCode {
    QVF_GROUP_CREATE = 30001,
    QVF_GROUP_CURRENT = 30002,
    QVF_LAYER_NAME_CREATE = 30003,
    QVF_LAYER_NAME_CURRENT = 30004,
    QVF_LAYER_CREATE = 30005,
    QVF_LAYER_CURRENT = 30006,
    QVF_OBJECT_CREATE = 30007,
    QVF_VERSION = 30008,
    QVF_OPENING_CREATE = 30009,
    QVF_TEXTURE_REGISTER = 30010,
    QVF_CLASS_CREATE = 30011,
    QVF_PART_CREATE = 30012,
    QVF_MAKE_PART = 30013,
    QVF_TEXTURE_CREATE = 30014,
    QVF_ATTRIBUTE_ITEM_CREATE = 30015,
    QVF_MEMO_DB_NAME = 30016,
    QVF_TENANT_NAME_MOVE = 30017,
    QVF_ATTRIBUTE_SET = 30018,
    QVF_SCHEMA_DELETE = 30019,
    QVF_CURRENT_MODE = 30020,
    QVF_PART_PARAMETER = 30021,
    QVF_PART_FIGURE_PARAMETER = 30022,
    QVF_KEY_DPR = 30023,
    QVF_OPTION_CREATE = 30024,
    QVF_OPTION_KEY_CREATE = 30025,
    QVF_SHEET_GROUP_CREATE = 30026,
    QVF_SHEET_GROUP = 30027,
    QVF_SHEET_SYNONYM_ATTRIBUTE = 30028,
    QVF_ATTRIBUTE_SUB_ITEM_CREATE = 30029,
    QVF_PART_START = 30030,
    QVF_PART_END = 30031,
    QVF_SET_CREATE = 30032,
    QVF_OPTION_CURRENT = 30033,
    QVF_USER_DATA = 30034,
    QVF_INTERNAL_FILE = 30035,
    QVF_KER_CREATE = 30101,
    QVF_INF_CREATE = 30102,
    QVF_RELATE = 30103,
    QVF_FIGURE_CREATE = 30104,
    QVF_RELATE_H = 30105,
    QVF_WRITE_IDENT_CODE = 30106,
    QVF_WRITE_DATA = 30107,
    QVF_OBJECT_NAME = 30108,
    QVF_PRIORITY = 30109,
    QVF_COMMENT = 39999
};

// The mark in w1a of the version record (the drawing files carry it too).
#define QVF_VERSION_MAGIC 0x0E5F0D4D
// The version number the system's writers put into a stream.
#define QVF_STREAM_VERSION 5

// Starts file output. name: length bytes of a path (no zero byte needed)
// ending in ".qvb" (binary) or ".qvt" (text), any letter case. The file is
// written under a temporary name beside the file it replaces (a symbolic
// link is followed) and takes its place when m_cdotrm1 ends the output
// without a failure; a failed output leaves the old file as it was.
// 0; 1 bad length (not 4..259) or extension, nothing touched; 2 the file
// cannot be created. An output left unended is dropped: its buffered words
// are discarded and its file removed.
KV_EXPORT int32_t m_cdoini1(const char* name, int32_t length);
// Starts output into caller memory of size 8-byte words. 0; 1 size below 1.
// A file output left unended is dropped as by m_cdoini1.
KV_EXPORT int32_t m_cdoini2(void* block, int32_t size);
// Hands count words (one or more whole records) to the current sink.
// 0; -8 the text form cannot render the records (a field past the words, a
// line or text too long, nesting too deep): none of them reaches the QVT
// file and the output goes on; -9 refused: no output started or the file
// already closed, the memory block has no room (nothing copied; smaller
// records may still fit), or a write failed. After a failed file write the
// output stays failed: later calls write nothing and return -9. A count of
// 0 flushes the binary sink.
KV_EXPORT int32_t m_cdoout(const void* words, int32_t count);
// Ends file output: flushes, closes and puts the file in place. 0; -9 some
// write of this output failed; -1 the close or the replacement failed, or
// the sink is not an open file (memory output is ended with m_cdotrm2).
// On -9 and -1 the temporary file is removed and the old file stays.
KV_EXPORT int32_t m_cdotrm1(void);
// Ends memory output: *count gets the words written since m_cdoini2. 0.
KV_EXPORT int32_t m_cdotrm2(int32_t* count);
// Writer parameter 1 (kept for the process): not 0 writes QVT files in
// UTF-8. Other numbers are ignored.
KV_EXPORT void m_cdosparam(int32_t number, int32_t value);
// Parameter 1's value for number 1, else 0.
KV_EXPORT int32_t m_cdogparam(int32_t number);

KV_END_C
