// Databases of the kernel: control blocks and the current database, database
// files with their generations, the work-file save and the free-cell check.
//
// Ids are slot * 100000 + serial (0 = none). At most 25 databases have
// control blocks at once. Every routine returns 0 on success and leaves azerr
// alone; a failure stores its code in azerr and returns it, unless its line
// says otherwise. Internal inconsistencies stop the process with
// "* <name>   <code>" on the debugger output.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Takes a control block for a master and a work file (file numbers of the
// file layer) and stores the new id. 1 a file number is 0; 2 all 25 blocks in
// use; 3 master and work are the same file (one-file databases are refused).
KV_EXPORT int32_t m_a2init(int32_t* id, int32_t master, int32_t work);
// Gives the control block back (close the database first). 1 bad id.
KV_EXPORT int32_t m_a2term(int32_t id);
// Makes id current; *previous receives the id current on entry. Ids of free
// blocks, 0 and the current id change nothing. Returns previous.
KV_EXPORT int32_t* m_a2xvcb(int32_t id, int32_t* previous);
// The current id (0 = none), also stored in *id.
KV_EXPORT int32_t m_a2qvcb(int32_t* id);
// Cell kind (1-3) and size in words (1-2048) of a database not open.
// 1 bad id; 2 open; 3 bad kind or size (a good kind is kept even then).
KV_EXPORT int32_t m_a2ccsz(int32_t id, int32_t kind, int32_t size);
// Cell size of the current database (fatal 6 without one).
KV_EXPORT int32_t m_a2qcsz(void);
// Cell ids handed out so far by the current database (fatal 6 without one).
KV_EXPORT int32_t m_a2qpcn(void);
// Takes the high-water snapshot of the current database for the change scan.
KV_EXPORT void m_a2hsid(void);
// Database format version; files carry version + 100 and newer files are refused.
KV_EXPORT void m_a2sdbver(int32_t version);
KV_EXPORT int32_t m_a2qdbver(void);
// A stamp of database id's cells: it moves on with every write of them and
// whenever they may change otherwise (an open, a close, pages released),
// and is never the same for two databases; 0 for an id not in use. Id 0:
// the stamp of all databases together. What a reader derived from the
// cells holds while the stamp stays.
KV_EXPORT uint64_t a2WriteStamp(int32_t id);
// Lock bracket: does nothing. Inline: the kernel brackets every word read
// and write with it, and a call through the library's PLT cost more than
// the work it brackets.
static inline void m_a2Protect(int32_t on) { (void)on; }

// Opens a database: mode "M" a generation of the master (0 = latest; an
// empty master gives a new database), "W" the state saved in the work file.
// 1 bad id; 2 bad mode; 3 no such generation; 4 no files or already open;
// 5 no cache page; 10 one-file database; 11 not a database file, too new, or
// headers naming pages, counts or cell pools the files cannot hold;
// file code * 1000 + 6/7 (master seek/read), + 8/9 (work file seek/read).
KV_EXPORT int32_t m_a2open(int32_t id, const char* mode, int32_t generation);
// Closes: "TO" a new generation, "OVER" the opened one again, "WORK" the work
// file only, "CANCEL" nothing written. data/length bytes go into the
// generation header (at most 7928); *generation receives the one written.
// 1 bad id or not open; 2 bad mode; 3 OVER of a generation with a derived
// one; 4 page not loadable; 5/6 master seek/read-write; 7 no master page;
// 8/9 work seek/write; 10 no cache page; 11 the database was found damaged
// (m_a2qdmg), so only CANCEL closes it. TO and OVER write the changed
// pages to the master only; when that fails the pages it wrote are given
// back, the changes go to the work file and the database stays open with
// its cache as it was.
KV_EXPORT int32_t m_a2clos(int32_t id, const char* mode, const void* data, int32_t length, int32_t* generation);
// Whether the work file was made from the master's latest generation:
// 0 match; 1 mismatch; 2 none recorded (also a work file that holds no
// save); 11/12 master/work cannot be opened (11 also a master the open would
// refuse);
// 15/16 master seek/read; 18/19 work seek/read. Non-zero results go to azerr.
KV_EXPORT int32_t m_a2mwchk(const char* master, const char* work);
// Bytes the current database would take as a one-generation master; -1 when
// its master holds more than one generation.
KV_EXPORT int32_t m_a2qfsz(void);
// Bytes of the current master as its page 1 records (0 empty); -1 with
// azerr 5/6 on seek/read failure.
KV_EXPORT int32_t m_a2qmfsz(void);

// The data an application keeps in a master behind its pages (where
// m_a2qmfsz ends). While set, a TO or OVER asks size() for the bytes to
// write (0: none) and, with page 1's new end known, calls write(master file,
// byte offset) before the new pages are synced and page 1 names them; a
// non-zero result fails the close with 6, nothing committed. Committed data
// behind the pages is never written over before page 1 has moved past it.
// Null: nothing is written behind the pages.
struct a2Trailer {
    int64_t (*size)(void);
    int32_t (*write)(int32_t masterFile, int64_t offset);
};
KV_EXPORT void m_a2strl(const struct a2Trailer* trailer);

// Saves every changed page of an open database to its work file so that
// mode "W" reopens exactly this state. 1 bad id or not open; 5/6 master
// header seek/read; 8/9 work seek/write; 10 no cache page; 11 the database
// was found damaged.
KV_EXPORT int32_t m_a2wsav(int32_t id);
// The code of the first damage found in database id since it was opened, 0
// when none (or no such database). Words of its pages that do not fit (a
// page that cannot be read or fails its check, a link to a cell that is not
// there, a record whose words contradict each other) are damage: the routine
// that meets them reports it in azerr and goes on as if the words were
// absent (zeros read, a chain ended, nothing changed); no such word ends the
// process. A damaged database is closed with CANCEL only.
KV_EXPORT int32_t m_a2qdmg(int32_t id);
// Checks the free-cell list of the current database; writes what it finds
// to the debug channel. Bits: 1 positive link, 2 cell in use, 4 not cleared,
// 8 count differs, 16 loop. 0 sound or no current database.
KV_EXPORT int32_t m_a2wchk(void);

KV_END_C
