// Every file the host writes (an audio output and the three preset files)
// goes through one replacement: links stay links, owner and mode stay, a
// file the user may not write is left as it was, a FIFO or a device is
// written in place, and concurrent saves lose nothing. FIFOs, device nodes,
// links and other owners are made in the test's own folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/host_runner.h"
#include "tests/host/preset_fixtures.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFailed = 1;
constexpr uid_t kMadeUpUser = 43210;
constexpr gid_t kMadeUpGroup = 43211;
constexpr const char* kNobody = "65534";

// One of the host's writers, run on a file of the scratch folder.
struct WriterCase : NamedCase {
    const char* file;
    std::vector<std::string> (*arguments)(const std::string& folder, const std::string& file);
};

std::vector<std::string> Process(const std::string& folder, const std::string& file) {
    return {"process", folder + "/in.wav", file};
}
std::vector<std::string> SaveIni(const std::string&, const std::string& file) {
    return {"preset", "save", "--preset", file, "--section", "Mine"};
}
std::vector<std::string> SaveRegistry(const std::string&, const std::string& file) {
    return {"preset", "save", "--registry", file, "--key", "HKCU\\Software\\Tremolo\\Mine"};
}
std::vector<std::string> SaveXml(const std::string&, const std::string& file) {
    return {"preset", "save", "--xml", file, "--node", "bank/preset[@name=Mine]"};
}

// The built host with the Tremolo libraries beside it, copied into a folder
// that every user may read: for a run as another user, who may not reach the
// build tree (a checkout in a home folder of mode 700).
class ReachableHost {
public:
    ReachableHost() {
        const fs::path built(TREMOLO_HOST_PATH);
        for (const auto& entry : fs::directory_iterator(built.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (entry.path() == built || name.starts_with("libtremolo"))
                fs::copy(entry.path(), folder / name, fs::copy_options::copy_symlinks);
        }
        fs::permissions(folder.path(), fs::perms(0755));
    }
    std::string Program() const { return folder / fs::path(TREMOLO_HOST_PATH).filename().string(); }
    // The copy's libraries before those its run path names in the build tree.
    std::string LibraryPath() const { return "LD_LIBRARY_PATH=" + folder.path().string(); }
    // As nobody when the test runs as root: then, as for any other user, a
    // folder without read permission cannot be opened.
    HostRun Run(const std::vector<std::string>& arguments) const {
        if (geteuid() != 0) return RunProgram(Program(), arguments, {LibraryPath()});
        std::vector<std::string> words = {"--reuid", kNobody, "--regid", kNobody, "--clear-groups", "--", Program()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return RunProgram("/usr/bin/setpriv", words, {LibraryPath()});
    }

private:
    const ScratchFolder folder;
};

class HostFileReplacement : public testing::TestWithParam<WriterCase> {
protected:
    void SetUp() override { WriteSound(folder / "in.wav", Noise(2, 44100, 1000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16); }

    // The writer's run on path with one value set, so that runs differ; as
    // another user when `asUser` starts the command, with `host`.
    HostRun Write(const std::string& path, const char* dryOut, const std::vector<std::string>& asUser = {},
                  const ReachableHost* host = nullptr) const {
        std::vector<std::string> arguments = Joined(asUser, {host ? host->Program() : TREMOLO_HOST_PATH});
        arguments = Joined(arguments, GetParam().arguments(folder.path(), path));
        arguments = Joined(arguments, {"--set", std::string("DryOut=") + dryOut});
        const std::vector<std::string> environment =
            host ? std::vector<std::string>{host->LibraryPath()} : std::vector<std::string>{};
        return RunProgram(arguments.front(), {arguments.begin() + 1, arguments.end()}, environment);
    }
    // The file as a first run leaves it.
    std::string MakeEarlierFile(const std::string& path) const {
        EXPECT_TRUE(SucceededQuietly(Write(path, "0.1")));
        return FileBytes(path);
    }

    const ScratchFolder folder;
    const std::string file = folder / GetParam().file;
};

TEST_P(HostFileReplacement, WritesTheTargetOfALinkAndKeepsTheLink) {
    const std::string target = folder / (std::string("target-") + GetParam().file);
    const std::string earlier = MakeEarlierFile(target);
    fs::create_symlink(fs::path(target).filename(), file);

    ASSERT_TRUE(SucceededQuietly(Write(file, "0.9")));

    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_NE(FileBytes(target), earlier);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"in.wav", fs::path(file).filename(), fs::path(target).filename()}));
}

TEST_P(HostFileReplacement, KeepsTheOwnerGroupAndModeOfTheFileItReplaces) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const std::string earlier = MakeEarlierFile(file);
    ASSERT_EQ(chown(file.c_str(), kMadeUpUser, kMadeUpGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);

    ASSERT_TRUE(SucceededQuietly(Write(file, "0.9")));

    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kMadeUpUser);
    EXPECT_EQ(status.st_gid, kMadeUpGroup);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_NE(FileBytes(file), earlier);
}

// Written through one of two names, with an attribute of the user's.
TEST_P(HostFileReplacement, KeepsExtendedAttributesAndEveryNameOfTheFile) {
    constexpr const char* kAttribute = "user.tremolo.origin";
    constexpr std::string_view kValue = "recorded here";
    const std::string earlier = MakeEarlierFile(file);
    if (setxattr(file.c_str(), kAttribute, kValue.data(), kValue.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";
    const std::string other = folder / "other-name";
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);

    ASSERT_TRUE(SucceededQuietly(Write(file, "0.9")));

    std::string value(64, '\0');
    const ssize_t length = getxattr(file.c_str(), kAttribute, value.data(), value.size());
    ASSERT_GE(length, 0) << "the attribute is gone";
    EXPECT_EQ(value.substr(0, std::size_t(length)), kValue);
    EXPECT_NE(FileBytes(file), earlier);
    EXPECT_EQ(FileBytes(other), FileBytes(file)) << "the names were parted";
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"in.wav", GetParam().file, "other-name"}));
}

// A name that leaves no room for the staged file's additions.
TEST_P(HostFileReplacement, WritesAFileWhoseNameIsNearTheLimit) {
    const std::string name = std::string(246, 'n') + "." + fs::path(GetParam().file).extension().string().substr(1);
    const std::string longFile = folder / name;

    ASSERT_TRUE(SucceededQuietly(Write(longFile, "0.9")));

    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"in.wav", name}));
}

// The host runs as a user without root's rights, in a folder it may write.
TEST_P(HostFileReplacement, LeavesAFileItsUserMayNotWriteAndNamesIt) {
    const std::string earlier = MakeEarlierFile(file);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    const bool asRoot = geteuid() == 0;
    const std::vector<std::string> asNobody =
        asRoot ? std::vector<std::string>{"/usr/bin/setpriv", "--reuid", kNobody, "--regid", kNobody, "--clear-groups"}
               : std::vector<std::string>{};
    const std::unique_ptr<ReachableHost> host = asRoot ? std::make_unique<ReachableHost>() : nullptr;

    const HostRun run = Write(file, "0.9", asNobody, host.get());

    EXPECT_TRUE(FailedWithOneLine(run, kRunFailed, file + ": Permission denied"));
    EXPECT_EQ(FileBytes(file), earlier);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"in.wav", GetParam().file}));
}

INSTANTIATE_TEST_SUITE_P(Writers, HostFileReplacement,
                         testing::Values(WriterCase{{"AudioOutput"}, "out.wav", Process},
                                         WriterCase{{"IniPreset"}, "presets.ini", SaveIni},
                                         WriterCase{{"RegistryPreset"}, "presets.reg", SaveRegistry},
                                         WriterCase{{"XmlPreset"}, "presets.xml", SaveXml}),
                         CaseName());

class HostSpecialOutput : public testing::Test {
protected:
    void SetUp() override { WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT); }
    HostRun Process(const std::string& output) const {
        return RunHost({"process", folder / "in.wav", output, "--dry-run"});
    }

    const ScratchFolder folder;
    const Sound input = Noise(2, 44100, 3000, 0.5f);
};

// The test holds the FIFO open for writing too, so that its reader is not
// left waiting for a writer that never comes when the FIFO is replaced.
TEST_F(HostSpecialOutput, AFifosReaderReceivesTheWholeOutput) {
    const std::string fifo = folder / "out.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int heldOpen = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(heldOpen, 0);
    std::future<std::string> received = std::async(std::launch::async, [&] { return FileBytes(fifo); });

    const HostRun run = Process(fifo);
    close(heldOpen);

    ASSERT_TRUE(SucceededQuietly(run));
    WriteText(folder / "received.wav", received.get());
    EXPECT_EQ(ReadSound(folder / "received.wav").sound.samples, input.samples);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A node of the device that discards what it is given, made here.
TEST_F(HostSpecialOutput, ADeviceStaysADevice) {
    const std::string device = folder / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "making device nodes needs root";

    ASSERT_TRUE(SucceededQuietly(Process(device)));

    struct stat status {};
    ASSERT_EQ(stat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"in.wav", "null"}));
}

// Twenty saves at once into one file, each of its own preset.
struct ConcurrentCase : NamedCase {
    std::vector<std::string> (*arguments)(const std::string& file, int preset);
    std::string (*text)(const std::string& bytes);  // the file's text, to look for the presets' names
    const char* nameForm;                              // how a preset's name appears in it, '#' its number
};

std::string AsIs(const std::string& bytes) { return bytes; }
// ASCII from UTF-16LE, which is all the names need.
std::string FromUtf16(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2) text.push_back(bytes[i]);
    return text;
}

const ConcurrentCase kConcurrentCases[] = {
    {{"Ini"},
     [](const std::string& file, int p) {
         return std::vector<std::string>{"preset", "save", "--preset", file, "--section", "P" + std::to_string(p)};
     },
     AsIs, "[P#]"},
    {{"Registry"},
     [](const std::string& file, int p) {
         return std::vector<std::string>{"preset", "save", "--registry", file, "--key",
                                         "HKCU\\Software\\Tremolo\\P" + std::to_string(p)};
     },
     FromUtf16, "\\P#]"},
    {{"Xml"},
     [](const std::string& file, int p) {
         return std::vector<std::string>{"preset", "save", "--xml", file, "--node",
                                         "bank/preset[@name=P" + std::to_string(p) + "]"};
     },
     AsIs, "\"P#\""},
};

struct SaversCase : NamedCase {
    bool anotherUser;  // in a folder of mode 0333, which it may write but not list
};

const SaversCase kSaversCases[] = {
    {{"the test's own user"}, false},
    {{"another user, in a folder it cannot list"}, true},
};

TEST(HostConcurrentSaves, TwentySavesIntoOneFileKeepEveryPreset) {
    constexpr int kSaves = 20;
    const ReachableHost reachable;
    for (const SaversCase& savers : kSaversCases)
        for (const ConcurrentCase& c : kConcurrentCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + savers.name);
            const ScratchFolder folder;
            const std::string file = folder / "presets";
            if (savers.anotherUser) {
                ASSERT_EQ(chmod(folder.path().c_str(), 0333), 0);
            }
            std::vector<std::future<HostRun>> runs;
            for (int p = 0; p < kSaves; ++p)
                runs.push_back(std::async(std::launch::async, [&, p] {
                    return savers.anotherUser ? reachable.Run(c.arguments(file, p)) : RunHost(c.arguments(file, p));
                }));
            for (std::future<HostRun>& run : runs) EXPECT_TRUE(SucceededQuietly(run.get()));
            chmod(folder.path().c_str(), 0700);
            const std::string text = c.text(FileBytes(file));
            for (int p = 0; p < kSaves; ++p) {
                std::string name = c.nameForm;
                name.replace(name.find('#'), 1, std::to_string(p));
                EXPECT_NE(text.find(name), std::string::npos) << name << " is missing";
            }
            EXPECT_EQ(folder.Entries(), std::set<std::string>{"presets"});
        }
}

// Files the host reads, whose save would grow past the 16 MiB it reads of
// a preset file: the save is refused and the file stays readable.
constexpr std::size_t kPresetFileLimit = std::size_t(16) << 20;

// Chains of keys 80 deep with long names, named by their leaves only: the
// export names every key on the way, about 40 times the bytes.
std::string DeepRegistryFile() {
    const std::string name = std::string(200, 'k');
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    for (char chain = 'a'; chain < 'a' + 14; ++chain) {
        text += "[HKEY_CURRENT_USER\\";
        text += chain;
        for (int depth = 1; depth < 80; ++depth) text += "\\" + name;
        text += "]\r\n\r\n";
    }
    return text;
}

// Elements in a row on one line, each of them given a line of its own,
// indented, when written.
std::string XmlJustUnderTheLimit() {
    const std::string element = "<p v=\"" + std::string(1000, 'x') + "\"/>";
    std::string text = "<presets>";
    while (text.size() + element.size() + 20 < kPresetFileLimit) text += element;
    return text + "</presets>";
}

// An INI file just under the limit that a new section takes past it.
std::string IniJustUnderTheLimit() {
    return "[Other]\r\n; " + std::string(kPresetFileLimit - 40, 'x') + "\r\n";
}

struct OutgrowingCase : NamedCase {
    const char* file;
    std::string (*content)();
    std::vector<std::string> (*arguments)(const std::string& folder, const std::string& file);
};

class HostOutgrowingSave : public testing::TestWithParam<OutgrowingCase> {};

TEST_P(HostOutgrowingSave, IsRefusedAndKeepsTheFile) {
    const ScratchFolder folder;
    const std::string file = folder / GetParam().file;
    const std::string old = GetParam().content();
    ASSERT_LE(old.size(), kPresetFileLimit);
    WriteText(file, old);

    const HostRun run = RunHost(GetParam().arguments(folder.path(), file));

    EXPECT_TRUE(FailedWithOneLine(run, kRunFailed, file));
    EXPECT_TRUE(FileBytes(file) == old);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{GetParam().file});
}

INSTANTIATE_TEST_SUITE_P(Stores, HostOutgrowingSave,
                         testing::Values(OutgrowingCase{{"Ini"}, "presets.ini", IniJustUnderTheLimit, SaveIni},
                                         OutgrowingCase{{"Registry"}, "presets.reg", DeepRegistryFile, SaveRegistry},
                                         OutgrowingCase{{"Xml"}, "presets.xml", XmlJustUnderTheLimit,
                                                        [](const std::string&, const std::string& file) {
                                                            return std::vector<std::string>{
                                                                "preset", "save", "--xml", file, "--node", "presets"};
                                                        }}),
                         CaseName());

}  // namespace
