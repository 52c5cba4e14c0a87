// tremolo-host: loads the plug-in library and drives it through its exports.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/commands.h"
#include "host/host_error.h"

namespace {

constexpr int kRunFailed = 1;
constexpr int kBadCommandLine = 2;

// Some library messages span lines; the report is always exactly one.
void Report(std::string message) {
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "tremolo-host: %s\n", message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        RunCommand(ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc)));
        return 0;
    } catch (const UsageError& error) {
        Report(error.what());
        return kBadCommandLine;
    } catch (const std::bad_alloc&) {
        Report("out of memory");
        return kRunFailed;
    } catch (const std::exception& error) {
        Report(error.what());
        return kRunFailed;
    }
}
