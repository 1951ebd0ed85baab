#include "clock/handler_slots.h"

#include "platform/tick_source.h"

namespace mx {

bool HandlerSlots::InstallHandler(int interrupt, int slot, Handler handler) {
  if (slot < 1 || slot > kHandlerSlotCount) return false;
  Slot& s = slots_[static_cast<size_t>(slot - 1)];
  if (s.in_use) return false;
  s.interrupt = interrupt;
  s.previous = vectors_[interrupt];
  s.installed = handler;
  s.in_use = true;
  // The new vector runs the handler and then passes the interrupt on to the one it replaced.
  SetVector(interrupt, [handler = std::move(handler), previous = s.previous] {
    handler();
    if (previous) previous();
  });
  return true;
}

void HandlerSlots::RestoreHandler(int slot) {
  if (slot < 1 || slot > kHandlerSlotCount) return;
  Slot& s = slots_[static_cast<size_t>(slot - 1)];
  if (!s.in_use) return;
  SetVector(s.interrupt, s.previous);
  s = Slot{};
}

void HandlerSlots::RestoreAll() {
  for (int slot = kHandlerSlotCount; slot >= 1; --slot) RestoreHandler(slot);
}

bool HandlerSlots::InUse(int slot) const {
  return slot >= 1 && slot <= kHandlerSlotCount && slots_[static_cast<size_t>(slot - 1)].in_use;
}

HandlerSlots::Handler HandlerSlots::Previous(int slot) const {
  if (!InUse(slot)) return {};
  return slots_[static_cast<size_t>(slot - 1)].previous;
}

void HandlerSlots::SetVector(int interrupt, Handler handler) {
  if (interrupt != kTimerTickInterrupt) {
    vectors_[interrupt] = std::move(handler);
    return;
  }
  ticks_.Stop();  // the tick thread is out of the old handler before the vector changes
  vectors_[interrupt] = handler;
  if (handler) ticks_.Start(std::move(handler));
}

}  // namespace mx
