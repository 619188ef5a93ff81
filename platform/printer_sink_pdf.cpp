// The PDF sink: the decoded pages laid out on A4 sheets in a fixed grid of
// columns (a double-byte character two of them), drawn with cairo and a Japanese
// font (IPAGothic of Debian's fonts-ipafont-gothic, or another CJK font), which
// is embedded. Built only where cairo is; the text sink needs nothing.
#include "platform/printer_sink.h"

#if TAVRO_HAVE_CAIRO

#include <cairo-pdf.h>
#include <cairo.h>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>

#include "platform/printer_sink_decoder.h"
#include "platform/sjis.h"

namespace {

constexpr double kA4Short = 595.28, kA4Long = 841.89;  // points
constexpr double kMargin = 36;
// Fixed-pitch Japanese fonts of Debian, best first; the first that has kanji wins.
constexpr const char* kFontFamilies[] = {"IPAGothic", "IPAexGothic", "Noto Sans Mono CJK JP",
                                         "VL Gothic", "TakaoGothic", "Noto Sans CJK JP"};

// Whether the font in use draws a kanji (fontconfig hands out some other font
// for a family it does not have).
bool DrawsKanji(cairo_t* cr) {
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const char* kanji = reinterpret_cast<const char*>(u8"亜");
  cairo_status_t st = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, kanji, -1, &glyphs,
                                                       &count, nullptr, nullptr, nullptr);
  bool ok = st == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
  cairo_glyph_free(glyphs);
  return ok;
}

class PdfSink : public PrinterSink, private PrintPageWriter {
 public:
  PdfSink(std::string path, const PrinterCodes& codes) : path_(std::move(path)), decoder_(codes, *this) {
    columns_ = std::clamp(codes.printWidth, 40, 240);
    // Wide printouts (a 136-column carriage) go across the sheet.
    landscape_ = columns_ > 100;
    width_ = landscape_ ? kA4Long : kA4Short;
    height_ = landscape_ ? kA4Short : kA4Long;
    cell_ = (width_ - 2 * kMargin) / columns_;
    fontSize_ = 2 * cell_;  // a double-byte glyph is one em wide
    pitch_ = fontSize_ * 1.25;
    rows_ = std::max(1, static_cast<int>((height_ - 2 * kMargin) / pitch_));
  }
  ~PdfSink() override {
    EndOutput();
    Close();
  }

  bool Open(std::string* why) {
    partPath_ = path_ + ".part";
    surface_ = cairo_pdf_surface_create(partPath_.c_str(), width_, height_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      if (why) *why = path_ + ": " + cairo_status_to_string(cairo_surface_status(surface_));
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
      return false;
    }
    cr_ = cairo_create(surface_);
    // Without any Japanese font the printout still comes out, its kanji as
    // empty boxes; the README names the font package.
    for (const char* family : kFontFamilies) {
      cairo_select_font_face(cr_, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr_, fontSize_);
      if (DrawsKanji(cr_)) break;
      cairo_select_font_face(cr_, kFontFamilies[0], CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    }
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    ascent_ = fe.ascent;
    return true;
  }

  size_t Write(const char* data, size_t n) override {
    decoder_.Feed(data, n);
    return n;
  }
  void WaitWritable(int timeoutMs) override { poll(nullptr, 0, timeoutMs); }

  // The file appears under its name only when it is complete; a printout with
  // nothing on it leaves the last one in place.
  void EndOutput() override {
    if (ended_) return;
    ended_ = true;
    decoder_.Finish();
    if (row_ > 0) ShowPage();
    bool wrote = pages_ > 0;
    Close();
    if (wrote && ok_) rename(partPath_.c_str(), path_.c_str());
    else unlink(partPath_.c_str());
  }

 private:
  void Line(const PrintLine& line) override {
    // A line longer than the sheet goes on in the next row, as the carriage
    // would, rather than off the paper.
    size_t start = 0;
    do {
      if (row_ >= rows_) ShowPage();
      size_t end = std::min(line.size(), start + static_cast<size_t>(columns_));
      if (end < line.size() && end > start && line[end].rightHalf) --end;  // keep a character whole
      DrawCells(line, start, end);
      ++row_;
      start = end;
    } while (start < line.size());
  }
  void PageEnd() override { ShowPage(); }

  void DrawCells(const PrintLine& line, size_t from, size_t to) {
    double y = kMargin + row_ * pitch_ + ascent_;
    std::string glyph;
    for (size_t c = from; c < to; ++c) {
      const PrintCell& cell = line[c];
      if (cell.rightHalf || cell.ch == 0 || cell.ch == U' ') continue;
      glyph.clear();
      sjis::AppendUtf8(glyph, cell.ch);
      cairo_move_to(cr_, kMargin + (c - from) * cell_, y);
      cairo_show_text(cr_, glyph.c_str());
    }
  }

  void ShowPage() {
    if (!cr_) return;
    cairo_show_page(cr_);
    ++pages_;
    row_ = 0;
  }

  void Close() {
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) {
      cairo_surface_finish(surface_);
      ok_ = ok_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface_);
    }
    surface_ = nullptr;
  }

  std::string path_, partPath_;
  PrintDecoder decoder_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int columns_ = 96, rows_ = 1, row_ = 0, pages_ = 0;
  bool landscape_ = false, ended_ = false, ok_ = true;
  double width_ = 0, height_ = 0, cell_ = 0, fontSize_ = 0, pitch_ = 0, ascent_ = 0;
};

}  // namespace

bool PdfSinkAvailable() { return true; }

std::unique_ptr<PrinterSink> OpenPdfSink(const std::string& path, const PrinterCodes& codes, std::string* why) {
  auto sink = std::make_unique<PdfSink>(path, codes);
  if (!sink->Open(why)) return nullptr;
  return sink;
}

#else

bool PdfSinkAvailable() { return false; }

std::unique_ptr<PrinterSink> OpenPdfSink(const std::string&, const PrinterCodes&, std::string* why) {
  if (why) *why = "this tavro was built without PDF printing (cairo)";
  return nullptr;
}

#endif
