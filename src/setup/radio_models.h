// Common transceivers by make and model, and the radio settings of CONFIG.REC each one needs:
// family letter, rate, data format, reply terminator and variant. An operator knows the radio,
// not its protocol family; the set-up program offers this table first and the family list
// for every other radio.
//
// Only radios whose command set the families speak as they stand are listed: Kenwood and
// Elecraft (the text-command family C, whose "IF;" reply and 11-digit "FA" command they share)
// and Icom HF radios (the addressed-frame family D to S). An Icom radio is reached at its own
// CI-V address as it comes: radios of the 1980s answer at an address a letter has; later ones
// are family D with their address in the station settings (civ_address), so the radio keeps
// the address other programs on the bus know it by.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "config/config_record.h"
#include "config/station_settings.h"

namespace mx {

struct RadioModel {
  const char* make;
  const char* model;
  char family;           // RadioFamily
  uint16_t baud;         // RadioBaud: the factory rate, or the one to set on the radio
  uint8_t stop_bits;     // RadioStopBits; always 8 data bits without parity
  bool variant;          // RadioVariant (families T and U only)
  uint8_t civ_address;   // CI-V radios: the radio's own default address; else 0
  const char* on_radio;  // what to set on the radio to match, or ""
};

std::span<const RadioModel> RadioModels();

// The reply terminator a family needs: ';' for C, FD for D to S, 0 where replies end by length.
uint8_t FamilyTerminator(char family);
// Fills the radio settings of config and the CI-V address of settings from the model (empty
// where the family letter's address is the radio's); the port and the rest are left alone.
void ApplyRadioModel(const RadioModel& radio, ConfigRecord& config, StationSettings& settings);
// Whether config and settings hold what ApplyRadioModel would fill in for the model.
bool RadioModelApplied(const RadioModel& radio, const ConfigRecord& config,
                       const StationSettings& settings);
// One line of the pick list: make, model, family and line format.
std::string RadioModelItem(const RadioModel& radio);
// What the operator is told after choosing it: the settings made and those left to the radio.
std::string RadioModelSummary(const RadioModel& radio);

}  // namespace mx
