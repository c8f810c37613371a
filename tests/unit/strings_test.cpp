// Text values and text operations: expansion of parameters, variables and tilde codes, the
// cut-off points, search, substring, trimming, upper-casing, removal, joining and comparison.
#include "platform/host/host.h"
#include "services/system/bytes.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"
#include "tests/cases/strings_cases.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string long_value(200, 'v');
const std::string long_entry = "LONG=" + long_value;

// The machine every test here starts from: two command-line words and a small environment.
class StringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_set_command_tail(strings_tail);
        std::vector<const char*> entries;
        for (const char* const* e = strings_environment; *e; ++e)
            entries.push_back(*e);
        entries.push_back(long_entry.c_str());
        entries.push_back(nullptr);
        host_set_environment(entries.data());
    }
};

std::string expanded(int tilde_switch, const std::string& source) {
    StringValue out;
    int16_t n = expand_text(tilde_switch, out, source.c_str());
    EXPECT_EQ(n, static_cast<int16_t>(std::string(out).size())) << "returned length";
    return out;
}

TEST_F(StringsTest, ExpandText) {
    for (const ExpandCase& c : expand_cases) {
        SCOPED_TRACE(std::string("switch ") + std::to_string(c.tilde_switch) + " tail '" + c.tail +
                     "' source '" + c.source + "'");
        host_set_command_tail(c.tail);
        EXPECT_EQ(expanded(c.tilde_switch, c.source), c.result);
    }
}

TEST_F(StringsTest, WordZeroIsTheProgramsPath) {
    StringValue path;
    command_word(path, 0);
    std::string text = expanded(1, "%0");
    EXPECT_EQ(text, path);
    EXPECT_NE(text.find("unit_tests"), std::string::npos);
}

TEST_F(StringsTest, ExpansionCutOffPoints) {
    // A variable value contributes 121 characters, the whole output at most 128.
    EXPECT_EQ(expanded(1, "%LONG%"), std::string(121, 'v'));
    EXPECT_EQ(expanded(1, "<%LONG%>"), "<" + std::string(121, 'v') + ">");
    EXPECT_EQ(expanded(1, "%LONG%%LONG%"), std::string(128, 'v'));
    EXPECT_EQ(expanded(1, std::string(200, 'a')), std::string(128, 'a'));
    EXPECT_EQ(expanded(1, std::string(127, 'a') + "~66~67"), std::string(127, 'a') + "B");
    EXPECT_EQ(expanded(0, std::string(127, 'a') + "~x"), std::string(127, 'a') + "~");
    // A long command-line word is cut the same way.
    std::string tail = " " + std::string(125, 'w');
    host_set_command_tail(tail.c_str());
    EXPECT_EQ(expanded(1, "%1"), std::string(121, 'w'));
}

TEST_F(StringsTest, ExpansionMayWriteOverItsSource) {
    StringValue text = "[%1] ~65";
    EXPECT_EQ(expand_text(1, text, text), 9);
    EXPECT_STREQ(text, "[alpha] A");
    StringValue plain = "no sequence";
    EXPECT_EQ(expand_text(1, plain, plain), 11);
    EXPECT_STREQ(plain, "no sequence");
}

// A text without sequences is copied without work buffers, but only where taking them would not
// have grown the pool: the pool grows (and runs out) as for any text.
TEST_F(StringsTest, APlainTextGrowsTheScratchPoolAsAnyText) {
    give_work_buffer(take_work_buffer()); // the pool is made
    std::vector<char*> held;
    while (work_buffers_idle(2))
        held.push_back(take_work_buffer());
    const uint16_t before = scratch_pool_size();
    StringValue out;
    EXPECT_EQ(expand_text(1, out, "plain"), 5);
    EXPECT_STREQ(out, "plain");
    EXPECT_EQ(scratch_pool_size(), before + 1); // the one idle buffer and a new one
    for (char* buffer : held)
        give_work_buffer(buffer);
}

TEST_F(StringsTest, AssignAndCopyCutAndDoNotExpand) {
    for (const CutCase& c : cut_cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        std::string source(c.length, 's');
        StringValue destination;
        EXPECT_EQ(assign_string(destination, source.c_str()), c.assigned);
        EXPECT_EQ(std::string(destination), source.substr(0, c.assigned));
        EXPECT_EQ(copy_string(source.c_str(), destination), c.copied);
        EXPECT_EQ(std::string(destination), source.substr(0, c.copied));
    }
    StringValue destination;
    assign_string(destination, "%1 ~65");
    EXPECT_STREQ(destination, "%1 ~65");
    copy_string("%PATH%", destination);
    EXPECT_STREQ(destination, "%PATH%");
}

struct AppendCase {
    std::string base;
    std::string suffix;
    std::string result;
};

TEST_F(StringsTest, AppendString) {
    std::string base125(125, 'b');
    const AppendCase cases[] = {
        {"COPY ", "A.DAT", "COPY A.DAT"},
        {"", "", ""},
        {"x", "", "x"},
        {base125, "0123456789", base125 + "01"},
        {"", std::string(130, 's'), std::string(121, 's')},
        {"ab", std::string(130, 's'), "ab" + std::string(121, 's')},
        {std::string(20, 'b'), std::string(121, 's'), std::string(20, 'b') + std::string(107, 's')},
        {"", "%1~65", "%1~65"}, // neither side is expanded
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE("base " + std::to_string(c.base.size()) + " suffix '" + c.suffix + "'");
        StringValue base;
        assign_string(base, c.base.c_str());
        append_string(c.suffix.c_str(), base);
        EXPECT_EQ(std::string(base), c.result);
    }
    StringValue twice = "ab";
    append_string(twice, twice);
    EXPECT_STREQ(twice, "abab");
}

TEST_F(StringsTest, StringMid) {
    for (const MidCase& c : mid_cases) {
        SCOPED_TRACE(std::string("'") + c.source + "' from " + std::to_string(c.start) +
                     " length " + std::to_string(c.length));
        StringValue destination = "previous";
        string_mid(destination, c.source, c.start, c.length);
        EXPECT_STREQ(destination, c.result);
    }
}

TEST_F(StringsTest, StringMidOfLengthZeroLeavesTheDestination) {
    StringValue destination = "the whole line";
    string_mid(destination, "other", 1, 0);
    EXPECT_STREQ(destination, "the whole line");
    string_mid(destination, "other", 0, 0);
    EXPECT_STREQ(destination, "the whole line");
}

TEST_F(StringsTest, StringMidResultFitsAnArrayElement) {
    StringValue destination;
    string_mid(destination, "%LONG%%LONG%", 1, 128);
    EXPECT_EQ(std::string(destination), std::string(121, 'v'));
    string_mid(destination, destination, 2, 3);
    EXPECT_STREQ(destination, "vvv");
}

TEST_F(StringsTest, StringPos) {
    for (const PosCase& c : pos_cases) {
        SCOPED_TRACE(std::string("'") + c.needle + "' in '" + c.haystack + "'");
        EXPECT_EQ(string_pos(c.needle, c.haystack), c.position);
    }
}

TEST_F(StringsTest, Trims) {
    for (const TrimCase& c : trim_cases) {
        SCOPED_TRACE(std::string(c.name) + " '" + c.source + "'");
        StringValue destination = "previous";
        c.trim(destination, c.source);
        EXPECT_STREQ(destination, c.result);
    }
    StringValue same = "  keep me  ";
    trim_both(same, same);
    EXPECT_STREQ(same, "keep me");
}

TEST_F(StringsTest, Upcase) {
    for (const UpcaseCase& c : upcase_cases) {
        SCOPED_TRACE(std::string("'") + c.source + "'");
        StringValue destination;
        upcase(destination, c.source);
        EXPECT_STREQ(destination, c.result);
    }
    StringValue destination;
    upcase(destination, "%LONG%%LONG%");
    EXPECT_EQ(std::string(destination), std::string(121, 'V'));
    StringValue same = "*weekly";
    upcase(same, same);
    EXPECT_STREQ(same, "*WEEKLY");
}

TEST_F(StringsTest, UpcaseCutsTheSourceBeforeExpandingIt) {
    // Cut to 121 first, the doubled tilde loses its second half and the lone tilde at the end
    // gives nothing; expanded whole, it would give one tilde.
    StringValue destination;
    upcase(destination, (std::string(120, 'x') + "~~").c_str());
    EXPECT_EQ(std::string(destination), std::string(120, 'X'));
    upcase(destination, (std::string(119, 'x') + "%%yz").c_str());
    EXPECT_EQ(std::string(destination), std::string(119, 'X'));
}

TEST_F(StringsTest, RemoveText) {
    for (const RemoveCase& c : remove_cases) {
        SCOPED_TRACE(std::string("'") + c.pattern + "' from '" + c.source + "'");
        StringValue destination = "previous";
        remove_text(c.source, c.pattern, destination);
        EXPECT_STREQ(destination, c.result);
    }
    StringValue destination;
    remove_text("%LONG%%LONG%", "q", destination);
    EXPECT_EQ(std::string(destination), std::string(121, 'v'));
    StringValue same = "MENU Daily jobs";
    remove_text(same, "menu", same);
    EXPECT_STREQ(same, " Daily jobs");
}

TEST_F(StringsTest, Comparisons) {
    for (const CompareCase& c : compare_cases) {
        SCOPED_TRACE(std::string("'") + c.a + "' with '" + c.b + "'");
        EXPECT_EQ(compare_exact(c.a, c.b), c.exact);
        EXPECT_EQ(compare_nocase(c.a, c.b), c.nocase);
    }
}

// Texts compared as they stand: a variable is not looked up, so a text never equals its own
// expansion, where compare_exact would find them equal.
TEST_F(StringsTest, SameBytes) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"dir", "dir", true},         {"", "", true},         {"dir", "dir ", false},
        {"dir ", "dir", false},       {"DIR", "dir", false},  {"%TEMP%", "%TEMP%", true},
        {"%TEMP%", "C:\\TMP", false}, {"\x80", "\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.a + "' with '" + c.b + "'");
        EXPECT_EQ(same_bytes(c.a, c.b), c.same);
        EXPECT_EQ(same_bytes(c.b, c.a), c.same) << "the other way";
    }
    EXPECT_EQ(compare_exact("%TEMP%", "C:\\TMP"), 0) << "the expanded comparison finds them equal";
}

TEST_F(StringsTest, StringLength) {
    EXPECT_EQ(string_length(""), 0);
    EXPECT_EQ(string_length("%PATH%"), 6);
    std::string text(128, 'x');
    EXPECT_EQ(string_length(text.c_str()), 128);
}

TEST_F(StringsTest, StringArrayElementsAreOneWorkBufferApart) {
    EXPECT_EQ(element_room, work_buffer_size);
    uint32_t before = host_memory_in_use();
    StringArray array = allocate_string_array(51);
    ASSERT_NE(array.elements, nullptr);
    EXPECT_EQ(array.count, 51);
    EXPECT_EQ(host_memory_in_use() - before, (51u * element_room + 15u) & ~15u);
    EXPECT_EQ(string_element(array, 1), array.elements);
    EXPECT_EQ(string_element(array, 51), array.elements + 50 * element_room);
    for (int16_t i = 1; i <= array.count; ++i)
        copy_string(std::string(130, static_cast<char>('0' + i % 10)).c_str(),
                    string_element(array, i));
    for (int16_t i = 1; i <= array.count; ++i)
        EXPECT_EQ(std::string(string_element(array, i)),
                  std::string(121, static_cast<char>('0' + i % 10)));
    release_block(array.elements);
    EXPECT_EQ(allocate_string_array(0).elements, nullptr);
}

// An expansion of 128 characters and its terminator fits an element: the address sanitizer
// watches the end of a one-element array, and the element after one is left as it was.
TEST_F(StringsTest, LongestExpansionFitsAnArrayElement) {
    StringArray single = allocate_string_array(1);
    const std::string text(200, 'e');
    EXPECT_EQ(expand_text(1, string_element(single, 1), text.c_str()), 128);
    EXPECT_EQ(std::string(string_element(single, 1)), text.substr(0, 128));
    StringArray pair = allocate_string_array(2);
    copy_string("second", string_element(pair, 2));
    expand_text(1, string_element(pair, 1), text.c_str());
    EXPECT_EQ(std::string(string_element(pair, 2)), "second");
    release_block(pair.elements);
    release_block(single.elements);
}

// Results of string operations reach array elements directly: none may write past 128 bytes,
// however long the expanded text (the address sanitizer watches the end of the block).
TEST_F(StringsTest, ResultsFitAnArrayElement) {
    StringArray array = allocate_string_array(1);
    char* element = string_element(array, 1);
    const std::string full(121, 'v');
    const char* longest = "%LONG%%LONG%";

    string_mid(element, longest, 1, 128);
    EXPECT_EQ(std::string(element), full);
    trim_left(element, longest);
    EXPECT_EQ(std::string(element), full);
    trim_right(element, longest);
    EXPECT_EQ(std::string(element), full);
    trim_both(element, longest);
    EXPECT_EQ(std::string(element), full);
    upcase(element, longest);
    EXPECT_EQ(std::string(element), std::string(121, 'V'));
    remove_text(longest, "v", element);
    EXPECT_EQ(std::string(element), full);
    copy_string(std::string(200, 'v').c_str(), element);
    EXPECT_EQ(std::string(element), full);
    append_string(std::string(200, 'w').c_str(), element);
    EXPECT_EQ(std::string(element), full + std::string(6, 'w'));
    release_block(array.elements);
}

TEST_F(StringsTest, BytesHelpers) {
    char bytes[8] = "abcdefg";
    fill_bytes(bytes + 1, 'x', 3);
    EXPECT_STREQ(bytes, "axxxefg");
    copy_bytes(bytes + 2, bytes, 4); // overlapping, forwards
    EXPECT_STREQ(bytes, "axaxxxg");
    copy_bytes(bytes, bytes + 3, 4); // overlapping, backwards
    EXPECT_STREQ(bytes, "xxxgxxg");
}

// Made straight in its destinations, a marked expansion without marks is the one expand_text
// makes through work buffers: text and length, for every case.
TEST_F(StringsTest, MarkedExpansionIsTheExpansion) {
    for (const ExpandCase& c : expand_cases) {
        SCOPED_TRACE(std::string("switch ") + std::to_string(c.tilde_switch) + " source '" +
                     c.source + "'");
        host_set_command_tail(c.tail);
        StringValue plain;
        char text[expand_limit + 1], marks[expand_limit + 1];
        uint8_t cut = 7;
        int16_t n = expand_marked(c.tilde_switch, text, marks, c.source, nullptr, &cut);
        EXPECT_EQ(n, expand_text(c.tilde_switch, plain, c.source));
        EXPECT_EQ(std::string(text), std::string(plain));
        EXPECT_NE(cut, 7);
    }
}

// Every operation once, with texts that take every path through expansion.
void every_operation() {
    StringValue a = "%1 ~65 %PATH% x";
    StringValue b;
    expand_text(1, b, a);
    expand_text(0, b, a);
    char marks[expand_limit + 1] = {};
    uint8_t cut = 0;
    expand_marked(1, b, marks, a, nullptr, &cut);
    string_pos("%1", a);
    string_mid(b, a, 2, 5);
    trim_left(b, a);
    trim_right(b, a);
    trim_both(b, a);
    upcase(b, a);
    remove_text(a, "alpha", b);
    remove_text(a, "nothing", b);
    append_string("%1", b);
    compare_exact(a, b);
    compare_nocase(a, b);
}

TEST_F(StringsTest, WorkBuffersAreAllGivenBack) {
    // Leave exactly ten buffers free: no operation may need more at once, nor keep any.
    const uint16_t budget = 10;
    std::vector<char*> taken;
    for (uint16_t i = 0; i < budget; ++i)
        taken.push_back(take_work_buffer());
    for (char* buffer : taken)
        give_work_buffer(buffer);
    taken.clear();
    const uint16_t size = scratch_pool_size();
    for (uint16_t i = budget; i < size; ++i)
        taken.push_back(take_work_buffer());
    for (int i = 0; i < 500; ++i)
        every_operation();
    EXPECT_EQ(scratch_pool_size(), size);
    // All of them are free again: taking as many as the pool holds makes no new one.
    for (uint16_t i = 0; i < budget; ++i)
        taken.push_back(take_work_buffer());
    EXPECT_EQ(scratch_pool_size(), size);
    for (char* buffer : taken)
        give_work_buffer(buffer);
}

} // namespace
