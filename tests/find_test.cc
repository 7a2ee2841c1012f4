// `kestrova sift --find`, through the command: every published shape, and
// the rules that tell an entry from everything else in a text.
#include <gtest/gtest.h>

#include "app/sift_command.h"
#include "os/file_io.h"
#include "sift/find_stream.h"
#include "tests/test_support.h"

namespace kestrova {
namespace {

struct Row {
  const char* what;
  std::string text;
  const char* found;      // LF-ended lines
  const char* with_auth;  // with --keep-auth, where it differs
};

std::string Find(const std::string& text, std::vector<std::string> args = {}) {
  MemorySource in(text);
  MemorySink out;
  MemorySink errors;
  args.insert(args.begin(), {"--find", "--lf", "-q"});
  EXPECT_EQ(RunSiftCommand(args, {in, out, errors, false}), kExitDone) << errors.bytes;
  return out.bytes;
}

std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

const Row kShapes[] = {
    {"bare lines", "1.2.3.4:80\r\n5.6.7.8:3128\n", "1.2.3.4:80\n5.6.7.8:3128\n", nullptr},
    {"schemes",
     "http://1.1.1.1:80 https://1.1.1.2:443 socks4://1.1.1.3:1080 "
     "socks4a://1.1.1.4:1 SOCKS5://1.1.1.5:2 socks5h://1.1.1.6:3 ftp://1.1.1.7:21",
     "1.1.1.1:80\n1.1.1.2:443\n1.1.1.3:1080\n1.1.1.4:1\n1.1.1.5:2\n1.1.1.6:3\n1.1.1.7:21\n",
     "http://1.1.1.1:80\nhttps://1.1.1.2:443\nsocks4://1.1.1.3:1080\nsocks4a://1.1.1.4:1\n"
     "socks5://1.1.1.5:2\nsocks5h://1.1.1.6:3\nftp://1.1.1.7:21\n"},
    {"CSV with a protocol column", "protocol,address\nhttp,2.2.2.2:8080\nsocks5,\"2.2.2.3:1080\"\n",
     "2.2.2.2:8080\n2.2.2.3:1080\n", nullptr},
    {"CSV with the port apart", "ip,port,country\n3.3.3.3,8080,US\n\"3.3.3.4\";\"3128\";DE\n",
     "3.3.3.3:8080\n3.3.3.4:3128\n", nullptr},
    {"JSON array, port after, before, as a string",
     "[{\"ip\": \"4.4.4.1\", \"asn\": 1234, \"port\": 8080, \"exit_ip\": \"9.9.9.9\"},"
     "{\"port\":\"3128\",\"lastChecked\":1700000000,\"host\":\"4.4.4.2\"}]",
     "4.4.4.1:8080\n4.4.4.2:3128\n", nullptr},
    {"JSON lines and nested records",
     "{\"proxy\":{\"address\":\"4.4.5.1\",\"port\":81},\"export\":{\"addr\":\"9.9.9.8\"}}\n"
     "{\"server\":\"4.4.5.2\",\"meta\":{\"port\":1},\"port\":82}\n",
     "4.4.5.1:81\n4.4.5.2:82\n", nullptr},
    {"HTML table, attributes, &nbsp;, repeats in a textarea",
     "<tr><td class=\"ip\">5.5.5.1</td>\n<td style=\"x\">8080</td></tr>"
     "<tr><td>5.5.5.2&nbsp;</td><td>&nbsp;3128</td></tr>"
     "<textarea>5.5.5.1:8080</textarea><a data-proxy=\"5.5.5.1:8080\">",
     "5.5.5.1:8080\n5.5.5.2:3128\n", nullptr},
    {"tab, blank and bar apart", "6.6.6.1\t8080\n6.6.6.2 3128\n6.6.6.3 | 1080 | fast\n",
     "6.6.6.1:8080\n6.6.6.2:3128\n6.6.6.3:1080\n", nullptr},
    {"annotated output", "<Proxy US 0.42s [HTTP: Anonymous] 7.7.7.7:8080>\n", "7.7.7.7:8080\n",
     nullptr},
    {"credentials in every layout",
     "u1:p1@8.0.0.1:1 8.0.0.2:2@u2:p2 8.0.0.3:3:u3:p3 u4:p4:8.0.0.4:4 8.0.0.5:5|u5:p5 "
     "8.0.0.6:6##u6:p6\n8.0.0.7,7,u 7,p@7\nhttp://u8:p8@8.0.0.8:8 socks5://8.0.0.9:9@u9:p/9 "
     "john.doe:1234@8.0.0.10:10",
     "8.0.0.1:1\n8.0.0.2:2\n8.0.0.3:3\n8.0.0.4:4\n8.0.0.5:5\n8.0.0.6:6\n8.0.0.7:7\n8.0.0.8:8\n"
     "8.0.0.9:9\n8.0.0.10:10\n",
     "u1:p1@8.0.0.1:1\nu2:p2@8.0.0.2:2\nu3:p3@8.0.0.3:3\nu4:p4@8.0.0.4:4\nu5:p5@8.0.0.5:5\n"
     "u6:p6@8.0.0.6:6\nu%207:p%407@8.0.0.7:7\nhttp://u8:p8@8.0.0.8:8\n"
     "socks5://u9:p%2F9@8.0.0.9:9\njohn.doe:1234@8.0.0.10:10\n"},
    {"bracketed IPv6", "[2001:DB8::1]:8080 socks5://[::1]:1080 u:p@[::ffff:1.2.3.4]:80",
     "[2001:db8::1]:8080\n[::1]:1080\n[::ffff:1.2.3.4]:80\n",
     "[2001:db8::1]:8080\nsocks5://[::1]:1080\nu:p@[::ffff:1.2.3.4]:80\n"},
    {"UTF-8 byte order mark, LF CR ends, invalid UTF-8",
     "\xEF\xBB\xBF"
     "9.9.0.1:1\n\r\xFF\xC3(9.9.0.2:2\n\r",
     "9.9.0.1:1\n9.9.0.2:2\n", nullptr},
    {"UTF-16 LE", Utf16(u"9.9.1.1:1\r\n9.9.1.2\t2 \u0080\u20AC\U0001F600:p@9.9.1.3:3", false),
     "9.9.1.1:1\n9.9.1.2:2\n9.9.1.3:3\n",
     "9.9.1.1:1\n9.9.1.2:2\n\xC2\x80\xE2\x82\xAC\xF0\x9F\x98\x80:p@9.9.1.3:3\n"},
    {"UTF-16 BE", Utf16(u"9.9.2.1:1 gate.example.io:2 \u041F:p@9.9.2.3:3", true),
     "9.9.2.1:1\ngate.example.io:2\n9.9.2.3:3\n",
     "9.9.2.1:1\ngate.example.io:2\n\xD0\x9F:p@9.9.2.3:3\n"},
};

TEST(FindTest, EveryShape) {
  for (const Row& row : kShapes) {
    EXPECT_EQ(Find(row.text), row.found) << row.what;
    EXPECT_EQ(Find(row.text, {"--keep-auth"}), row.with_auth ? row.with_auth : row.found)
        << row.what;
  }
}

const Row kRules[] = {
    {"zero padding, never octal", "010.001.002.003:08080 185.26.097.13:80",
     "10.1.2.3:8080\n185.26.97.13:80\n", nullptr},
    {"no part above 255, five parts, colons, repairs",
     "256.1.1.1:80 1.2.3.4.5:80 1:2:3:4:80 1.2.3.4444:80 11.2.3.4:80", "11.2.3.4:80\n", nullptr},
    {"ports of every length, parts up to 255",
     "1.1.1.1:9 1.1.1.1:99 1.1.1.1:999 1.1.1.1:9999 1.1.1.1:09999 255.255.255.255:65535",
     "1.1.1.1:9\n1.1.1.1:99\n1.1.1.1:999\n1.1.1.1:9999\n255.255.255.255:65535\n", nullptr},
    {"credentials that look like an entry", "john.doe:1234@[::1]:80 jane.doe:99:2.2.2.2:2",
     "[::1]:80\n2.2.2.2:2\n", "john.doe:1234@[::1]:80\njane.doe:99@2.2.2.2:2\n"},
    {"parts of one to three digits", "0001.2.3.4:80 1.2.3.0004:80", "", nullptr},
    {"a record's own address, and its own port only",
     "{\"exit_ip\":\"9.9.9.9\",\"port\":80} {\"port\":81,\"meta\":{\"ip\":\"9.9.9.7\"}}", "",
     nullptr},
    {"a record's port is whole",
     "{\"ip\":\"1.1.1.2\",\"port\":\"80 x\"} {\"ip\":\"1.1.1.3\",\"port\":80.5}", "", nullptr},
    {"one-letter credentials after", "1.1.1.4:4@u:p", "1.1.1.4:4\n", "u:p@1.1.1.4:4\n"},
    {"four fields at the text's start", "1.1.1.1,1,u,p", "1.1.1.1:1\n", "u:p@1.1.1.1:1\n"},
    {"ports are whole", "1.2.3.4:0 1.2.3.4:65536 1.2.3.4:80800 1.2.3.4:00065535", "1.2.3.4:65535\n",
     nullptr},
    {"boundaries",
     "XXX192.198.1.100:80XXX 1.2.3.4:80_ _1.2.3.4:81 1.2.3.4:82.5 (1.2.3.5:80), "
     "\"1.2.3.6:80\"; end 1.2.3.7:80. http://1.2.3.8:80/path",
     "1.2.3.5:80\n1.2.3.6:80\n1.2.3.7:80\n1.2.3.8:80\n",
     "1.2.3.5:80\n1.2.3.6:80\n1.2.3.7:80\nhttp://1.2.3.8:80\n"},
    {"apart only across separators",
     "1.2.3.4 released 2024\n1.2.3.5 10.0.0.1\n1.2.3.6 18:00\n1.2.3.7\n 8080\n", "1.2.3.7:8080\n",
     nullptr},
    {"names",
     "gate.Example.IO:7777 nl-vps:9999 localhost:3128 07:55 -a.bc:1 a.b2:1 a_b.cd:1 "
     "a.b.c.de:1",
     "gate.example.io:7777\na.b.c.de:1\n", nullptr},
    {"IPv6 only in brackets, no zone",
     "2001:db8::1:1080 [fe80::1%eth0]:80 [1::2::3]:80 [::1]:0 [:1234:5]:80", "", nullptr},
    {"never an entry",
     "# Proxy list, updated 18:00:40 2024-05-06\nVersion 1.2.3.4\nPi 3.14159\n10.0.19045.3803\n",
     "", nullptr},
    {"repeats once, in order of first appearance", "2.2.2.2:1 1.1.1.1:1 002.2.2.2:01 1.1.1.1:1",
     "2.2.2.2:1\n1.1.1.1:1\n", nullptr},
    {"the same address with two sets of credentials", "a:b@1.1.1.1:1 c:d@1.1.1.1:1 1.1.1.1:1",
     "1.1.1.1:1\n", "a:b@1.1.1.1:1\nc:d@1.1.1.1:1\n1.1.1.1:1\n"},
};

TEST(FindTest, Rules) {
  for (const Row& row : kRules) {
    EXPECT_EQ(Find(row.text), row.found) << row.what;
    EXPECT_EQ(Find(row.text, {"--keep-auth"}), row.with_auth ? row.with_auth : row.found)
        << row.what;
  }
  EXPECT_EQ(Find("1.1.1.1:1 www.a.example:2 b.example:3 [::1]:4", {"--drop-host-names"}),
            "1.1.1.1:1\n[::1]:4\n");
  EXPECT_EQ(Find("1.1.1.1:1 WWW.a.example:2 b.example:3 [::1]:4", {"--only-www"}),
            "www.a.example:2\n");
}

// A text far longer than the pieces it is read in, entries astride every
// border: the same entries as in one piece.
TEST(FindTest, PiecesDoNotMatter) {
  std::string text;
  for (const Row& row : kShapes) text += row.text.substr(0, 2) == "\xFF\xFE" ? "" : row.text + "\n";
  for (int i = 0; i < 40; ++i) text += std::string(i * 97 % 700, ' ') + text.substr(0, 2000);
  std::string whole;
  for (const size_t piece : {size_t{1} << 20, size_t{61}, size_t{4099}}) {
    MemorySource in(text);
    MemorySink out;
    FindSifter finder(out, {{}, true}, "\n", piece);
    FindCounts counts;
    std::string reason;
    long long heard = 0;
    ASSERT_EQ(finder.Add(in, &counts, &reason, [&](long long bytes) { heard = bytes; }),
              StreamResult::kDone);
    EXPECT_EQ(heard, static_cast<long long>(text.size()));
    finder.Finish(&reason);
    if (whole.empty()) whole = out.bytes;
    EXPECT_EQ(out.bytes, whole) << piece;
    EXPECT_EQ(counts.bytes, static_cast<long long>(text.size()));
  }
}

TEST(FindTest, SeveralInputsOneList) {
  const testing::TempDir dir;
  testing::WriteBytes(dir.File("a.html"), "<td>1.1.1.1</td><td>80</td>");
  testing::WriteBytes(dir.File("b.json"), "{\"ip\":\"1.1.1.1\",\"port\":80} 2.2.2.2:8080");
  MemorySource in("");
  MemorySink out;
  MemorySink errors;
  EXPECT_EQ(
      RunSiftCommand({"--find", dir.File("a.html"), dir.File("b.json"), "-o", dir.File("out.txt")},
                     {in, out, errors, false}),
      kExitDone);
  EXPECT_EQ(testing::ReadBytes(dir.File("out.txt")), "1.1.1.1:80\r\n2.2.2.2:8080\r\n");
  EXPECT_NE(errors.bytes.find("in total: 66 bytes read, 2 entries found, 1 repeat dropped"),
            std::string::npos)
      << errors.bytes;
  MemorySink none;
  EXPECT_EQ(RunSiftCommand({"--keep-auth"}, {in, none, errors, false}), kExitUsage);
  struct FullSink : ByteSink {
    bool Write(std::string_view, std::string* reason) override {
      *reason = "No space left on device";
      return false;
    }
  } full;
  MemorySource entry("1.1.1.1:1");
  EXPECT_EQ(RunSiftCommand({"--find"}, {entry, full, errors, false}), kExitFileFailed);
}

}  // namespace
}  // namespace kestrova
