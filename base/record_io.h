/*
 * Turns integers, floats and raw bytes into a byte stream and back, through two cursors over a
 * buffer the caller owns. The typed calls all end in one raw copy per class, which checks the room
 * left before it touches memory. Running out moves the cursor to the end and sets a flag that
 * stays set, so a caller can handle a whole record and test once afterwards.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Little-endian record streams of the saved state. The reader never runs
// past its end: a short read marks it failed and yields zeros.
class CRecordWriter {
public:
    CRecordWriter(std::uint8_t* data, std::size_t size) : p(data), end(data + size) {}

    void u8(std::uint8_t v) { raw(&v, 1); }
    void i32(std::int32_t v) {
        std::uint8_t b[4];
        const auto u = std::uint32_t(v);
        // Shifts fix the byte order whatever the machine's own: 0x01020304 is stored as 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i) b[i] = std::uint8_t(u >> (8 * i));
        raw(b, 4);
    }
    void f32(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        i32(std::int32_t(u));
    }
    void bytes(const void* data, std::size_t n) { raw(data, n); }

    // Bytes asked to be written, including any that did not fit.
    std::size_t written() const { return count; }
    bool overflowed() const { return overflow; }

private:
    void raw(const void* data, std::size_t n) {
        // Counted before the bounds check, so an overflowed writer still reports the full size
        // needed.
        count += n;
        if (n > std::size_t(end - p)) {
            overflow = true;
            p = end;
            return;
        }
        if (n) std::memcpy(p, data, n);
        p += n;
    }
    std::uint8_t* p;
    std::uint8_t* end;
    std::size_t count = 0;
    bool overflow = false;
};

class CRecordReader {
public:
    CRecordReader(const std::uint8_t* data, std::size_t size) : p(data), end(data + size) {}

    std::uint8_t u8() {
        std::uint8_t v = 0;
        raw(&v, 1);
        return v;
    }
    std::int32_t i32() {
        std::uint8_t b[4] = {};
        raw(b, 4);
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(b[i]) << (8 * i);
        return std::int32_t(u);
    }
    float f32() {
        const auto u = std::uint32_t(i32());
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    bool bytes(void* out, std::size_t n) { return raw(out, n); }
    bool skip(std::size_t n) {
        if (n > remaining()) {
            fail = true;
            p = end;
            return false;
        }
        p += n;
        return true;
    }

    std::size_t remaining() const { return std::size_t(end - p); }
    bool failed() const { return fail; }

private:
    bool raw(void* out, std::size_t n) {
        if (n > remaining()) {
            fail = true;
            std::memset(out, 0, n);
            // Parking at the end makes later nonempty reads fail too, instead of resuming in the
            // middle of a record.
            p = end;
            return false;
        }
        if (n) std::memcpy(out, p, n);
        p += n;
        return true;
    }
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool fail = false;
};
