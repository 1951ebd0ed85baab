// The transceiver control's run-time state: one instance in the station (Station::radio),
// made on first use by radio_control. The port-open flag itself is EntryState::radio_port_open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "radio/band_mode.h"

namespace mx::platform {
class NetStream;
}

namespace mx {

struct RadioState {
  // Limits of an exchange, in milliseconds, set when the port opens.
  int first_byte_limit_ms = 400;
  int inter_char_limit_ms = 100;
  ModeMemory modes;                  // last mode set, remembered radio mode
  std::string remembered_frequency;  // frequency digits of the latest spot/shell/poll reading
  std::string last_digits;           // frequency digits of the latest reading of the entry
  // CI-V (families D..S), learned from the radio's answers: whether the interface echoes our
  // frames (unknown until the first answer) and how many BCD bytes its frequencies have.
  enum class CivEcho { kUnknown, kEchoes, kSilent } civ_echo = CivEcho::kUnknown;
  size_t civ_freq_bytes = 5;
  // Family Y: the connection to rigctld (null until first used) and, after a failed connect,
  // the time (station clock) before which the periodic poll does not try again.
  std::shared_ptr<platform::NetStream> rigctld;
  int64_t rigctld_retry_at_ms = 0;
  std::string rigctld_error;  // the latest failure, for a notice
  // Auto-information: the line being collected (at most 255 bytes) and its completion.
  std::string auto_line;
  bool line_complete = false;
};

}  // namespace mx
