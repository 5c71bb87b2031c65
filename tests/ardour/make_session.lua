-- Builds an Ardour session that plays one instrument plug-in on a MIDI
-- track, fed by a generated note source; the session range and the
-- plug-in's state go into the saved file afterwards (ardour_session.py).
-- Run by ardour7-lua with the arguments
--   SESSION_DIR NAME RATE PLUGIN_TYPE PLUGIN_ID NOTES_PROC [SYMBOL=VALUE...]
-- (PLUGIN_TYPE: LXVST, VST3 or LV2; NOTES_PROC: the name of the note
-- source's DSP script). Each SYMBOL=VALUE (LV2) is an automation lane of
-- that parameter holding VALUE from the start, played back.
local dir, name, rate, ptype, pid, notes = table.unpack(arg)
assert(notes, "usage: make_session.lua DIR NAME RATE TYPE ID NOTES_PROC")
rate = math.tointeger(tonumber(rate))

local types = { LXVST = ARDOUR.PluginType.LXVST, VST3 = ARDOUR.PluginType.VST3, LV2 = ARDOUR.PluginType.LV2 }
local kind = assert(types[ptype], "unknown plug-in type " .. ptype)

local function fail(text)
	print("make_session: " .. text)
	close_session()
	os.exit(1)
end

if not create_session(dir, name, rate) then
	print("make_session: cannot create the session in " .. dir)
	os.exit(1)
end

local info = ARDOUR.LuaAPI.new_plugin_info(pid, kind)
if info:isnil() then fail("Ardour does not know the plug-in " .. pid .. " (" .. ptype .. "); was it scanned?") end

-- Strict I/O off so the instrument keeps all its outputs; no input
-- connection, so only the note source plays.
local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
	ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), false, info, nil, nil, 1, "Instrument",
	ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
if tracks:size() ~= 1 then fail("no MIDI track was made") end
local track = tracks:front()
local instrument = track:nth_plugin(0)
if instrument:isnil() then fail("the track holds no plug-in") end

local source = ARDOUR.LuaAPI.new_luaproc(Session, notes)
if source:isnil() then fail("no note source '" .. notes .. "' in the script path") end
if track:add_processor_by_index(source, 0, nil, true) ~= 0 then fail("the note source does not fit before the plug-in") end

-- Ardour shows an LV2 patch property as an automatable control named
-- "property-" and the property's URI.
local automatable = instrument:to_automatable()
local function property_control(symbol)
	for p in automatable:all_automatable_params():iter() do
		local c = automatable:automation_control(p, false)
		if not c:isnil() and c:name() == "property-" .. pid .. "#" .. symbol then return c end
	end
end
for i = 7, #arg do
	local symbol, value = string.match(arg[i], "^([%w_]+)=([%d.]+)$")
	if not symbol then fail("automation '" .. arg[i] .. "' is not SYMBOL=VALUE") end
	local c = property_control(symbol)
	if not c then fail("the plug-in has no automatable property '" .. symbol .. "'") end
	c:alist():add(Temporal.timepos_t(0), tonumber(value), false, false)
	c:set_automation_state(ARDOUR.AutoState.Play)
	print("make_session: " .. symbol .. " automated at " .. value)
end

Session:save_state("", false, false, false, false, false)
print("make_session: " .. dir .. ": " .. ptype .. " " .. instrument:name() .. " at " .. rate .. " Hz")
close_session()
