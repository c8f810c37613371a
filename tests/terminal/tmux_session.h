// A real terminal for tests: one 80 x 25 tmux window running a command, typed at and read back.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

// The text as one shell word, single-quoted.
inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command and returns what it printed.
inline std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// True when tmux is there to run.
inline bool have_tmux() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// A plain shell with "$ " for its prompt and no start-up file.
inline const std::string plain_shell = "env PS1='$ ' ENV= sh";

// A tmux server of its own with one 80 x 25 window running the command. Every session gets a
// socket name never used before: a server being killed may still take a client for a moment, so
// a name is not used again after kill-server, and tests running in parallel never share one.
class TmuxSession {
  public:
    explicit TmuxSession(const std::string& command, const std::string& prefix = "tmux-test") {
        static int count = 0;
        static const unsigned salt = std::random_device{}();
        socket_ = prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(salt) + "-" +
                  std::to_string(++count);
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s test " + quoted(command));
        socket_path_ = pane("#{socket_path}");
        if (!socket_path_.empty() && socket_path_.back() == '\n') socket_path_.pop_back();
    }
    // The server goes, and its socket file with it: tmux leaves that behind.
    ~TmuxSession() {
        tmux("kill-server");
        if (!socket_path_.empty()) unlink(socket_path_.c_str());
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    std::string tmux(const std::string& arguments) const {
        return output_of("tmux -u -L " + socket_ + " " + arguments + " 2>/dev/null");
    }
    // Types the text as it stands.
    void type(const std::string& text) const { tmux("send-keys -t test -l " + quoted(text)); }
    // Presses a key by its tmux name (Enter, C-c, Up, ...).
    void press(const std::string& key) const { tmux("send-keys -t test " + key); }
    std::string screen() const { return tmux("capture-pane -p -t test"); }
    std::string screen_with_colours() const { return tmux("capture-pane -p -e -t test"); }
    // A pane format (#{cursor_x}, ...) as tmux gives it, with its newline.
    std::string pane(const std::string& format) const {
        return tmux("display-message -p -t test " + quoted(format));
    }

    // Waits until a pane format gives the value; false when it does not within a generous time.
    bool wait_for_pane(const std::string& format, const std::string& value) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (pane(format) == value + "\n") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Waits until the screen shows the text (at least count times); false after a generous time.
    bool wait_for(const std::string& text, int count = 1) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string shown = screen();
            int found = 0;
            for (size_t at = shown.find(text); at != std::string::npos;
                 at = shown.find(text, at + 1))
                ++found;
            if (found >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    std::string socket_;
    std::string socket_path_;
};
