// The directory form of DOS names: how a search reads a pattern and how a REN or COPY wildcard
// target keeps its spelling.
#include "platform/host/host_dos_names.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(HostNames, DirectoryForms) {
    struct Case {
        const char* name;
        const char* search; // the form a directory search matches
        const char* target; // the form a wildcard target gives
    };
    const Case cases[] = {
        {"a.txt", "A       TXT", "a       txt"},  {"*.Old", "????????OLD", "????????Old"},
        {"Ab*.t*", "AB??????T??", "Ab??????t??"}, {"*", "????????   ", "????????   "},
        {"*.*", "???????????", "???????????"},    {"longername.text", "LONGERNATEX", "longernatex"},
        {"a.b.c", "A       B  ", "a       b.c"}, // a search's extension ends at a second dot
        {"", "           ", "           "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name_fields(c.name, NameForm::search), c.search);
        EXPECT_EQ(name_fields(c.name, NameForm::target), c.target);
    }
}

TEST(HostNames, Wildcards) {
    EXPECT_TRUE(has_wildcards("*.TXT"));
    EXPECT_TRUE(has_wildcards("A?.TXT"));
    EXPECT_FALSE(has_wildcards("A.TXT"));
    EXPECT_FALSE(has_wildcards(""));
}

} // namespace
