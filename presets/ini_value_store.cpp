// The INI store of the value lists: one key line per entry, two for LSS.

#include <cerrno>

#include "platform/profile_store.h"
#include "presets/value_list.h"
#include "number_text/value_text.h"
#include "xmltree/wide_string.h"

using tremolo::platform::ProfileReader;
using tremolo::platform::ProfileWriter;

namespace {

constexpr std::size_t kReadBufferChars = 1024;

template <typename Number>
Number LoadNumber(const ProfileReader& ini, const char16_t* section, const char16_t* key, Number current) {
    // A missing key reads back the current value through its own text.
    const std::u16string fallback = FormatDouble(static_cast<double>(current));
    const std::u16string text = ini.GetString(section, key, fallback.c_str(), kReadBufferChars);
    return static_cast<Number>(ParseWideDouble(text.c_str()));
}

void LoadLss(const ProfileReader& ini, const char16_t* section, const char16_t* key, LssValue& lss) {
    if (NewLssArray(ini.GetInt(section, LssSizeKey(key).c_str(), 0), lss))
        ini.GetStruct(section, LssDataKey(key).c_str(), lss.data, lss.size);
}

void LoadEntry(const ProfileReader& ini, const char16_t* section, const ValueEntry& e) {
    switch (e.type) {
        case ValueType::UInt:
        case ValueType::DWord:
        case ValueType::Int: {
            auto& bits = *static_cast<uint32_t*>(e.value);
            bits = ini.GetInt(section, e.key, static_cast<int32_t>(bits));
            break;
        }
        case ValueType::Float: {
            auto& value = *static_cast<float*>(e.value);
            value = LoadNumber(ini, section, e.key, value);
            break;
        }
        case ValueType::Double: {
            auto& value = *static_cast<double*>(e.value);
            value = LoadNumber(ini, section, e.key, value);
            break;
        }
        case ValueType::String:
            *static_cast<WideString*>(e.value) = WideString(ini.GetString(section, e.key, u"", kReadBufferChars));
            break;
        case ValueType::Lss:
            LoadLss(ini, section, e.key, *static_cast<LssValue*>(e.value));
            break;
        case ValueType::None:
            break;
    }
}

void SaveEntry(ProfileWriter& ini, const char16_t* section, const ValueEntry& e) {
    switch (e.type) {
        case ValueType::UInt:
        case ValueType::DWord:
        case ValueType::Int:
            ini.WriteString(section, e.key, FormatInt(*static_cast<const int32_t*>(e.value)).c_str());
            break;
        case ValueType::Float:
            ini.WriteString(section, e.key, FormatDouble(*static_cast<const float*>(e.value)).c_str());
            break;
        case ValueType::Double:
            ini.WriteString(section, e.key, FormatDouble(*static_cast<const double*>(e.value)).c_str());
            break;
        case ValueType::String:  // whole, however long
            ini.WriteString(section, e.key, static_cast<const WideString*>(e.value)->Text());
            break;
        case ValueType::Lss: {
            const auto& lss = *static_cast<const LssValue*>(e.value);
            ini.WriteString(section, LssSizeKey(e.key).c_str(), FormatInt(static_cast<int32_t>(lss.size)).c_str());
            ini.WriteStruct(section, LssDataKey(e.key).c_str(), lss.data, lss.size);
            break;
        }
        case ValueType::None:
            break;
    }
}

// A line break would end the section's header line: the section could not
// be read back, whatever either target's writer made of it.
bool FileFormCanHold(std::u16string_view section) {
    return section.find_first_of(u"\r\n") == std::u16string_view::npos;
}

}  // namespace

// Without a section there is nothing to address: the profile functions would
// take a null section as a request for the list of sections.
void LoadFromIni(const char16_t* fileName, const char16_t* section, const ValueList& list) {
    if (section == nullptr) return;
    const ProfileReader ini(fileName);
    WalkValueList(list, [&](const ValueEntry& e) { LoadEntry(ini, section, e); });
}

int32_t SaveToIni(const char16_t* fileName, const char16_t* section, const ValueList& list) {
    if (section == nullptr || !FileFormCanHold(section)) {
        errno = EINVAL;
        return 0;
    }
    ProfileWriter ini(fileName);
    WalkValueList(list, [&](const ValueEntry& e) { SaveEntry(ini, section, e); });
    return ini.Commit() ? 1 : 0;
}
