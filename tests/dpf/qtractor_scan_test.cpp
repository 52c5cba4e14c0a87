// The CLAP plug-ins in the plug-in scanner a DAW ships: Qtractor loads each
// module in its scanner process, creates and initialises the plug-in, and
// lists what it offers before a session may insert it. Its application needs
// an ALSA sequencer to start its engine, which containers lack, so the
// scanner is where Qtractor meets the plug-ins here. The test skips where
// Qtractor is not installed and under the sanitizers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/dpf/clap_host.h"
#include "tests/dpf/daw_reference.h"
#include "tests/host/host_runner.h"
#include "dpf/parameter_layout.h"

namespace {

// The scanner's line for the one plug-in of a module, asked for by the line
// "CLAP:<file>" on its standard input; empty when it lists none or several.
std::string ScannerLine(const std::string& module) {
    int request[2], reply[2];
    if (pipe(request) != 0) return "";
    if (pipe(reply) != 0) {
        close(request[0]);
        close(request[1]);
        return "";
    }
    // The request is far smaller than a pipe's buffer: written whole before
    // the scanner starts.
    const std::string line = "CLAP:" + module + "\n";
    const bool written = write(request[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(request[1]);
    const pid_t pid = written ? StartProgram(TREMOLO_QTRACTOR_SCANNER, {}, {}, request[0], reply[1]) : -1;
    close(request[0]);
    close(reply[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(reply[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(got));
    close(reply[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    std::vector<std::string> listed;
    for (const std::string& printed : Lines(output))
        if (printed.starts_with("CLAP|")) listed.push_back(printed);
    return listed.size() == 1 ? listed[0] : "";
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '|');) fields.push_back(field);
    return fields;
}

TEST(QtractorScanner, ListsEachClapPluginWithItsPortsAndParameters) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The scanner is not instrumented: it cannot load a module that is.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    if (std::string(TREMOLO_QTRACTOR_SCANNER).empty()) GTEST_SKIP() << "Qtractor's plug-in scanner is not installed";
    struct Case {
        int channels;
        const char* name;
    };
    for (const Case& c : {Case{1, "Tremolo Mono"}, Case{2, "Tremolo Stereo"}}) {
        SCOPED_TRACE(c.name);
        const std::string module = ClapModulePath(c.channels);
        const std::string line = ScannerLine(module);
        ASSERT_FALSE(line.empty()) << "Qtractor's scanner lists no single plug-in in " << module;
        // type|name|audio in:out|MIDI in:out|controls in:out|features|file|index|id
        const std::vector<std::string> fields = Fields(line);
        ASSERT_EQ(fields.size(), 9u) << line;
        const std::string audio = std::to_string(c.channels) + ":" + std::to_string(c.channels);
        EXPECT_EQ(fields[0], "CLAP");
        EXPECT_EQ(fields[1], c.name);
        EXPECT_EQ(fields[2], audio);
        EXPECT_EQ(fields[3], "0:0");
        // The controls the host sets, and the read-only ones the window shows.
        const uint32_t controls = DawParameterCount(VariantOf(c.channels)) - kDawOutputCount;
        EXPECT_EQ(fields[4], std::to_string(controls) + ":" + std::to_string(kDawOutputCount));
        EXPECT_NE(fields[5].find("GUI"), std::string::npos) << "the window is offered";
        EXPECT_EQ(fields[6], module);
        EXPECT_EQ(fields[7], "0");
    }
}

}  // namespace
