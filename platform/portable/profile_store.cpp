// The profile store on systems without the Win32 profile functions: our own
// reader and writer of the file form, with the file system calls here and
// the file form in the ini_* files.
#include "platform/profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/portable/ini_document.h"
#include "platform/portable/ini_text.h"
#include "platform/portable/ini_values.h"
#include "platform/portable/replace_file.h"

namespace tremolo::platform {

namespace {

// No preset store is this large; a larger file is left alone rather than
// read into memory.
constexpr off_t kMaxFileBytes = off_t(16) << 20;

// As the Win32 functions write a new file: 8-bit text, which every tool
// reads. Text beyond ASCII would not survive the code page, but survives
// UTF-16, which the Win32 functions read by its mark.
IniEncoding NewFileEncoding(std::u16string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    return ascii ? IniEncoding::Ansi : IniEncoding::Utf16LeBom;
}

std::u16string_view TextOrEmpty(const char16_t* text) { return text ? text : u""; }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

enum class FileState { Missing, Read, Unusable };

struct ExistingFile {
    FileState state = FileState::Unusable;
    std::string bytes;
};

bool ReadAll(int fd, std::string& bytes) {
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        if (bytes.size() + std::size_t(got) > std::size_t(kMaxFileBytes)) return false;
        bytes.append(chunk, std::size_t(got));
    }
}

// Non-blocking, so that a pipe in the file's place cannot stall the open.
ExistingFile ReadExisting(const std::string& path) {
    ExistingFile file;
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) file.state = FileState::Missing;
        return file;
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxFileBytes) return file;
    file.bytes.reserve(std::size_t(status.st_size));
    if (ReadAll(fd.get(), file.bytes)) file.state = FileState::Read;
    return file;
}

IniDocument LoadDocument(const char16_t* fileName) {
    const ExistingFile file = ReadExisting(FileNameBytes(TextOrEmpty(fileName)));
    if (file.state != FileState::Read) return IniDocument();
    return IniDocument(DecodeIniFile(file.bytes).text);
}

struct Edit {
    std::u16string section;
    std::u16string key;
    std::u16string value;
};

}  // namespace

struct ProfileReader::Impl {
    IniDocument document;
};

ProfileReader::ProfileReader(const char16_t* fileName) : impl_(std::make_unique<Impl>(Impl{LoadDocument(fileName)})) {}

ProfileReader::~ProfileReader() = default;

uint32_t ProfileReader::GetInt(const char16_t* section, const char16_t* key, int32_t defaultValue) const {
    return ProfileInt(impl_->document.Find(TextOrEmpty(section), TextOrEmpty(key)), defaultValue);
}

std::u16string ProfileReader::GetString(const char16_t* section, const char16_t* key, const char16_t* defaultText,
                                        std::size_t bufferChars) const {
    return ProfileString(impl_->document.Find(TextOrEmpty(section), TextOrEmpty(key)), TextOrEmpty(defaultText),
                         bufferChars);
}

bool ProfileReader::GetStruct(const char16_t* section, const char16_t* key, void* buffer, uint32_t count) const {
    return ReadStruct(impl_->document.Find(TextOrEmpty(section), TextOrEmpty(key)), buffer, count);
}

struct ProfileWriter::Impl {
    std::string path;
    std::vector<Edit> edits;
};

ProfileWriter::ProfileWriter(const char16_t* fileName)
    : impl_(std::make_unique<Impl>(Impl{FileNameBytes(TextOrEmpty(fileName)), {}})) {}

ProfileWriter::~ProfileWriter() = default;

void ProfileWriter::WriteString(const char16_t* section, const char16_t* key, const char16_t* text) {
    impl_->edits.push_back(
        {std::u16string(TextOrEmpty(section)), std::u16string(TextOrEmpty(key)), std::u16string(TextOrEmpty(text))});
}

void ProfileWriter::WriteStruct(const char16_t* section, const char16_t* key, const void* bytes, uint32_t count) {
    impl_->edits.push_back(
        {std::u16string(TextOrEmpty(section)), std::u16string(TextOrEmpty(key)), StructText(bytes, count)});
}

// The file is read and edited here rather than when the writer was made,
// and under the replacement's lock, so that changes made to it meanwhile,
// by this process or another, are kept. Edits that leave the text as it was
// do not touch the file. A save that the reader could not read back (past
// its size limit) is refused.
bool ProfileWriter::Commit() {
    if (impl_->edits.empty()) return true;
    FileReplacement file(impl_->path);
    const ExistingFile old = ReadExisting(impl_->path);
    if (old.state == FileState::Unusable) return false;
    IniText content = old.state == FileState::Read ? DecodeIniFile(old.bytes) : IniText{};
    IniDocument document(content.text);
    for (const Edit& edit : impl_->edits) document.Set(edit.section, edit.key, edit.value);
    if (document.Text() != content.text) {
        if (old.state == FileState::Missing) content.encoding = NewFileEncoding(document.Text());
        const std::string bytes = EncodeIniFile(document.Text(), content.encoding);
        if (bytes.size() > std::size_t(kMaxFileBytes) || !ReplaceFileContents(file, bytes)) return false;
    }
    impl_->edits.clear();
    return true;
}

}  // namespace tremolo::platform
