// The example presets in their three stores, and what preset show prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/test_table.h"

struct ExamplePreset : NamedCase {
    const char* section;  // also the last name of its registry key and its name attribute in XML
    StoredPreset stored;
};

// As examples/presets.ini holds them, in its order.
const std::vector<ExamplePreset>& ExamplePresets();

// The path of a file in examples/.
std::string ExampleFile(const std::string& name);

enum class Store { Ini, Registry, Xml };
inline constexpr Store kStores[] = {Store::Ini, Store::Registry, Store::Xml};
const char* StoreName(Store store);

// The options that name the preset in the store's example file: for reading
// it ("--"), or as the source of preset save ("--from-").
std::vector<std::string> ExampleStoreOptions(Store store, const ExamplePreset& preset,
                                             const std::string& prefix = "--");

// One line of preset show.
struct ShownValue {
    std::string key;
    int64_t stored;
    double value;
    bool operator==(const ShownValue&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownValue& shown);

// Throws without the header line, and when a line is not key, stored
// integer, value, the value in its unit and a label.
std::vector<ShownValue> ParseShown(const std::string& out);

// What preset show must print for the values: the stored bits as a signed
// integer, and what the record holds for them.
std::vector<ShownValue> ShownFor(const StoredPreset& preset);

// preset show with the options prints ShownFor(expected).
testing::AssertionResult Shows(const std::vector<std::string>& options, const StoredPreset& expected);

// The run ended with status, one tremolo-host line on stderr that mentions
// the text, and nothing on stdout.
testing::AssertionResult FailedWithOneLine(const HostRun& run, int status, const std::string& mentions);

// The run ended well, printing nothing.
testing::AssertionResult SucceededQuietly(const HostRun& run);

// The arguments with more appended.
std::vector<std::string> Joined(std::vector<std::string> arguments, const std::vector<std::string>& more);
