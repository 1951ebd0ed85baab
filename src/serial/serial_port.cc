/*
 * Moves bytes between a terminal device and two in-memory rings, with one background thread doing
 * the device reads and writes while the program's calls touch only the rings. Sending goes from
 * SendByte through the transmit ring to DrainTransmit; receiving goes from ReceiveLocked and
 * StoreReceived through the receive ring to ReadByte. One mutex guards the shared state, a
 * condition variable wakes blocked callers, and two eventfds carry wake-ups: one to the program's
 * poll, one to the thread's. OpenPort starts the thread and ClosePort joins it before releasing
 * the device, which is what lets the thread use the device without the mutex while it writes.
 */
#include "serial/serial_port.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>

#include "platform/serial_device.h"

namespace mx::drivers {

namespace {

// The PC's four standard ports; OpenPort overwrites an entry with what it is given.
constexpr PortTableEntry kInitialTable[kPortCount] = {
    {0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};

// Indexed by parity code 0..4. The low two bits hold the data bits less 5, 0x08 turns parity on,
// 0x10 selects even and 0x20 makes the parity bit fixed, so 0x1A is 7 data bits with even parity.
constexpr uint8_t kLineControl[5] = {0x03, 0x1A, 0x0A, 0x3A, 0x2A};
constexpr uint8_t kTwoStopBits = 0x04;
constexpr uint8_t kBreakBit = 0x40;
// OUT2 is kept only in the recorded value; ApplyModemControlLocked passes just DTR and RTS to the
// device.
constexpr uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08;

}  // namespace

// Decodes the register bit by bit. For example 0x1E gives 5 + 2 = 7 data bits, two stop bits from
// 0x04, and even parity, because 0x08 and 0x10 are set and 0x20 is clear.
platform::SerialFormat FormatOfLineControl(uint8_t lcr) {
  platform::SerialFormat f;
  f.data_bits = 5 + (lcr & 0x03);
  f.stop_bits = (lcr & kTwoStopBits) ? 2 : 1;
  if (!(lcr & 0x08)) {
    f.parity = platform::SerialParity::kNone;
  } else if (lcr & 0x20) {  // stick parity: even-select 1 means always 0 (space)
    f.parity = (lcr & 0x10) ? platform::SerialParity::kSpace : platform::SerialParity::kMark;
  } else {
    f.parity = (lcr & 0x10) ? platform::SerialParity::kEven : platform::SerialParity::kOdd;
  }
  return f;
}

namespace {
// Steps a 1-based ring index: with size 128, 127 goes to 128 and 128 goes back to 1. Array
// accesses therefore subtract 1 from the index.
uint16_t Advance(uint16_t index, int size) {
  return index == size ? 1 : index + 1;
}
}  // namespace

uint8_t LineControlValue(int parity_code, int stop_bits) {
  uint8_t v = (parity_code >= 0 && parity_code <= 4) ? kLineControl[parity_code] : 0x03;
  if (stop_bits == 2) v |= kTwoStopBits;
  return v;
}

// The floor of 2 avoids a division by zero and keeps the result within 16 bits: 115200 / 2 is
// 57600, while 115200 / 1 would not fit. A 16-bit rate is at most 65535, so the divisor is at
// least 1 and SetBaudRate can divide by it.
uint16_t BaudDivisor(uint16_t rate) {
  return static_cast<uint16_t>(115200 / std::max<int>(rate, 2));
}

SerialPort::SerialPort(int receive_size, PathResolver resolver)
    : receive_size_(receive_size),
      resolver_(std::move(resolver)),
      table_(kInitialTable, kInitialTable + kPortCount),
      rx_(static_cast<size_t>(receive_size)) {
  // The upper limit comes from the 16-bit ring indices and count, which must be able to reach the
  // ring's size.
  assert(receive_size > 0 && receive_size <= 65535);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  control_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// The lambda holds its own copy of program_dir because the path is resolved later, at each
// OpenPort.
std::shared_ptr<SerialPort> SerialPort::MakePacketPort(const std::string& program_dir) {
  return std::make_shared<SerialPort>(kPacketReceiveSize, [program_dir](int port) {
    return platform::SerialDevicePath(program_dir, port);
  });
}

std::shared_ptr<SerialPort> SerialPort::MakeRadioPort(const std::string& program_dir) {
  return std::make_shared<SerialPort>(kRadioReceiveSize, [program_dir](int port) {
    return platform::SerialDevicePath(program_dir, port);
  });
}

// ClosePort comes first since the receiver thread polls control_fd_ until it is joined; the
// descriptors may be closed only after that.
SerialPort::~SerialPort() {
  ClosePort();
  if (wake_fd_ >= 0) ::close(wake_fd_);
  if (control_fd_ >= 0) ::close(control_fd_);
}

uint16_t SerialPort::OpenPort(uint16_t port, uint16_t base, uint8_t irq) {
  if (IsOpen()) return kAlreadyOpen;
  if (port < 1 || port > kPortCount) return kBadPortNumber;
  std::unique_ptr<platform::SerialDevice> dev;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The entry is stored before the device is tried, so it keeps the new values even when the
    // result is kNoDevice.
    table_[port - 1] = {base, irq};
  }
  if (!platform::SerialDevice::Open(resolver_(port), &dev).ok()) return kNoDevice;
  bool dtr_found = dev->DtrFoundOn();
  {
    // The device opens with RTS on and DTR as it was; the modem-control record follows.
    std::lock_guard<std::mutex> lock(mu_);
    device_ = std::move(dev);
    rx_write_ = rx_read_ = 1;
    rx_count_ = 0;
    tx_write_ = tx_read_ = 1;
    tx_count_ = 0;
    ++tx_generation_;
    SetWakeLocked(false);
    open_ = true;
    stop_ = false;
    failed_ = false;
    line_control_ = 0x03;
    divisor_ = BaudDivisor(9600);  // the speed the device was opened at
    device_speed_ = device_->Speed();
    modem_control_ = static_cast<uint8_t>((dtr_found ? kMcrDtr : 0) | kMcrRts | kMcrOut2);
  }
  // Started last, once the device and the cleared flags are in place, because the loop reads
  // device_ without the lock and ends as soon as it sees stop_.
  receiver_ = std::thread([this] { ReceiverLoop(); });
  return kOpened;
}

void SerialPort::ClosePort() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!open_) return;
    open_ = false;
    // Set together with open_ under the lock; the notify then releases callers blocked in SendByte
    // or in the waits, which see the port closed.
    stop_ = true;
    cv_.notify_all();
  }
  Kick();
  // Joined without holding mu_, since the receiver needs that mutex to see stop_. The device is
  // released only afterwards, as DrainTransmit may still be writing to it.
  if (receiver_.joinable()) receiver_.join();
  std::lock_guard<std::mutex> lock(mu_);
  device_.reset();  // puts back the settings and modem lines found at open
  SetWakeLocked(false);
  device_speed_ = 0;
}

bool SerialPort::IsOpen() const {
  std::lock_guard<std::mutex> lock(mu_);
  return open_;
}

void SerialPort::SetBaudRate(uint16_t rate) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!open_) return;
  divisor_ = BaudDivisor(rate);
  // The device is asked for the speed the divisor yields, not the rate given: a rate of 7000 gives
  // divisor 16 and so 7200.
  device_speed_ = device_->SetSpeed(115200 / divisor_);
}

void SerialPort::SetLineFormat(uint8_t parity_code, uint8_t stop_bits) {
  std::lock_guard<std::mutex> lock(mu_);
  line_control_ =
      static_cast<uint8_t>((line_control_ & kBreakBit) | LineControlValue(parity_code, stop_bits));
  if (open_) (void)device_->SetFormat(FormatOfLineControl(line_control_));
}

void SerialPort::SendByte(uint8_t b) {
  bool kick = false;
  {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return !open_ || failed_ || tx_count_ < kTransmitSize; });
    if (!open_ || failed_) return;
    tx_[tx_write_ - 1] = b;
    tx_write_ = Advance(tx_write_, kTransmitSize);
    // A kick is needed only when the ring was empty. With bytes already queued, the receiver is
    // asking poll for POLLOUT or is about to see the count.
    kick = tx_count_++ == 0;
  }
  if (kick) Kick();
}

void SerialPort::SendString(std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  for (char c : text) SendByte(static_cast<uint8_t>(c));
}

uint8_t SerialPort::ReadByte() {
  bool was_full;
  uint8_t b;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!open_ || rx_count_ == 0) return 0;
    was_full = rx_count_ == receive_size_;
    b = rx_[rx_read_ - 1];
    rx_read_ = Advance(rx_read_, receive_size_);
    if (--rx_count_ == 0) SetWakeLocked(false);
  }
  if (was_full) Kick();  // the receiver stopped reading at a full ring
  return b;
}

bool SerialPort::ReceiveEmpty() const {
  std::lock_guard<std::mutex> lock(mu_);
  return !open_ || rx_count_ == 0;
}

bool SerialPort::TransmitEmpty() const {
  std::lock_guard<std::mutex> lock(mu_);
  return !open_ || tx_count_ == 0;
}

bool SerialPort::TransmitHasRoom() const {
  std::lock_guard<std::mutex> lock(mu_);
  return !open_ || tx_count_ < kTransmitSize;
}

void SerialPort::FlushReceive() {
  bool was_full;
  {
    // Under the lock the receiver reads nothing, so no byte from before the flush can come in
    // after it.
    std::lock_guard<std::mutex> lock(mu_);
    was_full = rx_count_ == receive_size_;
    rx_count_ = 0;
    rx_write_ = rx_read_ = 1;
    SetWakeLocked(false);
    if (open_) device_->FlushInput();
  }
  if (was_full) Kick();
}

void SerialPort::FlushTransmit() {
  std::lock_guard<std::mutex> lock(mu_);
  tx_count_ = 0;
  tx_write_ = tx_read_ = 1;
  // Tells a DrainTransmit that is between its copy and its bookkeeping that the indices were
  // reset, so it must not advance them.
  ++tx_generation_;
  cv_.notify_all();
}

void SerialPort::RaiseDtr() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!open_) return;
  modem_control_ |= kMcrDtr;
  ApplyModemControlLocked();
}

void SerialPort::DropDtr() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!open_) return;
  modem_control_ &= static_cast<uint8_t>(~kMcrDtr);
  ApplyModemControlLocked();
}

void SerialPort::ApplyModemControlLocked() {
  device_->SetDtr(modem_control_ & kMcrDtr);
  device_->SetRts(modem_control_ & kMcrRts);
}

bool SerialPort::WaitReceive(int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  return cv_.wait_for(lock, std::chrono::milliseconds(std::max(timeout_ms, 0)), [this] {
    // Closing also satisfies the predicate, so that the wait ends at once; the open_ test after it
    // turns that case into false.
    return !open_ || rx_count_ > 0;
  }) && open_;
}

bool SerialPort::WaitTransmitEmpty(int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  return cv_.wait_for(lock, std::chrono::milliseconds(std::max(timeout_ms, 0)),
                      [this] { return !open_ || failed_ || tx_count_ == 0; });
}

PortTableEntry SerialPort::TableEntry(int port) const {
  std::lock_guard<std::mutex> lock(mu_);
  assert(port >= 1 && port <= kPortCount);
  return table_[static_cast<size_t>(port - 1)];
}

uint16_t SerialPort::Divisor() const {
  std::lock_guard<std::mutex> lock(mu_);
  return divisor_;
}

uint8_t SerialPort::LineControl() const {
  std::lock_guard<std::mutex> lock(mu_);
  return line_control_;
}

uint8_t SerialPort::ModemControl() const {
  std::lock_guard<std::mutex> lock(mu_);
  return modem_control_;
}

int SerialPort::DeviceSpeed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return device_speed_;
}

RingState SerialPort::ReceiveRing() const {
  std::lock_guard<std::mutex> lock(mu_);
  return {rx_write_, rx_read_, rx_count_};
}

RingState SerialPort::TransmitRing() const {
  std::lock_guard<std::mutex> lock(mu_);
  return {tx_write_, tx_read_, tx_count_};
}

uint64_t SerialPort::BytesSent() const {
  std::lock_guard<std::mutex> lock(mu_);
  return bytes_sent_;
}

bool SerialPort::DeviceFailed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return failed_;
}

// wake_set_ mirrors the descriptor's state, so the eventfd is written once when bytes appear and
// read once when they are gone. That single read resets its counter and makes it unreadable again.
void SerialPort::SetWakeLocked(bool on) {
  if (on == wake_set_) return;
  wake_set_ = on;
  uint64_t v = 1;
  if (on) {
    (void)!::write(wake_fd_, &v, sizeof v);
  } else {
    (void)!::read(wake_fd_, &v, sizeof v);
  }
}

// The eventfd keeps its count until read, so a kick sent before the receiver reaches poll is not
// lost, and several kicks collapse into one wake-up.
void SerialPort::Kick() {
  uint64_t v = 1;
  (void)!::write(control_fd_, &v, sizeof v);
}

// Discards what is queued and wakes blocked senders, whose later bytes are dropped while failed_
// stays set. Received bytes stay in the ring for ReadByte.
void SerialPort::MarkFailedLocked() {
  failed_ = true;
  tx_count_ = 0;
  tx_write_ = tx_read_ = 1;
  ++tx_generation_;
  cv_.notify_all();
}

void SerialPort::StoreReceived(const uint8_t* data, size_t n) {
  assert(rx_count_ + n <= static_cast<size_t>(receive_size_));
  for (size_t i = 0; i < n; ++i) {
    rx_[rx_write_ - 1] = data[i];
    rx_write_ = Advance(rx_write_, receive_size_);
  }
  rx_count_ = static_cast<uint16_t>(rx_count_ + n);
  if (rx_count_ > 0) SetWakeLocked(true);
  cv_.notify_all();
}

bool SerialPort::ReceiveLocked(bool trouble) {
  uint8_t buf[512];
  // Reading no more than the room left upholds StoreReceived's precondition. A ring of 128 holding
  // 100 bytes takes at most 28 here.
  size_t room = static_cast<size_t>(receive_size_ - rx_count_);
  ssize_t n = device_->Read(buf, std::min(room, sizeof buf));
  // A device in trouble with nothing to read would wake the loop for ever: give it up.
  if (n < 0 || (n == 0 && trouble)) return false;
  StoreReceived(buf, static_cast<size_t>(n));
  return true;
}

// The stand-in for the interrupt handler: waits on the device and the control descriptor,
// and moves bytes between the device and the rings. While the ring is full it does not wait
// for input; taking a byte or flushing kicks it awake.
void SerialPort::ReceiverLoop() {
  int fd = device_->Fd();  // device_ does not change while the receiver runs
  const short trouble = POLLHUP | POLLERR | POLLNVAL;
  bool parked = false;  // the device is in trouble while the ring is full: wait for room
  for (;;) {
    bool want_write, failed, room;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stop_) return;
      want_write = tx_count_ > 0;
      failed = failed_;
      // Stays true after the lock is released: only this thread adds received bytes, so others can
      // only make more room.
      room = rx_count_ < receive_size_;
    }
    if (room) parked = false;
    const short events = static_cast<short>((room ? POLLIN : 0) | (want_write ? POLLOUT : 0));
    // poll reports hang-ups and errors even when no events are requested, so a device in trouble
    // has to be left out of the set or the loop would spin. After a failure the thread waits on
    // the control descriptor alone until ClosePort.
    const bool watch_device = !failed && !parked && events != 0;
    pollfd fds[2] = {{control_fd_, POLLIN, 0}, {fd, events, 0}};
    if (::poll(fds, watch_device ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      (void)!::read(control_fd_, &v, sizeof v);
    }
    if (!watch_device) continue;
    const short got = fds[1].revents;
    if (room && (got & (POLLIN | trouble))) {
      std::lock_guard<std::mutex> lock(mu_);
      if (!ReceiveLocked(got & trouble)) {
        MarkFailedLocked();
        continue;
      }
    } else if (!room && (got & trouble) && !(got & POLLOUT)) {
      parked = true;  // what it still holds is read once the program makes room
    }
    if (got & POLLOUT) DrainTransmit();
  }
}

void SerialPort::DrainTransmit() {
  uint8_t chunk[kTransmitSize];
  size_t n;
  uint32_t generation;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Takes only the run up to the end of the array. With read index 120 and 20 bytes queued, n is
    // min(20, 9) = 9; the other 11 go out on a later pass from index 1.
    n = std::min<size_t>(tx_count_, static_cast<size_t>(kTransmitSize - tx_read_ + 1));
    std::copy(tx_ + tx_read_ - 1, tx_ + tx_read_ - 1 + n, chunk);
    generation = tx_generation_;
  }
  if (n == 0) return;
  // Written from a copy with the mutex released, so other calls on the port need not wait for the
  // device. The bytes stay counted in the ring until the write returns, and a short write leaves
  // the remainder queued.
  ssize_t w = device_->Write(chunk, n);
  std::lock_guard<std::mutex> lock(mu_);
  if (w < 0) {
    MarkFailedLocked();
    return;
  }
  bytes_sent_ += static_cast<uint64_t>(w);
  if (generation != tx_generation_) return;  // flushed meanwhile: the ring starts afresh
  for (ssize_t i = 0; i < w; ++i) tx_read_ = Advance(tx_read_, kTransmitSize);
  tx_count_ = static_cast<uint16_t>(tx_count_ - w);
  cv_.notify_all();
}

}  // namespace mx::drivers
