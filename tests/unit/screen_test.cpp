// Tagged output, colours, the cursor, boxes and cells, checked on the screen cells.
#include "screen_replay.h"

#include <string>

namespace {

class ScreenCaseTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenCaseTest, DrawsTheExpectedCells) {
    const ScreenCase& c = GetParam();
    prepare_screen(c.monochrome);
    std::string output;
    {
        StdoutCapture capture;
        run_screen_steps_checked(c.steps);
        output = capture.text();
    }
    use_screen_output();
    expect_cells(c.cells);
    if (c.cursor_row) {
        int row = 0;
        int column = 0;
        cursor_position(&row, &column);
        EXPECT_EQ(row, c.cursor_row);
        EXPECT_EQ(column, c.cursor_column);
    }
    if (c.output)
        EXPECT_EQ(output, c.output);
    else
        EXPECT_EQ(output, "") << "nothing but the screen is written in screen output";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenCaseTest, ::testing::ValuesIn(screen_cases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name);
                         });

// Each colour word, spelt in any case, is found; near misses are not.
TEST(ColourWords, EveryWordIsFoundInAnyCase) {
    for (int16_t i = 0; i < colour_word_count; ++i) {
        std::string small = colour_word(i);
        std::string capitals;
        for (char ch : small)
            capitals += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        EXPECT_EQ(colour_word_index(small.c_str(), static_cast<int16_t>(small.size())), i) << small;
        EXPECT_EQ(colour_word_index(capitals.c_str(), static_cast<int16_t>(capitals.size())), i)
            << capitals;
    }
}

TEST(ColourWords, NearMissesAreNoWords) {
    const char* misses[] = {"",        "b",       "bright",        "bright ", "brightred",
                            "yellowx", "yello",   "bright  green", " red",    "red ",
                            "grey",    "\xe2red", "zzz",           "aaa",     "normal>"};
    for (const char* miss : misses)
        EXPECT_EQ(colour_word_index(miss, static_cast<int16_t>(std::strlen(miss))), -1) << miss;
}

TEST(ColourWords, TagLengthLimitsTheComparison) {
    // The tag is the characters before ">", not the whole rest of the text.
    EXPECT_EQ(std::string(colour_word(colour_word_index("red>tail", 3))), "red");
}

TEST(DetectScreen, TellsMonochromeFromColour) {
    prepare_screen(1);
    EXPECT_EQ(screen_description.monochrome, 1);
    EXPECT_EQ(screen_description.snow_prone, 0) << "a monochrome adapter has no snow";
    prepare_screen(0);
    EXPECT_EQ(screen_description.monochrome, 0);
    EXPECT_EQ(screen_description.snow_prone, 0) << "the stand-in answers the EGA query";
    EXPECT_EQ(screen_description.rows, 25);
    EXPECT_EQ(screen_description.columns, 80);
}

TEST(Cursor, HideAndShowRestoreTheShape) {
    prepare_screen(0);
    uint16_t shape = video_cursor_shape();
    hide_cursor();
    EXPECT_EQ(video_cursor_shape() >> 8, 0x20) << "start line 20h hides the cursor";
    hide_cursor();   // a second hide must not save the hidden shape
    detect_screen(); // nor a new look at the screen while hidden
    EXPECT_EQ(video_cursor_shape() >> 8, 0x20);
    show_cursor();
    EXPECT_EQ(video_cursor_shape(), shape);
    EXPECT_EQ(screen_description.cursor_hidden, 0);
}

TEST(Colours, SetAndResetColours) {
    prepare_screen(0);
    set_colours(14, 1);
    print_tagged("<RED><BLINK>");
    EXPECT_EQ(colour_state.foreground, 4);
    EXPECT_EQ(colour_state.blink, 0x80);
    reset_colours();
    EXPECT_EQ(colour_state.foreground, 14);
    EXPECT_EQ(colour_state.background, 1);
    EXPECT_EQ(colour_state.blink, 0);
    EXPECT_EQ(colour_state.reverse, 0);
}

TEST(Colours, TheFirstPrintTaggedTakesTheDefaultForeground) {
    prepare_screen(0);
    set_colours(2, 0);
    colour_state.foreground = 5; // a colour set some other way before the first print
    print_tagged("a");
    print_tagged("<RED>b"); // a later print does not take red as the default
    reset_colours();
    EXPECT_EQ(colour_state.foreground, 5);
}

TEST(TaggedOutput, TextBeyond128CharactersIsCut) {
    prepare_screen(0);
    std::string text(130, 'x');
    print_tagged(text.c_str());
    EXPECT_EQ(screen_text(2, 48, 1), "x") << "character 128 lands on row 2, column 48";
    EXPECT_EQ(screen_text(2, 49, 1), " ");
}

} // namespace
