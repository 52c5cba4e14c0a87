// The profile store on Windows: the system's own profile functions. A
// relative file name goes to them unchanged (they then look in the Windows
// folder, as they do for any caller).
#include "platform/profile_store.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_hash.h"

namespace tremolo::platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Copying a null name would crash; an empty one names no file.
std::u16string FileName(const char16_t* fileName) { return fileName ? fileName : u""; }

// What a file's first bytes say of how the profile functions write into it.
enum class FileForm { New, CodePage, Utf8, Utf16, Unknown };

// The file the profile functions use for the name: a bare name lies in the
// Windows folder, any other is completed from the current folder.
std::wstring ProfilePath(const std::u16string& fileName) {
    const std::wstring name(Wide(fileName.c_str()));
    if (name.find_first_of(L"\\/:") == std::wstring::npos) {
        wchar_t folder[MAX_PATH];
        const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
        return length > 0 && length < MAX_PATH ? std::wstring(folder, length) + L"\\" + name : name;
    }
    std::wstring path(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
    path.resize(GetFullPathNameW(name.c_str(), DWORD(path.size()), path.data(), nullptr));
    return path.empty() ? name : path;
}

// A mutex's name may hold neither the path's backslashes nor its length; in
// upper case, as the file system matches names.
std::wstring TurnName(std::wstring path) {
    if (!path.empty())
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), int(path.size()), path.data(), int(path.size()));
    const std::string digits = base::HashDigits(std::wstring_view(path));
    return L"Local\\TremoloProfile-" + std::wstring(digits.begin(), digits.end());
}

// A save's turn at one file, across processes: each profile function reads,
// changes and writes the whole file, so saves of two processes in between
// each other's calls lose keys. Held around the commit's writes and flush; a
// mutex abandoned by a process that died is taken over.
class FileTurn {
public:
    explicit FileTurn(const std::wstring& path) : mutex_(CreateMutexW(nullptr, FALSE, TurnName(path).c_str())) {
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

// A missing or empty file is new; one that cannot be read now is left to
// the profile functions to report.
FileForm FormOf(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? FileForm::New : FileForm::Unknown;
    unsigned char start[3] = {};
    DWORD got = 0;
    const bool read = ReadFile(file, start, sizeof start, &got, nullptr) != FALSE;
    CloseHandle(file);
    if (!read) return FileForm::Unknown;
    if (got == 0) return FileForm::New;
    if (got >= 2 && ((start[0] == 0xFF && start[1] == 0xFE) || (start[0] == 0xFE && start[1] == 0xFF)))
        return FileForm::Utf16;
    if (got == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) return FileForm::Utf8;
    return FileForm::CodePage;
}

// Whether text goes through the code page and comes back as itself.
bool CodePageHolds(UINT codePage, std::u16string_view text) {
    if (text.empty()) return true;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int units = int(text.size());
    const int bytes = WideCharToMultiByte(codePage, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    std::string narrow(std::size_t(bytes), '\0');
    WideCharToMultiByte(codePage, 0, wide, units, narrow.data(), bytes, nullptr, nullptr);
    std::wstring back(std::size_t(units), L'\0');
    return MultiByteToWideChar(codePage, 0, narrow.data(), bytes, back.data(), units) == units &&
           std::u16string_view(reinterpret_cast<const char16_t*>(back.data()), back.size()) == text;
}

bool FormHolds(FileForm form, std::u16string_view name) {
    switch (form) {
        case FileForm::CodePage: return CodePageHolds(CP_ACP, name);
        case FileForm::Utf8: return CodePageHolds(CP_UTF8, name);
        case FileForm::New:
        case FileForm::Utf16:
        case FileForm::Unknown: return true;
    }
    return false;
}

bool IsAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// A byte-order mark alone: the profile functions then write UTF-16LE, as
// they keep any file's form. False, with the system's error, when the file
// cannot be made; created tells whether there was none before.
bool StartUtf16File(const std::wstring& path, bool& created) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    created = GetLastError() != ERROR_ALREADY_EXISTS;
    LARGE_INTEGER size{};
    DWORD written = 0;
    const bool started = GetFileSizeEx(file, &size) != FALSE &&
                         (size.QuadPart != 0 || (WriteFile(file, "\xFF\xFE", 2, &written, nullptr) && written == 2));
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return started;
}

// A null text or block is kept as null: the profile functions take it as a
// request to delete.
using Text = std::optional<std::u16string>;
using Block = std::optional<std::vector<unsigned char>>;

Text Kept(const char16_t* text) { return text ? Text(text) : std::nullopt; }
const wchar_t* Wide(const Text& text) { return text ? Wide(text->c_str()) : nullptr; }
std::u16string_view View(const Text& text) { return text ? std::u16string_view(*text) : std::u16string_view(); }

// A block of no bytes still has an address: a null one deletes the key.
unsigned char* Address(const Block& block) {
    static unsigned char none;
    if (!block) return nullptr;
    return block->empty() ? &none : const_cast<unsigned char*>(block->data());
}

struct Edit {

    Text section;
    Text key;
    Text value;
    bool isStruct;
    Block bytes;
    uint32_t count;
};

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
    std::vector<Edit> edits;
};

ProfileWriter::ProfileWriter(const char16_t* fileName) : impl_(std::make_unique<Impl>(Impl{FileName(fileName), {}})) {}

ProfileWriter::~ProfileWriter() = default;

void ProfileWriter::WriteString(const char16_t* section, const char16_t* key, const char16_t* text) {
    impl_->edits.push_back({Kept(section), Kept(key), Kept(text), false, std::nullopt, 0});
}

void ProfileWriter::WriteStruct(const char16_t* section, const char16_t* key, const void* bytes, uint32_t count) {
    const auto* first = static_cast<const unsigned char*>(bytes);
    const Block block = first ? Block(std::in_place, first, first + count) : std::nullopt;
    impl_->edits.push_back({Kept(section), Kept(key), std::nullopt, true, block, count});
}

namespace {

// Each write reports a file it cannot create or open (a missing folder, say);
// the flush returns FALSE whenever it flushes, so only the writes tell.
bool WriteAll(const std::u16string& fileName, const std::vector<Edit>& edits) {
    const wchar_t* file = Wide(fileName.c_str());
    for (const Edit& edit : edits) {
        const bool written =
            edit.isStruct ? WritePrivateProfileStructW(Wide(edit.section), Wide(edit.key), Address(edit.bytes),
                                                       edit.count, file)
                          : WritePrivateProfileStringW(Wide(edit.section), Wide(edit.key), Wide(edit.value), file);
        if (!written) return false;
    }
    FlushAndForget(fileName);
    return true;
}

}  // namespace

// The writes wait for Commit, which takes the file's turn across processes
// for all of them, and so that the file's form is known for all of them: the profile functions would write a name an 8-bit file's code page
// lacks as '?', a section that then reads as another. Such a save is
// refused with ERROR_NO_UNICODE_TRANSLATION. A new file is made UTF-16 when
// a name or value needs more than ASCII, as our own writer makes it; a save
// that fails then takes away the file it made.
bool ProfileWriter::Commit() {
    if (impl_->edits.empty()) return true;
    const std::wstring path = ProfilePath(impl_->fileName);
    const FileTurn turn(path);
    if (!turn.held()) return false;  // the system's error says why
    FlushAndForget(impl_->fileName);
    FileForm form = FormOf(path);
    const bool ascii = std::all_of(impl_->edits.begin(), impl_->edits.end(), [](const Edit& edit) {
        return IsAscii(View(edit.section)) && IsAscii(View(edit.key)) && IsAscii(View(edit.value));
    });
    bool created = false;
    if (form == FileForm::New && !ascii) {
        if (!StartUtf16File(path, created)) return false;
        form = FormOf(path);
    }
    const bool held = std::all_of(impl_->edits.begin(), impl_->edits.end(), [form](const Edit& edit) {
        return FormHolds(form, View(edit.section)) && FormHolds(form, View(edit.key));
    });
    if (!held) SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    if (!held || !WriteAll(impl_->fileName, impl_->edits)) {
        const DWORD error = GetLastError();
        if (created) DeleteFileW(path.c_str());
        SetLastError(error);
        return false;
    }
    impl_->edits.clear();
    return true;
}

}  // namespace tremolo::platform
