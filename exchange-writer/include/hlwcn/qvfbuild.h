// Builders of the QVF control records (codes 30001-30035, 30101-30109,
// 39999; layouts in hlwcn/qvf.h).
//
//  - m_cdmo<x>(..., buffer, capacity, count): lays the record out in buffer
//    (capacity in 8-byte words) and stores its total words, head included, in
//    *count. -1 a text length of 0 or less; -5 the capacity is too small. On
//    refusal *count is set to 0, to the needed size, or left alone, as each
//    record's rule is (fixed records leave it alone).
//  - m_cdo<x>(...): builds the record in a 256-word stack buffer and hands it
//    to m_cdoout. -1 the record was refused (bad text length, or more than
//    256 words); -9 m_cdoout refused it.
//  - In-place builders (m_cdodat, m_cdokai, m_cdotxz, m_cdomdp, m_cdojmv,
//    m_cdozst, m_cdoopd, m_cdoszk, m_cdoUnion, m_cdoifl, m_cdozki, m_cdopdn):
//    the caller keeps free words right before its data (2 for most; 3 for
//    m_cdozst, m_cdoszk, m_cdopdn; 4 for m_cdoopd; t + 2 for m_cdotxz and
//    t + 3 for m_cdoifl, t being the name's words); the builder writes the
//    head and leading fields there and hands the whole record to m_cdoout
//    without copying. -1 (m_cdotxz, m_cdoifl) a name length of 0 or less,
//    nothing written; -9 m_cdoout refused the record.
// Texts are Shift-JIS bytes and their byte count, no terminating zero.
// data/n: n 8-byte words (nested records, figure words); element: one record,
// its head word (code, count) followed by its payload; lists: c 32-bit
// values; the coordinate system of 30001: 12 doubles, origin then X, Y, Z.
// Builders check only text lengths and capacity; the rest is the caller's.
// Every failure code is also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 30001 group creation.
KV_EXPORT int32_t m_cdmogrc(int32_t id, const char* name, int32_t length, double storeyHeight,
                  const double* system, const int32_t* members, int32_t memberCount, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdogrc(int32_t id, const char* name, int32_t length, double storeyHeight,
                  const double* system, const int32_t* members, int32_t memberCount);

// 30002 set current group.
KV_EXPORT int32_t m_cdmogrs(const char* name, int32_t length, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdogrs(const char* name, int32_t length);

// 30003 layer name creation: the nested records first, the id and name after.
KV_EXPORT int32_t m_cdmoskc(const char* name, int32_t length, const void* data, int32_t n, int32_t id,
                  void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdoskc(const char* name, int32_t length, const void* data, int32_t n, int32_t id);

// 30004 set current layer name.
KV_EXPORT int32_t m_cdmosks(const char* name, int32_t length, int32_t id, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdosks(const char* name, int32_t length, int32_t id);

// 30005 layer creation.
KV_EXPORT int32_t m_cdmolyc(const void* data, int32_t n, int32_t id, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdolyc(const void* data, int32_t n, int32_t id);

// 30006 set current layer.
KV_EXPORT int32_t m_cdmolys(int32_t id, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdolys(int32_t id);

// 30007 object creation.
KV_EXPORT int32_t m_cdmodat(const void* data, int32_t n, int32_t id, int32_t secondId, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdodat(void* data, int32_t n, int32_t id, int32_t secondId);

// 30008 version.
KV_EXPORT int32_t m_cdmover(int32_t version, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdover(int32_t version);

// 30009 opening figure creation: one element record.
KV_EXPORT int32_t m_cdmokai(int32_t id, const void* element, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdokai(int32_t id, void* element);

// 30010 texture registration: file name, then texture name.
KV_EXPORT int32_t m_cdmotex(const char* fileName, int32_t fileLength, const char* textureName,
                  int32_t textureLength, int32_t id, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdotex(const char* fileName, int32_t fileLength, const char* textureName,
                  int32_t textureLength, int32_t id);

// 30011 class creation.
KV_EXPORT int32_t m_cdmobks(const char* name, int32_t length, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdobks(const char* name, int32_t length);

// 30012 part creation.
KV_EXPORT int32_t m_cdmobuc(const char* name, int32_t length, int32_t id, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdobuc(const char* name, int32_t length, int32_t id);

// 30013 make part.
KV_EXPORT int32_t m_cdmobux(int32_t partId, int32_t objectId, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdobux(int32_t partId, int32_t objectId);

// 30014 texture creation: name, then one element record.
KV_EXPORT int32_t m_cdmotxz(int32_t id, const char* name, int32_t length, const void* element, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdotxz(int32_t id, const char* name, int32_t length, void* element);

// 30015 attribute item id creation.
KV_EXPORT int32_t m_cdmomem(int32_t id, int32_t type, const char* name, int32_t length, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdomem(int32_t id, int32_t type, const char* name, int32_t length);

// 30016 memo database name.
KV_EXPORT int32_t m_cdmodbs(const char* name, int32_t length, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdodbs(const char* name, int32_t length);

// 30016 list form: an id and c values under the memo database code. Nothing

// in the program writes it; readers take 30016 as a name record.
KV_EXPORT int32_t m_cdmomdp(int32_t id, int32_t c, const int32_t* list, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdomdp(int32_t id, int32_t c, int32_t* list);

// 30017 tenant name move.
KV_EXPORT int32_t m_cdmojmv(int32_t objectId, int32_t id, const void* data, int32_t n, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdojmv(int32_t objectId, int32_t id, void* data, int32_t n);

// 30018 attribute setting, in place only.
KV_EXPORT int32_t m_cdozst(int32_t objectId, int32_t firstCode, int32_t secondCode, int32_t* list, int32_t c);

// 30019 schema deletion.
KV_EXPORT int32_t m_cdmoskd(const char* name, int32_t length, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdoskd(const char* name, int32_t length);

// 30020 current mode.
KV_EXPORT int32_t m_cdmodim(int32_t mode, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdodim(int32_t mode);

// 30021 part parameter definition.
KV_EXPORT int32_t m_cdmobpst(int32_t partId, int32_t parameterId, int32_t type, const char* name,
                  int32_t length, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdobpst(int32_t partId, int32_t parameterId, int32_t type, const char* name,
                  int32_t length);

// 30022 part figure parameter definition.
KV_EXPORT int32_t m_cdmobzpst(int32_t partId, int32_t id, int32_t relationId, int32_t parameterId,
                  int32_t type, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdobzpst(int32_t partId, int32_t id, int32_t relationId, int32_t parameterId,
                  int32_t type);

// 30023 key Dpr.
KV_EXPORT int32_t m_cdmoopd(int32_t objectId, int32_t id, int32_t relationId, int32_t identification,
                  const int32_t* list, int32_t c, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdoopd(int32_t objectId, int32_t id, int32_t relationId, int32_t identification,
                  int32_t* list, int32_t c);

// 30024 option creation.
KV_EXPORT int32_t m_cdmoop(const char* name, int32_t length, int32_t id, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdoop(const char* name, int32_t length, int32_t id);

// 30025 option key creation.
KV_EXPORT int32_t m_cdmoopk(int32_t id, const char* name, int32_t length, int32_t identification, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdoopk(int32_t id, const char* name, int32_t length, int32_t identification);

// 30026 sheet group creation.
KV_EXPORT int32_t m_cdmosgc(int32_t id, const char* name, int32_t length, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdosgc(int32_t id, const char* name, int32_t length);

// 30027 sheet group.
KV_EXPORT int32_t m_cdmosg(int32_t objectId, int32_t id, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdosg(int32_t objectId, int32_t id);

// 30028 sheet and synonym attribute.
KV_EXPORT int32_t m_cdmoszk(int32_t objectId, int32_t code, const int32_t* list, int32_t c, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdoszk(int32_t objectId, int32_t code, int32_t* list, int32_t c);

// 30029 attribute structure sub-item creation.
KV_EXPORT int32_t m_cdmomems(int32_t id, int32_t type, int32_t size, const char* name, int32_t length,
                  void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdomems(int32_t id, int32_t type, int32_t size, const char* name, int32_t length);

// 30030 part creation start, 30031 part creation end.
KV_EXPORT int32_t m_cdmobstart(const char* name, int32_t length, int32_t id, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdobstart(const char* name, int32_t length, int32_t id);
KV_EXPORT int32_t m_cdmobend(const char* name, int32_t length, int32_t id, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdobend(const char* name, int32_t length, int32_t id);

// 30032 set creation, in place only.
KV_EXPORT int32_t m_cdoUnion(int32_t id, int32_t* list, int32_t c);

// 30033 set current option.
KV_EXPORT int32_t m_cdmoopcur(int32_t id, int32_t identification, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdoopcur(int32_t id, int32_t identification);

// 30035 internal file, in place only: the file's bytes are already at data.
KV_EXPORT int32_t m_cdoifl(int32_t id, const char* name, int32_t length, void* data, int32_t bytes);

// 30102 Inf creation: the code comes first but is stored second.
KV_EXPORT int32_t m_cdmoinf(int32_t code, int32_t id, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdoinf(int32_t code, int32_t id);

// 30103 relate.
KV_EXPORT int32_t m_cdmol(int32_t firstId, int32_t firstSlot, int32_t secondId, int32_t secondSlot,
                  void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdol(int32_t firstId, int32_t firstSlot, int32_t secondId, int32_t secondSlot);

// 30104 figure creation, in place only.
KV_EXPORT int32_t m_cdozki(void* data, int32_t n, int32_t id);

// 30106 write identification code.
KV_EXPORT int32_t m_cdmoscd(int32_t id, int32_t ordinal, int32_t code, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdoscd(int32_t id, int32_t ordinal, int32_t code);

// 30107 write data.
KV_EXPORT int32_t m_cdmopdn(int32_t id, int32_t position, int32_t c, const int32_t* list, void* buffer,
                  int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdopdn(int32_t id, int32_t position, int32_t c, int32_t* list);

// 30108 object name.
KV_EXPORT int32_t m_cdmoname(const char* name, int32_t length, int32_t id, void* buffer, int32_t capacity,
                  int32_t* count);
KV_EXPORT int32_t m_cdoname(const char* name, int32_t length, int32_t id);

// 30109 priority.
KV_EXPORT int32_t m_cdmopro(int32_t id, float priority, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdopro(int32_t id, float priority);

// 39999 comment.
KV_EXPORT int32_t m_cdmocmt(const char* text, int32_t length, void* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_cdocmt(const char* text, int32_t length);

KV_END_C
