/*
 * Turns the counted cells of one cross tabulation set into finished tables, as lines of text and
 * lines of CSV. CrossTablesOf cuts the keys into segments, lets Position number the distinct
 * categories and gathers the counts by layer; AppendTable then sorts, totals and draws one layer
 * at a time through a Grid. These steps read numbers out of the segments, so they need keys that
 * LabelCellKeys has not yet rewritten: "3" sorts as a number, "3 label" would not. The numbers
 * given to categories stay fixed from the first cell to the last table.
 */
#include "tabulate/cross_tables.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/definition.h"
#include "tabulate/chi_square.h"
#include "tabulate/number_rule.h"
#include "tabulate/percentages.h"
#include "tabulate/result_labels.h"
#include "tabulate/result_listing.h"
#include "ui/settings.h"

namespace {

// Where a category sorts: classes below the base, then numbers by value, then
// other texts by their bytes, then 無効データ and 空のデータ last.
enum Group { kBelow = 0, kNumber = 1, kTextCode = 2, kInvalid = 3, kEmpty = 4 };

// number counts in the order only when group is kNumber. Two segments that differ only in blanks
// share one Category, so bytes is not always the text a cell was keyed with.
struct Category {
  Text shown;
  Group group = kTextCode;
  double number = 0;
  Text bytes;   // the segment, which orders texts and the codes that tie
};

// A strict order for std::sort. Equal numbers fall back to the bytes, so the codes "01" and "1",
// both of value 1, stay two categories and "01" comes first.
bool Before(const Category& a, const Category& b) {
  if (a.group != b.group) return a.group < b.group;
  if (a.group == kNumber && a.number != b.number) return a.number < b.number;
  return a.bytes < b.bytes;
}

Text WithoutMasks(const Text& segment) {
  Text t;
  for (char c : segment)
    if (c != kCellMask) t += c;
  return t;
}

Text MasksShown(const Text& segment) {
  Text t = segment;
  std::replace(t.begin(), t.end(), kCellMask, '*');
  return t;
}

// The category of a segment; canonical is the text that identifies it (every
// answer of blanks at a position is one 空のデータ).
Category CategoryOf(const CrossPosition& pos, const Text& segment, Text& canonical) {
  Category c;
  canonical = segment;
  c.bytes = segment;
  // The segments of this method are class labels already. The text before "～<" is the lower bound:
  // "10～<20" sorts as the number 10, so it follows "5～<10", which an order by bytes would put
  // after it. A label without a readable bound there goes to the front.
  if (pos.method == 4) {
    if (segment == "無効データ") c.group = kInvalid;
    else if (segment == "空のデータ") c.group = kEmpty;
    else if (size_t at = segment.find("～<"); at != Text::npos && ReadNumber(segment.substr(0, at), c.number)) c.group = kNumber;
    else c.group = kBelow;
    c.shown = segment;
    return c;
  }
  if (Trim(WithoutMasks(segment), false).empty()) {
    // With the identifying text emptied, blanks of different lengths or masks meet in one entry of
    // Position. The sorting bytes are emptied too, so they do not depend on which of those
    // segments came first.
    canonical.clear();
    c.bytes.clear();
    c.group = kEmpty;
    c.shown = "空のデータ";
    return c;
  }
  // Codes of method 2 are kept as texts even when they look like numbers, so "10" sorts before "9"
  // there. Elsewhere ReadNumber decides, and as it accepts no trailing blank, "7 " becomes a text
  // code behind all numbers.
  c.group = pos.method != 2 && ReadNumber(segment, c.number) ? kNumber : kTextCode;
  c.shown = LabelledSegment(pos, segment);
  return c;
}

// The categories of one key position in order of first appearance. The index in categories is the
// id that layers store, so the vector may only grow: sorting it or erasing from it would make the
// stored counts point at other categories.
struct Position {
  std::vector<Category> categories;
  std::map<Text, int> byCanonical;
  int Add(const CrossPosition& pos, const Text& segment) {
    Text canonical;
    Category c = CategoryOf(pos, segment, canonical);
    // emplace offers the next free index and leaves an entry already there alone. The category is
    // appended only when the entry is new, which keeps map and vector in step.
    auto [it, fresh] = byCanonical.emplace(canonical, static_cast<int>(categories.size()));
    if (fresh) categories.push_back(c);
    return it->second;
  }
};

// count is keyed by row id and column id, with column id 0 in a set of one position. A combination
// that never occurred has no entry.
struct Layer {
  std::vector<int> ids;                     // the categories of positions 3..K
  std::map<std::pair<int, int>, int64_t> count;
};

// Widths are in bytes; a longer text is returned whole, never cut.
Text RightAligned(const Text& text, size_t width) {
  return text.size() < width ? Text(width - text.size(), ' ') + text : text;
}

Text PaddedTo(const Text& text, size_t width) {
  return text.size() < width ? text + Text(width - text.size(), ' ') : text;
}

Text ItemTitle(int item) { return "項目 " + IntToText(item, 0) + ")" + GetChainText(Definition.itemNames[item]); }

Text Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Keeps six significant digits, so a very small p survives in the CSV: 0.0000012 gives 1.2e-06,
// where four fixed decimals would give 0.0000.
Text General(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// One table drawn: its headings and numbers, blank where a percentage is not defined.
struct Grid {
  std::vector<Text> heading;                 // column 0 of each line
  std::vector<std::vector<Text>> cells;      // the other columns
};

void AppendGrid(const Grid& g, CrossTableOutput& out) {
  size_t first = 0, columns = 0;
  for (size_t i = 0; i < g.heading.size(); ++i) {
    first = std::max(first, g.heading[i].size() + 1);
    columns = std::max(columns, g.cells[i].size());
  }
  // Each column is at least 7 wide and at least one more than its longest entry, which leaves a
  // blank between neighbours: "1234567" makes its column 8 wide.
  std::vector<size_t> width(columns, 7);
  for (const auto& row : g.cells)
    for (size_t j = 0; j < row.size(); ++j) width[j] = std::max(width[j], row[j].size() + 1);
  for (size_t i = 0; i < g.heading.size(); ++i) {
    Text line = PaddedTo(g.heading[i], first);
    Text csv = CsvQuoted(Trim(g.heading[i], false));
    for (size_t j = 0; j < g.cells[i].size(); ++j) {
      line += RightAligned(g.cells[i][j], width[j]);
      // Numbers bare, so that a spreadsheet takes them as numbers; headings quoted.
      csv += "," + (i == 0 ? CsvQuoted(g.cells[i][j]) : g.cells[i][j]);
    }
    out.text.push_back(Trim(line, true));
    out.csv.push_back(csv);
  }
}

void AppendNote(const Text& note, CrossTableOutput& out) {
  out.text.push_back(note);
  // An empty note is a separator and must stay an empty CSV line, not a quoted empty field.
  out.csv.push_back(note.empty() ? note : CsvQuoted(note));
}

// A table of one layer: rows of position 1, columns of position 2 (none for a set
// of one position, whose table is its column of totals).
void AppendTable(const CrossSet& set, const std::vector<Position>& positions, const Layer& layer,
                 CrossTableOutput& out, bool& excludedFromTest) {
  const bool twoWay = set.keyCount >= 2;
  // Rows and columns come from this layer's own cells, so a category seen only in other layers
  // takes no line here.
  std::vector<int> rows, cols;
  for (const auto& [rc, n] : layer.count) {
    if (std::find(rows.begin(), rows.end(), rc.first) == rows.end()) rows.push_back(rc.first);
    if (twoWay && std::find(cols.begin(), cols.end(), rc.second) == cols.end()) cols.push_back(rc.second);
  }
  const std::vector<Category>& rowCats = positions[1].categories;
  // A set of one position has no positions[2]. The row categories merely give the reference
  // something to bind to; cols is empty then, and nothing is read through it.
  const std::vector<Category>& colCats = twoWay ? positions[2].categories : rowCats;
  // Only the lists of ids are sorted; the categories themselves stay where the ids expect them.
  std::sort(rows.begin(), rows.end(), [&](int a, int b) { return Before(rowCats[a], rowCats[b]); });
  std::sort(cols.begin(), cols.end(), [&](int a, int b) { return Before(colCats[a], colCats[b]); });
  auto cell = [&](int r, int c) {
    auto it = layer.count.find({r, twoWay ? c : 0});
    return it == layer.count.end() ? int64_t{0} : it->second;
  };
  // Index nr (= rows.size()) and nc stand for the totals.
  const size_t nr = rows.size(), nc = twoWay ? cols.size() : 0;
  // The index of the totals is beyond the list and answers false, so the loops below can run
  // through the total line without a special case.
  auto rowEmpty = [&](size_t i) { return i < nr && rowCats[rows[i]].group == kEmpty; };
  auto colEmpty = [&](size_t j) { return j < nc && colCats[cols[j]].group == kEmpty; };
  std::vector<std::vector<int64_t>> n(nr + 1, std::vector<int64_t>(nc + 1, 0));
  for (size_t i = 0; i < nr; ++i) {
    for (size_t j = 0; j < nc; ++j) n[i][j] = cell(rows[i], cols[j]);
    if (!twoWay) n[i][0] = cell(rows[i], 0);
  }
  // Each total skips only the empty categories that it would add up. With counts 5 and 2 in a
  // normal row and 3 and 1 in the empty row, the second column being the empty one, the row totals
  // are 5 and 3, the column totals 5 and 2, and the table total is 5.
  for (size_t i = 0; i < nr; ++i)
    for (size_t j = 0; j < nc; ++j) {
      if (!colEmpty(j)) n[i][nc] += n[i][j];
      if (!rowEmpty(i)) n[nr][j] += n[i][j];
      if (!colEmpty(j) && !rowEmpty(i)) n[nr][nc] += n[i][j];
    }
  if (!twoWay)
    for (size_t i = 0; i < nr; ++i)
      if (!rowEmpty(i)) n[nr][0] += n[i][0];

  const bool percent = InstallSettings.percent;
  const Text kinds = twoWay ? InstallSettings.crossPercent : Text("T");
  Grid g;
  g.heading.push_back("ﾃﾞｰﾀ");
  g.cells.emplace_back();
  for (size_t j = 0; j < nc; ++j) g.cells[0].push_back(colCats[cols[j]].shown);
  g.cells[0].push_back(twoWay ? "計" : "ｶｳﾝﾄ");
  if (!twoWay && percent) g.cells[0].push_back("％");
  for (size_t i = 0; i <= nr; ++i) {
    g.heading.push_back(i < nr ? rowCats[rows[i]].shown : "計");
    g.cells.emplace_back();
    for (size_t j = 0; j <= nc; ++j) g.cells.back().push_back(std::to_string(n[i][j]));
    if (!percent) continue;
    if (!twoWay) {
      g.cells.back().push_back(rowEmpty(i) ? Text() : PercentText(n[i][0], n[nr][0]));
      continue;
    }
    // One line for each letter of the setting, in its order, under the line of counts. Letters
    // other than R and C give the share of the whole table.
    for (char kind : kinds) {
      g.heading.push_back(kind == 'R' ? "  行％" : kind == 'C' ? "  列％" : "  全体％");
      g.cells.emplace_back();
      for (size_t j = 0; j <= nc; ++j) {
        // A cell gets a percentage only if its total includes it. In a row of 5 answers and 2
        // empty ones the row total is 5: the 5 are 100 percent, and the 2 stay blank instead of
        // showing 40. The check on whole keeps a total of 0 from being a divisor.
        const bool defined = kind == 'R' ? !colEmpty(j) : kind == 'C' ? !rowEmpty(i) : !colEmpty(j) && !rowEmpty(i);
        const int64_t whole = kind == 'R' ? n[i][nc] : kind == 'C' ? n[nr][j] : n[nr][nc];
        g.cells.back().push_back(defined && whole > 0 ? PercentText(n[i][j], whole) : Text());
      }
      // A row of 空のデータ has no column or table percentages: no line of blanks.
      const auto& line = g.cells.back();
      if (std::all_of(line.begin(), line.end(), [](const Text& t) { return t.empty(); })) {
        g.cells.pop_back();
        g.heading.pop_back();
      }
    }
  }
  AppendGrid(g, out);

  if (!twoWay || !InstallSettings.chiSquare) return;
  // The test runs over the categories that are answers: not 無効データ, not 空のデータ.
  std::vector<std::vector<int64_t>> tested;
  std::vector<size_t> testedCols;
  for (size_t j = 0; j < nc; ++j) {
    // Relies on kInvalid and kEmpty being the last values of Group. The flag is only ever set, so
    // it collects over all the layers of a set.
    if (colCats[cols[j]].group >= kInvalid) excludedFromTest = true;
    else testedCols.push_back(j);
  }
  for (size_t i = 0; i < nr; ++i) {
    if (rowCats[rows[i]].group >= kInvalid) {
      excludedFromTest = true;
      continue;
    }
    // Only the inner counts go in; the totals at index nr and nc would be tested as further
    // categories.
    tested.emplace_back();
    for (size_t j : testedCols) tested.back().push_back(n[i][j]);
  }
  ChiSquareResult chi = PearsonChiSquare(tested);
  if (!chi.computed) {
    AppendNote("カイ二乗検定：行か列が 1 つしかないので計算できません。", out);
    return;
  }
  // Below 0.00005 four decimals would round to 0.0000, hence the bound. A p of 0.00007 still
  // prints as "= 0.0001".
  const Text p = chi.p < 0.00005 ? "< 0.0001" : "= " + Fixed(chi.p, 4);
  out.text.push_back("カイ二乗 = " + Fixed(chi.chi2, 3) + "  自由度 = " + std::to_string(chi.df) + "  p " + p +
                     "  期待度数 5 未満のセル = " + std::to_string(chi.lowExpected) + " / " +
                     std::to_string(chi.cells) + " (" + PercentText(chi.lowExpected, chi.cells) + "％)");
  out.csv.push_back(CsvQuoted("カイ二乗") + "," + Fixed(chi.chi2, 3));
  out.csv.push_back(CsvQuoted("自由度") + "," + std::to_string(chi.df));
  out.csv.push_back(CsvQuoted("p値") + "," + General(chi.p));
  out.csv.push_back(CsvQuoted("期待度数 5 未満のセル") + "," + std::to_string(chi.lowExpected));
  out.csv.push_back(CsvQuoted("セル数") + "," + std::to_string(chi.cells));
}

}  // namespace

// Method 2 looks its label up with masks already turned into "*", the other labelled methods with
// the segment's own bytes. LabelCellKeys must make the same choice, or tables and cell list would
// differ in their labels.
Text LabelledSegment(const CrossPosition& position, const Text& segment) {
  const Text shown = MasksShown(segment);
  if (position.method < 1 || position.method > 3) return shown;
  const Text* label = ResultLabelOf(position.item, position.method == 2 ? shown : segment, position.method == 2);
  return label ? shown + " " + *label : shown;
}

void LabelCellKeys(std::vector<Text>& keys, CrossSet& set) {
  if (ResultLabels().Empty()) return;
  std::vector<size_t> width(static_cast<size_t>(set.keyCount) + 1, 0);
  for (Text& key : keys) {
    // A tail cell has a name instead of segments and keeps its key.
    if (!key.empty() && key[0] == kTailMark) continue;
    Text labelled;
    size_t start = 0;
    for (int p = 1; p <= set.keyCount; ++p) {
      size_t mark = key.find(kCellValueMark, start);
      if (mark == Text::npos) break;
      Text segment = key.substr(start, mark - start);
      const CrossPosition& pos = set.position[p];
      if (pos.method >= 1 && pos.method <= 3) {
        const Text code = pos.method == 2 ? MasksShown(segment) : segment;
        if (const Text* label = ResultLabelOf(pos.item, code, pos.method == 2)) segment += " " + *label;
      }
      width[static_cast<size_t>(p)] = std::max(width[static_cast<size_t>(p)], segment.size());
      labelled += segment + kCellValueMark;
      start = mark + 1;
    }
    // Whatever follows the last segment read is carried over unchanged.
    key = labelled + key.substr(start);
  }
  // Widths only grow, and stop at 255 because segmentWidth has eight bits.
  for (int p = 1; p <= set.keyCount; ++p)
    set.position[p].segmentWidth = static_cast<uint8_t>(std::min<size_t>(
        std::max<size_t>(set.position[p].segmentWidth, width[static_cast<size_t>(p)]), 255));
}

std::vector<RawCell> RawCellsOf(const CellTable& cells, const CellKeyIndex& index) {
  std::vector<RawCell> raw;
  // The cell table counts from 1, the vector returned from 0.
  for (int c = 1; c <= CellsInUse(index); ++c) raw.push_back({GetChainText(cells.key[c]), cells.count[c]});
  return raw;
}

bool CrossTablesWanted(const CrossSet& set) {
  return set.keyCount >= 1 && (InstallSettings.percent || (InstallSettings.chiSquare && set.keyCount >= 2));
}

CrossTableOutput CrossTablesOf(const CrossSet& set, const std::vector<RawCell>& cells) {
  CrossTableOutput out;
  const int k = set.keyCount;
  if (!CrossTablesWanted(set)) return out;

  // Index 0 stays unused, so that positions is indexed like set.position.
  std::vector<Position> positions(static_cast<size_t>(k) + 1);
  std::map<std::vector<int>, Layer> layers;
  int64_t outside = 0;
  for (const RawCell& c : cells) {
    if (!c.key.empty() && c.key[0] == kTailMark) {
      outside += c.count;
      continue;
    }
    std::vector<int> ids;
    size_t start = 0;
    for (int p = 1; p <= k; ++p) {
      size_t mark = c.key.find(kCellValueMark, start);
      if (mark == Text::npos) break;
      ids.push_back(positions[static_cast<size_t>(p)].Add(set.position[p], c.key.substr(start, mark - start)));
      start = mark + 1;
    }
    // Past this check ids holds exactly K entries, which the reads of ids[0] and ids[1] and the
    // split below rely on.
    if (static_cast<int>(ids.size()) != k) continue;
    // With K = 4 and ids 2, 0, 1, 3 the layer is 1, 3 and the cell is row 2, column 0. For K of 1
    // or 2 the layer is empty and all cells share one table.
    std::vector<int> layerIds(ids.begin() + std::min(k, 2), ids.end());
    Layer& layer = layers[layerIds];
    layer.ids = layerIds;
    // Adds instead of assigning, because several keys can fall on one cell once their blank
    // segments have become one category.
    layer.count[{ids[0], k >= 2 ? ids[1] : 0}] += c.count;
  }
  std::vector<const Layer*> ordered;
  for (const auto& [ids, layer] : layers) ordered.push_back(&layer);
  // The map orders layers by id, that is by first appearance; the tables should follow the
  // category order. The first position that differs decides, and entry q belongs to position q +
  // 3. The pointers stay valid since the map no longer changes.
  std::sort(ordered.begin(), ordered.end(), [&](const Layer* a, const Layer* b) {
    for (size_t q = 0; q < a->ids.size(); ++q) {
      const std::vector<Category>& cats = positions[q + 3].categories;
      if (a->ids[q] != b->ids[q]) return Before(cats[static_cast<size_t>(a->ids[q])], cats[static_cast<size_t>(b->ids[q])]);
    }
    return false;
  });

  bool excluded = false;
  for (const Layer* layer : ordered) {
    if (k >= 2) {
      AppendNote("クロス表  行 : " + ItemTitle(set.position[1].item) + "  列 : " + ItemTitle(set.position[2].item), out);
    } else {
      AppendNote("度数分布  " + ItemTitle(set.position[1].item), out);
    }
    for (size_t q = 0; q < layer->ids.size(); ++q) {
      const int p = static_cast<int>(q) + 3;
      AppendNote("  層 : " + ItemTitle(set.position[p].item) + " = " +
                     positions[static_cast<size_t>(p)].categories[static_cast<size_t>(layer->ids[q])].shown,
                 out);
    }
    AppendTable(set, positions, *layer, out, excluded);
    AppendNote("", out);
  }
  if (excluded) AppendNote("※ 無効データ・空のデータの行と列はカイ二乗検定に含めていません。", out);
  for (int p = 1; p <= k; ++p)
    if (set.position[p].method == 1 || set.position[p].method == 2) {
      AppendNote("※ １字分解・１字順位の度数は文字の組み合わせの数で、回答者の数ではありません。", out);
      break;
    }
  if (outside > 0)
    AppendNote("※ その他・データ長さオーバーの " + std::to_string(outside) + " 件は表に含めていません。", out);
  // Closes the output with a blank line after the notes; without notes the last table has already
  // left one.
  if (out.text.empty() || !out.text.back().empty()) AppendNote("", out);
  return out;
}
