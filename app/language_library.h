// The language library that a "Language.ini" names (section "Language", key
// "Path"), opened as data only: its resources serve, none of its code runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/resource_library.h"

namespace tremolo {

class LanguageLibrary {
public:
    LanguageLibrary() = default;  // no language: every lookup is empty
    // A missing file, an empty value or a library that cannot be read all
    // give no language, silently.
    static LanguageLibrary NamedIn(const std::u16string& languageIniPath);

    bool Loaded() const noexcept { return resources_ != nullptr; }
    // Only whole, well-formed extended templates are given out: anything
    // else leaves the caller on its built-in template.
    std::span<const std::byte> DialogTemplate(std::uint16_t id) const;

private:
    std::unique_ptr<platform::ResourceLibrary> resources_;
};

// The module's language, loaded once at start-up.
void LoadLanguageLibrary();

}  // namespace tremolo
