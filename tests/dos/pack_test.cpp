// The packer for DIDIDUZE.COM: every stream unpacks, by the format the
// unpacker reads, to exactly the input, and it is never much longer; in
// place, with its lead, it never overwrites a byte it has still to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/pack/lz_pack.hpp"
#include "tests/support/case_name.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// The unpacker's loop, step for step; it fails the test on a stream the
// unpacker would misread.
Bytes unpack(const Bytes& stream) {
  Bytes out;
  size_t at = 0;
  while (at < stream.size()) {
    const uint8_t flags = stream[at++];
    for (int item = 0; item < 8 && at < stream.size(); ++item) {
      if ((flags >> item & 1) != 0) {
        out.push_back(stream[at++]);
        continue;
      }
      if (at + 2 > stream.size()) {
        ADD_FAILURE() << "a match cut short at byte " << at;
        return out;
      }
      const unsigned word = stream[at] | stream[at + 1] << 8;
      at += 2;
      const size_t distance = (word & 0x0FFF) + 1;
      const size_t length = (word >> 12) + dos_pack::min_match;
      if (distance > out.size()) {
        ADD_FAILURE() << "a match reaches before the start at output byte " << out.size();
        return out;
      }
      for (size_t n = 0; n < length; ++n) out.push_back(out[out.size() - distance]);
    }
  }
  return out;
}

// The unpacker's loop as the .COM runs it, in one piece of memory: the
// output from byte 0, the stream from byte `lead`, the unpacker's own code
// right after it. Nothing where a write lands on a byte of the stream not
// read yet, or on the unpacker.
std::optional<Bytes> unpack_in_place(const Bytes& stream, size_t lead) {
  const size_t end = lead + stream.size();
  Bytes memory(end + 1);  // the last byte stands for the unpacker
  std::copy(stream.begin(), stream.end(), memory.begin() + static_cast<ptrdiff_t>(lead));
  size_t in = lead;
  size_t out = 0;
  bool overwritten = false;
  const auto put = [&](uint8_t byte) {
    overwritten = overwritten || (out >= in && in < end) || out >= end;
    memory[out++] = byte;
  };
  while (in < end) {
    const uint8_t flags = memory[in++];
    for (int item = 0; item < 8 && in < end; ++item) {
      if ((flags >> item & 1) != 0) {
        put(memory[in++]);
        continue;
      }
      const unsigned word = memory[in] | memory[in + 1] << 8;
      in += 2;
      const size_t distance = (word & 0x0FFF) + 1;
      for (size_t n = 0; n < (word >> 12) + dos_pack::min_match; ++n) {
        put(memory[out - distance]);
      }
    }
  }
  if (overwritten) return std::nullopt;
  memory.resize(out);
  return memory;
}

// Unpacks in place with its lead, and with one byte less would not.
void expect_unpacks_in_place(const Bytes& stream, const Bytes& data) {
  const size_t lead = dos_pack::unpack_lead(stream);
  EXPECT_EQ(unpack_in_place(stream, lead), std::optional<Bytes>(data));
  if (lead > 0) {
    EXPECT_EQ(unpack_in_place(stream, lead - 1), std::nullopt) << "a lead no shorter than needed";
  }
}

Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

Bytes random_bytes(size_t count, uint32_t seed) {
  std::mt19937 engine(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(engine());
  return bytes;
}

// A random block, then the same block again exactly `distance` bytes later.
Bytes repeat_at(size_t distance) {
  Bytes bytes = random_bytes(distance, 7);
  const Bytes head(bytes.begin(), bytes.begin() + 40);
  bytes.insert(bytes.end(), head.begin(), head.end());
  return bytes;
}

// Literals only: one flag byte per eight input bytes.
size_t literal_only_size(size_t count) { return count + (count + 7) / 8; }

struct PackCase {
  const char* name;
  Bytes data;
};
void PrintTo(const PackCase& c, std::ostream* out) { *out << c.name; }

class PackRoundTrip : public testing::TestWithParam<PackCase> {};

TEST_P(PackRoundTrip, UnpacksToTheInputInPlaceTooAndIsNeverLongerThanLiterals) {
  const Bytes& data = GetParam().data;
  const Bytes stream = dos_pack::pack(data);
  EXPECT_EQ(unpack(stream), data);
  EXPECT_LE(stream.size(), literal_only_size(data.size()));
  expect_unpacks_in_place(stream, data);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PackRoundTrip,
    testing::Values(PackCase{"empty", {}}, PackCase{"one_byte", {0x66}},
                    PackCase{"two_bytes", {0x66, 0x66}},
                    // A run: each match overlaps its own output.
                    PackCase{"long_run", Bytes(1000, 0)},
                    PackCase{"text", text("abcabcabcabd abcabcabcabd, the end of abcabc")},
                    PackCase{"random", random_bytes(5000, 1)},
                    PackCase{"repeat_at_window_edge", repeat_at(dos_pack::max_distance)},
                    PackCase{"repeat_past_window", repeat_at(dos_pack::max_distance + 1)}),
    support::CaseName());

TEST(Pack, ReachesBackTheWholeWindow) {
  // The repeated 40 bytes cost three matches when they lie within the
  // window, and one byte each when they lie just past it.
  const auto block_alone = [](size_t size) {
    const Bytes block = repeat_at(size);
    return dos_pack::pack(Bytes(block.begin(), block.begin() + static_cast<ptrdiff_t>(size)));
  };
  const size_t edge = dos_pack::max_distance;
  EXPECT_LE(dos_pack::pack(repeat_at(edge)).size(), block_alone(edge).size() + 7);
  EXPECT_GE(dos_pack::pack(repeat_at(edge + 1)).size(), block_alone(edge + 1).size() + 40);
}

TEST(Pack, ShrinksTheProgramImage) {
  std::ifstream in(std::string(QUIBBLETRAP_DOS_BINARY_DIR) + "/DIDIDUZE.bin", std::ios::binary);
  ASSERT_TRUE(in.is_open());
  const Bytes image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Bytes stream = dos_pack::pack(image);
  EXPECT_EQ(unpack(stream), image);
  EXPECT_LT(stream.size(), image.size() * 3 / 4);
  expect_unpacks_in_place(stream, image);
}

}  // namespace
