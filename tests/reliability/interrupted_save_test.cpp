// Saves that do not finish. tremolo-host saves a preset into each of its
// three files (the INI file through the plug-in's SavePreset, the registry
// and XML files through its own staged output) and is killed with SIGKILL
// before each system call it makes while saving, one run per call: the
// file is then always the old one or the new one, byte for byte, never a
// mix and never empty. A disk that fills up (a file-size limit) gives an
// error naming the file and keeps the old one; so does an audio input
// that is no sound file. A run stopped by SIGTERM or SIGHUP at any system
// call of its output's commit leaves the whole output or none, and nothing
// beside it, where the file system has unnamed files and where it has not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/reliability/child_process.h"
#include "tests/reliability/save_cases.h"
#include "tests/support/no_unnamed_files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFailed = 1;
constexpr std::size_t kMaxKillPoints = 10000;

std::vector<std::string> InFolder(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    return Joined({TREMOLO_HOST_PATH}, InScratch(folder, arguments));
}

// Up to 4096 bytes of a zero-terminated text in the traced process.
std::string PeekText(pid_t child, unsigned long long address) {
    std::string text;
    while (text.size() < 4096) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, child, address + text.size(), nullptr);
        if (errno != 0) break;
        const char* bytes = reinterpret_cast<const char*>(&word);
        for (std::size_t i = 0; i < sizeof word; ++i) {
            if (bytes[i] == 0) return text;
            text.push_back(bytes[i]);
        }
    }
    return text;
}

// The path a system call names, for the calls that take one.
std::optional<std::string> PathArgument(pid_t child, const user_regs_struct& regs) {
    switch (regs.orig_rax) {
        case __NR_openat:
        case __NR_newfstatat:
        case __NR_renameat:
        case __NR_renameat2:
        case __NR_unlinkat: return PeekText(child, regs.rsi);
        case __NR_open:
        case __NR_stat:
        case __NR_lstat:
        case __NR_rename:
        case __NR_unlink: return PeekText(child, regs.rdi);
        default: return std::nullopt;
    }
}

struct TracedRun {
    bool killed = false;
    std::size_t systemCalls = 0;  // entered before the end or the kill
    std::size_t firstInFolder = 0;  // the first that named the folder, from 1; 0: none
    std::size_t firstLock = 0;      // the first flock, from 1; 0: none
};

struct TraceOptions {
    int signal = SIGKILL;  // any other is sent and the program traced on to its end
    bool withoutUnnamedFiles = false;
};

// Runs the program under ptrace, counting its system calls, and sends it
// the signal as it enters call number killAt (from 1; 0: never).
TracedRun Trace(const std::vector<std::string>& arguments, const std::string& folder, std::size_t killAt,
                TraceOptions options = {}) {
    const pid_t child = fork();
    if (child == 0) {
        if (options.withoutUnnamedFiles && !DenyUnnamedFiles()) _exit(126);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ExecQuietly(arguments);
    }
    TracedRun run;
    int status = 0;
    waitpid(child, &status, 0);  // stopped at the exec
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool entering = true;
    int pendingSignal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(intptr_t(pendingSignal)));
        pendingSignal = 0;
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) return run;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pendingSignal = WSTOPSIG(status);
            continue;
        }
        if (entering) {
            ++run.systemCalls;
            if (run.firstLock == 0) {
                user_regs_struct regs{};
                ptrace(PTRACE_GETREGS, child, nullptr, &regs);
                if (regs.orig_rax == __NR_flock) run.firstLock = run.systemCalls;
            }
            if (run.firstInFolder == 0) {
                user_regs_struct regs{};
                ptrace(PTRACE_GETREGS, child, nullptr, &regs);
                const std::optional<std::string> path = PathArgument(child, regs);
                if (path && path->starts_with(folder)) run.firstInFolder = run.systemCalls;
            }
            if (run.systemCalls == killAt) {
                kill(child, options.signal);
                run.killed = true;
                if (options.signal != SIGKILL) continue;
                waitpid(child, &status, 0);
                return run;
            }
        }
        entering = !entering;
    }
}

// Old and new content of a case's file, and the folder to run it in.
struct SaveScene {
    explicit SaveScene(const SaveCase& c) : save(c) {}
    const SaveCase& save;
    ScratchFolder folder;
    fs::path file = folder / save.file;
    std::vector<std::string> arguments = InFolder(folder, save.arguments);

    void Reset() {
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
        WriteFileBytes(file, save.oldContent);
    }
    // What an unhindered save gives.
    std::string NewContent() {
        Reset();
        const TracedRun run = Trace(arguments, folder.path().string(), 0);
        EXPECT_FALSE(run.killed);
        return ReadFileBytes(file);
    }
};

TEST(InterruptedSave, KilledBeforeAnySystemCallOfTheSaveTheFileIsOldOrNew) {
    for (const SaveCase& save : kSaveCases) {
        SCOPED_TRACE(save.name);
        SaveScene scene(save);
        const std::string newContent = scene.NewContent();
        ASSERT_NE(newContent, save.oldContent) << "the save changes nothing";
        scene.Reset();
        const TracedRun whole = Trace(scene.arguments, scene.folder.path().string(), 0);
        ASSERT_NE(whole.firstInFolder, 0u) << "the save never touched its folder";
        // Until a run outlives its kill point: under the sanitizers the
        // number of calls differs a little from run to run.
        std::size_t old = 0, renewed = 0, leftovers = 0;
        for (std::size_t killAt = whole.firstInFolder; killAt < whole.firstInFolder + kMaxKillPoints; ++killAt) {
            scene.Reset();
            const bool killed = Trace(scene.arguments, scene.folder.path().string(), killAt).killed;
            const std::string content = ReadFileBytes(scene.file);
            ASSERT_TRUE(content == save.oldContent || content == newContent) << "killed at call " << killAt;
            if (!killed) break;
            (content == newContent ? renewed : old)++;
            leftovers += scene.folder.Entries().size() > 1;
        }
        EXPECT_GT(old, 0u);
        EXPECT_GT(renewed, 0u);
        std::cout << "interrupted save, " << save.name << ": " << old + renewed << " kill points, " << old
                  << " left the old file, " << renewed << " the new one, " << leftovers
                  << " left a temporary beside it\n";
    }
}

TEST(FullDisk, ASaveThatCannotBeWrittenIsAnErrorNamingTheFileAndKeepsTheOldOne) {
    for (const SaveCase& save : kSaveCases) {
        SCOPED_TRACE(save.name);
        SaveScene scene(save);
        scene.Reset();
        const ProgramRun run = RunProgram(scene.arguments, 16);
        EXPECT_EQ(run.exitCode, kRunFailed);
        EXPECT_NE(run.err.find(scene.file.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << "the line says why: " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadFileBytes(scene.file), save.oldContent);
        EXPECT_EQ(scene.folder.Entries(), std::set<std::string>{save.file}) << "a temporary was left";
    }
}

// An output that cannot be finished leaves no file under its name either.
TEST(FullDisk, ProcessingThatCannotWriteItsOutputLeavesNone) {
    const ScratchFolder folder;
    fs::copy_file(TREMOLO_EXAMPLES_DIR "/test-signal.wav", folder / "in.wav");
    const ProgramRun run =
        RunProgram({TREMOLO_HOST_PATH, "process", (folder / "in.wav").string(), (folder / "out.wav").string()}, 4096);
    EXPECT_EQ(run.exitCode, kRunFailed);
    EXPECT_NE(run.err.find("out.wav"), std::string::npos) << run.err;
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"in.wav"});
}

// From the last calls of the run, before the commit's lock, to the end: a
// signal at each system call in turn, SIGTERM and SIGHUP by turns.
TEST(InterruptedCommit, AStoppedRunLeavesTheWholeOutputOrNoneAndNothingBeside) {
    constexpr std::size_t kCallsBeforeTheLock = 20;
    for (const StagingCase& c : kStagings) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        fs::copy_file(TREMOLO_EXAMPLES_DIR "/test-signal.wav", folder / "in.wav");
        const fs::path output = folder / "out.wav";
        const std::vector<std::string> arguments = {TREMOLO_HOST_PATH, "process", (folder / "in.wav").string(),
                                                    output.string()};
        const TracedRun whole = Trace(arguments, folder.path().string(), 0, {SIGKILL, c.withoutUnnamedFiles});
        ASSERT_NE(whole.firstLock, 0u) << "the commit took no lock";
        const std::string expected = ReadFileBytes(output);
        ASSERT_FALSE(expected.empty());
        std::size_t wholeOutputs = 0, none = 0;
        for (std::size_t stopAt = whole.firstLock - kCallsBeforeTheLock; stopAt < whole.firstLock + kMaxKillPoints;
             ++stopAt) {
            for (const std::string& name : folder.Entries())
                if (name != "in.wav") fs::remove(folder / name);
            const TraceOptions options{stopAt % 2 ? SIGTERM : SIGHUP, c.withoutUnnamedFiles};
            const bool stopped = Trace(arguments, folder.path().string(), stopAt, options).killed;
            if (!stopped) break;
            SCOPED_TRACE("stopped at call " + std::to_string(stopAt));
            const bool written = fs::exists(output);
            const std::set<std::string> left =
                written ? std::set<std::string>{"in.wav", "out.wav"} : std::set<std::string>{"in.wav"};
            EXPECT_EQ(folder.Entries(), left);
            EXPECT_TRUE(!written || ReadFileBytes(output) == expected) << "a part of the output";
            (written ? wholeOutputs : none)++;
        }
        EXPECT_GT(wholeOutputs, 0u);
        EXPECT_GT(none, 0u);
        std::cout << "stopped commit, " << c.name << ": " << wholeOutputs + none << " stop points, " << none
                  << " left no output, " << wholeOutputs << " the whole one\n";
    }
}

}  // namespace
