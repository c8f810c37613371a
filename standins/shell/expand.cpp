// The environment, the percent signs of batch lines, and the small text helpers of every phase.
#include "standins/shell/shell.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

char upper_letter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Whether length bytes at a and at b are equal regardless of case.
bool same_letters(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (upper_letter(a[i]) != upper_letter(b[i])) return false;
    return true;
}

// The entry of a variable in the environment, or environment.size(). An entry's name is what
// stands before its first "=".
size_t variable_entry(const char* name, size_t length) {
    for (size_t i = 0; i < shell.environment.size(); ++i) {
        const std::string& entry = shell.environment[i];
        if (entry.size() > length && entry[length] == '=' &&
            same_letters(entry.data(), name, length) && entry.find('=') == length)
            return i;
    }
    return shell.environment.size();
}

size_t variable_entry(const std::string& name) {
    return variable_entry(name.data(), name.size());
}

} // namespace

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

bool same_nocase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && same_letters(a.data(), b.data(), a.size());
}

std::string trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

std::vector<std::string> split_words(const std::string& text, bool quotes_join) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : text) {
        if (c == '"' && quotes_join) quoted = !quoted;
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

bool set_variable(const std::string& name, const std::string& value) {
    size_t i = variable_entry(name);
    // DOS keeps the environment in at most 32 KiB: each entry with its zero, and one more zero.
    size_t size = 1;
    for (size_t k = 0; k < shell.environment.size(); ++k)
        if (k != i) size += shell.environment[k].size() + 1;
    if (!value.empty() && size + name.size() + value.size() + 2 > environment_room) return false;
    if (i < shell.environment.size()) shell.environment.erase(shell.environment.begin() + i);
    if (!value.empty()) shell.environment.push_back(upper(name) + "=" + value);
    return true;
}

std::string expand_batch_line(const std::string& line, const BatchFile& batch) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c != '%') {
            size_t sign = line.find('%', i);
            if (sign == std::string::npos) sign = line.size();
            out.append(line, i, sign - i); // the text up to the next percent sign as it stands
            i = sign - 1;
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
            size_t entry = variable_entry(line.data() + i + 1, close - i - 1);
            if (entry < shell.environment.size()) {
                const std::string& found = shell.environment[entry];
                out.append(found, close - i, std::string::npos); // after the name and its "="
            }
            i = close;
        }
    }
    return out;
}
