/*
 * Marks a second keying with a small .VFY file beside its design; its existence alone is the test,
 * and the text is not read here.
 */
#include "maintain/verify_mark.h"

#include "core/file_ops.h"
#include "core/text_file.h"
#include "platform/dos_paths.h"

Text VerificationMarkPath(const Text& designPath) { return ReplaceExtension(designPath, ".VFY"); }

bool IsVerificationCopy(const Text& designPath) { return FileExists(VerificationMarkPath(designPath)); }

int MarkVerificationCopy(const Text& designPath, const Text& targetPath) {
  return WriteFileSafely(VerificationMarkPath(designPath), "TAVRO VERIFY\r\n" + FullPath(targetPath) + "\r\n");
}
