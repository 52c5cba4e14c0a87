/*
 * Drives a CLAP plug-in as a host does, through C function tables whose callbacks find their C++
 * object by a context pointer. A ClapModule opens the library and hands out its factory; a
 * ClapInstance creates and activates the first plug-in and feeds it audio; a ClapGui opens its
 * window. They must be destroyed in the reverse order, since each uses what the one before it
 * owns. Process gives each block its events and transport, and ProcessBlock advances steadyTime_,
 * from which the next transport is worked out.
 */
#include "tests/dpf/clap_host.h"

#include <clap/plugin-features.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/plugin_module.h"

namespace {

void NoRequest(const clap_host_t*) {}

using EventList = std::vector<clap_event_param_value_t>;

uint32_t EventCount(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->size());
}

// The header is the event's first member, so the plug-in can cast this pointer back to the whole
// event. It points into the vector, which must not change during the process call.
const clap_event_header_t* EventAt(const clap_input_events_t* list, uint32_t index) {
    return &(*static_cast<const EventList*>(list->ctx))[index].header;
}

// True tells the plug-in that its event was taken, though nothing is kept.
bool DropEvent(const clap_output_events_t*, const clap_event_header_t*) { return true; }

clap_event_param_value_t ParamEvent(uint32_t frame, clap_id id, double value) {
    clap_event_param_value_t event{};
    event.header = {sizeof event, frame, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    // In CLAP -1 stands for any note, port, channel or key, so the change applies to the parameter
    // as a whole.
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    return event;
}

}  // namespace

clap_event_transport_t RollingTransport(int64_t frame, double sampleRate, double bpm) {
    clap_event_transport_t transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                      CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
    // Frame 144000 at 48000 Hz and 120 bpm is 3 seconds, so 6 beats: the bar began at beat 4 and
    // its number is 1, counting from 0.
    const double beats = frame / sampleRate * bpm / 60.0;
    // CLAP keeps beats in fixed point, hence the factor and the rounding.
    transport.song_pos_beats = static_cast<clap_beattime>(std::llround(beats * CLAP_BEATTIME_FACTOR));
    transport.tempo = bpm;
    transport.bar_start = static_cast<clap_beattime>(std::floor(beats / 4) * 4 * CLAP_BEATTIME_FACTOR);
    transport.bar_number = static_cast<int32_t>(beats / 4);
    transport.tsig_num = transport.tsig_denom = 4;
    return transport;
}

namespace {

// Takes every byte in one call, so the plug-in never sees a short write. The context is the vector
// in SaveState.
int64_t WriteTo(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(stream->ctx);
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
    return static_cast<int64_t>(size);
}

// Borrows the state's bytes, which must outlive the load; `at` never passes their end.
struct Reader {
    const std::vector<uint8_t>& bytes;
    std::size_t at = 0;
};

// All that is asked for, as a host holding the state in memory gives it: the
// framework's reader takes a short read before the end as the end of a value.
int64_t ReadFrom(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto& reader = *static_cast<Reader*>(stream->ctx);
    // With 10 bytes held and `at` at 8, a request for 4 gets 2 and the next one 0, which CLAP
    // reads as the end of the stream.
    const std::size_t count = std::min<std::size_t>(size, reader.bytes.size() - reader.at);
    std::memcpy(buffer, reader.bytes.data() + reader.at, count);
    reader.at += count;
    return static_cast<int64_t>(count);
}

}  // namespace

ClapModule::ClapModule(const std::string& path) {
    std::string error;
    handle_ = tremolo::platform::LoadPluginModule(path, error);
    if (handle_ == nullptr) throw std::runtime_error(error);
    entry_ = static_cast<const clap_plugin_entry_t*>(tremolo::platform::FindPluginExport(handle_, "clap_entry"));
    // The entry must be initialised before it is asked for a factory.
    if (entry_ == nullptr || !entry_->init(path.c_str())) throw std::runtime_error("no CLAP entry in " + path);
    factory_ = static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    // An empty factory is refused here because ClapInstance takes the descriptor at index 0
    // without asking for the count.
    if (factory_ == nullptr || factory_->get_plugin_count(factory_) == 0)
        throw std::runtime_error("no plug-in in " + path);
}

ClapModule::~ClapModule() {
    entry_->deinit();
    // The module stays loaded, as in hosts that draw with cairo and keep its
    // libraries: pixman allocates when it loads and frees nothing when it
    // unloads, which the leak checker would report on every module.
}

ClapInstance::ClapInstance(const ClapModule& module, double sampleRate, uint32_t maxBlock)
    : sampleRate_(sampleRate), channels_(0) {
    // The plug-in keeps this table's address and reaches the instance through its host data, so
    // neither may move. It is filled before create_plugin because the plug-in may call back from
    // then on.
    host_ = {CLAP_VERSION, this, "tremolo tests", "tests", "", "1", HostExtension, NoRequest, NoRequest, NoRequest};
    const clap_plugin_factory_t& factory = module.Factory();
    const clap_plugin_descriptor_t* descriptor = factory.get_plugin_descriptor(&factory, 0);
    plugin_ = factory.create_plugin(&factory, &host_, descriptor->id);
    if (plugin_ == nullptr || !plugin_->init(plugin_)) throw std::runtime_error("the plug-in did not start");
    // CLAP allows get_extension only once init has succeeded.
    params_ = static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    state_ = static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, CLAP_EXT_STATE));
    if (params_ == nullptr || state_ == nullptr) throw std::runtime_error("no parameters or state");
    channels_ = 1;
    // The feature list ends with a null pointer. A plug-in that does not name stereo among its
    // features is run with one channel.
    for (const char* const* feature = descriptor->features; *feature != nullptr; ++feature)
        if (std::string(*feature) == CLAP_PLUGIN_FEATURE_STEREO) channels_ = 2;
    // The smallest block is 1 because an input's last block may be short: 1000 frames in blocks of
    // 256 end with one of 232. Blocks given to Process must not exceed maxBlock.
    if (!plugin_->activate(plugin_, sampleRate, 1, maxBlock) || !plugin_->start_processing(plugin_))
        throw std::runtime_error("the plug-in did not activate");
}

// The sample rate and block limit can change only while the plug-in is inactive, so it is stopped
// and deactivated first. The song position goes back to 0; parameters and state are not touched
// from here.
void ClapInstance::Reactivate(double sampleRate, uint32_t maxBlock) {
    plugin_->stop_processing(plugin_);
    plugin_->deactivate(plugin_);
    sampleRate_ = sampleRate;
    steadyTime_ = 0;
    if (!plugin_->activate(plugin_, sampleRate, 1, maxBlock) || !plugin_->start_processing(plugin_))
        throw std::runtime_error("the plug-in did not activate again");
}

// Undoes the constructor's steps in reverse, the order CLAP requires.
ClapInstance::~ClapInstance() {
    plugin_->stop_processing(plugin_);
    plugin_->deactivate(plugin_);
    plugin_->destroy(plugin_);
}

clap_param_info_t ClapInstance::ParameterInfo(uint32_t index) const {
    clap_param_info_t info{};
    if (!params_->get_info(plugin_, index, &info)) throw std::runtime_error("no parameter " + std::to_string(index));
    return info;
}

double ClapInstance::ParameterValue(clap_id id) const {
    double value = 0;
    if (!params_->get_value(plugin_, id, &value)) throw std::runtime_error("no value of " + std::to_string(id));
    return value;
}

std::vector<uint8_t> ClapInstance::SaveState() const {
    std::vector<uint8_t> bytes;
    // The stream points at the local vector and is good only for the save call below.
    const clap_ostream_t stream{&bytes, WriteTo};
    if (!state_->save(plugin_, &stream)) throw std::runtime_error("the state was not saved");
    return bytes;
}

// A refused state comes back as false, where SaveState throws, so a caller can expect the refusal.
bool ClapInstance::LoadState(const std::vector<uint8_t>& state) {
    Reader reader{state};
    const clap_istream_t stream{&reader, ReadFrom};
    return state_->load(plugin_, &stream);
}

// Frames of changes count from the start of the input and are made relative to the block that
// holds them: with blocks of 256, a change at 300 goes to the second block at offset 44. Changes
// at or past the input's end are never sent. CLAP wants events in time order and nothing sorts
// them here, so pass them in frame order.
Channels ClapInstance::Process(const Channels& input, uint32_t block, const std::vector<ParameterChange>& changes,
                               std::optional<double> bpm) {
    if (input.size() != channels_) throw std::runtime_error("the input has the wrong number of channels");
    return InBlocks(input, block, [&](float* const* in, float* const* out, std::size_t start, uint32_t length) {
        EventList events;
        for (const ParameterChange& change : changes)
            if (change.frame >= start && change.frame < start + length)
                events.push_back(ParamEvent(static_cast<uint32_t>(change.frame - start), change.id, change.value));
        // steadyTime_ runs on from one Process call to the next, so a second call continues the
        // song. Without a tempo the 120 is only a filler: the plug-in gets a null transport, which
        // in CLAP means a free-running host.
        const clap_event_transport_t transport = RollingTransport(steadyTime_, sampleRate_, bpm.value_or(120));
        ProcessBlock(in, out, length, events, bpm ? &transport : nullptr);
    });
}

void ClapInstance::ProcessBlock(float* const* in, float* const* out, uint32_t frames, const EventList& events,
                                const clap_event_transport_t* transport) {
    // The list is only read, through EventCount and EventAt; the cast is there because the context
    // pointer is not const.
    const clap_input_events_t inEvents{const_cast<EventList*>(&events), EventCount, EventAt};
    const clap_output_events_t outEvents{nullptr, DropEvent};
    // One port each way, with 32-bit samples only: the 64-bit pointer is null.
    const clap_audio_buffer_t inBuffer{const_cast<float**>(in), nullptr, channels_, 0, 0};
    clap_audio_buffer_t outBuffer{const_cast<float**>(out), nullptr, channels_, 0, 0};
    const clap_process_t process{steadyTime_, frames, transport, &inBuffer, &outBuffer, 1, 1, &inEvents, &outEvents};
    // Only an error stops the run; after any other status, such as a request to sleep, the next
    // block is still processed.
    if (plugin_->process(plugin_, &process) == CLAP_PROCESS_ERROR) throw std::runtime_error("process failed");
    // Moved on after the call, so that the plug-in was given the position of the block's first
    // frame.
    steadyTime_ += frames;
}

// The host's side of the window: it takes every size the window asks for
// (its tests' windows are larger than any), and keeps the window's timers
// for RunTimers.
const void* ClapInstance::HostExtension(const clap_host_t*, const char* id) {
    // Both tables are static because the plug-in may keep the pointers, and they serve every
    // instance: the callbacks find theirs through the host argument. Requests to show or hide the
    // window are declined.
    static const clap_host_gui_t gui{
        [](const clap_host_t* host) { ++Of(host).requests_.hintsChanged; },
        [](const clap_host_t*, uint32_t, uint32_t) { return true; },
        [](const clap_host_t*) { return false; }, [](const clap_host_t*) { return false; },
        [](const clap_host_t*, bool) {}};
    static const clap_host_timer_support_t timers{
        [](const clap_host_t* host, uint32_t, clap_id* id) {
            // The id is stored before the counter moves, so a failed push uses none up. Ids are
            // not reused, so an ended timer's id cannot come to mean a newer one.
            MainThreadRequests& requests = Of(host).requests_;
            try {
                requests.timers.push_back(requests.nextTimer);
            } catch (...) {
                return false;  // nothing thrown into the plug-in
            }
            *id = requests.nextTimer++;
            return true;
        },
        [](const clap_host_t* host, clap_id id) {
            std::vector<clap_id>& timers = Of(host).requests_.timers;
            const auto found = std::find(timers.begin(), timers.end(), id);
            if (found == timers.end()) return false;
            timers.erase(found);
            return true;
        }};
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &gui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &timers;
    // Null tells the plug-in that the host lacks the extension.
    return nullptr;
}

void ClapInstance::RunTimers() {
    const auto* support =
        static_cast<const clap_plugin_timer_support_t*>(plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT));
    if (support == nullptr) return;
    // A timer may end itself: run those registered when the round began.
    const std::vector<clap_id> due = requests_.timers;
    // The copy keeps the loop valid while callbacks add or remove timers. The second look skips a
    // timer that an earlier callback ended, and one added during the round waits for the next.
    for (const clap_id id : due)
        if (std::find(requests_.timers.begin(), requests_.timers.end(), id) != requests_.timers.end())
            support->on_timer(plugin_, id);
}

ClapGui::ClapGui(ClapInstance& instance) : instance_(instance) {
    const clap_plugin_t& plugin = instance.Plugin();
    gui_ = static_cast<const clap_plugin_gui_t*>(plugin.get_extension(&plugin, CLAP_EXT_GUI));
    // The false asks for an embedded window, not a floating one. If this throws, the destructor
    // does not run, so no window is destroyed that was never created.
    if (gui_ == nullptr || !gui_->is_api_supported(&plugin, CLAP_WINDOW_API_X11, false) ||
        !gui_->create(&plugin, CLAP_WINDOW_API_X11, false))
        throw std::runtime_error("no embedded X11 window");
}

ClapGui::~ClapGui() { gui_->destroy(&instance_.Plugin()); }

bool ClapGui::SetScale(double scale) { return gui_->set_scale(&instance_.Plugin(), scale); }

std::optional<WindowSize> ClapGui::Size() const {
    WindowSize size{};
    if (!gui_->get_size(&instance_.Plugin(), &size.width, &size.height)) return std::nullopt;
    return size;
}

bool ClapGui::CanResize() const { return gui_->can_resize(&instance_.Plugin()); }

std::optional<clap_gui_resize_hints_t> ClapGui::ResizeHints() const {
    clap_gui_resize_hints_t hints{};
    if (!gui_->get_resize_hints(&instance_.Plugin(), &hints)) return std::nullopt;
    return hints;
}

// `wanted` is a copy that the plug-in overwrites, so the caller's size stays as it was.
std::optional<WindowSize> ClapGui::Adjusted(WindowSize wanted) const {
    if (!gui_->adjust_size(&instance_.Plugin(), &wanted.width, &wanted.height)) return std::nullopt;
    return wanted;
}

bool ClapGui::SetSize(WindowSize size) { return gui_->set_size(&instance_.Plugin(), size.width, size.height); }

bool ClapGui::SetParent(unsigned long window) {
    clap_window_t parent{};
    // The window handle is a union, and `api` tells the plug-in which member to read.
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window;
    return gui_->set_parent(&instance_.Plugin(), &parent);
}

bool ClapGui::Show() { return gui_->show(&instance_.Plugin()); }

bool ClapGui::Hide() { return gui_->hide(&instance_.Plugin()); }

// Any count other than 2 gives the mono module.
std::string ClapModulePath(int channels) { return channels == 2 ? TREMOLO_CLAP_STEREO : TREMOLO_CLAP_MONO; }
