// The profile store on Windows: the system's own profile functions. A
// relative file name goes to them unchanged (they then look in the Windows
// folder, as they do for any caller).
#include "platform/profile_store.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "base/name_hash.h"

namespace tremolo::platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Copying a null name would crash; an empty one names no file.
std::u16string FileName(const char16_t* fileName) { return fileName ? fileName : u""; }

// The file the profile functions use for the name: a bare name lies in the
// Windows folder, any other is completed from the current folder. In upper
// case, as the file system matches names.
std::wstring ProfilePath(const std::u16string& fileName) {
    const std::wstring name(Wide(fileName.c_str()));
    std::wstring path;
    if (name.find_first_of(L"\\/:") == std::wstring::npos) {
        wchar_t folder[MAX_PATH];
        const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
        path = std::wstring(folder, length < MAX_PATH ? length : 0) + L"\\" + name;
    } else {
        path.resize(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr));
        path.resize(GetFullPathNameW(name.c_str(), DWORD(path.size()), path.data(), nullptr));
    }
    if (!path.empty())
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), int(path.size()), path.data(), int(path.size()));
    return path;
}

// A mutex's name may hold neither the path's backslashes nor its length.
std::wstring TurnName(const std::wstring& path) {
    const std::string digits = HashDigits(std::wstring_view(path));
    return L"Local\\TremoloProfile-" + std::wstring(digits.begin(), digits.end());
}

// A save's turn at one file, across processes: each profile function reads,
// changes and writes the whole file, so saves of two processes in between
// each other's calls lose keys. Held from before the first write to after
// the flush; a mutex abandoned by a process that died is taken over.
class FileTurn {
public:
    explicit FileTurn(const std::u16string& fileName)
        : mutex_(CreateMutexW(nullptr, FALSE, TurnName(ProfilePath(fileName)).c_str())) {
        if (mutex_ == nullptr) return;
        const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~FileTurn() {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_ != nullptr) CloseHandle(mutex_);
    }
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

    bool held() const { return held_; }

private:
    HANDLE mutex_;
    bool held_ = false;
};

// The profile functions keep a file's content between calls and read it
// again only when its time stamp moves, which two saves within one tick do
// not make it do: the flush request drops the copy.
void FlushAndForget(const std::u16string& fileName) {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, Wide(fileName.c_str()));
}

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
    explicit Impl(std::u16string name) : fileName(std::move(name)) {}

    std::u16string fileName;
    std::optional<FileTurn> turn;  // from the first write to the commit
    bool everyWriteTaken = true;

    // Without its turn a writer writes nothing, and its Commit fails.
    bool TakeTurn() {
        if (!turn) {
            turn.emplace(fileName);
            if (turn->held()) FlushAndForget(fileName);
        }
        everyWriteTaken &= turn->held();
        return turn->held();
    }
};

ProfileWriter::ProfileWriter(const char16_t* fileName) : impl_(std::make_unique<Impl>(FileName(fileName))) {}

ProfileWriter::~ProfileWriter() = default;

void ProfileWriter::WriteString(const char16_t* section, const char16_t* key, const char16_t* text) {
    if (!impl_->TakeTurn()) return;
    impl_->everyWriteTaken &=
        WritePrivateProfileStringW(Wide(section), Wide(key), Wide(text), Wide(impl_->fileName.c_str())) != FALSE;
}

void ProfileWriter::WriteStruct(const char16_t* section, const char16_t* key, const void* bytes, uint32_t count) {
    if (!impl_->TakeTurn()) return;
    impl_->everyWriteTaken &= WritePrivateProfileStructW(Wide(section), Wide(key), const_cast<void*>(bytes), count,
                                                         Wide(impl_->fileName.c_str())) != FALSE;
}

// A write reports a file it cannot create or open (a missing folder, say);
// the flush returns FALSE whenever it flushes, so only the writes tell.
bool ProfileWriter::Commit() {
    FlushAndForget(impl_->fileName);
    impl_->turn.reset();
    return impl_->everyWriteTaken;
}

}  // namespace tremolo::platform
