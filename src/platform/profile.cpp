/*
 * Reads and writes keys in an INI-style profile file. Each call loads the whole file afresh, turns
 * it into a list of lines that keep their own line endings, and finds sections and keys by ASCII
 * case-insensitive name. A write edits that line list in memory, joins it back, and swaps the
 * result in for the file through a temporary file and a rename. Nothing is kept between calls.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/text_encoding.h"

namespace platform::profile {
namespace {

// Each line keeps its own ending, so Join writes the lines a write did not touch back as they were
// read.
struct Line {
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n" or "" for a last line without one
};

// Spaces and tabs go from both ends, and a '\r' only from the end: " a=1 \r" gives "a=1".
std::string_view Trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Only A to Z are folded, so bytes of UTF-8 names must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The file's text as UTF-8 (a CP932 file converted); false when the file cannot be read.
bool LoadText(const std::string& path, std::string& text) {
    if (!files::ReadWholeFile(path, text)) return false;
    // Text that is not valid UTF-8 is taken as CP932, and a later write stores it back as UTF-8.
    if (!text::IsValidUtf8(text)) text = text::Cp932ToUtf8(text);
    return true;
}

// A final newline makes no empty last line: "a\nb\n" gives two lines, and empty text gives none. A
// '\r' that is not right before a '\n' stays in the text.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(Line{text.substr(start), ""});
            break;
        }
        // The check nl > start keeps an empty line at the start of the text from reading before
        // its first byte.
        bool crlf = nl > start && text[nl - 1] == '\r';
        size_t contentEnd = crlf ? nl - 1 : nl;
        lines.push_back(Line{text.substr(start, contentEnd - start), crlf ? "\r\n" : "\n"});
        start = nl + 1;
    }
    return lines;
}

// The section name of a header line, or false when the line is no header.
bool SectionName(std::string_view line, std::string_view& name) {
    // Only the text between '[' and the first ']' counts, trimmed: "[ Show ] ; x" gives "Show".
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// The key and value of a key line, or false for comments and lines without '='.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    // The split is at the first '=', so a value may hold more: "a = b=c" gives key "a" and value
    // "b=c".
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Index of the key's line within the section, or -1.
long FindKey(const std::vector<Line>& lines, const char* section, const char* key) {
    // Lines before the first header belong to no section. A section that appears twice is searched
    // in both places, and the first matching key wins.
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (SectionName(lines[i].text, name)) {
            inSection = EqualsNoCase(name, section);
            continue;
        }
        std::string_view k;
        std::string_view v;
        if (inSection && KeyValue(lines[i].text, k, v) && EqualsNoCase(k, key)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// The value text of a present, non-empty key; false otherwise.
bool LookUp(const char* section, const char* key, const std::string& path, std::string& value) {
    std::string text;
    if (!LoadText(path, text)) return false;
    std::vector<Line> lines = SplitLines(text);
    long at = FindKey(lines, section, key);
    if (at < 0) return false;
    std::string_view k;
    std::string_view v;
    KeyValue(lines[static_cast<size_t>(at)].text, k, v);
    // One pair of enclosing quotes is removed. The size check keeps a lone '"' as it is.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // An empty value, or "" in quotes, counts as missing, so callers fall back to their defaults.
    if (v.empty()) return false;
    value.assign(v);
    return true;
}

// A file that stat cannot see counts as writable, so a write may create it. Only the permission
// bits are looked at.
bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// "a.ini" gives ".", "/a.ini" gives "/", and "x/y/a.ini" gives "x/y".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // write cut by a signal is tried again.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file with `data` so that a reader sees the old or the new file, never a part.
bool ReplaceAtomically(const std::string& path, const std::string& data) {
    // The temporary file sits beside the target, so the rename stays on one file system. mkstemp
    // rewrites the XXXXXX in place, so the name needs a buffer it can write to.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    struct stat st {};
    mode_t mode = 0644;
    // The replaced file keeps the mode of the old one. A new file gets 0644.
    if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    // The descriptor is closed even when an earlier step failed, and a failed close fails the
    // whole write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    // The folder is synced so the rename itself lasts. A failure here is ignored, because the file
    // has already been replaced.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string Join(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

// The first ending found is used, so new lines in a CRLF file get "\r\n".
std::string PreferredLineEnd(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (!line.end.empty()) return line.end;
    }
    return "\n";
}

void SetKey(std::vector<Line>& lines, const char* section, const char* key, const char* value) {
    std::string entry = std::string(key) + "=" + value;
    long at = FindKey(lines, section, key);
    if (at >= 0) {
        // The whole line is rewritten as key=value, which drops its old spacing and quotes.
        lines[static_cast<size_t>(at)].text = entry;
        return;
    }
    std::string end = PreferredLineEnd(lines);
    // Insert after the last non-blank line of the section, as a new key joins its section.
    long insertAt = -1;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (SectionName(lines[i].text, name)) {
            inSection = EqualsNoCase(name, section);
            // The header itself sets the place to insert, so an empty section gets the key right
            // after its header. When a section appears more than once, the last one wins.
            if (inSection) insertAt = static_cast<long>(i) + 1;
            continue;
        }
        if (inSection && !Trim(lines[i].text).empty()) insertAt = static_cast<long>(i) + 1;
    }
    // A last line without an ending gets one, or the new line would be joined onto it.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = end;
    if (insertAt >= 0) {
        lines.insert(lines.begin() + insertAt, Line{entry, end});
        return;
    }
    // When no such section exists, its header and the key are added at the end of the file.
    lines.push_back(Line{std::string("[") + section + "]", end});
    lines.push_back(Line{entry, end});
}

}  // namespace

int GetInt(const char* section, const char* key, int defaultValue, const std::string& path) {
    std::string value;
    if (!LookUp(section, key, path, value)) return defaultValue;
    size_t i = 0;
    bool negative = false;
    // LookUp never returns an empty value, so value[0] exists. Only leading digits count: "12abc"
    // gives 12, "abc" and "+5" give 0.
    if (value[0] == '-') {
        negative = true;
        i = 1;
    }
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
        // The cap of INT_MAX+1 lets "-2147483648" reach INT_MIN, and "99999999999" ends as
        // INT_MAX.
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) number = -number;
    if (number > INT_MAX) number = INT_MAX;
    if (number < INT_MIN) number = INT_MIN;
    return static_cast<int>(number);
}

size_t GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                 size_t size, const std::string& path) {
    if (buffer == nullptr || size == 0) return 0;
    std::string value;
    if (!LookUp(section, key, path, value)) value = defaultValue ? defaultValue : "";
    // At most size-1 bytes are copied, and the buffer always ends in '\0'.
    size_t length = text::Utf8CutLength(value, size - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return length;
}

bool WriteString(const char* section, const char* key, const char* value, const std::string& path) {
    // A null value is written as empty, which LookUp then treats as missing.
    return WriteStrings(section, {{key, value ? value : ""}}, path);
}

bool WriteStrings(const char* section,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& path) {
    if (IsReadOnlyFile(path)) return false;
    std::string text;
    LoadText(path, text);  // a missing file starts empty
    std::vector<Line> lines = SplitLines(text);
    // All entries are applied to one loaded copy, which is then written with a single replace.
    for (const auto& [key, value] : entries) SetKey(lines, section, key.c_str(), value.c_str());
    return ReplaceAtomically(path, Join(lines));
}

}  // namespace platform::profile
