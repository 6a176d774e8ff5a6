// TCP on IPv4 for local debug tools: a listener, a connection and a wake signal that ends blocking waits.
//
// Waits poll the socket together with a WakeSignal, so another thread can end them at once by raising it.
// Sends never raise SIGPIPE and give up after the send timeout; a failed or timed-out send shuts the
// connection down (a half-sent frame must not be followed by more bytes).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

// Raised once, it stays raised until drained.
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;
    void Raise();
    void Drain();
    int fd() const { return fd_; }
    // Waits until one of the signals is raised or the time is up; true when one was raised.
    static bool WaitAny(std::initializer_list<const WakeSignal*> signals, int timeoutMs);

private:
    int fd_ = -1;
};

class TcpStream {
public:
    // Connects to an IPv4 address; null with the reason in `error` when it fails.
    static std::unique_ptr<TcpStream> Connect(const std::string& ip, int port, std::string* error = nullptr);

    explicit TcpStream(int fd);
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    void SetSendTimeout(int milliseconds);
    // Caps the bytes the kernel holds for sending (it may double the figure); unset, it grows by itself.
    void SetSendBuffer(int bytes);
    // Every byte, or false (and the stream shut down) on an error, a vanished peer or the send timeout.
    bool SendAll(std::span<const uint8_t> bytes);

    enum : ptrdiff_t { kClosed = 0, kError = -1, kWoken = -2, kTimeout = -3 };
    // Waits for bytes (up to `timeoutMs`, -1 for no limit) or for `wake`: the count read, or one of the
    // codes above.
    ptrdiff_t Receive(std::span<uint8_t> buffer, const WakeSignal* wake, int timeoutMs = -1);

    // Both directions; a pending Receive on another thread returns.
    void Shutdown();
    bool broken() const { return broken_; }
    const std::string& peerAddress() const { return peer_; }
    bool PeerIsLoopback() const;

private:
    int fd_;
    std::atomic<bool> broken_{false};
    std::string peer_;
};

class TcpListener {
public:
    // Binds (address, port) with SO_REUSEADDR and listens; port 0 picks a free port.
    static std::unique_ptr<TcpListener> Bind(const std::string& ip, int port, int backlog,
                                             std::string* error = nullptr);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    int port() const { return port_; }
    // Waits for a connection or `wake`; null when woken, timed out or failed.
    std::unique_ptr<TcpStream> Accept(const WakeSignal* wake, int timeoutMs = -1);

private:
    TcpListener(int fd, int port) : fd_(fd), port_(port) {}
    int fd_;
    int port_;
};

// The IPv4 addresses that the device's own host name resolves to, in resolver order.
std::vector<std::string> HostAddresses();

}  // namespace engine::net
