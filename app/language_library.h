// The language library that a "Language.ini" names (section "Language", key
// "Path"), opened as data only: its resources serve, none of its code runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/resource_library.h"

namespace tremolo::app {

class LanguageLibrary {
public:
    LanguageLibrary() = default;  // no language: every lookup is empty
    // A missing file, an empty value or a library that cannot be read all
    // give no language, silently.
    static LanguageLibrary NamedIn(const std::u16string& languageIniPath);

    bool Loaded() const noexcept { return resources_ != nullptr; }
    // Whole, well-formed templates only, in the extended form: one in the
    // plain form is given out converted. Anything else leaves the caller on
    // its built-in template. The bytes last as long as the library.
    std::span<const std::byte> DialogTemplate(std::uint16_t id) const;
    // String `id` of the string table; empty when there is none or its
    // block is damaged, where the caller keeps its built-in text.
    std::u16string String(std::uint16_t id) const;

private:
    std::unique_ptr<platform::ResourceLibrary> resources_;
    // Conversions of plain templates, made on first use on the window's thread.
    mutable std::map<std::uint16_t, std::vector<std::byte>> converted_;
};

// The module's language, loaded once at start-up.
void LoadLanguageLibrary();

}  // namespace tremolo::app
