// The interrupt-handler slots: 20 numbered slots, each remembering the vector an installed
// handler replaced. Here the only hooked interrupt is the timer tick (1Ch), whose vector is
// what the tick source delivers to; any other interrupt number keeps its vector in the table
// only. The program's thread alone installs and restores; while it changes the tick vector the
// tick source is stopped, so the tick thread never sees a half-changed table.
#pragma once

#include <array>
#include <functional>
#include <map>

namespace mx::platform {
class TickSource;
}

namespace mx {

constexpr int kTimerTickInterrupt = 0x1C;
constexpr int kHandlerSlotCount = 20;

class HandlerSlots {
 public:
  using Handler = std::function<void()>;

  explicit HandlerSlots(platform::TickSource& ticks) : ticks_(ticks) {}
  ~HandlerSlots() { RestoreAll(); }
  HandlerSlots(const HandlerSlots&) = delete;
  HandlerSlots& operator=(const HandlerSlots&) = delete;

  // Fails when slot is outside 1..20 or in use; otherwise saves the current vector of
  // interrupt in the slot and points the vector at handler, chained: every interrupt runs
  // handler and then the vector it replaced.
  bool InstallHandler(int interrupt, int slot, Handler handler);
  // Puts the saved vector back and frees the slot (nothing when it is not in use).
  void RestoreHandler(int slot);
  // The exit procedure: restores every slot still in use, from slot 20 down to slot 1.
  void RestoreAll();

  bool InUse(int slot) const;
  // The vector an installed handler replaced (empty when none), for chaining.
  Handler Previous(int slot) const;

 private:
  struct Slot {
    int interrupt = 0;
    Handler previous;
    Handler installed;
    bool in_use = false;
  };
  void SetVector(int interrupt, Handler handler);

  platform::TickSource& ticks_;
  std::array<Slot, kHandlerSlotCount> slots_{};
  std::map<int, Handler> vectors_;
};

}  // namespace mx
