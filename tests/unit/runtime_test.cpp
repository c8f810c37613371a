// Start-up services: command-line words, the environment, memory blocks, the scratch pool and
// the 32-bit arithmetic.
#include "platform/host/host.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"
#include "tests/cases/runtime_cases.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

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

// The value find_env gives for the case's name is the case's (none where it has none).
void expect_found(const EnvCase& c) {
    const char* value = find_env(c.name);
    if (c.value == nullptr) {
        EXPECT_EQ(value, nullptr);
    } else {
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, c.value);
    }
}

TEST(FindEnv, NamesComparedRegardlessOfCase) {
    host_set_environment(env_environment);
    for (const EnvCase& c : env_cases) {
        SCOPED_TRACE(c.name);
        expect_found(c);
    }
}

// Names that an entry found before also matches, or that run on into a value: each finds what a
// search from the top finds, in the order given.
TEST(FindEnv, TheFirstEntryOfANameWhateverWasFoundBefore) {
    const char* entries[] = {"dup=first", "DUP=second", "Q=1",  "Q=1=2",
                             "A@B=at",    "NOVALUE",    nullptr};
    const EnvCase cases[] = {
        {"DUP", "first"}, {"dup", "first"},     // the first of two entries of one name
        {"Q=1", "2"},                           // a name with an "=" runs on into a value,
        {"Q", "1"},       {"q", "1"},           // found in an entry that is not the first of Q
        {"a`b", "at"},                          // compared with bit 5 set, as DOS programs do
        {"A@B=", "at"},   {"NOVALUE", nullptr}, // an entry without "=" names nothing
    };
    host_set_environment(entries);
    for (int round = 0; round < 2; ++round) {
        for (const EnvCase& c : cases) {
            SCOPED_TRACE(c.name);
            expect_found(c);
        }
    }
    host_set_environment(env_environment);
}

// The lookups of a replaced environment see the new one, whatever was found before, and in an
// environment of more names than the lookups keep every name is found, the first of its entries.
TEST(FindEnv, FollowsAReplacedEnvironmentOfAnySize) {
    for (int entries : {1, 3, 4, 5, 300}) {
        for (const char* prefix : {"OLD", "NEW"}) {
            SCOPED_TRACE(std::string(prefix) + " " + std::to_string(entries));
            std::vector<std::string> texts;
            for (int i = 0; i < entries; ++i)
                texts.push_back(std::string(prefix) + std::to_string(i) + "=" + std::to_string(i));
            texts.push_back(std::string(prefix) +
                            "0=again"); // a later entry of a name found before
            std::vector<const char*> block;
            for (const std::string& t : texts)
                block.push_back(t.c_str());
            block.push_back(nullptr);
            host_set_environment(block.data());
            const char* other = std::string(prefix) == "OLD" ? "NEW" : "OLD";
            for (int i = 0; i < entries; ++i) {
                std::string name = std::string(prefix) + std::to_string(i);
                const char* value = find_env(name.c_str());
                ASSERT_NE(value, nullptr) << name;
                EXPECT_EQ(std::string(value), std::to_string(i)) << name;
                EXPECT_EQ(find_env((std::string(other) + std::to_string(i)).c_str()), nullptr);
            }
            EXPECT_EQ(find_env((std::string(prefix) + std::to_string(entries)).c_str()), nullptr);
        }
    }
    host_set_environment(env_environment);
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
    for (const ArithmeticCase& c : arithmetic_cases) {
        EXPECT_EQ(multiply_32(c.a, c.b), c.product) << c.a << " * " << c.b;
        EXPECT_EQ(divide_32(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    }
}

} // namespace
