-- Ardour's headless Lua session tool: the stereo VST3, which Ardour's
-- scanner has indexed, on the DC track of ardour_session.lua with the
-- controls of TREMOLO_CONTROLS ("Name=value;..."), exported with the export
-- preset TREMOLO_PRESET.
dofile(os.getenv("TREMOLO_ARDOUR_SESSION_LIB"))
local track = dc_track_session("vst3")
local insert = add_plugin(track, "Tremolo Stereo", ARDOUR.PluginType.VST3)
local settings = {}
for name, value in string.gmatch(os.getenv("TREMOLO_CONTROLS"), "([^=;]+)=([^;]+)") do
  settings[name] = tonumber(value)
end
set_controls(insert, settings)
export_and_quit(os.getenv("TREMOLO_PRESET"))
