// The profile store on Windows: the system's own profile functions. A
// relative file name goes to them unchanged (they then look in the Windows
// folder, as they do for any caller).
#include "platform/profile_store.h"

#include <windows.h>

#include <algorithm>

namespace tremolo::platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Copying a null name would crash; an empty one names no file.
std::u16string FileName(const char16_t* fileName) { return fileName ? fileName : u""; }

}  // namespace

struct ProfileReader::Impl {
    std::u16string fileName;
};

ProfileReader::ProfileReader(const char16_t* fileName) : impl_(std::make_unique<Impl>(Impl{FileName(fileName)})) {}

ProfileReader::~ProfileReader() = default;

uint32_t ProfileReader::GetInt(const char16_t* section, const char16_t* key, int32_t defaultValue) const {
    return GetPrivateProfileIntW(Wide(section), Wide(key), defaultValue, Wide(impl_->fileName.c_str()));
}

// new[] reports an impossible size as std::bad_alloc, unlike a vector.
std::u16string ProfileReader::GetString(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                                        std::size_t bufferChars) const {
    const auto buffer = std::make_unique_for_overwrite<wchar_t[]>(bufferChars);
    const DWORD length = GetPrivateProfileStringW(Wide(section), Wide(key), Wide(defaultText), buffer.get(),
                                                  DWORD(bufferChars), Wide(impl_->fileName.c_str()));
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.get()), length);
}

// The system function fills the buffer before it checks the sum; ours is
// left untouched when the block is refused.
bool ProfileReader::GetStruct(const char16_t* section, const char16_t* key, void* buffer, uint32_t count) const {
    const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(count);
    if (!GetPrivateProfileStructW(Wide(section), Wide(key), bytes.get(), count, Wide(impl_->fileName.c_str())))
        return false;
    std::copy_n(bytes.get(), count, static_cast<unsigned char*>(buffer));
    return true;
}

struct ProfileWriter::Impl {
    std::u16string fileName;
    bool everyWriteTaken = true;
};

ProfileWriter::ProfileWriter(const char16_t* fileName) : impl_(std::make_unique<Impl>(Impl{FileName(fileName)})) {}

ProfileWriter::~ProfileWriter() = default;

void ProfileWriter::WriteString(const char16_t* section, const char16_t* key, const char16_t* text) {
    impl_->everyWriteTaken &=
        WritePrivateProfileStringW(Wide(section), Wide(key), Wide(text), Wide(impl_->fileName.c_str())) != FALSE;
}

void ProfileWriter::WriteStruct(const char16_t* section, const char16_t* key, const void* bytes, uint32_t count) {
    impl_->everyWriteTaken &= WritePrivateProfileStructW(Wide(section), Wide(key), const_cast<void*>(bytes), count,
                                                         Wide(impl_->fileName.c_str())) != FALSE;
}

// A write reports a file it cannot create or open (a missing folder, say);
// the flush returns FALSE whenever it flushes, so only the writes tell.
bool ProfileWriter::Commit() {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, Wide(impl_->fileName.c_str()));
    return impl_->everyWriteTaken;
}

}  // namespace tremolo::platform
