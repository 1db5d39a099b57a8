/*
 * Binds a loopback socket to a port the kernel picks, accepts connections on one thread and hands
 * each to a worker, which reads the request, records its path, looks up the route and writes
 * status, headers and body. Listening begins before the constructor returns, so url() is usable at
 * once. A mutex guards the routes and the recorded paths, which test and workers share. The
 * destructor raises the stop flag, joins the accept thread, then the workers, and closes the
 * listening socket last.
 */
#pragma once
// A real HTTP server on 127.0.0.1 for the tests of the HTTP client and of what is fetched
// through it: one canned answer per path, served from its own threads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

// One canned answer per path; "slow" answers send their headers and then stall.
struct Route {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;
    int stallMs = 0;
};

class TinyServer {
  public:
    explicit TinyServer(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        // A failure here leaves the port at 0 and starts no thread, which is why the destructor
        // asks joinable() first.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        loop_ = std::thread([this] { acceptLoop(); });
    }
    ~TinyServer() {
        stop_ = true;
        // The accept thread goes first: it alone appends to workers_, so once it has ended the
        // vector can be walked without a lock.
        if (loop_.joinable()) loop_.join();
        for (auto& t : workers_)
            t.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> g(m_);
        return seen_;
    }
    // Changes or adds the answer of a path for the requests that follow.
    void setRoute(const std::string& path, Route r) {
        std::lock_guard<std::mutex> g(m_);
        routes_[path] = std::move(r);
    }

  private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit brings the loop back to look at stop_ even when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            workers_.emplace_back([this, c] { serve(c); });
        }
    }
    void serve(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos) {
            pollfd p{c, POLLIN, 0};
            // A client that stays silent for 2 s ends the reading, so its worker cannot block the
            // destructor's join forever.
            if (::poll(&p, 1, 2000) <= 0) break;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, size_t(n));
        }
        const size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
        const std::string path = sp1 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        Route r{404, "no such path", {}, 0};
        {
            std::lock_guard<std::mutex> g(m_);
            seen_.push_back(path);
            // "/list?x=1" is looked up as "/list"; without a question mark find gives npos and
            // substr keeps the whole path.
            auto it = routes_.find(path.substr(0, path.find('?')));
            if (it != routes_.end()) r = it->second;
        }
        std::string head = "HTTP/1.1 " + std::to_string(r.status) +
                           " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                           "\r\nConnection: close\r\n";
        for (auto& h : r.headers)
            head += h + "\r\n";
        head += "\r\n";
        send(c, head);
        // Sleeping in slices of 10 ms lets a stop cut a long stall short.
        for (int waited = 0; waited < r.stallMs && !stop_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!stop_) send(c, r.body);
        ::close(c);
    }
    static void send(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            // MSG_NOSIGNAL turns a connection closed by the client into an error return; a SIGPIPE
            // would end the test process. The loop covers partial sends.
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += size_t(n);
        }
    }
    std::map<std::string, Route> routes_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread loop_;
    std::vector<std::thread> workers_;
    std::mutex m_;
    std::vector<std::string> seen_;
};

} // namespace httptest
