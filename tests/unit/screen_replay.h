// The host side of the case replay: a fresh stand-in screen for every case, assertions on the
// cells, and standard output caught in a file.
#pragma once

#include "platform/host/host.h"
#include "platform/platform.h"
#include "services/screen/screen.h"
#include "tests/cases/replay.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// The machine every screen case starts from: a blank screen, the cursor at the top left.
inline void prepare_screen(int monochrome) {
    host_set_monochrome(monochrome);
    host_reset_screen();
    start_screen_case();
}

// The characters of one row from a column on, as text.
inline std::string screen_text(int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(screen_cell(row, column + i) & 0xFF);
    return text;
}

// All cells of the 80 x 25 screen, row by row.
inline std::vector<uint16_t> whole_screen() {
    std::vector<uint16_t> cells;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            cells.push_back(screen_cell(row, column));
    return cells;
}

inline std::vector<std::vector<uint16_t>>& screens_seen() {
    static std::vector<std::vector<uint16_t>> screens;
    return screens;
}

// The screens that the readings of the tick counter during a call found, each change once and in
// order: what every pause of an animation showed.
inline std::vector<std::vector<uint16_t>> screens_during(const std::function<void()>& call) {
    screens_seen().clear();
    host_set_clock_observer([] {
        std::vector<uint16_t> now = whole_screen();
        if (screens_seen().empty() || screens_seen().back() != now) screens_seen().push_back(now);
    });
    call();
    host_set_clock_observer(nullptr);
    return screens_seen();
}

inline void run_screen_steps_checked(const ScreenStep* steps) {
    for (const ScreenStep* s = steps; s->kind != step_end; ++s)
        if (!run_screen_step(*s)) ADD_FAILURE() << "unknown step " << int(s->kind);
}

// Every cell of the runs holds the expected character and attribute.
inline void expect_cells(const CellRun* runs) {
    for (const CellRun* r = runs; r->row != 0; ++r) {
        int count = run_cell_count(*r);
        for (int i = 0; i < count; ++i) {
            ExpectedCell expected = run_cell(*r, i);
            uint16_t cell = screen_cell(expected.row, expected.column);
            EXPECT_EQ(cell & 0xFF, expected.character)
                << "character at row " << expected.row << ", column " << expected.column
                << "; the row reads \"" << screen_text(expected.row, 1, 80) << "\"";
            EXPECT_EQ(cell >> 8, expected.attribute)
                << "attribute at row " << expected.row << ", column " << expected.column;
        }
    }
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
