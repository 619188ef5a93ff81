// ReadRecordView against ReadRecord and against a byte-by-byte reading of the
// line rules, over lines that do not look like records: the views and the chains
// must give the same items, length and status whether NAME.ANS is mapped or read
// through windows of any size, and whatever the store writes in between.
#include <random>

#include "core/record_io.h"
#include "core/record_store.h"
#include "data_files_fixture.h"

namespace {

struct Expected {
  int status = 0;
  int32_t length = 0;
  int itemsRead = 0;
  std::vector<Text> items;   // slots 1..n + 1 at [1..n + 1]
  bool ended = false;        // the line ends before the end of the file
};

// The rules of a record line, one byte at a time: what the store must give. A
// separator that can be the second byte of a double-byte character (40-7E,
// 80-FC) divides only where a character starts: the byte after a lead byte
// (81-9F, E0-FC) belongs to it, unless it is CR, which always ends the line.
Expected ReadByRule(const std::string& ans, int64_t offset, int n, char sep) {
  const uint8_t s = static_cast<uint8_t>(sep);
  const bool byChars = (s >= 0x40 && s <= 0x7E) || (s >= 0x80 && s <= 0xFC);
  auto lead = [](char c) {
    const uint8_t b = static_cast<uint8_t>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  };
  Expected e;
  e.items.assign(static_cast<size_t>(n) + 2, "");
  if (offset < 0 || (offset > 0 && (offset - 1 >= static_cast<int64_t>(ans.size()) || ans[offset - 1] != '\n'))) {
    e.status = 1;
    return e;
  }
  const bool crSep = sep == '\r';
  int slot = 1;
  Text item;
  bool prevCr = false;
  bool second = false;   // this byte is the second one of a character
  for (size_t pos = static_cast<size_t>(offset); pos < ans.size(); ++pos) {
    char c = ans[pos];
    if (crSep && c == '\n' && prevCr) {
      e.ended = true;
      break;
    }
    ++e.length;
    prevCr = c == '\r';
    if (slot > n + 1) {
      if (!crSep && c == '\r') {
        e.ended = true;
        break;
      }
      continue;
    }
    if (second && c != '\r') {
      second = false;
      item += c;
      continue;
    }
    second = false;
    if (c == sep || c == '\r') {
      e.items[slot++] = CutText(item, 255);
      item.clear();
      if (c == '\r' && !crSep) {
        e.ended = true;
        break;
      }
      continue;
    }
    item += c;
    second = byChars && lead(c);
  }
  e.itemsRead = std::min(slot - 1, n + 1);
  return e;
}

class RecordViewTest : public DataFilesTest {
 protected:
  void TearDown() override {
    SetAnswerReadWindow(0);
    DataFilesTest::TearDown();
  }

  // Every pointer of `pointers` read through the view and through ReadRecord, in
  // one open store, each compared with the rules.
  void ReadAllBothWays(const std::string& ans, const std::vector<int32_t>& pointers, int n, char sep,
                       const std::string& label) {
    bool ok;
    OpenRecordStore(ok);
    ASSERT_TRUE(ok) << label;
    RecordView view;
    // The snapshot for the scans on other threads: mapped files only.
    RecordSnapshot snapshot;
    const bool mapped = TakeRecordSnapshot(n, static_cast<uint8_t>(sep), snapshot);
    EXPECT_EQ(mapped, label.find("window 0") != std::string::npos) << label;
    for (size_t k = 0; k < pointers.size(); ++k) {
      const int32_t id = static_cast<int32_t>(k + 1);
      Expected e = ReadByRule(ans, pointers[k], n, sep);
      std::string where = label + " record " + std::to_string(id) + " at " + std::to_string(pointers[k]);
      int32_t length = -1;
      int status = -1;
      ReadRecordView(id, view, length, status);
      ASSERT_EQ(status, e.status) << where;
      EXPECT_EQ(length, e.length) << where;
      EXPECT_EQ(view.itemsRead, e.itemsRead) << where;
      for (int i = 1; i <= n + 1; ++i) ASSERT_EQ(Text(view.item[i]), e.items[i]) << where << " item " << i;

      // A reader of the first items only: those the same, the line measured whole.
      for (int wanted : {0, 2}) {
        const std::string_view untouched = "untouched";
        view.item[wanted + 1] = untouched;
        ReadRecordView(id, view, wanted, length, status);
        ASSERT_EQ(status, e.status) << where << " wanted " << wanted;
        EXPECT_EQ(length, e.length) << where << " wanted " << wanted;
        EXPECT_EQ(view.itemsRead, std::min(e.itemsRead, wanted)) << where << " wanted " << wanted;
        for (int i = 1; i <= wanted && i <= n + 1; ++i)
          ASSERT_EQ(Text(view.item[i]), e.items[i]) << where << " wanted item " << i;
        if (wanted + 1 <= n + 1) {
          EXPECT_EQ(view.item[wanted + 1].data(), untouched.data()) << where << " wanted " << wanted;
        }
      }

      // From the snapshot: the same, or left to the store, which it may be only
      // for a status to report or a line without its end.
      for (int wanted : {n + 1, 1}) {
        if (!mapped) break;
        RecordView other;
        int32_t otherLength = -1;
        if (ReadSnapshotLine(snapshot, id, wanted, other, otherLength)) {
          ASSERT_EQ(e.status, 0) << where << " snapshot";
          EXPECT_EQ(otherLength, e.length) << where << " snapshot";
          EXPECT_EQ(other.itemsRead, std::min(e.itemsRead, wanted)) << where << " snapshot";
          for (int i = 1; i <= wanted; ++i) ASSERT_EQ(Text(other.item[i]), e.items[i]) << where << " snapshot item " << i;
        } else {
          EXPECT_TRUE(e.status != 0 || !e.ended) << where << " left to the store by the snapshot";
        }
      }

      SetItems({"stale", "stale", "stale", "stale"});   // what the last record left must go
      ReadRecord(RecordBuffer, id, length, status);
      ASSERT_EQ(status, e.status) << where;
      EXPECT_EQ(length, e.length) << where;
      for (int i = 1; i <= n + 1; ++i) ASSERT_EQ(Item(i), e.items[i]) << where << " chain " << i;
    }
    CloseRecordStore();
  }
};

// A file of lines that break the pattern, each pointed to, plus pointers into the
// middle of lines, beyond the end and below 0; the last line has no line end.
TEST_F(RecordViewTest, TrickyLinesAgreeWithTheRulesMappedAndThroughAnyWindow) {
  const std::string longItem = std::string(254, 'y') + "\x82\xA0" + "tail";   // a character across byte 255
  const std::string leadAt255 = std::string(253, 'z') + "\x82\xA0\x82\xA0";  // 255th byte is a lead byte
  struct Layout { char sep; std::vector<std::string> lines; };
  const Layout layouts[] = {
      {',',
       {"a,b,c,*****\r\n", "\r\n", "x\r\n", "a,b,c,d,e,f,g\r\n", "a\nb,\n,c,*\r\n", ",,,\r\n", "1,2\r3,4\r\n",
        longItem + "," + leadAt255 + ",c,*\r\n", std::string(300, 'q') + "\r\n", "\xBA\xDE\xD0\x24" "dead,line,*\r\n",
        "a,b,c,d" + std::string(400, ',') + "\r\n", "torn,last,li"}},
      // ポ is 83 7C: its second byte is the separator. A lead byte before the CR
      // or at the very end of an item, a separator that follows a lone lead byte.
      {'|',
       {"ポイント|テスト|*****\r\n", "\x83|" "|b|*\r\n", "ab\x83\r\n", "|||\r\n", "ﾎﾟ|ポ|ポ\x83" "\r\n",
        longItem + "|" + std::string(254, 'y') + "ポ|c|\r\n", "ポ|ポ|ポ|ポ|ポ\r\n", "torn|ポ\x83"}},
      {'\r',
       {"x\ry\r*****\r\n", "a\nb\r\r\n", "z\r\n", "a\rb\r*\rextra\rmore\r\n", "\n\r\n", "\r\r\r\r\r\n", "p\rq\n\rr\r\n",
        longItem + "\r" + leadAt255 + "\r*\r\n", "no\rend\r"}},
  };
  for (const Layout& layout : layouts) {
    UseDesign(3, layout.sep);
    std::string ans;
    std::vector<int32_t> pointers;
    for (const std::string& line : layout.lines) {
      pointers.push_back(static_cast<int32_t>(ans.size()));
      ans += line;
    }
    const int32_t size = static_cast<int32_t>(ans.size());
    for (int32_t p : {5, 13, size, size + 40, -3, 0}) pointers.push_back(p);
    Put("Q.ANS", ans);
    std::string ptr;
    for (int32_t p : pointers) ptr += Pointers({p});
    Put("Q.PTR", ptr);
    for (size_t window : {0, 1, 2, 3, 7, 16, 17, 64, 300, 4096}) {
      SetAnswerReadWindow(window);
      ReadAllBothWays(ans, pointers, 3, layout.sep,
                      std::string(layout.sep == '\r' ? "CR" : Text(1, layout.sep)) + " window " + std::to_string(window));
    }
  }
}

// Lines made at random from the bytes that matter (separator, CR, LF, lead
// bytes, plain bytes), some long, some without their line end, read under designs
// of 0, 1, 3 and 12 items, with separators that can and cannot be the second
// byte of a character.
TEST_F(RecordViewTest, RandomLinesAgreeWithTheRules) {
  std::mt19937 random(20240601);
  for (char sep : {',', '\r', '*', '|', '\x82'}) {
    for (int n : {0, 1, 3, 12}) {
      UseDesign(n, sep);
      const std::string alphabet = std::string("ab\r\n\x82\x9F*\x83") + sep + sep + sep;
      std::string ans;
      std::vector<int32_t> pointers;
      for (int line = 0; line < 150; ++line) {
        pointers.push_back(static_cast<int32_t>(ans.size()));
        int length = static_cast<int>(random() % (random() % 8 == 0 ? 700 : 40));
        for (int k = 0; k < length; ++k) ans += alphabet[random() % alphabet.size()];
        if (random() % 10) ans += "\r\n";
      }
      for (int k = 0; k < 60; ++k) pointers.push_back(static_cast<int32_t>(random() % (ans.size() + 2)));
      Put("Q.ANS", ans);
      std::string ptr;
      for (int32_t p : pointers) ptr += Pointers({p});
      Put("Q.PTR", ptr);
      for (size_t window : {0, 5, 256}) {
        SetAnswerReadWindow(window);
        ReadAllBothWays(ans, pointers, n, sep,
                        "sep " + std::to_string(static_cast<int>(sep)) + " items " + std::to_string(n) + " window " +
                            std::to_string(window));
      }
    }
  }
}

// Writes through the open store show in the next view, mapped or not: a rewrite
// in place, a record moved to the end (beyond what was mapped), and a torn last
// line that the next append completes.
TEST_F(RecordViewTest, ViewsFollowTheWritesOfTheOpenStore) {
  for (size_t window : {0, 4, 4096}) {
    SetAnswerReadWindow(window);
    UseDesign(2);
    Put("Q.ANS", "a,b,*****\r\ncc,dd,*****\r\ntorn,li");
    Put("Q.PTR", Pointers({0, 11, 24}));
    const std::string label = "window " + std::to_string(window);
    bool ok;
    OpenRecordStore(ok);
    ASSERT_TRUE(ok);
    RecordView view;
    int32_t length;
    int status;
    ReadRecordView(3, view, length, status);
    ASSERT_EQ(status, 0) << label;
    EXPECT_EQ(view.itemsRead, 1) << label;   // "li" has no end: dropped
    EXPECT_EQ(Text(view.item[1]), "torn") << label;
    ReadRecordView(2, view, length, status);
    ASSERT_EQ(length, 12) << label;

    SetItems({"x", "y"});
    WriteRecord(RecordBuffer, 2, length, ok);   // in place
    ASSERT_TRUE(ok) << label;
    ReadRecordView(2, view, length, status);
    EXPECT_EQ(Text(view.item[1]) + "|" + Text(view.item[2]) + "|" + Text(view.item[3]), "x|y|*******") << label;

    ReadRecordView(1, view, length, status);
    SetItems({"longer than before", "b"});
    WriteRecord(RecordBuffer, 1, length, ok);   // appended after CR LF ends the torn line
    ASSERT_TRUE(ok) << label;
    // The torn line first: what was read of it stands at the old end of the file,
    // its CR beyond.
    ReadRecordView(3, view, length, status);
    EXPECT_EQ(view.itemsRead, 2) << label;
    EXPECT_EQ(Text(view.item[1]) + "|" + Text(view.item[2]), "torn|li") << label;
    EXPECT_EQ(length, 8) << label;
    ReadRecordView(1, view, length, status);
    ASSERT_EQ(status, 0) << label;
    EXPECT_EQ(Text(view.item[1]), "longer than before") << label;
    EXPECT_EQ(length, 27) << label;
    CloseRecordStore();
    EXPECT_EQ(Get("Q.ANS"), "\xBA\xDE\xD0\x24*****\r\nx,y,*******\r\ntorn,li\r\nlonger than before,b,*****\r\n") << label;
  }
}

}  // namespace
