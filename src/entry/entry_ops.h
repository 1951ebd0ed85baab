// The small shared operations of the entry screen: messages and error windows, the error beep,
// default frequency, the flashing radio warning, mode-column headings, clearing the name and
// address fields, drawing the whole entry row, the framed windows other screens open, and the
// status-line indicators.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/framed_window.h"
#include "platform/keys.h"

namespace mx {

struct ContactRecord;
struct Station;

// Key word typed in the box (scan * 256 + character); keys are read without idle work.
platform::KeyWord MessageBox(Station& station, std::string_view text, bool prompt_flag,
                             std::string_view prompt, std::string_view title);
// display::ShowFailure over the program's WaitKey (what was not done, and why).
void ShowFailure(Station& station, std::string_view what, std::string_view cause);
// Shows error window number (effect 1), waits for a key and removes it; beeps on opening.
void ShowError(Station& station, int window);
// 440 Hz for 100 ms when ErrorBeep is "Y".
void SoundErrorBeep(Station& station);
// Fills freq with the default frequency of band's band number: BandFreqs for 1..15, the
// SatelliteFreqs entry of the mode asked with OSCARMOD.WIN for 16, unchanged for 0.
void DefaultFrequency(Station& station, std::string_view band, std::string& freq);
// "Check Radio" flashed three times at row 6, column 15.
void CheckRadioWarning(Station& station);
// Reads band, frequency and mode from the radio into the contact; false when it cannot.
bool ReadRadioIntoEntry(Station& station);
// Heading of a totals mode column at row 20 or 22, column 48 (not in round-table mode).
void WriteModeHeading(Station& station, int mode_number, int row);
// When Mode's number is in neither mode column it becomes the first column.
void AdjustModeColumn(Station& station);
void ClearNameFields(Station& station);
// Writes a whole contact onto an entry row (attribute 31; 15 on monochrome).
void DrawEntryRow(Station& station, int row, const ContactRecord& contact);

// A framed window of the window kit for the pop-ups of other screens; empty (with "Create
// FAILED" written on the console line) when it cannot be made.
std::optional<display::FramedWindow> OpenFramedWindow(Station& station,
                                                      const display::FrameSpec& spec);
void CloseFramedWindow(std::optional<display::FramedWindow>& window);

// Colour or monochrome attribute for the console in use.
uint8_t Attr(const Station& station, uint8_t colour, uint8_t mono);
// The text of a contact field shown in the entry row's normal attribute.
void ShowField(Station& station, int col, std::string_view text);
// Text with trailing blanks removed; whether a text is all blanks.
std::string TrimRight(std::string_view s);
bool IsBlank(std::string_view s);

}  // namespace mx
