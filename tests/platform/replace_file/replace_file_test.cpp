// The one file replacement every writer on Linux uses: what it does to
// FIFOs, devices, links, owners and modes, files the user may not write,
// and concurrent read-modify-writes. FIFOs, device nodes, links and other
// owners are made in the test's own folder.
#include "platform/portable/replace_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/no_unnamed_files.h"
#include "tests/support/temp_folder.h"

using tremolo::platform::FileReplacement;
using tremolo::platform::ReplaceFileContents;

namespace {

namespace fs = std::filesystem;

// An untouched file, a partly written one and a replaced one all compare differently.
constexpr const char* kOld = "the old content\n";
constexpr const char* kNew = "the new content, longer than the old one\n";
// Owners no account on the machine has.
constexpr uid_t kMadeUpUser = 43210;
constexpr gid_t kMadeUpGroup = 43211;
// Serves as both user and group id for the child processes that give up root.
constexpr uid_t kNobody = 65534;

// error, when given, is overwritten after a success too, so it never keeps the message of an
// earlier call.
bool Replace(const fs::path& path, std::string_view bytes, std::string* error = nullptr) {
    FileReplacement file(path.string());
    const bool replaced = ReplaceFileContents(file, bytes);
    if (error) *error = file.error();
    return replaced;
}

// lstat describes a link itself and not what it points to. When it fails, the failure is recorded
// and the caller gets a status of zeros.
struct stat StatusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// In a child process, so that giving up root's rights ends with it: the
// replacement's result, or nullopt when the child could not set up.
std::optional<bool> ReplaceAsNobody(const fs::path& path, std::string& error) {
    // The child works on a copy of this process's memory, so its message has to come back through
    // a pipe. The result comes back as the exit status: 0 replaced, 1 refused, 2 not set up.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. A test not run as root stays the user it is.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        std::string message;
        const bool replaced = Replace(path, kNew, &message);
        if (write(pipeFds[1], message.data(), message.size()) < 0) _exit(2);
        // _exit ends the child here without running the parent's exit handlers or flushing its
        // copied output buffers. Returning instead would run the remaining tests a second time.
        _exit(replaced ? 0 : 1);
    }
    // While this process keeps its own writing end open, the read loop below never sees the end of
    // the pipe.
    close(pipeFds[1]);
    char chunk[512];
    // Reads to the end before waiting for the child; the other way round, a message larger than
    // the pipe holds would leave both waiting for each other.
    for (ssize_t got; (got = read(pipeFds[0], chunk, sizeof chunk)) > 0;) error.append(chunk, std::size_t(got));
    close(pipeFds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// What a FIFO's reader receives, read on another thread while the
// replacement writes.
std::string ReplaceThroughFifo(const fs::path& fifo) {
    // A FIFO needs both ends open before content can pass. The async policy is essential: a
    // deferred reader would start only at get, after the replacement had already needed it.
    std::future<std::string> received = std::async(std::launch::async, [&] { return ReadFileBytes(fifo); });
    EXPECT_TRUE(Replace(fifo, kNew));
    return received.get();
}

TEST(FileReplacement, WritesAFifoInPlaceAndItsReaderReceivesTheContent) {
    const ScratchFolder folder;
    const fs::path fifo = folder / "out.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReplaceThroughFifo(fifo), kNew);
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
    // A staged file left beside the FIFO would appear here as a second entry.
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.wav"});
}

// A node of the device that discards what it is given, made here.
TEST(FileReplacement, WritesADeviceInPlaceAndLeavesItADevice) {
    const ScratchFolder folder;
    const fs::path device = folder / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "making device nodes needs root";
    ASSERT_TRUE(Replace(device, kNew));
    const struct stat status = StatusOf(device);
    // A file renamed over the node would be a regular one. What this device was given cannot be
    // read back, so its type, its number and the folder are what can be checked.
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"null"});
}

// Paths are relative to the scratch folder. That holds for what the links point to as well, since
// each link lies directly in that folder and a relative link is resolved from where it lies.
struct LinkCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // name, what it points to
    const char* finalTarget;
    bool targetExists;
};

const LinkCase kLinkCases[] = {
    {"one link", {{"link.reg", "target.reg"}}, "target.reg", true},
    {"a chain of links", {{"link.reg", "middle.reg"}, {"middle.reg", "target.reg"}}, "target.reg", true},
    {"a link into another folder", {{"link.reg", "sub/target.reg"}}, "sub/target.reg", true},
    {"a link to a file yet to be made", {{"link.reg", "sub/target.reg"}}, "sub/target.reg", false},
};

TEST(FileReplacement, ThroughLinksReplacesTheFinalTargetAndKeepsEveryLink) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        // Made for every row, also those that do not use it, because the check at the end opens
        // it. In the last row only the file is missing, not its folder.
        fs::create_directory(folder / "sub");
        if (c.targetExists) WriteFileBytes(folder / c.finalTarget, kOld);
        for (const auto& [name, pointsTo] : c.links) fs::create_symlink(pointsTo, folder / name);

        ASSERT_TRUE(Replace(folder / "link.reg", kNew));

        for (const auto& [name, pointsTo] : c.links) {
            // Replacing the link instead of its target would leave a regular file under the link's
            // name.
            EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
            EXPECT_EQ(fs::read_symlink(folder / name), pointsTo) << name;
        }
        EXPECT_EQ(ReadFileBytes(folder / c.finalTarget), kNew);
        // The left side is true when sub is empty, the right side when the target lies outside it.
        // With target.reg sub must stay empty; with sub/target.reg it must not.
        EXPECT_EQ(fs::directory_iterator(folder / "sub") == fs::directory_iterator(),
                  std::string(c.finalTarget).find('/') == std::string::npos)
            << "something was left in sub";
    }
}

struct OwnerCase {
    const char* name;
    mode_t mode;
    bool madeUpOwner;  // needs root
};

const OwnerCase kOwnerCases[] = {
    {"private to its user", 0600, false},
    {"readable by its group", 0640, false},
    {"another user's, readable by its group", 0640, true},
    {"another user's, with the set-group-id bit", 02664, true},
};

TEST(FileReplacement, KeepsTheModeAndWherePermittedTheOwnerAndGroup) {
    for (const OwnerCase& c : kOwnerCases) {
        SCOPED_TRACE(c.name);
        // Passes over the row and does not skip the test, so an ordinary user still checks the
        // first two rows.
        if (c.madeUpOwner && geteuid() != 0) continue;
        const ScratchFolder folder;
        const fs::path file = folder / "presets.xml";
        WriteFileBytes(file, kOld);
        if (c.madeUpOwner) {
            ASSERT_EQ(chown(file.c_str(), kMadeUpUser, kMadeUpGroup), 0);
        }
        // Comes after chown, since a change of owner may clear the set-group-id bit. Unlike the
        // mode given when a file is created, chmod's is not reduced by the umask.
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        const struct stat before = StatusOf(file);

        ASSERT_TRUE(Replace(file, kNew));

        const struct stat after = StatusOf(file);
        // A write in place would keep mode and owner by itself. A different inode shows that they
        // were carried over to a new file.
        EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
        // The mask drops the file type and keeps the set-id and sticky bits, so 02664 is compared
        // whole and not as 0664.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(ReadFileBytes(file), kNew);
    }
}

// The two permissions are separate on Linux: writing needs the file's own, while making or
// renaming a name needs the folder's. Each row withholds one of them.
struct RefusalCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
};

// The folder's permission alone would let a rename replace the file.
const RefusalCase kRefusals[] = {
    {"a read-only file in a writable folder", 0777, 0444},
    {"a writable file in a read-only folder", 0555, 0666},
};

TEST(FileReplacement, LeavesAFileItsUserMayNotWriteAndNamesIt) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        const fs::path file = folder / "presets.ini";
        WriteFileBytes(file, kOld);
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        // The folder's mode is set last, because in a read-only folder an ordinary user could no
        // longer make the file.
        ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
        std::string error;
        // Root is not held back by these modes, so the attempt has to be made by another user.
        const std::optional<bool> replaced = ReplaceAsNobody(file, error);
        // Restored before the next assertion that can end the test, so the folder can be listed
        // and emptied again.
        chmod(folder.path().c_str(), 0700);
        ASSERT_TRUE(replaced.has_value()) << "the child could not give up root's rights";
        EXPECT_FALSE(*replaced);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_EQ(ReadFileBytes(file), kOld);
        EXPECT_EQ(folder.Entries(), std::set<std::string>{"presets.ini"});
    }
}

TEST(FileReplacement, NamesTheFileWhenItsFolderIsMissing) {
    const ScratchFolder folder;
    const fs::path file = folder / "missing" / "presets.ini";
    std::string error;
    // The staged file could not be made either; the error must still name the file that was asked
    // for.
    EXPECT_FALSE(Replace(file, kNew, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

// Until the commit there is nothing under any name: a killed save leaves
// nothing behind.
TEST(FileReplacement, StagesInAFileWithoutANameUntilTheCommit) {
    const ScratchFolder folder;
    // Tries what the staging relies on. Where O_TMPFILE is refused, a staged file needs a name and
    // the expectations below cannot hold.
    const int probe = open(folder.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files";
    close(probe);
    const fs::path file = folder / "presets.ini";
    WriteFileBytes(file, kOld);
    // The abandoned round goes first, since both use the same file and the commit ends its old
    // content.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "abandoned");
        {
            // Without a commit, the end of this scope destroys the replacement, and the checks
            // after it see what an abandoned save leaves.
            FileReplacement replacement(file.string());
            ASSERT_TRUE(replacement.Begin());
            ASSERT_TRUE(replacement.Write(kNew));
            // The content has been written by now, yet the folder still shows only the old file.
            EXPECT_EQ(folder.Entries(), std::set<std::string>{"presets.ini"});
            EXPECT_TRUE(replacement.stagedName().empty());
            if (commit) {
                ASSERT_TRUE(replacement.Commit()) << replacement.error();
            }
        }
        EXPECT_EQ(ReadFileBytes(file), commit ? kNew : kOld);
        EXPECT_EQ(folder.Entries(), std::set<std::string>{"presets.ini"});
    }
}

struct AttributeCase {
    const char* name;
    int names;  // hard links to the file
};

// A file of two names is written through one of them; the other keeps the
// same file, and both the new content.
const AttributeCase kAttributeCases[] = {
    {"a file of one name", 1},
    {"a file of two names", 2},
};

TEST(FileReplacement, KeepsExtendedAttributesAndEveryNameOfTheFile) {
    constexpr const char* kAttribute = "user.tremolo.origin";
    constexpr std::string_view kValue = "recorded here";
    for (const AttributeCase& c : kAttributeCases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        const fs::path file = folder / "presets.ini";
        const fs::path other = folder / "other-name.ini";
        WriteFileBytes(file, kOld);
        // Also finds out whether the file system keeps such attributes at all.
        if (setxattr(file.c_str(), kAttribute, kValue.data(), kValue.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no user attributes";
        if (c.names == 2) {
            ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
        }

        ASSERT_TRUE(Replace(file, kNew));

        // getxattr adds no terminator and returns the length, here 13 of the 64 bytes, so the
        // value is cut to that before it is compared.
        std::string value(64, '\0');
        const ssize_t length = getxattr(file.c_str(), kAttribute, value.data(), value.size());
        ASSERT_GE(length, 0) << "the attribute is gone";
        EXPECT_EQ(value.substr(0, std::size_t(length)), kValue);
        EXPECT_EQ(ReadFileBytes(file), kNew);
        if (c.names == 2) {
            // A rename would put a new inode under one name and leave the other on the old file
            // with the old content.
            EXPECT_EQ(StatusOf(file).st_ino, StatusOf(other).st_ino) << "the names were parted";
            EXPECT_EQ(ReadFileBytes(other), kNew);
        }
        // One or two entries, as many as the row gave the file, so nothing staged is left over.
        EXPECT_EQ(folder.Entries().size(), std::size_t(c.names));
    }
}

// In a child process, so that what it denies ends with it: whether the
// check held there.
bool InChild(bool withoutUnnamedFiles, const std::function<void()>& check) {
    const pid_t child = fork();
    if (child == 0) {
        if (withoutUnnamedFiles && !DenyUnnamedFiles()) _exit(3);
        check();
        // Failures are recorded in the child's own copy of gtest's state, so only the exit status
        // can tell the parent about them.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child could not record this where the parent would see it, so it reports 3 and the
    // failure is added here.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) ADD_FAILURE() << "no filter against unnamed files";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The staged name adds to the target's: a name that just fits is staged
// under a short one, and one that cannot fit is refused before anything
// is written, not at the commit.
TEST(FileReplacement, ANameNearTheLimitIsWrittenAndOneOverItRefusedAtTheBeginning) {
    for (const StagingCase& c : kStagings) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        // Linux allows 255 bytes in a name. 246 and ".wav" make 250, which fits alone but not with
        // more than five characters added; 252 and ".wav" make 256, one too many.
        const fs::path nearLimit = folder / (std::string(246, 'n') + ".wav");
        const fs::path overLimit = folder / (std::string(252, 'o') + ".wav");
        // The child's files stay on disk after it ends, so the parent can check them below.
        const bool heldInTheChild = InChild(c.withoutUnnamedFiles, [&] {
            std::string error;
            EXPECT_TRUE(Replace(nearLimit, kNew, &error)) << error;
            FileReplacement refused(overLimit.string());
            EXPECT_FALSE(refused.Begin());
            EXPECT_NE(refused.error().find("too long"), std::string::npos) << refused.error();
        });
        EXPECT_TRUE(heldInTheChild);
        EXPECT_EQ(ReadFileBytes(nearLimit), kNew);
        // The refused name has left nothing, neither under itself nor under a staged name.
        EXPECT_EQ(folder.Entries(), std::set<std::string>{nearLimit.filename()});
    }
}

// One line more, read and written back under the replacement's lock.
void AppendLine(const fs::path& file, const std::string& line) {
    // Has to come before the read. Otherwise two writers could read the same old content, and the
    // later commit would drop the other's line.
    FileReplacement replacement(file.string());
    std::error_code missing;
    // A file not yet there counts as empty, so whichever writer comes first makes it. With the
    // error code, exists reports trouble there and does not throw.
    const std::string old = fs::exists(file, missing) ? ReadFileBytes(file) : "";
    ASSERT_TRUE(ReplaceFileContents(replacement, old + line + "\n")) << replacement.error();
}

void AppendLines(const fs::path& file, int writer, int lines) {
    // Writer 3's eighteenth line is "3.17", so no two lines are alike.
    for (int i = 0; i < lines; ++i) AppendLine(file, std::to_string(writer) + "." + std::to_string(i));
}

void InThreads(int writers, const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    // Each thread gets its own copy of work, but what work refers to belongs to the caller. It
    // stays alive because all threads are joined before returning.
    for (int w = 0; w < writers; ++w) threads.emplace_back(work, w);
    for (std::thread& thread : threads) thread.join();
}

// Each child as nobody when the test runs as root: then, as for any other
// user, a folder without read permission cannot be opened.
void InProcessesOf(bool nobody, int writers, const std::function<void(int)>& work) {
    std::vector<pid_t> children;
    // All children are started before the first is waited for; waiting inside this loop would run
    // them one after another.
    for (int w = 0; w < writers; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            if (nobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
            // fork copies the failures the parent has already recorded, and those are not this
            // child's doing.
            const bool failedBefore = testing::Test::HasFailure();
            work(w);
            _exit(testing::Test::HasFailure() && !failedBefore ? 1 : 0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// ConcurrencyCase holds a plain function pointer, which cannot carry the flag, so each choice gets
// a function of its own with InThreads' signature.
void InProcesses(int writers, const std::function<void(int)>& work) { InProcessesOf(false, writers, work); }
void InProcessesOfNobody(int writers, const std::function<void(int)>& work) { InProcessesOf(true, writers, work); }

struct ConcurrencyCase {
    const char* name;
    void (*run)(int writers, const std::function<void(int)>& work);
    bool fileExistsAtFirst;
    mode_t folderMode;  // 0: as made
};

// 0333 lets a user make and reach names in the folder but not read it. Root would not notice the
// difference, hence the row's processes of nobody.
const ConcurrencyCase kConcurrencyCases[] = {
    {"threads, on an existing file", InThreads, true, 0},
    {"threads, the first making the file", InThreads, false, 0},
    {"processes, on an existing file", InProcesses, true, 0},
    {"processes, the first making the file", InProcesses, false, 0},
    {"processes, the first making the file in a folder they may write but not list", InProcessesOfNobody, false,
     0333},
};

TEST(FileReplacement, ConcurrentReadModifyWritesLoseNothing) {
    // 8 writers with 40 lines each must give 320. Every update lost to another writer makes the
    // count smaller.
    constexpr int kWriters = 8, kLines = 40;
    for (const ConcurrencyCase& c : kConcurrencyCases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        const fs::path file = folder / "log.txt";
        // Starts empty, so every line counted later comes from a writer.
        if (c.fileExistsAtFirst) WriteFileBytes(file, "");
        if (c.folderMode != 0) {
            ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
        }
        c.run(kWriters, [&](int writer) { AppendLines(file, writer, kLines); });
        // Listing the folder needs the read permission that 0333 withholds.
        chmod(folder.path().c_str(), 0700);
        const std::string lines = ReadFileBytes(file);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), kWriters * kLines);
        EXPECT_EQ(folder.Entries(), std::set<std::string>{"log.txt"});
    }
}

// firstLock says from when the first writer holds its lock, and secondFile names what the other
// process saves in the meantime.
struct IndependenceCase {
    const char* name;
    FileReplacement::Lock firstLock;
    const char* secondFile;
};

// A writer that holds the lock of one file keeps no other file waiting,
// and a writer of a whole content holds none until its commit.
const IndependenceCase kIndependenceCases[] = {
    {"a new file beside a new file being saved", FileReplacement::Lock::FromNow, "second.ini"},
    {"the file of an output not yet at its commit", FileReplacement::Lock::ForCommit, "first.wav"},
};

// The other save runs in a child process, which an alarm ends if it waits.
TEST(FileReplacement, AWriterWaitsOnlyForWhatItShares) {
    // In seconds. The alarm's signal ends a waiting child, which then has not exited by itself and
    // fails the WIFEXITED check.
    constexpr unsigned kLongerThanAnySave = 20;
    for (const IndependenceCase& c : kIndependenceCases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        FileReplacement first((folder / "first.wav").string(), c.firstLock);
        ASSERT_TRUE(first.Begin()) << first.error();
        ASSERT_TRUE(first.Write(kOld));

        const pid_t child = fork();
        if (child == 0) {
            alarm(kLongerThanAnySave);
            // _exit runs no destructors, so the child's copy of first does not clean up what the
            // parent is still using.
            _exit(Replace(folder / c.secondFile, kNew) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other save waited, or failed";
        // In the second row the child has saved first.wav by now, and this later commit replaces
        // it, so both rows end with kOld there.
        ASSERT_TRUE(first.Commit()) << first.error();
        EXPECT_EQ(ReadFileBytes(folder / "first.wav"), kOld);
    }
}

}  // namespace
