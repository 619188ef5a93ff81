// The PDF sink: the decoded pages laid out on A4 sheets in a fixed grid of
// columns (a double-byte character two of them), drawn with cairo and a Japanese
// font (IPAGothic of Debian's fonts-ipafont-gothic, or another CJK font), which
// is embedded. ASCII is drawn with a Latin monospaced font (DejaVu Sans Mono of
// fonts-dejavu-core): in a Japanese font the backslash of a DOS path may be a
// yen sign, and the half-width "<" that marks a cut answer reads as く. Built
// only where cairo is; the text sink needs nothing.
#include "platform/printer_sink.h"

#if TAVRO_HAVE_CAIRO

#include <cairo-pdf.h>
#include <cairo.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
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
// Monospaced Latin fonts for ASCII, best first.
constexpr const char* kLatinFamilies[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono"};

// Whether the font in use draws the character (fontconfig hands out some other
// font for a family it does not have).
bool Draws(cairo_t* cr, const char* utf8) {
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_status_t st = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, utf8, -1, &glyphs,
                                                       &count, nullptr, nullptr, nullptr);
  bool ok = st == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
  cairo_glyph_free(glyphs);
  return ok;
}

// Whether the font in use gives "i" and "M" the same advance. fontconfig hands
// out its default (proportional) font for a family it lacks.
bool Monospaced(cairo_t* cr) {
  cairo_text_extents_t i, m;
  cairo_text_extents(cr, "i", &i);
  cairo_text_extents(cr, "M", &m);
  return m.x_advance > 0 && i.x_advance == m.x_advance;
}

bool IsAscii(char32_t c) { return c > 0x20 && c < 0x7F; }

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

  bool Open(std::string* why, int* error) {
    partPath_ = path_ + ".part";
    // cairo says no more than "write error" of a folder that is not there: the
    // file is made here first, so that the reason is the system's.
    int fd = open(partPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (why) *why = strerror(errno);
      if (error) *error = errno;
      return false;
    }
    close(fd);
    surface_ = cairo_pdf_surface_create(partPath_.c_str(), width_, height_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      if (why) *why = cairo_status_to_string(cairo_surface_status(surface_));
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
      unlink(partPath_.c_str());
      return false;
    }
    cr_ = cairo_create(surface_);
    // Without any Japanese font the printout still comes out, its kanji as
    // empty boxes; the README names the font package.
    japanese_ = PickFace(kFontFamilies, reinterpret_cast<const char*>(u8"亜"), false);
    latin_ = PickFace(kLatinFamilies, "\\", true);
    cairo_set_font_face(cr_, japanese_);
    cairo_set_font_size(cr_, fontSize_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    ascent_ = fe.ascent;
    // The Latin glyphs are narrowed to one column: a monospaced font is wider
    // than half its height.
    cairo_set_font_face(cr_, latin_);
    cairo_set_font_size(cr_, fontSize_);
    cairo_text_extents_t te;
    cairo_text_extents(cr_, "M", &te);
    latinMatrix_ = {fontSize_, 0, 0, fontSize_, 0, 0};
    if (te.x_advance > 0) latinMatrix_.xx = fontSize_ * cell_ / te.x_advance;
    cairo_set_font_face(cr_, japanese_);
    cairo_set_font_size(cr_, fontSize_);
    latinInUse_ = false;
    return true;
  }

  size_t Write(const char* data, size_t n) override {
    decoder_.Feed(data, n);
    return n;
  }
  void SetRunningHeading(const std::string& line) override { heading_ = PrintLineOfText(line); }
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
  // The first face of the list that draws the probe (and is monospaced, when
  // asked); else the first of the list, whatever fontconfig makes of it.
  template <size_t N>
  cairo_font_face_t* PickFace(const char* const (&families)[N], const char* probe, bool monospaced) {
    for (const char* family : families) {
      cairo_select_font_face(cr_, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr_, fontSize_);
      if (Draws(cr_, probe) && (!monospaced || Monospaced(cr_)))
        return cairo_font_face_reference(cairo_get_font_face(cr_));
    }
    cairo_select_font_face(cr_, families[0], CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    return cairo_font_face_reference(cairo_get_font_face(cr_));
  }

  void Line(const PrintLine& line) override {
    // A line longer than the sheet goes on in the next row, as the carriage
    // would, rather than off the paper.
    size_t start = 0;
    do {
      if (row_ >= rows_) ShowPage();
      if (row_ == 0) DrawHeading();
      start = DrawRow(line, start);
    } while (start < line.size());
  }
  void PageEnd() override { ShowPage(); }

  // One row of the sheet from cell `start` on; returns where the next row starts.
  size_t DrawRow(const PrintLine& line, size_t start) {
    size_t end = std::min(line.size(), start + static_cast<size_t>(columns_));
    if (end < line.size() && end > start && line[end].rightHalf) --end;  // keep a character whole
    DrawCells(line, start, end);
    ++row_;
    return end;
  }

  // A page that begins inside a data printout's block shows the block's column
  // heading first, so every sheet can be read by itself.
  void DrawHeading() {
    if (heading_.empty()) return;
    const size_t headingRows = (heading_.size() + columns_ - 1) / columns_;
    if (static_cast<int>(headingRows) >= rows_) return;  // it would leave no room for the lines
    for (size_t start = 0; start < heading_.size();) start = DrawRow(heading_, start);
  }

  void DrawCells(const PrintLine& line, size_t from, size_t to) {
    double y = kMargin + row_ * pitch_ + ascent_;
    std::string glyph;
    for (size_t c = from; c < to; ++c) {
      const PrintCell& cell = line[c];
      if (cell.rightHalf || cell.ch == 0 || cell.ch == U' ') continue;
      UseLatin(IsAscii(cell.ch));
      glyph.clear();
      sjis::AppendUtf8(glyph, cell.ch);
      cairo_move_to(cr_, kMargin + (c - from) * cell_, y);
      cairo_show_text(cr_, glyph.c_str());
    }
  }

  void UseLatin(bool latin) {
    if (latin == latinInUse_) return;
    latinInUse_ = latin;
    cairo_set_font_face(cr_, latin ? latin_ : japanese_);
    if (latin) cairo_set_font_matrix(cr_, &latinMatrix_);
    else cairo_set_font_size(cr_, fontSize_);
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
    if (japanese_) cairo_font_face_destroy(japanese_);
    if (latin_) cairo_font_face_destroy(latin_);
    japanese_ = latin_ = nullptr;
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
  cairo_font_face_t* japanese_ = nullptr;
  cairo_font_face_t* latin_ = nullptr;
  cairo_matrix_t latinMatrix_ = {};
  bool latinInUse_ = false;
  PrintLine heading_;
  int columns_ = 96, rows_ = 1, row_ = 0, pages_ = 0;
  bool landscape_ = false, ended_ = false, ok_ = true;
  double width_ = 0, height_ = 0, cell_ = 0, fontSize_ = 0, pitch_ = 0, ascent_ = 0;
};

}  // namespace

bool PdfSinkAvailable() { return true; }

std::unique_ptr<PrinterSink> OpenPdfSink(const std::string& path, const PrinterCodes& codes, std::string* why,
                                         int* error) {
  auto sink = std::make_unique<PdfSink>(path, codes);
  if (!sink->Open(why, error)) return nullptr;
  return sink;
}

#else

bool PdfSinkAvailable() { return false; }

std::unique_ptr<PrinterSink> OpenPdfSink(const std::string&, const PrinterCodes&, std::string* why, int*) {
  if (why) *why = "this tavro was built without PDF printing (cairo)";
  return nullptr;
}

#endif
