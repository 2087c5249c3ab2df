// Every change made to the terminal or the process registers its own undo
// as it is made; running the stack gives everything back in reverse order,
// and running it again does nothing.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace terminal {

class UndoStack {
 public:
  UndoStack() = default;
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;
  ~UndoStack() { run(); }

  // Registers the undo of a change just made.
  void push(std::function<void()> undo) { undos_.push_back(std::move(undo)); }

  // Undoes every change, newest first, and forgets them.
  void run() {
    while (!undos_.empty()) {
      std::function<void()> undo = std::move(undos_.back());
      undos_.pop_back();
      undo();
    }
  }

 private:
  std::vector<std::function<void()>> undos_;
};

}  // namespace terminal
