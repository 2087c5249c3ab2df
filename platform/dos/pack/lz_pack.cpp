#include "platform/dos/pack/lz_pack.hpp"

#include <algorithm>

namespace dos_pack {
namespace {

// Each item costs its flag bit and its bytes.
constexpr size_t literal_bits = 1 + 8;
constexpr size_t match_bits = 1 + 16;

struct Match {
  size_t length = 0;  // 0: no usable match here
  size_t distance = 0;
};

// The longest match for position `at` within the window; the nearest one
// among equals. Any shorter length is then a match at the same distance.
Match longest_match(std::span<const uint8_t> data, size_t at) {
  const size_t limit = std::min(max_match, data.size() - at);
  Match best;
  for (size_t distance = 1; distance <= std::min(at, max_distance); ++distance) {
    size_t length = 0;
    while (length < limit && data[at - distance + length] == data[at + length]) ++length;
    if (length > best.length) best = {length, distance};
    if (length == limit) break;
  }
  if (best.length < min_match) return {};
  return best;
}

}  // namespace

std::vector<uint8_t> pack(std::span<const uint8_t> data) {
  const size_t size = data.size();
  std::vector<Match> matches(size);
  for (size_t at = 0; at < size; ++at) matches[at] = longest_match(data, at);

  // cost[at]: the fewest bits that encode data[at..]; step[at]: the length
  // of the first item on that path, 1 for a literal.
  std::vector<size_t> cost(size + 1, 0);
  std::vector<size_t> step(size, 1);
  for (size_t at = size; at-- > 0;) {
    cost[at] = literal_bits + cost[at + 1];
    for (size_t length = min_match; length <= matches[at].length; ++length) {
      const size_t with_match = match_bits + cost[at + length];
      if (with_match < cost[at]) {
        cost[at] = with_match;
        step[at] = length;
      }
    }
  }

  std::vector<uint8_t> stream;
  size_t flags_at = 0;
  int items_in_group = 8;
  for (size_t at = 0; at < size; at += step[at]) {
    if (items_in_group == 8) {
      flags_at = stream.size();
      stream.push_back(0);
      items_in_group = 0;
    }
    if (step[at] == 1) {
      stream[flags_at] = static_cast<uint8_t>(stream[flags_at] | (1U << items_in_group));
      stream.push_back(data[at]);
    } else {
      const size_t word = (step[at] - min_match) << 12 | (matches[at].distance - 1);
      stream.push_back(static_cast<uint8_t>(word & 0xFF));
      stream.push_back(static_cast<uint8_t>(word >> 8));
    }
    ++items_in_group;
  }
  return stream;
}

size_t unpack_lead(std::span<const uint8_t> stream) {
  size_t read = 0;
  size_t written = 0;
  size_t lead = 0;
  while (read < stream.size()) {
    const uint8_t flags = stream[read++];
    for (int item = 0; item < 8 && read < stream.size(); ++item) {
      if ((flags >> item & 1) != 0) {
        read += 1;
        written += 1;
      } else {
        const size_t word = stream[read] | (read + 1 < stream.size() ? stream[read + 1] << 8 : 0);
        read += 2;
        written += (word >> 12) + min_match;
      }
      if (written > read && written - read > lead) lead = written - read;
    }
  }
  return lead;
}

}  // namespace dos_pack
