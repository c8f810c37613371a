// Drives, their free space and current directories, and the critical-error handler (int 21h).
#include "platform/dos/dos.h"
#include "platform/platform.h"

extern "C" void dos_ignore_critical_error(); // in start.S

uint8_t dos_current_drive() {
    uint16_t ax;
    asm volatile("int $0x21" : "=a"(ax) : "0"(static_cast<uint16_t>(0x1900)) : "memory", "cc");
    return static_cast<uint8_t>(ax);
}

uint8_t dos_select_drive(uint8_t drive) {
    uint16_t ax;
    asm volatile("int $0x21"
                 : "=a"(ax)
                 : "0"(static_cast<uint16_t>(0x0E00)), "d"(static_cast<uint16_t>(drive))
                 : "memory", "cc");
    return static_cast<uint8_t>(ax);
}

uint16_t dos_free_space(uint8_t drive_from_one, uint32_t* free_bytes) {
    uint16_t sectors_per_cluster;
    uint16_t free_clusters;
    uint16_t bytes_per_sector;
    uint16_t total_clusters;
    asm volatile("int $0x21"
                 : "=a"(sectors_per_cluster), "=b"(free_clusters), "=c"(bytes_per_sector),
                   "=d"(total_clusters)
                 : "0"(static_cast<uint16_t>(0x3600)), "3"(static_cast<uint16_t>(drive_from_one))
                 : "memory", "cc");
    if (sectors_per_cluster == 0xFFFF) return dos_invalid_drive;
    *free_bytes = static_cast<uint32_t>(sectors_per_cluster) * bytes_per_sector * free_clusters;
    return dos_ok;
}

uint16_t dos_current_directory(uint8_t drive_from_one, char* directory) {
    uint16_t ax;
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "=a"(ax)
                 : "1"(static_cast<uint16_t>(0x4700)), "d"(static_cast<uint16_t>(drive_from_one)),
                   "S"(near_offset(directory))
                 : "memory");
    if (carry) directory[0] = 0;
    return dos_result(carry, ax);
}

uint32_t dos_get_critical_handler() {
    return interrupt_vector(0x24);
}

void dos_set_critical_handler(uint32_t handler) {
    set_interrupt_vector(0x24, handler);
}

uint32_t dos_ignoring_critical_handler() {
    return static_cast<uint32_t>(dos_own_segment) << 16 |
           near_offset(reinterpret_cast<const void*>(&dos_ignore_critical_error));
}

int dos_stdout_is_console() {
    // IOCTL get device information of handle 1: bit 7 a device, bit 1 the console output.
    uint16_t ax, dx;
    asm volatile("int $0x21"
                 : "=a"(ax), "=d"(dx)
                 : "0"(static_cast<uint16_t>(0x4400)), "b"(static_cast<uint16_t>(1))
                 : "memory", "cc");
    (void)ax;
    return (dx & 0x82) == 0x82;
}
