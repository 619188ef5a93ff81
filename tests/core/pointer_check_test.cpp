/*
 * Runs CheckPointers over small pairs of answer and pointer files, and compares the kind of damage
 * and the record number it reports. Each row of the table holds the raw bytes of both files, which
 * the loop writes out before the call. A sound pointer is 0 or stands right after a CR LF, inside
 * the file.
 */
#include "core/pointer_check.h"

#include "data_files_fixture.h"

namespace {

using PointerCheckTest = DataFilesTest;

const std::string kMark = "\xBA\xDE\xD0\x24";  // the garbage mark

TEST_F(PointerCheckTest, DamageThatAWholeSetRewriteWouldBakeIn) {
  // Two lines of 11 bytes each: records start at 0 and 11, and 22 is already the end of the file.
  const std::string lines = "a,1,*****\r\nb,2,*****\r\n";
  struct Case {
    const char* what;
    std::string ans, ptr;
    PointerDamage damage;
    // The entry at fault, counted from 1, or 0 when no single entry is to blame; an incomplete
    // entry after two whole ones is number 3.
    int32_t id;
  } cases[] = {
      {"sound", lines, Pointers({0, 11}), kPointersSound, 0},
      {"records out of order, one given twice", lines, Pointers({11, 0, 11}), kPointersSound, 0},
      {"no files at all", "", "", kPointersSound, 0},
      {"two bytes after the last entry", lines, Pointers({0, 11}) + "\x07\x00", kPointerFileCut, 3},
      {"a pointer at the end of NAME.ANS", lines, Pointers({0, 22}), kPointerOutside, 2},
      {"a negative pointer", lines, Pointers({-4}), kPointerOutside, 1},
      {"a pointer into a line", lines, Pointers({0, 15}), kPointerInsideLine, 2},
      {"a pointer after a CR alone", "a\rb,*****\r\n", Pointers({2}), kPointerInsideLine, 1},
      {"an empty NAME.PTR beside records", lines, "", kPointersMissingLines, 0},
      {"an empty NAME.PTR beside an empty line", "\r\n", "", kPointersMissingLines, 0},
      {"an empty NAME.PTR beside a last line without CR LF", kMark + "x\r\ncut", "", kPointersMissingLines, 0},
      {"an empty NAME.PTR beside garbage only", kMark + "a,1,*****\r\n" + kMark + "\r\n", "", kPointersSound, 0},
      {"a short garbage mark is a record line", "\xBA\xDE\r\n", "", kPointersMissingLines, 0},
      // The sound table {0, 11} with its entries written high byte first.
      {"a table of the wrong byte order", lines, std::string("\0\0\0\0\0\0\0\x0B", 8), kPointerOutside, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files from the previous row are still there, so the row without files must remove them. If
    // only one string is empty, that file is written with no bytes.
    if (!c.ans.empty() || !c.ptr.empty()) {
      Put("Q.ANS", c.ans);
      Put("Q.PTR", c.ptr);
    } else {
      std::remove((dir + "/Q.ANS").c_str());
      std::remove((dir + "/Q.PTR").c_str());
    }
    PointerCheckResult r = CheckPointers("D:\\Q.ANS", "D:\\Q.PTR");
    EXPECT_EQ(r.damage, c.damage);
    EXPECT_EQ(r.recordId, c.id);
  }
}

}  // namespace
