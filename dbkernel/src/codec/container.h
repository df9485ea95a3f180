// The compressed container of database files, for the file layer.
//
// Layout (little-endian): int32 -2 (the mark), int32 block size B (523,264 as
// written, 8 to 524,280 accepted), then chunks to the end of the file. A chunk
// is an int32 length L and L bytes holding the next B plain bytes (the last
// chunk: the rest), either as a method-2 stream or stored unchanged. Bytes 4
// to 7 of the plain file are 0 inside the container and -10002 in a file that
// was just expanded. A block shorter than 8 bytes would leave those bytes to
// later chunks, which the marker does not reach: such a container is refused.
//
// Telling a stored chunk from a coded one (nothing in the chunk marks it):
//  - any chunk but the last: stored when L == B; otherwise it must be a
//    complete method-2 stream of exactly B plain bytes that uses all L
//    bytes (else the container is damaged: status 3);
//  - the last chunk: coded when it reads as a complete method-2 stream, that
//    is a plain length 1..B whose expansion uses every byte of the chunk with
//    zero bits after the last item; stored otherwise.
// The coder keeps this unambiguous: a last block that does not shrink but
// would read as a coded stream is written in its full method-2 form instead
// (longer than the block, still read back exactly).
//
// Replacing a file: the new file is written beside the old one under a fresh
// "KLVxxxx.TMP" name, synced, given the old file's permission bits and access
// and modification times, and renamed over the old one. Nothing is deleted
// first; on any failure the old file is left as it was and the temporary file
// is removed.
//
// Statuses (the file routines also store them in azerr):
//   1 block size out of range, 2 a file cannot be opened or created,
//   3 read failure or damaged chunk, 4 write, sync or rename failure,
//   5 not a container (first word is not -2), 11 out of memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::codec {

inline constexpr int32_t kContainerMark = -2;
inline constexpr int32_t kContainerBlock = 523264;
inline constexpr int32_t kContainerMinBlock = 8;
inline constexpr int32_t kContainerMaxBlock = 524280;
inline constexpr int32_t kExpansionMarker = -10002;

// True when the first bytes of a file mark it as a container to be expanded:
// at least 4 bytes and a negative first int32 (a plain database file starts
// with a non-negative one). expandContainerFile then checks the exact mark.
bool isContainerHead(std::span<const uint8_t> head);

// Expands the container at path (a native file-system path) into the plain
// file, in place. Any descriptor the caller still holds on path refers to the
// old container afterwards; close it and open the name again. Returns 0 or a
// status above (1, 2, 3, 4, 5, 11).
int32_t expandContainerFile(const std::string& path);

// Codes the closed plain file at path into a container, in place. Returns 0
// or a status above (2, 3, 4, 11).
int32_t codeContainerFile(const std::string& path);

// The same two procedures on memory, through the same chunk reader and
// writer as the files. They return a status like the file routines but
// leave azerr alone.
int32_t codeContainer(std::span<const uint8_t> plain, std::vector<uint8_t>& container);
int32_t expandContainer(std::span<const uint8_t> container, std::vector<uint8_t>& plain);

}  // namespace kv::codec
