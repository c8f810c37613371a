// The environment, the percent signs of batch lines, and the small text helpers of every phase.
#include "standins/shell/shell.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

// The entry of a variable in the environment, or environment.size().
size_t variable_entry(const std::string& name) {
    for (size_t i = 0; i < shell.environment.size(); ++i) {
        const std::string& entry = shell.environment[i];
        size_t equals = entry.find('=');
        if (equals != std::string::npos && same_nocase(entry.substr(0, equals), name)) return i;
    }
    return shell.environment.size();
}

} // namespace

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

bool same_nocase(const std::string& a, const std::string& b) {
    return upper(a) == upper(b);
}

std::string trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && is_separator(c)) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            continue;
        }
        word += c;
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string unquote(const std::string& word) {
    std::string out;
    for (char c : word)
        if (c != '"') out += c;
    return out;
}

bool find_variable(const std::string& name, std::string* value) {
    size_t i = variable_entry(name);
    if (i == shell.environment.size()) return false;
    const std::string& entry = shell.environment[i];
    *value = entry.substr(entry.find('=') + 1);
    return true;
}

void set_variable(const std::string& name, const std::string& value) {
    size_t i = variable_entry(name);
    if (i < shell.environment.size()) shell.environment.erase(shell.environment.begin() + i);
    if (!value.empty()) shell.environment.push_back(upper(name) + "=" + value);
}

std::string expand_batch_line(const std::string& line, const BatchFile& batch) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 == line.size()) break; // a percent sign at the end vanishes
        char next = line[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (is_digit(next)) {
            size_t word = batch.shift + static_cast<size_t>(next - '0');
            if (word < batch.words.size()) out += batch.words[word];
            ++i;
        } else {
            size_t close = line.find('%', i + 1);
            if (close == std::string::npos) continue; // an unpaired percent sign vanishes
            std::string value;
            if (find_variable(line.substr(i + 1, close - i - 1), &value)) out += value;
            i = close;
        }
    }
    return out;
}
