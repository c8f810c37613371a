// Writes held back as DOS's disk buffers hold them, and the room reserved for them.
//
// Writes to a regular file (not standard input, output or error) are handed to the host when the
// buffer fills and before anything could look at the file: a read, seek, close or duplicate of a
// handle on it, any call by name, a listing, a program start, the free-space request and every
// way the program ends. Room for held bytes is reserved on the host when they are accepted (a
// megabyte ahead, or only what the write needs once the disk runs short), so a full disk is still
// noticed at the write that does not fit; room reserved beyond the end of a file is given back
// when the file is closed. A hand-over that fails is reported by every later write through the
// handle and by its close.
#include "platform/host/host.h"
#include "platform/host/host_calls.h"
#include "platform/host/host_files.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace host_fs;

namespace {

constexpr uint32_t write_buffer_size = 64 * 1024;
constexpr uint64_t room_ahead = 1024 * 1024;

uint8_t behind_list[handle_limit]; // the handles whose writes may be held, in no order
int behind_handles = 0;
bool room_short = false;     // reserving ahead failed once: from then on only what a write needs
bool end_registered = false; // the hand-over at the program's end is in place

// Gives back the room reserved beyond the end of the file of a handle, after handing over what
// every handle on it holds.
void release_room(uint16_t handle) {
    bool reserved = false;
    for (int i = 0; i < behind_handles; ++i)
        reserved = reserved ||
                   (handles[behind_list[i]].behind.reserved && same_file(behind_list[i], handle));
    if (!reserved) return;
    hand_over_file(handle);
    struct stat st;
    if (fstat(handle, &st) == 0) {
        // Cutting a file at its own length frees the blocks reserved beyond it.
        while (ftruncate(handle, st.st_size) != 0 && errno == EINTR) {
        }
    }
    forget_room_of_file(handle);
}

// The program ends: what is held goes to the host, reserved room is given back, and a hand-over
// that failed is told on standard error, as no write is left to report it.
void end_write_behind() {
    for (int i = 0; i < behind_handles; ++i) {
        uint8_t h = behind_list[i];
        hand_over(h);
        release_room(h);
        if (handles[h].behind.error) {
            static const char text[] = "Write fault: bytes written to a file were lost\n";
            ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
            (void)ignored;
            handles[h].behind.error = 0;
        }
    }
}

// Reserves room on the host for count bytes of the file from an offset; 0 or the host's error.
int reserve(uint16_t handle, uint64_t at, uint64_t count) {
    while (fallocate(handle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at),
                     static_cast<off_t>(count)) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool out_of_room(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Makes sure the host has room for count bytes of the file of a handle from an offset; false when
// the write must go straight to the host (which then tells how much fits), and write-behind stops
// for good where the host cannot reserve room at all.
bool room_for(uint16_t handle, uint64_t at, uint16_t count) {
    WriteBehind& behind = handles[handle].behind;
    if (at >= behind.room_start && at + count <= behind.room_end) return true;
    int error = ENOSPC;
    uint64_t want = count;
    if (!room_short) {
        want = std::max<uint64_t>(room_ahead, count);
        error = reserve(handle, at, want);
        if (out_of_room(error)) {
            // Room kept ahead for other files is room this write may need; from now on
            // every file asks for only what it writes, as the disk would give it.
            room_short = true;
            release_all_room();
            want = count;
            error = reserve(handle, at, want);
        }
    } else {
        error = reserve(handle, at, want);
    }
    if (error != 0) {
        if (out_of_room(error)) {
            // Whatever part of the room was reserved goes back before the write.
            behind.reserved = true;
            release_room(handle);
        } else {
            stop_write_behind(handle);
        }
        return false;
    }
    if (at < behind.room_start || at > behind.room_end) behind.room_start = at;
    behind.room_end = std::max(behind.room_end, at + want);
    behind.reserved = true;
    return true;
}

} // namespace

ssize_t host_fs::host_write(uint16_t handle, const char* bytes, size_t count, off_t at) {
    return call_host_write(handle, bytes, count, at);
}

// Hands the bytes held for a handle to the host and leaves its file pointer after them; a failure
// stays with the handle. Safe in a signal handler: a hand-over cut short is simply done again.
void host_fs::hand_over(uint16_t handle) {
    WriteBehind& behind = handles[handle].behind;
    if (behind.held == 0) return;
    uint32_t written = 0;
    while (written < behind.held) {
        ssize_t n = host_write(handle, behind.bytes.get() + written, behind.held - written,
                               static_cast<off_t>(behind.start + written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            behind.error = dos_write_fault; // the bytes were taken: they can only be lost now
            break;
        }
        written += static_cast<uint32_t>(n);
    }
    lseek(handle, static_cast<off_t>(behind.start + behind.held), SEEK_SET);
    behind.held = 0;
}

// Hands over what every handle on the file of a handle holds (its own included).
void host_fs::hand_over_file(uint16_t handle) {
    for (int i = 0; i < behind_handles; ++i) {
        uint8_t h = behind_list[i];
        if (handles[h].behind.held != 0 && same_file(h, handle)) hand_over(h);
    }
}

// Hands over what the other handles on the file of a handle hold, so that writes land in order.
void host_fs::hand_over_others(uint16_t handle) {
    for (int i = 0; i < behind_handles; ++i) {
        uint8_t h = behind_list[i];
        if (h != handle && handles[h].behind.held != 0 && same_file(h, handle)) hand_over(h);
    }
}

void host_fs::hand_over_all() {
    for (int i = 0; i < behind_handles; ++i)
        hand_over(behind_list[i]);
}

// The handles on the file of a handle no longer know of room in it.
void host_fs::forget_room_of_file(uint16_t handle) {
    for (int i = 0; i < behind_handles; ++i) {
        WriteBehind& behind = handles[behind_list[i]].behind;
        if (!same_file(behind_list[i], handle)) continue;
        behind.room_start = behind.room_end = 0;
        behind.reserved = false;
    }
}

void host_fs::release_all_room() {
    hand_over_all();
    for (int i = 0; i < behind_handles; ++i)
        release_room(behind_list[i]);
}

void host_fs::start_write_behind(uint16_t handle) {
    WriteBehind& behind = handles[handle].behind;
    behind.on = true;
    behind.reserved = false;
    behind.held = 0;
    behind.room_start = behind.room_end = 0;
    behind.error = 0;
    behind_list[behind_handles++] = static_cast<uint8_t>(handle);
    if (!end_registered) {
        end_registered = true;
        atexit(end_write_behind);
    }
}

// Hands over what a handle holds, gives back its room, and writes through it straight from now
// on; what it reports is kept.
void host_fs::stop_write_behind(uint16_t handle) {
    WriteBehind& behind = handles[handle].behind;
    if (!behind.on) return;
    hand_over(handle);
    release_room(handle);
    behind.on = false;
    behind.reserved = false;
    behind.room_start = behind.room_end = 0;
    for (int i = 0; i < behind_handles; ++i) {
        if (behind_list[i] != handle) continue;
        behind_list[i] = behind_list[--behind_handles];
        break;
    }
}

// The handle is done with: the error it had goes too.
void host_fs::drop_write_behind(uint16_t handle) {
    stop_write_behind(handle);
    handles[handle].behind.error = 0;
}
// The bytes go into the handle's buffer once the host has room for them.
bool host_fs::hold(uint16_t handle, const char* bytes, uint16_t count) {
    WriteBehind& behind = handles[handle].behind;
    if (behind.held + count > write_buffer_size) hand_over(handle);
    if (behind.error) return false;
    uint64_t at = behind.start + behind.held;
    if (behind.held == 0) {
        off_t here = lseek(handle, 0, SEEK_CUR);
        if (here < 0) return false;
        at = static_cast<uint64_t>(here);
    }
    if (!room_for(handle, at, count) || !behind.on) return false;
    if (!behind.bytes) behind.bytes.reset(new char[write_buffer_size]);
    // Making room may have handed the bytes held so far over.
    if (behind.held == 0) behind.start = at;
    memcpy(behind.bytes.get() + behind.held, bytes, count);
    behind.held += count;
    return true;
}

void host_hand_over_writes() {
    hand_over_all();
}

void host_release_held_room() {
    release_all_room();
}

void host_files_end() {
    end_write_behind();
}
