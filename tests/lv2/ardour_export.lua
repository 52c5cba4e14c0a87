-- Ardour's headless Lua session tool: a new session at a tempo with one
-- stereo track that monitors the dummy backend's DC of 0.5, the stereo
-- plug-in on it in sync (quarter notes, the right channel 90 degrees ahead,
-- full modulation, no dry share), exported from frame TREMOLO_FROM to
-- TREMOLO_TO as TREMOLO_SESSION/out.wav.
local bpm = tonumber(os.getenv("TREMOLO_BPM"))
local folder = os.getenv("TREMOLO_SESSION")
local from, to = tonumber(os.getenv("TREMOLO_FROM")), tonumber(os.getenv("TREMOLO_TO"))

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("DC -6dBFS (+.5)")
backend:set_sample_rate(48000)
backend:set_buffer_size(256)
assert(create_session(folder, "tempo", 48000))

local track = Session:new_audio_track(2, 2, nil, 1, "in", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

ARDOUR.LuaAPI.list_plugins()
local tremolo = ARDOUR.LuaAPI.new_plugin(Session, "urn:quorvel:tremolo:stereo", ARDOUR.PluginType.LV2, "")
assert(not tremolo:isnil())
track:add_processor_by_index(tremolo, 0, nil, true)

-- Controls by name; Ardour counts only the control ports.
local settings = {["Tempo sync"] = 1, ["Left note value"] = 7, ["Right note value"] = 7, ["Left volume"] = 1,
                  ["Right volume"] = 1, ["Mute dry"] = 1, ["Stereo phase"] = 90}
local insert = tremolo:to_insert()
local plugin = insert:plugin(0)
local control = 0
for port = 0, plugin:parameter_count() - 1 do
  if plugin:parameter_is_control(port) then
    local value = settings[plugin:parameter_label(port)]
    if value ~= nil then assert(ARDOUR.LuaAPI.set_plugin_insert_param(insert, control, value)) end
    control = control + 1
  end
end

local map = Temporal.TempoMap.write_copy()
map:set_tempo(Temporal.Tempo(bpm, bpm, 4), Temporal.timepos_t(0))
Temporal.TempoMap.update(map)

local export = Session:simple_export()
export:set_name("out")
assert(export:set_preset("75969a1c-3133-4694-864b-a1fa50e43348"))  -- WAV at the session's rate
export:set_range(from, to)
export:set_folder(folder)
assert(export:run_export())
close_session()
quit()
