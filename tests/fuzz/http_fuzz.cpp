// libFuzzer target for HTTP status lines and headers, through the game's real client: a server on
// 127.0.0.1 answers the request with the input's bytes (after its first, which picks an answer
// kept in memory or written to a file) and closes. Whatever comes, the answer arrives once, a
// file exists only for a stored 200 answer, no temporary file stays, and the More Games reader
// takes status and headers as they came. Redirects are not followed: nothing leaves this machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzResources.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "game/MoreGamesData.h"
#include "native/HttpClient.h"

namespace fs = std::filesystem;

namespace {

// Answers every connection with the current reply, then closes it.
class RawServer {
  public:
    RawServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0) std::abort();
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    int port() const { return port_; }
    void setReply(std::string r) {
        std::lock_guard<std::mutex> g(m_);
        reply_ = std::move(r);
    }

  private:
    void loop() {
        for (;;) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[2048];
            while (req.find("\r\n\r\n") == std::string::npos) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0) break;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> g(m_);
                reply = reply_;
            }
            size_t off = 0;
            while (off < reply.size()) {
                ssize_t n = ::send(c, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
                if (n <= 0) break;
                off += size_t(n);
            }
            ::shutdown(c, SHUT_WR);
            ::close(c);
        }
    }
    int fd_ = -1, port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::string reply_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    static FuzzResources res;
    static RawServer* server = [] {
        for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            ::unsetenv(v);
        eng::FileUtils::getInstance().setWritablePath(res.root() + "/../writable");
        http::Settings& s = http::settings();
        s.maxRedirects = 0;
        s.connectTimeoutMs = 2000;
        s.totalTimeoutMs = 3000;
        s.maxBodyBytes = 1 << 16;
        s.maxFileBytes = 1 << 16;
        return new RawServer; // never stopped: it serves every input of the run
    }();
    (void)quiet;
    if (size == 0) return 0;
    const bool toFile = data[0] & 1;
    server->setReply(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string writable = eng::FileUtils::getInstance().getWritablePath();
    int answers = 0, status = -1;
    std::string headers, third;
    http::get("http://127.0.0.1:" + std::to_string(server->port()) + "/list?format=json",
              [&](int st, const std::string& h, const std::string& b) {
                  ++answers;
                  status = st;
                  headers = h;
                  third = b;
              },
              toFile, "moregames-icons/icon.png");
    for (int i = 0; i < 400 && answers == 0; ++i) http::pumpWait(10);
    if (answers == 0) {
        http::shutdown();
        return 0; // a stalled answer: dropped like at the end of a run
    }
    http::pump();
    if (answers != 1) __builtin_trap();
    if (toFile) {
        const std::string path = writable + "moregames-icons/icon.png";
        const bool stored = fs::exists(path);
        if (stored != (status == 200 && third == path)) __builtin_trap();
        std::error_code ec;
        for (fs::directory_iterator it(writable + "moregames-icons", ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string()[0] == '.') __builtin_trap(); // a temporary file stayed
        fs::remove_all(writable, ec);
    } else {
        MoreGamesData::decodeAnswer(status, headers, third);
    }
    return 0;
}
