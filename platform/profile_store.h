// INI profile files, read and written with the Win32 profile functions'
// semantics: on Windows through those functions, elsewhere through our own
// reader and writer of the same file form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tremolo::platform {

// Reads one profile file. Section and key names match without regard to case;
// a missing file, section or key gives the default. No argument may be null:
// the Windows functions take a null section or key as a request to list or
// delete.
class ProfileReader {
public:
    explicit ProfileReader(const char16_t* fileName);
    ~ProfileReader();
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;

    // As GetPrivateProfileIntW: the key's text read as an integer.
    uint32_t GetInt(const char16_t* section, const char16_t* key, int32_t defaultValue) const;
    // As GetPrivateProfileStringW into a buffer of bufferChars characters:
    // the key's text (or the default) cut to bufferChars - 1 characters.
    std::u16string GetString(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                             std::size_t bufferChars) const;
    // As GetPrivateProfileStructW: count bytes written by WriteStruct; false
    // (buffer untouched) when the key is missing, the length differs or the
    // checksum does not match.
    bool GetStruct(const char16_t* section, const char16_t* key, void* buffer, uint32_t count) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Changes one profile file. The changes reach the file on Commit, in one
// write: our writer puts the new content into a temporary file beside the
// old one and renames it over it, so a crash or a full disk leaves the old
// file whole.
class ProfileWriter {
public:
    explicit ProfileWriter(const char16_t* fileName);
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    // As WritePrivateProfileStringW: sets the key's text, creating the file,
    // the section and the key as needed; a null text deletes the key.
    void WriteString(const char16_t* section, const char16_t* key, const char16_t* text);
    // As WritePrivateProfileStructW: the bytes as upper-case hex digits
    // followed by their sum modulo 256; a null block deletes the key,
    // whatever the count.
    void WriteStruct(const char16_t* section, const char16_t* key, const void* bytes, uint32_t count);
    // False when the file could not be written, or would not give a name
    // back: one with a line break, or one that an existing 8-bit file's code
    // page lacks (a new or empty file becomes UTF-16 for a name or value
    // beyond ASCII). The file is then as it was; errno (ours) or
    // GetLastError (Windows) says why, EILSEQ or ERROR_NO_UNICODE_TRANSLATION
    // for such a name. Our writer keeps the bytes of every line no edit
    // changes.
    bool Commit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tremolo::platform
