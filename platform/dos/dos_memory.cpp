// Memory: the program's block is cut down to its segment, and a first-fit heap inside the segment
// hands out blocks of whole paragraphs between the end of .bss and the bottom of the stack.
#include "platform/dos/dos.h"
#include "platform/platform.h"

extern char __heap_start[];
extern char __heap_end[];

namespace {

constexpr uint16_t paragraph = 16;

// Heads every heap block, one paragraph long, so that blocks start on a paragraph.
struct HeapBlock {
    uint16_t paragraphs; // length of the block, this header included
    uint8_t used;        // 1 while handed out
    uint8_t unused[13];
};
static_assert(sizeof(HeapBlock) == paragraph);

HeapBlock* heap_first;
char* heap_limit;

HeapBlock* next_block(HeapBlock* block) {
    return reinterpret_cast<HeapBlock*>(reinterpret_cast<char*>(block) +
                                        static_cast<uint32_t>(block->paragraphs) * paragraph);
}

// Merges every run of free neighbours into one block.
void merge_free_blocks() {
    HeapBlock* block = heap_first;
    while (reinterpret_cast<char*>(block) < heap_limit) {
        HeapBlock* next = next_block(block);
        if (!block->used && reinterpret_cast<char*>(next) < heap_limit && !next->used) {
            block->paragraphs = static_cast<uint16_t>(block->paragraphs + next->paragraphs);
            continue;
        }
        block = next;
    }
}

} // namespace

void dos_start_heap() {
    heap_first = reinterpret_cast<HeapBlock*>(__heap_start);
    heap_limit = __heap_end;
    heap_first->paragraphs = static_cast<uint16_t>((heap_limit - __heap_start) / paragraph);
    heap_first->used = 0;
}

void dos_shrink_program() {
    uint16_t ax;
    uint16_t bx;
    asm volatile("int $0x21"
                 : "=a"(ax), "=b"(bx)
                 : "0"(static_cast<uint16_t>(0x4A00)), "1"(static_cast<uint16_t>(0x1000))
                 : "memory", "cc");
}

void* dos_allocate(uint16_t size) {
    if (size == 0) return nullptr;
    uint32_t wanted = (static_cast<uint32_t>(size) + paragraph - 1) / paragraph + 1;
    for (HeapBlock* block = heap_first; reinterpret_cast<char*>(block) < heap_limit;
         block = next_block(block)) {
        if (block->used || block->paragraphs < wanted) continue;
        if (block->paragraphs > wanted) {
            HeapBlock* rest =
                reinterpret_cast<HeapBlock*>(reinterpret_cast<char*>(block) + wanted * paragraph);
            rest->paragraphs = static_cast<uint16_t>(block->paragraphs - wanted);
            rest->used = 0;
            block->paragraphs = static_cast<uint16_t>(wanted);
        }
        block->used = 1;
        dos_note_heap_top(next_block(block));
        return block + 1;
    }
    return nullptr;
}

void dos_release(void* pointer) {
    if (!pointer) return;
    // Only a block found on the chain is freed: DOS, too, refuses a block it does not know.
    for (HeapBlock* block = heap_first; reinterpret_cast<char*>(block) < heap_limit;
         block = next_block(block)) {
        if (block + 1 == pointer) {
            if (block->used) {
                block->used = 0;
                merge_free_blocks();
            }
            return;
        }
    }
}
