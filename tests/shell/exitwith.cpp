// A host program for the interpreter's tests: prints its arguments (and the value of the variable
// named by SHOWVAR, when set) and ends with the number in its first argument as exit code.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    printf("EXITWITH");
    for (int i = 1; i < argc; ++i)
        printf(" [%s]", argv[i]);
    if (const char* name = getenv("SHOWVAR")) {
        const char* value = getenv(name);
        printf(" %s=%s", name, value ? value : "(unset)");
    }
    printf("\r\n");
    return argc > 1 ? atoi(argv[1]) : 0;
}
