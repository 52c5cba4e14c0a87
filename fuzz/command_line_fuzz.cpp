// Any argument vector for the reference host: parsed into options or
// refused with a usage error, never anything else, and what is accepted
// stays within the bounds the options promise.
//
// Input: the arguments, separated by NUL bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/require.h"
#include "host/command_line.h"
#include "host/host_error.h"

namespace {

constexpr std::size_t kMaxArguments = 24;

std::vector<std::string_view> Arguments(std::string_view bytes) {
    std::vector<std::string_view> arguments;
    while (!bytes.empty() && arguments.size() < kMaxArguments) {
        const std::size_t end = std::min(bytes.find('\0'), bytes.size());
        arguments.push_back(bytes.substr(0, end));
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return arguments;
}

bool HasExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of("./");
    return dot != std::string::npos && path[dot] == '.' && dot + 1 < path.size();
}

// Within the range the parameter table gives its kind, in stored form.
bool InRange(const ParameterSetting& setting) {
    const TremoloKindInfo& kind = KindOf(*setting.parameter);
    return setting.stored >= static_cast<uint32_t>(kind.minimum * kind.storedScale) &&
           setting.stored <= static_cast<uint32_t>(kind.maximum * kind.storedScale);
}

void CheckAccepted(const Options& options) {
    Require(options.blockFrames >= 1 && options.blockFrames <= kMaxBlockFrames);
    if (options.command == Command::PresetSave) Require(options.preset.has_value());
    if (options.command != Command::PresetSave) Require(!options.source.has_value() && !options.fromDefaults);
    Require(!(options.fromDefaults && options.source));
    Require(!(options.dryRun && !options.plotPath.empty()));
    if (options.command == Command::PresetList) Require(!options.input.empty() && options.output.empty());
    if (options.command != Command::Process && options.command != Command::PresetList)
        Require(options.input.empty() && options.output.empty());
    // An output named with an extension has a type the host writes; one
    // without (standard output too) may take IN's.
    if (options.command == Command::Process && HasExtension(options.output)) Require(options.outputType != nullptr);
    for (const ParameterSetting& setting : options.settings) Require(InRange(setting));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool usageWritten = !UsageText().empty();
    Require(usageWritten);
    try {
        CheckAccepted(ParseCommandLine(Arguments({reinterpret_cast<const char*>(data), size})));
    } catch (const UsageError&) {
        // the refusal a user sees
    }
    return 0;
}
