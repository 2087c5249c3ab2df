// The key presses the window has taken and the program has not yet: in
// order, and large enough that no burst of typing loses one.
#pragma once

#include <stdint.h>

#include "console/types.hpp"

namespace win {

class KeyQueue {
 public:
  // False, and the press dropped, only when the queue is full.
  bool push(console::KeyPress key) {
    if (count_ == capacity) return false;
    keys_[(first_ + count_) % capacity] = key;
    ++count_;
    return true;
  }
  // Takes the oldest press; false when there is none.
  bool pop(console::KeyPress& key) {
    if (count_ == 0) return false;
    key = keys_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return true;
  }
  void clear() { first_ = count_ = 0; }
  bool empty() const { return count_ == 0; }

 private:
  static constexpr int capacity = 256;
  console::KeyPress keys_[capacity] = {};
  int first_ = 0;
  int count_ = 0;
};

}  // namespace win
