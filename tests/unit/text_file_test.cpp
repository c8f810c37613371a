// Text files: opening by mode, reading lines with every kind of line end, the end-of-file test,
// writing lines, texts and bytes, the open-file list and a disk that fills up.
#include "platform/host/host.h"
#include "platform/platform.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"
#include "services/system/text_file.h"
#include "tests/cases/text_file_cases.h"
#include "scratch_directory.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The host path of a DOS name: backslashes become slashes, letters small.
std::string host_name(const char* dos_name) {
    // Works on a copy and changes it in place, so "UTIL\DISK" becomes "util/disk". The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    std::string name = dos_name;
    for (char& c : name)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Fixture for the tests that touch files: each gets a scratch directory, and whatever is still
// open is closed before that directory goes.
class TextFiles : public ScratchDirectory {
  protected:
    void TearDown() override {
        // Must run before the base class tears down. It reaches the listed records by address and
        // clears their open flags, so a test has to close a record on its own stack before
        // returning, or call close_all_files itself.
        close_all_files();
        ScratchDirectory::TearDown();
    }

    // Every line as the programs read a file: while not at the end, read a line.
    std::vector<std::string> all_lines(const char* name) {
        // The zeroed record counts as closed. That matters because open_text_file refuses a record
        // whose open flag is set.
        TextFile file{};
        std::vector<std::string> lines;
        if (!open_text_file(name, "r", &file)) {
            // A fatal ASSERT cannot be used here, since it returns void and this method returns a
            // vector. The failure is recorded and the caller gets an empty list.
            ADD_FAILURE() << "cannot open " << name;
            return lines;
        }
        StringValue line;
        // Stops after 999 lines, so a read that fails to advance the position ends in a failed
        // comparison and not in an endless loop.
        int guard = 0;
        while (!at_end_of_file(&file) && ++guard < 1000) {
            // The result of read_line is ignored on purpose: a read that returns 0 still adds its
            // empty line, just as a program looping this way would see it.
            read_line(line, &file);
            lines.push_back(line);
        }
        close_text_file(&file);
        return lines;
    }
};

TEST_F(TextFiles, LineEndsOfEveryKind) {
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(c.what);
        put("lines.txt", c.bytes);
        std::vector<std::string> lines;
        // The list ends at a null pointer, not at an empty string, so a case can expect empty
        // lines too.
        for (const char* const* line = c.lines; *line; ++line)
            lines.push_back(*line);
        EXPECT_EQ(all_lines("LINES.TXT"), lines);
    }
}

TEST_F(TextFiles, LoneCarriageReturnAtTheVeryEnd) {
    // Nine bytes with no line feed after the last carriage return. The second read moves the
    // position to 10, one past the size, so the end-of-file test still says no. One more read then
    // returns 0 with an empty line and sets the position back to 9. A loop like all_lines
    // therefore gets a third, empty line.
    put("cr.txt", "ONE\r\nTWO\r");
    TextFile file{};
    ASSERT_EQ(open_text_file("CR.TXT", "r", &file), 1);
    StringValue line;
    EXPECT_EQ(read_line(line, &file), 1);
    EXPECT_STREQ(line, "ONE");
    EXPECT_EQ(read_line(line, &file), 1);
    EXPECT_STREQ(line, "TWO");
    EXPECT_EQ(file.position, file.size + 1);
    EXPECT_EQ(at_end_of_file(&file), 0);
    // Filled with junk so that the empty string below proves the failed read cleared the line.
    strcpy(line, "junk");
    EXPECT_EQ(read_line(line, &file), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(file.position, file.size);
    EXPECT_EQ(at_end_of_file(&file), 1);
    close_text_file(&file); // the record lives on this test's stack, not until TearDown
}

TEST_F(TextFiles, EndOfTextIsOnlyTestedWithoutMovingThePosition) {
    // The end-of-text byte 0x1A sits at offset 3 of 4. After line "A" the position is 3, and the
    // end is reported there although one byte is left.
    put("z.txt", "A\r\n\x1a");
    TextFile file{};
    ASSERT_EQ(open_text_file("z.txt", "r", &file), 1);
    StringValue line;
    EXPECT_EQ(at_end_of_file(&file), 0);
    // Asked twice, because a test that consumed the byte it looks at would move the position or
    // change its answer.
    EXPECT_EQ(at_end_of_file(&file), 0);
    EXPECT_EQ(file.position, 0u);
    EXPECT_EQ(read_line(line, &file), 1);
    EXPECT_EQ(at_end_of_file(&file), 1);
    EXPECT_EQ(file.position, 3u);
    close_text_file(&file); // the record lives on this test's stack, not until TearDown
}

// The letters run from A to Z and start again, so a cut or shift by a few characters shows in a
// comparison. The 121st letter, for example, is index 120, and 120 % 26 = 16 gives Q.
std::string pattern_line(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('A' + i % 26);
    return text;
}

TEST_F(TextFiles, LongLinesAreCutButTheNextReadStartsAtTheNextLine) {
    // The unread rest of a long line has to be skipped up to its line end, so both kinds of end
    // are tried with each length.
    for (const char* end : {"\r\n", "\n"}) {
        for (size_t length : long_line_lengths) {
            SCOPED_TRACE(std::to_string(length) + (end[0] == '\r' ? " CR LF" : " LF"));
            std::string line = pattern_line(length);
            put("long.txt", line + end + "NEXT" + end);
            TextFile file{};
            ASSERT_EQ(open_text_file("LONG.TXT", "r", &file), 1);
            StringValue text;
            EXPECT_EQ(read_line(text, &file), 1);
            // A line gives at most 121 characters. With 130 letters the text holds the first 121,
            // line_length is 130 without the line end, and line_cut is 1. With 121 letters nothing
            // is lost and line_cut is 0.
            EXPECT_EQ(std::string(text), line.substr(0, 121));
            EXPECT_EQ(file.line_length, length);
            EXPECT_EQ(file.line_cut, length > 121 ? 1 : 0);
            EXPECT_EQ(read_line(text, &file), 1);
            EXPECT_STREQ(text, "NEXT");
            // The cut mark belongs to the last line read, so a short line after a long one has to
            // clear it.
            EXPECT_EQ(file.line_cut, 0);
            EXPECT_EQ(at_end_of_file(&file), 1);
            close_text_file(&file);
        }
    }
}

TEST_F(TextFiles, MissingFileForReadingLeavesTheRecordClosed) {
    TextFile file{};
    EXPECT_EQ(open_text_file("MISSING.DAT", "r", &file), 0);
    EXPECT_EQ(file.flags & text_file_open, 0);
    // A closed record counts as being at its end, so a read loop over a file that failed to open
    // stops at once.
    EXPECT_EQ(at_end_of_file(&file), 1);
    StringValue line;
    strcpy(line, "junk");
    EXPECT_EQ(read_line(line, &file), 0);
    EXPECT_STREQ(line, "");
    close_text_file(&file);
    EXPECT_FALSE(exists("MISSING.DAT"));
    // An empty name is refused even in the mode that would create a file.
    EXPECT_EQ(open_text_file("", "w", &file), 0);
}

TEST_F(TextFiles, WriteModeEmptiesTheFileAndWritesLinesWithCrLf) {
    put("out.txt", "OLD CONTENT\r\nMORE\r\n");
    TextFile file{};
    ASSERT_EQ(open_text_file("OUT.TXT", "w", &file), 1);
    // Opening alone empties the file; both the record and the disk show this before the first
    // write.
    EXPECT_EQ(file.size, 0u);
    EXPECT_EQ(get("out.txt"), "");
    // The count returned includes CR LF: 5 + 2 = 7, then 0 + 2 = 2 for an empty line. The third
    // text is cut to 5 characters before the line end is added, giving 7 again and 16 bytes in
    // all.
    EXPECT_EQ(write_text(1, "HELLO", 128, &file), 7);
    EXPECT_EQ(write_text(1, "", 128, &file), 2);
    EXPECT_EQ(write_text(1, "HELLO WORLD", 5, &file), 7);
    EXPECT_EQ(file.position, 16u);
    EXPECT_EQ(file.size, 16u);
    close_text_file(&file);
    EXPECT_EQ(get("out.txt"), "HELLO\r\n\r\nHELLO\r\n");
    EXPECT_FALSE(exists("OUT.TXT")); // the existing file was found regardless of case
}

TEST_F(TextFiles, LinesAreExpandedAsTheyAreWritten) {
    // The environment is a list of NAME=value texts ended by a null pointer.
    const char* entries[] = {"PATH=C:\\DOS;C:\\BIN", nullptr};
    host_set_environment(entries);
    TextFile file{};
    ASSERT_EQ(open_text_file("OUT.BAT", "w", &file), 1);
    // "SET OLD=" is 8 characters and the value of PATH 13, so with CR LF the count is 23: it
    // counts the expanded text, not the 14 characters passed in.
    EXPECT_EQ(write_text(1, "SET OLD=%PATH%", 128, &file), 23);
    // The pair %% leaves nothing behind, and ~65 and ~66 become the characters with those codes, A
    // and B. "100 AB" and CR LF make 8.
    EXPECT_EQ(write_text(1, "100%% ~65~66", 128, &file), 8);
    close_text_file(&file);
    EXPECT_EQ(get("OUT.BAT"), "SET OLD=C:\\DOS;C:\\BIN\r\n100 AB\r\n");
}

TEST_F(TextFiles, TextsWithoutLineEndAndRawBytes) {
    const char* entries[] = {"PATH=C:\\DOS", nullptr};
    host_set_environment(entries);
    TextFile file{};
    ASSERT_EQ(open_text_file("RAW.BIN", "w", &file), 1);
    // Both forms happen to be 8 characters long, so the counts cannot tell expanded from
    // unexpanded. The file comparison at the end does that.
    EXPECT_EQ(write_text(0, "[%PATH%]", 128, &file), 8); // 128: expanded
    EXPECT_EQ(write_text(0, "[%PATH%]", 100, &file), 8); // any other: as is
    EXPECT_EQ(write_text(0, "ABCDEFGH", 3, &file), 3);   // cut
    // With 2 as the first argument the length alone decides what is written: the zero byte does
    // not end the data, and the percent sign and carriage return go out unchanged.
    const char bytes[] = {'A', 0, 'B', '%', '\r'};
    EXPECT_EQ(write_text(2, bytes, 5, &file), 5);
    EXPECT_EQ(write_text(0, "", 128, &file), 0);
    // A first argument other than 0, 1 or 2 writes nothing and returns 0.
    EXPECT_EQ(write_text(3, "X", 128, &file), 0);
    close_text_file(&file);
    // The length 24 = 8 + 8 + 3 + 5 must be given, because a string built from the literal alone
    // would stop at its zero byte.
    EXPECT_EQ(get("RAW.BIN"), std::string("[C:\\DOS][%PATH%]ABCA\0B%\r", 24));
}

TEST_F(TextFiles, ReadingAWriteFileAndWritingAReadFileFail) {
    put("data.txt", "LINE\r\n");
    TextFile writer{};
    ASSERT_EQ(open_text_file("NEW.TXT", "w", &writer), 1);
    StringValue line;
    strcpy(line, "junk");
    EXPECT_EQ(read_line(line, &writer), 0);
    EXPECT_STREQ(line, "");

    TextFile reader{};
    ASSERT_EQ(open_text_file("DATA.TXT", "r", &reader), 1);
    EXPECT_EQ(write_text(1, "MORE", 128, &reader), 0);
    EXPECT_EQ(reader.size, 6u);

    // A record that was not opened refuses a write in the same way as one opened for reading.
    TextFile never{};
    EXPECT_EQ(write_text(1, "MORE", 128, &never), 0);
    // Closes both records while they are still alive on this stack, and before the file is checked
    // for a write that should have been refused.
    close_all_files();
    EXPECT_EQ(get("data.txt"), "LINE\r\n");
}

TEST_F(TextFiles, ModesUpdateAndAppend) {
    put("log.txt", "FIRST\r\n");
    TextFile file{};
    EXPECT_EQ(open_text_file("NOLOG.TXT", "r+", &file), 0); // update needs the file
    ASSERT_EQ(open_text_file("LOG.TXT", "r+", &file), 1);
    // Update starts at the end of the existing 7 bytes, so what is written next follows "FIRST"
    // and does not overwrite it.
    EXPECT_EQ(file.position, 7u);
    // The mode is put together from bits: r gives 0x0100, w gives 0x0001 and + gives 0x0002, so
    // "r+" is 0x0102.
    EXPECT_EQ(file.mode, 0x0102);
    EXPECT_EQ(write_text(1, "SECOND", 128, &file), 8);
    close_text_file(&file);

    // A plus sign alone also keeps the old content and adds at the end.
    ASSERT_EQ(open_text_file("LOG.TXT", "+", &file), 1);
    EXPECT_EQ(file.mode, 0x0002);
    EXPECT_EQ(write_text(1, "THIRD", 128, &file), 7);
    close_text_file(&file);
    EXPECT_EQ(get("log.txt"), "FIRST\r\nSECOND\r\nTHIRD\r\n");

    ASSERT_EQ(open_text_file("FRESH.TXT", "w+", &file), 1); // append makes a missing file
    EXPECT_EQ(write_text(1, "NEW", 128, &file), 5);
    close_text_file(&file);
    EXPECT_EQ(get("FRESH.TXT"), "NEW\r\n");

    // Only the first two characters of the mode count.
    ASSERT_EQ(open_text_file("LOG.TXT", "rxw", &file), 1);
    // The x is ignored and the w is third, so only the r takes effect and the file is not emptied.
    EXPECT_EQ(file.mode, 0x0100);
    close_text_file(&file);
    // Here w is the second character and does count, so opening empties the log.
    ASSERT_EQ(open_text_file("LOG.TXT", "xw", &file), 1);
    EXPECT_EQ(file.mode, 0x0001);
    close_text_file(&file);
    EXPECT_EQ(get("log.txt"), "");
}

// The bytes read ahead with one line are not kept past a write to the same file.
TEST_F(TextFiles, ReadingAfterAnotherRecordRewroteTheFileGivesTheNewBytes) {
    // Reading "ONE" leaves the reader at offset 5. The writer then replaces the content with
    // "ABCDEFGHIJ" and CR LF, so the next read, still from offset 5, must give "FGHIJ". Bytes kept
    // from the first read would give "TWO".
    put("both.txt", "ONE\r\nTWO\r\n");
    TextFile reader{}, writer{};
    ASSERT_EQ(open_text_file("BOTH.TXT", "r", &reader), 1);
    StringValue line;
    ASSERT_EQ(read_line(line, &reader), 1);
    EXPECT_STREQ(line, "ONE");
    ASSERT_EQ(open_text_file("both.txt", "w", &writer), 1);
    EXPECT_EQ(write_text(1, "ABCDEFGHIJ", 128, &writer), 12);
    EXPECT_EQ(at_end_of_file(&reader), 0);
    ASSERT_EQ(read_line(line, &reader), 1);
    EXPECT_STREQ(line, "FGHIJ");
    close_text_file(&writer);
    close_text_file(&reader);
}

TEST_F(TextFiles, ModeTextWithoutWROrPlusCreatesAFileThatCannotBeWritten) {
    for (const char* mode : {"a", "", "xy"}) {
        SCOPED_TRACE(std::string("mode '") + mode + "'");
        put("old.txt", "KEEP?\r\n");
        TextFile file{};
        // None of these mode texts has r, w or + in its first two characters, so the mode is 0.
        // The open still succeeds and empties an existing file or creates a missing one, but later
        // writes return 0.
        ASSERT_EQ(open_text_file("OLD.TXT", mode, &file), 1);
        EXPECT_EQ(file.mode, 0x0000);
        EXPECT_EQ(file.size, 0u);
        EXPECT_EQ(at_end_of_file(&file), 1);
        EXPECT_EQ(write_text(1, "NEW", 128, &file), 0);
        close_text_file(&file);
        EXPECT_EQ(get("old.txt"), "");
        ASSERT_EQ(open_text_file("MADE.TXT", mode, &file), 1);
        close_text_file(&file);
        EXPECT_TRUE(exists("MADE.TXT"));
        // Removed so that the next mode text has to create the file again and does not just find
        // it.
        std::filesystem::remove(path("MADE.TXT"));
    }
}

TEST_F(TextFiles, WrittenTextsAreCutAtTheirLimits) {
    const std::string long_text = pattern_line(125);
    const std::string value(200, 'v');
    // The list below only points into this string, so it has to be a named variable that outlives
    // the list.
    const std::string entry = "LONG=" + value;
    const char* entries[] = {entry.c_str(), nullptr};
    host_set_environment(entries);
    TextFile file{};
    ASSERT_EQ(open_text_file("CUT.TXT", "w", &file), 1);
    // Copied as is, a text keeps at most 121 characters whatever the maximum above that.
    EXPECT_EQ(write_text(0, long_text.c_str(), 127, &file), 121);
    // 122 and 120 lie on either side of the 121 limit: the first is lowered to 121, the second is
    // kept.
    EXPECT_EQ(write_text(0, long_text.c_str(), 122, &file), 121);
    EXPECT_EQ(write_text(0, long_text.c_str(), 120, &file), 120);
    // Expanded, a text may hold 128 characters.
    EXPECT_EQ(write_text(0, "%LONG%%LONG%", 128, &file), 128);
    // Two values of 200 characters expand to 400 and are cut to 128. The line end comes on top of
    // that limit, hence 130.
    EXPECT_EQ(write_text(1, "%LONG%%LONG%", 128, &file), 130);
    close_text_file(&file);
    EXPECT_EQ(get("CUT.TXT"), long_text.substr(0, 121) + long_text.substr(0, 121) +
                                  long_text.substr(0, 120) + std::string(128, 'v') +
                                  std::string(128, 'v') + "\r\n");
}

TEST_F(TextFiles, NameIsExpandedAndFoundRegardlessOfCase) {
    put("Control.Txt", "*DISK C\r\n");
    // The tail starts with a blank, as DOS passes it, and %1 stands for its first word. The name
    // is therefore expanded first and then matched against "Control.Txt" without regard to case.
    host_set_command_tail(" control.txt");
    EXPECT_EQ(all_lines("%1"), std::vector<std::string>{"*DISK C"});
    host_set_command_tail("");
}

TEST_F(TextFiles, OpenRecordCannotBeOpenedAgainButCanAfterClosing) {
    put("a.txt", "ONE\r\nTWO\r\n");
    put("b.txt", "OTHER\r\n");
    TextFile file{};
    ASSERT_EQ(open_text_file("A.TXT", "r", &file), 1);
    StringValue line;
    ASSERT_EQ(read_line(line, &file), 1);
    // The refused open must leave the record as it was, position included, so the next read gives
    // the second line of the first file.
    EXPECT_EQ(open_text_file("B.TXT", "r", &file), 0);
    EXPECT_EQ(read_line(line, &file), 1);
    EXPECT_STREQ(line, "TWO"); // still the first file, where it was
    close_text_file(&file);
    EXPECT_EQ(file.flags & text_file_open, 0);
    close_text_file(&file); // not open: nothing happens
    // A record opened again after closing starts at the beginning and keeps nothing of its old
    // position.
    ASSERT_EQ(open_text_file("A.TXT", "r", &file), 1);
    ASSERT_EQ(read_line(line, &file), 1);
    EXPECT_STREQ(line, "ONE");
    close_text_file(&file);
}

TEST_F(TextFiles, OpenFileListHoldsTwentyAndCloseAllFilesClosesThem) {
    TextFile first{};
    ASSERT_EQ(open_text_file("F0.TXT", "w", &first), 1); // the list exists from now on
    close_text_file(&first);
    // Measured with no file open but with the list already allocated, since the list outlives the
    // closing of its last file. The check after close_all_files depends on this.
    const uint32_t baseline = host_memory_in_use();

    TextFile files[21] = {};
    for (int i = 0; i < 20; ++i) {
        std::string name = "F" + std::to_string(i) + ".TXT";
        ASSERT_EQ(open_text_file(name.c_str(), "w", &files[i]), 1) << i;
    }
    // The list is full with 20 records. The open has to fail before it creates anything on disk,
    // so no F20.TXT may appear.
    EXPECT_EQ(open_text_file("F20.TXT", "w", &files[20]), 0);
    EXPECT_FALSE(exists("F20.TXT"));
    EXPECT_EQ(write_text(1, "STILL", 128, &files[19]), 7);
    // Frees a place between others still in use; the next open must be able to take it.
    close_text_file(&files[3]); // leaves the middle of the list
    EXPECT_EQ(open_text_file("F20.TXT", "w", &files[20]), 1);
    close_all_files();
    for (const TextFile& f : files)
        EXPECT_EQ(f.flags & text_file_open, 0);
    // Below the baseline and not equal to it, because the baseline still included the list.
    EXPECT_LT(host_memory_in_use(), baseline); // the list itself went too
    EXPECT_EQ(get("F19.TXT"), "STILL\r\n");

    ASSERT_EQ(open_text_file("F1.TXT", "w", &files[1]), 1); // a new list
    EXPECT_EQ(write_text(1, "AGAIN", 128, &files[1]), 7);
    close_all_files();
    EXPECT_EQ(get("F1.TXT"), "AGAIN\r\n");
    close_all_files(); // no list: nothing to do
}

TEST_F(TextFiles, ClosingGivesTheMemoryBack) {
    TextFile file{};
    // The first open also sets up the open-file list, which stays. Opening and closing once
    // beforehand keeps the list out of the comparison, so the baseline isolates what one open file
    // costs.
    ASSERT_EQ(open_text_file("M.TXT", "w", &file), 1);
    close_text_file(&file);
    const uint32_t baseline = host_memory_in_use();
    ASSERT_EQ(open_text_file("M.TXT", "w", &file), 1);
    EXPECT_GT(host_memory_in_use(), baseline);
    close_text_file(&file);
    EXPECT_EQ(host_memory_in_use(), baseline);
    // A failed open must give back whatever it took on the way.
    EXPECT_EQ(open_text_file("MISSING.TXT", "r", &file), 0);
    EXPECT_EQ(host_memory_in_use(), baseline);
}

TEST_F(TextFiles, FullDiskIsReportedAndPositionCountsWhatWasWritten) {
    TextFile file{};
    ASSERT_EQ(open_text_file("FULL.TXT", "w", &file), 1);
    // Room for 10 bytes: the first line takes 7, and of the 8 bytes of the second only "WOR" fits.
    // That write returns 0, not 3, while position and size move on to 10.
    host_set_disk_room(10);
    EXPECT_EQ(write_text(1, "HELLO", 128, &file), 7);
    EXPECT_EQ(write_text(1, "WORLD!", 128, &file), 0);
    EXPECT_EQ(file.position, 10u);
    EXPECT_EQ(file.size, 10u);
    EXPECT_EQ(write_text(1, "MORE", 128, &file), 0);
    EXPECT_EQ(file.size, 10u);
    close_text_file(&file);
    EXPECT_EQ(get("FULL.TXT"), "HELLO\r\nWOR");
}

// The platform may hand written bytes to the disk only when the file is closed: a write fault
// then is what the close reports.
TEST_F(TextFiles, AWriteFaultMetAtTheCloseIsReportedByIt) {
    TextFile file{};
    ASSERT_EQ(open_text_file("LATE.TXT", "w", &file), 1);
    EXPECT_EQ(write_text(1, "HELLO", 128, &file), 7);
    // Set after the write has already reported its 7 bytes. Three bytes then reach the disk, and
    // the close returns 0 but still marks the record closed.
    host_fail_writes_after(3);
    EXPECT_EQ(close_text_file(&file), 0);
    EXPECT_EQ(file.flags & text_file_open, 0);
    // The fault has to be lifted before the record is used again, or the second round below would
    // fail as well.
    host_clear_file_faults();
    EXPECT_EQ(get("LATE.TXT"), "HEL");
    EXPECT_EQ(close_text_file(&file), 1); // closed already: nothing to report
    ASSERT_EQ(open_text_file("LATE.TXT", "w", &file), 1);
    EXPECT_EQ(write_text(1, "HELLO", 128, &file), 7);
    EXPECT_EQ(close_text_file(&file), 1);
    EXPECT_EQ(get("LATE.TXT"), "HELLO\r\n");
}

TEST_F(TextFiles, FailedCreateLeavesTheRecordClosed) {
    TextFile file{};
    host_fail_next_create(dos_access_denied);
    EXPECT_EQ(open_text_file("DENIED.TXT", "w", &file), 0);
    EXPECT_EQ(file.flags & text_file_open, 0);
    EXPECT_EQ(write_text(1, "X", 128, &file), 0);
    EXPECT_FALSE(exists("DENIED.TXT"));
    // The failed attempt left the record closed, so the same record can be used for a new try.
    EXPECT_EQ(open_text_file("DENIED.TXT", "w", &file), 1); // only the one create failed
    close_text_file(&file);
}

// create_directory makes one level at a time, so a nested directory needs its parent earlier in
// the list. The directories are made before the files that may lie in them.
TEST_F(TextFiles, FileExists) {
    // The fixture's names in small letters: the cases look them up in capitals and small.
    for (const char* directory : file_exists_directories)
        std::filesystem::create_directory(path(host_name(directory)));
    for (const char* file : file_exists_files)
        put(host_name(file), "x");
    for (const FileExistsCase& c : file_exists_cases)
        EXPECT_EQ(file_exists(c.name), c.found) << c.name;
}

// Two files the scheduler compares after its closing copy: equal only byte for byte, to the end.
// A device's name anywhere in a path names the device, with any extension and in any part: a
// list sent there would reach the device, not a file.
TEST(DeviceNames, EveryPartOfThePathIsLookedAt) {
    // A part matches only as a whole: "NUL\CLEANUP.BAT" names a device, but "CLEANUP.BAT", "NULL"
    // and "XNUL" do not. Backslash, slash, colon and dot all end a name, so "COM1.:L" is found as
    // COM1.
    const struct {
        const char* path;
        int16_t device;
    } cases[] = {
        {"NUL", 1},
        {"nul.bat", 1},
        {"C:NUL", 1},
        {"LPT3:", 1},
        {"C:\\DIR\\Con.Txt", 1},
        {"COM1.:L", 1},
        {"UTIL\\COM1.TMP.B:X", 1},
        {"NUL\\CLEANUP.BAT", 1},
        {"A/aux", 1},
        {"CLOCK$", 1},
        {"NULL", 0},
        {"CONS.BAT", 0},
        {"C:\\COMMAND.COM", 0},
        {"CLEANUP.BAT", 0},
        {"C:\\UTIL\\DISK", 0},
        {"XNUL", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names_device(c.path), c.device) << c.path;
}

TEST_F(TextFiles, FilesEqualOnlyWhenEveryByteIs) {
    // 300 bytes make one full read of 256 and one of 44. Because the pattern repeats after 251
    // bytes, the second read does not start like the first: byte 256 is 5 where byte 0 is 0.
    std::string text; // several reads' worth, zero bytes and end-of-text bytes among them
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>(i % 251);
    std::string changed_late = text, changed_early = text;
    // Flipping one bit keeps the length, so only a comparison of the content can notice it.
    changed_late.back() ^= 1;
    changed_early[200] ^= 1;
    struct Case {
        const char* what;
        std::string second;
        int16_t equal;
    };
    // The lengths matter most here. Cut at 256, the second file matches the whole first read and
    // then has nothing against the remaining 44 bytes, so a comparison that stops at the shorter
    // file would wrongly call them equal.
    const Case cases[] = {
        {"the same bytes", text, 1},
        {"the last byte differs", changed_late, 0},
        {"a byte in the middle differs", changed_early, 0},
        {"cut where a read ends", text.substr(0, 256), 0}, // 256 bytes a read
        {"cut inside a read", text.substr(0, 200), 0},
        {"cut inside the second read", text.substr(0, 258), 0},
        {"one byte more", text + "\x1a", 0},
        {"empty", "", 0},
    };
    put("first.tmp", text);
    for (const Case& c : cases) {
        put("second.dat", c.second);
        EXPECT_EQ(files_equal("FIRST.TMP", "SECOND.DAT"), c.equal) << c.what;
        // Swapped as well, so that the shorter file is once the first and once the second
        // argument.
        EXPECT_EQ(files_equal("SECOND.DAT", "FIRST.TMP"), c.equal) << c.what << ", the other way";
    }
    std::filesystem::remove(path("second.dat"));
    EXPECT_EQ(files_equal("FIRST.TMP", "SECOND.DAT"), 0) << "no second file";
    EXPECT_EQ(files_equal("SECOND.DAT", "FIRST.TMP"), 0) << "no first file";
    // Two empty files are equal, while a missing file on either side is not equal to anything.
    put("empty.tmp", "");
    put("empty.dat", "");
    EXPECT_EQ(files_equal("EMPTY.TMP", "EMPTY.DAT"), 1);
}

TEST_F(TextFiles, NullDeviceSwallowsLinesAndReadsEmpty) {
    TextFile file{};
    ASSERT_EQ(open_text_file("NUL", "w", &file), 1);
    // The full count of 4 + 2 is reported although nothing is stored.
    EXPECT_EQ(write_text(1, "GONE", 128, &file), 6);
    close_text_file(&file);
    ASSERT_EQ(open_text_file("nul", "r", &file), 1);
    EXPECT_EQ(at_end_of_file(&file), 1);
    close_text_file(&file);
    // The name must reach the device in capitals and in small letters; an ordinary file called NUL
    // would show up in the directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

} // namespace
