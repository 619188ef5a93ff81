/*
 * Turns typed romaji into hiragana one key at a time. The caller owns the pending string and hands
 * the same one to each call; the code itself keeps nothing but the sorted spelling table.
 * RomajiFeed adds a key and lets Settle ask Lookup whether pending is a spelling, may still become
 * one, or has to give up its first letter. RomajiFlush has to follow the last key, or an undecided
 * tail such as a final "n" stays in pending. RomajiToKana runs both over a whole text.
 */
#include "ui/romaji_table.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

struct Spelling {
  std::string_view romaji;
  const char* kana;  // Shift-JIS hiragana
};

// ゔ has no hiragana form in Shift-JIS: the v row is written う゛, which the
// katakana forms turn into ヴ / ｳﾞ.
const Spelling kSpellings[] = {
    {"a", "あ"}, {"i", "い"}, {"u", "う"}, {"e", "え"}, {"o", "お"},
    {"ka", "か"}, {"ki", "き"}, {"ku", "く"}, {"ke", "け"}, {"ko", "こ"},
    {"kya", "きゃ"}, {"kyi", "きぃ"}, {"kyu", "きゅ"}, {"kye", "きぇ"}, {"kyo", "きょ"},
    {"kwa", "くぁ"}, {"qa", "くぁ"}, {"qi", "くぃ"}, {"qu", "く"}, {"qe", "くぇ"}, {"qo", "くぉ"},
    {"ga", "が"}, {"gi", "ぎ"}, {"gu", "ぐ"}, {"ge", "げ"}, {"go", "ご"},
    {"gya", "ぎゃ"}, {"gyi", "ぎぃ"}, {"gyu", "ぎゅ"}, {"gye", "ぎぇ"}, {"gyo", "ぎょ"}, {"gwa", "ぐぁ"},
    {"sa", "さ"}, {"si", "し"}, {"shi", "し"}, {"su", "す"}, {"se", "せ"}, {"so", "そ"},
    {"sya", "しゃ"}, {"syi", "しぃ"}, {"syu", "しゅ"}, {"sye", "しぇ"}, {"syo", "しょ"},
    {"sha", "しゃ"}, {"shu", "しゅ"}, {"she", "しぇ"}, {"sho", "しょ"},
    {"za", "ざ"}, {"zi", "じ"}, {"zu", "ず"}, {"ze", "ぜ"}, {"zo", "ぞ"},
    {"zya", "じゃ"}, {"zyi", "じぃ"}, {"zyu", "じゅ"}, {"zye", "じぇ"}, {"zyo", "じょ"},
    {"ja", "じゃ"}, {"ji", "じ"}, {"ju", "じゅ"}, {"je", "じぇ"}, {"jo", "じょ"},
    {"jya", "じゃ"}, {"jyi", "じぃ"}, {"jyu", "じゅ"}, {"jye", "じぇ"}, {"jyo", "じょ"},
    {"ta", "た"}, {"ti", "ち"}, {"chi", "ち"}, {"tu", "つ"}, {"tsu", "つ"}, {"te", "て"}, {"to", "と"},
    {"tya", "ちゃ"}, {"tyi", "ちぃ"}, {"tyu", "ちゅ"}, {"tye", "ちぇ"}, {"tyo", "ちょ"},
    {"cha", "ちゃ"}, {"chu", "ちゅ"}, {"che", "ちぇ"}, {"cho", "ちょ"},
    {"cya", "ちゃ"}, {"cyi", "ちぃ"}, {"cyu", "ちゅ"}, {"cye", "ちぇ"}, {"cyo", "ちょ"},
    {"tsa", "つぁ"}, {"tsi", "つぃ"}, {"tse", "つぇ"}, {"tso", "つぉ"},
    {"tha", "てゃ"}, {"thi", "てぃ"}, {"thu", "てゅ"}, {"the", "てぇ"}, {"tho", "てょ"}, {"twu", "とぅ"},
    {"da", "だ"}, {"di", "ぢ"}, {"du", "づ"}, {"de", "で"}, {"do", "ど"},
    {"dya", "ぢゃ"}, {"dyi", "ぢぃ"}, {"dyu", "ぢゅ"}, {"dye", "ぢぇ"}, {"dyo", "ぢょ"},
    {"dha", "でゃ"}, {"dhi", "でぃ"}, {"dhu", "でゅ"}, {"dhe", "でぇ"}, {"dho", "でょ"}, {"dwu", "どぅ"},
    {"na", "な"}, {"ni", "に"}, {"nu", "ぬ"}, {"ne", "ね"}, {"no", "の"},
    {"nya", "にゃ"}, {"nyi", "にぃ"}, {"nyu", "にゅ"}, {"nye", "にぇ"}, {"nyo", "にょ"},
    {"n", "ん"}, {"nn", "ん"}, {"n'", "ん"}, {"xn", "ん"},
    {"ha", "は"}, {"hi", "ひ"}, {"hu", "ふ"}, {"he", "へ"}, {"ho", "ほ"},
    {"hya", "ひゃ"}, {"hyi", "ひぃ"}, {"hyu", "ひゅ"}, {"hye", "ひぇ"}, {"hyo", "ひょ"},
    {"fa", "ふぁ"}, {"fi", "ふぃ"}, {"fu", "ふ"}, {"fe", "ふぇ"}, {"fo", "ふぉ"},
    {"fya", "ふゃ"}, {"fyu", "ふゅ"}, {"fyo", "ふょ"},
    {"ba", "ば"}, {"bi", "び"}, {"bu", "ぶ"}, {"be", "べ"}, {"bo", "ぼ"},
    {"bya", "びゃ"}, {"byi", "びぃ"}, {"byu", "びゅ"}, {"bye", "びぇ"}, {"byo", "びょ"},
    {"pa", "ぱ"}, {"pi", "ぴ"}, {"pu", "ぷ"}, {"pe", "ぺ"}, {"po", "ぽ"},
    {"pya", "ぴゃ"}, {"pyi", "ぴぃ"}, {"pyu", "ぴゅ"}, {"pye", "ぴぇ"}, {"pyo", "ぴょ"},
    {"ma", "ま"}, {"mi", "み"}, {"mu", "む"}, {"me", "め"}, {"mo", "も"},
    {"mya", "みゃ"}, {"myi", "みぃ"}, {"myu", "みゅ"}, {"mye", "みぇ"}, {"myo", "みょ"},
    {"ya", "や"}, {"yi", "い"}, {"yu", "ゆ"}, {"ye", "いぇ"}, {"yo", "よ"},
    {"ra", "ら"}, {"ri", "り"}, {"ru", "る"}, {"re", "れ"}, {"ro", "ろ"},
    {"rya", "りゃ"}, {"ryi", "りぃ"}, {"ryu", "りゅ"}, {"rye", "りぇ"}, {"ryo", "りょ"},
    {"wa", "わ"}, {"wi", "うぃ"}, {"wu", "う"}, {"we", "うぇ"}, {"wo", "を"},
    {"wyi", "ゐ"}, {"wye", "ゑ"},
    {"wha", "うぁ"}, {"whi", "うぃ"}, {"whu", "う"}, {"whe", "うぇ"}, {"who", "うぉ"},
    {"va", "う゛ぁ"}, {"vi", "う゛ぃ"}, {"vu", "う゛"}, {"ve", "う゛ぇ"}, {"vo", "う゛ぉ"},
    {"xa", "ぁ"}, {"xi", "ぃ"}, {"xu", "ぅ"}, {"xe", "ぇ"}, {"xo", "ぉ"},
    {"la", "ぁ"}, {"li", "ぃ"}, {"lu", "ぅ"}, {"le", "ぇ"}, {"lo", "ぉ"},
    {"xya", "ゃ"}, {"xyu", "ゅ"}, {"xyo", "ょ"}, {"lya", "ゃ"}, {"lyu", "ゅ"}, {"lyo", "ょ"},
    {"xtu", "っ"}, {"xtsu", "っ"}, {"ltu", "っ"}, {"ltsu", "っ"}, {"xwa", "ゎ"}, {"lwa", "ゎ"},
    {"-", "ー"}, {",", "、"}, {".", "。"}, {"[", "「"}, {"]", "」"},
};

// Sorted once, on the first call, so that kSpellings can stay in kana order while Lookup searches
// by halves. Spellings must be unique: a second entry for "ka" would follow the first, look like a
// longer spelling and hold か back.
const std::vector<Spelling>& Sorted() {
  static const std::vector<Spelling> table = [] {
    std::vector<Spelling> t(std::begin(kSpellings), std::end(kSpellings));
    std::sort(t.begin(), t.end(), [](const Spelling& a, const Spelling& b) { return a.romaji < b.romaji; });
    return t;
  }();
  return table;
}

// The spelling that is exactly s (null when none), and whether a longer spelling
// begins with s.
const Spelling* Lookup(std::string_view s, bool& longer) {
  const std::vector<Spelling>& t = Sorted();
  auto it = std::lower_bound(t.begin(), t.end(), s, [](const Spelling& a, std::string_view b) { return a.romaji < b; });
  const Spelling* exact = nullptr;
  // In sorted order the spellings that begin with s stand directly after s itself, so stepping
  // past the exact match leaves a single entry to test. For "n" that entry is "n'", so longer is
  // true; for "nn" it is "no", so longer is false.
  if (it != t.end() && it->romaji == s) exact = &*it++;
  longer = it != t.end() && it->romaji.substr(0, s.size()) == s;
  return exact;
}

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Decides what can be decided of pending, leaving the part that may still grow.
Text Settle(Text& pending) {
  Text out;
  while (!pending.empty()) {
    bool longer;
    const Spelling* exact = Lookup(pending, longer);
    // Tested before exact because "n" is a spelling of its own and also begins "na" and "nya";
    // taken at once, "na" would come out as んあ.
    if (longer) break;  // wait for the next key ("k", "ky", "n", "ts")
    if (exact) {
      out += exact->kana;
      pending.clear();
      break;
    }
    // Nothing in the table equals pending or begins with it, so its first letter is decided alone
    // and the rest is tried again. One byte goes on each pass, which ends the loop: "kyk" gives
    // out "k" and "y" and keeps the last "k".
    char a = pending[0];
    char b = pending.size() > 1 ? pending[1] : '\0';
    if (a == 'n') {
      // "n" before a consonant that can start no n-spelling: ん, and that key
      // begins the next spelling.
      out += "ん";
    } else if ((a == b && a >= 'a' && a <= 'z' && !IsVowel(a)) || (a == 't' && b == 'c')) {
      // A doubled consonant ("tta", "kko") or "tch": the first one is っ.
      out += "っ";
    } else {
      out += a;  // can start nothing: stays the letter it is
    }
    pending.erase(0, 1);
  }
  return out;
}

}  // namespace

// The ' is accepted for the sake of "n'"; typed on its own it matches no spelling and Settle gives
// it out unchanged.
bool IsRomajiKey(char c) {
  char l = Lower(c);
  return (l >= 'a' && l <= 'z') || c == '-' || c == ',' || c == '.' || c == '[' || c == ']' || c == '\'';
}

// For "kitte" the calls return nothing, き, nothing, っ and て: the second "t" settles the first as っ
// and itself stays pending until "e" arrives.
Text RomajiFeed(Text& pending, char c) {
  pending += Lower(c);
  return Settle(pending);
}

Text RomajiFlush(Text& pending) {
  Text out = pending;
  // Only the leading "n" changes, so an unfinished "ny" ends as んy.
  if (!out.empty() && out[0] == 'n') out.replace(0, 1, "ん");
  pending.clear();
  return out;
}

Text RomajiToKana(const Text& romaji) {
  Text pending, out;
  for (char c : romaji) {
    if (IsRomajiKey(c)) {
      out += RomajiFeed(pending, c);
    } else {
      // Flushed before the other character is added, so the order is kept and no spelling reaches
      // across it: "n1a" gives ん1あ, not な with a 1 beside it.
      out += RomajiFlush(pending);
      out += c;
    }
  }
  return out + RomajiFlush(pending);
}
