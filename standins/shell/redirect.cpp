// Redirection: ">" creates, ">>" appends, "<" reads, on any command line. The names are opened
// through the host backend, so they are DOS names (NUL included) like every other.
#include "standins/shell/shell.h"

#include "platform/host/host.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name after a redirection sign: a quoted part or a run of characters up to a blank or the
// next sign. *at is moved past it.
std::string redirection_name(const std::string& line, size_t* at) {
    size_t i = *at;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::string name;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '>' || c == '<' || c == '|')) break;
        name += c;
    }
    *at = i;
    return name;
}

// Opens the output target; -1 when it cannot be made.
int open_output(const std::string& name, bool append) {
    uint16_t handle;
    if (append && dos_open_file(name.c_str(), access_write, &handle) == dos_ok) {
        uint32_t end;
        dos_seek_file(handle, seek_from_end, 0, &end);
        return handle;
    }
    if (dos_create_file(name.c_str(), attribute_normal, &handle) != dos_ok) return -1;
    return handle;
}

// Moves a descriptor onto target, keeping a copy of what target was; -1 when it failed.
int move_onto(int fd, int target) {
    int saved = fcntl(target, F_DUPFD_CLOEXEC, 10);
    if (dup2(fd, target) < 0) {
        if (saved >= 0) close(saved);
        saved = -1;
    }
    dos_close_file(static_cast<uint16_t>(fd));
    return saved;
}

void put_back(int saved, int target) {
    if (saved < 0) return;
    dup2(saved, target);
    close(saved);
}

} // namespace

std::string cut_redirection(const std::string& line, Redirection* redirection) {
    if (line.find('>') == std::string::npos && line.find('<') == std::string::npos) return line;
    std::string rest;
    bool quoted = false;
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted || (c != '>' && c != '<')) {
            rest += c;
            ++i;
            continue;
        }
        bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
        i += append ? 2 : 1;
        std::string name = redirection_name(line, &i);
        if (name.empty()) fail("Syntax error");
        if (c == '<') {
            redirection->input = name;
        } else {
            redirection->output = name;
            redirection->append = append;
        }
    }
    return rest;
}

RedirectionScope::RedirectionScope(const Redirection& redirection) {
    if (!redirection.input.empty()) {
        uint16_t handle;
        if (dos_open_file(redirection.input.c_str(), access_read, &handle) != dos_ok)
            fail("File not found");
        saved_input_ = move_onto(handle, STDIN_FILENO);
    }
    if (!redirection.output.empty()) {
        int fd = open_output(redirection.output, redirection.append);
        if (fd < 0) {
            put_back(saved_input_, STDIN_FILENO);
            // A printer or port the machine does not have: DOS's critical error, answered Fail.
            std::string last = redirection.output.substr(
                redirection.output.find_last_of("\\/:", redirection.output.size() - 2) + 1);
            if (int device = host_device_named(last.c_str()))
                fail(std::string("Write fault error writing device ") + host_device_name(device));
            fail("File creation error");
        }
        // Output into a device (NUL) changes nothing; into a file that file only, which is told
        // to the batch file reading when the line is done.
        struct stat st;
        if (fstat(fd, &st) != 0) {
            ++shell.change_points; // what it is cannot be told: the batch file is read anew
        } else if (!S_ISCHR(st.st_mode)) {
            file_ = true;
            device_ = static_cast<uint64_t>(st.st_dev);
            inode_ = static_cast<uint64_t>(st.st_ino);
            ++shell.files_written;
        }
        // The interpreter's own commands write to it where it is; only a program started has it
        // moved onto its standard output (see search.cpp).
        saved_output_ = shell.output;
        shell.output = fd;
    }
}

RedirectionScope::~RedirectionScope() {
    if (saved_output_ >= 0) {
        dos_close_file(static_cast<uint16_t>(shell.output));
        shell.output = saved_output_;
    }
    put_back(saved_input_, STDIN_FILENO);
    if (file_) {
        --shell.files_written;
        batch_file_written(device_, inode_);
    }
}
