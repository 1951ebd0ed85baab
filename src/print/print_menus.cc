#include "print/print_menus.h"

#include <cctype>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "base/unwind.h"
#include "kit/console_keys.h"
#include "kit/message_box.h"
#include "kit/screen.h"
#include "platform/console.h"
#include "platform/cp437_text.h"
#include "platform/file_system.h"
#include "platform/printer_device.h"
#include "print/report_output.h"
#include "station/modules.h"
#include "station/station.h"
#include "stats/rebuild_totals.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

using platform::key::kEscChar;
constexpr const char* kReportFile = "REPORT.TXT";

// Menus read plain keys: no idle work while they wait.
platform::KeyWord ReadKey(Station& st) {
  display::ConsoleKeyWaiter keys(st.platform.console);
  return keys.WaitKey();
}

uint8_t Upper(platform::KeyWord k) {
  return static_cast<uint8_t>(std::toupper(platform::CharOf(k)));
}

ReportOutput& Output(Station& st) {
  if (!st.report) st.report = std::make_shared<ReportOutput>();
  return *st.report;
}

// Writes one CR to the printer; false when it is not taken.
bool PrinterTakesCr(ReportOutput& out) {
  return out.Write("\r").ok();
}

// The printer of the port, looked for anew: one switched on since the last look is found (a
// USB printer's /dev/usb/lp0 exists only while it is on).
void OpenPrinterDevice(Station& st) {
  Output(st).UsePrinter(st.printers->Open(st.printer_port_index));
}

// The printer of SendOutputTo, opened and reached; false when abandoned.
bool OpenPrinter(Station& st) {
  ReportOutput& out = Output(st);
  out.output_kind = kOutputKindPrinter;
  out.to_file = false;
  if (!st.printers) return false;
  OpenPrinterDevice(st);
  bool ok = PrinterTakesCr(out);
  while (!ok) {
    platform::KeyWord k = MessageBox(st,
                                     "I can not access the printer - Please check it. Press ESC to "
                                     "abort print or RETURN to try again",
                                     true, "     ESC/Enter", "");
    if (platform::CharOf(k) == kEscChar) {
      out.Close();
      return false;
    }
    if (!platform::IsEnter(k)) break;
    OpenPrinterDevice(st);
    ok = PrinterTakesCr(out);
  }
  if (!PrinterReady(st)) {
    out.Close();
    return false;
  }
  return true;
}

// The report file's full name in the screen's letters (a station path may be UTF-8).
std::string ReportFileShown(const Station& st) {
  return platform::Cp437FromOutside(st.current_dir + kReportFile);
}

std::string ReasonOf(const Status& s) {
  return s.sys_errno() ? std::strerror(s.sys_errno()) : s.message();
}

// Notices wait as the fixed windows do (packet and clock work go on).
void TellAboutReport(Station& st, const std::string& text) {
  display::ConsoleKeyWaiter plain(st.platform.console);
  display::MessageBox(st.platform.console, st.wait_key ? *st.wait_key : plain, text, false, "", "");
}

// After a report to the file: where it is and how long, so the operator can find it; a report
// whose write failed has said so itself, and one the disk did not take is said here.
void TellReportWritten(Station& st, ReportOutput& out) {
  uint64_t lines = out.LinesWritten();
  if (!out.FileFailure().ok()) return;
  std::string count = std::to_string(lines) + (lines == 1 ? " line" : " lines");
  if (Status s = out.SyncFile(); !s.ok()) {
    TellAboutReport(st, "The report in " + ReportFileShown(st) + " may not be whole (" +
                            ReasonOf(s) + "); it has " + count + ".");
  } else if (lines > 0) {
    TellAboutReport(st, "The report was written to " + ReportFileShown(st) + ": " + count + ".");
  }
}

// Option 5: the totals rebuild without a report.
void RebuildTotalsForMenu(Station& st) {
  EndOnIoError(RebuildTotals(st, false));
}

}  // namespace

bool PrinterStatusOk(uint8_t status) {
  return ((status ^ 0x80) & 0xA9) == 0;
}

bool PrinterReady(Station& st) {
  ReportOutput& out = Output(st);
  if (!PrinterStatusOk(out.PrinterStatus())) {
    for (;;) {
      uint8_t key = st.windows->ShowWindow(win::kPrinterr, 0, true, true);
      if (key == kEscChar) return false;
      // A printer that could not be reached is looked for again: it may be on now.
      if (out.PrinterStatus() == platform::kPrinterAbsent && st.printers) OpenPrinterDevice(st);
      if (PrinterStatusOk(out.PrinterStatus())) break;
      if (key == 'C' || key == 'F') break;
    }
  }
  SendPrinterCodes(st);
  return true;
}

void SendPrinterCodes(Station& st) {
  ReportOutput& out = Output(st);
  if (out.to_file || !out.IsPrinter()) return;
  const std::string& codes = st.config.PrinterCodes;
  if (TrimRight(codes).find_first_not_of(' ') == std::string::npos) return;
  // Pairs from the first character on, the loop's test after each pair (the next pair must
  // start before the last character): "2715" sends 27 and 15, "27150" the same, "7" sends 7.
  size_t start = 0;
  do {
    std::string pair = codes.substr(start, 2);
    int value = 0;
    bool digits = true;
    for (char c : pair) {
      if (!std::isdigit(static_cast<unsigned char>(c)))
        digits = false;
      else
        value = value * 10 + (c - '0');
    }
    if (digits && value != 0) out.SendRawToPrinter(static_cast<uint8_t>(value));
    start += 2;
  } while (start + 1 < codes.size());
}

void SendOutputTo(Station& st, PrintKind kind, int country) {
  ReportOutput& out = Output(st);
  out.start_flag = 1;
  platform::KeyWord k = MessageBox(st, "Send output to Printer?", true, "  Y/N", "");
  if (platform::CharOf(k) == kEscChar) return;
  if (std::toupper(platform::CharOf(k)) == 'N') {
    if (Status s = out.OpenFile(st.platform.fs, kReportFile); !s.ok()) {
      TellAboutReport(st, "The report could not be written to " + ReportFileShown(st) + " (" +
                              ReasonOf(s) + ").");
      return;
    }
    out.to_file = true;
    out.output_kind = kOutputKindFile;
  } else if (!OpenPrinter(st)) {
    return;
  }
  switch (kind) {
    case kPrintLog:
      LogPrintMenu(st);
      break;
    case kPrintQsl:
      QslPrintMenu(st);
      break;
    case kPrintCountry:
      if (st.modules) st.modules->QslStatisticsReport(st, kCountryInformation);
      break;
    case kPrintLabels:
      if (st.modules) st.modules->Labels(st, out.to_file);
      break;
  }
  (void)country;
  if (out.to_file) TellReportWritten(st, out);
  out.Close();
}

void LogPrintMenu(Station& st) {
  auto& screen = st.platform.console.Screen();
  st.windows->ShowWindow(win::kPrtprev1, 2, false);
  screen.SetCursor(39, 15);
  uint8_t key = Upper(ReadKey(st));
  screen.PutChar(39, 15, key);
  int country = st.entry.country;
  Modules* m = st.modules;
  switch (key) {
    case '1':
      if (m) m->LogReport(st, kLogComplete, country);
      break;
    case '2':
      if (m) m->SelectedLogReport(st, false, false);
      break;
    case '3':
      if (m) m->SelectedLogReport(st, false, true);
      break;
    case '4':
      if (m) m->SelectedLogReport(st, true, false);
      break;
    case '5':
      if (m) m->LogReport(st, kLogOnBand, country);
      break;
    case '6':
      if (m) m->LogReport(st, kLogOfCountry, country);
      break;
    case '7':
      if (m) m->LogReport(st, kLogOfZone, country);
      break;
    case kEscChar:
      break;
    default:
      SoundErrorBeep(st);
      break;
  }
  st.windows->RemoveWindow(4);
  screen.SetCursorShape(platform::CursorShape::kUnderline);
}

void QslPrintMenu(Station& st) {
  auto& screen = st.platform.console.Screen();
  st.windows->ShowWindow(win::kQslprint, 2, false);
  int country = st.entry.country;
  Modules* m = st.modules;
  for (;;) {
    screen.SetCursor(44, 17);
    uint8_t key = Upper(ReadKey(st));
    screen.PutChar(44, 17, key);
    switch (key) {
      case '1':
        if (m) m->QslStatisticsReport(st, kQslStatistics);
        break;
      case '2':
        if (m) m->QslStatisticsReport(st, kQslStatisticsUsa);
        break;
      case '3':
        if (m) m->QslStatisticsReport(st, kQslStatisticsCanada);
        break;
      case '4':
        if (m) m->LogReport(st, kLogQslSent, country);
        break;
      case '5':
        if (m) m->LogReport(st, kLogQslNotSent, country);
        break;
      case '6':
        if (m) m->LogReport(st, kLogQslReceived, country);
        break;
      case '7':
        if (m) m->LogReport(st, kLogQslNotReceived, country);
        break;
      case '8':
        if (m) m->NeverWorkedList(st);
        break;
      case '9':
        if (m) m->LogReport(st, kLogSentNotReturned, country);
        break;
      case kEscChar:
        break;
      default:
        SoundErrorBeep(st);
        continue;
    }
    break;
  }
  st.windows->RemoveWindow(3);
}

}  // namespace mx

namespace mx {

void UtilityMenu(Station& st) {
  auto& screen = st.platform.console.Screen();
  Modules* m = st.modules;
  int country = st.entry.country;
  st.windows->ShowWindow(win::kPrtmstr, 6, false);
  for (;;) {
    screen.SetCursor(44, 18);
    uint8_t key = Upper(ReadKey(st));
    if (key == kEscChar) break;
    switch (key) {
      case '1':
      case '2':
      case '3':
      case '4':
        SendOutputTo(st, static_cast<PrintKind>(key - '0'), country);
        break;
      case '5':
        RebuildTotalsForMenu(st);
        break;
      case '6':
        if (m) m->CountryMaintenance(st, true);
        break;
      case '7':
        if (m) m->CountryMaintenance(st, false);
        break;
      case '8':
        if (m) m->GridSquare(st, country);
        break;
      case '9':
        if (m) m->Merge(st, country);
        break;
      case 'A':
        if (m) m->AsciiExport(st);
        break;
      case 'B':
        if (m) m->DbaseExport(st);
        break;
      case 'C':
        st.windows->RemoveWindow(0);
        if (m) m->DbaseImport(st);
        st.windows->ShowWindow(win::kPrtmstr, 6, false);
        break;
      case 'D':
        if (st.platform.fs.Exists("REPORT.TXT") && m) m->ReportViewer(st);
        break;
      default:
        SoundErrorBeep(st);
        break;
    }
    if (st.menu_close) {
      // A module closed the menu: it is gone, so the loop ends here too.
      st.windows->RemoveWindow(3);
      st.menu_close = false;
      screen.SetCursorShape(platform::CursorShape::kUnderline);
      return;
    }
  }
  st.windows->RemoveWindow(3);
  screen.SetCursorShape(platform::CursorShape::kUnderline);
}

}  // namespace mx
