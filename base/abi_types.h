/*
 * The handle and text types of the binary interface, which the host
 * contract and the platform services both speak.
 *
 * This header is valid C and C++.
 */
#ifndef TREMOLO_ABI_TYPES_H
#define TREMOLO_ABI_TYPES_H

#include <stdint.h>

/* Zero-terminated UTF-16 text. */
#if defined(_WIN32)
typedef wchar_t TremoloChar;
#elif defined(__cplusplus)
typedef char16_t TremoloChar;
#else
typedef uint_least16_t TremoloChar;
#endif

/* Platform handles, opaque to the library's caller; on Windows these are the
 * system's own HKEY and HWND. */
typedef struct HKEY__* HKEY;
typedef struct HWND__* HWND;

#endif
