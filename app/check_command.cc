#include "app/check_command.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/command_words.h"
#include "base/text_codec.h"
#include "check/checker.h"
#include "ui/platform.h"

namespace kestrova {
namespace {

constexpr char kUsage[] =
    "Usage: kestrova check [OPTIONS] [INPUT...] [-o OUTPUT]\n"
    "\n"
    "Finds the entries of a list that work as proxies, and by which protocol. Reads\n"
    "the INPUTs in order (standard input when none is given, and for \"-\", once), one\n"
    "entry a line, as they come:\n"
    "  host:port                      tried with every protocol of --protocols\n"
    "  scheme://host:port             tried with that scheme only: http, https (as\n"
    "                                 connect), socks4, socks4a, socks5, socks5h\n"
    "  scheme://user:pass@host:port   with credentials, percent-decoded\n"
    "  [v6]:port                      an IPv6 address\n"
    "Other lines (blank ones, comments, junk, repeats) are counted and skipped.\n"
    "\n"
    "Each attempt fetches the target through the proxy on a fresh connection. It\n"
    "works only when a whole, valid HTTP answer comes back with the status the\n"
    "target gave when fetched directly at the start (which must answer, or nothing\n"
    "is checked). The working entries are written in input order as proxy URLs,\n"
    "one line per working kind: http://, socks4://, socks5://.\n"
    "\n"
    "Options:\n"
    "  --protocols LIST     of http (plain requests), connect, socks4, socks5,\n"
    "                       comma-separated (default: all four)\n"
    "  --target URL         an http:// URL (default http://www.gstatic.com/generate_204)\n"
    "  --expect-status N    the status that counts, instead of the direct one's\n"
    "  --expect TEXT        the answer's body must contain TEXT\n"
    "  --timeout SECONDS    for a whole attempt: connection, handshake, request and\n"
    "                       answer (default 10; decimals allowed)\n"
    "  --jobs N             attempts at once (default 512), lowered to what the\n"
    "                       open-file limit allows\n"
    "  --plain              write host:port, once per entry that works at all\n"
    "  --report FILE        a CSV of every attempt: entry,protocol,result,ms,detail\n"
    "  -o, --output FILE    write to FILE (standard output when missing or \"-\")\n"
    "  -q, --quiet          no progress line and no summary on standard error\n"
    "  -h, --help           show this help and end\n"
    "  -v, --version        show the version and end\n"
    "  --                   end of the options: every word after it is an INPUT\n"
    "\n"
    "Results in the report: ok, refused, timeout, closed, bad-answer, denied,\n"
    "auth-required, unreachable, wrong-answer.\n"
    "\n"
    "Ctrl-C (or SIGTERM) stops the check; what was settled is written, in order.\n"
    "Exit status: 0 the check ran to its end, whatever worked; 1 an INPUT, the\n"
    "OUTPUT, the report or the target failed (the message names it); 2 a usage\n"
    "error; 130 stopped by a signal.\n";

constexpr char kDefaultTarget[] = "http://www.gstatic.com/generate_204";

struct Request {
  CheckSettings settings;
  std::string target = kDefaultTarget;
  std::vector<std::string> inputs;
  std::string output = "-";
  std::string report;
  bool output_given = false;
  bool quiet = false;
};

bool ParseWhole(std::string_view text, long long low, long long high, long long* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size() && *value >= low && *value <= high;
}

// Seconds with up to three decimals, as milliseconds.
bool ParseSeconds(std::string_view text, std::chrono::milliseconds* ms) {
  const size_t dot = text.find('.');
  long long whole = 0;
  long long fraction = 0;
  const std::string_view decimals = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (!ParseWhole(text.substr(0, dot), 0, 86400, &whole) || decimals.size() > 3 ||
      (dot != std::string_view::npos && !ParseWhole(decimals, 0, 999, &fraction))) {
    return false;
  }
  for (size_t i = decimals.size(); i < 3; ++i) fraction *= 10;
  *ms = std::chrono::milliseconds(whole * 1000 + fraction);
  return ms->count() > 0;
}

WordsAction CheckValue(Request& request, const std::string& option, const std::string* value,
                       std::string* error) {
  if (!value) {
    *error = "option " + Quoted(option) + " needs a value";
    return WordsAction::kUsageError;
  }
  CheckSettings& s = request.settings;
  long long number = 0;
  std::string bad;
  bool ok = true;
  if (option == "-o" || option == "--output") {
    ok = !value->empty() && !request.output_given;
    if (request.output_given) {
      *error = "more than one OUTPUT";
      return WordsAction::kUsageError;
    }
    request.output = *value;
    request.output_given = true;
  } else if (option == "--report") {
    ok = !value->empty();
    request.report = *value;
  } else if (option == "--target") {
    request.target = *value;
  } else if (option == "--expect") {
    ok = !value->empty();
    s.expect.text = *value;
  } else if (option == "--expect-status") {
    ok = ParseWhole(*value, 100, 599, &number);
    s.expect.status = static_cast<int>(number);
  } else if (option == "--timeout") {
    ok = ParseSeconds(*value, &s.timeout);
  } else if (option == "--jobs") {
    ok = ParseWhole(*value, 1, 1000000, &number);
    s.jobs = static_cast<int>(number);
  } else if (option == "--protocols") {
    const std::optional<ProtocolSet> set = ParseProtocols(*value, &bad);
    ok = set.has_value();
    if (set) s.protocols = *set;
  }
  if (!ok) {
    *error = "option " + Quoted(option) + " does not take " + Quoted(*value);
    if (!bad.empty()) *error += " (unknown protocol " + Quoted(bad) + ")";
    return WordsAction::kUsageError;
  }
  return WordsAction::kRun;
}

// The option words of `kestrova check`, into `request`.
WordsAction ReadCheckWords(const std::vector<std::string>& args, Request& request,
                           std::string* error) {
  CommandWords words;
  words.with_value = {"--output",        "--report",  "--target", "--expect",
                      "--expect-status", "--timeout", "--jobs",   "--protocols"};
  words.flags = {{"--plain", &request.settings.plain}, {"--quiet", &request.quiet}};
  words.quiet = &request.quiet;
  words.known = {"--protocols", "--target", "--expect", "--expect-status",
                 "--timeout",   "--jobs",   "--plain",  "--report",
                 "--output",    "--quiet",  "--help",   "--version"};
  words.inputs = &request.inputs;
  words.value = [&request](const std::string& option, const std::string* value,
                           std::string* error) {
    return CheckValue(request, option, value, error);
  };
  return ReadCommandWords(args, words, error);
}

// A file written whole at the end, or a standard stream written as it goes.
struct OutputFile {
  std::unique_ptr<FileReplacement> file;
  ByteSink* sink = nullptr;
  std::string name;
};

bool OpenOutput(const std::string& path, ByteSink& standard, OutputFile* out, std::string* error) {
  if (path == "-") {
    out->sink = &standard;
    out->name = "standard output";
    return true;
  }
  out->name = Quoted(path);
  out->file = std::make_unique<FileReplacement>();
  out->sink = out->file.get();
  if (out->file->Begin(path, error)) return true;
  *error = "cannot write " + out->name + ": " + *error;
  return false;
}

std::string Summary(const CheckCounts& c, long long skipped, double seconds) {
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", seconds);
  return std::to_string(c.entries) + " entries checked (" + std::to_string(skipped) +
         " other lines skipped): " + std::to_string(c.working) + " working (http " +
         std::to_string(c.by_protocol[0]) + ", connect " + std::to_string(c.by_protocol[1]) +
         ", socks4 " + std::to_string(c.by_protocol[2]) + ", socks5 " +
         std::to_string(c.by_protocol[3]) + "); took " + took + " s";
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& args, const CommandStreams& streams) {
  const auto began = std::chrono::steady_clock::now();
  std::string ignored;
  const auto say = [&](const std::string& text) {
    streams.errors.Write("kestrova check: " + text + "\n", &ignored);
  };
  Request request;
  std::string error;
  const std::optional<int> answered = AnswerWords(ReadCheckWords(args, request, &error), "check",
                                                  error, kUsage, streams.output, streams.errors);
  if (answered) return *answered;
  CheckSettings& settings = request.settings;
  const std::optional<Target> target = ParseTarget(request.target, &error);
  if (!target) {
    say("option \"--target\" does not take " + Quoted(request.target) + ": " + error +
        "\nTry \"kestrova check --help\".");
    return kExitUsage;
  }
  settings.target = *target;
  settings.progress = streams.errors_to_terminal && !request.quiet;
  if (request.inputs.empty()) request.inputs.push_back("-");

  OutputFile output;
  OutputFile report;
  if (!OpenOutput(request.output, streams.output, &output, &error) ||
      (!request.report.empty() && !OpenOutput(request.report, streams.output, &report, &error))) {
    say(error);
    return kExitFileFailed;
  }
  if (!report.sink) report.name.clear();
  std::string note;
  settings.jobs = FitJobs(settings.jobs, &note);
  if (!note.empty()) say(note);

  EntryFeed feed(request.inputs, streams.input, settings.protocols);
  const CheckRun run = RunCheck(settings, feed, *output.sink, report.sink, streams.errors);
  const std::string read_error = feed.Error();

  int status = kExitDone;
  if (run.end == CheckEnd::kTargetFailed) {
    say(run.message);
    return kExitFileFailed;  // nothing was checked: the old files stay
  }
  if (run.end == CheckEnd::kWriteFailed) {
    say("cannot write " + (report.sink ? output.name + " or " + report.name : output.name) + ": " +
        run.message);
    return kExitFileFailed;
  }
  if (run.end == CheckEnd::kLocalFailure) {
    say(run.message);
    status = kExitFileFailed;
  }
  if (!read_error.empty()) {
    say(read_error + "; the entries read before it were checked and written");
    status = kExitFileFailed;
  }
  if (run.end == CheckEnd::kInterrupted) status = kExitInterrupted;
  for (OutputFile* out : {&output, &report}) {
    if (out->file && !out->file->Commit(&error)) {
      say("cannot write " + out->name + ": " + error);
      return kExitFileFailed;
    }
  }
  if (!request.quiet) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    say(Summary(run.counts, feed.Skipped(), seconds));
  }
  return status;
}

}  // namespace kestrova
