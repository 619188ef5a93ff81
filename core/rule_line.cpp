#include "core/rule_line.h"

#include <string_view>

#include "platform/sjis.h"

namespace {

// The character of a text that begins at byte i: its two bytes after a lead
// byte, else the one byte.
std::string_view CharAt(const Text& t, size_t i) {
  return std::string_view(t).substr(i, sjis::CharLength(t.data(), i, t.size()));
}

// True when the character c is one of the characters of the set, compared as
// characters: a single byte never matches the second byte of a character of the
// set, nor a character the first byte of one.
bool InCharacters(std::string_view c, const Text& set) {
  for (size_t i = 0; i < set.size();) {
    std::string_view s = CharAt(set, i);
    if (s == c) return true;
    i += s.size();
  }
  return false;
}

// Lines written by another program may be cut short; give them the default
// markers up to position 4 before a position is written.
void CompleteHead(Text& rule) {
  Text head = DefaultRuleLine(false).substr(0, 4);
  if (rule.size() < 4) rule += head.substr(rule.size());
}

}  // namespace

Text DefaultRuleLine(bool sound) {
  Text r = "\x01 \x02N\x06\x07\x08\x09";
  if (sound) r[1] = 'B';
  return r;
}

bool RuleSoundOn(const Text& rule) { return rule.size() >= 2 && rule[1] == 'B'; }

char RuleInputType(const Text& rule) { return rule.size() >= 4 ? rule[3] : 'N'; }

void SetRuleSound(Text& rule, bool on) {
  CompleteHead(rule);
  rule[1] = on ? 'B' : ' ';
}

void SetRuleInputType(Text& rule, char type) {
  CompleteHead(rule);
  rule[3] = type;
}

bool RuleFieldPresent(const Text& rule, char open, char close) {
  size_t o = rule.find(open), c = rule.find(close);
  return o != Text::npos && c != Text::npos && c >= o + 2;
}

Text RuleField(const Text& rule, char open, char close) {
  if (!RuleFieldPresent(rule, open, close)) return {};
  size_t o = rule.find(open), c = rule.find(close);
  return rule.substr(o + 1, c - o - 1);
}

void SetRuleField(Text& rule, char open, char close, const Text& value) {
  size_t o = rule.find(open);
  if (o == Text::npos) {
    rule += open;
    rule += value;
    rule += close;
    return;
  }
  size_t c = rule.find(close, o + 1);
  if (c == Text::npos) {
    // An opening byte without its closing one: the field gets its closing byte
    // back rather than swallowing what follows.
    rule.insert(o + 1, value + close);
    return;
  }
  rule.replace(o + 1, c - o - 1, value);
}

int RuleCsvFlags(const Text& rule) {
  size_t m = rule.find(kCsvFlagMark);
  if (m == Text::npos || m + 1 >= rule.size()) return 0;
  char d = rule[m + 1];
  return d >= '0' && d <= '3' ? d - '0' : 0;
}

void SetRuleCsvFlags(Text& rule, int flags) {
  char d = static_cast<char>('0' + (flags & 3));
  size_t m = rule.find(kCsvFlagMark);
  if (m == Text::npos) {
    rule += kCsvFlagMark;
    rule += d;
  } else if (m + 1 >= rule.size()) {
    rule += d;
  } else {
    rule[m + 1] = d;
  }
}

bool TextAllowed(const Text& rule, const Text& text) {
  if (!RuleFieldPresent(rule, kAllowedOpen, kAllowedClose)) return true;
  Text allowed = AllowedChars(rule);
  for (size_t i = 0; i < text.size();) {
    std::string_view c = CharAt(text, i);
    if (!InCharacters(c, allowed)) return false;
    i += c.size();
  }
  return true;
}

int JumpTarget(const Text& rule, const Text& answer, int itemCount) {
  if (answer.empty() || !RuleFieldPresent(rule, kJumpOpen, kJumpClose)) return 0;
  Text spec = JumpSpec(rule) + "/";
  const std::string_view first = CharAt(answer, 0);
  while (!spec.empty()) {
    size_t s = spec.find('/');
    size_t c = spec.find(':');
    // The characters are what stands before the first colon of what is left, even
    // when that colon belongs to a later clause: a clause without its own colon
    // then has no target and is passed over.
    Text chars = c == Text::npos ? Text() : spec.substr(0, c);
    if (InCharacters(first, chars)) {
      int target = c != Text::npos && s > c ? IntValue(spec.substr(c + 1, s - c - 1), 0) : 0;
      if (target >= 1 && target <= itemCount) return target;
    }
    spec.erase(0, s + 1);
  }
  return 0;
}
