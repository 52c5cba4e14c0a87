-- What every script of the tests' Ardour sessions does, loaded with dofile:
-- a new session on the dummy backend with one stereo track that monitors
-- its DC of 0.5, and the export of a range as TREMOLO_SESSION/out.wav.
session_folder = os.getenv("TREMOLO_SESSION")

-- The track, in a new session named `name`.
function dc_track_session(name)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  backend:set_device_name("DC -6dBFS (+.5)")
  backend:set_sample_rate(48000)
  backend:set_buffer_size(256)
  assert(create_session(session_folder, name, 48000))
  local track = Session:new_audio_track(2, 2, nil, 1, "in", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
  return track
end

-- The plug-in `name` of `type`, first on the track; Ardour knows only the
-- plug-ins it has listed.
function add_plugin(track, name, type)
  ARDOUR.LuaAPI.list_plugins()
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, name, type, "")
  assert(not plugin:isnil())
  track:add_processor_by_index(plugin, 0, nil, true)
  return plugin:to_insert()
end

-- Controls by name from `settings`; Ardour counts only the control ports.
function set_controls(insert, settings)
  local plugin = insert:plugin(0)
  local control = 0
  for port = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_control(port) then
      local value = settings[plugin:parameter_label(port)]
      if value ~= nil then assert(ARDOUR.LuaAPI.set_plugin_insert_param(insert, control, value)) end
      control = control + 1
    end
  end
end

-- Frames TREMOLO_FROM to TREMOLO_TO with the export preset `preset`, then
-- the end of the session.
function export_and_quit(preset)
  local export = Session:simple_export()
  export:set_name("out")
  assert(export:set_preset(preset))
  export:set_range(tonumber(os.getenv("TREMOLO_FROM")), tonumber(os.getenv("TREMOLO_TO")))
  export:set_folder(session_folder)
  assert(export:run_export())
  close_session()
  quit()
end
