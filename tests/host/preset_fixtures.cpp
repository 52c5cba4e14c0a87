#include "tests/host/preset_fixtures.h"

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

const std::vector<ExamplePreset>& ExamplePresets() {
    static const std::vector<ExamplePreset> presets{
        {{"Gentle"}, "Gentle", {60, 40, 40, 300, 300, 0, 0, 0, 1}},
        {{"DeepStereo"}, "Deep stereo", {0, 100, 100, 450, 600, 0, 0, 1, 0}},
        {{"Helicopter"}, "Helicopter", {20, 90, 90, 1800, 1800, 0, 0, 0, 1}},
        {{"Eighths"}, "Eighths", {30, 70, 70, 400, 400, 0, 0, 0, 1}},
    };
    return presets;
}

std::string ExampleFile(const std::string& name) { return std::string(TREMOLO_EXAMPLES_DIR) + "/" + name; }

const char* StoreName(Store store) {
    switch (store) {
        case Store::Ini:
            return "ini";
        case Store::Registry:
            return "registry";
        case Store::Xml:
            return "xml";
    }
    return "";
}

std::vector<std::string> ExampleStoreOptions(Store store, const ExamplePreset& preset, const std::string& prefix) {
    const std::string section = preset.section;
    switch (store) {
        case Store::Ini:
            return {prefix + "preset", ExampleFile("presets.ini"), prefix + "section", section};
        case Store::Registry:
            return {prefix + "registry", ExampleFile("presets.reg"), prefix + "key",
                    "HKEY_CURRENT_USER\\Software\\Tremolo\\Presets\\" + section};
        case Store::Xml:
            return {prefix + "xml", ExampleFile("presets.xml"), prefix + "node",
                    "presets/preset[@name=" + section + "]"};
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, const ShownValue& shown) {
    return out << shown.key << " " << shown.stored << " " << shown.value;
}

namespace {

constexpr std::string_view kShownHeader = "key";

// The row's columns after the value: "80 %" and a label in words.
bool ReadsAsUnitAndLabel(std::istringstream& words) {
    std::string reads, label;
    return static_cast<bool>(words >> reads >> label);
}

}  // namespace

std::vector<ShownValue> ParseShown(const std::string& out) {
    std::vector<ShownValue> shown;
    std::istringstream lines(out);
    std::string header;
    if (!std::getline(lines, header) || !header.starts_with(kShownHeader) || header.find("stored") == std::string::npos)
        throw std::runtime_error("preset show printed no header: " + header);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        ShownValue value{};
        if (!(words >> value.key >> value.stored >> value.value) || !ReadsAsUnitAndLabel(words))
            throw std::runtime_error("not a line of preset show: " + line);
        shown.push_back(value);
    }
    return shown;
}

std::vector<ShownValue> ShownFor(const StoredPreset& p) {
    auto hundredths = [](const char* key, uint32_t stored) {
        return ShownValue{key, static_cast<int32_t>(stored), stored / 100.0};
    };
    auto flag = [](const char* key, int32_t stored) { return ShownValue{key, stored, static_cast<double>(stored)}; };
    return {hundredths("DryOut", p.dryOut), hundredths("VolL", p.volL),   hundredths("VolR", p.volR),
            hundredths("LFrec", p.lFrec),   hundredths("RFrec", p.rFrec), flag("InvertL", p.invertL),
            flag("InvertR", p.invertR),     flag("DisMain", p.disMain),   flag("LockCh", p.lockCh)};
}

std::vector<std::string> Joined(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

testing::AssertionResult Shows(const std::vector<std::string>& options, const StoredPreset& expected) {
    const HostRun run = RunHost(Joined({"preset", "show"}, options));
    if (run.exitCode != 0) return testing::AssertionFailure() << "exit " << run.exitCode << ": " << run.err;
    if (ParseShown(run.out) != ShownFor(expected))
        return testing::AssertionFailure() << "preset show printed\n" << run.out;
    return testing::AssertionSuccess();
}

testing::AssertionResult FailedWithOneLine(const HostRun& run, int status, const std::string& mentions) {
    const std::vector<std::string> lines = Lines(run.err);
    if (run.exitCode != status)
        return testing::AssertionFailure() << "exit " << run.exitCode << " (signal " << run.signal << "), expected "
                                           << status << "; stderr: " << run.err;
    if (lines.size() != 1 || !lines[0].starts_with("tremolo-host: "))
        return testing::AssertionFailure() << "stderr is not one tremolo-host line: " << run.err;
    if (lines[0].find(mentions) == std::string::npos)
        return testing::AssertionFailure() << "the message does not mention '" << mentions << "': " << lines[0];
    if (!run.out.empty()) return testing::AssertionFailure() << "stdout: " << run.out;
    return testing::AssertionSuccess();
}

testing::AssertionResult SucceededQuietly(const HostRun& run) {
    if (run.exitCode != 0 || !run.err.empty() || !run.out.empty())
        return testing::AssertionFailure() << "exit " << run.exitCode << ": " << run.err << run.out;
    return testing::AssertionSuccess();
}
