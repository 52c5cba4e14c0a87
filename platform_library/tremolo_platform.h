/*
 * Tremolo platform library (libtremolo_platform.so): the registry of the
 * process, for the plug-in and the host programs that load it, on systems
 * without a registry of their own.
 *
 * It behaves like the Win32 registry functions of the same names, for one
 * process and in memory only: a host that wants its settings kept exports
 * them to a registry file and imports them again on the next start.
 *
 * Keys: the four predefined root keys below, each the top of its own tree,
 * and keys opened beneath them. A path is backslash-separated, relative to
 * a root or to an open key; names match without regard to case (as the
 * system registry upper-cases UTF-16 code units) and keep the case they were
 * created with. Doubled and trailing backslashes are ignored; a leading one
 * is refused. A name may not hold a line break, since a registry file could
 * not carry it. Keys lie at most 512 names below their root.
 *
 * Values: any type and any number of bytes, named within their key; a null
 * or empty name is the key's default value.
 *
 * Handles: an HKEY from TremoloRegCreateKey or TremoloRegOpenKey stays valid
 * until TremoloRegCloseKey and is never handed out again; an unknown, closed
 * or made-up handle is refused with TREMOLO_REG_INVALID_HANDLE and never
 * dereferenced. A handle to a key deleted meanwhile still closes, but every
 * other use gives TREMOLO_REG_KEY_DELETED. Closing a root key does nothing.
 * Values are read only through handles opened with TREMOLO_KEY_QUERY_VALUE
 * in their access and changed only through ones with TREMOLO_KEY_SET_VALUE,
 * as the system checks them; the root keys allow both. Nothing else is
 * checked.
 *
 * Every function may be called from any thread; one lock serialises them.
 * No function throws. Results are Win32 error codes.
 *
 * This header is valid C and C++.
 */
#ifndef TREMOLO_PLATFORM_H
#define TREMOLO_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#include "base/abi_types.h" /* HKEY, TremoloChar (UTF-16) */

#ifdef __cplusplus
extern "C" {
#endif

#define TREMOLO_PLATFORM_API __attribute__((visibility("default")))

enum {
    TREMOLO_REG_SUCCESS = 0,
    TREMOLO_REG_NOT_FOUND = 2,           /* ERROR_FILE_NOT_FOUND: no such key or value */
    TREMOLO_REG_ACCESS_DENIED = 5,       /* the handle's access does not allow it */
    TREMOLO_REG_INVALID_HANDLE = 6,
    TREMOLO_REG_INVALID_DATA = 13,       /* a registry file that cannot be read */
    TREMOLO_REG_OUT_OF_MEMORY = 14,
    TREMOLO_REG_INVALID_PARAMETER = 87,
    TREMOLO_REG_BAD_PATHNAME = 161,      /* a path starting with a backslash */
    TREMOLO_REG_MORE_DATA = 234,         /* the buffer is too small: the size needed is set */
    TREMOLO_REG_KEY_DELETED = 1018,
    TREMOLO_REG_INTERNAL_ERROR = 1359
};

/* Access rights, with the system's values; only the first two are checked. */
enum {
    TREMOLO_KEY_QUERY_VALUE = 0x0001,
    TREMOLO_KEY_SET_VALUE = 0x0002,
    TREMOLO_KEY_READ = 0x20019,
    TREMOLO_KEY_WRITE = 0x20006,
    TREMOLO_KEY_ALL_ACCESS = 0xF003F
};

/* Value types, with the system's numbers; any other number is stored too. */
enum {
    TREMOLO_REG_NONE = 0,
    TREMOLO_REG_SZ = 1,
    TREMOLO_REG_EXPAND_SZ = 2,
    TREMOLO_REG_BINARY = 3,
    TREMOLO_REG_DWORD = 4,
    TREMOLO_REG_MULTI_SZ = 7,
    TREMOLO_REG_QWORD = 11
};

/* The predefined root keys, with the system's handle values: 0x80000000 + n
 * as a signed 32-bit number, widened to a pointer as the system widens it
 * (so 0xFFFFFFFF80000001 for HKEY_CURRENT_USER in a 64-bit process). */
#define TREMOLO_PREDEFINED_KEY(n) ((HKEY)(intptr_t)(INT32_MIN + (n)))
#define TREMOLO_HKEY_CLASSES_ROOT TREMOLO_PREDEFINED_KEY(0)
#define TREMOLO_HKEY_CURRENT_USER TREMOLO_PREDEFINED_KEY(1)
#define TREMOLO_HKEY_LOCAL_MACHINE TREMOLO_PREDEFINED_KEY(2)
#define TREMOLO_HKEY_USERS TREMOLO_PREDEFINED_KEY(3)

/* Opens parent\path with the access asked for, creating it and every missing
 * key on the path. A null or empty path opens parent itself anew. */
TREMOLO_PLATFORM_API int32_t TremoloRegCreateKey(HKEY parent, const TremoloChar* path, uint32_t access,
                                                 HKEY* key);

/* Opens an existing parent\path; TREMOLO_REG_NOT_FOUND when any key on the
 * path is missing. A null or empty path opens parent itself anew. */
TREMOLO_PLATFORM_API int32_t TremoloRegOpenKey(HKEY parent, const TremoloChar* path, uint32_t access, HKEY* key);

TREMOLO_PLATFORM_API int32_t TremoloRegCloseKey(HKEY key);

/* Creates or replaces a value: size bytes from data (null only when size
 * is 0). A replaced value keeps its place and the spelling of its name. */
TREMOLO_PLATFORM_API int32_t TremoloRegSetValue(HKEY key, const TremoloChar* name, uint32_t type, const void* data,
                                                uint32_t size);

/* Reads a value. type, when not null, receives its type. With data null,
 * *size receives the value's length. Otherwise the data are copied when
 * they fit in *size bytes and *size becomes their length; when they do not
 * fit, the result is TREMOLO_REG_MORE_DATA, *size the length needed, and
 * the buffer is left untouched. TREMOLO_REG_NOT_FOUND for a missing value. */
TREMOLO_PLATFORM_API int32_t TremoloRegQueryValue(HKEY key, const TremoloChar* name, uint32_t* type, void* data,
                                                  uint32_t* size);

/* Deletes key\path with all its subkeys and values; with a null or empty
 * path, every subkey and value of key, keeping the key. Handles held on the
 * deleted keys then see TREMOLO_REG_KEY_DELETED. */
TREMOLO_PLATFORM_API int32_t TremoloRegDeleteTree(HKEY key, const TremoloChar* path);

/* Applies a registry file of size bytes: the text form that begins with the
 * line "Windows Registry Editor Version 5.00", in UTF-16LE with a byte-order
 * mark or in ASCII/UTF-8 (with or without one), with CRLF, LF or CR line
 * ends. It holds [HKEY_CURRENT_USER\...] sections, which create the key, and
 * [-HKEY_CURRENT_USER\...] ones, which delete it with its subtree, each
 * followed by value lines ("name" or @ for the default value):
 *     "name"="text"               REG_SZ; \\ and \" stand for \ and "
 *     "name"=dword:0000abcd       REG_DWORD, 1 to 8 hex digits
 *     "name"=hex:01,ff,...        REG_BINARY
 *     "name"=hex(N):01,ff,...     type N in hex, e.g. hex(0): for REG_NONE
 *     "name"=-                    deletes the value
 * A list of hex bytes continues on the next line after a trailing
 * backslash. Blank lines and lines starting with ';' are skipped.
 * "REGEDIT4" files are refused: their text is in the writing system's ANSI
 * code page, which we cannot know.
 *
 * All or nothing: a file with any fault changes nothing and gives
 * TREMOLO_REG_INVALID_DATA, with "line N: what is wrong" written to
 * errorText (when not null) in at most errorTextChars characters including
 * the terminating null; on success errorText receives an empty text. */
TREMOLO_PLATFORM_API int32_t TremoloRegImport(const void* file, size_t size, TremoloChar* errorText,
                                              uint32_t errorTextChars);

/* Writes key and its subtree as a registry file, as the system's registry
 * editor writes one: UTF-16LE with a byte-order mark, CRLF line ends, full
 * key paths, subkeys in the order the system lists them, values in the
 * order they were created, hex lines broken after 77 characters. A REG_SZ
 * value is written as "text" only when that gives back exactly its bytes
 * (one terminating null, no line break), a REG_DWORD as dword: only when it
 * has 4 bytes; any other value as hex(N):. The file is returned through
 * buffer and *size as TremoloRegQueryValue returns data. Needs a handle with
 * TREMOLO_KEY_QUERY_VALUE. */
TREMOLO_PLATFORM_API int32_t TremoloRegExport(HKEY key, void* buffer, uint32_t* size);

#ifdef __cplusplus
}
#endif

#endif
