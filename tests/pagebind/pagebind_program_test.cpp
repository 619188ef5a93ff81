// The pagebind program end to end: run in a scratch folder with its answers piped in,
// its console output (UTF-8 here) and the files it leaves compared byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

#include "tests/pagebind/test_support.h"

namespace {

// Plain literals become Shift-JIS when this file is compiled, so the expected console texts are u8
// literals.
const std::string kBanner = Utf8(u8"テキストファイルをヘルプファイルにする。\n");
const std::string kAskText = Utf8(u8" ﾃｷｽﾄﾌｧｲﾙ名 = ");
const std::string kAskHelp = Utf8(u8" ﾍﾙﾌﾟﾌｧｲﾙ名 = ");
const std::string kDone = Utf8(u8"正常にヘルプファイルを作成しました。\n");
// The prompt has no line end of its own. The program echoes the accepted key and a line end after
// it, which the expected outputs add separately.
const std::string kAskRewrap = Utf8(u8" 一行７０文字を越える行があります。自動調整しますか。？ (y/n) ");
// Typed lines, such as the width and the file names, are not echoed. With piped input the next
// message therefore follows this prompt directly.
const std::string kAskWidth = Utf8(u8" 一行何文字にしますか？ ");
const std::string kRewrapping = Utf8(u8" HELPTEMP.$$$ に調整中。ただし、禁則処理はしません。\n");
const std::string kAskDelete = Utf8(u8"一時ファイル HELPTEMP.$$$ を削除しますか。(y/n) ");
const std::string kBadName = "  Bad file name\n";
const std::string kNotBuilt = Utf8(u8"ヘルプファイルは作成しませんでした。\n");
const std::string kBadWidth = Utf8(u8"一行の文字数は 2～70 で指定して下さい。\n");
const std::string kTempRemoved = Utf8(u8" HELPTEMP.$$$ を削除しました。\n");
const std::string kUtf8Note = Utf8(u8" UTF-8 のテキストを Shift-JIS に変換して使います。\n");

// Our own copy of the note that heads every help file (Shift-JIS after compiling).
const char* const kNote[30] = {
    "----------------- ヘルプファイル作成の仕方 -----------------",
    "  このメッセージおよび数字の並んだ上記数行は、ヘルプファイル",
    "作成プログラム PAGEBIND.EXE が自動的に作成したものです。ヘル",
    "プ用のテキストを作るときは必ず削除して下さい。              ",
    "  ヘルプファイルを作るためには、ＭＳ－ＤＯＳの標準ファイルの",
    "形でテキストをつくり、これを PAGEBIND.EXE で加工しますが、以",
    "下のような注意が必要です。                                  ",
    "(1)一行は７０文字(半角)までで、必ず行末で改行する。         ",
    "   ７０文字を越えた場合、PAGEBIND.EXE が自動調整するが、禁則",
    "   処理は行えない。                                         ",
    "(2)一頁は１００行までとする。                               ",
    "(3)頁の終わりは /P で始まる行とする。                       ",
    "(4)ヘルプファイルでは /P の後等に @ が並んでいるが、これはPA",
    "   GEBIND.EXE が自動的に挿入したものであるから、削除する。  ",
    "(5)メニューで分岐したいときは頁の１行目を /MENU とし、２行目",
    "   はメニュータイトルとする。 ３行目以下にメニューを書くが、",
    "   選択肢の数は１４までで、飛び先を頁No.で指定する。        ",
    "   (例)                                                     ",
    "      /MENU                                                 ",
    "      作業選択の説明                                        ",
    "      A)入力の仕方        /5                                ",
    "      B)読み込みの仕方    /6                                ",
    "      C)保存の仕方        /8                                ",
    "      /P                                                    ",
    "(6)ヘルプファイルの名前は各ソフト毎に特別に定められており、 ",
    "   変更できない。また、ヘルプファイルのドライブも変更できな ",
    "   い。多くはカレントドライブに設定されている。             ",
    "(7)A>pagebind  test.txt  test.hlp  で TEST.TXT から TEST.HLP",
    "   というヘルプファイルが作成される。                       ",
    "------------------------------------------------------------",
};

std::string Note() {
  std::string note;
  // Each line is 60 bytes and CR LF, so the 30 lines add 1860 bytes to the header.
  for (const char* line : kNote) note += std::string(line) + "\r\n";
  return note;
}

std::string Ats(int count) { return std::string(static_cast<size_t>(count), '@'); }

// The help file of the one-page text "a", "b", "/P", written out by hand.
std::string OnePageHelpFile() {
  // The header is 30 bytes of numbers, 1860 of note, 28 of fill and CR LF, 1920 in all or 24
  // blocks. The page's fill goes between "/P" and its CR LF: 8 + 70 + 2 = 80 bytes, one block, so
  // the file ends at block 25.
  return "       1\r\n      24\r\n      25\r\n" + Note() + Ats(28) + "\r\n" + "a\r\nb\r\n/P" + Ats(70) + "\r\n";
}

TEST(PagebindProgram, BuildsTheOnePageExample) {
  ScratchDir dir;
  WriteBytes(dir.File("SRC.TXT"), "a\r\nb\r\n/P\r\n");
  // The single empty line answers the help name prompt and accepts the name derived from the
  // text's.
  PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT"}, "\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kBanner + kAskHelp + " SRC.TXT --> SRC.HLP\n" + kDone);
  std::string help = ReadBytes(dir.File("SRC.HLP"));
  // 25 blocks of 80 bytes, the same 25 that stands as the last header number.
  ASSERT_EQ(help.size(), 2000u);
  EXPECT_EQ(help.substr(0, 30), "       1\r\n      24\r\n      25\r\n");
  EXPECT_EQ(help.substr(1920), "a\r\nb\r\n/P" + Ats(70) + "\r\n");
  EXPECT_EQ(help, OnePageHelpFile());
  EXPECT_EQ(FolderEntries(dir.path), (std::vector<std::string>{"SRC.HLP", "SRC.TXT"}));
}

TEST(PagebindProgram, WritesTheSameFileForLinuxLineEndsAndDropsTrailingEmptyLines) {
  // The sources differ in bare LF, in extra empty lines after the last "/P" and in a missing final
  // line end. None of that may reach the help file or be taken for text after the last page.
  for (const std::string source : {"a\nb\n/P\n", "a\r\nb\r\n/P\r\n\r\n\r\n", "a\r\nb\r\n/P"}) {
    ScratchDir dir;
    WriteBytes(dir.File("SRC.TXT"), source);
    // Both names are given, so the program has nothing to ask and gets no input.
    PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT.HLP"}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.File("OUT.HLP")), OnePageHelpFile());
  }
}

TEST(PagebindProgram, PadsAPageAlreadyOnABoundaryWithAWholeBlock) {
  ScratchDir dir;
  // 68 + 2 and 8 + 2 bytes: page 1 alone would end exactly on a block boundary.
  WriteBytes(dir.File("SRC.TXT"), std::string(68, 'x') + "\r\n/Pxxxxxx\r\n");
  PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT.HLP"}, "");
  EXPECT_EQ(run.exitCode, 0);
  std::string help = ReadBytes(dir.File("OUT.HLP"));
  ASSERT_EQ(help.size(), 2080u);
  // The third number is the end of page 1: block 24 plus two blocks, because the 80-byte page
  // receives 80 bytes of fill.
  EXPECT_EQ(help.substr(20, 10), "      26\r\n");
  // The page starts at 1920 and its first line takes 70 bytes, so "/Pxxxxxx" is at 1990. A "/P"
  // line may carry further text, and the fill goes behind that text.
  EXPECT_EQ(help.substr(1990), "/Pxxxxxx" + Ats(80) + "\r\n");
}

TEST(PagebindProgram, AMaximalLineIsNotOfferedTheRewrap) {
  ScratchDir dir;
  WriteBytes(dir.File("SRC.TXT"), std::string(70, 'x') + "\r\n/P\r\n");
  // The answers are there in case the rewrap is offered by mistake: the prompt would then show in
  // the output instead of the test merely running out of input.
  PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT"}, "y\n60\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kBanner + " SRC.TXT --> OUT.HLP\n" + kDone);
  EXPECT_EQ(FolderEntries(dir.path), (std::vector<std::string>{"OUT.HLP", "SRC.TXT"}));
}

// Every refusal: its message, exit code 0, the old help file untouched, nothing new.
TEST(PagebindProgram, RefusesBrokenTextsWithoutTouchingTheHelpFile) {
  struct Case {
    const char* name;
    std::string source;
    std::string input;
    std::string said;  // after the names line
    std::vector<std::string> entries;
  };
  const std::vector<std::string> untouched = {"OUT.HLP", "SRC.TXT"};
  std::string pages101;
  // 101 short pages, one above the limit, with each page well inside the line limits.
  for (int i = 0; i < 101; ++i) pages101 += "p\r\n/P\r\n";
  std::string lines101;
  // The "/P" line counts towards the page: 100 text lines and "/P" make 101, one too many.
  for (int i = 0; i < 100; ++i) lines101 += "x\r\n";
  lines101 += "/P\r\n";
  // One byte above the 70 a help line may hold, the shortest line that brings up the rewrap
  // question.
  const std::string long71 = std::string(71, 'x') + "\r\n/P\r\n";
  // End of input at the rewrap question counts as a no, and at the width prompt as a bad width.
  // Widths 1 and 71 sit just outside the accepted 2 to 70. In the last case the rewrap succeeds
  // and the build then fails, so the temporary file is removed without the question that follows a
  // successful build.
  const std::vector<Case> cases = {
      {"no /P line", "a\r\nb\r\n", "", Utf8(u8"頁の終わりに/Pで始まる行が必要です。\n"), untouched},
      {"text after the last /P", "a\r\n/P\r\nb\r\n", "",
       Utf8(u8"最終行も/Pで始まる必要があります。\n"), untouched},
      {"a page of 101 lines", lines101, "",
       Utf8(u8"１頁の大きさは１００行までです。\nなお、頁の終わりは/Pで始まる行で指定して下さい。\n"), untouched},
      {"101 pages", pages101, "", Utf8(u8"ヘルプファイルの大きさは１００頁までです。\n"), untouched},
      {"71 bytes, rewrap declined", long71, "n\n", kAskRewrap + "n\n" + kNotBuilt, untouched},
      {"71 bytes, no answer at all", long71, "", kAskRewrap + "\n" + kNotBuilt, untouched},
      {"width 1", long71, "y\n1\n", kAskRewrap + "y\n" + kAskWidth + kBadWidth, untouched},
      {"width not a number", long71, "Y\nsixty\n", kAskRewrap + "Y\n" + kAskWidth + kBadWidth, untouched},
      {"no width at all", long71, "y\n", kAskRewrap + "y\n" + kAskWidth + kBadWidth, untouched},
      // Wider than a help line, the pieces would be refused by the build.
      {"width 71", long71, "y\n71\n", kAskRewrap + "y\n" + kAskWidth + kBadWidth, untouched},
      {"width 300", long71, "y\n300\n", kAskRewrap + "y\n" + kAskWidth + kBadWidth, untouched},
      // The build refuses the rewrapped text: the temporary file it was put in goes.
      {"rewrapped, still no /P", std::string(100, 'x') + "\r\n", "y\n60\n",
       kAskRewrap + "y\n" + kAskWidth + kRewrapping + Utf8(u8"頁の終わりに/Pで始まる行が必要です。\n") + kTempRemoved,
       untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteBytes(dir.File("SRC.TXT"), c.source);
    // An existing help file with other contents reveals both an overwrite and a deletion before
    // the text has been checked.
    WriteBytes(dir.File("OUT.HLP"), "old help");
    PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT.HLP"}, c.input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kBanner + " SRC.TXT --> OUT.HLP\n" + c.said);
    EXPECT_EQ(ReadBytes(dir.File("OUT.HLP")), "old help");
    // The listing also shows that no HELPTEMP.$$$ or half-built file stays behind.
    EXPECT_EQ(FolderEntries(dir.path), c.entries);
  }
}

TEST(PagebindProgram, RewrapsIntoTheTemporaryFileAndAsksToDeleteIt) {
  struct Case {
    const char* name;
    std::string input;
    std::string echoes;  // the two answers as echoed
    bool tempKept;
  };
  // Blanks around the width are accepted. At a y/n question other characters are passed over
  // without an echo, so "q" and "x" leave no trace in the output, and the accepted letter is
  // echoed in the case it was typed.
  const std::vector<Case> cases = {
      {"kept", "y\n60\nn\n", "y\n|n\n", true},
      {"deleted", "y\n 60 \ny\n", "y\n|y\n", false},
      {"other keys skipped, capitals taken", "q\nY\n60\nxN\n", "Y\n|N\n", true},
  };
  const std::string x60(60, 'x');
  // 150 bytes at width 60 become pieces of 60, 60 and 30. The remainder stays a line of its own
  // and is not joined with "next".
  const std::string rewrapped = CrLfLines({x60, x60, std::string(30, 'x'), "next", "/P"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteBytes(dir.File("SRC.TXT"), std::string(150, 'x') + "\r\nnext\r\n/P\r\n");
    PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT.HLP"}, c.input);
    EXPECT_EQ(run.exitCode, 0);
    // The bar separates the echo of the rewrap answer from that of the delete answer, since other
    // output comes between them.
    std::string first = c.echoes.substr(0, c.echoes.find('|'));
    std::string second = c.echoes.substr(c.echoes.find('|') + 1);
    EXPECT_EQ(run.output, kBanner + " SRC.TXT --> OUT.HLP\n" + kAskRewrap + first + kAskWidth + kRewrapping +
                              kDone + kAskDelete + second);
    EXPECT_EQ(Exists(dir.File("HELPTEMP.$$$")), c.tempKept);
    if (c.tempKept) {
      EXPECT_EQ(ReadBytes(dir.File("HELPTEMP.$$$")), rewrapped);
    }
    // The help file is made of the rewrapped text; the source stays as it was.
    std::string help = ReadBytes(dir.File("OUT.HLP"));
    // The rewrapped page has 62 + 62 + 32 + 6 + 4 = 166 bytes, and 74 bytes of fill bring it to
    // 240, three blocks.
    ASSERT_EQ(help.size(), 1920u + 240u);
    // The final CR LF is taken off the text and put back behind the fill, because the fill belongs
    // to the "/P" line.
    EXPECT_EQ(help.substr(1920), rewrapped.substr(0, rewrapped.size() - 2) + Ats(74) + "\r\n");
    EXPECT_EQ(ReadBytes(dir.File("SRC.TXT")), std::string(150, 'x') + "\r\nnext\r\n/P\r\n");
  }
}

// A UTF-8 text (with or without the byte order mark) builds the help file its
// Shift-JIS form builds; the line limit counts the Shift-JIS bytes.
TEST(PagebindProgram, ConvertsAUtf8TextToShiftJis) {
  // 35 kanji: 105 bytes of UTF-8, 70 of Shift-JIS. 〜 and − as input methods type them.
  std::string kanji35Sjis, kanji35Utf8;
  for (int i = 0; i < 35; ++i) {
    // The plain literal is two Shift-JIS bytes, so 35 of them make a line of exactly 70, the
    // longest allowed. Counted in UTF-8 the same line would wrongly bring up the rewrap question.
    kanji35Sjis += "漢";
    kanji35Utf8 += Utf8(u8"漢");
  }
  ScratchDir expectedDir;
  // The bytes 81 60 and 81 7C are the wave dash and the minus sign of Shift-JIS. CP932 pairs them
  // with U+FF5E and U+FF0D, so U+301C and U+2212 in the UTF-8 text need to be mapped to them as
  // well.
  WriteBytes(expectedDir.File("SRC.TXT"), CrLfLines({"/MENU", "目次", kanji35Sjis, "\x81\x60 \x81\x7C", "/P"}));
  PagebindRun plain = RunPagebindProgram(expectedDir.path, {"SRC.TXT", "OUT.HLP"}, "");
  // A Shift-JIS text passes unconverted: no note.
  EXPECT_EQ(plain.output, kBanner + " SRC.TXT --> OUT.HLP\n" + kDone);
  // The Shift-JIS run supplies the reference, so the comparison below covers the header and the
  // fill as well as the text.
  const std::string expected = ReadBytes(expectedDir.File("OUT.HLP"));
  const std::string utf8 = CrLfLines({"/MENU", Utf8(u8"目次"), kanji35Utf8, Utf8(u8"\u301C \u2212"), "/P"});
  // The mark must not reach the help file, where it would lengthen the first line and keep it from
  // starting with "/MENU".
  for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(prefix.empty() ? "without the mark" : "with the mark");
    ScratchDir dir;
    WriteBytes(dir.File("SRC.TXT"), prefix + utf8);
    PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT.HLP"}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kBanner + " SRC.TXT --> OUT.HLP\n" + kUtf8Note + kDone);
    EXPECT_EQ(ReadBytes(dir.File("OUT.HLP")), expected);
  }
  // A long UTF-8 line is rewrapped in its Shift-JIS form: 40 kanji at 60 bytes.
  ScratchDir dir;
  WriteBytes(dir.File("SRC.TXT"), CrLfLines({kanji35Utf8 + Utf8(u8"漢漢漢漢漢"), "/P"}));
  PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT.HLP"}, "y\n60\nn\n");
  EXPECT_EQ(run.output, kBanner + " SRC.TXT --> OUT.HLP\n" + kUtf8Note + kAskRewrap + "y\n" + kAskWidth +
                            kRewrapping + kDone + kAskDelete + "n\n");
  // 40 kanji are 80 bytes in Shift-JIS, cut at 60 into 30 and 10 kanji. Because the kanji are
  // identical, the start of the 70-byte string serves for both pieces. The temporary file holds
  // Shift-JIS, not the UTF-8 of the source.
  EXPECT_EQ(ReadBytes(dir.File("HELPTEMP.$$$")), CrLfLines({kanji35Sjis.substr(0, 60), kanji35Sjis.substr(0, 20), "/P"}));
}

TEST(PagebindProgram, RefusesUtf8ThatHasNoShiftJisForm) {
  struct Case {
    const char* name;
    std::string source;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"a character CP932 lacks", Utf8(u8"a\r\nb \U00020BB7\r\n/P\r\n"),
       kUtf8Note + Utf8(u8"Shift-JIS にない文字があります。 行 2: \U00020BB7\n") + kNotBuilt},
      {"the mark, then bytes that are no UTF-8", "\xEF\xBB\xBF" "a\r\n\x82\xA0\r\n/P\r\n",
       kUtf8Note + Utf8(u8"UTF-8 として読めないバイトがあります。 行 2 (0x82)\n") + kNotBuilt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteBytes(dir.File("SRC.TXT"), c.source);
    PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "OUT.HLP"}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kBanner + " SRC.TXT --> OUT.HLP\n" + c.said);
    // There was no help file before the run, and a failed conversion must not leave one, nor a
    // temporary file.
    EXPECT_EQ(FolderEntries(dir.path), (std::vector<std::string>{"SRC.TXT"}));
  }
}

TEST(PagebindProgram, AsksForMissingNamesAndDerivesTheHelpName) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string said;
    std::string helpName;  // empty: no help file
  };
  // A CR before the line end is not part of a typed name. An empty text name, or no input, ends
  // the program before the help name is asked, so "OUT" goes unread. For a missing text or a
  // folder the names line still appears, because both names are settled before the text is opened.
  const std::vector<Case> cases = {
      {"both asked, help name derived", {}, "SRC.TXT\n\n", kAskText + kAskHelp + " SRC.TXT --> SRC.HLP\n" + kDone,
       "SRC.HLP"},
      {"both asked, .HLP added", {}, "SRC.TXT\r\nout\r\n", kAskText + kAskHelp + " SRC.TXT --> out.HLP\n" + kDone,
       "out.HLP"},
      {"help name asked", {"SRC.TXT"}, "help.dat\n", kAskHelp + " SRC.TXT --> help.dat\n" + kDone, "help.dat"},
      {"both given, .HLP added", {"SRC.TXT", "x"}, "", " SRC.TXT --> x.HLP\n" + kDone, "x.HLP"},
      {"empty text name ends", {}, "\nOUT\n", kAskText, ""},
      {"no input at all ends", {}, "", kAskText, ""},
      {"missing text", {"NONE.TXT"}, "\n", kAskHelp + " NONE.TXT --> NONE.HLP\n" + " File_not_found/Bad_name\n",
       ""},
      {"a folder is no text", {"DIR.TXT", "OUT"}, "", " DIR.TXT --> OUT.HLP\n File_not_found/Bad_name\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteBytes(dir.File("SRC.TXT"), "a\r\nb\r\n/P\r\n");
    // The folder is made for all the cases, which is why it stands in the expected listing even
    // where the program does not touch it.
    mkdir(dir.File("DIR.TXT").c_str(), 0755);
    PagebindRun run = RunPagebindProgram(dir.path, c.args, c.input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kBanner + c.said);
    std::vector<std::string> entries = {"DIR.TXT", "SRC.TXT"};
    if (!c.helpName.empty()) {
      EXPECT_EQ(ReadBytes(dir.File(c.helpName)), OnePageHelpFile());
      entries.push_back(c.helpName);
      // The listing is compared in byte order, where capitals come before small letters: "out.HLP"
      // belongs after "SRC.TXT", "OUT.HLP" would come before it.
      std::sort(entries.begin(), entries.end());
    }
    EXPECT_EQ(FolderEntries(dir.path), entries);
  }
}

// The temporary file's name in any letter case, and a help file that is the text
// itself, would be overwritten while the text is still needed.
TEST(PagebindProgram, RefusesNamesThatWouldOverwriteTheText) {
  // "./SRC.TXT" names the same file as "SRC.TXT" although the strings differ, so comparing the
  // names as typed would not be enough.
  const std::vector<std::vector<std::string>> cases = {
      {"helptemp.$$$", "OUT"},
      {"SRC.TXT", "HelpTemp.$$$"},
      {"SRC.TXT", "./HELPTEMP.$$$"},
      {"SRC.TXT", "SRC.TXT"},
      {"SRC.TXT", "./SRC.TXT"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ScratchDir dir;
    WriteBytes(dir.File("SRC.TXT"), "a\r\nb\r\n/P\r\n");
    // The file exists so that the first case is refused for its name and not because the text
    // cannot be found.
    WriteBytes(dir.File("helptemp.$$$"), "a\r\nb\r\n/P\r\n");
    PagebindRun run = RunPagebindProgram(dir.path, args, "");
    EXPECT_EQ(run.exitCode, 0);
    // The refusal comes before the names line, which is missing from the expected output.
    EXPECT_EQ(run.output, kBanner + kBadName);
    EXPECT_EQ(FolderEntries(dir.path), (std::vector<std::string>{"SRC.TXT", "helptemp.$$$"}));
    EXPECT_EQ(ReadBytes(dir.File("SRC.TXT")), "a\r\nb\r\n/P\r\n");
  }
}

TEST(PagebindProgram, ReportsAnUnwritableHelpFileAsAFailure) {
  ScratchDir dir;
  WriteBytes(dir.File("SRC.TXT"), "a\r\nb\r\n/P\r\n");
  // The folder "nodir" does not exist, so creating the help file fails with error 2, ENOENT.
  PagebindRun run = RunPagebindProgram(dir.path, {"SRC.TXT", "nodir/OUT.HLP"}, "");
  // An I/O error gives exit code 1, unlike the refusals above, which end with 0.
  EXPECT_EQ(run.exitCode, 1);
  // rfind with position 0 tests whether the output starts with this text. The rest is left out of
  // the comparison because the system's wording of the error follows the bracket.
  EXPECT_EQ(run.output.rfind(kBanner + " SRC.TXT --> nodir/OUT.HLP\n" +
                                 Utf8(u8"ファイルの入出力でエラーが起きました。 エラー番号 2 ("), 0),
            0u)
      << run.output;
  EXPECT_EQ(FolderEntries(dir.path), (std::vector<std::string>{"SRC.TXT"}));
}

TEST(PagebindProgram, SpeaksUtf8WhenTheLocaleNamesNoCharset) {
  ScratchDir dir;
  // The fourth argument is the locale for the run. "C" names no character set, and the banner and
  // prompt must still come out as UTF-8; with no input the program ends at the first prompt.
  PagebindRun run = RunPagebindProgram(dir.path, {}, "", "C");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kBanner + kAskText);
}

}  // namespace
