// The plain keyboard read: blocks on the console until a key is typed, with no idle work.
// Menus and message boxes read their keys this way; tests use it as the field editor's read.
// Once the program is asked to end (a signal), it answers Esc at once, so the box or menu
// closes and the program's own waits can leave through the exit handler.
#pragma once

#include "platform/console.h"
#include "windows/window_stack.h"

namespace mx::display {

class ConsoleKeyWaiter : public KeyWaiter {
 public:
  explicit ConsoleKeyWaiter(platform::Console& console) : console_(console) {}
  platform::KeyWord WaitKey() override {
    for (;;) {
      if (auto k = console_.TakeKey()) return *k;
      if (console_.QuitRequested()) return platform::key::kEsc;
      console_.WaitInput({}, -1);
    }
  }

 private:
  platform::Console& console_;
};

}  // namespace mx::display
