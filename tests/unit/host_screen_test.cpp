// The stand-in's text screen: code page 437 glyphs, terminal colours, the BIOS teletype and
// window scroll, direct buffer access and the screen dump that program tests read.
#include "platform/host/host.h"
#include "platform/host/host_console.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- Code page 437 ------------------------------------------------------------------------------

struct GlyphCase {
    uint8_t character;
    uint32_t unicode;
    const char* utf8;
};

const GlyphCase glyph_cases[] = {
    {0xC9, 0x2554, "\u2554"}, // double frame corners and edges
    {0xBB, 0x2557, "\u2557"}, {0xC8, 0x255A, "\u255A"},
    {0xBC, 0x255D, "\u255D"}, {0xCD, 0x2550, "\u2550"},
    {0xBA, 0x2551, "\u2551"}, {0xDA, 0x250C, "\u250C"}, // single frame
    {0xC4, 0x2500, "\u2500"}, {0xB3, 0x2502, "\u2502"},
    {0xD9, 0x2518, "\u2518"}, {0xDB, 0x2588, "\u2588"}, // blocks
    {0xDC, 0x2584, "\u2584"}, {0xDF, 0x2580, "\u2580"},
    {0xB0, 0x2591, "\u2591"}, // shades
    {0xB1, 0x2592, "\u2592"}, {0xB2, 0x2593, "\u2593"},
    {0x00, 0x0020, " "}, // NUL shows as a blank cell
    {0x20, 0x0020, " "},      {'A', 'A', "A"},
    {0x7F, 0x2302, "\u2302"}, // the house
    {0xFA, 0x00B7, "\u00B7"}, {0xF9, 0x2219, "\u2219"},
    {0x01, 0x263A, "\u263A"}, // the faces and arrows of the control codes
    {0x10, 0x25BA, "\u25BA"}, {0x1A, 0x2192, "\u2192"},
    {0x82, 0x00E9, "\u00E9"}, {0xE1, 0x00DF, "\u00DF"},
    {0xFF, 0x00A0, "\u00A0"},
};

TEST(CodePage437, ShowsTheGlyphsOfThePc) {
    for (const GlyphCase& c : glyph_cases) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(c.character));
        EXPECT_EQ(cp437_to_unicode(c.character), c.unicode);
        char out[4] = {};
        int n = cp437_to_utf8(c.character, out);
        EXPECT_EQ(std::string(out, n), c.utf8);
    }
}

TEST(CodePage437, EveryByteHasAGlyphOfItsOwn) {
    // A glyph shared by two bytes would show one as the other, and typed characters would come
    // back as the wrong byte.
    for (int c = 1; c < 256; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(c))), c);
    }
    EXPECT_EQ(unicode_to_cp437(0x4E00), -1); // no such character on a PC
}

// ---- Colours ------------------------------------------------------------------------------------

TEST(TerminalColours, PcOrderBecomesTerminalOrder) {
    // PC: black blue green cyan red magenta brown white; terminals swap blue/red, cyan/yellow.
    const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(bios_to_terminal_colour(static_cast<uint8_t>(colour)), expected[colour]);
    }
}

// ---- The buffer and the BIOS services -----------------------------------------------------------

class HostScreen : public testing::Test {
  protected:
    void SetUp() override {
        host_set_monochrome(0);
        host_reset_screen();
    }
    void TearDown() override { host_set_monochrome(0); }

    static uint8_t character_at(int row, int column) {
        return static_cast<uint8_t>(video_load(0, static_cast<uint16_t>((row * 80 + column) * 2)));
    }
    static uint8_t attribute_at(int row, int column) {
        return static_cast<uint8_t>(video_load(0, static_cast<uint16_t>((row * 80 + column) * 2)) >>
                                    8);
    }
    static std::string row_text(int row) {
        std::string text;
        for (int column = 0; column < 80; ++column)
            text += static_cast<char>(character_at(row, column));
        return text;
    }
    static void fill_rows() {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                video_store(0, static_cast<uint16_t>((row * 80 + column) * 2),
                            static_cast<uint8_t>('A' + row), static_cast<uint8_t>(0x10 + row % 8),
                            0);
            }
        }
    }
    static void cursor(uint8_t* row, uint8_t* column) { video_get_cursor(row, column); }
};

TEST_F(HostScreen, AnswersAsAColourEgaScreen) {
    EXPECT_EQ(video_mode(), 3);
    EXPECT_EQ(video_stored_rows(), 24);
    EXPECT_EQ(video_columns(), 80);
    EXPECT_NE(video_ega_answers(), 0);
    EXPECT_EQ(video_cursor_shape(), 0x0607);
    EXPECT_EQ(video_load(0, 0), 0x0720); // blanks in white on black
    EXPECT_EQ(video_load(0, 3998), 0x0720);
}

TEST_F(HostScreen, CellsComparedAsLoadsReadThem) {
    video_store(0, 160, 'A', 0x1E, 0);
    video_store(0, 162, 'B', 0x2F, 0);
    const uint16_t shown[] = {0x1E41, 0x2F42, 0x0720};
    const uint16_t other[] = {0x1E41, 0x2F43};
    EXPECT_EQ(video_cells_equal(0, 160, shown, 3), 1);
    EXPECT_EQ(video_cells_equal(0, 160, other, 2), 0); // the last cell differs
    EXPECT_EQ(video_cells_equal(0, 162, shown, 1), 0);
    EXPECT_EQ(video_cells_equal(0, 162, other, 0), 1); // no cells: nothing differs
    EXPECT_EQ(video_cells_equal(1, 160, shown, 1), 0); // no monochrome buffer on this machine
}

TEST_F(HostScreen, CellsStoredInOneCallLandAsStoresOfEach) {
    const uint16_t run[] = {0x1E41, 0x2F42, 0x4E43};
    video_store_cells(0, (2 * 80 + 78) * 2, run, 3, 0); // the last cell wraps to the next row
    EXPECT_EQ(video_load(0, (2 * 80 + 78) * 2), 0x1E41);
    EXPECT_EQ(video_load(0, (2 * 80 + 79) * 2), 0x2F42);
    EXPECT_EQ(video_load(0, (3 * 80) * 2), 0x4E43);
    EXPECT_EQ(video_load(0, (3 * 80 + 1) * 2), 0x0720); // nothing past them
}

TEST_F(HostScreen, MonochromeSettingGivesModeSevenAndItsBuffer) {
    host_set_monochrome(1);
    EXPECT_EQ(video_mode(), video_mode_monochrome);
    EXPECT_EQ(video_cursor_shape(), 0x0B0C);
    video_store(1, 160, 'M', 0x70, 0);
    EXPECT_EQ(video_load(1, 160), 0x704D);
    // There is no colour buffer on that machine: stores vanish, loads find no memory.
    video_store(0, 162, 'C', 0x1E, 0);
    EXPECT_EQ(video_load(0, 162), 0xFFFF);
    EXPECT_EQ(video_load(1, 162), 0x0720);
}

TEST_F(HostScreen, DirectStoresLandAtRowTimes160PlusColumnTimes2) {
    video_store(0, (3 * 80 + 9) * 2, 0xC9, 0x1E, 0);
    video_store(0, (24 * 80 + 79) * 2, 'Z', 0x4F, 1);
    video_set_cursor(3, 9);
    EXPECT_EQ(video_read_cell(), 0x1EC9);
    video_set_cursor(24, 79);
    EXPECT_EQ(video_read_cell(), 0x4F5A);
    EXPECT_EQ(video_load(0, 4000), 0); // past the screen: nothing there, nothing written
    video_store(0, 4000, 'X', 0x11, 0);
    EXPECT_EQ(video_load(0, 3998), 0x4F5A);
}

TEST_F(HostScreen, WriteCellKeepsTheCursorAndShowsControlCodesAsGlyphs) {
    video_set_cursor(5, 7);
    video_write_cell(0x07, 0x2F);
    uint8_t row, column;
    cursor(&row, &column);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(video_read_cell(), 0x2F07);
}

TEST_F(HostScreen, TeletypeWritesKeepingAttributesAndWrapsAtTheLineEnd) {
    video_set_cursor(2, 0);
    video_write_cell(' ', 0x1E);
    for (int i = 0; i < 81; ++i)
        video_teletype(static_cast<uint8_t>('0' + i % 10));
    EXPECT_EQ(character_at(2, 0), '0');
    EXPECT_EQ(attribute_at(2, 0), 0x1E); // the teletype writes no attribute
    EXPECT_EQ(character_at(2, 79), '9');
    EXPECT_EQ(character_at(3, 0), '0'); // the 81st character starts the next row
    uint8_t row, column;
    cursor(&row, &column);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 1);
}

struct TeletypeCase {
    const char* name;
    uint8_t start_row, start_column;
    const char* text;
    uint8_t row, column; // cursor after
    bool scrolled;       // row 0 now holds what row 1 held
};

const TeletypeCase teletype_cases[] = {
    {"carriage return", 7, 30, "\r", 7, 0, false},
    {"line feed keeps the column", 7, 30, "\n", 8, 30, false},
    {"backspace moves left", 7, 30, "\b", 7, 29, false},
    {"backspace stops at column 1", 7, 0, "\b", 7, 0, false},
    {"bell writes nothing", 7, 30, "\a", 7, 30, false},
    {"line feed on the bottom row scrolls", 24, 5, "\n", 24, 5, true},
    {"the last cell wraps and scrolls", 24, 79, "x", 24, 0, true},
    {"CR LF at the bottom", 24, 40, "ok\r\n", 24, 0, true},
};

TEST_F(HostScreen, TextOnTheBottomRowMovesUpWithTheScroll) {
    fill_rows();
    video_set_cursor(24, 40);
    for (const char* p = "ok\r\n"; *p; ++p)
        video_teletype(static_cast<uint8_t>(*p));
    EXPECT_EQ(character_at(23, 40), 'o');
    EXPECT_EQ(character_at(23, 41), 'k');
    EXPECT_EQ(character_at(23, 42), 'Y');
}

TEST_F(HostScreen, TeletypeMovesScrollsAndBeeps) {
    for (const TeletypeCase& c : teletype_cases) {
        SCOPED_TRACE(c.name);
        host_reset_screen();
        fill_rows();
        video_set_cursor(c.start_row, c.start_column);
        for (const char* p = c.text; *p; ++p)
            video_teletype(static_cast<uint8_t>(*p));
        uint8_t row, column;
        cursor(&row, &column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(character_at(0, 0), c.scrolled ? 'B' : 'A');
        if (c.scrolled) {
            EXPECT_EQ(character_at(22, 3), 'X');
            // The line that comes in is blank, in the attribute of the cell under the cursor.
            EXPECT_EQ(row_text(24), std::string(80, ' '));
            EXPECT_EQ(attribute_at(24, 10), 0x10);
        } else {
            EXPECT_EQ(character_at(7, 30), 'H'); // moving the cursor writes nothing
        }
    }
}

TEST_F(HostScreen, ScrollWindowMovesOnlyTheWindow) {
    fill_rows();
    video_scroll_up(1, 0x4E, 5, 10, 9, 19); // rows 5-9, columns 10-19 up one line
    EXPECT_EQ(character_at(5, 10), 'G');    // row 6's text
    EXPECT_EQ(character_at(8, 19), 'J');
    EXPECT_EQ(character_at(9, 10), ' ');
    EXPECT_EQ(attribute_at(9, 19), 0x4E);
    EXPECT_EQ(character_at(5, 9), 'F');   // left of the window
    EXPECT_EQ(character_at(5, 20), 'F');  // right of it
    EXPECT_EQ(character_at(10, 10), 'K'); // below it
}

TEST_F(HostScreen, ScrollWindowByZeroOrMoreThanItsHeightClearsIt) {
    for (uint8_t lines : {0, 6, 200}) {
        SCOPED_TRACE(int(lines));
        fill_rows();
        video_scroll_up(lines, 0x1F, 0, 0, 4, 79);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(row_text(row), std::string(80, ' '));
            EXPECT_EQ(attribute_at(row, 40), 0x1F);
        }
        EXPECT_EQ(character_at(5, 0), 'F');
    }
}

TEST_F(HostScreen, CursorShapeAndPlacement) {
    video_set_cursor_shape(0x2607);
    EXPECT_EQ(video_cursor_shape(), 0x2607);
    video_set_cursor(30, 90); // beyond the screen: the last row and column
    uint8_t row, column;
    cursor(&row, &column);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(column, 79);
}

// ---- The screen dump ----------------------------------------------------------------------------

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST_F(HostScreen, DumpHoldsCharactersAttributesAndCursor) {
    const uint8_t frame[] = {0xC9, 0xCD, 0xBB};
    for (int i = 0; i < 3; ++i)
        video_store(0, static_cast<uint16_t>((3 * 80 + 9 + i) * 2), frame[i], 0x1E, 0);
    video_store(0, (24 * 80 + 79) * 2, 0x00, 0x8C, 0);
    video_set_cursor(11, 4);
    video_set_cursor_shape(0x2000);
    char path[] = "/tmp/host_screen_dumpXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(host_write_screen_dump(path));
    std::vector<std::string> lines = read_lines(path);
    unlink(path);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], std::string(80, ' '));
    EXPECT_EQ(lines[3], std::string(9, ' ') + "\u2554\u2550\u2557" + std::string(68, ' '));
    EXPECT_EQ(lines[24], std::string(80, ' ')); // 00h shows as a blank
    std::string plain_row;
    for (int i = 0; i < 80; ++i)
        plain_row += "07";
    EXPECT_EQ(lines[25], plain_row);
    std::string framed_row = plain_row;
    framed_row.replace(18, 6, "1E1E1E");
    EXPECT_EQ(lines[28], framed_row);
    EXPECT_EQ(lines[49].substr(156), "078C");
    EXPECT_EQ(lines[50], "cursor row 12 column 5 shape 2000 hidden mode 3");
}

TEST_F(HostScreen, DumpOfTheMonochromeScreenSaysModeSeven) {
    host_set_monochrome(1);
    char buffer[12000];
    size_t length = host_format_screen_dump(buffer, sizeof buffer);
    ASSERT_GT(length, 0u);
    std::string dump(buffer, length);
    EXPECT_NE(dump.find("\ncursor row 1 column 1 shape 0B0C visible mode 7\n"), std::string::npos);
    EXPECT_EQ(host_format_screen_dump(buffer, 100), 0u); // too small: nothing half written
}

} // namespace
