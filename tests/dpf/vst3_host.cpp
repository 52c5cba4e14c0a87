/*
 * Plays the host to a VST3 plug-in through travesty's C interfaces: it loads the module, starts a
 * component, runs audio through it and opens its editor. `Vst3Module` yields the factory,
 * `Vst3Instance` creates the component from it and `Vst3Editor` takes its view from the instance's
 * controller, so they must be destroyed in the reverse order. What the plug-in calls back is
 * answered by small structs whose function tables are written out by hand. Edits and resize
 * requests gather in `ComponentHandler` and `Vst3Frame`, where the tests read them; parameter
 * changes go in with the first block of a `Process` call.
 */
#include "tests/dpf/vst3_host.h"

#include <travesty/bstream.h>
#include <travesty/host.h>
#include <travesty/message.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <stdexcept>
#include <variant>

#include "platform/plugin_module.h"

namespace {

// The objects a host hands a plug-in: a vtable pointer first, as the
// interfaces expect of `self`, and nothing counted, as they live on the
// host's stack for the call.
v3_result V3_API QueryNothing(void*, const v3_tuid, void** object) {
    *object = nullptr;
    // The result is cleared as well as refused, so a caller that looks at the pointer alone finds
    // null.
    return V3_NO_INTERFACE;
}
// Stands in for both ref and unref. The plug-in's unref therefore frees nothing, and the C++ owner
// decides how long the object lives.
uint32_t V3_API NoCount(void*) { return 1; }

// A host object's one interface besides the base; the object itself.
template <const v3_tuid& kInterface>
v3_result V3_API QueryOwn(void* self, const v3_tuid iid, void** object) {
    // One pointer answers for the base and for the object's own interface, because each table
    // starts with the base's three functions. No reference is taken here; `Message`, which is
    // counted, adds its own after a match.
    if (!v3_tuid_match(iid, v3_funknown_iid) && !v3_tuid_match(iid, kInterface)) return QueryNothing(self, iid, object);
    *object = self;
    return V3_OK;
}

// One parameter's changes, all at one frame.
struct Queue {
    // The order is the binary interface: the base's three functions, then the interface's own,
    // with nothing between them. `v3_cpp_obj` steps over the base to reach the second part.
    struct Table {
        v3_funknown unknown;
        v3_param_value_queue queue;
    };
    // Must stay the first member. The plug-in gets the object's address as an interface pointer
    // and reads its first word as the table.
    const Table* table;
    v3_param_id id;
    int32_t offset;
    double value;

    // The address handed out is the object's own, so a plain cast leads back to it without an
    // offset.
    static Queue& Of(void* self) { return *static_cast<Queue*>(self); }
    static v3_param_id V3_API Id(void* self) { return Of(self).id; }
    static int32_t V3_API Points(void*) { return 1; }
    static v3_result V3_API Point(void* self, int32_t index, int32_t* offset, double* value) {
        if (index != 0) return V3_INVALID_ARG;
        *offset = Of(self).offset;
        *value = Of(self).value;
        return V3_OK;
    }
    // Accepts a point and drops it, which makes a queue usable as the sink for the plug-in's
    // output.
    static v3_result V3_API Add(void*, int32_t, double, int32_t* index) {
        *index = 0;
        return V3_OK;
    }
    // The entries are matched by position, not by name: swapping two of the same signature would
    // still compile and call the wrong one.
    static constexpr Table kTable{{QueryNothing, NoCount, NoCount}, {Id, Points, Point, Add}};
};

// The changes of one block; for the plug-in's own output, a sink.
struct Changes {
    struct Table {
        v3_funknown unknown;
        v3_param_changes changes;
    };
    const Table* table = &kTable;
    std::vector<Queue> queues;
    // One queue takes the output of all parameters. Its ID stays 0 whatever parameter was asked
    // for, since what is added to it is not kept.
    Queue sink{&Queue::kTable, 0, 0, 0};

    static Changes& Of(void* self) { return *static_cast<Changes*>(self); }
    static int32_t V3_API Count(void* self) { return static_cast<int32_t>(Of(self).queues.size()); }
    static v3_param_value_queue** V3_API Data(void* self, int32_t index) {
        // A `Queue` begins with its table pointer, so its address serves as the interface pointer.
        // It points into the vector, which must not grow while the plug-in holds it; `Process`
        // fills the vector before the call.
        return reinterpret_cast<v3_param_value_queue**>(&Of(self).queues.at(static_cast<std::size_t>(index)));
    }
    static v3_param_value_queue** V3_API AddData(void* self, v3_param_id*, int32_t* index) {
        *index = 0;
        return reinterpret_cast<v3_param_value_queue**>(&Of(self).sink);
    }
    static constexpr Table kTable{{QueryNothing, NoCount, NoCount}, {Count, Data, AddData}};
};

// A state in memory, read or written from its start.
struct Stream {
    struct Table {
        v3_funknown unknown;
        v3_bstream stream;
    };
    const Table* table = &kTable;
    std::vector<uint8_t> bytes;
    // The read position, at most `bytes.size()`: `Read` and `Seek` both keep to that bound, so the
    // subtraction in `Read` cannot wrap round.
    std::size_t at = 0;

    static Stream& Of(void* self) { return *static_cast<Stream*>(self); }
    static v3_result V3_API Read(void* self, void* buffer, int32_t size, int32_t* done) {
        Stream& s = Of(self);
        // A read past the end is cut short and still succeeds, with the shorter count in `done`.
        // With 10 bytes held and the position at 8, asking for 4 gives 2, and the next read gives
        // 0.
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(size), s.bytes.size() - s.at);
        std::memcpy(buffer, s.bytes.data() + s.at, count);
        s.at += count;
        if (done != nullptr) *done = static_cast<int32_t>(count);
        return V3_OK;
    }
    static v3_result V3_API Write(void* self, void* buffer, int32_t size, int32_t* done) {
        Stream& s = Of(self);
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        // Bytes go on at the end and the read position stays where it was, so a stream just
        // written is read from its first byte.
        s.bytes.insert(s.bytes.end(), bytes, bytes + size);
        if (done != nullptr) *done = size;
        return V3_OK;
    }
    static v3_result V3_API Seek(void* self, int64_t position, int32_t, int64_t* result) {
        Of(self).at = std::min<std::size_t>(static_cast<std::size_t>(position), Of(self).bytes.size());
        if (result != nullptr) *result = static_cast<int64_t>(Of(self).at);
        return V3_OK;
    }
    static v3_result V3_API Tell(void* self, int64_t* position) {
        *position = static_cast<int64_t>(Of(self).at);
        return V3_OK;
    }
    static constexpr Table kTable{{QueryNothing, NoCount, NoCount}, {Read, Write, Seek, Tell}};
};

// A message's attributes by name: numbers, and strings and blobs as bytes.
// They live as long as their message, which counts for them.
struct Attributes {
    struct Table {
        v3_funknown unknown;
        v3_attribute_list list;
    };
    using Value = std::variant<int64_t, double, std::vector<uint8_t>>;
    const Table* table = &kTable;
    std::map<std::string, Value> values;

    static Attributes& Of(void* self) { return *static_cast<Attributes*>(self); }
    // Null both for a name that is not there and for one that holds another type: a number set
    // with `SetInt` is not found by `GetFloat`.
    template <typename T>
    static const T* Find(void* self, const char* id) {
        const auto found = Of(self).values.find(id);
        return found == Of(self).values.end() ? nullptr : std::get_if<T>(&found->second);
    }
    template <typename T>
    static v3_result Get(void* self, const char* id, T* value) {
        const T* found = Find<T>(self, id);
        if (found == nullptr) return V3_INVALID_ARG;
        *value = *found;
        return V3_OK;
    }
    static v3_result V3_API SetInt(void* self, const char* id, int64_t value) {
        // Setting a name again replaces its value, and its type with it.
        Of(self).values[id] = value;
        return V3_OK;
    }
    static v3_result V3_API GetInt(void* self, const char* id, int64_t* value) { return Get(self, id, value); }
    static v3_result V3_API SetFloat(void* self, const char* id, double value) {
        Of(self).values[id] = value;
        return V3_OK;
    }
    static v3_result V3_API GetFloat(void* self, const char* id, double* value) { return Get(self, id, value); }
    static v3_result V3_API SetBinary(void* self, const char* id, const void* data, uint32_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied, so the caller's buffer may go as soon as the call returns.
        Of(self).values[id] = std::vector<uint8_t>(bytes, bytes + size);
        return V3_OK;
    }
    // Hands out a pointer into the stored bytes, not a copy. It holds until the same name is set
    // again or the message is deleted.
    static v3_result V3_API GetBinary(void* self, const char* id, const void** data, uint32_t* size) {
        const auto* bytes = Find<std::vector<uint8_t>>(self, id);
        if (bytes == nullptr) return V3_INVALID_ARG;
        *data = bytes->data();
        *size = static_cast<uint32_t>(bytes->size());
        return V3_OK;
    }
    // A string with its terminating zero, its size in bytes.
    static v3_result V3_API SetString(void* self, const char* id, const int16_t* text) {
        std::size_t length = 0;
        while (text[length] != 0) ++length;
        // The terminating zero is counted in: three characters are stored as (3 + 1) * 2 = 8
        // bytes.
        return SetBinary(self, id, text, static_cast<uint32_t>((length + 1) * sizeof(int16_t)));
    }
    static v3_result V3_API GetString(void* self, const char* id, int16_t* text, uint32_t size) {
        const auto* bytes = Find<std::vector<uint8_t>>(self, id);
        if (bytes == nullptr || size < sizeof(int16_t)) return V3_INVALID_ARG;
        // `size` is in bytes, `count` in 16-bit units. Of a three-character string (8 bytes), a
        // buffer of 6 bytes takes min(8, 6) / 2 = 3 units.
        const std::size_t count = std::min<std::size_t>(bytes->size(), size) / sizeof(int16_t);
        std::memcpy(text, bytes->data(), count * sizeof(int16_t));
        // Ends a string that was cut short: in the case of 3 units, the third character gives way
        // to the zero and two are left. A string that fitted has its zero there already.
        text[count - 1] = 0;
        return V3_OK;
    }
    static constexpr Table kTable{{QueryNothing, NoCount, NoCount},
                                  {SetInt, GetInt, SetFloat, GetFloat, SetString, GetString, SetBinary, GetBinary}};
};

// The messages the framework's editor and controller pass each other,
// made by the host and counted.
struct Message {
    struct Table {
        v3_funknown unknown;
        v3_message message;
    };
    const Table* table = &kTable;
    // Starts at one for whoever asked for the message: `CreateInstance` hands it over without a
    // further `Ref`, and the receiver's `Unref` gives that one back.
    std::atomic<uint32_t> references{1};
    std::string id;
    Attributes attributes;

    static Message& Of(void* self) { return *static_cast<Message*>(self); }
    static v3_result V3_API QueryInterface(void* self, const v3_tuid iid, void** object) {
        const v3_result result = QueryOwn<v3_message_iid>(self, iid, object);
        // A successful query hands out a further reference, which the caller must release; a
        // refused one leaves the count alone.
        if (result == V3_OK) Ref(self);
        return result;
    }
    static uint32_t V3_API Ref(void* self) { return ++Of(self).references; }
    static uint32_t V3_API Unref(void* self) {
        // The count is kept in a local because the object may be gone by the return. Deleting it
        // takes the attributes along.
        const uint32_t left = --Of(self).references;
        if (left == 0) delete &Of(self);
        return left;
    }
    static const char* V3_API Id(void* self) { return Of(self).id.c_str(); }
    static void V3_API SetId(void* self, const char* id) { Of(self).id = id != nullptr ? id : ""; }
    static v3_attribute_list** V3_API AttributesOf(void* self) {
        // The list is a member of the message and is not counted itself, so it must not be used
        // after the message's last `Unref`.
        return reinterpret_cast<v3_attribute_list**>(&Of(self).attributes);
    }
    static constexpr Table kTable{{QueryInterface, Ref, Unref}, {Id, SetId, AttributesOf}};
};

// Given as the context of the component's start: it makes the messages.
struct HostApplication {
    struct Table {
        v3_funknown unknown;
        v3_host_application application;
    };
    const Table* table = &kTable;

    static v3_result V3_API Name(void*, v3_str_128 name) {
        constexpr char kName[] = "Tremolo tests";
        // Zeroes all 128 units first, so nothing undefined follows the name. The copy then widens
        // each `char` to a 16-bit unit, its terminating zero included.
        std::fill_n(name, 128, 0);
        std::copy(std::begin(kName), std::end(kName), name);
        return V3_OK;
    }
    static v3_result V3_API CreateInstance(void*, v3_tuid, v3_tuid iid, void** object) {
        *object = nullptr;
        // Messages are all this host makes. Other requests are refused with the result already
        // null.
        if (!v3_tuid_match(iid, v3_message_iid)) return V3_NO_INTERFACE;
        *object = new Message;
        return V3_OK;
    }
    static constexpr Table kTable{{QueryOwn<v3_host_application_iid>, NoCount, NoCount}, {Name, CreateInstance}};
};

// Keeps what the controller reports of edits.
struct ComponentHandler {
    struct Table {
        v3_funknown unknown;
        v3_component_handler handler;
    };
    const Table* table = &kTable;
    // In the order of the calls, and not cleared between gestures: a second gesture's edits follow
    // the first's.
    std::vector<Vst3Edit> edits;

    static ComponentHandler& Of(void* self) { return *static_cast<ComponentHandler*>(self); }
    static v3_result V3_API Begin(void* self, v3_param_id id) {
        Of(self).edits.push_back({Vst3Edit::Kind::Begin, id});
        return V3_OK;
    }
    static v3_result V3_API Perform(void* self, v3_param_id id, double normalised) {
        Of(self).edits.push_back({Vst3Edit::Kind::Perform, id, normalised});
        return V3_OK;
    }
    static v3_result V3_API End(void* self, v3_param_id id) {
        Of(self).edits.push_back({Vst3Edit::Kind::End, id});
        return V3_OK;
    }
    // Accepted without a record, so a restart request leaves no trace among the edits.
    static v3_result V3_API Restart(void*, int32_t) { return V3_OK; }
    static constexpr Table kTable{{QueryOwn<v3_component_handler_iid>, NoCount, NoCount},
                                  {Begin, Perform, End, Restart}};
};

// Asks an object for another of its interfaces and throws when it has none. The result carries a
// reference of its own, which the caller gives back with `Unref`.
template <typename T>
T** Query(void* object, const v3_tuid iid) {
    T** result = nullptr;
    auto** unknown = static_cast<v3_funknown**>(object);
    if ((*unknown)->query_interface(unknown, iid, reinterpret_cast<void**>(&result)) != V3_OK || result == nullptr)
        throw std::runtime_error("an interface is missing");
    return result;
}

// Takes any interface pointer, as the base's functions come first in each table.
void Unref(void* object) {
    auto** unknown = static_cast<v3_funknown**>(object);
    (*unknown)->unref(unknown);
}

// Anything but `V3_OK` throws, `V3_FALSE` included.
void Check(v3_result result, const char* what) {
    if (result != V3_OK) throw std::runtime_error(what);
}

// The module's start and end calls, named and typed by the platform: on
// Windows the start takes no handle.
#ifdef _WIN32
constexpr char kModuleEntry[] = "InitDll";
constexpr char kModuleExit[] = "ExitDll";
bool EnterModule(void* entry, void*) { return reinterpret_cast<bool (*)()>(entry)(); }
#else
constexpr char kModuleEntry[] = "ModuleEntry";
constexpr char kModuleExit[] = "ModuleExit";
bool EnterModule(void* entry, void* handle) { return reinterpret_cast<bool (*)(void*)>(entry)(handle); }
#endif

}  // namespace

// The plug-in gets the plain addresses of both and its counting does not keep them alive. They are
// allocated apart, and as a member of the instance they outlast the body of its destructor, where
// the component is terminated.
struct Vst3HostObjects {
    HostApplication application;
    ComponentHandler handler;
};

// The host's side of an editor's window: a size the view asks for is the
// window's, as a host that lets plug-ins size their windows does.
struct Vst3Frame {
    struct Table {
        v3_funknown unknown;
        v3_plugin_frame frame;
    };
    const Table* table = &kTable;
    std::vector<v3_view_rect> resizes;

    static Vst3Frame& Of(void* self) { return *static_cast<Vst3Frame*>(self); }
    static v3_result V3_API Resize(void* self, v3_plugin_view** view, v3_view_rect* rect) {
        // Noted before the view is told, so a request stays on record even if the view then
        // refuses the size. `on_size` runs inside the view's own call to the host, and its result
        // becomes the answer.
        Of(self).resizes.push_back(*rect);
        return v3_cpp_obj(view)->on_size(view, rect);
    }
    static constexpr Table kTable{{QueryOwn<v3_plugin_frame_iid>, NoCount, NoCount}, {Resize}};
};

Vst3Module::Vst3Module(const std::string& path) {
    std::string error;
    handle_ = tremolo::platform::LoadPluginModule(path, error);
    if (handle_ == nullptr) throw std::runtime_error(error);
    using GetFactory = v3_plugin_factory** (*)();
    void* const entry = tremolo::platform::FindPluginExport(handle_, kModuleEntry);
    const auto getFactory =
        reinterpret_cast<GetFactory>(tremolo::platform::FindPluginExport(handle_, "GetPluginFactory"));
    // The module is entered once both exports are found, and before the factory is fetched, since
    // its start call prepares what the factory needs.
    if (entry == nullptr || getFactory == nullptr || !EnterModule(entry, handle_))
        throw std::runtime_error("no VST3 entry");
    factory_ = getFactory();
    if (factory_ == nullptr) throw std::runtime_error("no factory");
}

Vst3Module::~Vst3Module() {
    // The factory goes back before the module's exit call, after which its code may no longer be
    // used. Instances must be gone by then too.
    Unref(factory_);
    using Exit = bool (*)();
    // An exit call that is not exported is passed over.
    if (const auto exit = reinterpret_cast<Exit>(tremolo::platform::FindPluginExport(handle_, kModuleExit))) exit();
    // The module stays loaded, as in hosts that draw with cairo and keep its
    // libraries: pixman allocates when it loads and frees nothing when it
    // unloads, which the leak checker would report on every module.
}

Vst3Instance::Vst3Instance(const Vst3Module& module, double sampleRate, uint32_t channels, uint32_t maxBlock)
    : host_(std::make_unique<Vst3HostObjects>()), channels_(channels) {
    v3_plugin_factory** factory = module.Factory();
    v3_class_info info{};
    // Stops at the first audio class, so that `info` still holds its ID for `create_instance`.
    for (int32_t i = 0, count = v3_cpp_obj(factory)->num_classes(factory); i < count; ++i) {
        Check(v3_cpp_obj(factory)->get_class_info(factory, i, &info), "no class info");
        if (std::string(info.category) == "Audio Module Class") break;
    }
    void* object = nullptr;
    Check(v3_cpp_obj(factory)->create_instance(factory, info.class_id, v3_component_iid, &object), "no component");
    component_ = static_cast<v3_component**>(object);
    // The component must be initialised before its other interfaces are used; it gets the host
    // application here, from which it can ask for messages.
    Check(v3_cpp_obj_initialize(component_, reinterpret_cast<v3_funknown**>(&host_->application)),
          "the component did not start");
    processor_ = Query<v3_audio_processor>(component_, v3_audio_processor_iid);
    // The controller is asked of the component itself, so this host takes plug-ins that are both
    // in one object. One with a separate controller class would throw here.
    controller_ = Query<v3_edit_controller>(component_, v3_edit_controller_iid);
    Check(v3_cpp_obj(controller_)->set_component_handler(controller_,
                                                         reinterpret_cast<v3_component_handler**>(&host_->handler)),
          "no component handler");
    // VST3 wants the set-up while the component is inactive, then activation, then processing.
    // `maxBlock` is the most frames a block may have, so `Process` must not be given a larger one.
    v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, static_cast<int32_t>(maxBlock), sampleRate};
    Check(v3_cpp_obj(processor_)->setup_processing(processor_, &setup), "no processing set up");
    Check(v3_cpp_obj(component_)->set_active(component_, 1), "not activated");
    Check(v3_cpp_obj(processor_)->set_processing(processor_, 1), "not processing");
}

// Undoes the start in reverse: processing, activation, the two queried interfaces, then the
// component, terminated before its last reference goes. Results are not checked, as a destructor
// must not throw.
Vst3Instance::~Vst3Instance() {
    v3_cpp_obj(processor_)->set_processing(processor_, 0);
    v3_cpp_obj(component_)->set_active(component_, 0);
    Unref(controller_);
    Unref(processor_);
    v3_cpp_obj_terminate(component_);
    Unref(component_);
}

int32_t Vst3Instance::ParameterCount() const { return v3_cpp_obj(controller_)->get_parameter_count(controller_); }

v3_param_info Vst3Instance::ParameterInfo(int32_t index) const {
    v3_param_info info{};
    Check(v3_cpp_obj(controller_)->get_parameter_info(controller_, index, &info), "no parameter info");
    return info;
}

// Programs are chosen through the parameter with ID 0, spread evenly over 0 to 1: index 2 of 5
// gives 2 / 4 = 0.5. A single program gives 0, which avoids a division by zero. `index` must be
// below `count`.
void Vst3Instance::SelectProgram(uint32_t index, uint32_t count) {
    const double normalised = count > 1 ? static_cast<double>(index) / (count - 1) : 0.0;
    Check(v3_cpp_obj(controller_)->set_parameter_normalised(controller_, 0, normalised), "no program change");
}

double Vst3Instance::Normalised(v3_param_id id) const {
    return v3_cpp_obj(controller_)->get_parameter_normalised(controller_, id);
}

std::vector<uint8_t> Vst3Instance::SaveState() const {
    // The stream can live on the stack because the plug-in uses it during the call alone.
    Stream stream;
    Check(v3_cpp_obj(component_)->get_state(component_, reinterpret_cast<v3_bstream**>(&stream)), "no state");
    return stream.bytes;
}

// A state the plug-in refuses comes back as false, where a failed `SaveState` throws.
bool Vst3Instance::LoadState(const std::vector<uint8_t>& state) {
    Stream stream;
    stream.bytes = state;
    return v3_cpp_obj(component_)->set_state(component_, reinterpret_cast<v3_bstream**>(&stream)) == V3_OK;
}

Channels Vst3Instance::Process(const Channels& input, uint32_t block, const std::vector<Vst3Change>& changes) {
    if (input.size() != channels_) throw std::runtime_error("the input has the wrong number of channels");
    return InBlocks(input, block, [&](float* const* in, float* const* out, std::size_t start, uint32_t length) {
        const auto channels = static_cast<int32_t>(channels_);
        // The bus structure takes mutable pointers for input and output alike, hence the cast. The
        // 0 marks no channel as silent.
        v3_audio_bus_buffers inBus{channels, 0, {const_cast<float**>(in)}};
        v3_audio_bus_buffers outBus{channels, 0, {const_cast<float**>(out)}};
        Changes inChanges, outChanges;
        // The changes go in once, at frame 0 of the first block. Later blocks carry empty lists,
        // and the plug-in keeps the values it has.
        if (start == 0)
            for (const Vst3Change& change : changes)
                inChanges.queues.push_back({&Queue::kTable, change.id, 0, change.normalised});
        // One bus each way. The last three are null: no events in, none out, and no transport or
        // tempo context.
        v3_process_data data{V3_REALTIME, V3_SAMPLE_32, static_cast<int32_t>(length), 1, 1, &inBus, &outBus,
                             reinterpret_cast<v3_param_changes**>(&inChanges),
                             reinterpret_cast<v3_param_changes**>(&outChanges), nullptr, nullptr, nullptr};
        Check(v3_cpp_obj(processor_)->process(processor_, &data), "process failed");
    });
}

// A reference to the live list, so edits that arrive later show up in it.
const std::vector<Vst3Edit>& Vst3Instance::Edits() const { return host_->handler.edits; }

Vst3Editor::Vst3Editor(const Vst3Instance& instance) : frame_(std::make_unique<Vst3Frame>()) {
    v3_edit_controller** controller = instance.Controller();
    view_ = v3_cpp_obj(controller)->create_view(controller, "editor");
    if (view_ == nullptr) throw std::runtime_error("no editor");
    // Set before the view is attached, so a size it asks for while attaching reaches the frame.
    Check(v3_cpp_obj(view_)->set_frame(view_, reinterpret_cast<v3_plugin_frame**>(frame_.get())), "no frame");
}

// A view is told of its removal if its attachment succeeded. It then lets go of the frame before
// its reference is released, as `frame_` is freed right after. The parent window must still exist
// here.
Vst3Editor::~Vst3Editor() {
    if (attached_) v3_cpp_obj(view_)->removed(view_);
    v3_cpp_obj(view_)->set_frame(view_, nullptr);
    Unref(view_);
}

const std::vector<v3_view_rect>& Vst3Editor::Resizes() const { return frame_->resizes; }

bool Vst3Editor::Supports(const char* platformType) const {
    return v3_cpp_obj(view_)->is_platform_type_supported(view_, platformType) == V3_OK;
}

v3_view_rect Vst3Editor::Size() const {
    v3_view_rect rect{};
    Check(v3_cpp_obj(view_)->get_size(view_, &rect), "no editor size");
    return rect;
}

bool Vst3Editor::Attach(void* parent, const char* platformType) {
    // Remembered for the destructor, which must not call `removed` on a view that refused the
    // parent.
    attached_ = v3_cpp_obj(view_)->attached(view_, parent, platformType) == V3_OK;
    return attached_;
}

std::string Vst3ModulePath(int channels) { return channels == 2 ? TREMOLO_VST3_STEREO : TREMOLO_VST3_MONO; }

std::string Ascii(const v3_str_128 text) {
    std::string ascii;
    // Stops at the zero or after 128 units, so a full array without a terminator is read no
    // further. Each unit is narrowed to one `char`, which keeps ASCII characters as they are and
    // no others.
    for (int i = 0; i < 128 && text[i] != 0; ++i) ascii.push_back(static_cast<char>(text[i]));
    return ascii;
}
