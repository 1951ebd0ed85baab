// The serial port driver: one instance per port in use (the packet port with a 1024-byte
// receive ring, the radio port with 128), each with its own port table, rings and receiver.
// The PC's UART registers are kept as values for the record (divisor, line control, modem
// control); the device underneath is a terminal (platform/serial_device.h) set from them.
//
// Model: a receiver thread per open instance stands in for the UART interrupt. It moves
// received bytes into the receive ring and drains the transmit ring into the device. It reads
// no more than the ring has room for and stops reading while the ring is full: the rest waits
// in the kernel's buffer of the device (and the peer's flow control, or a pty's blocking
// writer, holds back what follows), so a burst larger than the ring is not cut while the
// program takes it. Rings, indices and counts are guarded by one mutex per instance; every
// call below may be made from the program's thread while the receiver runs. Indices run 1..N
// and wrap from N to 1, as the ring's record of state.
//
// For poll(): WakeFd() is readable exactly while the receive ring holds bytes, so a key wait
// can block on it. Only poll it while you will read the bytes (else poll returns at once).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/serial_device.h"

namespace mx::drivers {

constexpr int kPacketReceiveSize = 1024;
constexpr int kRadioReceiveSize = 128;
constexpr int kTransmitSize = 128;
constexpr int kPortCount = 4;

// Result codes of OpenPort; callers treat kOpened and kAlreadyOpen as success.
enum OpenResult : uint16_t {
  kOpened = 0,
  kBadPortNumber = 1,  // port number outside 1..4
  kNoDevice = 2,       // the device cannot be opened as a terminal
  kAlreadyOpen = 3,    // nothing changed
};

struct PortTableEntry {
  uint16_t base;  // I/O base address, kept for the record
  uint8_t irq;
  bool operator==(const PortTableEntry&) const = default;
};

struct RingState {
  uint16_t write_index, read_index, count;
  bool operator==(const RingState&) const = default;
};

// The line-control value for a parity code (0..4) and stop-bits argument; a code outside
// 0..4 is taken as 0 (8 data bits, no parity).
uint8_t LineControlValue(int parity_code, int stop_bits);
// The device format a line-control value stands for (data bits, parity, stop bits).
platform::SerialFormat FormatOfLineControl(uint8_t lcr);
// 115200 div rate, with a rate below 2 taken as 2.
uint16_t BaudDivisor(uint16_t rate);

class SerialPort {
 public:
  // Maps a port number 1..4 to the device path to open.
  using PathResolver = std::function<std::string(int port)>;

  SerialPort(int receive_size, PathResolver resolver);
  // The two instances of the program, over platform::SerialDevicePath(program_dir, n).
  static std::shared_ptr<SerialPort> MakePacketPort(const std::string& program_dir);
  static std::shared_ptr<SerialPort> MakeRadioPort(const std::string& program_dir);
  // Closes the port (restoring the device) and stops the receiver.
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens port 1..4: stores base and irq in its table entry, opens the device raw, flushes
  // both rings, 8N1, RTS on, DTR left as found, receiver running. See OpenResult.
  uint16_t OpenPort(uint16_t port, uint16_t base, uint8_t irq);
  // Stops the receiver, puts the device's settings and modem lines back, closes it. No effect
  // when not open. Bytes still queued for sending are dropped.
  void ClosePort();
  bool IsOpen() const;

  // No effect when not open. Divisor = 115200 div rate (rate below 2 taken as 2); the device
  // runs at the standard speed nearest to 115200 / divisor.
  void SetBaudRate(uint16_t rate);
  // Parity code 0 none/8 bits, 1 even, 2 odd, 3 space, 4 mark (1..4 with 7 data bits); stop
  // bits 2 gives two, anything else one. Keeps the break bit of the line control.
  void SetLineFormat(uint8_t parity_code, uint8_t stop_bits);

  // Queues one byte, waiting while the transmit ring is full. No effect when not open; a byte
  // for a device that has failed (its other end gone) is dropped.
  void SendByte(uint8_t b);
  // SendByte for each character, at most 255 (the length of a text).
  void SendString(std::string_view text);
  // The oldest received byte, removed from the ring; 0 when closed or empty (nothing changes).
  // Taking a byte from a full ring lets the receiver read on.
  uint8_t ReadByte();
  bool ReceiveEmpty() const;     // true when empty or closed
  bool TransmitEmpty() const;    // true when empty or closed
  bool TransmitHasRoom() const;  // fewer than 128 queued, or closed
  // Count 0, both indices 1, and what the device holds unread is discarded with the ring:
  // after it, only bytes that arrive later are read.
  void FlushReceive();
  void FlushTransmit();  // count 0, both indices 1
  void RaiseDtr();       // no effect when not open
  void DropDtr();        // no effect when not open (the program uses it on the TNC)

  // Blocking waits without busy looping. WaitReceive: true as soon as a byte is waiting,
  // false after timeout_ms (or at once when closed). WaitTransmitEmpty: true when the ring
  // has drained into the device (or the port is closed or failed), false after timeout_ms.
  bool WaitReceive(int timeout_ms) const;
  bool WaitTransmitEmpty(int timeout_ms) const;
  // Readable while the receive ring holds bytes; valid for the instance's whole life.
  int WakeFd() const { return wake_fd_; }

  // The record of state, for tests and diagnostics.
  int ReceiveSize() const { return receive_size_; }
  PortTableEntry TableEntry(int port) const;  // port 1..4
  uint16_t Divisor() const;
  uint8_t LineControl() const;
  uint8_t ModemControl() const;
  int DeviceSpeed() const;  // bits per second the device was set to; 0 when closed
  RingState ReceiveRing() const;
  RingState TransmitRing() const;
  uint64_t BytesSent() const;  // bytes the device has taken since the instance was made
  bool DeviceFailed() const;   // the device reported an error or its other end went away

 private:
  void ReceiverLoop();
  // Reads what the device has, up to the ring's room, into the ring; false when the device
  // failed (its other end gone). Caller holds mu_.
  bool ReceiveLocked(bool trouble);
  void StoreReceived(const uint8_t* data, size_t n);  // caller holds mu_; n fits the ring
  void DrainTransmit();
  void SetWakeLocked(bool on);  // keeps wake_fd_ readable iff the ring holds bytes
  void Kick();                  // wakes the receiver out of poll
  void MarkFailedLocked();
  void ApplyModemControlLocked();

  const int receive_size_;
  PathResolver resolver_;
  std::vector<PortTableEntry> table_;

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  bool open_ = false;
  bool stop_ = false;
  bool failed_ = false;
  bool wake_set_ = false;
  std::vector<uint8_t> rx_;  // receive_size_ bytes; slot i holds index i + 1
  uint16_t rx_write_ = 1, rx_read_ = 1, rx_count_ = 0;
  uint8_t tx_[kTransmitSize] = {};
  uint16_t tx_write_ = 1, tx_read_ = 1, tx_count_ = 0;
  uint32_t tx_generation_ = 0;  // bumped by FlushTransmit, so an in-flight drain is not counted
  uint64_t bytes_sent_ = 0;
  uint16_t divisor_ = 0;
  uint8_t line_control_ = 0;
  uint8_t modem_control_ = 0;
  int device_speed_ = 0;

  std::unique_ptr<platform::SerialDevice> device_;
  int wake_fd_ = -1;     // eventfd the program polls
  int control_fd_ = -1;  // eventfd that wakes the receiver
  std::thread receiver_;
};

}  // namespace mx::drivers
