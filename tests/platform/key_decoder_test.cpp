/*
 * Feeds terminal byte strings to a KeyDecoder and compares the keys that come out with the
 * expected ones. Most cases are table rows: CheckTable sends each through Decode, which uses a
 * fresh decoder, feeds all the bytes at once and then signals the timeout, so no row can affect
 * the next. The tests on split input and on the timeout drive a decoder themselves, because they
 * have to look at it between the calls. The last test checks the scan codes given to the keys.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Key lists are compared as text, so a failure shows readable names. No keys give an empty string,
// which is what the rows for ignored input expect.
std::string Names(const std::vector<KeyPress>& keys) {
  std::string s;
  for (const KeyPress& k : keys) s += (s.empty() ? "" : " ") + KeyPressName(k);
  return s;
}

// Everything a terminal sends for one key, fed at once, then the timeout.
std::vector<KeyPress> Decode(const std::string& bytes, int* refused = nullptr) {
  // A new decoder for each call: bytes left pending by one case must not start the next.
  KeyDecoder d;
  DecodedInput out;
  d.Feed(bytes, out);
  // Without the timeout a lone ESC would stay pending, as it may be the start of a sequence.
  d.Timeout(out);
  if (refused) *refused = out.refused;
  return out.keys;
}

// what is shown when the row fails, to find it in the table.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<KeyPress> keys;
};

KeyPress K(PcKey k, uint8_t mods = 0) { return SpecialKey(k, mods); }
// letter must be a capital: 'C' - 'A' + 1 gives the byte 0x03.
KeyPress Ctrl(char letter) { return CharKey(std::string(1, static_cast<char>(letter - 'A' + 1)), kModCtrl); }

// The count of refused characters is not looked at here; Utf8BecomesShiftJis checks it.
void CheckTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Decode(c.bytes)), Names(c.keys)) << c.what;
  }
}

// In the xterm forms the modifier number is one more than the sum of shift 1, alt 2 and ctrl 4, so
// 2 is shift and 5 is ctrl. Alt is dropped for these keys: 3 gives a plain left. The rxvt forms
// change the last byte instead, to $ or ^ or a small letter. The last row expects sequences
// without a key to vanish whole, with no stray letter typed.
TEST(KeyDecoder, CursorAndEditingKeysOfEveryTerminalFamily) {
  CheckTable({
      {"xterm up", "\x1B[A", {K(PcKey::kUp)}},
      {"xterm down", "\x1B[B", {K(PcKey::kDown)}},
      {"xterm right", "\x1B[C", {K(PcKey::kRight)}},
      {"xterm left", "\x1B[D", {K(PcKey::kLeft)}},
      {"keypad transmit up", "\x1BOA", {K(PcKey::kUp)}},
      {"keypad transmit left", "\x1BOD", {K(PcKey::kLeft)}},
      {"xterm home", "\x1B[H", {K(PcKey::kHomeClr)}},
      {"keypad transmit home", "\x1BOH", {K(PcKey::kHomeClr)}},
      {"tmux/linux home", "\x1B[1~", {K(PcKey::kHomeClr)}},
      {"rxvt home", "\x1B[7~", {K(PcKey::kHomeClr)}},
      {"xterm shift+home", "\x1B[1;2H", {K(PcKey::kHomeClr, kModShift)}},
      {"rxvt shift+home", "\x1B[7$", {K(PcKey::kHomeClr, kModShift)}},
      {"xterm end = HELP", "\x1B[F", {K(PcKey::kHelp)}},
      {"keypad transmit end", "\x1BOF", {K(PcKey::kHelp)}},
      {"tmux end", "\x1B[4~", {K(PcKey::kHelp)}},
      {"rxvt end", "\x1B[8~", {K(PcKey::kHelp)}},
      {"insert", "\x1B[2~", {K(PcKey::kIns)}},
      {"delete", "\x1B[3~", {K(PcKey::kDel)}},
      {"page up = ROLL DOWN", "\x1B[5~", {K(PcKey::kRollDown)}},
      {"page down = ROLL UP", "\x1B[6~", {K(PcKey::kRollUp)}},
      {"shift+up", "\x1B[1;2A", {K(PcKey::kUp, kModShift)}},
      {"ctrl+right", "\x1B[1;5C", {K(PcKey::kRight, kModCtrl)}},
      {"alt+left is left", "\x1B[1;3D", {K(PcKey::kLeft)}},
      {"rxvt shift+down", "\x1B[b", {K(PcKey::kDown, kModShift)}},
      {"rxvt ctrl+up", "\x1BOa", {K(PcKey::kUp, kModCtrl)}},
      {"ctrl+delete", "\x1B[3;5~", {K(PcKey::kDel, kModCtrl)}},
      {"rxvt ctrl+page down", "\x1B[6^", {K(PcKey::kRollUp, kModCtrl)}},
      {"keypad 5 is nothing", "\x1B[E\x1BOE\x1B[G", {}},
  });
}

// The numbers have gaps, F5 being 15 and F6 17, so they cannot be computed from one base. The
// linux form has a second bracket that must not be taken for the end of the sequence. Shift+F3
// looks like a cursor position report; the reports in the test of replies, which start with 24 or
// 2 instead of 1, must give no key.
TEST(KeyDecoder, FunctionKeys) {
  CheckTable({
      {"ss3 F1..F4", "\x1BOP\x1BOQ\x1BOR\x1BOS", {K(PcKey::kF1), K(PcKey::kF2), K(PcKey::kF3), K(PcKey::kF4)}},
      {"csi F1", "\x1B[P", {K(PcKey::kF1)}},
      {"F5..F10", "\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
       {K(PcKey::kF5), K(PcKey::kF6), K(PcKey::kF7), K(PcKey::kF8), K(PcKey::kF9), K(PcKey::kF10)}},
      {"rxvt F1..F4", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~", {K(PcKey::kF1), K(PcKey::kF2), K(PcKey::kF3), K(PcKey::kF4)}},
      {"linux F1, F5", "\x1B[[A\x1B[[E", {K(PcKey::kF1), K(PcKey::kF5)}},
      {"xterm shift+F1", "\x1B[1;2P", {K(PcKey::kF1, kModShift)}},
      {"xterm shift+F3", "\x1B[1;2R", {K(PcKey::kF3, kModShift)}},
      {"old shift+F2", "\x1BO2Q", {K(PcKey::kF2, kModShift)}},
      {"shift+F5", "\x1B[15;2~", {K(PcKey::kF5, kModShift)}},
      {"shift+F10", "\x1B[21;2~", {K(PcKey::kF10, kModShift)}},
      {"rxvt shift+F3, F10", "\x1B[25~\x1B[34~", {K(PcKey::kF3, kModShift), K(PcKey::kF10, kModShift)}},
      {"F11 = HELP", "\x1B[23~", {K(PcKey::kHelp)}},
      {"F12 is nothing", "\x1B[24~", {}},
  });
}

// ESC before a character is Alt and is dropped, but ESC before ESC is a key of its own, and ESC O
// may begin a keypad sequence, so it becomes two keys only at the timeout. The keypad letters are
// the characters plus 0x40: p is 0x70 for 0x30, '0'. The string with a NUL needs its length given,
// or it would end at the first byte.
TEST(KeyDecoder, ControlBytesAndPlainKeys) {
  CheckTable({
      {"esc + timeout", "\x1B", {K(PcKey::kEsc)}},
      {"two escs", "\x1B\x1B", {K(PcKey::kEsc), K(PcKey::kEsc)}},
      {"backspace 0x7F", "\x7F", {K(PcKey::kBs)}},
      {"backspace 0x08", "\x08", {K(PcKey::kBs)}},
      {"tab", "\t", {K(PcKey::kTab)}},
      {"shift+tab", "\x1B[Z", {K(PcKey::kTab, kModShift)}},
      {"enter", "\r", {K(PcKey::kReturn)}},
      {"line feed is ctrl+J", "\n", {Ctrl('J')}},
      {"ctrl+A, C, S, Q, Z", "\x01\x03\x13\x11\x1A", {Ctrl('A'), Ctrl('C'), Ctrl('S'), Ctrl('Q'), Ctrl('Z')}},
      {"NUL and 0x1C..0x1F are no keys", std::string("\0\x1C\x1D\x1E\x1F", 5), {}},
      {"ascii", "a Z~", {CharKey("a"), CharKey(" "), CharKey("Z"), CharKey("~")}},
      {"alt+x is x", "\x1Bx", {CharKey("x")}},
      {"alt+backspace", "\x1B\x7F", {K(PcKey::kBs)}},
      {"ESC O alone: ESC, then O", "\x1BO", {K(PcKey::kEsc), CharKey("O")}},
      {"keypad application digits", "\x1BOp\x1BOy\x1BOk", {CharKey("0"), CharKey("9"), CharKey("+")}},
      {"keypad enter", "\x1BOM", {K(PcKey::kReturn)}},
  });
}

// Alt counts as Shift for Enter, though it is dropped for other keys, because many terminals send
// the same byte for Enter with and without Shift. The two protocols order their numbers
// differently: kitty sends the key and then the modifier, modifyOtherKeys 27, the modifier and
// then the key.
TEST(KeyDecoder, ShiftEnterWhereverTheTerminalReportsIt) {
  CheckTable({
      {"alt+enter", "\x1B\r", {K(PcKey::kReturn, kModShift)}},
      {"kitty shift+enter", "\x1B[13;2u", {K(PcKey::kReturn, kModShift)}},
      {"kitty alt+enter", "\x1B[13;3u", {K(PcKey::kReturn, kModShift)}},
      {"kitty ctrl+enter", "\x1B[13;5u", {K(PcKey::kReturn, kModCtrl)}},
      {"modifyOtherKeys shift+enter", "\x1B[27;2;13~", {K(PcKey::kReturn, kModShift)}},
      {"modifyOtherKeys ctrl+enter", "\x1B[27;5;13~", {K(PcKey::kReturn, kModCtrl)}},
      {"modifyOtherKeys alt+enter", "\x1B[27;3;13~", {K(PcKey::kReturn, kModShift)}},
      {"kitty keypad enter", "\x1B[57414u", {K(PcKey::kReturn)}},
  });
}

// Modifier 6 is 1 + shift 1 + ctrl 4. After a colon come extra fields: 97:65 names the shifted
// key, so 'A' is typed, and 1:3 marks a release, which must not type the key a second time. The
// last byte decides what a number means: 13 with ~ is F3, but 13 with u is Enter.
TEST(KeyDecoder, KittyProtocolKeys) {
  CheckTable({
      {"esc", "\x1B[27u", {K(PcKey::kEsc)}},
      {"ctrl+c", "\x1B[99;5u", {Ctrl('C')}},
      {"ctrl+shift+a", "\x1B[97;6u", {CharKey("\x01", kModCtrl | kModShift)}},
      {"alt+a", "\x1B[97;3u", {CharKey("a")}},
      {"shift+a with the shifted key", "\x1B[97:65;2u", {CharKey("A")}},
      {"shift+tab", "\x1B[9;2u", {K(PcKey::kTab, kModShift)}},
      {"ctrl+backspace", "\x1B[127;5u", {K(PcKey::kBs, kModCtrl)}},
      {"keypad 7 and page down", "\x1B[57406u\x1B[57422u", {CharKey("7"), K(PcKey::kRollUp)}},
      {"a release is no key", "\x1B[97;1:3u", {}},
      {"a modifier key alone is no key", "\x1B[57441;2u", {}},
      {"kitty F3", "\x1B[13~", {K(PcKey::kF3)}},
  });
}

// What a terminal sends unasked or in answer must not turn into typing. The x10 mouse report has
// three more bytes after the M, which are printable here and have to be swallowed with it. Only
// ESC _ followed by G opens a graphics answer; otherwise it is Alt and an underscore. An answer
// runs to ESC backslash, but another sequence starting inside it ends it, so that key is kept. At
// the timeout half an answer is dropped, unlike half a key sequence, which is typed.
TEST(KeyDecoder, RepliesMouseFocusAndPasteMarkersAreIgnored) {
  CheckTable({
      {"device attributes", "\x1B[?62;22c", {}},
      {"secondary device attributes", "\x1B[>41;380;0c", {}},
      {"kitty flags reply", "\x1B[?1u", {}},
      {"cursor position report", "\x1B[24;80R", {}},
      {"mode report", "\x1B[?2004;1$y", {}},
      {"sgr mouse", "\x1B[<0;12;5M\x1B[<0;12;5m", {}},
      {"x10 mouse", "\x1B[M !!", {}},
      {"focus in and out", "\x1B[I\x1B[O", {}},
      {"pasted text is typed", "\x1B[200~ab\x1B[201~", {CharKey("a"), CharKey("b")}},
      {"a reply between keys", "x\x1B[?1ux", {CharKey("x"), CharKey("x")}},
      // The answers of the start-up probe when they come after its wait.
      {"sixel device attributes", "\x1B[?63;1;2;4;6c", {}},
      {"cell size", "\x1B[6;16;8t", {}},
      {"text area size", "\x1B[4;400;640t", {}},
      {"largest sixel image", "\x1B[?2;0;1000;1000S", {}},
      {"width probe position", "\x1B[2;2R", {}},
      {"kitty graphics answer", "a\x1B_Gi=31;OK\x1B\\b", {CharKey("a"), CharKey("b")}},
      {"kitty graphics error", "\x1B_Gi=31;ENOTSUPPORTED:no\x1B\\", {}},
      {"an answer cut short keeps the key after it", "\x1B_Gi=31;O\x1B[A", {K(PcKey::kUp)}},
      {"alt+_ is _", "\x1B_x", {CharKey("_"), CharKey("x")}},
      {"alt+_ alone, then the timeout", "\x1B_", {CharKey("_")}},
      {"half an answer, then the timeout", "\x1B_Gi=31;", {}},
  });
}

TEST(KeyDecoder, Utf8BecomesShiftJis) {
  int refused = 0;
  // The expected keys are written as Shift-JIS bytes, two for a kanji and one for half-width
  // katakana.
  auto keys = Decode("\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1", &refused);  // 日本ｱ
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], CharKey("\x93\xFA"));
  EXPECT_EQ(keys[1], CharKey("\x96\x7B"));
  EXPECT_EQ(keys[2], CharKey("\xB1"));  // half-width katakana stays one byte
  EXPECT_EQ(refused, 0);

  // The literal is split before the b, which would otherwise be read as one more hex digit of the
  // escape. Refusals count characters, not bytes: seven bytes in two characters give 2.
  keys = Decode("a\xF0\x9F\x98\x80" "b\xE2\x82\xAC", &refused);  // an emoji and the euro sign: no Shift-JIS form
  EXPECT_EQ(Names(keys), "'a' 'b'");
  EXPECT_EQ(refused, 2);

  // A bad byte is refused alone; the character after it must still arrive.
  keys = Decode("\xFFz", &refused);  // not UTF-8 at all
  EXPECT_EQ(Names(keys), "'z'");
  EXPECT_EQ(refused, 1);

  keys = Decode("\x1B\xE3\x81\x82", &refused);  // Alt + a Japanese character
  EXPECT_EQ(keys, std::vector<KeyPress>{CharKey("\x82\xA0")});

  // An input method that sends kana decomposed: か + U+3099 is one key, が.
  keys = Decode("\xE3\x81\x8B\xE3\x82\x99" "\xE3\x81\xAF\xE3\x82\x9A", &refused);
  // The mark changes the key before it instead of adding one: 0x82A9 becomes 0x82AA, and 0x82CD
  // becomes 0x82CF.
  EXPECT_EQ(keys, (std::vector<KeyPress>{CharKey("\x82\xAA"), CharKey("\x82\xCF")}));  // が ぱ
  EXPECT_EQ(refused, 0);
  // Half-width katakana have no single code with the mark, so it stays a key of its own, 0xDE.
  keys = Decode("\xEF\xBD\xB6\xE3\x82\x99", &refused);  // ｶ + U+3099: the half-width mark after it
  EXPECT_EQ(keys, (std::vector<KeyPress>{CharKey("\xB6"), CharKey("\xDE")}));
  // The key before the mark is a cursor key, so there is nothing to join it to.
  keys = Decode("\x1B[A\xE3\x82\x99", &refused);  // after no character the mark is refused
  EXPECT_EQ(Names(keys), "UP");
  EXPECT_EQ(refused, 1);
}

TEST(KeyDecoder, PartialSequencesWaitForTheRest) {
  // Every way of cutting these sequences gives the same keys.
  const std::string whole = "\x1B[1;2P\x1B[27;2;13~\xE6\x97\xA5\x1BOA\x1B_Gi=31;OK\x1B\\\x1B[[B\x1B\r";
  // The uncut result is checked against a written list first; otherwise the loop could compare one
  // wrong result with another.
  const std::string expected = Names(Decode(whole));
  ASSERT_EQ(expected, "S-F1 S-ENTER '\xE6\x97\xA5' UP F2 S-ENTER");
  // Both parts are never empty, and there is no timeout between or after them: every sequence here
  // is complete, so nothing may be pending at the end.
  for (size_t cut = 1; cut < whole.size(); ++cut) {
    KeyDecoder d;
    DecodedInput out;
    d.Feed(whole.substr(0, cut), out);
    d.Feed(whole.substr(cut), out);
    EXPECT_FALSE(d.HasPending()) << "cut at " << cut;
    EXPECT_EQ(Names(out.keys), expected) << "cut at " << cut;
  }
  // One byte at a time.
  KeyDecoder d;
  DecodedInput out;
  // This also covers sequences cut in more than one place.
  for (char c : whole) d.Feed(std::string(1, c), out);
  EXPECT_EQ(Names(out.keys), expected);
}

TEST(KeyDecoder, TimeoutFlushesWhatIsPending) {
  KeyDecoder d;
  DecodedInput out;
  d.Feed("\x1B", out);
  // Feed alone must not report ESC, since the rest of a sequence may still come; only the timeout
  // settles it.
  EXPECT_TRUE(out.keys.empty());
  EXPECT_TRUE(d.HasPending());
  d.Timeout(out);
  EXPECT_EQ(Names(out.keys), "ESC");
  EXPECT_FALSE(d.HasPending());

  // A sequence cut short is ESC and what was typed after it.
  out = {};
  // out is emptied before each part because Feed adds to the keys already in it.
  d.Feed("\x1B[1;", out);
  EXPECT_TRUE(out.keys.empty());
  d.Timeout(out);
  EXPECT_EQ(Names(out.keys), "ESC '[' '1' ';'");

  // Half a character is refused, not stored.
  out = {};
  // Two of the three bytes of a character, which count as one refusal when time runs out.
  d.Feed("\xE6\x97", out);
  EXPECT_TRUE(d.HasPending());
  d.Timeout(out);
  EXPECT_TRUE(out.keys.empty());
  EXPECT_EQ(out.refused, 1);

  // Timeout with nothing pending does nothing.
  out = {};
  d.Timeout(out);
  EXPECT_TRUE(out.keys.empty());
  EXPECT_EQ(out.refused, 0);
}

// The table lists keys at both ends of each run of codes, such as F1 at 0x62 and F10 nine higher
// at 0x6B. The check after it relies on these limits.
TEST(PcKeys, ScanCodes) {
  struct { PcKey key; uint8_t scan; } table[] = {
      {PcKey::kEsc, 0x00},     {PcKey::kBs, 0x0E},       {PcKey::kTab, 0x0F},   {PcKey::kReturn, 0x1C},
      {PcKey::kRollUp, 0x36},  {PcKey::kRollDown, 0x37}, {PcKey::kIns, 0x38},   {PcKey::kDel, 0x39},
      {PcKey::kUp, 0x3A},      {PcKey::kLeft, 0x3B},     {PcKey::kRight, 0x3C}, {PcKey::kDown, 0x3D},
      {PcKey::kHomeClr, 0x3E}, {PcKey::kHelp, 0x3F},     {PcKey::kF1, 0x62},    {PcKey::kF10, 0x6B},
  };
  for (auto& t : table) EXPECT_EQ(ScanCodeOf(t.key), t.scan) << KeyPressName(SpecialKey(t.key));
  // A typed character's code is in none of the sets the key codes test.
  uint8_t c = ScanCodeOf(PcKey::kChar);
  // The code is printed as an int because a uint8_t would be shown as a character.
  EXPECT_TRUE(c > 0x1C && (c < 0x36 || c > 0x3F) && (c < 0x62 || c > 0x6B)) << int(c);
}

}  // namespace
