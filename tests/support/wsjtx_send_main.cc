// Sends datagrams to the logger's WSJT-X port as WSJT-X would, for the end-to-end script:
// mx-test-wsjtx-send PORT WHAT... with WHAT one of qso:CALL (QSO Logged), adif:CALL (Logged
// ADIF) and junk (a datagram that is no WSJT-X message), each sent to 127.0.0.1:PORT in turn.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "wsjtx_datagram.h"

namespace {

std::string DatagramOf(const std::string& what) {
  if (what.rfind("qso:", 0) == 0) return mx::testing::Ft8QsoLogged(what.substr(4));
  if (what.rfind("adif:", 0) == 0) return mx::testing::Ft8LoggedAdif(what.substr(5));
  return "not a WSJT-X message";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mx-test-wsjtx-send PORT WHAT...\n");
    return 2;
  }
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  for (int i = 2; i < argc; ++i) {
    std::string d = DatagramOf(argv[i]);
    if (sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
      std::perror("sendto");
      return 1;
    }
  }
  close(fd);
  return 0;
}
