// Replays the screen case tables of tests/cases/ through the services and reads the screen back.
#pragma once

#include "platform/host/host.h"
#include "platform/platform.h"
#include "services/screen/screen.h"
#include "tests/cases/screen_cases.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// The machine every screen case starts from: a blank screen, the cursor at the top left.
inline void prepare_screen(int monochrome) {
    host_set_monochrome(monochrome);
    host_reset_screen();
    screen_description.cursor_hidden = 0;
    detect_screen();
    use_screen_output();
    set_colours(7, 0);
    reset_colours();
}

// Character (low byte) and attribute (high byte) of a 1-based cell of the 80-column screen.
inline uint16_t screen_cell(int row, int column) {
    return video_load(screen_description.monochrome,
                      static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2));
}

// The characters of one row from a column on, as text.
inline std::string screen_text(int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(screen_cell(row, column + i) & 0xFF);
    return text;
}

inline void run_screen_step(const ScreenStep& s) {
    switch (s.kind) {
    case step_tagged:
        print_tagged(s.text);
        break;
    case step_plain:
        print_plain(s.text);
        break;
    case step_line:
        print_tagged(s.text);
        print_plain("\r\n");
        reset_colours();
        break;
    case step_set_colours:
        set_colours(s.a[0], s.a[1]);
        break;
    case step_reset_colours:
        reset_colours();
        break;
    case step_move_cursor:
        move_cursor(s.a[0], s.a[1]);
        break;
    case step_clear_screen:
        clear_screen();
        break;
    case step_draw_box:
        draw_box(s.a[0], s.a[1], s.a[2], s.a[3], s.a[4], s.a[5], s.a[6]);
        break;
    case step_fill_cells:
        fill_cells(s.a[0], s.a[1], s.text, s.a[2], s.a[3], s.a[4], s.a[5]);
        break;
    case step_dos_output:
        use_dos_output();
        break;
    case step_screen_output:
        use_screen_output();
        break;
    default:
        ADD_FAILURE() << "unknown step " << int(s.kind);
    }
}

inline void run_screen_steps(const ScreenStep* steps) {
    for (const ScreenStep* s = steps; s->kind != step_end; ++s)
        run_screen_step(*s);
}

// Every cell of the runs holds the expected character and attribute.
inline void expect_cells(const CellRun* runs) {
    for (const CellRun* r = runs; r->row != 0; ++r) {
        int length = static_cast<int>(std::strlen(r->text));
        int count = r->count ? r->count : length;
        for (int i = 0; i < count; ++i) {
            uint16_t cell = screen_cell(r->row, r->column + i);
            uint8_t character = static_cast<uint8_t>(r->text[i % length]);
            EXPECT_EQ(cell & 0xFF, character)
                << "character at row " << int(r->row) << ", column " << r->column + i
                << "; the row reads \"" << screen_text(r->row, 1, 80) << "\"";
            EXPECT_EQ(cell >> 8, r->attribute)
                << "attribute at row " << int(r->row) << ", column " << r->column + i;
        }
    }
}

// The 1-based cursor position.
inline void cursor_position(int* row, int* column) {
    uint8_t r = 0;
    uint8_t c = 0;
    video_get_cursor(&r, &c);
    *row = r + 1;
    *column = c + 1;
}

// Sends standard output (handle 1) into a file while it lives; text() reads what came.
class StdoutCapture {
  public:
    StdoutCapture() {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(1);
        dup2(fileno(file_), 1);
    }
    ~StdoutCapture() {
        restore();
        std::fclose(file_);
    }
    std::string text() {
        restore();
        std::string all;
        std::rewind(file_);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            all.append(buffer, n);
        return all;
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        saved_ = -1;
    }
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};
