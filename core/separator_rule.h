// How the separator of an answer file meets the Shift-JIS text of its items.
//
// A separator that can be the second byte of a double-byte character (0x40-0x7E
// and 0x80-0xFC: "|", "@", letters, half-width katakana) turns up inside
// characters: ポ is 83 7C. No such separator can be chosen any more, but a set may
// already have one. For it every reader of a record line takes the separator only
// where a character starts (the byte after a lead byte belongs to the lead byte,
// except CR, which always ends the line), and every writer keeps the items so
// that they read back as they were written. Any other separator is compared byte
// by byte, as it always was: where the separator cannot be a second byte the two
// readings agree, and the readers keep their fast scans.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sjis.h"
#include "ui/text_ops.h"

// True when the separator has to be told from the second bytes of characters.
inline bool SeparatorInCharacters(uint8_t separator) { return sjis::CanBeTrail(separator); }

// True when the byte may not be chosen as the separator: one that can be the
// second byte of a character, and 0x1A, which removing end marks deletes. Every
// other byte below 0x40, and 0x7F, may (, TAB ; blank CR : / ! digits ...).
bool SeparatorRefused(uint8_t b);
// What the user is told when a separator is refused: the safe choices.
Text SeparatorRefusedText();

// Takes the bytes of a value one by one, from its first byte on, with `second`
// false at the start: true when b would divide items there (the separator where
// a character starts, or anywhere for a separator compared byte by byte). A
// caller that puts something else in place of such a byte starts the next
// character after it.
bool DividesItems(uint8_t separator, uint8_t b, bool& second);
// True when the text holds a byte that would divide items.
bool HoldsSeparator(std::string_view text, uint8_t separator);
// The value with every byte that would divide items replaced by
// SeparatorStandIn, cut to 255 bytes without splitting a character where the
// stand-ins made it longer; replaced tells whether there was any.
Text ReplaceSeparators(const Text& value, uint8_t separator, bool& replaced);

// Appends an item and the separator to a record line. Where the separator can be
// a second byte, an item ending in a lone lead byte (a character cut off by
// another program) gets a blank after it; the lead byte would otherwise take the
// separator for its second byte and the item would swallow the next one.
void AppendItem(std::string& line, std::string_view item, uint8_t separator);
