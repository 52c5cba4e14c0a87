#include "tests/reliability/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

void ExecQuietly(const std::vector<std::string>& arguments, int kept) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int quiet = open("/dev/null", O_WRONLY);
    for (const int output : {STDOUT_FILENO, STDERR_FILENO})
        if (output != kept) dup2(quiet, output);
    execv(argv[0], argv.data());
    _exit(127);
}

// The error output comes through a pipe, which no file-size limit reaches.
ProgramRun RunProgram(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        if (fileSizeLimit) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        dup2(pipeEnds[1], STDERR_FILENO);
        ExecQuietly(arguments, STDERR_FILENO);
    }
    close(pipeEnds[1]);
    ProgramRun run;
    char chunk[512];
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) run.err.append(chunk, std::size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
