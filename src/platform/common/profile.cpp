#include "platform/profile.h"

#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/common/settings_file.h"
#include "platform/system.h"
#include "platform/text_encoding.h"

namespace platform::profile {
namespace {

struct Line {
    std::string text;  // the line as UTF-8, without its line end
    std::string end;   // "\n", "\r\n" or "" for a last line without one
    std::string raw;   // a CP932 line's own bytes (written back as they were), else empty
    bool cp932 = false;
};

// A settings file: its lines and whether it began with a byte-order mark.
struct Document {
    bool bom = false;
    std::vector<Line> lines;
};

std::string_view Trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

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

Line MakeLine(std::string_view bytes, const char* end) {
    Line line;
    line.end = end;
    line.cp932 = !text::IsValidUtf8(bytes);
    if (line.cp932) line.raw.assign(bytes);
    line.text = text::LineToUtf8(bytes);
    return line;
}

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(MakeLine(text.substr(start), ""));
            break;
        }
        bool crlf = nl > start && text[nl - 1] == '\r';
        size_t contentEnd = crlf ? nl - 1 : nl;
        lines.push_back(MakeLine(text.substr(start, contentEnd - start), crlf ? "\r\n" : "\n"));
        start = nl + 1;
    }
    return lines;
}

// The settings file's lines, each read as UTF-8 or, where it is not valid UTF-8, as CP932 (a
// missing file has none). False when the file exists but cannot be read whole: the document is
// then empty, the user is told once a run, and the file is never written over.
bool Load(const std::string& path, Document& doc, files::SettingsFile& file) {
    doc = Document{};
    file = files::ReadSettingsFile(path);
    if (file.state == files::SettingsFile::State::Refused) {
        system::ReportProblem(
            "設定ファイルを読めません。既定の設定で動き、このファイルには書き込みません: " + path +
            " (" + file.why + ")");
        return false;
    }
    std::string_view text(file.bytes);
    doc.bom = text::SkipUtf8Bom(text);
    doc.lines = SplitLines(text);
    return true;
}

// The section name of a header line, or false when the line is no header.
bool SectionName(std::string_view line, std::string_view& name) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// The key and value of a key line, or false for comments and lines without '='.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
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

// A value between matching double or single quotes loses them.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The value text of a present, non-empty key; false otherwise.
bool LookUp(const char* section, const char* key, const std::string& path, std::string& value) {
    Document doc;
    files::SettingsFile file;
    if (!Load(path, doc, file)) return false;
    long at = FindKey(doc.lines, section, key);
    if (at < 0) return false;
    std::string_view k;
    std::string_view v;
    KeyValue(doc.lines[static_cast<size_t>(at)].text, k, v);
    v = Unquote(v);
    if (v.empty()) return false;
    value.assign(v);
    return true;
}

// True when some line holds text beyond ASCII that is valid UTF-8: the file is then a UTF-8
// file, and its CP932 lines are strays (a Windows line pasted in) kept as they are. A file with
// no such line came from Windows and is turned into UTF-8 as a whole.
bool HasUtf8Text(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (line.cp932) continue;
        for (char c : line.text)
            if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// The file's bytes: the byte-order mark when it had one, valid UTF-8 lines exactly as read, and
// CP932 lines converted when the file converts as a whole, else as they were.
std::string Join(const Document& doc) {
    bool convert = !HasUtf8Text(doc.lines);
    std::string out;
    if (doc.bom) out.assign(text::kUtf8Bom);
    for (const Line& line : doc.lines) {
        out += line.cp932 && !convert ? line.raw : line.text;
        out += line.end;
    }
    return out;
}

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
        lines[static_cast<size_t>(at)] = Line{entry, lines[static_cast<size_t>(at)].end, "", false};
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
            if (inSection) insertAt = static_cast<long>(i) + 1;
            continue;
        }
        if (inSection && !Trim(lines[i].text).empty()) insertAt = static_cast<long>(i) + 1;
    }
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = end;
    if (insertAt >= 0) {
        lines.insert(lines.begin() + insertAt, Line{entry, end, "", false});
        return;
    }
    lines.push_back(Line{std::string("[") + section + "]", end, "", false});
    lines.push_back(Line{entry, end, "", false});
}

}  // namespace

int GetInt(const char* section, const char* key, int defaultValue, const std::string& path) {
    std::string value;
    if (!LookUp(section, key, path, value)) return defaultValue;
    size_t i = 0;
    bool negative = false;
    if (value[0] == '-') {
        negative = true;
        i = 1;
    }
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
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
    size_t length = text::Utf8CutLength(value, size - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return length;
}

bool WriteString(const char* section, const char* key, const char* value, const std::string& path) {
    return WriteStrings(section, {{key, value ? value : ""}}, path);
}

bool WriteStrings(const char* section,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& path) {
    Document doc;
    files::SettingsFile file;
    // A file that cannot be read whole is never written over, and a read-only one is left as it
    // is; a missing file starts empty.
    if (!Load(path, doc, file)) return false;
    if (file.state == files::SettingsFile::State::Read && (file.mode & 0222) == 0) return false;
    for (const auto& [key, value] : entries) SetKey(doc.lines, section, key.c_str(), value.c_str());
    return files::ReplaceAtomically(file.target, Join(doc));
}

}  // namespace platform::profile
