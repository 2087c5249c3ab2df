// The key presses a machine has taken and the program has not yet: in
// order, with room for `capacity`. Header-only and freestanding, so the
// browser module and the window keep the same queue.
#pragma once

#include <stdint.h>

#include "console/types.hpp"

namespace pc {

template <int capacity>
class KeyQueue {
  static_assert(capacity > 0);

 public:
  constexpr KeyQueue() = default;

  // False, and the press dropped, only when the queue is full.
  constexpr bool push(console::KeyPress key) {
    if (count_ == capacity) return false;
    keys_[(first_ + count_) % capacity] = key;
    ++count_;
    return true;
  }
  // Takes the oldest press; false when there is none.
  constexpr bool pop(console::KeyPress& key) {
    if (count_ == 0) return false;
    key = keys_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return true;
  }
  constexpr void clear() { first_ = count_ = 0; }
  constexpr bool empty() const { return count_ == 0; }

 private:
  console::KeyPress keys_[capacity] = {};
  int first_ = 0;
  int count_ = 0;
};

}  // namespace pc
