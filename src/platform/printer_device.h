// The printer seam: LPT1..LPT3. Port n is the file LPTn in the program directory when it exists
// (a device, a FIFO with a reader, or a plain file that is printed into), else /dev/usb/lp{n-1}
// or /dev/lp{n-1}; where none of those exists but the CUPS client is installed and has a
// default printer, the output is spooled and handed to `lp` when the printer is closed.
// Status bytes follow the PC printer status: bit 7 not busy, bit 5 out of paper, bit 4 selected,
// bit 3 I/O error, bit 0 time-out.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"

namespace mx::platform {

constexpr uint8_t kPrinterNotBusy = 0x80;
constexpr uint8_t kPrinterOutOfPaper = 0x20;
constexpr uint8_t kPrinterSelected = 0x10;
constexpr uint8_t kPrinterIoError = 0x08;
constexpr uint8_t kPrinterTimeout = 0x01;
// What an absent printer reports: nothing selected, a time-out.
constexpr uint8_t kPrinterAbsent = kPrinterIoError | kPrinterTimeout;

class Printer {
 public:
  virtual ~Printer() = default;
  // The current status byte.
  virtual uint8_t Status() = 0;
  // Sends one byte; the status after it is returned (bit 4 clear means it was not taken).
  virtual uint8_t SendByte(uint8_t byte) = 0;
  // Ends a print job (hands a spooled job to the print system).
  virtual void Close() {}
};

class PrinterDevices {
 public:
  virtual ~PrinterDevices() = default;
  // Printer port index 0..2 (LPT1..LPT3). Never null: an unreachable printer reports
  // kPrinterAbsent.
  virtual std::unique_ptr<Printer> Open(int port_index) = 0;
};

class LinuxPrinterDevices : public PrinterDevices {
 public:
  // program_dir is read at each Open (it is known only once start-up has found it).
  explicit LinuxPrinterDevices(const std::string& program_dir) : program_dir_(program_dir) {}
  std::unique_ptr<Printer> Open(int port_index) override;

 private:
  const std::string& program_dir_;
};

// A printer for tests: records the bytes it takes; its status can be scripted.
class FakePrinter : public Printer {
 public:
  uint8_t Status() override { return status_; }
  uint8_t SendByte(uint8_t byte) override;
  void Close() override { ++closes_; }
  uint8_t status_ = kPrinterNotBusy | kPrinterSelected;
  int fail_after_ = -1;  // bytes taken before the status drops (-1: never)
  std::vector<uint8_t> bytes_;
  int closes_ = 0;
};

class FakePrinterDevices : public PrinterDevices {
 public:
  std::unique_ptr<Printer> Open(int port_index) override;
  // The printer each Open hands out shares this state.
  std::shared_ptr<FakePrinter> printer = std::make_shared<FakePrinter>();
  int last_port = -1;
};

}  // namespace mx::platform
