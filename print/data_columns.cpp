#include "print/data_columns.h"

int ColumnsPerBlock(int printerWidth, int dataWidth) { return (printerWidth - 11) / (dataWidth + 1); }

Text HeaderName(const Text& name, int width) { return CutText(name, static_cast<size_t>(width)); }

Text FitAnswer(const Text& answer, int width) {
  if (static_cast<int>(answer.size()) <= width) return answer;
  // Byte `width` is the second half of a character: the whole character goes,
  // and "_" fills the column it leaves so the mark still stands at the edge.
  if (ByteClass(answer, width) == 2) return answer.substr(0, static_cast<size_t>(width - 2)) + "_<";
  return answer.substr(0, static_cast<size_t>(width - 1)) + "<";
}

Text PadRight(const Text& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text;
  return text + Text(static_cast<size_t>(width) - text.size(), ' ');
}
