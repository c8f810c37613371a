// Text values and text operations: expansion of parameters, variables and tilde codes, the
// cut-off points, search, substring, trimming, upper-casing, removal, joining and comparison.
#include "platform/host/host.h"
#include "services/system/runtime.h"
#include "services/system/strings.h"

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
        host_set_command_tail(" alpha  beta");
        const char* entries[] = {"PATH=C:\\DOS;C:\\BIN", "TEMP=C:\\TMP", long_entry.c_str(),
                                 nullptr};
        host_set_environment(entries);
    }
};

std::string expanded(int tilde_switch, const std::string& source) {
    StringValue out;
    int16_t n = expand_text(tilde_switch, out, source.c_str());
    EXPECT_EQ(n, static_cast<int16_t>(std::string(out).size())) << "returned length";
    return out;
}

struct ExpandCase {
    int tilde_switch;
    const char* tail;
    const char* source;
    const char* result;
};

const ExpandCase expand_cases[] = {
    // Command-line words: one digit only, missing words give nothing.
    {1, " alpha  beta", "%1", "alpha"},
    {1, " alpha  beta", "[%2]", "[beta]"},
    {1, " alpha  beta", "[%3]", "[]"},
    {1, " alpha  beta", "%12", "alpha2"},
    {1, "", "%1", ""},
    {1, "", "type %1.TXT", "type .TXT"},
    // Variables, names regardless of case.
    {1, "", "%PATH%", "C:\\DOS;C:\\BIN"},
    {1, "", "%path%", "C:\\DOS;C:\\BIN"},
    {1, "", "%Temp%\\X", "C:\\TMP\\X"},
    {1, "", "[%NOTSET%]", "[]"},
    {1, "", "%TEMP%%TEMP%", "C:\\TMPC:\\TMP"},
    // Percent signs that are no reference.
    {1, "", "%%", ""},
    {1, "", "a%%b", "ab"},
    {1, "", "50%", "50%"},
    {1, "", "50% off", "50% off"},
    {1, "", "% %", "% %"},
    {1, "", "ab%PATH", "ab"},
    {1, "", "ab%PATH\rcd%", "ab"},
    {1, "", "ab%\r%PATH%", "ab"},
    // Tilde codes with the switch on.
    {1, "", "~65~66", "AB"},
    {1, "", "~65x", "Ax"},
    {1, "", "~300", ","},
    {1, "", "~0065", "A"},
    {1, "", "x~0y", "x"},
    {1, "", "x~256y", "x"},
    {1, "", "~<RED>", "~<RED>"},
    {1, "", "a~~b", "a~b"},
    {1, "", "a~", "a"},
    {1, "", "~%1", "%1"},
    {1, "", "~%PATH%", "%PATH%"},
    {1, "", "~x", "x"},
    // With the switch off a tilde and its next character stay as they are.
    {0, "", "~65", "~65"},
    {0, "", "~~", "~~"},
    {0, "", "~<", "~<"},
    {0, " alpha", "~%1", "~%1"},
    {0, " alpha", "%1~", "alpha~"},
    {0, "", "%PATH%", "C:\\DOS;C:\\BIN"},
    {0, "", "%%", ""},
    // Ordinary text.
    {1, "", "", ""},
    {1, "", "plain text, 123", "plain text, 123"},
    {1, "", "\x82\xB0", "\x82\xB0"},
};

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
}

struct CutCase {
    size_t length;
    int16_t assigned; // characters kept by assign_string
    int16_t copied;   // characters kept by copy_string
};

TEST_F(StringsTest, AssignAndCopyCutAndDoNotExpand) {
    const CutCase cases[] = {{0, 0, 0},       {5, 5, 5},       {121, 121, 121},
                             {122, 122, 121}, {127, 127, 121}, {128, 127, 121}};
    for (const CutCase& c : cases) {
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

struct MidCase {
    const char* source;
    int16_t start;
    int16_t length;
    const char* result;
};

TEST_F(StringsTest, StringMid) {
    const MidCase cases[] = {
        {"abc", 4, 1, ""},
        {"abc", 2, 10, "bc"},
        {"abc", 0, 2, ""},
        {"abc", 1, 3, "abc"},
        {"abcdef", 2, 3, "bcd"},
        {"abcdef", 6, 1, "f"},
        {"", 1, 5, ""},
        {"%1", 2, 3, "lph"},
        {"x~65", 2, 1, "A"},
        {"abc", 3, 32767, "c"},
        {"*WEEKLY 01-05-2026", 9, 71, "01-05-2026"},
    };
    for (const MidCase& c : cases) {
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

struct PosCase {
    const char* needle;
    const char* haystack;
    int16_t position;
};

TEST_F(StringsTest, StringPos) {
    const PosCase cases[] = {
        {" ", "abc", 0},       {" ", "a bc", 2},  {"", "abc", 0},     {"abc", "", 0},
        {"", "", 0},           {"abc", "ABC", 0}, {"abcd", "abc", 0}, {"bc", "abcbc", 2},
        {"c", "abc", 3},       {"abc", "abc", 1}, {"cd", "abc", 0},   {"%1", "xalpha", 2},
        {"BIN", "%PATH%", 11}, {"~65", "xxA", 3},
    };
    for (const PosCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.needle + "' in '" + c.haystack + "'");
        EXPECT_EQ(string_pos(c.needle, c.haystack), c.position);
    }
}

struct TrimCase {
    void (*trim)(char*, const char*);
    const char* name;
    const char* source;
    const char* result;
};

TEST_F(StringsTest, Trims) {
    const TrimCase cases[] = {
        {trim_left, "left", "  \t\r\nabc  ", "abc  "},
        {trim_left, "left", "abc", "abc"},
        {trim_left, "left", "   ", ""},
        {trim_left, "left", " ~32x", "x"}, // the expanded text is trimmed
        {trim_right, "right", "  abc \t\r\n", "  abc"},
        {trim_right, "right", "   ", ""},
        {trim_right, "right", "", "previous"},
        {trim_right, "right", "%NOTSET%", "previous"},
        {trim_both, "both", " \t a b \r\n", "a b"},
        {trim_both, "both", "  \t ", ""},
        {trim_both, "both", "", ""},
        {trim_both, "both", " %1 ", "alpha"},
    };
    for (const TrimCase& c : cases) {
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
    const std::pair<const char*, const char*> cases[] = {
        {"abc xyz", "ABC XYZ"},  {"MiXeD 123", "MIXED 123"},
        {"{@`[~~]}", "{@`[~]}"}, {"\x82\x81", "\x82\x81"}, // only a to z change
        {"%1", "ALPHA"},         {"%path%", "C:\\DOS;C:\\BIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.first + "'");
        StringValue destination;
        upcase(destination, c.first);
        EXPECT_STREQ(destination, c.second);
    }
    StringValue destination;
    upcase(destination, "%LONG%%LONG%");
    EXPECT_EQ(std::string(destination), std::string(121, 'V'));
    StringValue same = "*weekly";
    upcase(same, same);
    EXPECT_STREQ(same, "*WEEKLY");
}

struct RemoveCase {
    const char* source;
    const char* pattern;
    const char* result;
};

TEST_F(StringsTest, RemoveText) {
    const RemoveCase cases[] = {
        {"*CHOICE one two", "*choice", " one two"},
        {"menu Backup", "MENU", " Backup"},
        {"abcabc", "BC", "aabc"},
        {"xyz", "XYZ", ""},
        {"abc", "c", "ab"},
        {"abc", "", "abc"},
        {"abc", "x", "abc"},
        {"ab", "abc", "ab"},
        {"run %1 now", "ALPHA ", "run now"},
        {"%PATH%", ";c:\\bin", "C:\\DOS"},
    };
    for (const RemoveCase& c : cases) {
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

struct CompareCase {
    const char* a;
    const char* b;
    int16_t exact;
    int16_t nocase;
};

TEST_F(StringsTest, Comparisons) {
    const CompareCase cases[] = {
        {"dir", "dir", 0, 0},
        {"", "", 0, 0},
        {"dir", "DIR  ", -1, 0}, // the end of a text folds to a space
        {"dir", "dir ", 1, 0},   // a text never equals itself with a space behind exactly
        {"dir  ", "dir", -1, 0},
        {"DIR", "dir", 1, 0},
        {"a", "b", 1, -1}, // the two give opposite signs for the same order
        {"b", "a", -1, 1},
        {"abc", "abcd", 1, -1},
        {"\x80", "a", 1, -1}, // bytes of 80h and more sort first
        {"a", "\xFF", -1, 1},
        {"@[\\]^", "`{|}~~", 1, 0}, // the folding pairs of the OR with 20h
        {"\x01", "!", 1, 0},
        {"%1", "alpha", 0, 0},
        {"%PATH%", "C:\\DOS;C:\\BIN", 0, 0},
        {"%path%", "c:\\dos;c:\\bin", 1, 0},
        {"~65", "A", 0, 0},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.a + "' with '" + c.b + "'");
        EXPECT_EQ(compare_exact(c.a, c.b), c.exact);
        EXPECT_EQ(compare_nocase(c.a, c.b), c.nocase);
    }
}

TEST_F(StringsTest, StringLength) {
    EXPECT_EQ(string_length(""), 0);
    EXPECT_EQ(string_length("%PATH%"), 6);
    std::string text(128, 'x');
    EXPECT_EQ(string_length(text.c_str()), 128);
}

TEST_F(StringsTest, StringArrayElementsAre128BytesApart) {
    uint32_t before = host_memory_in_use();
    StringArray array = allocate_string_array(51);
    ASSERT_NE(array.elements, nullptr);
    EXPECT_EQ(array.count, 51);
    EXPECT_EQ(host_memory_in_use() - before, 51u * 128u);
    EXPECT_EQ(string_element(array, 1), array.elements);
    EXPECT_EQ(string_element(array, 51), array.elements + 50 * 128);
    for (int16_t i = 1; i <= array.count; ++i)
        copy_string(std::string(130, static_cast<char>('0' + i % 10)).c_str(),
                    string_element(array, i));
    for (int16_t i = 1; i <= array.count; ++i)
        EXPECT_EQ(std::string(string_element(array, i)),
                  std::string(121, static_cast<char>('0' + i % 10)));
    release_block(array.elements);
    EXPECT_EQ(allocate_string_array(0).elements, nullptr);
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

// Every operation once, with texts that take every path through expansion.
void every_operation() {
    StringValue a = "%1 ~65 %PATH% x";
    StringValue b;
    expand_text(1, b, a);
    expand_text(0, b, a);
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
