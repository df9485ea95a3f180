// What exchange format import and export (subsystem 42) offers its callers:
// the QVB exchange files read and written by the file commands, the exchange
// records of figures written into and read from memory (the clipboard and the
// sheet settings), the id translation of a running import and the QVT text
// reader. An entry not bound keeps its neutral default, which writes no
// out-parameter: a caller that reads one presets the value it takes when the
// entry is unbound.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_QVF_API(X)                                                                                                \
    /* ---- exchange files ---- */                                                                                   \
    X(int32_t, ceifil, (const char* name, int32_t length), 3,                                                        \
      "the QVF import of the named file as one undo step (length bytes; empty: the file dialog); 0 done or "         \
      "cancelled, else its failure status; 3 (the file cannot be read) when unbound")                                \
    X(int32_t, ceofil, (const char* name, int32_t length), 0,                                                        \
      "the QVF export of the current view window into the named file (empty: the file dialog); its status; 0 when "  \
      "unbound")                                                                                                     \
    /* ---- exchange records in memory ---- */                                                                       \
    X(void, ceRefreshFrameIds, (void), 0, "resets the exchange work state; nothing when unbound")                    \
    X(void, ceKeySetsDrop, (void), 0, "drops the exchange work state's key sets; nothing when unbound")              \
    X(int32_t, ceoker, (int32_t mode, int32_t entry, int32_t figure), 1,                                             \
      "writes the records of one element (its entry and figure) to the current output, mode 0; 0; 1 when unbound "   \
      "(not written)")                                                                                               \
    X(int32_t, ceoUni, (void), 1,                                                                                    \
      "writes the records the written elements refer to, each once (the closing pass); 0; 1 when unbound")           \
    X(int32_t, ceReadMemory, (const double* stream, int32_t words), 2,                                               \
      "reads a stream of words 8-byte words in memory into the current drawing; 0; 2 when unbound (cannot read)")    \
    X(int32_t, cekget, (int32_t * ids, int32_t capacity, int32_t * count), 2,                                        \
      "the new entries of the last read (at most capacity, *count of them); 0; 2 when unbound, *count untouched")    \
    X(int32_t, ceimnt, (void), 2, "re-links the attribute records of the new elements; 0; 2 when unbound")           \
    X(int32_t, ceOptionGet, (int32_t option), 0, "an output option (3: the group records); 0 when unbound")          \
    X(void, ceOptionSet, (int32_t option, int32_t value), 0, "sets an output option; nothing when unbound")          \
    /* ---- the id translation of a running import ---- */                                                           \
    X(int32_t, ceMapId, (int32_t id), 0, "the running import's translation of an element id; 0 none or unbound")     \
    X(int32_t, ceMapPacked, (int32_t value), value,                                                                  \
      "the running import's translation of a packed value; the value itself when unbound")                           \
    /* ---- the QVT text reader ---- */                                                                              \
    X(int32_t, CETIN, (FILE * file, double* out, int32_t capacity, int32_t* words), KV_PROVIDER_NULL,                \
      "the next top-level record of a QVT text stream into out (at most capacity 8-byte words, *words of them; 0 "   \
      "words at the end); 0, 1 the area is too small, else the text is refused; null when unbound")                  \
    /* ---- the part target of a drawing registered as a part ---- */                                                \
    X(int32_t, ceImportPartTarget,                                                                                   \
      (const char* className, int32_t classLength, const char* partName, int32_t partLength), 3,                     \
      "prepares the new part a drawing import fills; 0, 1 the part exists, 2 a name over 256 bytes, 3 no member "    \
      "record (also when unbound)")                                                                                  \
    X(int32_t, ceImportPartTargetGet,                                                                                \
      (char* className, int32_t* classLength, char* partName, int32_t* partLength, int32_t* record), 1,              \
      "the part target ceImportPartTarget prepared (names of at most 256 bytes into 257-byte areas, NUL ended, and " \
      "its new part record); 0, 1 none prepared (also when unbound, nothing written)")

KV_PROVIDER_API(QvfApi, KV_QVF_API);

namespace kv::qvf {
inline const QvfApi& api() { return ::kv::lateTable<QvfApi>().get(); }
}  // namespace kv::qvf
