// Network seam: TCP streams to the station's peers (Hamlib's rigctld, a DX cluster node) and
// the UDP socket WSJT-X sends its logged contacts to. Every descriptor is non-blocking and can
// stand in the key wait's poll() beside the keyboard and the serial ports. Connecting never
// blocks the caller beyond the limit it gives. PosixNetwork is the real one; tests use
// FakeNetwork (platform/fake_network.h), whose peers are scripted in memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"

namespace mx::platform {

class NetStream {
 public:
  virtual ~NetStream() = default;
  // Connects to host:port, waiting at most ms; kUnavailable with the reason (refused, no such
  // host, no answer in time), and nothing stays open then.
  virtual Status Connect(const std::string& host, int port, int ms) = 0;
  virtual bool IsOpen() const = 0;
  // The descriptor to poll for input; -1 when closed.
  virtual int Fd() const = 0;
  // Sends all of bytes, waiting at most ms for room; kUnavailable when the peer has gone (the
  // stream is closed then).
  virtual Status Send(std::string_view bytes, int ms) = 0;
  // Appends what has arrived to *out, waiting at most ms for the first byte (0: only what is
  // there). Ok with nothing appended on a timeout; kUnavailable once the peer has closed or
  // failed (the stream is closed then, after what it sent is delivered).
  virtual Status Receive(int ms, std::string* out) = 0;
  virtual void Close() = 0;
};

class DatagramSocket {
 public:
  virtual ~DatagramSocket() = default;
  // Binds to address (dotted IPv4) and port for receiving.
  virtual Status Bind(const std::string& address, int port) = 0;
  virtual int Fd() const = 0;
  // The next datagram waiting into *out (at most 64 KiB); false when none is.
  virtual bool ReceiveOne(std::string* out) = 0;
};

class Network {
 public:
  virtual ~Network() = default;
  virtual std::unique_ptr<NetStream> NewStream() = 0;
  virtual std::unique_ptr<DatagramSocket> NewDatagramSocket() = 0;
};

class PosixNetwork : public Network {
 public:
  std::unique_ptr<NetStream> NewStream() override;
  std::unique_ptr<DatagramSocket> NewDatagramSocket() override;
};

}  // namespace mx::platform
