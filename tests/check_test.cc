// `kestrova check` through the real program, against real proxies
// (tinyproxy, microsocks, danted) and small fakes, all on loopback ports the
// system hands out. KESTROVA_CHECK_WINE=path/to/kestrova.com runs the rows
// marked for it through Wine instead.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "check/asio.h"
// NOLINT: after asio.h, which sets Asio up
#include <asio/experimental/as_tuple.hpp>

#include "tests/test_support.h"

extern char** environ;

namespace kestrova {
namespace {

using asio::ip::tcp;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using namespace std::chrono_literals;

const asio::ip::address kLoopback = asio::ip::make_address("127.0.0.1");

uint16_t FreePort() {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(kLoopback, 0));
  return acceptor.local_endpoint().port();
}

bool Answers(uint16_t port) {
  asio::io_context io;
  tcp::socket socket(io);
  std::error_code ec;
  socket.connect(tcp::endpoint(kLoopback, port), ec);
  return !ec;
}

bool Installed(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/sbin/"}) {
    if (std::filesystem::exists(dir + program)) return true;
  }
  return false;
}

// Servers started as root must be told whom to run as.
bool AsRoot() {
  const std::string status = ReadBytes("/proc/self/status");
  const size_t uid = status.find("\nUid:");
  return uid != std::string::npos && status.compare(uid + 5, 3, "\t0\t") == 0;
}

// A child process, stopped (with its process group, when it has one) on
// destruction.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& in, const std::string& out,
        const std::string& err, bool own_group) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (own_group) {
      posix_spawnattr_setpgroup(&attributes, 0);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &files, &attributes, args.data(), environ) != 0) pid_ = -1;
    group_ = own_group;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
  }
  ~Child() { Stop(); }
  void Signal(int signal) const { kill(group_ ? -pid_ : pid_, signal); }
  // The exit status (128 + signal), or -1 when it was still running after `limit`.
  int Wait(std::chrono::milliseconds limit) {
    for (auto waited = 0ms; pid_ > 0; waited += 10ms) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (waited > limit) return -1;
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  void Stop() {
    if (pid_ <= 0) return;
    Signal(SIGKILL);
    Wait(5s);
  }

 private:
  pid_t pid_ = -1;
  bool group_ = false;
};

// The page, and the proxies that fake a fault, each on a port of its own.
class Fakes {
 public:
  enum Kind {
    kTarget,
    kNever,
    kClose,
    kGarbage,
    kDrip,
    kEndless,
    kPortal,
    kConnect403,
    kConnect407,
    kSocks5Password,
    kSocks4Reject,
    kSocks4a,
    kKinds
  };

  Fakes() {
    for (int kind = 0; kind < kKinds; ++kind) {
      acceptors_.emplace_back(io_, tcp::endpoint(kLoopback, 0));
      if (kind != kNever) asio::co_spawn(io_, Accept(static_cast<Kind>(kind)), asio::detached);
    }
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Fakes() {
    io_.stop();
    thread_.join();
  }
  uint16_t Port(Kind kind) const { return acceptors_[kind].local_endpoint().port(); }

  std::atomic<int> hits{0};  // requests that reached the page
  std::string socks4a_name;

 private:
  using Reply = asio::awaitable<void>;
  static constexpr auto kTry = asio::experimental::as_tuple(asio::use_awaitable);

  Reply Accept(Kind kind) {
    for (int i = 0; i < 10000; ++i) {
      // No structured bindings or nested co_await: GCC 12 miscompiles them in
      // coroutines.
      std::tuple<std::error_code, tcp::socket> accepted =
          co_await acceptors_[kind].async_accept(kTry);
      if (std::get<0>(accepted)) co_return;
      asio::co_spawn(io_, Serve(kind, std::move(std::get<1>(accepted))), asio::detached);
    }
  }

  static asio::awaitable<std::string> Head(tcp::socket& socket) {
    std::string head;
    co_await asio::async_read_until(socket, asio::dynamic_buffer(head), "\r\n\r\n", kTry);
    co_return head;
  }

  static Reply Send(tcp::socket& socket, std::string bytes) {
    co_await asio::async_write(socket, asio::buffer(bytes), kTry);
  }

  Reply Page(tcp::socket& socket) {
    const std::string head = co_await Head(socket);
    if (head.empty()) co_return;
    ++hits;
    co_await Send(socket, "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n");
  }

  Reply Serve(Kind kind, tcp::socket socket) {
    asio::steady_timer timer(io_);
    std::string bytes;
    switch (kind) {
      case kTarget:
        co_await Page(socket);
        break;
      case kGarbage:
        co_await Send(socket, "xyzzy: no protocol here\r\n\r\n");
        co_await Head(socket);
        break;
      case kDrip:
        for (char c : std::string("HTTP/1.1 204 No Content\r\n\r\n")) {
          timer.expires_after(300ms);
          co_await timer.async_wait(kTry);
          co_await Send(socket, std::string(1, c));
        }
        break;
      case kEndless:
        co_await Send(socket, "HTTP/1.1 204 No Content\r\n");
        for (int i = 0; i < 200; ++i)
          co_await Send(socket, "X-More: " + std::string(1000, 'x') + "\r\n");
        co_await Head(socket);
        break;
      case kPortal:
        co_await Head(socket);
        co_await Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nPlease login");
        co_await Head(socket);
        co_await Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nPlease login");
        break;
      case kConnect403:
        co_await Head(socket);
        co_await Send(socket, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        break;
      case kConnect407:
        co_await Head(socket);
        co_await Send(socket,
                      "HTTP/1.1 407 Proxy Authentication Required\r\n"
                      "Proxy-Authenticate: Basic realm=\"x\"\r\nContent-Length: 0\r\n\r\n");
        break;
      case kSocks5Password: {
        bytes.resize(2);
        co_await asio::async_read(socket, asio::buffer(bytes), kTry);
        bytes.resize(static_cast<unsigned char>(bytes[1]));
        co_await asio::async_read(socket, asio::buffer(bytes), kTry);
        if (bytes.find('\2') == std::string::npos) {
          co_await Send(socket, "\5\xff");
          break;
        }
        co_await Send(socket, "\5\2");
        bytes.resize(64);
        co_await socket.async_read_some(asio::buffer(bytes), kTry);
        co_await Send(socket, std::string("\1\1", 2));
        break;
      }
      case kSocks4Reject:
      case kSocks4a: {
        // The header, the user id and, for 4a, the name: each ends with a NUL.
        const size_t nuls = kind == kSocks4a ? 2 : 1;
        for (int i = 0; i < 100 && (bytes.size() < 9 ||
                                    std::count(bytes.begin() + 8, bytes.end(), '\0') < nuls);
             ++i) {
          char chunk[512];
          const std::tuple<std::error_code, size_t> got =
              co_await socket.async_read_some(asio::buffer(chunk), kTry);
          if (std::get<0>(got)) co_return;
          bytes.append(chunk, std::get<1>(got));
        }
        if (kind == kSocks4Reject) {
          co_await Send(socket, std::string("\0\x5b\0\0\0\0\0\0", 8));
          break;
        }
        const size_t name = bytes.find('\0', 8) + 1;
        socks4a_name = bytes.substr(name, bytes.find('\0', name) - name);
        co_await Send(socket, std::string("\0\x5a\0\0\0\0\0\0", 8));
        // Through to the page, as a proxy would go.
        tcp::socket onward(io_);
        co_await onward.async_connect(tcp::endpoint(kLoopback, Port(kTarget)), kTry);
        const std::string request = co_await Head(socket);
        co_await Send(onward, request);
        bytes.assign(4096, '\0');
        const std::tuple<std::error_code, size_t> got =
            co_await onward.async_read_some(asio::buffer(bytes), kTry);
        co_await Send(socket, bytes.substr(0, std::get<1>(got)));
        break;
      }
      default:  // kClose
        break;
    }
  }

  asio::io_context io_;
  std::vector<tcp::acceptor> acceptors_;
  std::thread thread_;
};

// The real proxies, each started on a free port of its own.
class RealProxies {
 public:
  RealProxies(const TempDir& dir, uint16_t target_port) {
    const std::string root = AsRoot() ? "User nobody\nGroup nogroup\n" : "";
    for (auto [name, extra] : {std::pair{"tinyproxy", ""}, {"tinyauth", "BasicAuth u p\n"}}) {
      const uint16_t port = ports_[name] = FreePort();
      WriteBytes(dir.File(std::string(name) + ".conf"),
                 "Port " + std::to_string(port) + "\nListen 127.0.0.1\nConnectPort " +
                     std::to_string(target_port) + "\n" + extra + root);
      Start(dir, name, {"tinyproxy", "-d", "-c", dir.File(std::string(name) + ".conf")});
    }
    ports_["microsocks"] = FreePort();
    Start(dir, "microsocks", {"microsocks", "-i", "127.0.0.1", "-p", Port("microsocks")});
    ports_["microauth"] = FreePort();
    Start(dir, "microauth",
          {"microsocks", "-i", "127.0.0.1", "-p", Port("microauth"), "-u", "u@x", "-P", "p:"});
    ports_["danted"] = FreePort();
    WriteBytes(dir.File("danted.conf"),
               "logoutput: stderr\ninternal: 127.0.0.1 port = " + Port("danted") +
                   "\nexternal: 127.0.0.1\nsocksmethod: none\nclientmethod: none\n" +
                   (AsRoot() ? "user.privileged: root\nuser.unprivileged: nobody\n" : "") +
                   "client pass { from: 127.0.0.0/8 to: 127.0.0.0/8 }\n"
                   "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 }\n");
    Start(dir, "danted",
          {"danted", "-f", dir.File("danted.conf"), "-p", dir.File("danted.pid"), "-N", "1"},
          /*own_group=*/true);
    for (const auto& [name, port] : ports_) {
      for (int i = 0; i < 500 && !Answers(port); ++i) std::this_thread::sleep_for(10ms);
    }
  }
  std::string Port(const std::string& name) { return std::to_string(ports_[name]); }

 private:
  void Start(const TempDir& dir, const std::string& name, const std::vector<std::string>& argv,
             bool own_group = false) {
    children_.push_back(std::make_unique<Child>(argv, "/dev/null", "/dev/null",
                                                dir.File(name + ".log"), own_group));
  }
  std::map<std::string, uint16_t> ports_;
  std::vector<std::unique_ptr<Child>> children_;
};

struct Ran {
  int status;
  std::string out;
  std::string errors;
};

// The real command; through Wine when KESTROVA_CHECK_WINE names kestrova.com.
Ran Check(const TempDir& dir, std::vector<std::string> args, const std::string& input,
          int send_signal = 0) {
  const char* wine = std::getenv("KESTROVA_CHECK_WINE");
  args.insert(args.begin(), "check");
  if (wine) {
    args.insert(args.begin(), {"/usr/lib/wine/wine64", wine});
  } else {
    args.insert(args.begin(), KESTROVA_BINARY);
  }
  WriteBytes(dir.File("in.txt"), input);
  Child child(args, dir.File("in.txt"), dir.File("out.txt"), dir.File("err.txt"), false);
  if (send_signal) {
    std::this_thread::sleep_for(wine ? 3s : 500ms);
    child.Signal(send_signal);
  }
  const int status = child.Wait(60s);
  return {status, ReadBytes(dir.File("out.txt")), ReadBytes(dir.File("err.txt"))};
}

struct Row {
  std::string entry;    // {name} stands for the port of a fake or real proxy
  std::string results;  // protocol=result for each attempt, in the report's order
  std::string lines;    // what -o gets for it
  bool on_wine;         // in the subset run under Wine
};

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"tinyproxy", "microsocks", "danted"}) {
      if (!Installed(program))
        GTEST_SKIP() << program << " is not installed (scripts/test installs it)";
    }
    real_ = std::make_unique<RealProxies>(dir_, fakes_.Port(Fakes::kTarget));
    for (auto [name, kind] : {std::pair{"never", Fakes::kNever},
                              {"close", Fakes::kClose},
                              {"garbage", Fakes::kGarbage},
                              {"drip", Fakes::kDrip},
                              {"endless", Fakes::kEndless},
                              {"portal", Fakes::kPortal},
                              {"c403", Fakes::kConnect403},
                              {"c407", Fakes::kConnect407},
                              {"s5pass", Fakes::kSocks5Password},
                              {"s4reject", Fakes::kSocks4Reject},
                              {"s4a", Fakes::kSocks4a},
                              {"page", Fakes::kTarget}}) {
      ports_[name] = std::to_string(fakes_.Port(kind));
    }
    for (const char* name : {"tinyproxy", "tinyauth", "microsocks", "microauth", "danted"}) {
      ports_[name] = real_->Port(name);
    }
    ports_["closed"] = std::to_string(FreePort());
  }

  std::string Fill(std::string text) {
    for (const auto& [name, port] : ports_) {
      for (size_t at; (at = text.find("{" + name + "}")) != std::string::npos;) {
        text.replace(at, name.size() + 2, port);
      }
    }
    return text;
  }
  std::string Target(const std::string& host = "127.0.0.1") {
    return "--target=http://" + host + ":" + ports_["page"] + "/generate_204";
  }

  TempDir dir_;
  Fakes fakes_;
  std::unique_ptr<RealProxies> real_;
  std::map<std::string, std::string> ports_;
};

const Row kRows[] = {
    {"127.0.0.1:{tinyproxy}", "http=ok connect=ok socks4=timeout socks5=timeout",
     "http://127.0.0.1:{tinyproxy}", true},
    {"http://u:p@127.0.0.1:{tinyauth}", "http=ok", "http://u:p@127.0.0.1:{tinyauth}", true},
    {"http://u:wrong@127.0.0.1:{tinyauth}", "http=auth-required", "", false},
    {"https://127.0.0.1:{tinyauth}", "connect=auth-required", "", false},
    {"socks5h://127.0.0.1:{microsocks}", "socks5=ok", "socks5://127.0.0.1:{microsocks}", true},
    {"socks5://u%40x:p%3A@127.0.0.1:{microauth}", "socks5=ok",
     "socks5://u%40x:p%3A@127.0.0.1:{microauth}", false},
    {"socks5://127.0.0.1:{microauth}", "socks5=auth-required", "", false},
    {"127.0.0.1:{danted}", "http=closed connect=closed socks4=ok socks5=ok",
     "socks4://127.0.0.1:{danted}\nsocks5://127.0.0.1:{danted}", true},
    {"127.0.0.1:{never}", "http=timeout connect=timeout socks4=timeout socks5=timeout", "", true},
    {"socks5://127.0.0.1:{close}", "socks5=closed", "", false},
    {"127.0.0.1:{garbage}",
     "http=bad-answer connect=bad-answer socks4=bad-answer socks5=bad-answer", "", false},
    {"http://127.0.0.1:{drip}", "http=timeout", "", false},
    {"http://127.0.0.1:{endless}", "http=bad-answer", "", false},
    {"127.0.0.1:{portal}", "http=wrong-answer connect=wrong-answer socks4=timeout socks5=timeout",
     "", true},
    {"https://127.0.0.1:{c403}", "connect=denied", "", false},
    {"127.0.0.1:{c407}", "http=auth-required connect=auth-required socks4=timeout socks5=timeout",
     "", false},
    {"socks5://127.0.0.1:{s5pass}", "socks5=auth-required", "", false},
    {"socks5://a:b@127.0.0.1:{s5pass}", "socks5=auth-required", "", false},
    {"socks4://127.0.0.1:{s4reject}", "socks4=denied", "", false},
    {"socks5://127.0.0.1:{closed}", "socks5=refused", "", true},
};

// Each entry's attempts in the report, "protocol=result ...", and each ms.
std::map<std::string, std::string> ReportResults(const std::string& csv, long long* slowest) {
  std::map<std::string, std::string> results;
  std::istringstream lines(csv);
  const std::regex row(R"(^(.*),(\w+),([\w-]+),(\d+),.*$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    std::string& r = results[m[1]];
    r += (r.empty() ? "" : " ") + m[2].str() + "=" + m[3].str();
    *slowest = std::max(*slowest, std::stoll(m[4]));
  }
  return results;
}

TEST_F(CheckTest, EveryRowThroughTheRealCommand) {
  const bool wine = std::getenv("KESTROVA_CHECK_WINE") != nullptr;
  // Skipped lines among the entries: blank, a comment, junk, a repeat.
  std::string input = "\n# a comment\r\nnot an entry\r\n";
  std::string expected_out;
  int rows = 0;
  int working_rows_through_page = 0;
  for (const Row& row : kRows) {
    if (wine && !row.on_wine) continue;
    input += Fill(row.entry) + (rows % 2 ? "\r\n" : "\n");
    if (!row.lines.empty()) expected_out += Fill(row.lines) + "\n";
    working_rows_through_page += !row.lines.empty();
    ++rows;
  }
  input += Fill(kRows[0].entry) + "\n";
  const Ran run = Check(dir_,
                        {Target(), "--timeout", "1", "--jobs", "64", "-o", dir_.File("working.txt"),
                         "--report", dir_.File("report.csv")},
                        input);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadBytes(dir_.File("working.txt")), expected_out);
  long long slowest = 0;
  const auto results = ReportResults(ReadBytes(dir_.File("report.csv")), &slowest);
  for (const Row& row : kRows) {
    if (wine && !row.on_wine) continue;
    const auto found = results.find(Fill(row.entry));
    EXPECT_EQ(found == results.end() ? "" : found->second, row.results) << row.entry;
  }
  // One deadline for the whole attempt, however slowly a server drips.
  EXPECT_LE(slowest, 1300);
  // The direct fetch, and one request for each working attempt but danted's
  // second and tinyproxy's CONNECT: every "ok" came through to the page.
  int oks = 0;
  for (const auto& [entry, r] : results) {
    for (size_t at = 0; (at = r.find("=ok", at)) != std::string::npos; ++at) ++oks;
  }
  EXPECT_EQ(fakes_.hits, 1 + oks);
  EXPECT_GE(oks, working_rows_through_page);
  const std::regex summary(
      R"(: (\d+) entries checked \((\d+) other lines skipped\): (\d+) working)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.errors, m, summary)) << run.errors;
  EXPECT_EQ(std::stoi(m[1]), rows);
  EXPECT_EQ(std::stoi(m[2]), 4);
  EXPECT_EQ(std::stoi(m[3]), working_rows_through_page);
}

TEST_F(CheckTest, Socks4aSendsTheTargetsName) {
  const Ran run = Check(dir_, {Target("localhost"), "--timeout", "2", "-q"},
                        Fill("socks4://127.0.0.1:{s4a}\n"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.out, Fill("socks4://127.0.0.1:{s4a}\n")) << run.errors;
  EXPECT_EQ(fakes_.socks4a_name, "localhost");
}

TEST_F(CheckTest, PlainOutputOncePerWorkingEntry) {
  const Ran run =
      Check(dir_, {Target(), "--plain", "--protocols=socks4,socks5", "--timeout=1", "-q"},
            Fill("127.0.0.1:{danted}\n127.0.0.1:{tinyproxy}\nhttp://127.0.0.1:{tinyproxy}\n"
                 "127.0.0.1:{microsocks}\n"));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.out, Fill("127.0.0.1:{danted}\n127.0.0.1:{microsocks}\n"));
}

TEST_F(CheckTest, StatusesOfFailures) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--target=http://127.0.0.1:{closed}/"}, 1, "the target does not answer directly"},
      {{Target(), "--expect", "no such text"}, 1, "lacks the expected text"},
      {{Target(), "--jobs", "0"}, 2, "option \"--jobs\" does not take \"0\""},
      {{Target(), "--protocols", "http,socks6"}, 2, "unknown protocol \"socks6\""},
      {{"--target=https://127.0.0.1/"}, 2, "must be an http:// URL"},
      {{Target(), "--timout", "1"}, 2, "did you mean \"--timeout\"?"},
      {{Target(), "no-such-list.txt"}, 1, "cannot read \"no-such-list.txt\""},
  };
  for (Case& c : cases) {
    for (std::string& arg : c.args) arg = Fill(arg);
    const Ran run = Check(dir_, c.args, Fill("socks5://127.0.0.1:{microsocks}\n"));
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

TEST_F(CheckTest, InterruptWritesWhatIsSettled) {
  const Ran run = Check(dir_, {Target(), "--timeout", "30"},
                        Fill("socks5://127.0.0.1:{microsocks}\n127.0.0.1:{never}\n"
                             "socks5://127.0.0.1:{microsocks}/\n"),
                        SIGINT);
  EXPECT_EQ(run.status, 130) << run.errors;
  EXPECT_EQ(run.out, Fill("socks5://127.0.0.1:{microsocks}\n"));
}

}  // namespace
}  // namespace kestrova
