/*
 * Takes datagrams in on one thread, decides the fate of each and sends the survivors on when their
 * time comes. Run polls the listening socket and the upstream sockets and hands what arrives to
 * Pass, which drops it or queues one or two copies in `held_`; the same loop then sends the copies
 * that are due. The client table, the queue and the random generator belong to that thread until
 * the destructor has joined it, so they need no lock. The stop flag and the counters cross threads
 * and are atomic.
 */
#pragma once

// A UDP relay on the loopback address that makes the network bad on purpose: clients send to
// the relay's port instead of the server's, and each datagram, both ways, may be lost,
// duplicated or held back for a delay with jitter (which reorders them). One upstream socket per
// client address, so the server sees each client as its own peer. Runs on a thread of its own;
// seeded, so a run's choices repeat (their timing is the machine's).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace testing_support {

// Applied to each direction separately, so a delay of 50 ms adds about 100 to a round trip. The
// defaults let everything through once, without added delay.
struct Impairment {
    double lossShare = 0.0;      // of datagrams dropped
    double duplicateShare = 0.0; // of datagrams sent twice
    int delayMs = 0;             // one way
    int jitterMs = 0;            // ± on the delay
};

class LossyRelay {
public:
    LossyRelay(uint16_t serverPort, Impairment impairment, uint32_t seed = 1)
        : serverPort_(serverPort), impairment_(impairment), random_(seed) {
        // Port 0 lets the system choose a free port, and getsockname then tells which one it was.
        // This comes before the thread starts, so Port() never changes afterwards.
        listen_ = OpenSocket(0);
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ = ntohs(bound.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LossyRelay() {
        // The thread has to end before its sockets are closed. The short poll timeout lets it
        // notice the flag soon; datagrams still held are discarded and do not count as dropped.
        stop_ = true;
        thread_.join();
        close(listen_);
        for (auto& [key, client] : clients_) {
            close(client.upstream);
        }
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    uint16_t Port() const { return port_; }
    uint64_t Dropped() const { return dropped_; }
    uint64_t Duplicated() const { return duplicated_; }

private:
    struct Client {
        sockaddr_in address{};
        int upstream = -1;
    };
    struct Held {
        std::chrono::steady_clock::time_point due;
        int socket;
        sockaddr_in to;
        // A copy of its own, because the receive buffer is reused while the datagram waits.
        std::vector<uint8_t> bytes;
    };

    static int OpenSocket(uint16_t port) {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return s;
    }

    void Pass(int socket, const sockaddr_in& to, const uint8_t* data, size_t size) {
        std::uniform_real_distribution<double> share(0.0, 1.0);
        // The draw lies in [0, 1), so a share of 0 drops nothing and a share of 1 drops
        // everything.
        if (share(random_) < impairment_.lossShare) {
            ++dropped_;
            return;
        }
        const int copies = share(random_) < impairment_.duplicateShare ? 2 : 1;
        duplicated_ += copies - 1;
        // The jitter must not be negative, or the range would be upside down.
        std::uniform_int_distribution<int> jitter(-impairment_.jitterMs, impairment_.jitterMs);
        for (int i = 0; i < copies; ++i) {
            // Each copy draws its own jitter, so duplicates can arrive apart. A delay of 20 with a
            // draw of -25 gives -5, which becomes 0.
            const int delay = std::max(0, impairment_.delayMs + jitter(random_));
            held_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delay), socket, to,
                             std::vector<uint8_t>(data, data + size)});
        }
    }

    void Run() {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(serverPort_);
        // Larger than any UDP datagram over IPv4, so none is cut short.
        std::vector<uint8_t> buffer(65536);
        while (!stop_) {
            // Rebuilt each round because clients may have joined. The listening socket comes
            // first, so `fds[i]` belongs to `keys[i - 1]`.
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            std::vector<uint64_t> keys;
            for (auto& [key, client] : clients_) {
                fds.push_back({client.upstream, POLLIN, 0});
                keys.push_back(key);
            }
            // Wakes after a millisecond even without traffic, to send held datagrams and to see
            // the stop flag.
            poll(fds.data(), fds.size(), 1);
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t n = recvfrom(listen_, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &length);
                if (n >= 0) {
                    // The address sits above the 16 bits of the port, so different senders cannot
                    // share a key. Byte order does not matter, as the key is only compared.
                    const uint64_t key = (uint64_t{from.sin_addr.s_addr} << 16) | from.sin_port;
                    auto [it, added] = clients_.try_emplace(key);
                    if (added) {
                        it->second.address = from;
                        it->second.upstream = OpenSocket(0);
                    }
                    Pass(it->second.upstream, server, buffer.data(), static_cast<size_t>(n));
                }
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents & POLLIN) {
                    const ssize_t n = recv(fds[i].fd, buffer.data(), buffer.size(), 0);
                    if (n >= 0) {
                        // Answers leave through the listening socket, so the client sees them come
                        // from the port it sent to.
                        Pass(listen_, clients_[keys[i - 1]].address, buffer.data(), static_cast<size_t>(n));
                    }
                }
            }
            const auto now = std::chrono::steady_clock::now();
            for (size_t i = 0; i < held_.size();) {
                if (held_[i].due <= now) {
                    sendto(held_[i].socket, held_[i].bytes.data(), held_[i].bytes.size(), 0,
                           reinterpret_cast<const sockaddr*>(&held_[i].to), sizeof held_[i].to);
                    // Fills the gap with the last entry instead of shifting the rest. The index
                    // stays where it is, because the entry moved in has not been looked at yet.
                    held_[i] = std::move(held_.back());
                    held_.pop_back();
                } else {
                    ++i;
                }
            }
        }
    }

    uint16_t serverPort_;
    Impairment impairment_;
    std::mt19937 random_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::map<uint64_t, Client> clients_;
    std::vector<Held> held_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> duplicated_{0};
    std::thread thread_;
};

} // namespace testing_support
