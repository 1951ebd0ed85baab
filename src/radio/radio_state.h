// The transceiver control's run-time state: one instance in the station (Station::radio),
// made on first use by radio_control. The port-open flag itself is EntryState::radio_port_open.
#pragma once

#include <cstdint>
#include <string>

#include "radio/band_mode.h"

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
  // Auto-information: the line being collected (at most 255 bytes) and its completion.
  std::string auto_line;
  bool line_complete = false;
};

}  // namespace mx
