// The profile store on systems without the Win32 profile functions: our own
// reader and writer of the file form, with the file system calls here and
// the file form in the ini_* files.
#include "platform/profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "platform/portable/file_descriptor.h"
#include "platform/portable/replace_file.h"
#include "text/ini_document.h"
#include "text/ini_text.h"
#include "text/ini_values.h"
#include "text/utf_codec.h"

namespace tremolo::platform {

using namespace tremolo::text;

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

enum class FileState { Missing, Read, Unusable };

struct ExistingFile {
    FileState state = FileState::Unusable;
    std::string bytes;
    int error = 0;  // why it is unusable, as errno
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
    const auto unusable = [&file](int error) {
        file.error = error;
        return std::move(file);
    };
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno != ENOENT) return unusable(errno);
        file.state = FileState::Missing;
        return file;
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) return unusable(errno);
    if (S_ISDIR(status.st_mode)) return unusable(EISDIR);
    if (!S_ISREG(status.st_mode)) return unusable(EINVAL);
    if (status.st_size > kMaxFileBytes) return unusable(EFBIG);
    file.bytes.reserve(std::size_t(status.st_size));
    errno = EFBIG;  // unless a read fails
    if (!ReadAll(fd.get(), file.bytes)) return unusable(errno);
    file.state = FileState::Read;
    return file;
}

IniDocument LoadDocument(const char16_t* fileName) {
    const ExistingFile file = ReadExisting(FileNameBytes(TextOrEmpty(fileName)));
    if (file.state != FileState::Read) return IniDocument();
    return IniDocument(DecodeIniFile(file.bytes).text);
}

// A key's new value; none deletes the key.
struct Edit {
    std::u16string section;
    std::u16string key;
    std::optional<std::u16string> value;

    // False, changing nothing, where the file cannot hold the names.
    bool ApplyTo(IniDocument& document) const {
        if (!value) {
            document.Remove(section, key);
            return true;
        }
        return document.Set(section, key, *value);
    }
};

Edit MakeEdit(const char16_t* section, const char16_t* key, std::optional<std::u16string> value) {
    return {std::u16string(TextOrEmpty(section)), std::u16string(TextOrEmpty(key)), std::move(value)};
}

// 0 when the edits are in the file, else the errno that says why not. The
// caller holds the file's lock.
int CommitEdits(const std::string& path, const std::vector<Edit>& edits, FileReplacement& file) {
    const ExistingFile old = ReadExisting(path);
    if (old.state == FileState::Unusable) return old.error;
    const bool fresh = old.bytes.empty();
    IniText content = DecodeIniFile(old.bytes);
    IniDocument document(content.text);
    for (const Edit& edit : edits) {
        const bool held = fresh || (IniEncodingHolds(content.encoding, edit.section) &&
                                    IniEncodingHolds(content.encoding, edit.key));
        if (!held) return EILSEQ;
        if (!edit.ApplyTo(document)) return EINVAL;
    }
    if (document.Text() == content.text) return 0;
    if (fresh) content.encoding = NewFileEncoding(document.Text());
    const std::string bytes = EncodeEditedIniFile(document.Text(), content.encoding, old.bytes, document.Pieces());
    if (bytes.size() > std::size_t(kMaxFileBytes)) return EFBIG;
    errno = EIO;  // unless a call of the replacement says more
    return ReplaceFileContents(file, bytes) ? 0 : errno;
}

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
    std::optional<std::u16string> value;
    if (text != nullptr) value.emplace(text);
    impl_->edits.push_back(MakeEdit(section, key, std::move(value)));
}

void ProfileWriter::WriteStruct(const char16_t* section, const char16_t* key, const void* bytes, uint32_t count) {
    std::optional<std::u16string> value;
    if (bytes != nullptr) value = StructText(bytes, count);
    impl_->edits.push_back(MakeEdit(section, key, std::move(value)));
}

// The file is read and edited here rather than when the writer was made,
// and under the replacement's lock, so that changes made to it meanwhile,
// by this process or another, are kept. Edits that leave the text as it was
// do not touch the file; lines that no edit touches keep their bytes. A
// save that the reader could not read back is refused: past its size limit
// (EFBIG), a name with a line break (EINVAL), a name that an existing 8-bit
// file's code page lacks, which would become '?' (EILSEQ). An empty file
// takes the form a new one would.
bool ProfileWriter::Commit() {
    if (impl_->edits.empty()) return true;
    int failure = 0;
    {
        FileReplacement file(impl_->path);
        failure = CommitEdits(impl_->path, impl_->edits, file);
    }
    if (failure != 0) {
        errno = failure;
        return false;
    }
    impl_->edits.clear();
    return true;
}

}  // namespace tremolo::platform
