// One line of a list to check: which proxy it names and how to try it.
#ifndef KESTROVA_CHECK_ENTRY_H_
#define KESTROVA_CHECK_ENTRY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The ways of talking to a proxy, in the order an entry's lines are written.
enum class Protocol : uint8_t { kHttp, kConnect, kSocks4, kSocks5 };
inline constexpr int kProtocolCount = 4;

// A set of protocols, one bit each.
using ProtocolSet = unsigned;
constexpr ProtocolSet Bit(Protocol p) { return 1u << static_cast<int>(p); }
inline constexpr ProtocolSet kAllProtocols = (1u << kProtocolCount) - 1;

const char* ProtocolName(Protocol p);
// "http,connect" as a set; nullopt (with the word in `bad`) for an unknown name.
std::optional<ProtocolSet> ParseProtocols(std::string_view list, std::string* bad);

struct Entry {
  std::string text;  // as written in the input, without the line end
  ProtocolSet protocols = 0;
  bool has_auth = false;
  std::string user;  // percent-decoded
  std::string pass;
  std::string host;  // without the brackets of an IPv6 address
  uint16_t port = 0;

  bool IsV6() const { return host.find(':') != std::string::npos; }
  // What makes two entries the same: scheme, credentials, host and port.
  std::string Key() const;
  // "host:port", "[v6]:port".
  std::string HostPort() const;
  // The URL a client takes for it: "socks5://user:pass@host:port".
  std::string Url(const char* scheme) const;
};

// The entry a line holds, tried with the protocols of `wanted` (a scheme
// narrows them to its own); nullopt for a blank line, a comment, junk, or
// a scheme outside `wanted`.
std::optional<Entry> ParseEntry(std::string_view line, ProtocolSet wanted);

// Whether `host` is a dotted IPv4 address, as inet_pton reads one.
bool IsIpv4(std::string_view host);

}  // namespace kestrova

#endif  // KESTROVA_CHECK_ENTRY_H_
