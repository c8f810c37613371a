// The dialogue scheme, titled boxes and the message box, checked on the screen cells.
#include "screen_replay.h"
#include "services/screen/dialogue.h"
#include "services/screen/timing.h"
#include "services/system/runtime.h"
#include "tests/cases/dialogue_cases.h"

#include <string>

namespace {

void run_dialogue_steps_checked(const DialogueStep* steps) {
    for (const DialogueStep* s = steps; s->kind != box_end; ++s)
        if (!run_dialogue_step(*s)) ADD_FAILURE() << "unknown step " << int(s->kind);
}

// The growing animation waits on the clock; the fast clock lets it pass at once.
class Dialogue : public ::testing::Test {
  protected:
    void SetUp() override {
        host_set_fast_clock(1);
        host_set_clock(1000);
        prepare_screen(0);
    }
    void TearDown() override {
        if (message_box.lines) close_message_box();
        host_set_fast_clock(0);
    }
};

class DialogueCaseTest : public Dialogue, public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(DialogueCaseTest, DrawsTheExpectedCells) {
    const DialogueCase& c = GetParam();
    if (c.before) run_screen_steps_checked(c.before);
    run_dialogue_steps_checked(c.steps);
    expect_cells(c.cells);
}

INSTANTIATE_TEST_SUITE_P(Boxes, DialogueCaseTest, ::testing::ValuesIn(dialogue_cases),
                         [](const ::testing::TestParamInfo<DialogueCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Explode, BoxesGrowFromTheCentreToTheFinalBox) {
    for (const ExplodeCase& c : explode_cases) {
        BoxFrame final_box = {c.final_box.row, c.final_box.column, c.final_box.width,
                              c.final_box.height};
        std::vector<BoxFrame> shown = {explode_start(final_box)};
        for (int16_t n = 1; n < 50; ++n) {
            BoxFrame next = explode_step(final_box, n);
            if (next.row == final_box.row && next.column == final_box.column &&
                next.width == final_box.width && next.height == final_box.height)
                break;
            shown.push_back(next);
        }
        ASSERT_EQ(static_cast<int>(shown.size()), c.count) << c.name;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(shown[i].row, c.frames[i].row) << c.name << " box " << i + 1;
            EXPECT_EQ(shown[i].column, c.frames[i].column) << c.name << " box " << i + 1;
            EXPECT_EQ(shown[i].width, c.frames[i].width) << c.name << " box " << i + 1;
            EXPECT_EQ(shown[i].height, c.frames[i].height) << c.name << " box " << i + 1;
        }
    }
}

TEST_F(Dialogue, TheMessageBoxGrowsInFourPicturesOneTickApart) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 1);
    int midnight = 0;
    uint32_t before = clock_ticks(&midnight);
    open_message_box("Message box...", 18, 10, 60, 8);
    uint32_t after = clock_ticks(&midnight);
    // With the fast clock a one-tick wait reads the counter twice; three waits separate four
    // pictures, and the final box follows the last at once.
    EXPECT_EQ(after - before - 1, 3u * 2u);
}

// What a picture of the growing box puts in a cell of its rectangle, in the scheduler's scheme.
uint16_t picture_cell(const ExpectedBox& b, int row, int column) {
    int bottom = b.row + b.height - 1;
    int right = b.column + b.width - 1;
    uint8_t part;
    if (row == b.row)
        part = column == b.column ? frame_top_left : column == right ? frame_top_right : frame_top;
    else if (row == bottom)
        part = column == b.column ? frame_bottom_left
               : column == right  ? frame_bottom_right
                                  : frame_bottom;
    else if (column == b.column)
        part = frame_left;
    else if (column == right)
        part = frame_right;
    else
        return ' ' | 0x77 << 8;
    return static_cast<uint16_t>(frame_character(4, part) | 0x74 << 8);
}

TEST_F(Dialogue, EachPauseOfTheGrowingBoxShowsTheNextPicture) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 1);
    std::vector<std::vector<uint16_t>> screens =
        screens_during([] { open_message_box("Message box...", 18, 10, 60, 8); });
    const ExplodeCase& c = explode_cases[0];
    // The last picture before the final box needs no pause: the final box follows at once.
    ASSERT_EQ(static_cast<int>(screens.size()), c.count - 1);
    for (int k = 0; k < c.count - 1; ++k) {
        const ExpectedBox& b = c.frames[k];
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                // Each picture covers the ones before it, so the rest of the screen is blank.
                int inside = row >= b.row && row < b.row + b.height && column >= b.column &&
                             column < b.column + b.width;
                uint16_t expected = inside ? picture_cell(b, row, column) : ' ' | 0x07 << 8;
                ASSERT_EQ(screens[k][(row - 1) * 80 + column - 1], expected)
                    << "picture " << k + 1 << ": row " << row << ", column " << column;
            }
        }
    }
}

TEST_F(Dialogue, ABoxThatDoesNotGrowWaitsForNothing) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 0);
    int midnight = 0;
    uint32_t before = clock_ticks(&midnight);
    open_message_box("Message box...", 18, 10, 60, 8);
    EXPECT_EQ(clock_ticks(&midnight) - before, 1u);
}

TEST_F(Dialogue, TheTitleLeavesWhiteOnBlackBehind) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 0);
    open_message_box("Message box...", 18, 10, 60, 8);
    EXPECT_EQ(colour_state.foreground, 7);
    EXPECT_EQ(colour_state.background, 0);
    add_message_line("x");
    EXPECT_EQ(colour_state.foreground, 0) << "the text colours stay after a line";
    EXPECT_EQ(colour_state.background, 7);
}

TEST_F(Dialogue, TheLineStoreIsGivenBackAtClose) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 1, 0, 0);
    give_work_buffer(take_work_buffer()); // the scratch pool is made once, at its first use
    uint32_t before = host_memory_in_use();
    open_message_box("Message box...", 18, 10, 60, 8);
    // The six lines shown, of 128 bytes each, and their 58 cells of two bytes.
    uint32_t one_box = host_memory_in_use() - before;
    EXPECT_GE(one_box, 6u * 128u + 6u * 58u * 2u);
    open_message_box("Message box...", 18, 10, 60, 8); // a fresh store replaces the old one
    EXPECT_EQ(host_memory_in_use() - before, one_box);
    close_message_box();
    EXPECT_EQ(host_memory_in_use(), before);
    add_message_line("after the close"); // nothing to add to: ignored
    EXPECT_EQ(screen_text(24, 11, 5), "     ");
}

TEST_F(Dialogue, AFreshBoxStartsEmpty) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 0, 0, 0);
    open_message_box("One", 18, 10, 60, 8);
    add_message_line("OLD LINE");
    open_message_box("Two", 18, 10, 60, 8);
    add_message_line("NEW");
    EXPECT_EQ(screen_text(24, 11, 8), "NEW     ");
    EXPECT_EQ(screen_text(23, 11, 8), "        ") << "the old line is gone with the old store";
}

// A box whose text rows something else wrote to since its last line, be it a cell the lines
// fill, a cell beside them or one written with what it already showed, is drawn whole again
// when the next line comes; the same lines then stand as a box never touched shows them.
TEST_F(Dialogue, ABoxWrittenOverIsDrawnWholeAtTheNextLine) {
    struct Case {
        int16_t row, column;
        char character;
    } cases[] = {{24, 11, 'Z'}, {23, 12, 'Z'}, {24, 40, 'Z'}, {22, 50, '#'}, {24, 11, 'B'}};
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 4, 0, 0, 0, 0);
    open_message_box("Untouched", 18, 10, 60, 8);
    for (const char* line : {"A", "BEE", "C"})
        add_message_line(line);
    const std::vector<uint16_t> untouched = whole_screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column));
        open_message_box("Untouched", 18, 10, 60, 8);
        add_message_line("A");
        add_message_line("BEE");
        uint16_t cell = screen_cell(c.row, c.column);
        put_screen_cell(c.row, c.column,
                        static_cast<uint16_t>((cell & 0xFF00) | static_cast<uint8_t>(c.character)));
        add_message_line("C");
        EXPECT_EQ(whole_screen(), untouched);
        EXPECT_EQ(screen_text(24, 11, 4), "C   ");
        EXPECT_EQ(screen_text(23, 11, 4), "BEE ");
    }
}

// ---- The scheme --------------------------------------------------------------------------------

TEST(Scheme, EffectAndAlignmentOutsideTheirRangesAreStoredAs0) {
    struct Case {
        int16_t effect, alignment, stored_effect, stored_alignment;
    } cases[] = {{0, 0, 0, 0},   {3, 2, 3, 2}, {4, 3, 0, 0},
                 {-1, -1, 0, 0}, {1, 1, 1, 1}, {100, 2, 0, 2}};
    for (const Case& c : cases) {
        set_dialogue_scheme(1, 2, 3, 4, 5, 6, 7, 8, 9, c.effect, c.alignment, 12, 13);
        EXPECT_EQ(dialogue_scheme.box_effect, c.stored_effect) << c.effect;
        EXPECT_EQ(dialogue_scheme.line_alignment, c.stored_alignment) << c.alignment;
        EXPECT_EQ(dialogue_scheme.title_foreground, 1);
        EXPECT_EQ(dialogue_scheme.box_background, 8);
        EXPECT_EQ(dialogue_scheme.frame_style, 9);
        EXPECT_EQ(dialogue_scheme.keep_interior, 12);
        EXPECT_EQ(dialogue_scheme.explode, 13);
    }
}

// The frame style table as it is published: part by part, two hex digits per style.
TEST(Scheme, FrameStylesMatchThePublishedTable) {
    const char* parts[8] = {
        "DAC9DBDBDBDAD6D5C9D6C9D5C9D5DAD6DAD6D5DBDBDCDBDCCCC9C9C9CBC9C9C9C3DADADAC2DADADACEC9C9C9C5"
        "DADADACCC9CBC9C3DAC2DACEC5D8D7D7CECED8D8C5C5D7",
        "C4CDDBDBDBC4C4CDCDC4CDCDCDCDC4C4C4C4CDDBDFDCDBDCCDCDCDCDCDCDCDCDC4C4C4C4C4C4C4C4CDCDCDCDC4"
        "C4C4C4CDCDCDCDC4C4C4C4CDC4CDC4C4CDCDCDCDC4C4C4",
        "BFBBDBDBDBB7BFBBB8B7BBBBB8B8BFBFB7B7B8DBDBDCDBDCBBB9BBBBBBCBBBBBBFB4BFBFBFC2BFBFBBCEBBBBBF"
        "C5"
        "BFBFB9BBBBCBB4BFBFC2CEC5D8D7D7D8CECED8D7C5C5",
        "B3BADBB3BAB3BAB3BABABAB3BAB3B3BAB3BAB3DDDBDDDDDDBABABABABABABABAB3B3B3B3B3B3B3B3BABABABAB3"
        "B3B3B3BABABABAB3B3B3B3BAB3B3BABABABAB3B3B3B3BA",
        "B3BADBB3BABAB3BAB3BABABAB3B3B3B3BABAB3DEDBDEDEDEBABABABABABABABAB3B3B3B3B3B3B3B3BABABABAB3"
        "B3B3B3BABABABAB3B3B3B3BAB3B3BABAB3BABAB3BAB3B3",
        "C0C8DBC0C8D4C8C0D3C8D3D4C8C0D4D3C0D3D4DBDBDFDFDBC8C8CCC8C8C8CAC8C0C0C3C0C0C0C1C0C8C8CEC8C0"
        "C0C5C0C8CCCAC8C0C3C1C0CEC5D8D7CECED7D8C5C5D8D7",
        "C4CDDBC4CDCDCDC4C4CDC4CDCDC4CDC4C4C4CDDBDCDFDFDBCDCDCDCDCDCDCDCDC4C4C4C4C4C4C4C4CDCDCDCDC4"
        "C4C4C4CDCDCDCDC4C4C4C4CDC4CDC4CDCDC4CDC4C4CDC4",
        "D9BCDBD9BCBCBEBDD9BCBDBCBED9BED9BDBDBEDBDBDFDFDBBCBCBCB9BCBCBCCAD9D9D9B4D9D9D9C1BCBCBCCED9"
        "D9D9C5BCB9BCCAD9B4D9C1CEC5D8D7CED8D7CEC5D7D8C5",
    };
    for (uint8_t part = 0; part < 8; ++part) {
        ASSERT_EQ(std::strlen(parts[part]), 136u);
        for (int16_t style = 1; style <= frame_style_count; ++style) {
            unsigned expected =
                std::stoul(std::string(parts[part] + (style - 1) * 2, 2), nullptr, 16);
            EXPECT_EQ(frame_character(style, part), expected)
                << "part " << int(part) << ", style " << style;
        }
    }
    EXPECT_EQ(frame_character(0, frame_top_left), 0xDA) << "outside 1 to 68 is style 1";
    EXPECT_EQ(frame_character(69, frame_bottom_right), 0xD9);
}

// ---- visible_length
// ------------------------------------------------------------------------------

TEST(VisibleLength, LeavesOutColourTagsOnly) {
    struct Case {
        const char* text;
        int16_t length;
    } cases[] = {
        {"", 0},
        {"Message box...", 14},
        {"<YELLOW>Hi", 2},
        {"<yellow>Hi", 2},
        {"<BRIGHT GREEN>a<BRIGHT RED>b", 2},
        {"<PURPLE>x", 9},
        {"<<RED>x", 2}, // the first "<" is dropped when a second one comes
        {"~<RED>x", 2}, // the tilde escape is not known here
        {"a<b", 3},     // no ">" at all
        {"a>b<", 4},    // the "<" runs to the end of the text
        {"<RED", 4},
        {"<>x", 3},
        {"x<RED>y<RED>z", 3},
        {"<RED>>", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visible_length(c.text), c.length) << c.text;
}

} // namespace
