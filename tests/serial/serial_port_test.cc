// The driver over real pseudo-terminals: the test holds the master end as the peer.
#include "serial/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "eventually.h"
#include "platform/serial_device.h"

namespace mx::drivers {
namespace {

using platform::PtyPair;

using testing::Eventually;

// A terminal may take only part of a write, so the loop goes on from the bytes already accepted.
// An ASSERT needs a function returning void, and a failure here leaves only WriteAll: the calling
// test carries on.
void WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(w, 0);
    done += static_cast<size_t>(w);
  }
}

// Byte i is (7i + 1) mod 256, so it runs 1, 8, 15 and, 7 being odd, repeats only after 256 bytes.
// A lost, doubled or swapped byte therefore shows up in a comparison.
std::vector<uint8_t> Sequence(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 1);
  return v;
}

// Each test gets a fresh pty, and its ports are locals of the test body, so they are destroyed
// before the pty is.
class SerialPortTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps googletest from running the test body, so the tests use pty_
  // without checking it.
  void SetUp() override { ASSERT_TRUE(PtyPair::Open(&pty_).ok()); }
  // The path function ignores the port number, so any valid number opens this one pty. It holds
  // its own copy of the path because it outlives this call.
  std::unique_ptr<SerialPort> Make(int size) {
    std::string path = pty_->SlavePath();
    return std::make_unique<SerialPort>(size, [path](int) { return path; });
  }
  // On Linux the terminal calls made on a pty's master act on the slave's settings, so this shows
  // what the driver has set on its own end.
  termios PeerTermios() {
    termios t{};
    EXPECT_EQ(tcgetattr(pty_->Master(), &t), 0);
    return t;
  }
  std::unique_ptr<PtyPair> pty_;
};

// The values are those of the 8250 line control register: bits 0-1 give the data bits, bit 2 the
// second stop bit, bits 3-5 the parity. Parity 1 with one stop bit is 0x1A: 7 bits (0x02), parity
// on (0x08), even (0x10). A second stop bit adds 0x04, giving 0x1E.
TEST(SerialTables, LineControlForEachParityAndStopBits) {
  struct Case {
    int parity, stop;
    uint8_t lcr;
  } cases[] = {{0, 1, 0x03}, {1, 1, 0x1A}, {2, 1, 0x0A}, {3, 1, 0x3A}, {4, 1, 0x2A}, {0, 2, 0x07},
               {1, 2, 0x1E}, {4, 2, 0x2E}, {2, 0, 0x0A}, {2, 3, 0x0A}, {5, 1, 0x03}, {-1, 2, 0x07}};
  // The last four rows are out of range: a stop count other than 2 counts as one stop bit, and an
  // unknown parity code gives 8 bits without parity.
  for (const Case& c : cases) {
    EXPECT_EQ(LineControlValue(c.parity, c.stop), c.lcr) << c.parity << "/" << c.stop;
  }
}

// The divisor is 115200 / rate rounded down: 7000 gives 16 (16.46) and 65535 gives 1. Rate 1 would
// need 115200, which does not fit in 16 bits, so rates 0 and 1 share the 57600 of rate 2.
TEST(SerialTables, DivisorRule) {
  struct Case {
    uint16_t rate, divisor;
  } cases[] = {{0, 57600}, {1, 57600}, {2, 57600}, {3, 38400}, {1200, 96},
               {9600, 12}, {19200, 6}, {4800, 24}, {65535, 1}, {7000, 16}};
  for (const Case& c : cases) EXPECT_EQ(BaudDivisor(c.rate), c.divisor) << c.rate;
}

// 115200 / 7 is 16457, nearer to 19200 than to 9600. 7200 lies 2400 from both 4800 and 9600 and
// takes the higher; 2 is below the table and takes its lowest entry, 50.
TEST(SerialTables, NearestStandardSpeed) {
  struct Case {
    int bps, speed;
  } cases[] = {{2, 50},        {9600, 9600},     {115200 / 7, 19200}, {1200, 1200},
               {57600, 57600}, {115200, 115200}, {7200, 9600},        {100, 110}};
  for (const Case& c : cases) EXPECT_EQ(platform::NearestStandardSpeed(c.bps), c.speed) << c.bps;
}

// Each parity code's line-control value becomes the terminal flags of its format.
TEST(SerialTables, LineControlToTerminalFlags) {
  using platform::SerialParity;
  struct Case {
    int parity, stop;
    platform::SerialFormat format;
    tcflag_t size, parity_flags;
  } cases[] = {
      {0, 1, {8, SerialParity::kNone, 1}, CS8, 0},
      {1, 1, {7, SerialParity::kEven, 1}, CS7, PARENB},
      {2, 2, {7, SerialParity::kOdd, 2}, CS7, PARENB | PARODD},
      {3, 1, {7, SerialParity::kSpace, 1}, CS7, PARENB | CMSPAR},
      {4, 2, {7, SerialParity::kMark, 2}, CS7, PARENB | CMSPAR | PARODD},
  };
  // Each row goes through both steps: parity 2 with two stop bits becomes 0x0E, then 7 bits, odd,
  // two stop bits, then CS7, PARENB, PARODD and CSTOPB.
  for (const Case& c : cases) {
    platform::SerialFormat f = FormatOfLineControl(LineControlValue(c.parity, c.stop));
    EXPECT_EQ(f, c.format) << c.parity;
    termios t{};
    // Starting with all these flags set shows that old ones are cleared and not merely added to:
    // CS7 put on top of CS8 would still read as CS8. Hardware flow control must go as well,
    // whatever the format.
    t.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    platform::ApplySerialFormat(&t, f);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.parity;
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_flags) << c.parity;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop == 2) << c.parity;
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  }
}

TEST(SerialDevicePath, ComFileOfTheProgramDirectoryElseTtyS) {
  // The process id keeps test processes running side by side out of each other's directory. The
  // closing slash is needed because the file name is appended directly.
  std::string dir = ::testing::TempDir() + "serial_path_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(platform::SerialDevicePath(dir, 2), "/dev/ttyS1");
  std::filesystem::create_symlink("/nonexistent/ttyUSB9", dir + "com2");  // dangling, any case
  // The link counts although its target is missing, so the lookup must not follow it, and the path
  // returned keeps the spelling found on disk.
  EXPECT_EQ(platform::SerialDevicePath(dir, 2), dir + "com2");
  // Port numbers start at 1 and ttyS numbers at 0; the com2 entry has no effect on port 1.
  EXPECT_EQ(platform::SerialDevicePath(dir, 1), "/dev/ttyS0");
  std::filesystem::remove_all(dir);
}

// The program's instances find port n as COMn of the program directory (here a link to a pty).
TEST_F(SerialPortTest, ProgramInstancesOpenComNOfTheProgramDirectory) {
  std::string dir = ::testing::TempDir() + "serial_com_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  std::filesystem::create_symlink(pty_->SlavePath(), dir + "COM3");
  auto radio = SerialPort::MakeRadioPort(dir);
  auto packet = SerialPort::MakePacketPort(dir);
  EXPECT_EQ(radio->ReceiveSize(), kRadioReceiveSize);
  EXPECT_EQ(packet->ReceiveSize(), kPacketReceiveSize);
  ASSERT_EQ(radio->OpenPort(3, 0x3E8, 4), kOpened);
  // One byte from the master proves that the port opened through COM3 is this pty.
  WriteAll(pty_->Master(), {0x7E});
  EXPECT_TRUE(radio->WaitReceive(2000));
  EXPECT_EQ(radio->ReadByte(), 0x7E);
  radio->ClosePort();
  std::filesystem::remove_all(dir);
}

TEST_F(SerialPortTest, OpenResultCodes) {
  auto port = Make(kRadioReceiveSize);
  // Only numbers 1 to 4 are ports; those on either side are refused before anything is opened.
  EXPECT_EQ(port->OpenPort(0, 0x3F8, 4), kBadPortNumber);
  EXPECT_EQ(port->OpenPort(5, 0x3F8, 4), kBadPortNumber);
  EXPECT_FALSE(port->IsOpen());

  SerialPort missing(kRadioReceiveSize, [](int) { return std::string("/nonexistent/tty"); });
  EXPECT_EQ(missing.OpenPort(1, 0x3F8, 4), kNoDevice);
  EXPECT_FALSE(missing.IsOpen());
  // /dev/null can be opened but is no terminal, so it is reported just like a missing device.
  SerialPort not_tty(kRadioReceiveSize, [](int) { return std::string("/dev/null"); });
  EXPECT_EQ(not_tty.OpenPort(1, 0x3F8, 4), kNoDevice);
  EXPECT_FALSE(not_tty.IsOpen());
  // A port that failed to open reads as 0, with nothing received and nothing left to send, so a
  // caller waiting for its transmitter to empty is not held up.
  EXPECT_EQ(not_tty.ReadByte(), 0);
  EXPECT_TRUE(not_tty.ReceiveEmpty());
  EXPECT_TRUE(not_tty.TransmitEmpty());
  EXPECT_TRUE(not_tty.TransmitHasRoom());

  EXPECT_EQ(port->OpenPort(2, 0x2F8, 3), kOpened);
  EXPECT_TRUE(port->IsOpen());
}

TEST_F(SerialPortTest, PortTableStartsStandardAndKeepsWhatOpenWasGiven) {
  auto port = Make(kRadioReceiveSize);
  EXPECT_EQ(port->TableEntry(1), (PortTableEntry{0x3F8, 4}));
  EXPECT_EQ(port->TableEntry(2), (PortTableEntry{0x2F8, 3}));
  EXPECT_EQ(port->TableEntry(3), (PortTableEntry{0x3E8, 4}));
  EXPECT_EQ(port->TableEntry(4), (PortTableEntry{0x2E8, 3}));
  // The address and interrupt number passed to OpenPort replace the table's entry for that port,
  // and closing does not bring the standard pair back.
  ASSERT_EQ(port->OpenPort(3, 0x2A0, 5), kOpened);
  port->ClosePort();
  EXPECT_EQ(port->TableEntry(3), (PortTableEntry{0x2A0, 5}));
}

TEST_F(SerialPortTest, OpeningAnOpenPortChangesNothing) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  port->SetBaudRate(1200);
  port->SetLineFormat(1, 2);
  WriteAll(pty_->Master(), {1, 2, 3});
  // Bytes reach the ring from the receiver in the background, so the tests wait for a count before
  // they look at the ring.
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == 3; }));
  // The refused open must leave no trace: the new pair is not stored, the divisor stays 115200 /
  // 1200 = 96, and the three waiting bytes remain.
  EXPECT_EQ(port->OpenPort(1, 0x1234, 7), kAlreadyOpen);
  EXPECT_EQ(port->Divisor(), 96);
  EXPECT_EQ(port->LineControl(), 0x1E);
  EXPECT_EQ(port->ReceiveRing().count, 3);
  EXPECT_EQ(port->TableEntry(1), (PortTableEntry{0x3F8, 4}));
  EXPECT_EQ(port->ReadByte(), 1);
}

TEST_F(SerialPortTest, RateAndFormatReachTheDevice) {
  auto port = Make(kRadioReceiveSize);
  port->SetBaudRate(1200);  // closed: no effect
  EXPECT_EQ(port->Divisor(), 0);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  port->SetBaudRate(1200);
  EXPECT_EQ(port->Divisor(), 96);
  EXPECT_EQ(port->DeviceSpeed(), 1200);
  // The cast binds the returned temporary to a const reference so that its address can be taken;
  // it lives until the end of the whole expression.
  EXPECT_EQ(cfgetospeed(&static_cast<const termios&>(PeerTermios())), B1200);

  port->SetLineFormat(2, 2);  // a pty runs 8 bits without parity, but keeps the stop bits
  EXPECT_EQ(port->LineControl(), 0x0E);
  EXPECT_NE(PeerTermios().c_cflag & CSTOPB, 0u);
  port->SetLineFormat(0, 1);
  EXPECT_EQ(PeerTermios().c_cflag & CSTOPB, 0u);
  port->SetBaudRate(1);  // divisor 57600: two bits per second, the slowest standard speed
  EXPECT_EQ(port->Divisor(), 57600);
  EXPECT_EQ(port->DeviceSpeed(), 50);
}

TEST_F(SerialPortTest, CloseRestoresTheDeviceSettings) {
  termios t = PeerTermios();
  // 2400 is set before the port opens and differs from the 9600 used while it is open, so finding
  // it again after closing shows that the earlier settings were put back.
  cfsetospeed(&t, B2400);
  cfsetispeed(&t, B2400);
  ASSERT_EQ(tcsetattr(pty_->Master(), TCSANOW, &t), 0);
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  port->SetBaudRate(9600);
  EXPECT_EQ(cfgetospeed(&static_cast<const termios&>(PeerTermios())), B9600);
  port->ClosePort();
  EXPECT_FALSE(port->IsOpen());
  EXPECT_EQ(cfgetospeed(&static_cast<const termios&>(PeerTermios())), B2400);
  port->ClosePort();  // closing twice is harmless
}

TEST_F(SerialPortTest, ModemControlRecord) {
  auto port = Make(kPacketReceiveSize);
  port->RaiseDtr();  // closed: nothing
  EXPECT_EQ(port->ModemControl(), 0);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  EXPECT_EQ(port->ModemControl(), 0x0A);  // RTS and OUT2 on, DTR as found (off on a pty)
  port->RaiseDtr();
  // DTR is bit 0, so raising and dropping it changes 0x0A to 0x0B and back while RTS (0x02) and
  // OUT2 (0x08) stay on.
  EXPECT_EQ(port->ModemControl(), 0x0B);
  port->DropDtr();
  EXPECT_EQ(port->ModemControl(), 0x0A);
}

// A burst larger than the ring, written in one piece: the ring fills to N and the device holds
// the rest until the program reads, so every byte comes out in order, for each instance size.
TEST_F(SerialPortTest, BurstLargerThanTheRingIsKeptInOrder) {
  for (int size : {kRadioReceiveSize, kPacketReceiveSize}) {
    auto port = Make(size);
    ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
    std::vector<uint8_t> sent = Sequence(static_cast<size_t>(size) + 600);
    WriteAll(pty_->Master(), sent);
    uint16_t n = static_cast<uint16_t>(size);
    ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == n; })) << size;
    // The pause gives the receiver time to go past the limit, if it were going to, before the full
    // ring is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Indices run from 1 to N, so after N bytes the write index is back at 1, equal to the read
    // index. Only the count tells a full ring from an empty one.
    EXPECT_EQ(port->ReceiveRing(), (RingState{1, 1, n})) << size;  // full: write index wrapped
    for (size_t i = 0; i < sent.size(); ++i) {
      ASSERT_TRUE(port->WaitReceive(2000)) << size << " " << i;
      ASSERT_EQ(port->ReadByte(), sent[i]) << size << " " << i;
    }
    EXPECT_FALSE(port->WaitReceive(5));
    // An empty read gives 0, which is also a valid byte: sent[73] is 512 mod 256 = 0. Callers have
    // to ask WaitReceive or ReceiveEmpty first to tell the two apart.
    EXPECT_EQ(port->ReadByte(), 0);
    RingState empty = port->ReceiveRing();
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(port->ReadByte(), 0);
    EXPECT_EQ(port->ReceiveRing(), empty);  // an empty read changes nothing
    port->ClosePort();
  }
}

// FlushReceive throws away everything received so far, what the device still holds included;
// what arrives afterwards comes through.
TEST_F(SerialPortTest, FlushReceiveDropsWhatTheDeviceHoldsToo) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  // 8000 bytes are far more than the ring takes, so once it is full the rest is still waiting in
  // the device when the flush comes.
  WriteAll(pty_->Master(), std::vector<uint8_t>(8000, 'Z'));
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == kRadioReceiveSize; }));
  port->FlushReceive();
  WriteAll(pty_->Master(), {'O', 'K'});
  ASSERT_TRUE(port->WaitReceive(2000));
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == 2; }));
  EXPECT_EQ(port->ReadByte(), 'O');
  EXPECT_EQ(port->ReadByte(), 'K');
  // Any old byte that survived the flush would turn up during this wait.
  EXPECT_FALSE(port->WaitReceive(20));
}

TEST_F(SerialPortTest, IndicesWrapAndFlushResets) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  std::vector<uint8_t> first = Sequence(100);
  WriteAll(pty_->Master(), first);
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == 100; }));
  // Reading the first 100 bytes moves the read index to 101, so that the next 50 have to cross the
  // end of the ring.
  for (int i = 0; i < 100; ++i) port->ReadByte();
  WriteAll(pty_->Master(), Sequence(50));  // 28 up to the end, 22 from index 1
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == 50; }));
  // The fields are write index, read index and count: 150 bytes written in a ring of 128 put the
  // write index at 150 - 128 + 1 = 23.
  EXPECT_EQ(port->ReceiveRing(), (RingState{23, 101, 50}));
  EXPECT_EQ(port->ReadByte(), Sequence(1)[0]);
  port->FlushReceive();
  EXPECT_EQ(port->ReceiveRing(), (RingState{1, 1, 0}));
  port->FlushTransmit();
  EXPECT_EQ(port->TransmitRing(), (RingState{1, 1, 0}));
}

// A flush can take what the receiver was just woken for; the device is not taken for gone
// then, and reading goes on.
TEST_F(SerialPortTest, FlushesWhileBytesArriveLeaveThePortWorking) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  std::atomic<bool> stop{false};
  std::thread peer([&] {
    while (!stop) {
      WriteAll(pty_->Master(), std::vector<uint8_t>(16, 'Z'));
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  for (int i = 0; i < 3000; ++i) {
    port->FlushReceive();
    // The short pause on every eighth round lets the receiver fetch bytes between flushes, so that
    // flushes meet it at different points of its work.
    if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  stop = true;
  // The peer has to be finished before the last flush; otherwise more Z bytes could follow it and
  // the count of 2 would not hold.
  peer.join();
  EXPECT_FALSE(port->DeviceFailed());
  port->FlushReceive();
  WriteAll(pty_->Master(), {'O', 'K'});
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == 2; }));
  EXPECT_EQ(port->ReadByte(), 'O');
}

TEST_F(SerialPortTest, SendStringGoesOutInOrder) {
  auto port = Make(kPacketReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  std::vector<uint8_t> bytes = Sequence(200);
  std::string text(bytes.begin(), bytes.end());
  std::vector<uint8_t> got;
  // SendString waits for room once its ring is full, so a second thread has to read meanwhile. The
  // poll limit ends that thread if bytes stop coming, and join then returns instead of hanging.
  std::thread peer([&] {
    uint8_t buf[256];
    while (got.size() < 200) {
      pollfd p{pty_->Master(), POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return;
      ssize_t r = ::read(pty_->Master(), buf, sizeof buf);
      if (r <= 0) return;
      got.insert(got.end(), buf, buf + r);
    }
  });
  port->SendString(text);
  EXPECT_GE(port->BytesSent(), 72u);  // the ring holds 128, so 72 have left before return
  EXPECT_TRUE(port->WaitTransmitEmpty(2000));
  peer.join();
  // Byte 111 of the sequence is 778 mod 256 = 10, a newline, so equality also shows that the
  // terminal does not turn newlines into CR LF on output. The vector is read only after join, when
  // the peer no longer touches it.
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(port->TransmitRing().count, 0);
}

TEST_F(SerialPortTest, WakeFdIsReadableWhileBytesWait) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  auto readable = [&] {
    // A timeout of 0 asks for the state at this moment, without waiting.
    pollfd p{port->WakeFd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  };
  EXPECT_FALSE(readable());
  EXPECT_FALSE(port->WaitReceive(5));
  WriteAll(pty_->Master(), {0x41, 0x42});
  pollfd p{port->WakeFd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_TRUE(port->WaitReceive(2000));
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == 2; }));
  EXPECT_EQ(port->ReadByte(), 0x41);
  // The descriptor stays readable as long as the ring holds a byte; clearing it on the first read
  // would leave 0x42 unnoticed by a program that sleeps in poll.
  EXPECT_TRUE(readable());
  EXPECT_EQ(port->ReadByte(), 0x42);
  EXPECT_FALSE(readable());
  WriteAll(pty_->Master(), {0x43});
  ASSERT_TRUE(Eventually(readable));
  // A flush has to clear the descriptor too, or the program would be woken with nothing to read.
  port->FlushReceive();
  EXPECT_FALSE(readable());
}

TEST_F(SerialPortTest, PeerGoneNeverBlocksTheProgram) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  pty_->CloseMaster();
  ASSERT_TRUE(Eventually([&] { return port->DeviceFailed(); }));
  port->SendString(std::string(255, 'x'));  // would wait for room forever otherwise
  EXPECT_TRUE(port->TransmitEmpty());
  EXPECT_TRUE(port->WaitTransmitEmpty(0));
  port->ClosePort();
}

// User and system time of the whole process in milliseconds, all threads included, so the
// receiver's work counts while the test thread sleeps.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The receiver sleeps in poll: an idle port, and one whose peer has gone, cost no CPU.
TEST_F(SerialPortTest, IdleAndFailedPortsDoNotSpin) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  double start = CpuMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // A spinning thread would use close to the full 150 ms; the limit of 30 leaves room for other
  // work in the process.
  EXPECT_LT(CpuMs() - start, 30.0);
  // After a hangup poll returns at once every time, so the receiver must stop polling the device
  // or it would spin.
  pty_->CloseMaster();
  ASSERT_TRUE(Eventually([&] { return port->DeviceFailed(); }));
  start = CpuMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_LT(CpuMs() - start, 30.0);
}

// A full ring stops the reading: the receiver sleeps until the program takes a byte, also
// when the peer goes away meanwhile; the bytes held before it went still come through.
TEST_F(SerialPortTest, AFullRingDoesNotSpin) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  // The 50 extra bytes keep the device readable while the ring is full, so a receiver still
  // polling for input would be woken without end.
  WriteAll(pty_->Master(), std::vector<uint8_t>(kRadioReceiveSize + 50, 'Z'));
  ASSERT_TRUE(Eventually([&] { return port->ReceiveRing().count == kRadioReceiveSize; }));
  double start = CpuMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_LT(CpuMs() - start, 30.0);
  // poll reports a hangup even when no events are asked for, so merely ceasing to ask for input
  // would not keep the receiver asleep here.
  pty_->CloseMaster();
  start = CpuMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_LT(CpuMs() - start, 30.0);
  int taken = 0;
  while (port->WaitReceive(100) && taken < 1000) {
    EXPECT_EQ(port->ReadByte(), 'Z');
    ++taken;
  }
  // Only the ring's own bytes are required; how many of the 50 left in the device survive the
  // hangup is left open. The cap of 1000 ends the loop if bytes never stop coming.
  EXPECT_GE(taken, kRadioReceiveSize);
  EXPECT_TRUE(Eventually([&] { return port->DeviceFailed(); }));
}

TEST_F(SerialPortTest, ConcurrentFloodAndReadsStayConsistent) {
  auto port = Make(kRadioReceiveSize);
  ASSERT_EQ(port->OpenPort(1, 0x3F8, 4), kOpened);
  // The 102400 bytes are 800 times the ring's size, so the peer writes from its own thread while
  // this one makes room by reading.
  std::thread peer([&] {
    std::vector<uint8_t> chunk(4096, 0x55);
    for (int i = 0; i < 25; ++i) WriteAll(pty_->Master(), chunk);
  });
  uint64_t taken = 0;
  while (taken < 25 * 4096) {
    if (port->WaitReceive(2000)) {
      EXPECT_EQ(port->ReadByte(), 0x55);
      ++taken;
    } else {
      // Giving up after two seconds without a byte turns a loss into a failed count below instead
      // of an endless loop.
      break;
    }
    // The state is taken while the receiver may be storing bytes, so a count beyond the ring's
    // size would show the two sides getting in each other's way.
    RingState r = port->ReceiveRing();
    ASSERT_LE(r.count, kRadioReceiveSize);
  }
  peer.join();
  EXPECT_EQ(taken, 25u * 4096);  // nothing lost
  EXPECT_FALSE(port->WaitReceive(20));
}

}  // namespace
}  // namespace mx::drivers
