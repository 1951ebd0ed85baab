// Serial device seam: one terminal device opened raw (the stand-in for a PC UART). Port n
// (1..4) is the file COMn of the program directory when one exists (a symlink to /dev/ttyUSB0,
// a pty...), else /dev/ttyS{n-1}. Speed, character format, RTS and DTR are set through
// termios and the modem-line ioctls; a pty, which has no modem lines, accepts those calls
// silently. The descriptor is non-blocking and meant for poll(). Tests drive it over openpty()
// pairs (OpenPtyPair) with a scripted peer on the master side.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/status.h"

namespace mx::platform {

enum class SerialParity { kNone, kEven, kOdd, kSpace, kMark };

struct SerialFormat {
  int data_bits = 8;  // 5..8
  SerialParity parity = SerialParity::kNone;
  int stop_bits = 1;  // 1 or 2
  bool operator==(const SerialFormat&) const = default;
};

// The device path of serial port n (1..4): dir + "COMn" (exact, then any case) when that name
// exists (even as a dangling link, so an unplugged adapter fails instead of silently falling
// back), else "/dev/ttyS{n-1}".
std::string SerialDevicePath(const std::string& program_dir, int port);

// The standard termios speed nearest to bps (by ratio), in bits per second, and its constant.
int NearestStandardSpeed(int bps);
speed_t SpeedConstant(int standard_bps);

// Writes format into the character-size, parity and stop-bit flags of t (raw mode otherwise
// as Open sets it). Note that a Linux pty itself always runs 8 bits without parity.
void ApplySerialFormat(termios* t, const SerialFormat& format);

class SerialDevice {
 public:
  // Opens path as a raw terminal: no controlling tty, non-blocking, no echo or line editing,
  // no flow control, receiver on, 8N1 at 9600 until told otherwise, RTS on. Fails when the
  // path cannot be opened or is not a terminal; nothing stays open then.
  static Status Open(const std::string& path, std::unique_ptr<SerialDevice>* out);
  // Puts back the terminal settings and modem lines found at open, then closes.
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Sets input and output speed to the standard speed nearest to bps; returns the speed used.
  int SetSpeed(int bps);
  int Speed() const { return speed_; }
  Status SetFormat(const SerialFormat& format);
  const SerialFormat& Format() const { return format_; }
  void SetDtr(bool on) { SetModemLine(TIOCM_DTR_BIT, on); }
  void SetRts(bool on) { SetModemLine(TIOCM_RTS_BIT, on); }
  // Whether DTR was on when the device was opened (false for a device without modem lines).
  bool DtrFoundOn() const { return has_lines_ && (saved_lines_ & TIOCM_DTR_BIT); }

  // Non-blocking transfers: the byte count, 0 when nothing could move, -1 on a device failure
  // (errno set), for example EIO once the other end of a pty has gone. A read of 0 with a
  // hang-up (POLLHUP) reported is the other end gone.
  ssize_t Read(uint8_t* buf, size_t n);
  ssize_t Write(const uint8_t* buf, size_t n);
  // Discards what the device has received and nobody has read yet.
  void FlushInput();

 private:
  static constexpr int TIOCM_DTR_BIT = 0x002;  // TIOCM_DTR
  static constexpr int TIOCM_RTS_BIT = 0x004;  // TIOCM_RTS
  SerialDevice(int fd, std::string path, const termios& saved, int saved_lines, bool has_lines);
  void SetModemLine(int bit, bool on);
  Status Apply();

  int fd_;
  std::string path_;
  termios saved_;    // settings found at open, restored at close
  int saved_lines_;  // modem lines found at open
  bool has_lines_;   // the device answers the modem-line ioctls (a pty does not)
  int speed_ = 9600;
  SerialFormat format_;
};

// A pseudo-terminal pair for tests: the program opens slave_path like any serial device; the
// peer reads and writes master (non-blocking off). Both ends close with the pair.
class PtyPair {
 public:
  static Status Open(std::unique_ptr<PtyPair>* out);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  int Master() const { return master_; }
  const std::string& SlavePath() const { return slave_path_; }
  // Closes the master end (the device then reads EIO / hang-up).
  void CloseMaster();

 private:
  PtyPair(int master, int slave, std::string path)
      : master_(master), slave_(slave), slave_path_(std::move(path)) {}
  int master_;
  int slave_;  // held open so the slave keeps its settings between opens
  std::string slave_path_;
};

}  // namespace mx::platform
