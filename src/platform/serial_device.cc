/*
 * Finds the path of a serial port, opens it as a raw terminal and moves bytes without blocking.
 * SetSpeed and SetFormat store their value and then call Apply, which rebuilds the terminal
 * settings from both, so changing one keeps the other. Open records the settings and modem lines
 * before altering them, because the destructor writes them back. PtyPair supplies a terminal with
 * a scripted far end.
 */
#include "platform/serial_device.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <iterator>

#include "platform/file_system.h"

namespace mx::platform {

// The header spells these bits as plain numbers; the build stops here if the system's values
// differ.
static_assert(TIOCM_DTR == 0x002 && TIOCM_RTS == 0x004);

namespace {

struct SpeedRow {
  int bps;
  speed_t constant;
};
// The standard speeds a Linux terminal takes (B0, hang-up, is left out).
constexpr SpeedRow kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

}  // namespace

std::string SerialDevicePath(const std::string& program_dir, int port) {
  std::string name = "COM" + std::to_string(port);
  std::string candidate = ResolveFileName(program_dir, name);
  struct stat st;
  // lstat examines the link itself, where stat would fail on a dangling one.
  if (lstat(candidate.c_str(), &st) == 0) return candidate;
  return "/dev/ttyS" + std::to_string(port - 1);
}

int NearestStandardSpeed(int bps) {
  // Zero or a negative rate would break the division and logarithm below; as 1 it ends up at 50.
  if (bps < 1) bps = 1;
  int best = kSpeeds[0].bps;
  double best_distance = 1e300;
  for (const SpeedRow& row : kSpeeds) {
    // The logarithm compares ratios. 14400 is 4800 away from both 9600 and 19200, but the ratios
    // are 1.5 and 1.33, so 19200 wins.
    double distance = std::fabs(std::log(static_cast<double>(row.bps) / bps));
    if (distance < best_distance) {
      best_distance = distance;
      best = row.bps;
    }
  }
  return best;
}

speed_t SpeedConstant(int standard_bps) {
  for (const SpeedRow& row : kSpeeds) {
    if (row.bps == standard_bps) return row.constant;
  }
  // Not reached from Apply, whose speed_ is the initial 9600 or a result of NearestStandardSpeed,
  // both in the table.
  return B9600;
}

void ApplySerialFormat(termios* t, const SerialFormat& format) {
  t->c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  // The size is a multi-bit field, so it must be cleared first: CS7 ORed onto an old CS8 would
  // still read as CS8.
  t->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // Clamping keeps the index within 0..3; 9 data bits become 8 and select kSizes[3].
  int bits = format.data_bits < 5 ? 5 : format.data_bits > 8 ? 8 : format.data_bits;
  t->c_cflag |= kSizes[bits - 5];
  switch (format.parity) {
    case SerialParity::kNone:
      break;
    case SerialParity::kEven:
      t->c_cflag |= PARENB;
      break;
    case SerialParity::kOdd:
      t->c_cflag |= PARENB | PARODD;
      break;
    case SerialParity::kSpace:
      // CMSPAR fixes the parity bit instead of computing it: 0 without PARODD (space), 1 with it
      // (mark).
      t->c_cflag |= PARENB | CMSPAR;
      break;
    case SerialParity::kMark:
      t->c_cflag |= PARENB | CMSPAR | PARODD;
      break;
  }
  if (format.stop_bits == 2) t->c_cflag |= CSTOPB;
}

Status SerialDevice::Open(const std::string& path, std::unique_ptr<SerialDevice>* out) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno(errno, "open " + path);
  termios saved;
  if (tcgetattr(fd, &saved) != 0) {
    // close() may overwrite errno, so it is kept for the message.
    int e = errno;
    ::close(fd);
    return Status::FromErrno(e, path + " is not a terminal");
  }
  int lines = 0;
  // A failed query marks the device as having no modem lines, and later line changes and the
  // restore are skipped.
  bool has_lines = ioctl(fd, TIOCMGET, &lines) == 0;
  std::unique_ptr<SerialDevice> dev(new SerialDevice(fd, path, saved, lines, has_lines));
  Status s = dev->Apply();
  if (!s.ok()) return s;  // the destructor closes the descriptor
  dev->SetRts(true);
  *out = std::move(dev);
  return Status::Ok();
}

SerialDevice::SerialDevice(int fd, std::string path, const termios& saved, int saved_lines,
                           bool has_lines)
    : fd_(fd),
      path_(std::move(path)),
      saved_(saved),
      saved_lines_(saved_lines),
      has_lines_(has_lines) {}

SerialDevice::~SerialDevice() {
  // Both restores need the descriptor, so they come before the close.
  tcsetattr(fd_, TCSANOW, &saved_);
  if (has_lines_) ioctl(fd_, TIOCMSET, &saved_lines_);
  ::close(fd_);
}

Status SerialDevice::Apply() {
  termios t;
  if (tcgetattr(fd_, &t) != 0) return Status::FromErrno(errno, "tcgetattr " + path_);
  cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  t.c_cflag |= CLOCAL | CREAD;
  // Must follow cfmakeraw, which sets 8 bits without parity and would undo a format such as 7E1.
  ApplySerialFormat(&t, format_);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  speed_t sp = SpeedConstant(speed_);
  cfsetispeed(&t, sp);
  cfsetospeed(&t, sp);
  if (tcsetattr(fd_, TCSANOW, &t) != 0) return Status::FromErrno(errno, "tcsetattr " + path_);
  return Status::Ok();
}

int SerialDevice::SetSpeed(int bps) {
  speed_ = NearestStandardSpeed(bps);
  (void)Apply();  // a device that refuses keeps its previous speed; nothing more to do
  return speed_;
}

Status SerialDevice::SetFormat(const SerialFormat& format) {
  // Stored first because Apply reads format_.
  format_ = format;
  return Apply();
}

void SerialDevice::SetModemLine(int bit, bool on) {
  if (!has_lines_) return;
  // These requests change just the given bit, so switching DTR leaves RTS as it was.
  ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

ssize_t SerialDevice::Read(uint8_t* buf, size_t n) {
  for (;;) {
    // A raw terminal (VMIN and VTIME 0) answers 0 when nothing waits, also right after a flush
    // took what poll() had seen; a device whose other end has gone says so by a hang-up.
    ssize_t r = ::read(fd_, buf, n);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

ssize_t SerialDevice::Write(const uint8_t* buf, size_t n) {
  for (;;) {
    // May take fewer than n bytes; the caller must send the rest again.
    ssize_t r = ::write(fd_, buf, n);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

void SerialDevice::FlushInput() {
  ::tcflush(fd_, TCIFLUSH);
}

Status PtyPair::Open(std::unique_ptr<PtyPair>* out) {
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    return Status::FromErrno(errno, "openpty");
  }
  // Keeps a started child from inheriting an end, which would hold the pair open and delay the
  // hang-up.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  // Raw from the start, so nothing the peer writes before the program opens is cooked.
  termios t;
  if (tcgetattr(slave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  out->reset(new PtyPair(master, slave, name));
  return Status::Ok();
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  // Lets the destructor call this again without closing a descriptor number that has since been
  // reused.
  master_ = -1;
}

PtyPair::~PtyPair() {
  CloseMaster();
  ::close(slave_);
}

}  // namespace mx::platform
