// The interpreter dosbat run as a user runs it: batch files and command lines in a fresh drive C,
// checked on what it prints, its exit code and the files it leaves.
#include "other_user.h"
#include "run_program.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* absent = "<absent>";

// Text with LF line ends as DOS writes it: CR LF.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct ShellCase {
    const char* name;
    std::map<std::string, std::string> files; // drive C before the run (batch files in CR LF)
    std::vector<std::string> args;            // the words after dosbat
    std::string output;                       // what it prints, LF standing for CR LF
    int exit_code;
    std::map<std::string, std::string> after; // files afterwards (absent: must not exist)
    std::string input = "";                   // standard input
};

// Shown by name in test listings.
void PrintTo(const ShellCase& c, std::ostream* os) {
    *os << c.name;
}

// Batch files, each line ended by CR LF.
std::map<std::string, std::string> batch(std::map<std::string, std::string> files) {
    for (auto& [name, text] : files)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".BAT") text = crlf(text);
    return files;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A remark line longer than any one read of a line, for batch files rewritten while they run.
const std::string long_remark = "rem " + std::string(600, '-') + "\n";

class ShellRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/shell_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "c");
        fs::create_directories(root_ / "bin");
        fs::copy_file(EXITWITH, root_ / "bin" / "exitwith");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path drive() const { return root_ / "c"; }

    void put(const std::string& name, const std::string& bytes) const {
        fs::path p = drive() / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(drive() / name, std::ios::binary);
        if (!in) return absent;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ProgramRun run(const std::vector<std::string>& args, const std::string& input = "",
                   std::vector<std::string> settings = {}) const {
        settings.push_back("DOSHOST_DRIVE_D=" + (root_ / "bin").string());
        settings.push_back("PATH=D:\\");
        settings.insert(settings.begin(), "COMSPEC=" + without_blanks(DOSBAT));
        return run_program(DOSBAT, args, settings, drive().string(), &input);
    }

    fs::path root_;
};

class ShellCases : public ShellRun, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(ShellCases, OutputExitCodeAndFiles) {
    const ShellCase& c = GetParam();
    for (const auto& [name, bytes] : c.files)
        put(name, bytes);
    ProgramRun result = run(c.args, c.input);
    EXPECT_EQ(result.output, crlf(c.output));
    EXPECT_EQ(result.exit_code, c.exit_code);
    for (const auto& [name, bytes] : c.after)
        EXPECT_EQ(get(name), bytes) << name;
}

const ShellCase shell_cases[] = {
    // ---- Words, percent signs, SHIFT ----
    {"Arguments",
     batch({{"T.BAT", "@ECHO OFF\nECHO [%0] [%1] [%2] [%3]\n"}}),
     {"T.BAT", "one", "two"},
     "[T.BAT] [one] [two] []\n",
     0,
     {}},
    {"ArgumentsSplitAtCommasAndBlanksInQuotes",
     batch({{"T.BAT", "@ECHO OFF\nECHO [%1] [%2] [%3] [%4]\n"}}),
     {"/C", "T a,b \"c d\""},
     "[a] [b] [\"c] [d\"]\n",
     0,
     {}},
    {"CallWordsInQuotesSplitAtTheBlank",
     batch({{"T.BAT", "@ECHO OFF\nCALL SUB \"six seven\"\n"}, {"SUB.BAT", "ECHO [%1] [%2]\n"}}),
     {"T.BAT"},
     "[\"six] [seven\"]\n",
     0,
     {}},
    {"Shift",
     batch({{"T.BAT", "@ECHO OFF\n:again\nIF \"%1\"==\"\" GOTO end\nECHO %0 %1\nSHIFT\nGOTO "
                      "again\n:end\n"}}),
     {"T.BAT", "a", "b"},
     "T.BAT a\na b\n",
     0,
     {}},
    {"ShiftReachesPastNine",
     batch({{"T.BAT", "@ECHO OFF\nSHIFT\nECHO %9\n"}}),
     {"/C", "T 1 2 3 4 5 6 7 8 9 10"},
     "10\n",
     0,
     {}},
    {"VariablesAndPercentSigns",
     batch({{"T.BAT", "@ECHO OFF\nSET Greeting=hello there\nECHO %greeting%! 100%% [%NOPE%] "
                      "50%\n"}}),
     {"T.BAT"},
     "hello there! 100% [] 50\n",
     0,
     {}},
    {"CommandLineIsNotExpanded", {}, {"/C", "ECHO %PATH% 100%"}, "%PATH% 100%\n", 0, {}},
    {"LfLineEnds", {{"T.BAT", "@echo off\necho one\necho two\n"}}, {"T.BAT"}, "one\ntwo\n", 0, {}},
    {"CtrlZEndsTheFile",
     {{"T.BAT", "@echo off\r\necho one\r\n\x1a"
                "echo two\r\n"}},
     {"T.BAT"},
     "one\n",
     0,
     {}},
    // ---- Echo ----
    {"EchoOnShowsPromptAndLine",
     batch({{"T.BAT", "echo hi %1\n@echo quiet\n"}}),
     {"T.BAT", "x"},
     "\nC:\\>echo hi x\nhi x\nquiet\n",
     0,
     {}},
    {"EchoStateAndDot",
     batch({{"T.BAT", "@echo off\necho\necho.\necho.text\necho  two\necho on\n@echo\n"}}),
     {"T.BAT"},
     "ECHO is off.\n\ntext\n two\nECHO is on.\n",
     0,
     {}},
    // ---- IF and GOTO ----
    {"IfStrings",
     batch({{"T.BAT", "@echo off\nif %1==a echo is a\nif not %1==a echo not a\nif \"%1\" == "
                      "\"b\" echo quoted b\nif A==a echo case\n"}}),
     {"T.BAT", "b"},
     "not a\nquoted b\n",
     0,
     {}},
    {"IfExist",
     batch({{"T.BAT", "@echo off\nif exist here.txt echo here\nif exist HERE.* echo wild\nif "
                      "not exist gone.txt echo gone\nif exist sub\\nul echo dir\nif exist sub "
                      "echo dir itself\n"},
            {"here.txt", "x"},
            {"sub/f", ""}}),
     {"T.BAT"},
     "here\nwild\ngone\ndir\n",
     0,
     {}},
    {"IfErrorlevel",
     batch({{"T.BAT", "@echo off\nexitwith 3 > nul\nif errorlevel 4 echo four\nif errorlevel 3 "
                      "echo three\nif errorlevel 0 echo zero\nif not errorlevel 3 echo "
                      "below\n"}}),
     {"T.BAT"},
     "three\nzero\n",
     3,
     {}},
    {"IfSyntaxError",
     batch({{"T.BAT", "@echo off\nif %1==x echo x\nif exist\necho after\n"}}),
     {"T.BAT"},
     "Syntax error\nSyntax error\nafter\n",
     0,
     {}},
    {"GotoIgnoresCaseAndColon",
     batch({{"T.BAT", "@echo off\ngoto :Second\necho skipped\n:SECOND extra words\necho "
                      "reached\n"}}),
     {"T.BAT"},
     "reached\n",
     0,
     {}},
    {"LabelNotFoundEndsTheBatch",
     batch({{"T.BAT", "@echo off\ngoto nowhere\necho not here\n"}}),
     {"T.BAT"},
     "Label not found\n",
     0,
     {}},
    // Labels are read once for a file; the first line of a name is where GOTO goes.
    {"GotoTakesTheFirstOfTwoLabels",
     batch({{"T.BAT", "@echo off\ngoto b\n:a\necho a1\ngoto end\n:b\necho b\ngoto a\n:a\n"
                      "echo a2\n:end\n"}}),
     {"T.BAT"},
     "b\na1\n",
     0,
     {}},
    {"GotoAfterACallFindsTheCallersLabels",
     batch({{"T.BAT", "@echo off\nset n=\n:top\nset n=%n%x\ncall sub %n%\nif not \"%n%\"==\"xxx\" "
                      "goto top\ngoto done\necho skipped\n:done\necho done\n"},
            {"SUB.BAT", "goto in\n:in\necho sub %1\n"}}),
     {"T.BAT"},
     "sub x\nsub xx\nsub xxx\ndone\n",
     0,
     {}},
    // The called file replaces its caller: the caller's labels are those of its new bytes.
    {"GotoAfterTheCallerWasReplacedFindsItsNewLabels",
     batch({{"T.BAT", "@echo off\ngoto start\n:start\ncall sub\ngoto there\n:there\necho old\n"},
            {"NEW.BAT", "@echo off\ngoto start\n:start\ncall sub\ngoto there\necho skipped\n"
                        ":there\necho new\n"},
            {"SUB.BAT", "copy new.bat t.bat > nul\n"}}),
     {"T.BAT"},
     "new\n",
     0,
     {}},
    // ---- CALL and chaining ----
    {"CallReturns",
     batch({{"T.BAT", "@echo off\ncall sub x\necho back %1\n"}, {"SUB.BAT", "echo in sub %1\n"}}),
     {"T.BAT", "y"},
     "in sub x\nback y\n",
     0,
     {}},
    {"BatchWithoutCallEndsTheCaller",
     batch({{"T.BAT", "@echo off\nsub x\necho never\n"}, {"SUB.BAT", "echo in sub %1\n"}}),
     {"T.BAT"},
     "in sub x\n",
     0,
     {}},
    // DOS holds a record for every batch file running; a CALL without end meets the end of that
    // memory, and each file goes on after its failed CALL.
    {"CallWithoutEndStopsAtTheDepth",
     batch({{"R.BAT", "@echo off\necho x>>depth.txt\ncall r\necho back\n"}}),
     {"R.BAT"},
     "Insufficient memory\n" + repeated("back\n", 250),
     0,
     {{"depth.txt", repeated("x\r\n", 250)}}},
    // The echo state of a called file ends with it, as the caller's comes back.
    {"CalledEchoOnEndsWithTheCall",
     batch({{"T.BAT", "@echo off\ncall on\necho after\n"}, {"ON.BAT", "echo on\n"}}),
     {"T.BAT"},
     "after\n",
     0,
     {}},
    {"CalledEchoOffEndsWithTheCall",
     batch({{"T.BAT", "@call off\n@echo after\necho shown\n"}, {"OFF.BAT", "echo off\n"}}),
     {"T.BAT"},
     "\nC:\\>echo off\nafter\n\nC:\\>echo shown\nshown\n",
     0,
     {}},
    {"CallInForRunsInOrder",
     batch({{"T.BAT", "@echo off\nfor %%v in (1 2 3) do call sub %%v\necho done\n"},
            {"SUB.BAT", "echo sub %1\n"}}),
     {"T.BAT"},
     "sub 1\nsub 2\nsub 3\ndone\n",
     0,
     {}},
    // ---- A batch file changed while it runs: read on from the byte it had reached ----
    {"BatchFileAppendedToItselfRunsTheNewLine",
     batch({{"T.BAT", "@echo off\necho first\necho echo appended>> T.BAT\necho last line\n"}}),
     {"T.BAT"},
     "first\nlast line\nappended\n",
     0,
     {{"T.BAT", crlf("@echo off\necho first\necho echo appended>> T.BAT\necho last line\n"
                     "echo appended\n")}}},
    // NEW.BAT's third line begins at the byte where T.BAT's third line does.
    {"BatchFileCopiedOverItselfGoesOnAtTheSameByte",
     batch({{"T.BAT", "@echo off\ncopy new.bat t.bat > nul\necho old line\n"},
            {"NEW.BAT", "@echo off\nrem ends where copy ends\necho new line\n"}}),
     {"T.BAT"},
     "new line\n",
     0,
     {}},
    // The remark keeps the old bytes after the changed line in any buffer that read ahead.
    {"BatchFileRewrittenByAProgramItStarts",
     batch({{"T.BAT", "@echo off\n%comspec% /c w.bat\necho old line\n" + long_remark},
            {"W.BAT", "@type new.txt> t.bat\n"},
            {"new.txt", crlf("@echo off\n%comspec% /c w.bat\necho new line\n" + long_remark)}}),
     {"T.BAT"},
     "new line\n",
     0,
     {}},
    {"BatchFileRewrittenByItsOwnOutput",
     batch({{"T.BAT", "@echo off\ntype new.txt> t.bat\necho old line\n" + long_remark},
            {"new.txt", crlf("@echo off\ntype new.txt> t.bat\necho new line\n" + long_remark)}}),
     {"T.BAT"},
     "new line\n",
     0,
     {}},
    {"GotoFindsALabelAppendedSince",
     batch({{"T.BAT", "@echo off\necho :there>> t.bat\necho echo found>> t.bat\ngoto there\n"
                      "echo skipped\n"}}),
     {"T.BAT"},
     "found\n",
     0,
     {}},
    // The label found before the COPY lies elsewhere in the new text; the old place says "stale!".
    {"GotoLooksAnewInTheNewText",
     batch({{"T.BAT", "@echo off\ngoto a\n:a\ncopy n.bat t.bat > nul\ngoto a\n"},
            {"N.BAT", "@echo off\nrem ------\necho stale!\nexit\nrem\ngoto a\n:a\necho new a\n"}}),
     {"T.BAT"},
     "new a\n",
     0,
     {}},
    {"LabelsAreEachFilesOwn",
     batch({{"T.BAT", "@echo off\ngoto one\n:one\ncall s\ngoto two\necho skipped\n:two\necho "
                      "two in t\n"},
            {"S.BAT", "@echo off\ngoto two\necho skipped in s\n:two\necho two in s\n"}}),
     {"T.BAT"},
     "two in s\ntwo in t\n",
     0,
     {}},
    {"BatchFileErasedByItselfIsMissing",
     batch({{"T.BAT", "@echo off\necho before\ndel t.bat\necho never\n"}}),
     {"T.BAT"},
     "before\nBatch file missing\n",
     0,
     {{"T.BAT", absent}}},
    {"CalledBatchFileErasedByItselfReturnsToTheCaller",
     batch({{"T.BAT", "@echo off\ncall sub\necho caller goes on\n"},
            {"SUB.BAT", "del sub.bat\necho never\n"}}),
     {"T.BAT"},
     "Batch file missing\ncaller goes on\n",
     0,
     {{"SUB.BAT", absent}}},
    // ---- FOR ----
    {"ForOverWordsAndFiles",
     batch({{"T.BAT", "@echo off\nfor %%f in (b a, *.txt) do echo [%%f]\n"},
            {"x.txt", ""},
            {"y.txt", ""},
            {"z.dat", ""}}),
     {"T.BAT"},
     "[b]\n[a]\n[x.txt]\n[y.txt]\n",
     0,
     {}},
    {"ForOffersNoNameThatSplitsIntoOthers",
     batch({{"T.BAT", "@echo off\nfor %%f in (*.bak) do del %%f\n"},
            {"a,b.bak", ""},
            {"a", ""},
            {"b.bak", ""},
            {"c;d.bak", ""},
            {"c", ""},
            {"e=f.bak", ""},
            {"e", ""},
            {"g+h.bak", ""},
            {"g", ""},
            {"mine.bak", ""}}),
     {"T.BAT"},
     "",
     0,
     {{"a,b.bak", ""},
      {"a", ""},
      {"c;d.bak", ""},
      {"c", ""},
      {"e=f.bak", ""},
      {"e", ""},
      {"g+h.bak", ""},
      {"g", ""},
      {"b.bak", absent},
      {"mine.bak", absent}}},
    {"ForKeepsAQuotedDirectoryOneName",
     batch({{"T.BAT", "@echo off\nfor %%f in (\"my dir\\*.bak\") do del %%f\n"},
            {"my dir/a.bak", ""},
            {"my", ""},
            {"dir/a.bak", ""}}),
     {"T.BAT"},
     "",
     0,
     {{"my dir/a.bak", absent}, {"my", ""}, {"dir/a.bak", ""}}},
    {"ZeroByteInALineCutsNoName",
     batch(
         {{"T.BAT", std::string("@echo off\ndel *\0.txt\n", 21)}, {"noext", "x"}, {"a.txt", "x"}}),
     {"T.BAT"},
     "",
     0,
     {{"noext", "x"}, {"a.txt", absent}}},
    {"ForAtTheCommandLine", {}, {"/C", "for %x in (1 2) do echo %x"}, "1\n2\n", 0, {}},
    // A FOR stops where its own batch file jumps, not where one it CALLs does.
    {"ForGoesOnPastTheJumpsOfTheFilesItCalls",
     batch({{"T.BAT", "@echo off\nfor %%f in (1 2 3) do call sub %%f\necho end\n"},
            {"SUB.BAT", "@echo off\ngoto over\necho skipped\n:over\necho sub %1\n"}}),
     {"T.BAT"},
     "sub 1\nsub 2\nsub 3\nend\n",
     0,
     {}},
    {"ForGoesOnPastACalledFileWithoutItsLabel",
     batch({{"T.BAT", "@echo off\nfor %%f in (1 2) do call sub %%f\necho end\n"},
            {"SUB.BAT", "@echo off\necho sub %1\ngoto nowhere\necho never\n"}}),
     {"T.BAT"},
     "sub 1\nLabel not found\nsub 2\nLabel not found\nend\n",
     0,
     {}},
    {"ForAtThePromptEndsWhereABatchFileStarts",
     batch({{"T.BAT", "@echo t %1\n"}}),
     {"/C", "for %x in (1 2) do t %x"},
     "t 1\n",
     0,
     {}},
    {"ForEndsAtAJumpOfItsOwn",
     batch(
         {{"T.BAT", "@echo off\nfor %%f in (a b) do goto %%f\n:a\necho at a\ngoto end\n:b\necho at "
                    "b\n:end\n"}}),
     {"T.BAT"},
     "at a\n",
     0,
     {}},
    {"ForCannotNest",
     {},
     {"/C", "for %x in (1) do for %y in (2) do echo %y"},
     "FOR cannot be nested\n",
     0,
     {}},
    // ---- Programs and error levels ----
    {"ProgramAlongPathWithExitCode", {}, {"/C", "exitwith 7 a  b"}, "EXITWITH 7 a b\n", 7, {}},
    {"ProgramWithExtensionWritten", {}, {"/C", "D:EXITWITH.EXE 2"}, "EXITWITH 2\n", 2, {}},
    {"ExitCodeIsTheLastProgramsAfterInternalCommands",
     batch({{"T.BAT", "@echo off\nexitwith 5\necho still\ndel nothing.txt\n"}}),
     {"T.BAT"},
     "EXITWITH 5\nstill\nFile not found\n",
     5,
     {}},
    {"BadCommand", {}, {"/C", "bogus word"}, "Bad command or file name\n", 0, {}},
    {"NotAProgramExtension",
     {{"README.TXT", "x"}},
     {"/C", "readme.txt"},
     "Bad command or file name\n",
     0,
     {}},
    {"MissingBatchArgument", {}, {"NOPE.BAT"}, "Bad command or file name\n", 1, {}},
    // A device's name is no program, in any directory and with any extension.
    {"DeviceIsNoProgram",
     batch({{"T.BAT", "@echo off\ncom4 x\nc:\\nul.exe\necho after\n"}}),
     {"T.BAT"},
     "Bad command or file name\nBad command or file name\nafter\n",
     0,
     {}},
    // The environment holds 32 KiB as DOS's does: a value doubled past it is refused with DOS's
    // message and keeps what it was (a batch file calling itself once grew one without end).
    {"EnvironmentHoldsAtMost32KiB",
     batch({{"T.BAT", "@echo off\nset x=" + std::string(64, 'x') + "\n" +
                          [] {
                              std::string lines;
                              for (int i = 0; i < 10; ++i)
                                  lines += "set x=%x%%x%\n";
                              return lines;
                          }() +
                          "echo %x%> x.txt\nset x=\nset y=after\necho %y%\n"}}),
     {"T.BAT"},
     "Out of environment space\nOut of environment space\nafter\n",
     0,
     {{"x.txt", crlf(std::string(16384, 'x') + "\n")}}},
    // ---- Redirection ----
    {"RedirectCreateAppendAndInput",
     batch({{"T.BAT", "@echo off\necho one> out.txt\necho two >>out.txt\necho three >> "
                      "new.txt\ntype < out.txt out.txt\n"}}),
     {"T.BAT"},
     "one\ntwo \n",
     0,
     {{"out.txt", crlf("one\ntwo \n")}, {"new.txt", crlf("three \n")}}},
    {"MessagesGoWhereOutputGoes",
     {},
     {"/C", "bogus > msg.txt"},
     "",
     0,
     {{"msg.txt", crlf("Bad command or file name\n")}}},
    {"ProgramOutputRedirected",
     {},
     {"/C", "exitwith 1 x >> prog.txt"},
     "",
     1,
     {{"prog.txt", crlf("EXITWITH 1 x\n")}}},
    {"RedirectionIntoAMissingDirectory",
     {},
     {"/C", "echo x > nodir\\f.txt"},
     "File creation error\n",
     0,
     {}},
    {"InputFromAMissingFile", {}, {"/C", "type < nothere.txt"}, "File not found\n", 0, {}},
    {"RemarksCreateNothing",
     batch({{"T.BAT", "@echo off\nrem > a.txt\nREM>b.txt\nrem. >> c.txt\n"}}),
     {"T.BAT"},
     "",
     0,
     {{"a.txt", absent}, {"b.txt", absent}, {"c.txt", absent}}},
    {"QuotedRedirectionSignIsText", {}, {"/C", "echo \"a>b\""}, "\"a>b\"\n", 0, {{"b", absent}}},
    // ---- COPY, DEL, REN, TYPE ----
    {"CopySingleFile",
     {{"a.txt", "alpha"}, {"b.txt", "old"}},
     {"/C", "copy A.TXT b.txt"},
     "        1 file(s) copied\n",
     0,
     {{"a.txt", "alpha"}, {"b.txt", "alpha"}}},
    {"CopyIntoDirectoryAndWildcards",
     {{"a.txt", "A"}, {"b.txt", "B"}, {"c.dat", "C"}, {"sub/keep", ""}},
     {"/C", "copy *.txt sub"},
     "A.TXT\nB.TXT\n        2 file(s) copied\n",
     0,
     {{"sub/a.txt", "A"}, {"sub/b.txt", "B"}, {"sub/c.dat", absent}}},
    {"CopyWildcardTarget",
     {{"a.txt", "A"}, {"b.txt", "B"}},
     {"/C", "copy *.txt *.bak"},
     "A.TXT\nB.TXT\n        2 file(s) copied\n",
     0,
     {{"a.bak", "A"}, {"b.bak", "B"}}},
    {"CopyWildcardIntoOneFileJoinsThem",
     {{"a.txt", "A"}, {"b.txt", "B"}},
     {"/C", "copy *.txt all.dat"},
     "A.TXT\nB.TXT\n        2 file(s) copied\n",
     0,
     {{"all.dat", "AB"}}},
    {"CopyJoinsWithPlus",
     batch({{"T.BAT", "@echo off\ncopy a.txt+b.txt c.txt\ncopy a.txt + b.txt\ncopy nope+none "
                      "x.txt\n"},
            {"a.txt", "A"},
            {"b.txt", "B"}}),
     {"T.BAT"},
     "A.TXT\nB.TXT\n        1 file(s) copied\nA.TXT\nB.TXT\n        1 file(s) copied\nFile "
     "not found - nope\n        0 file(s) copied\n",
     0,
     {{"c.txt", "AB"}, {"a.txt", "AB"}, {"b.txt", "B"}, {"x.txt", absent}}},
    {"CopyMissingAndOntoItself",
     batch({{"T.BAT", "@echo off\ncopy nothere.txt x.txt\ncopy a.txt A.TXT\n"}, {"a.txt", "A"}}),
     {"T.BAT"},
     "File not found - nothere.txt\n        0 file(s) copied\nFile cannot be copied onto "
     "itself\n        0 file(s) copied\n",
     0,
     {{"x.txt", absent}, {"a.txt", "A"}}},
    {"CopyToNul",
     {{"a.txt", "A"}},
     {"/C", "copy a.txt nul"},
     "        1 file(s) copied\n",
     0,
     {{"a.txt", "A"}}},
    {"DelWildcardsAndQuotedNames",
     {{"a.bak", ""}, {"b.bak", ""}, {"c.txt", ""}, {"A B.BAK", ""}},
     {"/C", "del *.bak \"a b.bak\""},
     "",
     0,
     {{"a.bak", absent}, {"b.bak", absent}, {"c.txt", ""}, {"A B.BAK", absent}}},
    {"DelMissing", {}, {"/C", "erase *.bak"}, "File not found\n", 0, {}},
    {"DelAllAsks",
     {{"a.txt", "A"}, {"b.txt", "B"}},
     {"/C", "del *.*"},
     "All files in directory will be deleted!\nAre you sure (Y/N)?\n",
     0,
     {{"a.txt", absent}, {"b.txt", absent}},
     "y\n"},
    {"DelAllRefused",
     {{"a.txt", "A"}},
     {"/C", "del ."},
     "All files in directory will be deleted!\nAre you sure (Y/N)?\n",
     0,
     {{"a.txt", "A"}},
     "n\n"},
    {"DelDirectoryByNameAsksOnlyWhenTyped",
     batch({{"T.BAT", "@echo off\ndel sub\ndel sub\\\ndel .\necho done\n"},
            {"sub/a.txt", "A"},
            {"b.txt", "B"}}),
     {"T.BAT"},
     "Access denied\nAccess denied\nAccess denied\ndone\n",
     0,
     {{"sub/a.txt", "A"}, {"b.txt", "B"}},
     "y\ny\ny\n"},
    {"DelDirectoryTypedAsksAndTheEndOfInputSaysNo",
     {{"sub/a.txt", "A"}},
     {"/C", "del sub"},
     "All files in directory will be deleted!\nAre you sure (Y/N)?\n",
     0,
     {{"sub/a.txt", "A"}}},
    {"RenWildcards",
     {{"a.txt", "A"}, {"b.txt", "B"}},
     {"/C", "ren *.txt *.old"},
     "",
     0,
     {{"a.old", "A"}, {"b.old", "B"}, {"a.txt", absent}}},
    // A wildcard target's letters stand as written; only the search reads names in capitals.
    {"RenWildcardTargetKeepsItsSpelling",
     {{"a.txt", "A"}, {"b.txt", "B"}},
     {"/C", "ren *.txt *.Old"},
     "",
     0,
     {{"a.Old", "A"}, {"b.Old", "B"}, {"A.OLD", absent}, {"a.OLD", absent}, {"a.txt", absent}}},
    {"CopyWildcardTargetKeepsItsSpelling",
     {{"a.txt", "A"}, {"b.txt", "B"}},
     {"/C", "copy *.txt *.Bak"},
     "A.TXT\nB.TXT\n        2 file(s) copied\n",
     0,
     {{"a.Bak", "A"}, {"b.Bak", "B"}, {"A.BAK", absent}, {"a.BAK", absent}, {"a.txt", "A"}}},
    {"RenOntoExisting",
     {{"a.txt", "A"}, {"b.txt", "B"}},
     {"/C", "ren a.txt B.TXT"},
     "Duplicate file name or file not found\n",
     0,
     {{"a.txt", "A"}, {"b.txt", "B"}}},
    {"TypeStopsAtCtrlZ",
     {{"a.txt", "one\r\ntwo\x1aignored"}},
     {"/C", "type a.txt"},
     "one\ntwo",
     0,
     {}},
    {"TypeMissing", {}, {"/C", "type b.txt"}, "File not found - b.txt\n", 0, {}},
    // ---- COPY's switches: "/" begins one even right after a name ----
    {"CopySwitchAfterTheName",
     {{"a.txt", "A"}},
     {"/C", "copy a.txt/b c.txt"},
     "        1 file(s) copied\n",
     0,
     {{"c.txt", "A"}}},
    {"CopyDosSwitchesAnywhere",
     {{"a.txt", "A"}},
     {"/C", "copy /v a.txt /A d.txt /b /y"},
     "        1 file(s) copied\n",
     0,
     {{"d.txt", "A"}}},
    {"CopyUnknownSwitch",
     {{"a.txt", "A"}},
     {"/C", "copy /q a.txt b.txt"},
     "Invalid switch - /Q\n",
     0,
     {{"b.txt", absent}}},
    // ---- Devices: in any directory, with any extension; never files ----
    {"DevicesAreNotFiles",
     batch({{"T.BAT", "@echo off\necho hi > CON\necho y > con.txt\necho z >sub\\Nul.Dat\nif "
                      "exist CON echo con\nif exist sub\\aux.dat echo aux\nif exist clock$ echo "
                      "clock\n"},
            {"sub/keep", ""}}),
     {"T.BAT"},
     "hi \ny \ncon\naux\nclock\n",
     0,
     {{"CON", absent}, {"con.txt", absent}, {"sub/Nul.Dat", absent}}},
    {"ConReachesTheScreenFromARedirectedCall",
     batch({{"T.BAT", "@echo off\ncall sub > out.txt\n"},
            {"SUB.BAT", "echo to file\necho to screen> con:\n"}}),
     {"T.BAT"},
     "to screen\n",
     0,
     {{"out.txt", "to file\r\n"}}},
    {"CopyConReadsTheInputToCtrlZ",
     {},
     {"/C", "copy con new.txt"},
     "        1 file(s) copied\n",
     0,
     {{"new.txt", "one\r\ntwo\r\n"}},
     "one\r\ntwo\r\n\x1a"
     "after\r\n"},
    {"CopyToConShows",
     {{"a.txt", "alpha\r\n"}},
     {"/C", "copy a.txt con"},
     "alpha\n        1 file(s) copied\n",
     0,
     {{"CON", absent}}},
    {"DeviceNamesAreNeverErasedOrMade",
     batch({{"T.BAT", "@echo off\ndel con\nren nul x.txt\nmd aux\ntype nul.txt\n"}}),
     {"T.BAT"},
     "File not found\nDuplicate file name or file not found\nUnable to create directory\n",
     0,
     {{"x.txt", absent}, {"aux", absent}}},
    // ---- Directories and drives ----
    {"DirectoriesAndDrives",
     batch({{"T.BAT", "@echo off\nmd sub\ncd sub\ncd\necho x> f.txt\ncd ..\nrd sub\ndel "
                      "sub\\f.txt\nrd sub\nif not exist sub\\nul echo removed\nd:\ncd\nc:\nq:\n"
                      "cd nowhere\nmd sub\\deeper\\still\n"}}),
     {"T.BAT"},
     "C:\\SUB\nInvalid path, not directory,\nor directory not empty\nremoved\nD:\\\nInvalid "
     "drive\nInvalid directory\nUnable to create directory\n",
     0,
     {}},
    // Every drive's current directory is the system's: a program started sees them and leaves
    // its own changes (the current drive's too) behind.
    {"ProgramsShareEveryDrivesDirectory",
     batch({{"T.BAT", "@echo off\nmd sub\necho mark> sub\\mark.txt\ncd sub\nd:\n%COMSPEC% /C "
                      "type c:mark.txt\n%COMSPEC% /C cd c:\\\ncd c:\n%COMSPEC% /C c:\ncd\n"}}),
     {"T.BAT"},
     "mark\nC:\\\nC:\\\n",
     0,
     {}},
    // ---- Environment ----
    {"SetAndPath",
     batch({{"T.BAT", "@echo off\nset X=1\nset x\nset X=\nset X\npath c:\\bin;d:\\\npath\npath "
                      ";\npath\n"}}),
     {"T.BAT"},
     "X=1\nEnvironment variable X not defined\nPATH=C:\\BIN;D:\\\nNo Path\n",
     0,
     {}},
    {"ProgramSeesTheEnvironment",
     batch({{"T.BAT", "@echo off\nset SHOWVAR=COLOUR\nset COLOUR=blue\nexitwith 0\n"}}),
     {"T.BAT"},
     "EXITWITH 0\nCOLOUR=blue\n",
     0,
     {}},
    {"ForValuesAreNotReadAgain",
     batch({{"T.BAT", "@echo off\nset X=expanded\nfor %%f in (*.txt) do echo %%f\n"},
            {"%X%.txt", ""},
            {"a.txt", ""}}),
     {"T.BAT"},
     "%X%.txt\na.txt\n",
     0,
     {}},
    // ---- DATE and TIME: shown; the host's clock is not set from here ----
    {"DateCannotBeSet", {}, {"/C", "date 01-01-99"}, "Unable to set the date\n", 0, {}},
    {"TimeCannotBeSet", {}, {"/C", "time 10:00"}, "Unable to set the time\n", 0, {}},
    // ---- Interactive ----
    {"InteractiveFromAPipe",
     {},
     {},
     "C:\\>echo hi\nhi\n\nC:\\>exitwith 4\nEXITWITH 4\n\nC:\\>\n",
     4,
     {},
     "echo hi\nexitwith 4\n"},
    {"InteractiveEchoOffHidesThePrompt",
     {},
     {},
     "C:\\>echo off\nhi\n",
     0,
     {},
     "echo off\necho hi\n"},
    {"InteractivePrompt",
     {},
     {},
     "C:\\>prompt [$n$g]\n\n[C>]exit\n",
     0,
     {},
     "prompt [$n$g]\nexit\n"},
    {"InteractiveExit", {}, {}, "C:\\>exit\n", 0, {}, "exit\necho never\n"},
};

INSTANTIATE_TEST_SUITE_P(Batch, ShellCases, ::testing::ValuesIn(shell_cases),
                         [](const ::testing::TestParamInfo<ShellCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// DEL with names that lead out of the drive, through a link, "..", or wildcards: nothing outside
// the drive's directory is erased, and a link in the drive is removed without its target.
TEST_F(ShellRun, DelNeverReachesOutsideTheDrive) {
    fs::create_directories(root_ / "outside");
    std::ofstream(root_ / "outside" / "victim.bak") << "keep";
    std::ofstream(root_ / "outside" / "other.bak") << "keep";
    std::ofstream(root_ / "top.bak") << "keep";
    fs::create_directory_symlink(root_ / "outside", drive() / "link");
    fs::create_symlink(root_ / "outside" / "other.bak", drive() / "alias.bak");
    put("mine.bak", "go");
    const char* commands[] = {
        "del link\\*.bak",
        "del link\\victim.bak",
        "del ..\\outside\\victim.bak",
        "del ..\\..\\*.bak",
        "del \\..\\top.bak",
        "del ..\\*.*",
        "del link",
        "del \"link\\victim.bak\"",
        "erase link\\*.*",
        "del alias.bak",
        "del *.bak",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        run({"/C", command}, "y\n");
        EXPECT_TRUE(fs::exists(root_ / "outside" / "victim.bak"));
        EXPECT_TRUE(fs::exists(root_ / "outside" / "other.bak"));
        EXPECT_TRUE(fs::exists(root_ / "top.bak"));
    }
    // Standing in the linked directory changes nothing: its files still lie outside.
    put("INLINK.BAT", "@echo off\r\ncd link\r\ndel *.bak\r\ndel victim.bak\r\n");
    run({"INLINK.BAT"});
    EXPECT_TRUE(fs::exists(root_ / "outside" / "victim.bak"));
    EXPECT_TRUE(fs::exists(root_ / "outside" / "other.bak"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive() / "alias.bak")));
    EXPECT_FALSE(fs::exists(drive() / "mine.bak"));
    EXPECT_TRUE(fs::is_symlink(drive() / "link"));
}

// COPY through a link out of the drive replaces nothing there; reading through one is allowed.
TEST_F(ShellRun, CopyNeverWritesOutsideTheDrive) {
    fs::create_directories(root_ / "outside");
    std::ofstream(root_ / "outside" / "victim.bak") << "keep";
    fs::create_directory_symlink(root_ / "outside", drive() / "link");
    put("a.txt", "new");
    const char* commands[] = {
        "copy a.txt link\\victim.bak",
        "copy a.txt link",
        "copy *.txt link\\*.bak",
        "copy a.txt+a.txt link\\victim.bak",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        ProgramRun result = run({"/C", command});
        EXPECT_NE(result.output.find("Access denied\r\n        0 file(s) copied\r\n"),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(fs::directory_iterator(root_ / "outside")->path().filename(), "victim.bak");
        std::ifstream in(root_ / "outside" / "victim.bak");
        std::string left;
        in >> left;
        EXPECT_EQ(left, "keep");
    }
    EXPECT_EQ(run({"/C", "copy link\\victim.bak mine.bak"}).output, "        1 file(s) copied\r\n");
    EXPECT_EQ(get("mine.bak"), "keep");
}

// MD and REN make no name that DOS refuses: wildcards, redirection signs, dots alone.
TEST_F(ShellRun, MdAndRenMakeNoNameDosRefuses) {
    put("a.txt", "x");
    for (const char* name : {"a*b", "x?", "\"x>y\"", "...", "."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run({"/C", std::string("md ") + name}).output, "Unable to create directory\r\n");
    }
    for (const char* name : {"\"x>y\"", "...", "\"a\x01.txt\""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run({"/C", std::string("ren a.txt ") + name}).output,
                  "Duplicate file name or file not found\r\n");
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
}

// A read-only file is refused as DOS refuses it; hidden entries (dot files) are not matched.
TEST_F(ShellRun, DelRefusesReadOnlyAndSkipsHidden) {
    put("ro.bak", "x");
    put(".hidden.bak", "x");
    put("rw.bak", "x");
    fs::permissions(drive() / "ro.bak",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ProgramRun single = run({"/C", "del ro.bak"});
    EXPECT_EQ(single.output, "Access denied\r\n");
    ProgramRun wild = run({"/C", "del *.bak"});
    EXPECT_EQ(wild.output, "Access denied\r\n");
    EXPECT_TRUE(fs::exists(drive() / "ro.bak"));
    EXPECT_TRUE(fs::exists(drive() / ".hidden.bak"));
    EXPECT_FALSE(fs::exists(drive() / "rw.bak"));
}

// Every DEL line of a batch file finds its name anew: a program the batch file starts between
// two lines may swap a file or a directory for a link, rename a directory and put another in
// its place, or add an entry in the exact spelling next to one in another case, and the next
// line erases what the name leads to now, never what it led to before nor anything outside.
TEST_F(ShellRun, DelFindsEachNameAnewAfterAProgramChangedTheTree) {
    struct Case {
        const char* what;
        std::vector<std::string> before;          // files of drive C (ending in "/": a directory)
        std::string change;                       // shell commands of the program, in drive C
        std::string output;                       // what the batch file prints, LF for CR LF
        std::map<std::string, std::string> after; // files afterwards ("<absent>", "<link>")
    };
    const Case cases[] = {
        {"file swapped for a link out of the drive",
         {"sub/a.bak", "sub/b.bak"},
         "rm sub/b.bak && ln -s ../outside/b.bak sub/b.bak",
         "",
         {{"sub/a.bak", absent}, {"sub/b.bak", absent}, {"../outside/b.bak", "x"}}},
        {"directory swapped for a link out of the drive",
         {"sub/a.bak", "sub/b.bak"},
         "mv sub moved && ln -s ../outside sub",
         "File not found\n",
         {{"moved/b.bak", "x"}, {"../outside/b.bak", "x"}, {"sub", "<link>"}}},
        {"directory renamed, another put in its place",
         {"sub/a.bak", "sub/b.bak"},
         "mv sub old && mkdir sub && echo new > sub/b.bak",
         "",
         {{"old/b.bak", "x"}, {"sub/b.bak", absent}}},
        {"directory renamed, none in its place",
         {"sub/a.bak", "sub/b.bak"},
         "mv sub old",
         "File not found\n",
         {{"old/b.bak", "x"}}},
        {"exact spelling added beside another case",
         {"Sub/a.bak", "Sub/b.bak"},
         "mkdir SUB && echo new > SUB/B.BAK",
         "",
         {{"Sub/a.bak", absent}, {"Sub/b.bak", "x"}, {"SUB/B.BAK", absent}}},
        {"exact spelling renamed to another case",
         {"sub/a.bak", "sub/b.bak"},
         "mv sub Sub",
         "",
         {{"Sub/b.bak", absent}}},
        {"file made read-only",
         {"sub/a.bak", "sub/b.bak"},
         "chmod a-w sub/b.bak",
         "Access denied\n",
         {{"sub/b.bak", "x"}}},
        {"file swapped for a directory",
         {"sub/a.bak", "sub/b.bak"},
         "rm sub/b.bak && mkdir sub/b.bak && echo in > sub/b.bak/c.bak",
         "Access denied\n",
         {{"sub/b.bak/c.bak", "in\n"}}},
    };
    // The first erase by a name relative to the current directory, and by one from the drive's
    // root, whose directory is kept open for the next erase unless a program has run between.
    for (const char* first : {"SUB\\A.BAK", "C:\\SUB\\A.BAK"})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + std::string(", first erase: ") + first);
            fs::remove_all(drive());
            fs::remove_all(root_ / "outside");
            fs::create_directories(drive());
            fs::create_directories(root_ / "outside");
            std::ofstream(root_ / "outside" / "b.bak") << "x";
            for (const std::string& name : c.before)
                put(name, "x");
            std::ofstream(root_ / "bin" / "CHANGE")
                << "#!/bin/sh\nPATH=/usr/bin:/bin\ncd '" << drive().string() << "' && " << c.change
                << "\n";
            fs::permissions(root_ / "bin" / "CHANGE", fs::perms::owner_all, fs::perm_options::add);
            put("T.BAT",
                crlf("@ECHO OFF\nDEL " + std::string(first) + "\nCHANGE\nDEL C:\\SUB\\B.BAK\n"));
            ProgramRun result = run({"T.BAT"});
            EXPECT_EQ(result.output, crlf(c.output));
            EXPECT_EQ(get("sub/a.bak") + get("Sub/a.bak"), std::string(absent) + absent);
            for (const auto& [name, bytes] : c.after) {
                fs::path p = drive() / name;
                if (bytes == "<link>")
                    EXPECT_TRUE(fs::is_symlink(p)) << name;
                else if (bytes == absent)
                    EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << name;
                else
                    EXPECT_EQ(get(name), bytes) << name;
            }
        }
}

} // namespace

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A printer the machine does not have fails as DOS's does (the critical error answered Fail), for
// a redirection and for COPY, and no file takes its name.
TEST_F(ShellRun, PrinterThatIsNotThereFailsAsOnDos) {
    struct stat st;
    if (stat("/dev/lp0", &st) == 0) GTEST_SKIP() << "this machine has a printer at /dev/lp0";
    put("a.txt", "A");
    ProgramRun echo = run({"/C", "echo x > prn"});
    EXPECT_EQ(echo.output, crlf("Write fault error writing device PRN\n"));
    ProgramRun copy = run({"/C", "copy a.txt lpt1.lst"});
    EXPECT_EQ(copy.output,
              crlf("Write fault error writing device LPT1\n        0 file(s) copied\n"));
    EXPECT_EQ(get("prn"), absent);
    EXPECT_EQ(get("PRN"), absent);
    EXPECT_EQ(get("lpt1.lst"), absent);
}

// The directories a program reports back when it ends are looked up anew beneath their drives:
// one that leads out of a drive, or is not there, changes nothing; a drive not there neither. The
// current drive it leaves is taken.
TEST_F(ShellRun, ReportedDirectoriesStayInsideTheirDrives) {
    fs::path script = root_ / "bin" / "reporter";
    std::ofstream(script) << "#!/bin/sh\nprintf 'C=..\\\\..\\n' >&$DOSHOST_REPORT\n"
                             "printf 'D=/etc\\nC=NOWHERE\\nQ=\\n*=D\\n' >&$DOSHOST_REPORT\n";
    fs::permissions(script, fs::perms::owner_all);
    put("sub/keep", "");
    put("T.BAT", crlf("@echo off\ncd sub\nreporter\ncd\ncd c:\n"));
    ProgramRun result = run({"T.BAT"});
    EXPECT_EQ(result.output, crlf("D:\\\nC:\\SUB\n"));
}

// DATE shows the day and asks for a new one; an empty answer keeps it.
TEST_F(ShellRun, DateShowsTheDay) {
    ProgramRun result = run({"/C", "date"}, "\n");
    EXPECT_EQ(result.output.substr(0, 16), "Current date is ");
    EXPECT_NE(result.output.find("\r\nEnter new date (mm-dd-yy): \r\n"), std::string::npos)
        << result.output;
}

#ifdef DISK_PROGRAM
// The cleaner's road: DISK writes the erase batch file of a drive, dosbat runs it; without the
// parameter ERASE it erases nothing, with it every listed file, names with blanks and signs too.
TEST_F(ShellRun, RunsTheEraseBatchFileOfDisk) {
    fs::copy_file(DISK_PROGRAM, root_ / "bin" / "disk");
    for (const char* name : {"a.bak", "b c.bak", "x&y.bak", "sub/d.bak", "keep.txt"})
        put(name, "x");
    ProgramRun listing = run({"/C", "DISK /T /B *.BAK > OUT.BAT"});
    EXPECT_EQ(listing.output, "");
    ASSERT_NE(get("OUT.BAT"), absent);
    run({"OUT.BAT"});
    EXPECT_TRUE(fs::exists(drive() / "b c.bak"));
    ProgramRun erase = run({"/C", "C:\\OUT ERASE"});
    EXPECT_EQ(erase.output, "");
    for (const char* name : {"a.bak", "b c.bak", "x&y.bak", "sub/d.bak"})
        EXPECT_FALSE(fs::exists(drive() / name)) << name;
    EXPECT_TRUE(fs::exists(drive() / "keep.txt"));
    EXPECT_TRUE(fs::exists(drive() / "OUT.BAT"));
}

// A device's name is no program: "COM4 x" starts nothing (it used to fork and start the host's
// serial device), where a program along PATH is started. What the interpreter starts is seen
// through strace, as its output is the same either way.
TEST_F(ShellRun, ADeviceNamedAsAProgramStartsNothing) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const std::string no_keys;
    auto starts = [&](const std::string& line) {
        fs::path log = root_ / "starts.log";
        run_program("/usr/bin/strace",
                    {"-f", "-qq", "-e", "trace=execve", "-o", log.string(), without_blanks(DOSBAT),
                     "/C", line},
                    {"COMSPEC=" + without_blanks(DOSBAT),
                     "DOSHOST_DRIVE_D=" + (root_ / "bin").string(), "PATH=D:\\"},
                    drive().string(), &no_keys);
        std::ifstream in(log);
        int count = 0;
        for (std::string entry; std::getline(in, entry);)
            count += entry.find("execve(") != std::string::npos;
        return count;
    };
    int program = starts("exitwith 3");
    if (program == 0) GTEST_SKIP() << "strace may not trace here (no ptrace)";
    EXPECT_EQ(program, 2); // the interpreter and the program
    for (const char* line : {"com4 x", "c:\\nul.exe", "LPT1.COM y"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(starts(line), 1); // the interpreter alone
    }
}

// DISK's batch file on a disk that fills while it is written (the file size limit stands in for
// the full disk), cut at every byte: it ends with the last whole line, never with a line cut
// short that would name another file (REPORT.B of REPORT.BAK), and DISK says it was cut.
// DOSBox 0.74 cannot fill a disk under DISK.COM honestly: its disk images fail the write that
// fills them but do not cut a file at a write of no bytes, and its mounted directories report a
// write done before the host has taken it; -freesize changes only the free space it reports. So
// dos.disk_on_a_full_disk runs test builds of DISK.COM whose disk has room for a given number of
// bytes (the write puts what fits, as DOS does), on a mounted directory, which does cut.
TEST_F(ShellRun, DiskOnAFullDiskWritesOnlyWholeLines) {
    for (const char* name : {"REPORT.BAK", "REPORT.B", "sub/OLD.BAK", "sub/OLD.B", "keep.txt"})
        put(name, "x");
    auto listing = [&](long limit) {
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open((drive() / "OUT.BAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0 || chdir(drive().c_str()) != 0) _exit(127);
            int null = open("/dev/null", O_WRONLY);
            if (null < 0 || dup2(null, 2) < 0) _exit(127);
            signal(SIGXFSZ, SIG_IGN);
            rlimit size = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            if (limit >= 0) setrlimit(RLIMIT_FSIZE, &size);
            execl(DISK_PROGRAM, DISK_PROGRAM, "/T", "/B", "*.BAK", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(listing(-1), 0);
    std::string whole = get("OUT.BAT");
    ASSERT_NE(whole.find("DEL C:\\REPORT.BAK\r\n"), std::string::npos) << whole;
    ASSERT_NE(whole.find("DEL C:\\sub\\OLD.BAK\r\n"), std::string::npos) << whole;
    for (long limit = 0; limit < static_cast<long>(whole.size()); ++limit) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        EXPECT_EQ(listing(limit), 1);
        std::string cut = get("OUT.BAT");
        // The longest run of whole lines within the limit.
        size_t end = limit < 2 ? std::string::npos : whole.rfind("\r\n", limit - 2);
        size_t kept = end == std::string::npos ? 0 : end + 2;
        EXPECT_EQ(cut, whole.substr(0, kept));
    }
}
#endif

// A COPY that cannot write all of the new file (the file size limit stands in for a full disk)
// says so and leaves the old target whole, with nothing of its own beside it.
TEST_F(ShellRun, CopyThatCannotWriteKeepsTheOldTarget) {
    put("BIG.DAT", std::string(300000, 'n'));
    put("TARGET.DAT", "old");
    fs::path output = root_ / "output.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0 || chdir(drive().c_str()) != 0) _exit(127);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        execl(DOSBAT, DOSBAT, "/C", "COPY BIG.DAT TARGET.DAT", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(output, std::ios::binary);
    std::ostringstream shown;
    shown << in.rdbuf();
    EXPECT_EQ(shown.str(), "Write fault\r\n        0 file(s) copied\r\n");
    EXPECT_EQ(get("TARGET.DAT"), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BIG.DAT", "TARGET.DAT"}));
}

// A source that is there but cannot be read is refused as such, and the target stays as it was.
TEST_F(ShellRun, CopyOfAnUnreadableSourceKeepsTheTarget) {
    put("SECRET.DAT", "hidden");
    put("TARGET.DAT", "old");
    fs::permissions(drive() / "SECRET.DAT", fs::perms::none);
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(drive(), fs::perms::all);
    // The superuser reads every file: as root, the copy runs as nobody.
    fs::path dosbat = DOSBAT;
    if (getuid() == 0) {
        std::string why_not = place_for_nobody(DOSBAT, root_, &dosbat);
        if (!why_not.empty()) GTEST_SKIP() << "an unreadable file needs a second user: " << why_not;
    }
    fs::path output = root_ / "output.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0 || chdir(drive().c_str()) != 0) _exit(127);
        if (getuid() == 0 && !become_nobody()) _exit(127);
        execl(dosbat.c_str(), dosbat.c_str(), "/C", "COPY SECRET.DAT TARGET.DAT",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(output, std::ios::binary);
    std::ostringstream shown;
    shown << in.rdbuf();
    EXPECT_EQ(shown.str(), "Access denied\r\n        0 file(s) copied\r\n");
    EXPECT_EQ(get("TARGET.DAT"), "old");
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(drive()))
        entries += entry.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0u);
}

// COPY killed at random points of its work leaves the old target or the new one, whole.
TEST_F(ShellRun, CopyKilledLeavesOldOrNewTarget) {
    std::string old_bytes(3 << 20, 'o');
    std::string new_bytes;
    for (int i = 0; new_bytes.size() < (6u << 20); ++i)
        new_bytes += "line " + std::to_string(i) + "\r\n";
    put("NEW.DAT", new_bytes);
    auto copy_once = [&](int kill_after_us) {
        put("TARGET.DAT", old_bytes);
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(drive().c_str()) != 0) _exit(127);
            execl(DOSBAT, DOSBAT, "/C", "COPY", "NEW.DAT", "TARGET.DAT",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        if (kill_after_us >= 0) {
            usleep(static_cast<useconds_t>(kill_after_us));
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    };
    auto start = std::chrono::steady_clock::now();
    copy_once(-1);
    EXPECT_EQ(get("TARGET.DAT"), new_bytes);
    long full_us = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    std::mt19937 random(12345);
    std::uniform_int_distribution<long> point(0, full_us + full_us / 5);
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        killed += copy_once(static_cast<int>(point(random)));
        std::string left = get("TARGET.DAT");
        EXPECT_TRUE(left == old_bytes || left == new_bytes)
            << "round " << round << ": a target of " << left.size() << " bytes";
    }
    RecordProperty("killed_before_the_end", killed);
}

// A batch file replaced by someone else while its lines run unattended is noticed: the loop it
// was caught in ends where the new text says. (The limit only keeps a fault from hanging here.)
TEST_F(ShellRun, BatchFileReplacedWhileItRunsIsReadAnew) {
    put("T.BAT", crlf("@echo off\n:loop\ngoto loop\n:done\necho done\n"));
    fs::path output = root_ / "output.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0 || chdir(drive().c_str()) != 0) _exit(127);
        execl(DOSBAT, DOSBAT, "T.BAT", static_cast<char*>(nullptr));
        _exit(127);
    }
    usleep(50000);
    put("NEW.TMP", crlf("@echo off\n:loop\ngoto done\n:done\necho done\n"));
    fs::rename(drive() / "NEW.TMP", drive() / "T.BAT");
    int status = 0;
    for (int waited = 0; waited < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++waited)
        usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the loop went on in the old text";
    }
    std::ifstream in(output, std::ios::binary);
    std::ostringstream shown;
    shown << in.rdbuf();
    EXPECT_EQ(shown.str(), "done\r\n");
}

// A batch file edited by someone else while it waits at PAUSE: the line after the PAUSE is read
// from the file as it is now, at the same byte.
TEST_F(ShellRun, BatchFileEditedWhileItWaitsIsReadAnew) {
    put("T.BAT", crlf("@echo off\npause\necho old\n" + long_remark));
    int keys[2], shown[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(pipe(shown), 0);
    pid_t pid = fork();
    if (pid == 0) {
        if (dup2(keys[0], 0) < 0 || dup2(shown[1], 1) < 0 || chdir(drive().c_str()) != 0)
            _exit(127);
        close(keys[1]);
        close(shown[0]);
        execl(DOSBAT, DOSBAT, "T.BAT", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(keys[0]);
    close(shown[1]);
    // What it shows until it waits, then all the rest; nothing read for ten seconds ends it.
    std::string output;
    auto read_until = [&](const std::string& wanted) {
        char buffer[256];
        while (wanted.empty() || output.find(wanted) == std::string::npos) {
            pollfd ready = {shown[0], POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0) return;
            ssize_t n = read(shown[0], buffer, sizeof buffer);
            if (n <= 0) return;
            output.append(buffer, static_cast<size_t>(n));
        }
    };
    read_until("Press any key to continue . . .");
    put("T.BAT", crlf("@echo off\npause\necho new line\n" + long_remark)); // the same file
    EXPECT_EQ(write(keys[1], "x", 1), 1);
    close(keys[1]);
    read_until("");
    close(shown[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(output, "Press any key to continue . . .\r\nnew line\r\n");
}

} // namespace
