/*
 * Turns the rules in TAVRO_FAIL_AT into a list once, and then answers for a file operation whether
 * it has to fail and with which errno. The list carries its own counters, so InjectedFault must be
 * asked just once for an operation; FaultWriteProtects reads the same counters without moving
 * them. SetFaultSwitch swaps the whole list, counters included.
 */
#include "platform/dos_fault_switch.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class RuleOp { kOpen, kWrite, kFsync, kRename, kAny };

struct Rule {
  char drive = 0;  // 0: every drive
  RuleOp op = RuleOp::kAny;
  long at = 0;
  bool onward = false;  // N+: from the N-th on
  int error = 0;
  long seen = 0;
  bool reached = false;
};

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(by, start);
    // Empty parts are kept, so "" gives one empty part; ParseRule turns such a part down, which
    // makes a trailing ";" harmless.
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

int ErrorNamed(const std::string& name) {
  if (name == "ENOSPC") return ENOSPC;
  if (name == "EROFS") return EROFS;
  if (name == "EIO") return EIO;
  if (name == "EDQUOT") return EDQUOT;
  if (name == "EACCES") return EACCES;
  return 0;
}

// A rule that does not parse is left out: the switch is for tests, which check
// that the fault they asked for shows.
bool ParseRule(const std::string& text, Rule& rule) {
  std::vector<std::string> f = Split(text, ':');
  // Four fields are taken only with a one-letter drive in front; once that is removed,
  // "D:write:1+:ENOSPC" and "write:1+:ENOSPC" go through the same checks.
  if (f.size() == 4 && f[0].size() == 1 && std::isalpha(static_cast<unsigned char>(f[0][0]))) {
    rule.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0][0])));
    f.erase(f.begin());
  }
  if (f.size() != 3) return false;
  if (f[0] == "open") rule.op = RuleOp::kOpen;
  else if (f[0] == "write") rule.op = RuleOp::kWrite;
  else if (f[0] == "fsync") rule.op = RuleOp::kFsync;
  else if (f[0] == "rename") rule.op = RuleOp::kRename;
  else if (f[0] == "any") rule.op = RuleOp::kAny;
  else return false;
  std::string n = f[1];
  if (!n.empty() && n.back() == '+') {
    rule.onward = true;
    n.pop_back();
  }
  char* end = nullptr;
  rule.at = std::strtol(n.c_str(), &end, 10);
  if (n.empty() || *end != '\0' || rule.at < 1) return false;
  rule.error = ErrorNamed(f[2]);
  return rule.error != 0;
}

std::vector<Rule> Parse(const char* text) {
  std::vector<Rule> parsed;
  if (!text) return parsed;
  for (const std::string& part : Split(text, ';')) {
    Rule r;
    if (ParseRule(part, r)) parsed.push_back(r);
  }
  return parsed;
}

std::vector<Rule>& Rules() {
  // The environment is read on the first call only; later changes to it go unseen.
  static std::vector<Rule> rules = Parse(std::getenv("TAVRO_FAIL_AT"));
  return rules;
}

bool Matches(RuleOp ruleOp, FaultOp op) {
  switch (ruleOp) {
    case RuleOp::kAny: return true;
    case RuleOp::kOpen: return op == FaultOp::kOpen;
    case RuleOp::kWrite: return op == FaultOp::kWrite;
    case RuleOp::kFsync: return op == FaultOp::kFsync;
    case RuleOp::kRename: return op == FaultOp::kRename;
  }
  return false;
}

}  // namespace

bool FaultSwitchOn() { return !Rules().empty(); }

int InjectedFault(FaultOp op, char drive, bool grows) {
  int error = 0;
  for (Rule& r : Rules()) {
    if (!Matches(r.op, op)) continue;
    if (r.drive && r.drive != drive) continue;
    // A full disk refuses new bytes only; what a file already holds can be
    // written over.
    if (op == FaultOp::kWrite && (r.error == ENOSPC || r.error == EDQUOT) && !grows) continue;
    // A matching rule counts the operation even when an earlier rule has already failed it; the
    // first failing rule gives the errno. With "write:2:EIO" the second write fails and the third
    // passes, with "2+" both fail.
    ++r.seen;
    bool fails = r.seen == r.at || (r.onward && r.seen > r.at);
    if (r.seen >= r.at) r.reached = true;
    if (fails && !error) error = r.error;
  }
  return error;
}

bool FaultWriteProtects(char drive) {
  for (const Rule& r : Rules()) {
    if (r.error != EROFS || !r.onward) continue;
    if (r.drive && r.drive != drive) continue;
    // N = 1 holds before any operation has run; "any:3+:EROFS" holds only after the third counted
    // one.
    if (r.at == 1 || r.reached) return true;
  }
  return false;
}

void SetFaultSwitch(const char* rules) { Rules() = Parse(rules); }
