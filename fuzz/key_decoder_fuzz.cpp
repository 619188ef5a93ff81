// The terminal key decoder: any bytes a terminal (or a line noise, a paste, a
// program writing to the tty) may send. Besides the sanitizers' checks, a key
// must decode the same however the bytes are cut into reads: ssh and slow lines
// hand sequences over in pieces. The answers to the start-up probe are taken out
// of the same bytes first: what is left never grows.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"
#include "platform/sjis.h"
#include "platform/terminal_replies.h"

namespace {

void CheckKeys(const DecodedInput& in) {
  for (const KeyPress& k : in.keys) {
    if (k.key != PcKey::kChar) {
      if (!k.text.empty()) std::abort();
      continue;
    }
    // One character: a single byte, or a lead byte and its trail byte.
    if (k.text.empty() || k.text.size() > 2) std::abort();
    if (k.text.size() == 2 && !sjis::IsLead(static_cast<uint8_t>(k.text[0]))) std::abort();
    if (k.text.size() == 1 && sjis::IsLead(static_cast<uint8_t>(k.text[0]))) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::string rest = bytes;
  TerminalReplies replies;
  TakeTerminalReplies(rest, replies);
  if (rest.size() > bytes.size()) std::abort();
  PlanGraphics(GraphicsChoice::kAuto, replies, 0, 0, 80, 25);

  KeyDecoder whole;
  DecodedInput a;
  whole.Feed(bytes, a);
  whole.Timeout(a);
  CheckKeys(a);

  KeyDecoder pieces;
  DecodedInput b;
  for (char c : bytes) pieces.Feed(std::string(1, c), b);
  pieces.Timeout(b);
  if (a.keys != b.keys || a.refused != b.refused) {
    std::fprintf(stderr, "decoded %zu keys (%d refused) in one read, %zu (%d refused) byte by byte\n",
                 a.keys.size(), a.refused, b.keys.size(), b.refused);
    std::abort();
  }

  // A timeout after every read, as a terminal that pauses: no crash, sane keys.
  KeyDecoder slow;
  DecodedInput c;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    slow.Feed(bytes.substr(i, 3), c);
    if (bytes[i] & 1) slow.Timeout(c);
  }
  slow.Timeout(c);
  CheckKeys(c);
  return 0;
}
