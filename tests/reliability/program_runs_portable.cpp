/*
 * Spawns all the commands in one pass and reaps them in a second, so they overlap while the codes
 * keep command order.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/reliability/program_runs.h"

extern char** environ;

std::string ProgramBeside(const std::string& name) {
    char path[4096];
    // readlink adds no terminator, so its return value sets the length; on failure the folder is
    // empty and the bare name is returned.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string program(path, length > 0 ? std::size_t(length) : 0);
    return program.substr(0, program.rfind('/') + 1) + name;
}

std::vector<int> RunAtOnce(const std::vector<std::vector<std::string>>& commands) {
    std::vector<pid_t> children;
    for (const std::vector<std::string>& command : commands) {
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t child = -1;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) child = -1;
        children.push_back(child);
    }
    std::vector<int> codes;
    for (const pid_t child : children) {
        int status = 0;
        // The child > 0 test comes first because waitpid(-1) would reap some other child and lose
        // its code.
        const bool ended = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
        codes.push_back(ended ? WEXITSTATUS(status) : -1);
    }
    return codes;
}
