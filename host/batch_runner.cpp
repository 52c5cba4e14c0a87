#include "host/batch_runner.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "host/host_error.h"

namespace fs = std::filesystem;

unsigned ProcessorCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string BatchOutputPath(const std::string& input, const std::string& folder, std::string_view extension) {
    fs::path name = fs::path(input).filename();
    if (!extension.empty()) name.replace_extension(std::string(extension));
    return (fs::path(folder) / name).string();
}

void RefuseSharedOutputNames(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    std::map<std::string, std::size_t> taken;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto [first, fresh] = taken.emplace(outputs[i], i);
        if (!fresh)
            throw UsageError(inputs[first->second] + " and " + inputs[i] + " would both be written to " + outputs[i] +
                             "; process them in two runs");
    }
}

void RunOnThreads(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto takeTurns = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(jobs, 1u), count) - (count > 0 ? 1 : 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(takeTurns);
        } catch (const std::system_error&) {
            break;  // the threads that did start share the rest
        }
    }
    takeTurns();
    for (std::thread& thread : threads) thread.join();
}
