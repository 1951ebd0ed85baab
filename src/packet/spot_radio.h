// What the DX spot commands ask of the transceiver: a reading that remembers the radio's
// frequency and mode (so RadioBack can return to them), a reading for the DX SPOT form, and
// tuning. The radio side is behind this interface so the spot commands are tested over a fake;
// PacketState::radio, when set, takes the station's place.
#pragma once

#include <string>

namespace mx {

struct Station;

class SpotRadio {
 public:
  virtual ~SpotRadio() = default;
  // ReadRadio with remember set: the remembered radio frequency and mode are taken.
  virtual bool ReadRemembering() = 0;
  // ReadRadio into the remembered radio frequency, keeping the entry's fields as they are;
  // the reading's frequency digits on success.
  virtual bool ReadDigits(std::string* digits) = 0;
  // TuneRadio: frequency digits and mode text ("CW ", "LSB", "USB").
  virtual void Tune(const std::string& digits, const std::string& mode) = 0;
  // TuneRadio to the remembered radio frequency and mode.
  virtual void TuneBack() = 0;
};

SpotRadio& SpotRadioOf(Station& station);

}  // namespace mx
