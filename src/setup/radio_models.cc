#include "setup/radio_models.h"

#include <cstdio>

#include "radio/radio_family.h"

namespace mx {
namespace {

// Rates the radio cannot be left at (factory 115200 and the like) are given as one the
// serial setting can hold, with the radio set to match. Icom radios are read through an
// interface that echoes the bus and through their own USB port (which does not) alike.
constexpr RadioModel kModels[] = {
    // Elecraft: Kenwood's command set.
    {"Elecraft", "K3, K3S", 'C', 38400, 1, false, 0, "RS232 38400"},
    {"Elecraft", "K4", 'C', 38400, 1, false, 0, "RS232 38400"},
    {"Elecraft", "KX2", 'C', 38400, 1, false, 0, "RS232 38400"},
    {"Elecraft", "KX3", 'C', 38400, 1, false, 0, "RS232 38400"},
    // Icom, 1980s: answer at the address of their letter as they come.
    {"Icom", "IC-725", 'S', 1200, 1, false, 0x28, ""},
    {"Icom", "IC-735", 'F', 1200, 1, false, 0x04, ""},
    {"Icom", "IC-751A", 'E', 1200, 1, false, 0x1C, ""},
    {"Icom", "IC-761", 'D', 1200, 1, false, 0x1E, ""},
    {"Icom", "IC-765", 'P', 1200, 1, false, 0x2C, ""},
    {"Icom", "IC-781", 'Q', 1200, 1, false, 0x26, ""},
    // Icom, later: family D at the radio's own address.
    {"Icom", "IC-7000", 'D', 9600, 1, false, 0x70, ""},
    {"Icom", "IC-705", 'D', 19200, 1, false, 0xA4, ""},
    {"Icom", "IC-706MKIIG", 'D', 9600, 1, false, 0x58, ""},
    {"Icom", "IC-7100", 'D', 19200, 1, false, 0x88, ""},
    {"Icom", "IC-718", 'D', 9600, 1, false, 0x5E, ""},
    {"Icom", "IC-7300", 'D', 19200, 1, false, 0x94, ""},
    {"Icom", "IC-746PRO", 'D', 9600, 1, false, 0x66, ""},
    {"Icom", "IC-756PROIII", 'D', 9600, 1, false, 0x6E, ""},
    {"Icom", "IC-7600", 'D', 19200, 1, false, 0x7A, ""},
    {"Icom", "IC-7610", 'D', 19200, 1, false, 0x98, ""},
    {"Icom", "IC-7851", 'D', 19200, 1, false, 0x8E, ""},
    // Kenwood: the IF-232C radios at 4800 bit/s with 2 stop bits, later ones at a set rate.
    {"Kenwood", "TS-440S", 'C', 4800, 2, false, 0, ""},
    {"Kenwood", "TS-450S, TS-690S", 'C', 4800, 2, false, 0, ""},
    {"Kenwood", "TS-50S", 'C', 4800, 2, false, 0, ""},
    {"Kenwood", "TS-850S", 'C', 4800, 2, false, 0, ""},
    {"Kenwood", "TS-940S", 'C', 4800, 2, false, 0, ""},
    {"Kenwood", "TS-2000", 'C', 9600, 1, false, 0, "COM port 9600 bps"},
    {"Kenwood", "TS-480", 'C', 9600, 1, false, 0, "COM port 9600 bps"},
    {"Kenwood", "TS-590S, TS-590SG", 'C', 9600, 1, false, 0, "COM port 9600 bps"},
    {"Kenwood", "TS-890S", 'C', 57600, 1, false, 0, "COM port 57600 bps"},
    {"Kenwood", "TS-990S", 'C', 57600, 1, false, 0, "COM port 57600 bps"},
};

std::string Hex2(uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

// The civ_address setting the model needs: empty where its letter already says the address.
int SettingsAddressOf(const RadioModel& r) {
  return r.civ_address == RadioAddress(r.family) ? 0 : r.civ_address;
}

std::string LineFormat(const RadioModel& r) {
  return std::to_string(r.baud) + " 8N" + std::to_string(r.stop_bits);
}

}  // namespace

std::span<const RadioModel> RadioModels() {
  return kModels;
}

uint8_t FamilyTerminator(char family) {
  if (family == 'C') return ';';
  if (family >= 'D' && family <= 'S') return 0xFD;
  return 0;
}

void ApplyRadioModel(const RadioModel& r, ConfigRecord& c, StationSettings& settings) {
  c.RadioFamily = std::string(1, r.family);
  c.RadioBaud = r.baud;
  c.RadioParity = 0;
  c.RadioStopBits = r.stop_bits;
  c.RadioTerminator = FamilyTerminator(r.family);
  c.RadioVariant = r.variant ? 1 : 0;
  settings.civ_address = SettingsAddressOf(r);
}

bool RadioModelApplied(const RadioModel& r, const ConfigRecord& c,
                       const StationSettings& settings) {
  return c.RadioFamily == std::string(1, r.family) && c.RadioBaud == r.baud &&
         c.RadioStopBits == r.stop_bits && settings.civ_address == SettingsAddressOf(r);
}

std::string RadioModelItem(const RadioModel& r) {
  std::string item = std::string(r.make) + " " + r.model;
  item.resize(28, ' ');
  std::string rate = std::to_string(r.baud);
  item += std::string(1, r.family) + std::string(8 - rate.size(), ' ') + LineFormat(r);
  if (r.civ_address != 0) item += "  CI-V " + Hex2(r.civ_address);
  return item;
}

std::string RadioModelSummary(const RadioModel& r) {
  std::string s = std::string(r.model) + ": family " + r.family + ", " + LineFormat(r);
  if (r.civ_address != 0) s += ", CI-V address " + Hex2(r.civ_address);
  if (*r.on_radio != '\0') s += "; on the radio: " + std::string(r.on_radio);
  return s;
}

}  // namespace mx
