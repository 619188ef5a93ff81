#include <sys/stat.h>

#include "entry_files.h"

namespace {

class ProcessingProgramRun : public EntryRun {
 protected:
  // A design of three items named SURVEY92 with one record "abc,Def,x1".
  void SetUp() override {
    EntryRun::SetUp();
    Design(PlainItems(3));
    Records({"abc,Def,x1,*****\r\n"});
    for (const char* ext : {"DSN", "ANS", "PTR"})
      WriteFile(std::string("work/SURVEY92.") + ext, ReadFile(std::string("work/SURVEY.") + ext));
    WriteFile("prog/TAVRO.DEF", "D:\\\r\nD:\\SURVEY92.DSN\r\n5\r\n\r\n1\r\n,\r\n");
  }
  void Program(const std::string& name, const std::string& script) {
    WriteFile("work/" + name, "#!/bin/sh\n" + script);
    chmod((dir + "/work/" + name).c_str(), 0755);
  }
  std::string LineOf1() const {
    std::string ans = ReadFile("work/SURVEY92.ANS");
    std::string ptr = ReadFile("work/SURVEY92.PTR");
    int32_t off;
    std::memcpy(&off, ptr.data(), 4);
    return ans.substr(off, ans.find("\r\n", off) + 2 - off);
  }
};

// F1 (previous) from the new record after the last goes to record 1; F9 runs the
// program; ESC leaves and writes the record.
const char* kRunOnRecord1 = "1<F1><F9><DUMP><ESC><ESC>y";

TEST_F(ProcessingProgramRun, TheShortestNameIsFoundAndItsAnswersComeBack) {
  Program("SURV.EXE", "tr a-z A-Z < \"$1\" > \"$1.new\" && mv \"$1.new\" \"$1\"\n");
  TavroRun r = Run(kRunOnRecord1);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(r.ScreenHas(0, "ABC"));
  EXPECT_EQ(LineOf1(), "ABC,DEF,X1,*****\r\n");
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
}

TEST_F(ProcessingProgramRun, LookupOrderAndScriptsWithoutExtension) {
  // SURVEY9 (no extension) comes before SURVE.EXE; SUR is never tried.
  Program("SURVE.EXE", "echo wrong > \"$1\"\n");
  Program("survey9", "printf 'from9\\r\\n' > \"$1\"\n");
  Program("SUR.EXE", "echo never > \"$1\"\n");
  Run(kRunOnRecord1);
  EXPECT_EQ(LineOf1(), "from9,,,********\r\n");  // rewritten in place: the cushion fills the line
}

TEST_F(ProcessingProgramRun, UnchangedFileStillWritesAndTruncatedFileEmpties) {
  Program("SURVEY92.EXE", "exit 0\n");
  Run(kRunOnRecord1);
  // Written again (dirty): the record keeps its place and its values.
  EXPECT_EQ(LineOf1(), "abc,Def,x1,*****\r\n");
  Program("SURVEY92.EXE", "printf 'only\\n' > \"$1\"\n");
  Run(kRunOnRecord1);
  EXPECT_EQ(LineOf1(), "only,,,*********\r\n");
}

TEST_F(ProcessingProgramRun, SeparatorsFromTheProgramBecomeBlanks) {
  Program("SURVEY92.EXE", "printf 'a,b\\r\\nc\\r\\nd\\r\\n' > \"$1\"\n");
  Run(kRunOnRecord1);
  EXPECT_EQ(LineOf1(), "a b,c,d,********\r\n");
}

TEST_F(ProcessingProgramRun, NoProgram) {
  Program("SUR.EXE", "echo never > \"$1\"\n");
  // The message stands for a second; the record stays as it was.
  TavroRun r = Run(kRunOnRecord1);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(LineOf1(), "abc,Def,x1,*****\r\n");
  EXPECT_FALSE(Exists("prog/TEMPFILE.$$$"));
}

}  // namespace
