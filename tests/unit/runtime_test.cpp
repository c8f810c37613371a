// Start-up services: command-line words, the environment, memory blocks, the scratch pool and
// the 32-bit arithmetic.
#include "platform/host/host.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct WordCase {
    const char* tail;
    int16_t n;
    const char* word;
};

const WordCase word_cases[] = {
    {"", 1, ""},
    {" first", 1, "first"},
    {" first", 2, ""},
    {" one   two", 2, "two"},
    {" one\ttwo  three ", 3, "three"},
    {" one\ttwo  three ", 4, ""},
    {"   lead", 1, "lead"},
    {" a b c d e f g h i j", 9, "i"},
    {" C:\\DATA\\CONTROL.TXT /X", 1, "C:\\DATA\\CONTROL.TXT"},
    {" C:\\DATA\\CONTROL.TXT /X", 2, "/X"},
};

TEST(CommandWord, WordsOfTheTail) {
    for (const WordCase& c : word_cases) {
        SCOPED_TRACE(std::string("tail '") + c.tail + "' word " + std::to_string(c.n));
        host_set_command_tail(c.tail);
        StringValue word;
        word[0] = 'x';
        command_word(word, c.n);
        EXPECT_STREQ(word, c.word);
    }
}

TEST(CommandWord, WordZeroIsTheProgramsFullPath) {
    StringValue word;
    command_word(word, 0);
    std::string path = word;
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("unit_tests"), std::string::npos);
}

TEST(CommandWord, LongWordIsCutTo121) {
    std::string tail = " " + std::string(126 - 1, 'w');
    host_set_command_tail(tail.c_str());
    StringValue word;
    command_word(word, 1);
    EXPECT_EQ(std::string(word), std::string(121, 'w'));
}

struct EnvCase {
    const char* name;
    const char* value; // nullptr: not found
};

TEST(FindEnv, NamesComparedRegardlessOfCase) {
    const char* entries[] = {
        "PATHEXT=.COM", "PATH=C:\\DOS;C:\\BIN", "comspec=C:\\COMMAND.COM", "EMPTY=", "X=1=2",
        nullptr};
    host_set_environment(entries);
    const EnvCase cases[] = {
        {"PATH", "C:\\DOS;C:\\BIN"},
        {"path", "C:\\DOS;C:\\BIN"},
        {"PATH=", "C:\\DOS;C:\\BIN"},
        {"PATHEXT", ".COM"},
        {"PAT", nullptr},
        {"COMSPEC", "C:\\COMMAND.COM"},
        {"EMPTY", ""},
        {"X", "1=2"},
        {"MISSING", nullptr},
        {"", nullptr},
    };
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char* value = find_env(c.name);
        if (c.value == nullptr) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_STREQ(value, c.value);
        }
    }
}

TEST(Memory, BlocksAreRoundedTo16AndZeroGivesNone) {
    EXPECT_EQ(allocate_block(0), nullptr);
    const uint16_t sizes[] = {1, 15, 16, 17, 128 * 51};
    for (uint16_t size : sizes) {
        uint32_t before = host_memory_in_use();
        void* block = allocate_block(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(host_memory_in_use() - before, (size + 15u) / 16u * 16u) << size;
        release_block(block);
        EXPECT_EQ(host_memory_in_use(), before);
    }
}

TEST(ScratchPool, GrowsOneBufferAtATimeAndHandsOutZeroedBuffers) {
    give_work_buffer(take_work_buffer());
    const uint16_t start = scratch_pool_size();
    EXPECT_GE(start, scratch_pool_first);

    std::vector<char*> taken;
    for (uint16_t i = 0; i < start; ++i)
        taken.push_back(take_work_buffer());
    EXPECT_EQ(scratch_pool_size(), start);
    taken.push_back(take_work_buffer());
    EXPECT_EQ(scratch_pool_size(), start + 1);
    while (taken.size() < scratch_pool_entries)
        taken.push_back(take_work_buffer());
    EXPECT_EQ(scratch_pool_size(), scratch_pool_entries);

    // A buffer given back dirty comes back zero-filled.
    char* dirty = taken.back();
    for (uint16_t i = 0; i < work_buffer_size; ++i)
        dirty[i] = 'z';
    give_work_buffer(dirty);
    taken.pop_back();
    char* again = take_work_buffer();
    taken.push_back(again);
    for (uint16_t i = 0; i < work_buffer_size; ++i)
        ASSERT_EQ(again[i], 0) << i;

    char stranger[work_buffer_size];
    give_work_buffer(stranger); // not the pool's: ignored
    for (char* b : taken)
        give_work_buffer(b);
    EXPECT_EQ(scratch_pool_size(), scratch_pool_entries);
}

TEST(Arithmetic, ProductAndQuotient) {
    struct Case {
        int32_t a, b, product, quotient;
    };
    const Case cases[] = {
        {60, 2, 120, 30},         {59, 2, 118, 29},
        {-7, 2, -14, -3},         {1193180, 723, 862669140, 1650},
        {0x10000, 0x10000, 0, 1}, {INT32_MIN, -1, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(multiply_32(c.a, c.b), c.product) << c.a << " * " << c.b;
        EXPECT_EQ(divide_32(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    }
}

} // namespace
