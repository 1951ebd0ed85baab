#include "print/print_menus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modules/linked_modules.h"
#include "platform/printer_device.h"
#include "print/report_output.h"
#include "snapshot_keys.h"
#include "test_station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

using platform::key::kEnter;
using platform::key::kEsc;

// Records the calls the menus make and writes one line per report to the report output.
class RecordingModules : public LinkedModules {
 public:
  void LogReport(Station& st, LogOrder order, int country) override {
    calls.push_back("log " + std::to_string(order) + " " + std::to_string(country));
    for (int i = 0; i < lines; ++i) (void)st.report->WriteLine("report " + std::to_string(order));
  }
  void SelectedLogReport(Station&, bool a, bool b) override {
    calls.push_back(std::string("selected ") + (a ? "1" : "0") + (b ? "1" : "0"));
  }
  void QslStatisticsReport(Station&, CountryReport r) override {
    calls.push_back("qsl " + std::to_string(r));
  }
  void NeverWorkedList(Station&) override { calls.push_back("never"); }
  void CountryMaintenance(Station&, bool add) override {
    calls.push_back(add ? "add country" : "edit country");
  }
  void GridSquare(Station&, int c) override { calls.push_back("grid " + std::to_string(c)); }
  void Merge(Station&, int c) override { calls.push_back("merge " + std::to_string(c)); }
  void AsciiExport(Station&) override { calls.push_back("ascii"); }
  void DbaseExport(Station&) override { calls.push_back("dbase export"); }
  void DbaseImport(Station& st) override {
    calls.push_back("dbase import depth " + std::to_string(st.windows->Depth()));
  }
  void ReportViewer(Station& st) override {
    calls.push_back("viewer");
    st.menu_close = close_menu;
  }
  bool close_menu = false;
  int lines = 1;  // written by each log report
  std::vector<std::string> calls;
};

// A printer that refuses the first n bytes (switched off), then takes everything. Being
// switched off is the device's state: a handle opened again finds it as it is now.
class LatePrinter : public platform::Printer {
 public:
  LatePrinter(int* refuse, std::vector<uint8_t>* sink, uint8_t ready_status)
      : refuse_(refuse), sink_(sink), ready_(ready_status) {}
  uint8_t Status() override { return *refuse_ > 0 ? platform::kPrinterAbsent : ready_; }
  uint8_t SendByte(uint8_t b) override {
    if (*refuse_ > 0) {
      --*refuse_;
      return platform::kPrinterAbsent;
    }
    sink_->push_back(b);
    return ready_ | platform::kPrinterSelected;
  }

 private:
  int* refuse_;
  std::vector<uint8_t>* sink_;
  uint8_t ready_;
};

class LateDevices : public platform::PrinterDevices {
 public:
  std::unique_ptr<platform::Printer> Open(int) override {
    ++opens;
    if (!present) return std::make_unique<LatePrinter>(&never, &bytes, status);
    return std::make_unique<LatePrinter>(&refuse, &bytes, status);
  }
  int refuse = 0;
  bool present = true;  // false: no device (no LPT1, /dev/usb/lp0 not there yet)
  int opens = 0;
  uint8_t status = platform::kPrinterNotBusy | platform::kPrinterSelected;
  std::vector<uint8_t> bytes;

 private:
  int never = 1 << 30;  // a handle to a device that was not there stays unreachable
};

class PrintTest : public ::testing::Test {
 protected:
  PrintTest() {
    t.station->modules = &modules;
    t.station->printers = &devices;
    t.station->entry.country = 291;
  }
  std::string ReportFile() {
    std::ifstream in(t.dir + "REPORT.TXT", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string Printed() { return std::string(devices.bytes.begin(), devices.bytes.end()); }

  testing::TestStation t;
  RecordingModules modules;
  LateDevices devices;
};

TEST_F(PrintTest, AnswerNWritesReportTxtAnewWithCrLf) {
  {
    std::ofstream old(t.dir + "REPORT.TXT");
    old << "an earlier report that is much longer than the new one\n";
  }
  t.console.Type("N").Type("1").Press(kEnter);  // to file; log menu 1: whole log; the notice
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_EQ(ReportFile(), "report 55\r\n");
  EXPECT_EQ(modules.calls, std::vector<std::string>{"log 55 291"});
  EXPECT_TRUE(devices.bytes.empty());
  EXPECT_EQ(t.station->report->output_kind, kOutputKindFile);
  EXPECT_EQ(t.station->windows->Depth(), 0u);
}

TEST_F(PrintTest, UnreachablePrinterAsksAndEnterRetries) {
  devices.refuse = 1;  // the first CR is not taken; it is there when Enter is pressed
  t.console.Type("Y").Press(kEnter).Type("1");
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_EQ(Printed(), "\rreport 55\r\n");
  EXPECT_EQ(t.station->report->output_kind, kOutputKindPrinter);
}

// No printer at all when the report is asked for; it is switched on while a box is up (the
// access box, or PRINTERR.WIN after going on without it) and Enter finds it.
TEST_F(PrintTest, APrinterSwitchedOnWhileABoxIsUpIsFoundOnEnter) {
  struct Case {
    const char* box_text;     // the printer comes on once this box is on the screen
    const char* access_keys;  // keys at the access box before Enter
    const char* printed;
  } cases[] = {{"I can not access the printer", "", "\rreport 55\r\n"},
               {"something wrong with the", "x", "report 55\r\n"}};  // "x" goes on unwritten
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box_text);
    devices.present = false;
    devices.bytes.clear();
    t.console.on_present = [&](const platform::ScreenBuffer& screen) {
      for (int row = 1; row <= 25; ++row)
        if (screen.RowText(row).find(c.box_text) != std::string::npos) devices.present = true;
    };
    // The pause makes the box wait, so it is drawn before Enter.
    t.console.Type("Y").Type(c.access_keys).Pause(10).Press(kEnter).Type("1");
    SendOutputTo(*t.station, kPrintLog, 291);
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_EQ(t.console.KeysLeft(), 0u);
    EXPECT_EQ(t.station->windows->Depth(), 0u);
  }
}

TEST_F(PrintTest, EscAtTheAccessBoxAbandonsWithNoOutput) {
  devices.refuse = 1000;
  t.console.Type("Y").Press(kEsc);
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_TRUE(modules.calls.empty());
  EXPECT_TRUE(devices.bytes.empty());
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  EXPECT_EQ(t.station->windows->Depth(), 0u);
}

TEST_F(PrintTest, BusyPrinterShowsPrinterErrorAndCPrintsAnyway) {
  devices.status = platform::kPrinterSelected;  // busy: bit 7 clear
  t.console.Type("Y").Type("X").Type("C").Type("5");
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_EQ(modules.calls, std::vector<std::string>{"log 50 291"});
  EXPECT_EQ(Printed(), "\rreport 50\r\n");
}

TEST_F(PrintTest, EscAtPrinterErrorAbandons) {
  devices.status = platform::kPrinterSelected | platform::kPrinterOutOfPaper;
  t.console.Type("Y").Press(kEsc);
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_TRUE(modules.calls.empty());
}

TEST_F(PrintTest, SetUpCodesGoOnlyToThePrinterOncePerReport) {
  struct Case {
    std::string codes;
    std::string sent;
  };
  const Case cases[] = {
      {"2715", "\x1b\x0f"}, {"27150", "\x1b\x0f"}, {"7", "\x07"}, {"00", ""}, {"", ""},
      {"    ", ""},
  };
  for (const auto& c : cases) {
    devices.bytes.clear();
    modules.calls.clear();
    t.station->config.PrinterCodes = c.codes;
    t.console.Type("Y").Type("1");
    SendOutputTo(*t.station, kPrintLog, 291);
    EXPECT_EQ(Printed(), "\r" + c.sent + "report 55\r\n") << '"' << c.codes << '"';
    t.console.Type("N").Type("1").Press(kEnter);
    SendOutputTo(*t.station, kPrintLog, 291);
    EXPECT_EQ(ReportFile(), "report 55\r\n") << c.codes;
  }
}

// A report to the file ends with a notice of where it went and how many lines it has; a report
// that wrote nothing (the order menu left with Esc) and one to the printer end without it.
TEST_F(PrintTest, AReportToTheFileSaysWhereItWentAndItsLength) {
  testing::SnapshotKeys keys(t.console);
  t.station->wait_key = &keys;
  auto notice = [&] {  // the text of a box on the last screen waited on, its wrapping undone
    std::string text;
    for (int row = 11; row <= 16; ++row) {
      for (int col = 31; col <= 60; ++col) {
        uint8_t ch = keys.screens.empty() ? ' ' : keys.screens.back()[(row - 1) * 80 + col - 1].ch;
        if (ch != ' ') text += static_cast<char>(ch);
      }
    }
    return text;
  };
  auto without_blanks = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  modules.lines = 57;
  t.console.Type("N").Type("1").Press(kEnter);
  SendOutputTo(*t.station, kPrintLog, 291);
  ASSERT_EQ(keys.screens.size(), 1u);
  std::string said = without_blanks("The report was written to " + t.dir + "REPORT.TXT: 57 lines.");
  EXPECT_EQ(notice().substr(0, said.size()), said) << notice();
  EXPECT_EQ(t.station->report->IsOpen(), false);
  EXPECT_EQ(t.station->windows->Depth(), 0u);

  keys.screens.clear();
  t.console.Type("N").Press(kEsc).Type("Y").Type("1");  // nothing written; then the printer
  SendOutputTo(*t.station, kPrintLog, 291);
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_EQ(t.console.KeysLeft(), 0u);
  EXPECT_TRUE(keys.screens.empty()) << "a notice without a report to the file";
}

// A report the file cannot take is said, with where the file is, instead of going back to the
// menu without a word or being called written: the file cannot be made; a write fails (the
// report says so itself, and the file keeps its beginning unbroken); the disk does not take it.
// A station path in UTF-8 reads as its letters.
TEST_F(PrintTest, AReportTheFileCannotTakeIsSaidNotPassedOver) {
  testing::SnapshotKeys keys(t.console);
  t.station->wait_key = &keys;
  auto said = [&] {  // the texts of the screens waited on, without blanks and frames
    std::string text;
    for (const auto& screen : keys.screens)
      for (const auto& cell : screen)
        if (cell.ch != ' ' && cell.ch != 0 && (cell.ch < 0xB3 || cell.ch > 0xDA))
          text += static_cast<char>(cell.ch);
    return text;
  };
  auto without_blanks = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  modules.lines = 40;
  const std::string report = t.dir + "REPORT.TXT";

  std::filesystem::create_directory(report);  // a file of that name cannot be made here
  t.console.Type("N").Press(kEnter);
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_EQ(modules.calls, std::vector<std::string>{}) << "a report with nowhere to go was run";
  EXPECT_NE(said().find(without_blanks("The report could not be written to " + report +
                                       " (Is a directory).")),
            std::string::npos)
      << said();
  std::filesystem::remove(report);

  keys.screens.clear();
  t.fs.FailAt(11, EIO, false, "REPORT.TXT");  // one write of the sixth line fails, the rest go
  t.console.Type("N").Type("1");
  SendOutputTo(*t.station, kPrintLog, 291);
  t.fs.Heal();
  EXPECT_EQ(said().find("Thereportwaswritten"), std::string::npos) << said();
  std::string first;
  for (int i = 0; i < 5; ++i) first += "report 55\r\n";
  EXPECT_EQ(ReportFile().substr(0, first.size()), first);
  EXPECT_LT(ReportFile().size(), first.size() + 11)
      << "lines after the failed one went on into the file as if none was missing";

  keys.screens.clear();
  t.fs.FailAt(81, EIO, true, "REPORT.TXT");  // 80 writes taken; the sync at the end fails
  t.console.Type("N").Type("1").Press(kEnter);
  SendOutputTo(*t.station, kPrintLog, 291);
  t.fs.Heal();
  EXPECT_NE(said().find(without_blanks("The report in " + report +
                                       " may not be whole (Input/output error); it has 40 lines.")),
            std::string::npos)
      << said();

  keys.screens.clear();
  t.station->current_dir = "/home/op/Funkstation M\xC3\xBCnchen/";
  t.console.Type("N").Type("1").Press(kEnter);
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_NE(said().find("FunkstationM\x81nchen/REPORT.TXT:40lines."), std::string::npos)
      << "the path in the screen's letters: " << said();
  EXPECT_EQ(t.console.KeysLeft(), 0u);
}

TEST(PrinterStatus, ReadyMeansNotBusyAndNoErrorBits) {
  struct Case {
    uint8_t status;
    bool ok;
  };
  const Case cases[] = {{0x90, true},  {0x80, true},  {0x10, false}, {0xB0, false},
                        {0x98, false}, {0x91, false}, {0xD0, true}};
  for (const auto& c : cases) EXPECT_EQ(PrinterStatusOk(c.status), c.ok) << int(c.status);
}

TEST_F(PrintTest, LogMenuKeysHandTheirOrders) {
  struct Case {
    char key;
    std::string call;
  };
  const Case cases[] = {{'1', "log 55 291"},  {'2', "selected 00"}, {'3', "selected 01"},
                        {'4', "selected 10"}, {'5', "log 50 291"},  {'6', "log 57 291"},
                        {'7', "log 90 291"}};
  for (const auto& c : cases) {
    modules.calls.clear();
    t.console.Type("N").Type(std::string(1, c.key));
    if (c.call.starts_with("log")) t.console.Press(kEnter);  // the written report's notice
    SendOutputTo(*t.station, kPrintLog, 291);
    EXPECT_EQ(modules.calls, std::vector<std::string>{c.call}) << c.key;
  }
  t.speaker.ClearEvents();
  t.console.Type("N").Press(kEsc);
  SendOutputTo(*t.station, kPrintLog, 291);
  EXPECT_TRUE(t.speaker.Events().empty()) << "Esc closes the order menu without a beep";
}

TEST_F(PrintTest, QslMenuAsksAgainAfterAWrongKey) {
  t.console.Type("N").Type("X").Type("8");
  SendOutputTo(*t.station, kPrintQsl, 291);
  EXPECT_EQ(modules.calls, std::vector<std::string>{"never"});
  EXPECT_FALSE(t.speaker.Events().empty());
}

TEST_F(PrintTest, UtilityMenuKeysReachTheirModules) {
  struct Case {
    const char* keys;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"6", {"add country"}},
      {"7", {"edit country"}},
      {"8", {"grid 291"}},
      {"9", {"merge 291"}},
      {"a", {"ascii"}},
      {"B", {"dbase export"}},
      {"C", {"dbase import depth 0"}},  // the menu is off the screen while importing
      {"D", {}},                        // no REPORT.TXT yet
  };
  for (const auto& c : cases) {
    modules.calls.clear();
    t.console.Type(c.keys).Press(kEsc);
    UtilityMenu(*t.station);
    EXPECT_EQ(modules.calls, c.calls) << c.keys;
    EXPECT_EQ(t.station->windows->Depth(), 0u) << c.keys;
  }
}

TEST_F(PrintTest, UtilityMenuBeepsAtOtherKeysAndViewsAReport) {
  std::ofstream(t.dir + "REPORT.TXT") << "x\r\n";
  t.speaker.ClearEvents();
  t.console.Type("Z").Type("D").Press(kEsc);
  UtilityMenu(*t.station);
  EXPECT_EQ(modules.calls, std::vector<std::string>{"viewer"});
  EXPECT_FALSE(t.speaker.Events().empty());
}

TEST_F(PrintTest, AModuleClosingTheMenuEndsIt) {
  std::ofstream(t.dir + "REPORT.TXT") << "x\r\n";
  modules.close_menu = true;
  t.console.Type("D").Type("9");
  UtilityMenu(*t.station);
  EXPECT_EQ(modules.calls, std::vector<std::string>{"viewer"});
  EXPECT_EQ(t.console.KeysLeft(), 1u) << "no key is read after the menu closed";
  EXPECT_EQ(t.station->windows->Depth(), 0u);
  EXPECT_FALSE(t.station->menu_close);
}

}  // namespace
}  // namespace mx
