#include "app/language_library.h"

#include "app/data_paths.h"
#include "app/language_resources.h"
#include "dialog_template/dialog_template.h"
#include "platform/folders.h"
#include "platform/profile_store.h"
#include "platform/string_block.h"

using tremolo::platform::ProfileReader;

namespace tremolo::app {
namespace {

constexpr std::size_t kLibraryPathBufferChars = 260;

std::u16string FolderOf(const std::u16string& file) {
    const std::size_t lastSeparator = file.rfind(platform::kSystemPathForm.separator);
    return lastSeparator == std::u16string::npos ? std::u16string() : file.substr(0, lastSeparator);
}

LanguageLibrary& ModuleLanguage() {
    static LanguageLibrary language;
    return language;
}

}  // namespace

LanguageLibrary LanguageLibrary::NamedIn(const std::u16string& languageIniPath) {
    LanguageLibrary language;
    if (languageIniPath.empty()) return language;
    const std::u16string libraryPath =
        ProfileReader(languageIniPath.c_str()).GetString(u"Language", u"Path", u"", kLibraryPathBufferChars);
    language.resources_ = platform::ResourceLibrary::OpenAsData(libraryPath, FolderOf(languageIniPath));
    return language;
}

std::span<const std::byte> LanguageLibrary::DialogTemplate(std::uint16_t id) const {
    if (!resources_) return {};
    const auto bytes = resources_->DialogResource(id);
    if (dialog_template::IsExtendedDialogTemplate(bytes))
        return dialog_template::ReadDialogTemplate(bytes) ? bytes : std::span<const std::byte>();
    if (const auto found = converted_.find(id); found != converted_.end()) return found->second;
    const auto plain = dialog_template::ReadPlainDialogTemplate(bytes);
    if (!plain) return {};
    return converted_.emplace(id, dialog_template::WriteDialogTemplate(*plain)).first->second;
}

std::u16string LanguageLibrary::String(std::uint16_t id) const {
    if (!resources_) return {};
    return platform::StringInBlock(resources_->StringBlock(platform::StringBlockId(id)), id).value_or(u"");
}

void LoadLanguageLibrary() {
    ModuleLanguage() = LanguageLibrary::NamedIn(GetDataFilePath(u"Language.ini", nullptr, nullptr));
}

std::span<const std::byte> LanguageDialogTemplate(std::uint16_t id) { return ModuleLanguage().DialogTemplate(id); }

std::u16string LanguageString(std::uint16_t id) { return ModuleLanguage().String(id); }

}  // namespace tremolo::app
