/*
 * Runs child programs on pipes and log files, brings up a JACK server as one of them, and drives
 * that server's transport from two clients. The server is polled with short-lived clients until
 * one opens. After that the test thread and the recorder's process callback work in turns: Roll
 * writes a plan and raises recording_, the callback stores cycles and steers the transport, then
 * lowers the flag, and Roll hands the result back. StandAt comes before Roll, because a roll
 * starts from wherever the transport stands.
 */
#include "tests/lv2/jack_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "tests/host/host_runner.h"

namespace {

// Used twice by Roll: as its longest wait by the clock, and as the length of audio it reserves
// room for.
constexpr std::chrono::seconds kLongestRoll{20};

// Ends the child: on its own once its input is closed, else by a signal.
void Reap(pid_t pid, bool endsWithInput) {
    // Here 0 stands for a wait without a signal. Each step gets three seconds, so a child that
    // ends with its input has up to nine, another up to six.
    for (const int signal : {0, SIGTERM, SIGKILL}) {
        if (signal == 0 && !endsWithInput) continue;
        if (signal != 0) kill(pid, signal);
        int status = 0;
        // WNOHANG lets the time limit hold while the child still runs. A match also reaps the
        // child, so no zombie stays behind.
        if (WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(3))) return;
    }
}

}  // namespace

jack_client_t* OpenClient(const std::string& name, const std::string& server) {
    jack_status_t status{};
    const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName);
    return jack_client_open(name.c_str(), options, &status, server.c_str());
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so it is tried at least once however short the
    // limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

BackgroundProgram::BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment, const std::filesystem::path& log,
                                     bool endsWithInput)
    : log_(log), endsWithInput_(endsWithInput) {
    int ends[2];
    // Close-on-exec keeps the write end out of programs started later: a copy held there would
    // keep this input open after the destructor closes it.
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) throw std::runtime_error("cannot open " + log.string());
    try {
        pid_ = StartProgram(program, arguments, environment, ends[0], out);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the descriptors are closed
        // by hand.
        close(ends[0]);
        close(ends[1]);
        close(out);
        throw;
    }
    close(ends[0]);
    close(out);
    input_ = ends[1];
}

BackgroundProgram::~BackgroundProgram() {
    // Closing comes first, since the end of input is what Reap's first wait counts on.
    close(input_);
    // After Running has reaped the child pid_ is -1, and kill with -1 would signal every process
    // this one may signal.
    if (pid_ > 0) Reap(pid_, endsWithInput_);
}

void BackgroundProgram::Send(const std::string& line) {
    const std::string text = line + "\n";
    // A program that has gone shows in its log; the write only fails.
    const sighandler_t before = signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] const ssize_t written = write(input_, text.data(), text.size());
    signal(SIGPIPE, before);
}

// Asks without blocking, but changes state: once the child is reaped, later calls and the
// destructor leave its old number alone.
bool BackgroundProgram::Running() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // reaped: its number is free again
    return pid_ > 0;
}

std::string BackgroundProgram::Log() const {
    std::ifstream file(log_);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// name_ must be declared before program_, whose arguments read it. The process number keeps test
// programs running side by side on separate servers.
JackServer::JackServer(const std::string& jackd, const std::filesystem::path& folder)
    : name_("tremolo-test-" + std::to_string(getpid())),
      program_(jackd,
               {"--no-realtime", "--name", name_, "-d", "dummy", "-r", std::to_string(kJackRate), "-p",
                std::to_string(kJackPeriod)},
               {}, folder / "jackd.log", false) {
    // libjack reports every refused connection while the server comes up;
    // the test reads the programs' logs instead.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    // A server that dies ends the wait early, so the second check of Running is what tells that
    // from success.
    ready_ = WaitFor([&] {
        jack_client_t* client = OpenClient("tremolo_probe_ready", name_);
        if (client != nullptr) jack_client_close(client);
        return client != nullptr || !program_.Running();
    }) && program_.Running();
}

TransportProbe::TransportProbe(const std::string& server, uint32_t channels)
    : channelCount_(channels),
      source_(OpenClient("tremolo_source", server)),
      recorder_(OpenClient("tremolo_recorder", server)) {
    if (source_ == nullptr || recorder_ == nullptr) {
        for (jack_client_t* client : {source_, recorder_})
            if (client != nullptr) jack_client_close(client);
        throw std::runtime_error("cannot open the test's clients");
    }
    for (uint32_t c = 0; c < channels; ++c) {
        const std::string name = std::to_string(c + 1);
        sourcePorts_.push_back(
            jack_port_register(source_, ("out_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
        recorderPorts_.push_back(
            jack_port_register(recorder_, ("in_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    }
    // Sized before activation, because the callbacks may run from then on, in a thread of
    // libjack's.
    heard_.channels.resize(channels);
    jack_set_process_callback(source_, SourceCycle, this);
    jack_set_process_callback(recorder_, RecorderCycle, this);
    if (jack_activate(source_) != 0 || jack_activate(recorder_) != 0)
        throw std::runtime_error("cannot activate the test's clients");
}

TransportProbe::~TransportProbe() {
    // Closing the clients ends their callbacks, which use this object, before its members are
    // destroyed.
    jack_client_close(recorder_);
    jack_client_close(source_);
}

bool TransportProbe::ConnectAround(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    bool connected = true;
    for (uint32_t c = 0; c < channelCount_; ++c) {
        // &= does not short-circuit, so one refused port does not keep the others from being
        // tried.
        connected &= Connected(source_, jack_port_name(sourcePorts_[c]), inputs[c]);
        connected &= Connected(recorder_, outputs[c], jack_port_name(recorderPorts_[c]));
    }
    return connected;
}

bool Connected(jack_client_t* client, const std::string& from, const std::string& to) {
    const int result = jack_connect(client, from.c_str(), to.c_str());
    return result == 0 || result == EEXIST;
}

bool TransportProbe::Freewheel(bool on) { return jack_set_freewheel(recorder_, on ? 1 : 0) == 0; }

int TransportProbe::SourceCycle(jack_nframes_t frames, void* self) {
    auto& probe = *static_cast<TransportProbe*>(self);
    for (jack_port_t* port : probe.sourcePorts_) {
        auto* samples = static_cast<float*>(jack_port_get_buffer(port, frames));
        std::fill_n(samples, frames, 1.0f);
    }
    return 0;
}

int TransportProbe::RecorderCycle(jack_nframes_t frames, void* self) {
    auto& probe = *static_cast<TransportProbe*>(self);
    jack_position_t position{};
    const bool rolling = jack_transport_query(probe.recorder_, &position) == JackTransportRolling;
    // Once rolling, every cycle is heard, a transport starting again after a
    // jump included.
    if (probe.recording_.load(std::memory_order_acquire)) {
        probe.heardRolling_ |= rolling;
        if (probe.heardRolling_) probe.Record(frames, position, rolling);
    }
    probe.bpm_.store((position.valid & JackPositionBBT) != 0 ? position.beats_per_minute : 0.0);
    probe.standingFrame_.store(position.frame);
    probe.rolling_.store(rolling);
    // Counted last, so whoever sees the new count also sees values at least as recent as this
    // cycle's.
    probe.cycles_.fetch_add(1);
    return 0;
}

// Only into the room reserved before the roll: no allocation in the cycle.
void TransportProbe::Record(jack_nframes_t frames, const jack_position_t& position, bool rolling) {
    // The first channel speaks for all: each has the same reserve and gets the same frames. When
    // the room is full, samples are dropped but the transport plan below goes on.
    std::vector<float>& first = heard_.channels.front();
    if (first.size() + frames <= first.capacity() && heard_.cycles.size() < heard_.cycles.capacity()) {
        // Bars and beats count from 1: bar 2, beat 3, tick 960 of 1920 in 4/4 gives 4 + 3 - 1 +
        // 0.5 = 6.5 beats.
        if (heard_.cycles.empty() && (position.valid & JackPositionBBT) != 0)
            heard_.firstBeats = (position.bar - 1) * position.beats_per_bar + position.beat - 1 +
                                position.tick / position.ticks_per_beat;
        // The size is read before the samples go in, so it is this cycle's offset in every
        // channel.
        heard_.cycles.push_back({position.frame, first.size(), rolling});
        for (uint32_t c = 0; c < channelCount_; ++c) {
            const auto* samples = static_cast<const float*>(jack_port_get_buffer(recorderPorts_[c], frames));
            heard_.channels[c].insert(heard_.channels[c].end(), samples, samples + frames);
        }
    }
    // A jump asked for shows only in a later cycle: until then the frames run on.
    if (jumpAsked_ && position.frame < loop_->end) jumpAsked_ = false;
    // Without this, cycles that run on past the loop's end would use up further loops or stop the
    // roll.
    if (jumpAsked_) return;
    const jack_nframes_t reached = position.frame + frames;
    // Loops go before the stop: with `stopAt` equal to the loop's end and two loops, the first two
    // arrivals jump and the third stops.
    if (loopsLeft_ > 0 && reached >= loop_->end) {
        jack_transport_locate(recorder_, loop_->start);
        --loopsLeft_;
        jumpAsked_ = true;
    } else if (reached >= stopAt_) {
        jack_transport_stop(recorder_);
        // The release makes heard_ visible to Roll, and later cycles no longer touch it.
        recording_.store(false, std::memory_order_release);
    }
}

bool TransportProbe::StandAt(jack_nframes_t frame, double bpm) {
    jack_transport_stop(recorder_);
    if (!WaitFor([&] { return !rolling_.load(); })) return false;
    // The master may take a new tempo only after the locate: it counts it
    // in at the next one.
    const auto there = [&] { return !rolling_.load() && standingFrame_.load() == frame && bpm_.load() == bpm; };
    bool arrived = false;
    // Up to 50 locates of 200 ms each, about ten seconds, each giving the master another chance to
    // take the tempo.
    for (int attempt = 0; attempt < 50 && !arrived; ++attempt) {
        jack_transport_locate(recorder_, frame);
        arrived = WaitFor(there, std::chrono::milliseconds(200));
    }
    if (!arrived) return false;
    // A few cycles more, so that the plug-in's host has passed the place on.
    const uint32_t seen = cycles_.load();
    return WaitFor([&] { return cycles_.load() >= seen + 4; });
}

std::optional<Recording> TransportProbe::Roll(jack_nframes_t stopAt, std::optional<Loop> loop) {
    // 20 s at 48000 is 960000 frames, which makes room for 3751 cycles of 256.
    const std::size_t longest = std::chrono::seconds(kLongestRoll).count() * kJackRate;
    heard_.cycles.clear();
    heard_.cycles.reserve(longest / kJackPeriod + 1);
    for (std::vector<float>& channel : heard_.channels) {
        channel.clear();
        channel.reserve(longest);
    }
    // These fields are not atomic: they are set while recording_ is false, and its release store
    // below passes them to the callback.
    stopAt_ = stopAt;
    loop_ = loop;
    loopsLeft_ = loop ? loop->times : 0;
    jumpAsked_ = false;
    heardRolling_ = false;
    recording_.store(true, std::memory_order_release);
    // Started only after the flag is up, so that the first rolling cycle is not missed.
    jack_transport_start(recorder_);
    if (!WaitFor([&] { return !recording_.load(std::memory_order_acquire); }, kLongestRoll)) {
        recording_.store(false);
        jack_transport_stop(recorder_);
        return std::nullopt;
    }
    return heard_;
}
