// process IN... --output-dir DIR on a folder of small generated files, by
// the number of files processed at once: the wall time should fall with
// --jobs up to the processors free, and the files per second rise.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/commands.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 32;
constexpr int kRate = 44100;
constexpr int kSeconds = 4;

// A stereo float WAV of a slow sweep, different in each file.
void WriteInput(const fs::path& path, int seed) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
    std::vector<float> frames(2 * kRate * kSeconds);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.5f * float(std::sin(double(i) * (0.01 + 0.001 * seed)));
    sf_writef_float(file, frames.data(), kRate * kSeconds);
    sf_close(file);
}

class BatchFolder {
public:
    BatchFolder() : root_(fs::temp_directory_path() / ("tremolo-batch-bench-" + std::to_string(getpid()))) {
        fs::create_directories(root_ / "out");
        for (int i = 0; i < kFiles; ++i) {
            inputs_.push_back((root_ / ("in" + std::to_string(i) + ".wav")).string());
            WriteInput(inputs_.back(), i);
        }
    }
    ~BatchFolder() { fs::remove_all(root_); }
    const std::vector<std::string>& inputs() const { return inputs_; }
    std::string out() const { return (root_ / "out").string(); }

private:
    fs::path root_;
    std::vector<std::string> inputs_;
};

void BM_Batch(benchmark::State& state) {
    static const BatchFolder folder;
    const std::string jobs = std::to_string(state.range(0));
    std::vector<std::string_view> arguments{"process"};
    for (const std::string& input : folder.inputs()) arguments.push_back(input);
    const std::string out = folder.out();
    for (const std::string_view option : {std::string_view("--output-dir"), std::string_view(out),
                                          std::string_view("--jobs"), std::string_view(jobs), std::string_view("-q")})
        arguments.push_back(option);
    const Options options = ParseCommandLine(arguments);
    for (auto _ : state) RunCommand(options);
    state.counters["files/s"] = benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Batch)->ArgName("jobs")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
