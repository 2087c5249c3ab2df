// The numbers of a CSI or SS3 sequence from the keyboard, such as 15 and 2
// in ESC [ 15 ; 2 ~, as many as a key ever sends.
#pragma once

#include <array>

namespace terminal {

class SequenceParameters {
 public:
  static constexpr int capacity = 4;

  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }

  // The parameter at `index` (from 0), or `missing` when the sequence has
  // fewer. An empty parameter, as in ESC [ ; 5 ~, reads as 0.
  int at(int index, int missing) const { return index < count_ ? values_[index] : missing; }
  // The last parameter, or `missing` when there is none.
  int last(int missing) const { return empty() ? missing : values_[count_ - 1]; }

  // One more decimal digit of the last parameter (the first, if none has
  // started). Values stop growing at five digits, beyond any key's.
  void add_digit(int digit) {
    if (empty()) start(0);
    int& value = values_[count_ - 1];
    if (value < 10000) value = value * 10 + digit;
  }

  // A ';': the next parameter starts. False when there is no room for it,
  // which no key's sequence needs.
  bool start_next() {
    if (empty()) start(0);
    if (count_ == capacity) return false;
    start(count_);
    return true;
  }

 private:
  void start(int index) {
    values_[index] = 0;
    count_ = index + 1;
  }

  std::array<int, capacity> values_{};
  int count_ = 0;
};

}  // namespace terminal
