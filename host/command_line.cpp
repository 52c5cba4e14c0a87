#include "host/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <functional>

#include "host/audio_file.h"
#include "host/batch_runner.h"
#include "host/envelope_plot.h"
#include "host/host_error.h"
#include "host/utf16_text.h"
#include "lv2/tempo_sync.h"

namespace {

constexpr std::string_view kProgram = "tremolo-host";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kStandardStream = "-";

struct CommandRow {
    std::string_view name;  // one word, or a group's word and the command's
    Command command;
    std::vector<std::pair<std::string_view, std::string Options::*>> operands;
    bool needsPresetStore;
    std::string_view summary;
    // Another form of the command, for the usage text: its operands and summary.
    std::string_view otherForm = {}, otherSummary = {};
};

const std::vector<CommandRow>& Commands() {
    static const std::vector<CommandRow> commands{
        {"info", Command::Info, {}, false, "print the plug-in's name, vendor and version"},
        {"process",
         Command::Process,
         {{"IN", &Options::input}, {"OUT", &Options::output}},
         false,
         "apply the effect to IN, giving OUT",
         "IN... --output-dir DIR",
         "apply the effect to each IN, giving DIR/IN's name, side by side"},
        {"preset save", Command::PresetSave, {}, true,
         "write the preset stored under the name (else the defaults), or the --from preset, with the --set changes"},
        {"preset show", Command::PresetShow, {}, false, "print a preset's values: key, stored integer, record's value"},
        {"preset list", Command::PresetList, {{"STORE", &Options::input}}, false,
         "print every preset in STORE (a .ini, .reg or .xml file) with its values"},
    };
    return commands;
}

constexpr std::size_t kStoreKinds = 3;  // INI, registry, XML
using GivenSlots = std::array<std::optional<std::string>, kStoreKinds>;

// The raw store options of one role, checked once all options are read.
struct StoreArguments {
    GivenSlots files;   // by store kind
    GivenSlots places;  // section, key or element
};

constexpr std::size_t kStoreRoles = 2;  // the store used, the one copied from

struct CommandLine {
    Options options;
    std::array<StoreArguments, kStoreRoles> stores;
};

struct OptionRow {
    std::string name;
    std::string_view shortName;     // empty: none
    std::string_view valueName;     // empty: the option takes no value
    std::vector<Command> commands;  // where it may be given
    std::string help;
    std::function<void(CommandLine&, std::string_view value)> apply;  // empty: asks for standsFor, anywhere
    Command standsFor = Command::Help;
};

[[noreturn]] void Refuse(const std::string& what) {
    throw UsageError(what + " (see " + std::string(kProgram) + " --help)");
}

void SetPlugin(CommandLine& line, std::string_view path) { line.options.pluginPath = path; }

// The whole text as a whole number from 1 to `most`; else the option is
// refused, saying it takes `what` in that range.
uint32_t CountFromOne(std::string_view option, std::string_view what, std::string_view text, uint32_t most) {
    uint32_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc{} || end != text.data() + text.size() || count < 1 || count > most)
        Refuse(std::string(option) + " takes " + std::string(what) + " from 1 to " + std::to_string(most) + ", not '" +
               std::string(text) + "'");
    return count;
}

void SetBlock(CommandLine& line, std::string_view text) {
    line.options.blockFrames = CountFromOne("--block", "a whole number of frames", text, kMaxBlockFrames);
}

void SetPipeLimit(CommandLine& line, std::string_view text) {
    line.options.pipeLimitBytes = uint64_t{CountFromOne("--pipe-limit", "a whole number of MiB", text, kMaxPipeLimitMiB)}
                                  << 20;
}

void SetDryRun(CommandLine& line, std::string_view) { line.options.dryRun = true; }

void SetFormat(CommandLine& line, std::string_view name) {
    const FileType* type = FindFileType(name);
    if (type == nullptr) Refuse("--format takes " + FileTypeNames() + ", not '" + std::string(name) + "'");
    line.options.outputType = type;
}

struct EncoderOptionRow {
    EncoderControl control;
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
};

constexpr EncoderOptionRow kEncoderOptions[] = {
    {EncoderControl::kBitrate, "--bitrate", "KBPS",
     "MP3 (constant, default 128) or Opus (default 96) bitrate in kb/s"},
    {EncoderControl::kQuality, "--quality", "Q", "Ogg Vorbis quality, 0 to 10 (default 4)"},
    {EncoderControl::kCompression, "--compression", "LEVEL", "FLAC compression level, 0 to 8 (default 5)"},
};

const EncoderOptionRow& EncoderOption(EncoderControl control) {
    for (const EncoderOptionRow& row : kEncoderOptions)
        if (row.control == control) return row;
    return kEncoderOptions[0];
}

// A number, whole or not; its range depends on the output, checked once known.
std::function<void(CommandLine&, std::string_view)> SetEncoder(EncoderControl control) {
    return [control](CommandLine& line, std::string_view text) {
        const std::string name(EncoderOption(control).name);
        double value = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size())
            Refuse(name + " takes a number, not '" + std::string(text) + "'");
        if (line.options.encoder && line.options.encoder->control != control)
            Refuse(EncoderOptionName(line.options.encoder->control) + " and " + name +
                   " are for different output types; give one");
        line.options.encoder = EncoderSetting{control, value};
    };
}

void SetAcceptShort(CommandLine& line, std::string_view) { line.options.acceptShort = true; }
void SetQuiet(CommandLine& line, std::string_view) { line.options.quiet = true; }
void SetFromDefaults(CommandLine& line, std::string_view) { line.options.fromDefaults = true; }
void SetPlot(CommandLine& line, std::string_view path) {
    if (PictureTypeOfName(path) == nullptr)
        Refuse("--plot writes " + std::string(kPictureExtensions) + " (by the name's extension), not '" +
               std::string(path) + "'");
    line.options.plotPath = path;
}

std::optional<double> Seconds(std::string_view text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

// START:END in seconds; an empty START is the beginning, an empty END the end.
void SetPlotRange(CommandLine& line, std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view start = text.substr(0, colon);
    const std::string_view end = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    const std::optional<double> from = start.empty() ? 0.0 : Seconds(start);
    const std::optional<double> to = end.empty() ? std::numeric_limits<double>::infinity() : Seconds(end);
    if (colon == std::string_view::npos || !from || !to || *to <= *from)
        Refuse("--plot-range takes START:END in seconds, START before END (e.g. 60:90), not '" + std::string(text) +
               "'");
    line.options.plotRange = {*from, *to};
}

constexpr double kMaxBeatsPerMinute = 999.0;

void SetTempo(CommandLine& line, std::string_view text) {
    double bpm = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bpm);
    if (error != std::errc{} || end != text.data() + text.size() || !(bpm >= 1.0 && bpm <= kMaxBeatsPerMinute))
        Refuse("--bpm takes beats per minute from 1 to " + std::to_string(static_cast<int>(kMaxBeatsPerMinute)) +
               ", not '" + std::string(text) + "'");
    line.options.beatsPerMinute = bpm;
}

std::string NoteValueNames() {
    std::string names;
    for (const NoteValue& value : kNoteValues) names += (names.empty() ? "" : " ") + std::string(value.shortName);
    return names;
}

uint32_t NoteValueOf(std::string_view name) {
    if (const std::optional<uint32_t> note = NoteValueNamed(name)) return *note;
    Refuse("--note takes one of " + NoteValueNames() + ", not '" + std::string(name) + "'");
}

// LEFT or LEFT,RIGHT: one value for both channels, or one each.
void SetNotes(CommandLine& line, std::string_view text) {
    const std::size_t comma = text.find(',');
    const uint32_t left = NoteValueOf(text.substr(0, comma));
    line.options.notes = {left, comma == std::string_view::npos ? left : NoteValueOf(text.substr(comma + 1))};
}

void SetOutputDir(CommandLine& line, std::string_view folder) { line.options.outputDir = folder; }

void SetJobs(CommandLine& line, std::string_view text) {
    line.options.jobs = CountFromOne("--jobs", "a number of files at once", text, kMaxJobs);
}

void AddSetting(CommandLine& line, std::string_view keyAndValue) {
    line.options.settings.push_back(ParseParameterSetting(keyAndValue));
}

// The option names of one store in one role, for messages.
struct StoreOptionNames {
    std::string file;
    std::string place;
};

PresetStore IniStore(const std::string& file, const std::optional<std::string>& section, const StoreOptionNames&) {
    return IniPreset{file, section ? Utf16FromUtf8(*section) : std::u16string(kDefaultIniSection)};
}

PresetStore RegistryStore(const std::string& file, const std::optional<std::string>& key,
                          const StoreOptionNames& names) {
    if (!key) Refuse(names.file + " needs " + names.place + " PATH, the key that holds the preset");
    return RegistryPreset{file, ParseRegistryKeyPath(*key, names.place)};
}

PresetStore XmlStore(const std::string& file, const std::optional<std::string>& node, const StoreOptionNames& names) {
    return XmlPreset{file, node ? ParseNodePath(*node, names.place) : NodePath{}};
}

struct StoreKindRow {
    std::string_view fileOption;  // without the role's prefix
    std::string_view fileValue;
    std::string_view fileHelp;
    std::string_view placeOption;
    std::string_view placeValue;
    std::string_view placeNoun;
    std::string_view placeNote;
    PresetStore (*make)(const std::string& file, const std::optional<std::string>& place, const StoreOptionNames&);
};

const std::array<StoreKindRow, kStoreKinds>& StoreKinds() {
    static const std::array<StoreKindRow, kStoreKinds> kinds{{
        {"preset", "FILE.ini", "an INI file", "section", "NAME", "section", " (default: Preset)", IniStore},
        {"registry", "FILE.reg", "a registry file", "key", "PATH", "key",
         ", e.g. HKCU\\Software\\Tremolo\\Deep (required)", RegistryStore},
        {"xml", "FILE.xml", "an XML file", "node", "PATH", "element", ", e.g. presets/preset[2] (default: the root)",
         XmlStore},
    }};
    return kinds;
}

// Where a role's preset goes: the store that is read, or the one written.
struct StoreRole {
    std::string_view prefix;
    std::vector<Command> commands;
    std::string_view fileHelpLead;
    std::optional<PresetStore> Options::*store;
};

const std::array<StoreRole, kStoreRoles>& StoreRoles() {
    static const std::array<StoreRole, kStoreRoles> roles{{
        {"--", {Command::Process, Command::PresetSave, Command::PresetShow}, "the preset in ", &Options::preset},
        {"--from-", {Command::PresetSave}, "save: copy the preset in ", &Options::source},
    }};
    return roles;
}

StoreOptionNames OptionNames(const StoreRole& role, const StoreKindRow& kind) {
    return {std::string(role.prefix) + std::string(kind.fileOption),
            std::string(role.prefix) + std::string(kind.placeOption)};
}

std::function<void(CommandLine&, std::string_view)> Remember(std::size_t role, std::size_t kind,
                                                             GivenSlots StoreArguments::*slots,
                                                             const std::string& option) {
    return [=](CommandLine& line, std::string_view value) {
        std::optional<std::string>& given = (line.stores[role].*slots)[kind];
        if (given) Refuse(option + " is given twice");
        given = value;
    };
}

enum StoreRoleIndex : std::size_t { kUsedStore, kCopiedStore };
enum StoreKindIndex : std::size_t { kIniStore, kRegistryStore, kXmlStore };

OptionRow StoreFileOption(const std::string& name, std::size_t r, std::size_t k) {
    const StoreRole& role = StoreRoles()[r];
    const StoreKindRow& kind = StoreKinds()[k];
    return {name, "", kind.fileValue, role.commands, std::string(role.fileHelpLead) + std::string(kind.fileHelp),
            Remember(r, k, &StoreArguments::files, name)};
}

OptionRow StorePlaceOption(const std::string& name, const std::string& fileOption, std::size_t r, std::size_t k) {
    const StoreKindRow& kind = StoreKinds()[k];
    return {name, "", kind.placeValue, StoreRoles()[r].commands,
            "the " + std::string(kind.placeNoun) + " in " + fileOption + std::string(kind.placeNote),
            Remember(r, k, &StoreArguments::places, name)};
}

// Two rows, file and place, for each store in each role.
void AddStoreOptions(std::vector<OptionRow>& options) {
    options.insert(options.end(), {
        StoreFileOption("--preset", kUsedStore, kIniStore),
        StorePlaceOption("--section", "--preset", kUsedStore, kIniStore),
        StoreFileOption("--registry", kUsedStore, kRegistryStore),
        StorePlaceOption("--key", "--registry", kUsedStore, kRegistryStore),
        StoreFileOption("--xml", kUsedStore, kXmlStore),
        StorePlaceOption("--node", "--xml", kUsedStore, kXmlStore),
        StoreFileOption("--from-preset", kCopiedStore, kIniStore),
        StorePlaceOption("--from-section", "--from-preset", kCopiedStore, kIniStore),
        StoreFileOption("--from-registry", kCopiedStore, kRegistryStore),
        StorePlaceOption("--from-key", "--from-registry", kCopiedStore, kRegistryStore),
        StoreFileOption("--from-xml", kCopiedStore, kXmlStore),
        StorePlaceOption("--from-node", "--from-xml", kCopiedStore, kXmlStore),
    });
}

const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> options = [] {
        std::vector<OptionRow> table{
            {"--plugin",
             "",
             "PATH",
             {Command::Info, Command::Process, Command::PresetSave, Command::PresetShow, Command::PresetList},
             "the plug-in (default: libtremolo.so beside this program, else the installed one)",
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
             "output file type, in any case: " + FileTypeNames() + " (default: OUT's extension, else IN's type)",
             SetFormat},
            {"--accept-short",
             "",
             "",
             {Command::Process},
             "process an IN that holds fewer frames than its header announces, with a warning",
             SetAcceptShort},
            {"--pipe-limit",
             "",
             "MIB",
             {Command::Process},
             "the most of a pipe or FIFO as IN kept in the temporary folder, in MiB (default " +
                 std::to_string(kDefaultPipeLimitMiB) + ")",
             SetPipeLimit},
            {"--plot",
             "",
             "FILE.png",
             {Command::Process},
             "draw each channel's input and output envelopes and the oscillator's gain (PNG, SVG or PDF, by "
             "the name's extension)",
             SetPlot},
            {"--plot-range",
             "",
             "START:END",
             {Command::Process},
             "with --plot: draw only these seconds (either may be left out)",
             SetPlotRange},
            {"--dry-run",
             "",
             "",
             {Command::Process},
             "copy IN to OUT as process reads and writes, without the plug-in (to time the I/O)",
             SetDryRun},
            {"--output-dir",
             "",
             "DIR",
             {Command::Process},
             "process every IN given into DIR, each named as its IN (with --format's extension)",
             SetOutputDir},
            {"--jobs",
             "",
             "N",
             {Command::Process},
             "with --output-dir: files processed at once (default: one per processor)",
             SetJobs},
            {"--bpm",
             "",
             "BPM",
             {Command::Process},
             "tie the rates to this tempo, in 4/4 from the first bar (default note value 1/4)",
             SetTempo},
            {"--note",
             "",
             "LEFT[,RIGHT]",
             {Command::Process},
             "with --bpm: each channel's note value, one cycle each: " + NoteValueNames(),
             SetNotes},
        };
        for (const EncoderOptionRow& row : kEncoderOptions)
            table.push_back({std::string(row.name), "", row.valueName, {Command::Process}, std::string(row.help),
                             SetEncoder(row.control)});
        AddStoreOptions(table);
        table.push_back({"--from-defaults", "", "", {Command::PresetSave},
                         "save: start from the defaults, not from the preset stored under the name", SetFromDefaults});
        table.push_back({"--set", "", "KEY=VALUE", StoreRoles().front().commands,
                         "change one value (repeatable; see below)", AddSetting});
        table.push_back({"--quiet", "-q", "", {Command::Info, Command::Process, Command::PresetSave,
                                              Command::PresetShow, Command::PresetList},
                         "no progress line and no warnings; errors are still reported", SetQuiet});
        table.push_back({"--help", "-h", "", {}, "print this help", nullptr});
        table.push_back({"--version", "", "", {}, "print the program's version", nullptr, Command::Version});
        return table;
    }();
    return options;
}

const OptionRow& FindOption(std::string_view name) {
    for (const OptionRow& option : OptionTable())
        if (option.name == name || (!option.shortName.empty() && option.shortName == name)) return option;
    Refuse("unknown option '" + std::string(name) + "'");
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool StartsWithWords(const std::vector<std::string_view>& given, const std::vector<std::string_view>& name) {
    return given.size() >= name.size() && std::equal(name.begin(), name.end(), given.begin());
}

// "save or show", the commands of the group `word`; empty when there is none.
std::string CommandsOfGroup(std::string_view word) {
    std::string names;
    for (const CommandRow& command : Commands()) {
        const std::vector<std::string_view> name = Words(command.name);
        if (name.size() < 2 || name.front() != word) continue;
        names += (names.empty() ? "" : " or ") + std::string(name[1]);
    }
    return names;
}

// The command the words start with; sets nameWords to the words its name takes.
const CommandRow& FindCommand(const std::vector<std::string_view>& words, std::size_t& nameWords) {
    for (const CommandRow& command : Commands()) {
        const std::vector<std::string_view> name = Words(command.name);
        if (!StartsWithWords(words, name)) continue;
        nameWords = name.size();
        return command;
    }
    const std::string group = CommandsOfGroup(words.front());
    if (!group.empty()) Refuse(std::string(words.front()) + " takes " + group);
    Refuse("unknown command '" + std::string(words.front()) + "'");
}

bool LooksLikeOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

struct GivenOption {
    const OptionRow* row;
    std::string_view value;
};

// Reads the option at arguments[i], with its value inline (--block=64) or
// as the next argument, which it then consumes.
GivenOption ReadOption(const std::vector<std::string_view>& arguments, std::size_t& i) {
    const std::string_view argument = arguments[i];
    const std::size_t equals = argument.find('=');
    const OptionRow& row = FindOption(argument.substr(0, equals));
    const bool inlineValue = equals != std::string_view::npos;
    if (row.valueName.empty()) {
        if (inlineValue) Refuse(row.name + " takes no value");
        return {&row, {}};
    }
    const bool nextExists = i + 1 < arguments.size();
    const std::string_view value = inlineValue  ? argument.substr(equals + 1)
                                   : nextExists ? arguments[++i]
                                                : std::string_view{};
    if (value.empty()) Refuse(row.name + " needs a value");
    return {&row, value};
}

bool AppliesTo(const OptionRow& option, Command command) {
    return std::find(option.commands.begin(), option.commands.end(), command) != option.commands.end();
}

std::string OperandNames(const CommandRow& command) {
    std::string names;
    for (const auto& operand : command.operands) names += " " + std::string(operand.first);
    return names;
}

void RefuseEmptyName(std::string_view operand, std::string_view role) {
    // No file has an empty name; refused here, it is not met later as
    // a file that cannot be opened under no name at all.
    if (operand.empty()) Refuse(std::string(role) + " is an empty name");
}

// process --output-dir: every word an input, each read from its file.
void TakeInputs(const std::vector<std::string_view>& operands, Options& options) {
    if (operands.empty()) Refuse("process --output-dir takes IN...");
    for (const std::string_view input : operands) {
        RefuseEmptyName(input, "IN");
        if (input == kStandardStream) Refuse("process --output-dir reads files; - is one stream, give it without");
        options.inputs.emplace_back(input);
    }
}

void TakeOperands(const CommandRow& command, const std::vector<std::string_view>& operands, Options& options) {
    if (operands.size() != command.operands.size())
        Refuse(std::string(command.name) + " takes" +
               (command.operands.empty() ? " no operands" : OperandNames(command)));
    for (std::size_t k = 0; k < command.operands.size(); ++k) {
        RefuseEmptyName(operands[k], command.operands[k].first);
        options.*command.operands[k].second = operands[k];
    }
}

// The one store a role's options name, if any.
std::optional<PresetStore> ResolveStore(const StoreRole& role, const StoreArguments& given) {
    std::optional<std::size_t> chosen;
    for (std::size_t k = 0; k < kStoreKinds; ++k) {
        const StoreOptionNames names = OptionNames(role, StoreKinds()[k]);
        if (given.places[k] && !given.files[k]) Refuse(names.place + " needs " + names.file);
        if (!given.files[k]) continue;
        if (chosen)
            Refuse(OptionNames(role, StoreKinds()[*chosen]).file + " and " + names.file +
                   " name two preset stores; give one");
        chosen = k;
    }
    if (!chosen) return std::nullopt;
    const StoreKindRow& kind = StoreKinds()[*chosen];
    return kind.make(*given.files[*chosen], given.places[*chosen], OptionNames(role, kind));
}

std::string StoreOptionList(const StoreRole& role) {
    std::string names;
    for (const StoreKindRow& kind : StoreKinds()) names += (names.empty() ? "" : ", ") + OptionNames(role, kind).file;
    return names;
}

std::string OptionLabel(const OptionRow& option) {
    std::string label = option.shortName.empty() ? "" : std::string(option.shortName) + ", ";
    label += option.name;
    if (!option.valueName.empty()) label += " " + std::string(option.valueName);
    return label;
}

constexpr std::size_t kHelpWidth = 80;  // a terminal's columns

// The characters of UTF-8 text, as a terminal counts its columns.
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The words of `text` in lines of at most kHelpWidth columns; the first
// starts after `lead`, the others after `indent` blanks. A word too long for
// a line has one of its own.
std::string Wrapped(const std::string& lead, std::string_view text, std::size_t indent) {
    std::string out = lead, line;
    std::size_t used = Columns(lead);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        if (!line.empty() && used + 1 + Columns(word) > kHelpWidth) {
            out += line + "\n";
            line.clear();
            used = indent;
            out += std::string(indent, ' ');
        }
        if (!line.empty()) {
            line += ' ';
            ++used;
        }
        line += word;
        used += Columns(word);
    }
    return out + line + "\n";
}

// A label and its help, the help in a column of its own; a label that
// reaches into the column puts the help on the next line.
std::string LabelledLine(const std::string& label, std::string_view help, std::size_t column) {
    const std::string lead = "  " + label;
    if (Columns(lead) + 2 > column) return lead + "\n" + Wrapped(std::string(column, ' '), help, column);
    return Wrapped(lead + std::string(column - Columns(lead), ' '), help, column);
}

// Paragraphs reflowed to kHelpWidth: their lines joined, blank lines kept.
std::string Reflowed(const std::string& text) {
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        start = end + 2;
        std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
        if (paragraph.find_first_not_of(' ') == std::string::npos) continue;
        out += (out.empty() ? "" : "\n") + Wrapped("", paragraph, 0);
    }
    return out;
}

// Each parameter's key, range and unit, then its label and what it does.
std::string ParameterHelp() {
    constexpr std::size_t kKeyWidth = 10, kDescriptionColumn = 12;
    std::string text;
    for (const ParameterInfo& parameter : Parameters()) {
        std::string key = parameter.key;
        key.resize(std::max(key.size() + 2, kKeyWidth), ' ');
        text += "  " + key + RangeText(parameter) + "  " + parameter.label + "\n" +
                Wrapped(std::string(kDescriptionColumn, ' '), parameter.description, kDescriptionColumn);
    }
    return text;
}

// The commands an option is given to, as the heading of its group.
std::string GroupHeading(const std::vector<Command>& commands) {
    if (commands.empty() || commands.size() == Commands().size()) return "options of every command";
    std::string names;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto row = std::find_if(Commands().begin(), Commands().end(),
                                      [&](const CommandRow& c) { return c.command == commands[i]; });
        names += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + std::string(row->name);
    }
    return "options of " + names;
}

// The options in groups by the commands they are given to, in the order
// each group first appears in the table.
std::string OptionHelp(std::size_t column) {
    std::vector<std::string> headings;
    std::vector<std::string> groups;
    for (const OptionRow& option : OptionTable()) {
        const std::string heading = GroupHeading(option.commands);
        const auto found = std::find(headings.begin(), headings.end(), heading);
        const std::size_t group = static_cast<std::size_t>(found - headings.begin());
        if (found == headings.end()) {
            headings.push_back(heading);
            groups.emplace_back();
        }
        groups[group] += LabelledLine(OptionLabel(option), option.help, column);
    }
    std::string text;
    for (std::size_t g = 0; g < groups.size(); ++g) text += "\n" + headings[g] + ":\n" + groups[g];
    return text;
}

// Each input's name in the folder, with --format's extension if given.
void NameBatchOutputs(Options& options) {
    const std::string_view extensions = options.outputType ? options.outputType->extensions : std::string_view{};
    const std::string_view extension = extensions.substr(0, extensions.find(' '));
    for (const std::string& input : options.inputs)
        options.outputs.push_back(BatchOutputPath(input, options.outputDir, extension));
    RefuseSharedOutputNames(options.inputs, options.outputs);
}

}  // namespace

std::string EncoderOptionName(EncoderControl control) { return std::string(EncoderOption(control).name); }

Options ParseCommandLine(const std::vector<std::string_view>& arguments) {
    std::vector<std::string_view> words;  // the command, then its operands
    std::vector<GivenOption> given;
    bool optionsEnded = false;  // after "--" every argument is a word, so a file may be named "-x"
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!optionsEnded && arguments[i] == kEndOfOptions)
            optionsEnded = true;
        else if (!optionsEnded && LooksLikeOption(arguments[i]))
            given.push_back(ReadOption(arguments, i));
        else
            words.push_back(arguments[i]);
    }

    CommandLine line;
    const auto asked = std::find_if(given.begin(), given.end(), [](const GivenOption& g) { return !g.row->apply; });
    if (asked != given.end()) {
        line.options.command = asked->row->standsFor;
        return line.options;
    }
    if (words.empty()) Refuse("no command given");

    std::size_t nameWords = 0;
    const CommandRow& command = FindCommand(words, nameWords);
    line.options.command = command.command;
    for (const GivenOption& option : given) {
        if (!AppliesTo(*option.row, command.command))
            Refuse(option.row->name + " does not apply to " + std::string(command.name));
        option.row->apply(line, option.value);
    }
    const std::vector<std::string_view> operands(words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end());
    if (line.options.outputDir.empty())
        TakeOperands(command, operands, line.options);
    else
        TakeInputs(operands, line.options);
    for (std::size_t r = 0; r < kStoreRoles; ++r)
        line.options.*StoreRoles()[r].store = ResolveStore(StoreRoles()[r], line.stores[r]);
    if (command.needsPresetStore && !line.options.preset)
        Refuse(std::string(command.name) + " needs one of " + StoreOptionList(StoreRoles().front()));
    if (line.options.fromDefaults && line.options.source)
        Refuse("--from-defaults and " + StoreOptionList(StoreRoles().back()) + " name two sources; give one");
    if (line.options.dryRun && !line.options.plotPath.empty())
        Refuse("--plot draws what the effect did, and --dry-run runs without it; give one");
    if (line.options.plotRange && line.options.plotPath.empty())
        Refuse("--plot-range needs --plot, the picture it is a range of");
    if (line.options.notes && !line.options.beatsPerMinute) Refuse("--note needs --bpm, the tempo it is a value of");
    if (line.options.jobs != 0 && line.options.outputDir.empty()) Refuse("--jobs needs --output-dir, the batch's folder");
    if (!line.options.outputDir.empty() && !line.options.plotPath.empty())
        Refuse("--plot draws one file; give it without --output-dir");
    if (!line.options.outputDir.empty()) NameBatchOutputs(line.options);
    else if (command.command == Command::Process && !line.options.outputType && line.options.output != kStandardStream)
        line.options.outputType = FileTypeOfName(line.options.output);
    return line.options;
}

std::string UsageText() {
    constexpr std::size_t kColumn = 28;
    std::string text = "usage: " + std::string(kProgram) + " COMMAND [OPTIONS]\n\ncommands:\n";
    for (const CommandRow& command : Commands()) {
        text += LabelledLine(std::string(command.name) + OperandNames(command), command.summary, kColumn);
        if (!command.otherForm.empty())
            text += LabelledLine(std::string(command.name) + " " + std::string(command.otherForm), command.otherSummary,
                                 kColumn);
    }
    text += OptionHelp(kColumn) + "\n";
    text += Reflowed(
        "\nIN is any sound file libsndfile reads (WAV, W64, AIFF, AU, FLAC, Ogg Vorbis,\n"
        "Opus, MP3 and more), mono or stereo; one that holds fewer frames than its header\n"
        "announces is refused. OUT's type comes from --format, else from its extension,\n"
        "else it is IN's; OUT keeps IN's sample format where the type holds it, else\n"
        "24-bit PCM (float WAV to FLAC, MP3 to WAV). Integer outputs clip at full scale,\n"
        "and the run says how many samples clipped and their peak. IN's tags go to OUT\n"
        "where its type holds them. A type that cannot hold IN's sample rate is refused.\n"
        "OUT appears only once complete; a failed run leaves any earlier OUT as it was.\n"
        "\n- as IN reads standard input. A pipe or FIFO as IN is kept in a temporary in\n"
        "TMPDIR (else /tmp) first, so any type works, up to --pipe-limit. - as OUT\n"
        "writes standard output, which must not be opened for appending (>>), where a\n"
        "pipe takes only the types written without seeking back (WAV with an\n"
        "unknown-length header): " +
        StreamingFileTypeNames() +
        ".\n-- ends the options, so that a file may be named -x.wav.\n"
        "\nParameters come from at most one preset store (--preset, --registry or --xml),\n"
        "else they are the plug-in's defaults. The file read must exist and hold the\n"
        "section, key or element named (a value it lacks is the default); when it does\n"
        "not, the run fails and names what the file holds. preset save writes to the\n"
        "store named, making the file and the element when missing; registry and XML\n"
        "files are rewritten through a temporary and keep all else they hold, XML\n"
        "comments included. It starts from the preset already stored under the name\n"
        "(the defaults for a new one, or with --from-defaults), or from the preset named\n"
        "by --from-preset, --from-registry or --from-xml, and applies the --set values.\n"
        "preset list prints every section of an INI file, every key with values of a\n"
        "registry file, every element with parameter children of an XML file.\n"
        "\nXML elements are named from the root down: presets/preset is the first <preset>\n"
        "in <presets>, presets/preset[2] the second, presets/preset[@name=Deep] the first\n"
        "whose attribute name is Deep.\n"
        "\n--set KEY=VALUE changes one value for this run (the last one given counts),\n"
        "within the parameter's range, in any form preset show prints: 0.5, 50%, 50 %,\n"
        "9hz, on. Keys and units match in any case. Shares and rates are kept as\n"
        "hundredths (finer decimals truncated), switches as 0 or 1.\n"
        "\n--bpm BPM ties both rates to the tempo as the LV2 plug-ins' tempo sync does,\n"
        "the file's start being the first bar's: each rate is BPM / 60 over the note\n"
        "value's beats (a 1/8 at 120 BPM is 4 Hz, whatever --set gave), the output the\n"
        "plug-in's at that tempo from bar 1. With the preset's LockCh on, the right\n"
        "channel takes the left's note value, as the plug-in's link does.\n"
        "\n");
    text += "\nparameters:\n" + ParameterHelp() + "\n" +
            Reflowed("exit status: 0 done (also when the reader of standard output left early: the "
                     "rest of the audio is dropped, the picture still drawn), 1 the run failed (with "
                     "--output-dir: some files failed, the others done), 2 the command line is wrong");
    return text;
}
