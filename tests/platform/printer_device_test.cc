/*
 * Tests printer ports backed by entries in a temporary directory: each test creates an LPT entry,
 * opens a port by number, sends bytes, then checks the status or reads the file back.
 */
#include "platform/printer_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace mx::platform {
namespace {

class PrinterDeviceTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& name) {
    std::ifstream in(dir + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  mx::testing::TempDir tmp;
  // Refers into tmp, so it must stay declared after it.
  const std::string& dir = tmp.path;
};

TEST_F(PrinterDeviceTest, APlainFileNamedLptIsAReadyPrinterThatIsAppendedTo) {
  std::ofstream(dir + "LPT2") << "earlier\n";
  LinuxPrinterDevices devices(dir);
  // Ports count from zero, so 1 opens LPT2.
  auto p = devices.Open(1);
  EXPECT_EQ(p->Status() & (kPrinterSelected | kPrinterNotBusy), kPrinterSelected | kPrinterNotBusy);
  for (char c : std::string("A\r\n"))
    EXPECT_TRUE(p->SendByte(static_cast<uint8_t>(c)) & kPrinterSelected);
  p->Close();
  EXPECT_EQ(Read("LPT2"), "earlier\nA\r\n");
}

TEST_F(PrinterDeviceTest, TheNameIsFoundInAnyCase) {
  std::ofstream(dir + "lpt1") << "";
  LinuxPrinterDevices devices(dir);
  auto p = devices.Open(0);
  p->SendByte('x');
  // p is still open here, so the byte must reach the file without waiting for Close.
  EXPECT_EQ(Read("lpt1"), "x");
}

TEST_F(PrinterDeviceTest, AFifoWithoutAReaderIsNotReachableAndNeverBlocks) {
  // A plain blocking open for writing would hang here until a reader came.
  ASSERT_EQ(mkfifo((dir + "LPT1").c_str(), 0600), 0);
  LinuxPrinterDevices devices(dir);
  auto p = devices.Open(0);
  EXPECT_EQ(p->Status(), kPrinterAbsent);
  EXPECT_FALSE(p->SendByte('x') & kPrinterSelected);
}

TEST_F(PrinterDeviceTest, AnUnknownPortIsLpt1) {
  std::ofstream(dir + "LPT1") << "";
  LinuxPrinterDevices devices(dir);
  devices.Open(7)->SendByte('z');
  EXPECT_EQ(Read("LPT1"), "z");
}

}  // namespace
}  // namespace mx::platform
