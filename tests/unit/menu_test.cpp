// The menu box on the host: its layout and colours, the choice by keys and by the mouse, the
// pressed button, and how it leaves colours and cursor.
#include "screen_replay.h"
#include "services/screen/dialogue.h"
#include "services/screen/menu.h"
#include "services/screen/timing.h"
#include "services/system/strings.h"
#include "tests/cases/menu_cases.h"

#include <string>

namespace {

// Keys are queued before the menu is shown; once they run out the stand-in's keyboard, which
// has no other input here, gives Escape. The fast clock lets every wait pass at once.
class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        host_set_fast_clock(1);
        host_set_clock(1000);
        host_set_mouse(0);
        mouse_driver_state = mouse_not_looked_for;
        prepare_screen(0);
        if (!header_.elements) {
            header_ = allocate_string_array(menu_header_lines);
            options_ = allocate_string_array(menu_option_count);
        }
    }
    void TearDown() override {
        host_set_menu_keys(nullptr, 0);
        host_set_fast_clock(0);
        host_set_mouse(0);
        mouse_driver_state = mouse_not_looked_for;
        while (key_waiting())
            key_read();
    }
    static void type(const MenuKeys& keys) {
        host_push_keys(reinterpret_cast<const uint8_t*>(keys.bytes), keys.count);
    }
    int16_t show(const MenuInput& m, int16_t abort_mode) {
        return run_menu(m, abort_mode, header_, options_);
    }

    static StringArray header_;
    static StringArray options_;
};

StringArray Menu::header_ = {nullptr, 0};
StringArray Menu::options_ = {nullptr, 0};

class MenuCaseTest : public Menu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuCaseTest, AnswersAndDraws) {
    const MenuCase& c = GetParam();
    type(c.keys);
    EXPECT_EQ(show(*c.menu, c.abort_mode), c.result);
    if (c.cells) expect_cells(c.cells);
    EXPECT_FALSE(key_waiting()) << "keys left over";
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuCaseTest, ::testing::ValuesIn(menu_cases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) {
                             return std::string(info.param.name);
                         });

class ButtonFrameTest : public Menu, public ::testing::WithParamInterface<ButtonFrameCase> {};

TEST_P(ButtonFrameTest, LightAndShade) {
    const ButtonFrameCase& c = GetParam();
    run_button_frame_case(c);
    CellRun cells[button_frame_cell_runs];
    button_frame_cells(c, cells);
    expect_cells(cells);
    EXPECT_EQ(colour_state.foreground, 7);
    EXPECT_EQ(colour_state.background, 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, ButtonFrameTest, ::testing::ValuesIn(button_frame_cases),
                         [](const ::testing::TestParamInfo<ButtonFrameCase>& info) {
                             return std::string(info.param.name);
                         });

class MenuMouseTest : public Menu, public ::testing::WithParamInterface<MenuMouseCase> {};

TEST_P(MenuMouseTest, PressTakesTheFocusReleaseChooses) {
    const MenuMouseCase& c = GetParam();
    host_set_mouse(1);
    for (int i = 0; i < c.count; ++i)
        host_push_mouse(c.steps[i].x, c.steps[i].y, c.steps[i].buttons);
    EXPECT_EQ(show(*c.menu, 1), c.result);
    if (c.cells) expect_cells(c.cells);
    EXPECT_EQ(mouse_driver_state, mouse_found);
}

INSTANTIATE_TEST_SUITE_P(Mouse, MenuMouseTest, ::testing::ValuesIn(menu_mouse_cases),
                         [](const ::testing::TestParamInfo<MenuMouseCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- The pressed button and the end of a menu
// ----------------------------------------------------

// The attribute of the first button's top-left corner in the example menu.
uint8_t first_corner(const std::vector<uint16_t>& screen) {
    return static_cast<uint8_t>(screen[(12 - 1) * 80 + 38 - 1] >> 8);
}

TEST_F(Menu, TheChosenButtonIsPressedDuringTheWaitAndRaisedAfter) {
    type(MENU_KEYS("\r"));
    int16_t result = 0;
    std::vector<std::vector<uint16_t>> screens =
        screens_during([&] { result = show(example_menu, 1); });
    EXPECT_EQ(result, 1);
    ASSERT_FALSE(screens.empty());
    // The last picture a wait saw is the pressed button: its corner in shade.
    EXPECT_EQ(first_corner(screens.back()), 0x70);
    EXPECT_EQ(screens.back()[(14 - 1) * 80 + 40 - 1] >> 8, 0x7F) << "pressed: the bottom-right lit";
    EXPECT_EQ(first_corner(whole_screen()), 0x7F) << "raised again afterwards";
}

TEST_F(Menu, AChoiceWaitsThreeTicks) {
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 1, 0, 1, 0, 0);
    fill_menu_arrays(example_menu, header_, options_);
    type(MENU_KEYS("\r"));
    int midnight = 0;
    uint32_t before = clock_ticks(&midnight);
    EXPECT_EQ(menu_box(menu_prompt, 1, header_, options_), 1);
    // The fast clock moves one tick a reading: the wait's first reading, three more to its
    // target, and this one.
    EXPECT_EQ(clock_ticks(&midnight) - before, 5u);
}

TEST_F(Menu, EndsInWhiteOnBlackWithTheCursorShown) {
    struct Ending {
        const MenuInput* menu;
        const char* keys;
        int16_t result;
    } endings[] = {{&example_menu, "\r", 1}, {&example_menu, "\x1b", 0}, {&no_options_menu, "", 0}};
    for (const Ending& e : endings) {
        prepare_screen(0);
        set_colours(2, 1);
        host_push_keys(reinterpret_cast<const uint8_t*>(e.keys), std::strlen(e.keys));
        EXPECT_EQ(show(*e.menu, 1), e.result);
        EXPECT_EQ(colour_state.foreground, 7);
        EXPECT_EQ(colour_state.background, 0);
        EXPECT_EQ(colour_state.default_foreground, 7);
        EXPECT_EQ(colour_state.default_background, 0);
        EXPECT_EQ(screen_description.cursor_hidden, 0);
        EXPECT_EQ(video_cursor_shape() & 0x2000, 0) << "the cursor is visible";
    }
}

TEST_F(Menu, NoHeaderTouchesNeitherColoursNorCursor) {
    set_colours(2, 1);
    EXPECT_EQ(show(no_header_menu, 1), -1);
    EXPECT_EQ(colour_state.foreground, 2);
    EXPECT_EQ(colour_state.background, 1);
    EXPECT_EQ(screen_description.cursor_hidden, 0);
}

TEST_F(Menu, TheMouseDriverIsLookedForOnce) {
    host_set_mouse(0);
    EXPECT_EQ(show(example_menu, 1), 0); // Escape at the end of the input
    EXPECT_EQ(mouse_driver_state, mouse_missing);
    // A driver that answers later is not asked: the click goes unseen.
    host_set_mouse(1);
    host_push_mouse(38 * 8, 12 * 8, 1);
    host_push_mouse(38 * 8, 12 * 8, 0);
    EXPECT_EQ(show(example_menu, 1), 0);
    EXPECT_EQ(mouse_driver_state, mouse_missing);
    uint16_t x, y, buttons;
    mouse_read(&x, &y, &buttons);
    EXPECT_EQ(buttons, 1) << "the click was still queued";
    mouse_read(&x, &y, &buttons);
}

// Typed at once, a key after Enter abandons the choice; held back by the menu-keys setting, each
// key waits for the menu that waits for it.
TEST_F(Menu, HeldKeysAnswerOneMenuAfterAnother) {
    const uint8_t keys[] = {'\t', '\r', 0, 0x4B, '\r', '\r'};
    host_set_menu_keys(keys, sizeof keys);
    EXPECT_EQ(show(fruit_menu, 1), 2);
    EXPECT_EQ(show(fruit_menu, 1), 5);
    host_set_mouse(1); // a menu that polls keys and mouse in turn takes them as well
    EXPECT_EQ(show(fruit_menu, 1), 1);
    EXPECT_EQ(show(fruit_menu, 1), 0) << "then the end of the input";
}

} // namespace
