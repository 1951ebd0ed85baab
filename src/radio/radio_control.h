// Transceiver control over the radio port: reading frequency and mode into a contact, setting
// them, auto-information and the periodic poll. The family is the configuration's RadioFamily
// letter; the frames are in radio_family.h, the tables in band_mode.h.
//
// Every call runs on the program's thread and blocks for at most its limits: a reading waits
// 400 ms for a first byte and the inter-character limit between bytes (as times on the
// station's clock), collects at most the family's reply length, and then fails. A radio that
// is silent, answers garbage or floods the port never hangs the program and never changes the
// contact beyond what a failed reading is allowed to leave (see ReadRadio).
//
// Station::radio_port is made on first use when start-up has not made it; Station::radio
// likewise. Nothing is drawn here except the BADPORT/UNKNOWN windows of a failed open and the
// radio mark it turns off.
#pragma once

#include <string>
#include <string_view>

namespace mx {

struct Station;
struct ContactRecord;
struct RadioState;

// The station's radio state, made when missing.
RadioState& RadioStateOf(Station& station);

// Opens the radio port with the configured number, address, IRQ, rate, parity and stop bits,
// raises DTR and sets the exchange limits. On failure shows BADPORT.WIN (bad port number) or
// UNKNOWN.WIN (device cannot be opened), waits for a key, and switches the radio off in
// memory (RadioEnabled false, the radio mark off) until the operator switches it on again.
// Returns success. ReadRadio calls it when the port is not open.
bool OpenRadio(Station& station);
// The radio mark at row 25, column 80, as RadioEnabled says: on, or blank.
void ShowRadioMark(Station& station);

// First-byte and inter-character limits in milliseconds for a rate in bits per second:
// 400, and 100 * (1000 div (rate div 10)) with rates below 10 taken as 10 and a floor of
// 50 ms where the formula gives 0 (rates above 10000), so a fast radio's reply is not cut off.
int FirstByteLimitMs();
int InterCharLimitMs(int rate);

// Families D..S address the radio at the CI-V address of the station's settings when one is
// set, else at the family letter's. Their replies are told from the interface's echo by their
// addresses, so interfaces that echo (a two-wire CI-V bus) and those that do not (a radio's
// own USB port) both read.
//
// One reading of the radio into target's Freq, Band and Mode, and its frequency digits into
// *digits. Fails (false) when the radio is off or its port cannot be opened, on no reply
// within the first-byte limit, a reply of 5 bytes or fewer, a reply that does not yield 11
// digits (nothing is written then), a band of "???", or (except families V and W) a mode
// outside the mode list (Freq, Band and Mode stay written then). Family B succeeds and
// changes nothing. remember keeps the table's mode as the remembered radio mode.
bool ReadRadio(Station& station, ContactRecord& target, std::string* digits, bool remember);
// The entry's reading: into station.contact, digits kept in the radio state.
bool ReadRadio(Station& station);

// Sends the frequency (11 decimal digits) and sets station.contact's Freq and Band from it.
// Digits that are not 11 decimal digits are refused: nothing is sent or changed. Families
// D..S use the acknowledged set command: an answer of FA (refused) or none within the
// reading's limits fails and leaves the contact as it was. Returns success (the families
// that do not answer succeed once the frame is sent).
bool SetRadioFrequency(Station& station, std::string_view digits);
// Sends the mode ("LSB", "USB", "CW ", "AM ", "FM ", "TTY", "PKT", "AMT"; never "SSB", see
// ModeToSend) and sets station.contact's Mode ("SSB" for the side bands) and the last mode
// set. A mode without a code for the family sends nothing, but Mode and the last mode set
// still follow the operator's choice. Families D..S wait for the acknowledgement as
// SetRadioFrequency does; false when the radio refused the mode or did not answer.
bool SetRadioMode(Station& station, std::string_view mode);
// SetRadioMode, a 200 ms pause, SetRadioFrequency; false when either failed.
bool TuneRadio(Station& station, std::string_view digits, std::string_view mode);
// The radio's closing commands (C: "AI0;", V and W: resynchronisation), then the port is
// closed. No effect when the port is not open.
void CloseRadio(Station& station);

// Auto-information, for the idle hook: takes every byte waiting on the radio port into the
// line being collected; a completed line is applied to station.contact (family C "IF" lines,
// D..S frequency and mode reports) unless the display is blanked. Returns true when Freq,
// Band or Mode changed, so the caller redraws them. Takes at most 128 bytes per call, so a
// flooding radio cannot hold up the key wait. Does nothing (false) unless
// RadioAutoInfo, RadioEnabled and Autopilot are all set and the port is open.
bool RadioIdle(Station& station);

// The periodic reading of family T with RadioVariant set, and of family Y (rigctld, which
// reports nothing by itself; a daemon found down is left alone for a few seconds), for the
// idle hook each time its idle threshold is reached: a ReadRadio into station.contact (digits into
// the remembered radio frequency). Returns true when a reading was taken and succeeded; the caller
// then shows band, frequency and mode and adjusts the mode column.
bool PeriodicRadioPoll(Station& station);
// Whether PeriodicRadioPoll reads the radio at all (family T with the variant or family Y,
// radio enabled),
// so an idle wait wakes at the threshold for it only then.
bool RadioPollActive(const Station& station);

// The descriptor a key wait may poll for radio input: readable while bytes wait. -1 unless
// RadioIdle would consume them (RadioAutoInfo, RadioEnabled, Autopilot, port open), so an
// idle program never spins on bytes nobody reads.
int RadioWakeFd(Station& station);

}  // namespace mx
