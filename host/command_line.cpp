#include "host/command_line.h"

#include <algorithm>
#include <charconv>

#include "host/audio_file.h"
#include "host/host_error.h"

namespace {

constexpr std::string_view kProgram = "tremolo-host";

struct CommandSpec {
    std::string_view name;
    Command command;
    std::vector<std::pair<std::string_view, std::string Options::*>> operands;
    std::string_view summary;
};

const std::vector<CommandSpec>& Commands() {
    static const std::vector<CommandSpec> commands{
        {"info", Command::Info, {}, "print the plug-in's name, vendor and version"},
        {"process",
         Command::Process,
         {{"IN", &Options::input}, {"OUT", &Options::output}},
         "apply the effect (default parameters) to IN, giving OUT"},
    };
    return commands;
}

struct OptionSpec {
    std::string_view name;
    std::string_view shortName;     // empty: none
    std::string_view valueName;     // empty: the option takes no value
    std::vector<Command> commands;  // where it may be given
    std::string help;
    void (*apply)(Options&, std::string_view value);  // null: asks for the usage text, anywhere
};

[[noreturn]] void Refuse(const std::string& what) {
    throw UsageError(what + " (see " + std::string(kProgram) + " --help)");
}

void SetPlugin(Options& options, std::string_view path) { options.pluginPath = path; }

void SetBlock(Options& options, std::string_view text) {
    uint32_t frames = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (error != std::errc{} || end != text.data() + text.size() || frames < 1 || frames > kMaxBlockFrames)
        Refuse("--block takes a whole number of frames from 1 to " + std::to_string(kMaxBlockFrames) + ", not '" +
               std::string(text) + "'");
    options.blockFrames = frames;
}

void SetFormat(Options& options, std::string_view name) {
    const FileType* type = FindFileType(name);
    if (type == nullptr) Refuse("--format takes " + FileTypeNames() + ", not '" + std::string(name) + "'");
    options.outputMajorFormat = type->majorFormat;
}

const std::vector<OptionSpec>& OptionTable() {
    static const std::vector<OptionSpec> options{
        {"--plugin",
         "",
         "PATH",
         {Command::Info, Command::Process},
         "the plug-in (default: libtremolo.so beside this program)",
         SetPlugin},
        {"--block",
         "",
         "FRAMES",
         {Command::Process},
         "frames per ProcessStream call, 1 to " + std::to_string(kMaxBlockFrames) + " (default " +
             std::to_string(kDefaultBlockFrames) + ")",
         SetBlock},
        {"--format",
         "",
         "TYPE",
         {Command::Process},
         "output file type: " + FileTypeNames() + " (default: IN's)",
         SetFormat},
        {"--help", "-h", "", {}, "print this help", nullptr},
    };
    return options;
}

const OptionSpec& FindOption(std::string_view name) {
    for (const OptionSpec& option : OptionTable())
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) return option;
    Refuse("unknown option '" + std::string(name) + "'");
}

const CommandSpec& FindCommand(std::string_view name) {
    for (const CommandSpec& command : Commands())
        if (command.name == name) return command;
    Refuse("unknown command '" + std::string(name) + "'");
}

bool LooksLikeOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

struct GivenOption {
    const OptionSpec* spec;
    std::string_view value;
};

// Reads the option at arguments[i], with its value inline (--block=64) or
// as the next argument, which it then consumes.
GivenOption ReadOption(const std::vector<std::string_view>& arguments, std::size_t& i) {
    const std::string_view argument = arguments[i];
    const std::size_t equals = argument.find('=');
    const OptionSpec& spec = FindOption(argument.substr(0, equals));
    const bool inlineValue = equals != std::string_view::npos;
    if (spec.valueName.empty()) {
        if (inlineValue) Refuse(std::string(spec.name) + " takes no value");
        return {&spec, {}};
    }
    const bool nextExists = i + 1 < arguments.size();
    const std::string_view value = inlineValue  ? argument.substr(equals + 1)
                                   : nextExists ? arguments[++i]
                                                : std::string_view{};
    if (value.empty()) Refuse(std::string(spec.name) + " needs a value");
    return {&spec, value};
}

bool AppliesTo(const OptionSpec& option, Command command) {
    return std::find(option.commands.begin(), option.commands.end(), command) != option.commands.end();
}

std::string OperandNames(const CommandSpec& command) {
    std::string names;
    for (const auto& operand : command.operands) names += " " + std::string(operand.first);
    return names;
}

void TakeOperands(const CommandSpec& command, const std::vector<std::string_view>& words, Options& options) {
    if (words.size() - 1 != command.operands.size())
        Refuse(std::string(command.name) + " takes" +
               (command.operands.empty() ? " no operands" : OperandNames(command)));
    for (std::size_t k = 0; k < command.operands.size(); ++k) options.*command.operands[k].second = words[k + 1];
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size() + 2, width), ' ');
    return text;
}

std::string OptionLabel(const OptionSpec& option) {
    std::string label = option.shortName.empty() ? "" : std::string(option.shortName) + ", ";
    label += option.name;
    if (!option.valueName.empty()) label += " " + std::string(option.valueName);
    return label;
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string_view>& arguments) {
    std::vector<std::string_view> words;  // the command, then its operands
    std::vector<GivenOption> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (LooksLikeOption(arguments[i]))
            given.push_back(ReadOption(arguments, i));
        else
            words.push_back(arguments[i]);
    }

    Options options;
    const bool helpAsked =
        std::any_of(given.begin(), given.end(), [](const GivenOption& g) { return g.spec->apply == nullptr; });
    if (helpAsked) return options;
    if (words.empty()) Refuse("no command given");

    const CommandSpec& command = FindCommand(words.front());
    options.command = command.command;
    TakeOperands(command, words, options);
    for (const GivenOption& option : given) {
        if (!AppliesTo(*option.spec, command.command))
            Refuse(std::string(option.spec->name) + " does not apply to " + std::string(command.name));
        option.spec->apply(options, option.value);
    }
    return options;
}

std::string UsageText() {
    constexpr std::size_t kColumn = 22;
    std::string text = "usage: " + std::string(kProgram) + " COMMAND [OPTIONS]\n\ncommands:\n";
    for (const CommandSpec& command : Commands())
        text += "  " + Padded(std::string(command.name) + OperandNames(command), kColumn) +
                std::string(command.summary) + "\n";
    text += "\noptions:\n";
    for (const OptionSpec& option : OptionTable())
        text += "  " + Padded(OptionLabel(option), kColumn) + option.help + "\n";
    text +=
        "\nIN may be WAV, FLAC or AIFF, mono or stereo. OUT keeps IN's file type and sample\n"
        "format; with --format, a sample format the new type cannot hold becomes 24-bit\n"
        "PCM (float WAV to FLAC, for one). Integer outputs clip at full scale.\n"
        "OUT appears only once complete; a failed run leaves any earlier OUT as it was.\n"
        "\nexit status: 0 done, 1 the run failed, 2 the command line is wrong\n";
    return text;
}
