// Our writer's Commit replaces the whole file or leaves it as it was, and
// leaves no temporary file behind either way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/profile_store.h"
#include "tests/platform/profile/scratch_files.h"

using tremolo::platform::ProfileWriter;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr const char* kOldContent = "[S]\r\nk=old\r\n";
constexpr const char16_t* kNewValue = u"a value that makes the file larger than before";

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool NoFault() { return true; }

// Root writes through any permission bits; the committing child gives up
// root's rights so that the folder's and the file's bits count.
bool DropRootRights() { return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0); }

// A full disk, as far as the child can tell: no file grows past 8 bytes.
bool FillDisk() {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

struct Fault {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    std::uintmax_t fileSize;  // 0: the old content's own size
    bool (*setUpInChild)();
};

const Fault kFaults[] = {
    {"the folder cannot be written", 0555, 0666, 0, DropRootRights},
    {"the file is read-only", 0777, 0444, 0, DropRootRights},
    {"the file cannot be read", 0777, 0200, 0, DropRootRights},
    {"the disk is full", 0755, 0644, 0, FillDisk},
    {"the file is too large to read", 0755, 0644, std::uintmax_t(17) << 20, NoFault},
};

// Commits in a child process, so that the fault ends with it. nullopt when
// the child could not set the fault up.
std::optional<bool> CommitUnder(ProfileWriter& writer, bool (*setUpFault)()) {
    const pid_t child = fork();
    if (child == 0) _exit(!setUpFault() ? 2 : writer.Commit() ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

TEST(ProfileWriterCommit, LeavesTheOldFileWhenItCannotReplaceIt) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        const ScratchFolder folder;
        const fs::path file = folder.path() / "preset.ini";
        WriteFileBytes(file, kOldContent);
        if (fault.fileSize != 0) fs::resize_file(file, fault.fileSize);
        const std::string old = ReadFileBytes(file);
        ASSERT_EQ(chmod(file.c_str(), fault.fileMode), 0);
        ASSERT_EQ(chmod(folder.path().c_str(), fault.folderMode), 0);
        ProfileWriter writer(file.u16string().c_str());
        writer.WriteString(u"S", u"k", kNewValue);
        const std::optional<bool> committed = CommitUnder(writer, fault.setUpInChild);
        chmod(folder.path().c_str(), 0700);
        chmod(file.c_str(), 0600);
        ASSERT_TRUE(committed.has_value()) << "the fault could not be set up";
        EXPECT_FALSE(*committed);
        EXPECT_TRUE(ReadFileBytes(file) == old) << "the old file changed";
        EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"preset.ini"});
    }
}

TEST(ProfileWriterCommit, ReplacesTheFileKeepingItsPermissions) {
    const ScratchFolder folder;
    const fs::path file = folder.path() / "preset.ini";
    WriteFileBytes(file, kOldContent);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ProfileWriter writer(file.u16string().c_str());
    writer.WriteString(u"S", u"k", u"new");
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=new\r\n");
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"preset.ini"});
}

TEST(ProfileWriterCommit, EditsTheTargetOfALinkAndKeepsTheLink) {
    const ScratchFolder folder;
    const fs::path target = folder.path() / "target.ini";
    const fs::path link = folder.path() / "link.ini";
    WriteFileBytes(target, kOldContent);
    fs::create_symlink(target.filename(), link);
    ProfileWriter writer(link.u16string().c_str());
    writer.WriteString(u"S", u"k", u"new");
    ASSERT_TRUE(writer.Commit());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), "[S]\r\nk=new\r\n");
    EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"link.ini", "target.ini"}));
}

}  // namespace
