// Registry files in the text form headed "Windows Registry Editor Version
// 5.00": read into edits of a tree, and written from keys of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform_library/registry_tree.h"

inline constexpr std::u16string_view kRegistryFileHeader = u"Windows Registry Editor Version 5.00";

struct ValueEdit {
    std::u16string name;
    std::optional<ValueData> data;  // none: the value is deleted
};

// A [key] section with the value lines under it, or a [-key] deletion.
struct KeyEdit {
    RootKey root = RootKey::CurrentUser;
    std::vector<std::u16string> path;  // the names below the root
    bool deleteKey = false;
    std::vector<ValueEdit> values;
};

struct RegistryFileError {
    std::size_t line = 0;  // from 1
    std::u16string message;
};

// The edits of a whole file, or the first thing wrong with it.
struct RegistryFileReading {
    std::vector<KeyEdit> edits;
    std::optional<RegistryFileError> error;
};

// Reads UTF-16LE text with a byte-order mark, or ASCII/UTF-8 text.
RegistryFileReading ReadRegistryFile(std::span<const uint8_t> file);

// "line N: what is wrong"
std::u16string DescribeError(const RegistryFileError& error);

// Applies the edits in file order; a deletion of a missing key or value is
// no fault, as in the system's registry editor.
void ApplyRegistryFile(const RegistryTree& tree, std::span<const KeyEdit> edits);

// The keys with their subtrees, in the form the system's registry editor
// writes: UTF-16LE with a byte-order mark and CRLF line ends.
std::vector<uint8_t> WriteRegistryFile(std::span<const RegistryKey* const> keys);
