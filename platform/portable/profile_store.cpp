// The profile store on systems without the Win32 profile functions: our own
// reader and writer of the file form, with the file system calls here and
// the file form in the ini_* files.
#include "platform/profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/portable/ini_document.h"
#include "platform/portable/ini_text.h"
#include "platform/portable/ini_values.h"

namespace tremolo::platform {

namespace {

// No preset store is this large; a larger file is left alone rather than
// read into memory.
constexpr off_t kMaxFileBytes = off_t(16) << 20;

// Any text survives UTF-16, and the Win32 functions read it by its mark.
constexpr IniEncoding kNewFileEncoding = IniEncoding::Utf16LeBom;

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
    bool Close() { return close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

enum class FileState { Missing, Read, Unusable };

struct ExistingFile {
    FileState state = FileState::Unusable;
    std::string bytes;
    mode_t permissions = 0;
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
    file.permissions = status.st_mode & 07777;
    file.bytes.reserve(std::size_t(status.st_size));
    if (ReadAll(fd.get(), file.bytes)) file.state = FileState::Read;
    return file;
}

IniDocument LoadDocument(const char16_t* fileName) {
    const ExistingFile file = ReadExisting(Utf16ToUtf8(TextOrEmpty(fileName)));
    if (file.state != FileState::Read) return IniDocument();
    return IniDocument(DecodeIniFile(file.bytes).text);
}

// Edits go to a link's target, and the link stays.
std::string ResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// A new file beside path, in the same folder so that a rename can replace path.
FileDescriptor CreateTemporary(const std::string& path, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return FileDescriptor(fd);
    }
    return FileDescriptor(-1);
}

// A replaced file keeps its permissions; a new one gets the usual ones.
bool WriteDurably(FileDescriptor& fd, std::string_view bytes, const ExistingFile& old) {
    const bool written = (old.state != FileState::Read || fchmod(fd.get(), old.permissions) == 0) &&
                         WriteAll(fd.get(), bytes) && fsync(fd.get()) == 0;
    return fd.Close() && written;
}

// The rename is durable only once the folder's entry is on disk; by then the
// file is replaced, so a failure here cannot be reported as "unchanged".
void SyncFolder(const std::string& path) {
    const FileDescriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) fsync(folder.get());
}

// Either path holds all of bytes, or it is as it was and no temporary remains.
bool ReplaceFile(const std::string& path, std::string_view bytes, const ExistingFile& old) {
    std::string temporary;
    FileDescriptor fd = CreateTemporary(path, temporary);
    if (fd.get() < 0) return false;
    if (!WriteDurably(fd, bytes, old) || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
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
    : impl_(std::make_unique<Impl>(Impl{Utf16ToUtf8(TextOrEmpty(fileName)), {}})) {}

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
// so that changes made to it meanwhile are kept. A read-only file stays
// as it is: replacing it would bypass its protection. Edits that leave the
// text as it was do not touch the file.
bool ProfileWriter::Commit() {
    if (impl_->edits.empty()) return true;
    const std::string path = ResolvedPath(impl_->path);
    const ExistingFile old = ReadExisting(path);
    const bool exists = old.state == FileState::Read;
    if (old.state == FileState::Unusable || (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0))
        return false;
    const IniText content = exists ? DecodeIniFile(old.bytes) : IniText{{}, kNewFileEncoding};
    IniDocument document(content.text);
    for (const Edit& edit : impl_->edits) document.Set(edit.section, edit.key, edit.value);
    if (document.Text() != content.text && !ReplaceFile(path, EncodeIniFile(document.Text(), content.encoding), old))
        return false;
    impl_->edits.clear();
    return true;
}

}  // namespace tremolo::platform
