// The compression that DIDIDUZE.COM carries its program in, and the one
// format that its unpacker reads.
//
// The stream is a run of groups: one flag byte, then up to eight items, the
// first item in the flag byte's lowest bit. A set bit is a literal, one byte
// copied as it stands. A clear bit is a match, a little-endian word whose low
// 12 bits hold the distance back less one and whose high 4 bits hold the
// length less three: that many bytes are copied, one at a time and forward,
// from that far back in the output, so a match may overlap its own output.
// The stream ends where its bytes end; the last group may hold fewer than
// eight items.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>
#include <vector>

namespace dos_pack {

inline constexpr size_t max_distance = 4096;
inline constexpr size_t min_match = 3;
inline constexpr size_t max_match = 18;

// The shortest stream for `data` in this format: every choice between a
// literal and a match of any usable length is weighed over the whole input.
std::vector<uint8_t> pack(std::span<const uint8_t> data);

// The most that the output of unpacking `stream` runs ahead of its input:
// the largest count, after any item, of bytes written less bytes read. With
// the stream's first byte that far past the output's first, the output never
// reaches a byte of the stream before it has been read, so a program can be
// unpacked in place, in little more memory than it needs unpacked.
size_t unpack_lead(std::span<const uint8_t> stream);

}  // namespace dos_pack
