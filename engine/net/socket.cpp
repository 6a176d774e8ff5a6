/*
 * Wraps IPv4 TCP sockets and an eventfd for waits that another thread can end. A listener made by
 * Bind yields streams through Accept, and Connect makes them from the client side; both kinds of
 * wait, Accept and Receive, first go through WaitReadable, where a raised WakeSignal wins over
 * socket data. A signal stays raised until Drain, so later waits on it return at once until then.
 * Each object owns its descriptor and closes it when destroyed.
 */
#include "engine/net/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::net {

namespace {

bool ParseAddress(const std::string& ip, int port, sockaddr_in& out) {
    std::memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<uint16_t>(port));
    // The port is checked here, after the cast: 70000 was stored as 4464, but the result is false.
    // Host names fail too, as inet_pton takes only numeric addresses.
    return port >= 0 && port <= 65535 && inet_pton(AF_INET, ip.c_str(), &out.sin_addr) == 1;
}

std::string AddressText(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof(text));
    return text;
}

void SetError(std::string* error, const std::string& what) {
    // Reads errno, so it has to run before close or any other call that may change it.
    if (error) *error = what + ": " + std::strerror(errno);
}

// Polls `fd` for reading together with the wake signal: 1 readable, 0 timed out, -2 woken, -1 error.
int WaitReadable(int fd, const WakeSignal* wake, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake ? wake->fd() : -1, POLLIN, 0}};
    for (;;) {
        int r = ::poll(fds, wake ? 2 : 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) return 0;
        if (wake && (fds[1].revents & POLLIN)) return -2;
        // Also reached when the socket reports only an error or a hang-up; the recv or accept4
        // that follows then tells what happened.
        return 1;
    }
}

// A new TCP socket and the parsed address; -1 with the reason in `error`.
int OpenSocket(const std::string& ip, int port, sockaddr_in& addr, std::string* error) {
    if (!ParseAddress(ip, port, addr)) {
        if (error) *error = "not an IPv4 address and port: " + ip + ":" + std::to_string(port);
        return -1;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) SetError(error, "socket");
    return fd;
}

}  // namespace

// Non-blocking, so that Drain on a signal nobody raised returns at once.
WakeSignal::WakeSignal() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (fd_ >= 0) ::close(fd_);
}

void WakeSignal::Raise() {
    uint64_t one = 1;
    // Each write adds to the eventfd's counter, and one read resets it: after three raises a
    // single Drain is enough.
    [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof(one));
}

void WakeSignal::Drain() {
    uint64_t value;
    [[maybe_unused]] ssize_t n = ::read(fd_, &value, sizeof(value));
}

bool WakeSignal::WaitAny(std::initializer_list<const WakeSignal*> signals, int timeoutMs) {
    std::vector<pollfd> fds;
    for (const WakeSignal* s : signals)
        fds.push_back({s->fd(), POLLIN, 0});
    for (;;) {
        int r = ::poll(fds.data(), fds.size(), timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

// Takes ownership of a connected descriptor. If the peer cannot be read, its address stays empty
// and PeerIsLoopback answers false.
TcpStream::TcpStream(int fd) : fd_(fd) {
    sockaddr_in peer{};
    socklen_t len = sizeof(peer);
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &len) == 0) peer_ = AddressText(peer);
    // Turns off Nagle's algorithm, so small messages are not held back to be merged with later
    // ones.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

TcpStream::~TcpStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TcpStream> TcpStream::Connect(const std::string& ip, int port, std::string* error) {
    sockaddr_in addr;
    int fd = OpenSocket(ip, port, addr, error);
    if (fd < 0) return nullptr;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        SetError(error, "connect " + ip + ":" + std::to_string(port));
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TcpStream>(fd);
}

void TcpStream::SetSendTimeout(int milliseconds) {
    // 1500 milliseconds become 1 second and 500000 microseconds. Zero means no timeout to the
    // socket option.
    timeval tv{milliseconds / 1000, static_cast<suseconds_t>(milliseconds % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

void TcpStream::SetSendBuffer(int bytes) {
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
}

bool TcpStream::SendAll(std::span<const uint8_t> bytes) {
    if (broken_) return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only a part: if it accepts 4096 of 10000 bytes, the next call starts
        // at offset 4096.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Timed out (EAGAIN), reset or gone: the peer cannot follow the framing any more.
            Shutdown();
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The buffer must not be empty, because recv would then return 0, which reads as kClosed.
ptrdiff_t TcpStream::Receive(std::span<uint8_t> buffer, const WakeSignal* wake, int timeoutMs) {
    int w = WaitReadable(fd_, wake, timeoutMs);
    if (w == -2) return kWoken;
    if (w == 0) return kTimeout;
    if (w < 0) return kError;
    for (;;) {
        ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return kError;
        // Zero means that the peer closed its side in order, and equals kClosed.
        return n;
    }
}

void TcpStream::Shutdown() {
    // Set before the shutdown, so a thread released by it already sees the stream as broken. The
    // descriptor itself stays open until the destructor, so its number cannot be reused under a
    // pending Receive.
    broken_ = true;
    ::shutdown(fd_, SHUT_RDWR);
}

bool TcpStream::PeerIsLoopback() const {
    in_addr a{};
    // In host order the first octet is the top byte: 0x7F000001 shifted right by 24 gives 127, so
    // the whole 127 block counts as loopback.
    return inet_pton(AF_INET, peer_.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

std::unique_ptr<TcpListener> TcpListener::Bind(const std::string& ip, int port, int backlog,
                                               std::string* error) {
    sockaddr_in addr;
    int fd = OpenSocket(ip, port, addr, error);
    if (fd < 0) return nullptr;
    // Has to be set before bind; it lets a restarted program take the port while old connections
    // are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        SetError(error, "bind " + ip + ":" + std::to_string(port));
        ::close(fd);
        return nullptr;
    }
    if (::listen(fd, backlog) != 0) {
        SetError(error, "listen");
        ::close(fd);
        return nullptr;
    }
    // Asks for the port actually bound, since a requested port 0 is replaced by one the kernel
    // picks.
    sockaddr_in bound{};
    socklen_t len = sizeof(bound);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    return std::unique_ptr<TcpListener>(new TcpListener(fd, ntohs(bound.sin_port)));
}

TcpListener::~TcpListener() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TcpStream> TcpListener::Accept(const WakeSignal* wake, int timeoutMs) {
    if (WaitReadable(fd_, wake, timeoutMs) != 1) return nullptr;
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<TcpStream>(fd);
}

std::vector<std::string> HostAddresses() {
    // Zeroed and filled to one byte less than its size, so the name stays terminated even when it
    // is cut.
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0) return {};
    addrinfo hints{};
    // Restricting the family to IPv4 is what makes the cast to sockaddr_in below valid; naming one
    // socket type avoids getting each address once per type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0) return {};
    std::vector<std::string> out;
    for (addrinfo* a = found; a; a = a->ai_next)
        out.push_back(AddressText(*reinterpret_cast<sockaddr_in*>(a->ai_addr)));
    ::freeaddrinfo(found);
    return out;
}

}  // namespace engine::net
