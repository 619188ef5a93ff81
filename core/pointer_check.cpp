#include "core/pointer_check.h"

#include <cstring>
#include <string>

#include "core/pointer_entry.h"
#include "core/record_io.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"

namespace {

// The bytes of NAME.ANS where a pointer leads: mapped where the system allows
// it, read byte by byte otherwise.
struct AnswerBytes {
  DosFile file;
  DosFileMap map;
  int64_t size = 0;
  int error = 0;

  int Open(const Text& path) {
    if (!FileExists(path)) return 0;
    if (int err = DosOpen(path, kDosRead, file)) return err;
    size = DosFileSize(file);
    if (DosMapFile(file, map) != 0) map = DosFileMap();
    return 0;
  }
  // The byte at pos, -1 when it cannot be read.
  int At(int64_t pos) {
    if (map.bytes && pos < map.length) return static_cast<unsigned char>(map.bytes[pos]);
    if (DosSeek(file, pos) != 0) return -1;
    int c = DosGetByte(file);
    if (c < 0 && file.lastError) error = file.lastError;
    return c;
  }
};

// True when some line of NAME.ANS is a record to the pointer rebuild: every line
// that does not start with the garbage mark, a last line without CR LF included.
bool HoldsRecordLine(AnswerBytes& ans) {
  const size_t mark = std::strlen(kGarbageMark);
  bool lineStart = true;
  int previous = -1;
  for (int64_t pos = 0; pos < ans.size; ++pos) {
    int c = ans.At(pos);
    if (c < 0) return false;
    if (lineStart) {
      bool garbage = pos + static_cast<int64_t>(mark) <= ans.size;
      for (size_t k = 0; garbage && k < mark; ++k) garbage = ans.At(pos + static_cast<int64_t>(k)) == static_cast<unsigned char>(kGarbageMark[k]);
      if (!garbage) return true;
      lineStart = false;
    }
    if (previous == '\r' && c == '\n') lineStart = true;
    previous = c;
  }
  return false;
}

}  // namespace

PointerCheckResult CheckPointers(const Text& answerPath, const Text& pointerPath) {
  PointerCheckResult result;
  auto fail = [&](PointerDamage d, int32_t id, int err = 0) {
    result.damage = d;
    result.recordId = id;
    result.dosError = err;
    return result;
  };
  // The table mapped where the system allows it (millions of entries then take
  // no memory of the program's own), read whole otherwise.
  std::string read;
  std::string_view table;
  DosFile pointers;
  DosFileMap map;
  if (FileExists(pointerPath)) {
    if (DosOpen(pointerPath, kDosRead, pointers) == 0 && DosMapFile(pointers, map) == 0 && map.bytes) {
      table = std::string_view(map.bytes, static_cast<size_t>(map.length));
    } else {
      if (int err = ReadWholeFile(pointerPath, read)) return fail(kPointersUnreadable, 0, err);
      table = read;
    }
  }
  if (table.size() % 4 != 0) return fail(kPointerFileCut, static_cast<int32_t>(table.size() / 4 + 1));
  AnswerBytes ans;
  if (int err = ans.Open(answerPath)) return fail(kPointersUnreadable, 0, err);
  if (table.empty()) {
    if (HoldsRecordLine(ans)) return fail(kPointersMissingLines, 0);
    return ans.error ? fail(kPointersUnreadable, 0, ans.error) : result;
  }
  const int32_t entries = static_cast<int32_t>(table.size() / 4);
  for (int32_t i = 0; i < entries; ++i) {
    const int32_t offset = DecodePointerEntry(table.data() + static_cast<size_t>(i) * kPointerEntryBytes);
    if (offset < 0 || offset >= ans.size) return fail(kPointerOutside, i + 1);
    if (offset > 0 && ans.At(offset - 1) != '\n') {
      if (ans.error) return fail(kPointersUnreadable, i + 1, ans.error);
      return fail(kPointerInsideLine, i + 1);
    }
  }
  return result;
}
