#include "tests/app/lying_language_win32.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/app/app_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr WORD kSettingsTemplate = 31100;
constexpr DWORD kSubdirectory = 0x80000000;

using Bytes = std::vector<char>;

template <typename Layout>
Layout At(const Bytes& file, std::size_t offset) {
    if (offset > file.size() || file.size() - offset < sizeof(Layout)) throw std::out_of_range("past the file's end");
    Layout value;
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// The library file as far as a lie needs to read it.
struct ImageFile {
    Bytes bytes;
    DWORD sizeOfImage = 0;
    std::size_t resourcesAt = 0;  // file offset of the resource section's directory

    explicit ImageFile(const std::string& file) : bytes(file.begin(), file.end()) {
        const auto dos = At<IMAGE_DOS_HEADER>(bytes, 0);
        const auto nt = At<IMAGE_NT_HEADERS32>(bytes, dos.e_lfanew);
        sizeOfImage = nt.OptionalHeader.SizeOfImage;
        const DWORD resourcesRva = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
        const std::size_t sections =
            dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            const auto section = At<IMAGE_SECTION_HEADER>(bytes, sections + i * sizeof(IMAGE_SECTION_HEADER));
            if (resourcesRva >= section.VirtualAddress && resourcesRva - section.VirtualAddress < section.SizeOfRawData)
                resourcesAt = section.PointerToRawData + (resourcesRva - section.VirtualAddress);
        }
        if (resourcesAt == 0) throw std::runtime_error("no resource section");
    }

    // The entry of ordinal `id` (any first entry for 0) in the directory at
    // `directory`, an offset from the resource section's start.
    DWORD EntryIn(DWORD directory, WORD id) const {
        const std::size_t at = resourcesAt + (directory & ~kSubdirectory);
        const auto header = At<IMAGE_RESOURCE_DIRECTORY>(bytes, at);
        for (int i = 0; i < header.NumberOfNamedEntries + header.NumberOfIdEntries; ++i) {
            const auto entry = At<IMAGE_RESOURCE_DIRECTORY_ENTRY>(
                bytes, at + sizeof header + i * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY));
            if (id == 0 || entry.Name == id) return entry.OffsetToData;
        }
        throw std::runtime_error("no such resource");
    }

    // File offset of the template's data entry: type, name, then language.
    std::size_t TemplateDataEntry() const {
        const DWORD language = EntryIn(EntryIn(EntryIn(0, 5), kSettingsTemplate), 0);  // RT_DIALOG
        if ((language & kSubdirectory) != 0) throw std::runtime_error("a directory where data belongs");
        return resourcesAt + language;
    }
};

}  // namespace

void WriteLyingLanguageLibrary(const std::filesystem::path& builtFolder, const std::filesystem::path& library,
                               const ResourceLie& lie) {
    ImageFile image(ReadFileBytes(BuiltLanguageLibrary(builtFolder, "Tremolo.de")));
    const std::size_t entryAt = image.TemplateDataEntry();
    auto entry = At<IMAGE_RESOURCE_DATA_ENTRY>(image.bytes, entryAt);
    lie(entry, image.sizeOfImage);
    std::memcpy(image.bytes.data() + entryAt, &entry, sizeof entry);
    WriteFileBytes(library, {image.bytes.data(), image.bytes.size()});
}
