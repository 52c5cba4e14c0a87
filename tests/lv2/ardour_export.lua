-- Ardour's headless Lua session tool: the stereo plug-in in sync on the DC
-- track of ardour_session.lua (quarter notes, the right channel 90 degrees
-- ahead, full modulation, no dry share) in a session at TREMOLO_BPM.
dofile(os.getenv("TREMOLO_ARDOUR_SESSION_LIB"))
local bpm = tonumber(os.getenv("TREMOLO_BPM"))
local track = dc_track_session("tempo")
local insert = add_plugin(track, "urn:quorvel:tremolo:stereo", ARDOUR.PluginType.LV2)

set_controls(insert, {["Tempo sync"] = 1, ["Left note value"] = 7, ["Right note value"] = 7, ["Left volume"] = 1,
                      ["Right volume"] = 1, ["Mute dry"] = 1, ["Stereo phase"] = 90})

local map = Temporal.TempoMap.write_copy()
map:set_tempo(Temporal.Tempo(bpm, bpm, 4), Temporal.timepos_t(0))
Temporal.TempoMap.update(map)

export_and_quit("75969a1c-3133-4694-864b-a1fa50e43348")  -- WAV at the session's rate
