// A JACK server of the test's own on the dummy driver, under a name no
// system server has, with programs (jalv, jack_transport) and two clients of
// the test in it: a source of constant 1 into the plug-in, and a recorder of
// what comes back, which also rolls, loops and stops the transport.
#pragma once

#include <jack/jack.h>
#include <jack/transport.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A program in the background whose standard input the test writes, with
// its output in a file of the test's. One that `endsWithInput` (jalv,
// jack_transport) is given a few seconds to end once its input closes;
// then, or at once for another (jackd), a signal ends it.
class BackgroundProgram {
public:
    BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::filesystem::path& log,
                      bool endsWithInput = true);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    void Send(const std::string& line);
    bool Running();
    std::string Log() const;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::filesystem::path log_;
    bool endsWithInput_;
};

inline constexpr uint32_t kJackRate = 48000;
inline constexpr uint32_t kJackPeriod = 256;

// What the recorder heard while the transport rolled: each cycle's transport
// frame, and the plug-in's output, channel by channel.
struct Recording {
    struct Cycle {
        jack_nframes_t frame;
        std::size_t at;  // the cycle's first sample in `channels`
        bool rolling;
    };
    std::vector<Cycle> cycles;
    std::vector<std::vector<float>> channels;
    // The song's position in beats that the master gave at the first cycle,
    // to its ticks' resolution, as jalv passes it on.
    double firstBeats = 0;
};

// The two clients. Every wait ends after a few seconds with a failure.
class TransportProbe {
public:
    TransportProbe(const std::string& server, uint32_t channels);
    ~TransportProbe();
    TransportProbe(const TransportProbe&) = delete;
    TransportProbe& operator=(const TransportProbe&) = delete;

    // Source into the plug-in's inputs, its outputs into the recorder.
    bool ConnectAround(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
    // Runs the server's cycles as fast as they are done, as an export does.
    bool Freewheel(bool on);

    // With the transport stopped: goes to `frame` and waits until the master
    // reports `bpm` there.
    bool StandAt(jack_nframes_t frame, double bpm);
    // Rolls from where it stands until the cycle that reaches `stopAt` has
    // been heard; a loop, if given, jumps back to its start at the end of
    // the cycle that reaches its end, `loops` times.
    struct Loop {
        jack_nframes_t end, start;
        int times;
    };
    std::optional<Recording> Roll(jack_nframes_t stopAt, std::optional<Loop> loop = std::nullopt);

private:
    static int SourceCycle(jack_nframes_t frames, void* self);
    static int RecorderCycle(jack_nframes_t frames, void* self);
    void Record(jack_nframes_t frames, const jack_position_t& position, bool rolling);

    uint32_t channelCount_;
    jack_client_t* source_ = nullptr;
    jack_client_t* recorder_ = nullptr;
    std::vector<jack_port_t*> sourcePorts_, recorderPorts_;
    // Written by the recorder's cycle, read by the test.
    std::atomic<uint32_t> cycles_{0};
    std::atomic<jack_nframes_t> standingFrame_{0};
    std::atomic<bool> rolling_{false};
    std::atomic<double> bpm_{0.0};
    // The plan: set by the test while nothing is recorded.
    std::atomic<bool> recording_{false};
    jack_nframes_t stopAt_ = 0;
    std::optional<Loop> loop_;
    int loopsLeft_ = 0;
    bool jumpAsked_ = false;
    bool heardRolling_ = false;
    Recording heard_;
};

// A client of the named server under exactly `name`, or null.
jack_client_t* OpenClient(const std::string& name, const std::string& server);

// Connects `from` to `to`, true also when an earlier try did. The server
// refuses ports of a client that has not yet activated: callers retry.
bool Connected(jack_client_t* client, const std::string& from, const std::string& to);

// Polls `done` every millisecond for at most `limit`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// jackd on the dummy driver at kJackRate in periods of kJackPeriod, without
// real-time scheduling, under a name of this process's own.
class JackServer {
public:
    JackServer(const std::string& jackd, const std::filesystem::path& folder);
    const std::string& Name() const { return name_; }
    // True once a client can connect.
    bool Ready() const { return ready_; }
    std::string Log() const { return program_.Log(); }

private:
    std::string name_;
    BackgroundProgram program_;
    bool ready_ = false;
};
