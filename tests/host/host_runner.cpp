#include "tests/host/host_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

// An unnamed file the child writes one of its streams into.
class CaptureFile {
public:
    CaptureFile() : file_(std::tmpfile()) {
        if (!file_) throw std::runtime_error("cannot create a capture file");
    }
    int fd() const { return fileno(file_.get()); }
    std::string Contents() const {
        std::rewind(file_.get());
        std::string text;
        for (int c; (c = std::fgetc(file_.get())) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

private:
    struct Closer {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<FILE, Closer> file_;
};

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The test's own environment with `overrides` ("NAME=value") in place.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string name = NameOf(*entry);
        if (std::none_of(overrides.begin(), overrides.end(), [&](const std::string& o) { return NameOf(o) == name; }))
            entries.emplace_back(*entry);
    }
    entries.insert(entries.end(), overrides.begin(), overrides.end());
    return entries;
}

std::vector<char*> NullTerminated(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, int outFd, int errFd,
            const std::string& folder = "", const std::vector<std::string>& environment = {}, int inFd = -1) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = NullTerminated(words);
    std::vector<std::string> entries = EnvironmentWith(environment);
    std::vector<char*> envp = NullTerminated(entries);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inFd < 0)
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, inFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + words[0]);
    return pid;
}

HostRun Wait(pid_t pid) {
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("lost the child process");
    HostRun run;
    run.peakKib = usage.ru_maxrss;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// Until every writer has closed the terminal, which for a pty reads as EIO;
// `seen` is told of the text so far after each read.
template <typename Seen>
std::string ReadUntilClosed(int fd, Seen seen) {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
        seen(text);
    }
    return text;
}

HostRun RunCaptured(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                    const std::vector<std::string>& environment) {
    const CaptureFile out, err;
    HostRun run = Wait(Spawn(program, arguments, out.fd(), err.fd(), folder, environment));
    run.out = out.Contents();
    run.err = err.Contents();
    return run;
}

}  // namespace

HostRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
    return RunCaptured(program, arguments, "", environment);
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, int inFd, int outFd) {
    return Spawn(program, arguments, outFd, outFd, "", environment, inFd);
}

HostRun RunHost(const std::vector<std::string>& arguments, const std::string& folder) {
    return RunCaptured(TREMOLO_HOST_PATH, arguments, folder, {});
}

HostRun RunHostOnTerminal(const std::vector<std::string>& arguments, int signalOnProgress) {
    int controller = -1, terminal = -1;
    if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    fcntl(controller, F_SETFD, FD_CLOEXEC);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    const CaptureFile out;
    const pid_t pid = Spawn(TREMOLO_HOST_PATH, arguments, out.fd(), terminal);
    close(terminal);
    bool signalled = false;
    const std::string shown = ReadUntilClosed(controller, [&](const std::string& text) {
        if (signalOnProgress == 0 || signalled || text.find("processing [") == std::string::npos) return;
        kill(pid, signalOnProgress);
        signalled = true;
    });
    close(controller);
    HostRun run = Wait(pid);
    run.out = out.Contents();
    run.err = shown;
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}
