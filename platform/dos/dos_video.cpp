// Text video through the BIOS (int 10h), the BIOS data area and the text buffer itself.
//
// Some BIOSes lose BP while scrolling, so every int 10h call keeps it on the stack.
#include "platform/dos/dos.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t bios_data = 0x40;
constexpr uint16_t bios_rows = 0x84;    // rows minus one (EGA and later)
constexpr uint16_t bios_columns = 0x4A; // columns on the screen
constexpr uint16_t monochrome_buffer = 0xB000;
constexpr uint16_t colour_buffer = 0xB800;

uint16_t text_buffer(int monochrome) {
    return monochrome ? monochrome_buffer : colour_buffer;
}

} // namespace

uint8_t video_mode() {
    uint16_t ax;
    uint16_t bx;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax), "=b"(bx)
                 : "0"(static_cast<uint16_t>(0x0F00))
                 : "memory", "cc");
    return static_cast<uint8_t>(ax);
}

int video_ega_answers() {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax), "=b"(bx), "=c"(cx)
                 : "0"(static_cast<uint16_t>(0x1200)), "1"(static_cast<uint16_t>(0x0010))
                 : "memory", "cc");
    // An adapter older than EGA leaves BL as it was.
    return static_cast<uint8_t>(bx) != 0x10;
}

uint8_t video_stored_rows() {
    return far_byte(bios_data, bios_rows);
}

uint8_t video_columns() {
    return far_byte(bios_data, bios_columns);
}

namespace {

// The cursor of page 0 (int 10h 03h): *shape gets CX (start and end line), *place DX (row, column).
void read_cursor(uint16_t* shape, uint16_t* place) {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax), "=c"(*shape), "=d"(*place)
                 : "0"(static_cast<uint16_t>(0x0300)), "b"(static_cast<uint16_t>(0))
                 : "memory", "cc");
}

} // namespace

void video_get_cursor(uint8_t* row, uint8_t* column) {
    uint16_t shape;
    uint16_t place;
    read_cursor(&shape, &place);
    *row = static_cast<uint8_t>(place >> 8);
    *column = static_cast<uint8_t>(place);
}

void video_set_cursor(uint8_t row, uint8_t column) {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0200)), "b"(static_cast<uint16_t>(0)),
                   "d"(static_cast<uint16_t>(row << 8 | column))
                 : "memory", "cc");
}

uint16_t video_cursor_shape() {
    uint16_t shape;
    uint16_t place;
    read_cursor(&shape, &place);
    return shape;
}

void video_set_cursor_shape(uint16_t shape) {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0100)), "c"(shape)
                 : "memory", "cc");
}

void video_write_cell(uint8_t character, uint8_t attribute) {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0900 | character)),
                   "b"(static_cast<uint16_t>(attribute)), "c"(static_cast<uint16_t>(1))
                 : "memory", "cc");
}

void video_teletype(uint8_t character) {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0E00 | character)), "b"(static_cast<uint16_t>(0))
                 : "memory", "cc");
}

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right) {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0600 | lines)),
                   "b"(static_cast<uint16_t>(attribute << 8)),
                   "c"(static_cast<uint16_t>(top << 8 | left)),
                   "d"(static_cast<uint16_t>(bottom << 8 | right))
                 : "memory", "cc");
}

uint16_t video_read_cell() {
    uint16_t ax;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0800)), "b"(static_cast<uint16_t>(0))
                 : "memory", "cc");
    return ax;
}

void video_store(int monochrome, uint16_t offset, uint8_t character, uint8_t attribute,
                 int wait_retrace) {
    uint16_t cell = static_cast<uint16_t>(attribute << 8 | character);
    uint32_t place = offset;
    if (!wait_retrace) {
        asm volatile("movw %w0, %%fs\n\t"
                     "movw %w1, %%fs:(%k2)"
                     :
                     : "r"(text_buffer(monochrome)), "r"(cell), "r"(place)
                     : "memory");
        return;
    }
    // Colour adapters before EGA show snow unless the store falls into a horizontal retrace:
    // wait for the status bit to go from clear to set, with interrupts off so none intervenes.
    uint16_t ax;
    asm volatile("movw %w2, %%fs\n\t"
                 "pushfl\n\t"
                 "cli\n"
                 "1:\n\t"
                 "inb %%dx, %%al\n\t"
                 "testb $1, %%al\n\t"
                 "jnz 1b\n"
                 "2:\n\t"
                 "inb %%dx, %%al\n\t"
                 "testb $1, %%al\n\t"
                 "jz 2b\n\t"
                 "movw %w3, %%fs:(%k4)\n\t"
                 "popfl"
                 : "=&a"(ax)
                 : "d"(static_cast<uint16_t>(0x3DA)), "r"(text_buffer(monochrome)), "r"(cell),
                   "r"(place)
                 : "memory", "cc");
}

uint16_t video_load(int monochrome, uint16_t offset) {
    uint16_t cell;
    asm volatile("movw %w1, %%fs\n\t"
                 "movw %%fs:(%k2), %0"
                 : "=r"(cell)
                 : "r"(text_buffer(monochrome)), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return cell;
}

uint32_t video_changes() {
    // The BIOS, DOS's console and resident programs write the text buffer unseen.
    static uint16_t readings;
    return ++readings;
}

int video_cells_equal(int monochrome, uint16_t offset, const uint16_t* cells, uint16_t count) {
    if (count == 0) return 1;
    // The step stops at the first cell that differs, or after the last; the flag tells which.
    bool equal;
    uint32_t at = offset;
    asm volatile("pushw %%es\n\t"
                 "movw %w4, %%es\n\t"
                 "repe cmpsw\n\t"
                 "popw %%es"
                 : "=@ccz"(equal), "+S"(cells), "+D"(at), "+c"(count)
                 : "r"(text_buffer(monochrome))
                 : "memory");
    return equal ? 1 : 0;
}

void video_store_cells(int monochrome, uint16_t offset, const uint16_t* cells, uint16_t count,
                       int wait_retrace) {
    if (wait_retrace) {
        for (uint16_t i = 0; i < count; ++i)
            video_store(monochrome, static_cast<uint16_t>(offset + 2 * i),
                        static_cast<uint8_t>(cells[i]), static_cast<uint8_t>(cells[i] >> 8), 1);
        return;
    }
    uint32_t at = offset;
    asm volatile("pushw %%es\n\t"
                 "movw %w3, %%es\n\t"
                 "rep movsw\n\t"
                 "popw %%es"
                 : "+S"(cells), "+D"(at), "+c"(count)
                 : "r"(text_buffer(monochrome))
                 : "memory");
}
