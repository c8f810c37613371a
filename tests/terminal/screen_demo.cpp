// A small screen program for the terminal tests: a banner in a framed box, tagged text in
// colours, a message box, then every key typed shown as its DOS key codes until Escape or "q"
// ends it ("t" also beeps, "h" and "s" hide and show the cursor, "m" follows the mouse, "u" shows
// a menu and then its answer). It uses
// only the screen services and the platform, so it shows what any program of ours shows a user.
#include "platform/platform.h"
#include "services/screen/dialogue.h"
#include "services/screen/menu.h"
#include "services/screen/screen.h"
#include "services/screen/timing.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

namespace {

char hex_digit(int value) {
    return "0123456789ABCDEF"[value & 15];
}

// Shows one key as "KEY xx" or, for an extended key, "KEY 00 xx" on row 12.
void show_key(uint8_t first, uint8_t second, int extended) {
    char text[] = "KEY 00 00   ";
    text[4] = hex_digit(first >> 4);
    text[5] = hex_digit(first);
    if (extended) {
        text[7] = hex_digit(second >> 4);
        text[8] = hex_digit(second);
    } else {
        text[6] = text[7] = text[8] = ' ';
    }
    move_cursor(11, 12);
    print_tagged("<YELLOW>");
    print_tagged(text);
    reset_colours();
}

// Shows the mouse as the driver reports it ("MOUSE x y buttons" in cells from 1) on row 12 until
// a key is pressed; says "NO MOUSE" when no driver answers.
void follow_mouse() {
    move_cursor(11, 12);
    if (!mouse_reset()) {
        print_tagged("NO MOUSE    ");
        return;
    }
    mouse_show();
    uint16_t last_x = 0xFFFF, last_y = 0xFFFF, last_buttons = 0xFFFF;
    while (!key_waiting()) {
        uint16_t x, y, buttons;
        mouse_read(&x, &y, &buttons);
        if (x == last_x && y == last_y && buttons == last_buttons) continue;
        last_x = x;
        last_y = y;
        last_buttons = buttons;
        char text[] = "MOUSE 00 00 0  ";
        int column = x / 8 + 1, row = y / 8 + 1;
        text[6] = static_cast<char>('0' + column / 10);
        text[7] = static_cast<char>('0' + column % 10);
        text[9] = static_cast<char>('0' + row / 10);
        text[10] = static_cast<char>('0' + row % 10);
        text[12] = hex_digit(buttons);
        move_cursor(11, 12);
        print_tagged(text);
    }
    mouse_hide();
}

// A menu of three options ("ONE", "TWO" and "THREE" on row 13 from columns 33, 38 and 43); its
// answer then shows as "MENU ANSWER n" on row 18, where "MENU WAITING" stood while it was open.
void show_menu() {
    static StringArray header = allocate_string_array(menu_header_lines);
    static StringArray options = allocate_string_array(menu_option_count);
    const char* texts[menu_option_count] = {"&ONE", "&TWO", "&THREE", "", ""};
    copy_string("DEMO MENU", string_element(header, 1));
    string_element(header, 2)[0] = 0;
    for (int16_t k = 1; k <= menu_option_count; ++k)
        copy_string(texts[k - 1], string_element(options, k));
    move_cursor(11, 18);
    print_tagged("MENU WAITING  ");
    int16_t answer = menu_box("WHICH OPTION DO YOU WANT?", 1, header, options);
    char text[] = "MENU ANSWER  0";
    if (answer < 0) text[12] = '-';
    text[13] = static_cast<char>('0' + (answer < 0 ? -answer : answer));
    move_cursor(11, 18);
    print_tagged(text);
    reset_colours();
}

} // namespace

int program_main() {
    start_runtime();
    detect_screen();
    use_screen_output();
    clear_screen();
    set_colours(7, 1);
    draw_box(2, 14, 1, 6, 60, 10, 4);
    move_cursor(11, 5);
    print_tagged("<BRIGHT GREEN> SCREEN DEMO <BRIGHT RED> 1.0");
    print_plain("\r\n");
    reset_colours();
    move_cursor(11, 6);
    print_tagged("<BRIGHT WHITE>\xB0\xB1\xB2\xDB\xDC\xDF <CYAN>cp437 <blink>blinking");
    reset_colours();
    set_colours(7, 0);
    draw_box(1, 7, 0, 3, 30, 10, 11);
    move_cursor(11, 15);
    set_dialogue_scheme(15, 4, 0, 7, 15, 0, 4, 7, 2, 0, 0, 0, 0);
    open_message_box("Messages", 11, 45, 30, 5);
    add_message_line("<BLUE>READY FOR KEYS");
    set_colours(7, 0);
    move_cursor(11, 15);
    print_tagged("<RED>PRESS A KEY<WHITE>, ESC TO END");
    print_plain("\r\n");
    reset_colours();
    for (;;) {
        uint8_t key = key_read();
        if (key == 0x1B || key == 'q') break;
        if (key == 'm') {
            follow_mouse();
            continue;
        }
        if (key == 'u') {
            show_menu();
            continue;
        }
        if (key == 'h') hide_cursor();
        if (key == 's') show_cursor();
        if (key == 't') {
            play_tone(723, 2);
            add_message_line("<BRIGHT WHITE>BEEP 723 HZ");
        }
        if (key == 0) {
            show_key(0, key_read(), 1);
        } else {
            show_key(key, 0, 0);
        }
    }
    close_message_box();
    move_cursor(1, 20);
    print_tagged("<GREEN>DEMO ENDED");
    print_plain("\r\n");
    reset_colours();
    return 0;
}
