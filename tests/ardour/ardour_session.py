#!/usr/bin/env python3
"""Helpers for the Ardour render: the note source and the saved session.

  ardour_session.py notes FILE.mid RATE NAME OUT.lua
      writes an Ardour DSP script called NAME that plays the file's notes and
      controllers at their sample times (the same rounding as vornix-host)
  ardour_session.py prepare SESSION.ardour SECONDS [STATE.fxb]
      sets the session range to SECONDS from the start and, with a bank file,
      puts its chunk into the plug-in's saved state, the way a project saved
      with that state holds it: the VST 2 chunk, or the component state of
      the VST 3 preset Ardour keeps
  ardour_session.py check ARDOUR.wav HOST.wav
      compares Ardour's render with our host's by length and level
  ardour_session.py check-silent OUT.wav SECONDS
      checks that a render of SECONDS is silent on every channel
"""
import array
import base64
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET


class Failure(Exception):
    pass


def read_vlq(data, pos):
    value = 0
    for _ in range(4):
        if pos >= len(data):
            raise Failure("MIDI file ends inside a number")
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos
    raise Failure("MIDI file holds a number longer than four bytes")


def midi_events(data):
    """(tick, tempo change or None, message bytes) of every track, merged."""
    if data[:4] != b"MThd" or len(data) < 14:
        raise Failure("not a Standard MIDI File")
    _, _, tracks, division = struct.unpack(">IHHH", data[4:14])
    if division & 0x8000:
        raise Failure("SMPTE time division is not supported")
    pos, events, order = 8 + struct.unpack(">I", data[4:8])[0], [], 0
    for _ in range(tracks):
        if data[pos:pos + 4] != b"MTrk":
            raise Failure("missing track chunk")
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        track, pos = data[pos + 8:pos + 8 + size], pos + 8 + size
        p, tick, status = 0, 0, None
        while p < len(track):
            delta, p = read_vlq(track, p)
            tick += delta
            if track[p] == 0xFF:
                kind = track[p + 1]
                length, p = read_vlq(track, p + 2)
                if kind == 0x51 and length == 3:
                    events.append((tick, order, int.from_bytes(track[p:p + 3], "big"), None))
                p += length
            elif track[p] in (0xF0, 0xF7):
                length, p = read_vlq(track, p + 1)
                p += length
            else:
                if track[p] & 0x80:
                    status, p = track[p], p + 1
                if status is None:
                    raise Failure("MIDI data before a status byte")
                size = 2 if (status & 0xF0) in (0xC0, 0xD0) else 3
                events.append((tick, order, None, bytes([status]) + track[p:p + size - 1]))
                p += size - 1
            order += 1
    return division, sorted(events)


def timed_messages(data, rate):
    division, events = midi_events(data)
    seconds_per_tick, last_tick, at, out = 0.5 / division, 0, 0.0, []
    for tick, _, tempo, message in events:
        at += (tick - last_tick) * seconds_per_tick
        last_tick = tick
        if tempo is not None:
            seconds_per_tick = tempo / 1e6 / division
        else:
            out.append((int(at * rate + 0.5), message))
    return out


def write_notes(midi_path, rate, name, out_path):
    with open(midi_path, "rb") as f:
        messages = timed_messages(f.read(), int(rate))
    rows = ",\n".join("\t{%d, {%s}}" % (frame, ", ".join(str(b) for b in m)) for frame, m in messages)
    script = f"""ardour {{ ["type"] = "dsp", name = "{name}", category = "Utility", license = "MIT",
	author = "Vornix tests", description = [[Plays fixed MIDI messages at their sample times while the transport rolls.]] }}

function dsp_ioconfig () return {{ {{ midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }} }} end

local messages = {{
{rows}
}}

-- Counted in the plug-in's time. An export starts the transport inside a
-- cycle: the plug-in already rolls in that cycle's last part, while this
-- script still sees it stopped there and rolling only from the next call,
-- so the first rolling call starts that part's length into the plug-in's
-- time. What falls before goes out at once. MIDI times here count from 1.
local previous = 0
local rolled = -1

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling () then
		previous = n_samples
		rolled = -1
		return
	end
	if rolled < 0 then rolled = previous end
	local n = 1
	for _, m in ipairs (messages) do
		if m[1] < rolled + n_samples and (m[1] >= rolled or rolled == previous) then
			midiout[n] = {{ time = math.max (0, m[1] - rolled) + 1, data = m[2] }}
			n = n + 1
		end
	end
	rolled = rolled + n_samples
end
"""
    with open(out_path, "w") as f:
        f.write(script)
    print(f"notes: {len(messages)} messages at {rate} Hz")


def bank_chunk(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 160 or data[:4] != b"CcnK" or data[8:12] != b"FBCh":
        raise Failure(f"'{path}' is not a chunk bank (.fxb)")
    size = struct.unpack(">I", data[156:160])[0]
    if 160 + size > len(data):
        raise Failure(f"'{path}': the chunk runs past the end of the file")
    return data[160:160 + size]


def with_component_state(preset, state):
    """Ardour keeps a VST 3 state as a preset: 'VST3', version, class id,
    the offset of a chunk list, the data, then the list ('List', count,
    entries of id, offset, size). The component's entry gets the new state;
    the others keep their bytes."""
    if len(preset) < 48 or preset[:4] != b"VST3":
        raise Failure("the VST 3 state Ardour saved is no preset")
    list_at = struct.unpack("<q", preset[40:48])[0]
    if list_at + 8 > len(preset) or preset[list_at:list_at + 4] != b"List":
        raise Failure("the VST 3 preset has no chunk list")
    count = struct.unpack("<i", preset[list_at + 4:list_at + 8])[0]
    entries = []
    for k in range(count):
        at = list_at + 8 + 20 * k
        kind, offset, size = preset[at:at + 4], *struct.unpack("<qq", preset[at + 4:at + 20])
        if offset < 0 or size < 0 or offset + size > list_at:
            raise Failure("a VST 3 preset entry lies outside its data")
        entries.append((kind, state if kind == b"Comp" else preset[offset:offset + size]))
    if not any(kind == b"Comp" for kind, _ in entries):
        raise Failure("the VST 3 preset holds no component state")
    data, table = bytearray(), bytearray()
    for kind, body in entries:
        table += kind + struct.pack("<qq", 48 + len(data), len(body))
        data += body
    head = preset[:40] + struct.pack("<q", 48 + len(data))
    return bytes(head + data + b"List" + struct.pack("<i", len(entries)) + table)


# The bank's slot records, as host/vornix_loops.h has them.
BANK_HEADER, SLOT_RECORD, PATH_KIND_AT, PATH_AT, PATH_BYTES, NAME_AT = 28, 541, 20, 21, 260, 281


def with_loop(bank, path):
    """The bank with the absolute path in slot 0 (row 0, column 0)."""
    encoded = os.path.abspath(path).encode()
    if len(bank) < BANK_HEADER + 10 * SLOT_RECORD:
        raise Failure("the plug-in's state is too short to hold loop slots")
    if len(encoded) >= PATH_BYTES:
        raise Failure(f"'{path}' is too long for a loop slot")
    record = bytearray(bank)
    at = BANK_HEADER
    name = os.path.basename(encoded)[:PATH_BYTES - 1]
    record[at + PATH_KIND_AT] = 1
    record[at + PATH_AT:at + PATH_AT + PATH_BYTES] = encoded.ljust(PATH_BYTES, b"\0")
    record[at + NAME_AT:at + NAME_AT + PATH_BYTES] = name.ljust(PATH_BYTES, b"\0")
    return bytes(record)


def put_lv2_loop(session_path, root, loop):
    """Ardour keeps an LV2 state in plugins/ID/STATE-DIR/state.ttl; the
    instrument's chunk is one base64 literal there."""
    found = [(p.get("id"), p.find("lv2")) for p in root.iter("Processor") if p.get("type") == "lv2"]
    if len(found) != 1 or found[0][1] is None or not found[0][1].get("state-dir"):
        raise Failure("the session holds no single LV2 plug-in with a saved state")
    ttl = os.path.join(os.path.dirname(session_path), "plugins", found[0][0], found[0][1].get("state-dir"), "state.ttl")
    with open(ttl) as f:
        text = f.read()
    literals = list(re.finditer(r'"""([A-Za-z0-9+/=\s]*)"""\^\^xsd:base64Binary', text))
    if len(literals) != 1:
        raise Failure(f"'{ttl}' holds {len(literals)} base64 states, not one")
    bank = base64.b64decode("".join(literals[0].group(1).split()))
    new = base64.b64encode(with_loop(bank, loop)).decode()
    text = text[:literals[0].start(1)] + new + text[literals[0].end(1):]
    with open(ttl, "w") as f:
        f.write(text)


def prepare(session_path, seconds, state_path=None, loop=None):
    tree = ET.parse(session_path)
    root = tree.getroot()
    rate = int(root.get("sample-rate"))
    tempo_map = root.find("TempoMap")
    ticks = int(tempo_map.get("superclocks-per-second")) if tempo_map is not None else 282240000
    frames = int(float(seconds) * rate + 0.5)
    locations = root.find("Locations")
    for old in locations.findall("Location"):
        if "IsSessionRange" in old.get("flags", ""):
            locations.remove(old)
    counter = int(root.get("id-counter"))
    ET.SubElement(locations, "Location", {
        "id": str(counter), "name": "session", "start": "a0",
        "end": "a%d" % (frames * ticks // rate), "flags": "IsSessionRange",
        "locked": "0", "timestamp": "0", "cue": "0"})
    root.set("id-counter", str(counter + 1))
    if state_path:
        state = bank_chunk(state_path)
        vst2 = [c for p in root.iter("Processor") if p.get("type") == "lxvst" for c in p.iter("chunk")]
        vst3 = [c for p in root.iter("Processor") if p.get("type") == "vst3" for c in p.iter("chunk")]
        if len(vst2) + len(vst3) != 1:
            raise Failure(f"the session holds {len(vst2) + len(vst3)} plug-in chunks, not one")
        if vst2:
            vst2[0].text = base64.b64encode(state).decode()
        else:
            preset = base64.b64decode(vst3[0].text or "")
            vst3[0].text = base64.b64encode(with_component_state(preset, state)).decode()
    if loop:
        put_lv2_loop(session_path, root, loop)
    tree.write(session_path, encoding="UTF-8", xml_declaration=True)
    print(f"prepare: session range {frames} samples at {rate} Hz" + (", state from " + state_path if state_path else "") +
          (", loop " + loop if loop else ""))


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure(f"'{path}' is not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE and len(body) >= 26:
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif kind == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise Failure(f"'{path}' lacks its format or its data")
    tag, channels, rate, _, _, bits = fmt
    if tag != 3 or bits != 32:
        raise Failure(f"'{path}' is not 32-bit float")
    values = array.array("f")
    values.frombytes(samples[:len(samples) // 4 * 4])
    if sys.byteorder != "little":
        values.byteswap()
    return rate, [values[c::channels] for c in range(channels)]


def level_db(channel):
    power = math.fsum(x * x for x in channel) / max(1, len(channel))
    return 10 * math.log10(power) if power > 0 else -math.inf


def check(ardour_path, host_path):
    (rate_a, a), (rate_h, h) = read_float_wav(ardour_path), read_float_wav(host_path)
    problems = []
    if (rate_a, len(a)) != (rate_h, len(h)):
        problems.append(f"format: Ardour {len(a)} channels at {rate_a} Hz, our host {len(h)} at {rate_h} Hz")
    elif len(a[0]) != len(h[0]):
        problems.append(f"length: Ardour {len(a[0])} frames, our host {len(h[0])}")
    else:
        for c, (x, y) in enumerate(zip(a, h)):
            peak_a, peak_h = max(map(abs, x)), max(map(abs, y))
            db_a, db_h = level_db(x), level_db(y)
            biggest = max(abs(p - q) for p, q in zip(x, y))
            first = next((i for i, (p, q) in enumerate(zip(x, y)) if p != q), None)
            print(f"check: channel {c}: peaks {peak_a:.4f} / {peak_h:.4f}, levels {db_a:.2f} / {db_h:.2f} dB, "
                  f"largest difference {biggest:.6f}, first at frame {first}")
            if peak_a < 1e-3 or peak_h < 1e-3:
                problems.append(f"channel {c} is silent")
            elif abs(db_a - db_h) > 1.0:
                problems.append(f"channel {c}: levels differ by {abs(db_a - db_h):.2f} dB")
            window = rate_a // 4
            for start in range(0, len(x) - window + 1, window):
                wa, wh = level_db(x[start:start + window]), level_db(y[start:start + window])
                if max(wa, wh) > -60 and abs(wa - wh) > 3.0:
                    problems.append(f"channel {c}: at {start / rate_a:.2f} s the levels are {wa:.1f} / {wh:.1f} dB")
                    break
    for p in problems:
        print(f"check: {p}", file=sys.stderr)
    return 1 if problems else 0


def check_silent(path, seconds):
    rate, channels = read_float_wav(path)
    frames = int(float(seconds) * rate + 0.5)
    problems = []
    if len(channels[0]) != frames:
        problems.append(f"length: {len(channels[0])} frames, not {frames}")
    for c, x in enumerate(channels):
        peak = max(map(abs, x), default=0.0)
        print(f"check-silent: channel {c}: peak {peak:.6f}")
        if peak > 1e-4:
            problems.append(f"channel {c} is not silent (peak {peak:.4f})")
    for p in problems:
        print(f"check-silent: {p}", file=sys.stderr)
    return 1 if problems else 0


def main(argv):
    try:
        if len(argv) == 5 and argv[0] == "notes":
            write_notes(argv[1], argv[2], argv[3], argv[4])
        elif len(argv) == 5 and argv[0] == "prepare" and argv[3] == "--loop":
            prepare(argv[1], argv[2], loop=argv[4])
        elif len(argv) in (3, 4) and argv[0] == "prepare":
            prepare(*argv[1:])
        elif len(argv) == 3 and argv[0] == "check":
            return check(argv[1], argv[2])
        elif len(argv) == 3 and argv[0] == "check-silent":
            return check_silent(argv[1], argv[2])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (Failure, OSError, ET.ParseError, struct.error) as e:
        print(f"ardour_session: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
