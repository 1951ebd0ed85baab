/*
 * Opens a printer for a port index and sends it bytes one at a time, each answered by a status
 * byte. The search tries a name in the program directory, then device nodes, then the default CUPS
 * queue, and ends in a printer that reports itself absent, so Open returns an object in every
 * case. Devices and files are written directly, whereas CUPS output collects in a temporary file
 * until Close. The fake gives each caller a separate handle on one shared printer.
 */
#include "platform/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_system.h"

namespace mx::platform {
namespace {

constexpr uint8_t kReady = kPrinterNotBusy | kPrinterSelected;

class AbsentPrinter : public Printer {
 public:
  uint8_t Status() override { return kPrinterAbsent; }
  uint8_t SendByte(uint8_t) override { return kPrinterAbsent; }
};

// A device node, a FIFO or a plain file.
class FdPrinter : public Printer {
 public:
  FdPrinter(int fd, bool has_status) : fd_(fd), has_status_(has_status) {}
  ~FdPrinter() override { close(fd_); }
  FdPrinter(const FdPrinter&) = delete;
  FdPrinter& operator=(const FdPrinter&) = delete;

  // Only a character device is asked for its status lines; other targets count as ready until a
  // write fails. For a device reading 0xD8, the XOR gives 0x90 and the mask, which drops the three
  // low bits, leaves 0x90.
  uint8_t Status() override {
    if (!has_status_) return failed_ ? kPrinterAbsent : kReady;
    int lp = 0;
    if (ioctl(fd_, LPGETSTATUS, &lp) != 0) return failed_ ? kPrinterAbsent : kReady;
    // The PC's printer status is the port's status register with the error and acknowledge
    // lines (active low) inverted.
    return static_cast<uint8_t>((lp ^ 0x48) & 0xF8);
  }

  uint8_t SendByte(uint8_t byte) override {
    for (;;) {
      ssize_t n = write(fd_, &byte, 1);
      if (n == 1) return Status();
      if (n < 0 && errno == EINTR) continue;
      // The failure is remembered because a file or FIFO has no status lines that would show it
      // later.
      failed_ = true;
      return kPrinterAbsent;
    }
  }

 private:
  int fd_;
  bool has_status_;
  bool failed_ = false;
};

// Spools to a temporary file and hands it to the default CUPS printer when the job ends.
class CupsPrinter : public Printer {
 public:
  explicit CupsPrinter(std::string lp) : lp_(std::move(lp)) {
    char name[] = "/tmp/marantix-print-XXXXXX";
    // mkstemp replaces the XXXXXX in name with the real suffix, so path_ must be copied after this
    // call.
    fd_ = mkstemp(name);
    path_ = name;
  }
  ~CupsPrinter() override {
    // Close comes first because it prints what is still pending and needs fd_ open to empty the
    // file.
    Close();
    if (fd_ >= 0) close(fd_);
  }
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  uint8_t Status() override { return fd_ >= 0 ? kReady : kPrinterAbsent; }
  uint8_t SendByte(uint8_t byte) override {
    if (fd_ < 0 || write(fd_, &byte, 1) != 1) return kPrinterAbsent;
    pending_ = true;
    return kReady;
  }
  void Close() override {
    // Without pending bytes there is no job, so a second Close or an unused printer prints
    // nothing.
    if (!pending_) return;
    pending_ = false;
    RunQuietly({lp_, "-s", path_});
    // RunQuietly has waited for lp to exit, so the file can be reused. Both steps are needed:
    // truncating alone would leave the offset at the old end, and the next job would start with a
    // run of zero bytes.
    if (ftruncate(fd_, 0) != 0) return;
    lseek(fd_, 0, SEEK_SET);
  }
  static int RunQuietly(std::vector<std::string> argv);

 private:
  std::string lp_;
  std::string path_;
  int fd_ = -1;
  bool pending_ = false;
};

// Runs a program without a shell and waits for it. Returns its exit code, 127 when execv fails, or
// -1 when fork fails or a signal ended the child.
int CupsPrinter::RunQuietly(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FindProgram(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    std::string p = std::string(dir) + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return std::string();
}

// The standard output of a program run directly (no shell), or "" when it cannot run.
std::string OutputOf(const std::vector<std::string>& argv) {
  int fds[2];
  // Close-on-exec keeps the child's original pipe ends out of the program; the copy dup2 puts on
  // descriptor 1 does not inherit the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::string();
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::string();
  }
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(fds[1], 1);
    dup2(null, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent's write end must be closed before reading, or read() would never see end of file.
  // Reading to the end before waitpid keeps the child from blocking on a full pipe.
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return out;
}

// A default CUPS destination exists when `lpstat -d` names one ("system default destination:
// NAME"); with none it says "no system default destination".
bool CupsHasDefault(const std::string& lpstat) {
  // The colon matters: the "no system default destination" answer contains the same words without
  // it.
  return !lpstat.empty() &&
         OutputOf({lpstat, "-d"}).find("system default destination:") != std::string::npos;
}

// Null means the path does not exist and the search may go on. A path that exists but cannot be
// opened gives an AbsentPrinter, which ends the search.
std::unique_ptr<Printer> OpenPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return nullptr;
  int flags = O_WRONLY | O_CLOEXEC;
  if (S_ISREG(st.st_mode)) flags |= O_APPEND;
  if (S_ISFIFO(st.st_mode)) flags |= O_NONBLOCK;  // no reader: not reachable, never a hang
  int fd = open(path.c_str(), flags);
  if (fd < 0) return std::make_unique<AbsentPrinter>();
  // Once a reader is there, blocking mode is restored so that a full FIFO makes writes wait
  // instead of failing with EAGAIN.
  if (S_ISFIFO(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FdPrinter>(fd, S_ISCHR(st.st_mode));
}

}  // namespace

// Names in the program directory count from 1 and devices from 0: index 1 tries LPT2,
// /dev/usb/lp1, then /dev/lp1. An index outside 0-2 is treated as 0.
std::unique_ptr<Printer> LinuxPrinterDevices::Open(int port_index) {
  if (port_index < 0 || port_index > 2) port_index = 0;
  std::string n = std::to_string(port_index + 1);
  std::string own = ResolveFileName(program_dir_, "LPT" + n);
  if (auto p = OpenPath(own)) return p;
  std::string idx = std::to_string(port_index);
  for (std::string dev : {"/dev/usb/lp" + idx, "/dev/lp" + idx})
    if (auto p = OpenPath(dev)) return p;
  std::string lp = FindProgram("lp");
  if (!lp.empty() && CupsHasDefault(FindProgram("lpstat")))
    return std::make_unique<CupsPrinter>(lp);
  return std::make_unique<AbsentPrinter>();
}

uint8_t FakePrinter::SendByte(uint8_t byte) {
  if (!(status_ & kPrinterSelected)) return status_;
  // A fail_after_ of 2 accepts two bytes and refuses the third; a negative value sets no limit.
  if (fail_after_ == 0) {
    status_ = kPrinterAbsent;
    return status_;
  }
  if (fail_after_ > 0) --fail_after_;
  bytes_.push_back(byte);
  return status_;
}

namespace {
// Hands out the fake's shared printer under a separate owner.
class SharedFake : public Printer {
 public:
  explicit SharedFake(std::shared_ptr<FakePrinter> p) : p_(std::move(p)) {}
  uint8_t Status() override { return p_->Status(); }
  uint8_t SendByte(uint8_t b) override { return p_->SendByte(b); }
  void Close() override { p_->Close(); }

 private:
  std::shared_ptr<FakePrinter> p_;
};
}  // namespace

// Destroying a handle drops only its share of the printer, so the bytes collected can still be
// read through the fake afterwards.
std::unique_ptr<Printer> FakePrinterDevices::Open(int port_index) {
  last_port = port_index;
  return std::make_unique<SharedFake>(printer);
}

}  // namespace mx::platform
