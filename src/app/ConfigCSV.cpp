/*
 * Turns comma-separated text into rows held in memory and answers lookups by a row's first cell.
 * Loading splits the text into lines, parses and trims each one, and fills parallel vectors of
 * lines, keys and rows. Value lookups scan the keys in order, let chooseValue pick the cell for
 * the device, and for numbers pass that cell to readNumber, which runs the line parser again on
 * it. Points are built from numbers and sizes from points. A key that is not found gives nullopt
 * or an empty result, not an error.
 */
#include "app/ConfigCSV.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/Global.h"
#include "native/Utils.h"

namespace {
// A lone number is refused, and so is a list of any length but two: "5" gives no point, "5,8"
// gives (5, 8).
std::optional<eng::Vec2> asPair(const std::optional<ConfigCSV::Number>& n) {
    if (!n) return std::nullopt;
    auto* list = std::get_if<std::vector<double>>(&*n);
    if (!list || list->size() != 2) return std::nullopt;
    return eng::Vec2(float((*list)[0]), float((*list)[1]));
}
} // namespace

std::shared_ptr<ConfigCSV> ConfigCSV::create(const std::string& path) {
    auto data = Utils::getFileData(path, kMaxFileBytes);
    if (!data) {
        G::log("ConfigCSV: cannot read file %s", path.c_str());
        // The constructor is private, so make_shared could not call it. Callers get a reader they
        // can query, not a null pointer.
        std::shared_ptr<ConfigCSV> csv(new ConfigCSV);
        G::log("total %d CSV lines in file %s", 0, path.c_str());
        G::log("ConfigCSV: CSV parsed in %.2f seconds", 0.0);
        return csv;
    }
    return createFromText(*data, path);
}

std::shared_ptr<ConfigCSV> ConfigCSV::createFromText(const std::string& text, const std::string& name) {
    std::shared_ptr<ConfigCSV> csv(new ConfigCSV);
    csv->load(text, name);
    return csv;
}

void ConfigCSV::load(const std::string& text, const std::string& name) {
    const std::clock_t start = std::clock();
    _csvlines = splitLines(text);
    G::log("total %d CSV lines in file %s", int(_csvlines.size()), name.c_str());
    // Line i, its key and its row must keep the same index, because the find methods search the
    // keys and use that index in the table.
    for (size_t i = 0; i < _csvlines.size(); ++i) {
        Row row;
        try {
            row = parseCSVLine(_csvlines[i]);
        } catch (const CSVError& e) {
            // Keep what was read so far: a bad line must not leave the game unconfigured.
            G::TRACKBACK(eng::format("ConfigCSV: %s at line %d of %s", e.what(), int(i + 1), name.c_str()));
            _csvlines.resize(i);
            break;
        }
        // Trimming follows parsing, so blanks at the ends of a quoted field go too.
        for (auto& f : row) f = trim(f);
        // A blank line parses to a row without cells; it still gets an empty key to keep the
        // vectors aligned.
        _csvkeys.push_back(row.empty() ? std::string() : row.front());
        _csvtable.push_back(std::move(row));
    }
    G::log("ConfigCSV: CSV parsed in %.2f seconds", double(std::clock() - start) / CLOCKS_PER_SEC);
}

std::vector<std::string> ConfigCSV::splitLines(const std::string& text) {
    std::string lf = text;
    for (auto& c : lf)
        if (c == '\r') c = '\n';
    std::string collapsed;
    collapsed.reserve(lf.size());
    for (size_t i = 0; i < lf.size(); ++i) {
        collapsed.push_back(lf[i]);
        // A CRLF has become two line feeds by now, and skipping the second makes it one break
        // again. Two plain line feeds in a row also merge, so that blank line is not counted in
        // the line number load reports.
        if (lf[i] == '\n' && i + 1 < lf.size() && lf[i + 1] == '\n') ++i;
    }
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t i = 0; i < collapsed.size(); ++i)
        if (collapsed[i] == '\n') {
            lines.push_back(collapsed.substr(begin, i - begin));
            begin = i + 1;
        }
    // Whatever follows the last break is a line too: text ending in a break yields a final empty
    // line, and empty text yields one.
    lines.push_back(collapsed.substr(begin));
    return lines;
}

// A quote opens a quoted field only as the field's first character; after a blank it is ordinary
// text. "a,,b" gives three fields, but a separator at the very end adds none, so "a," gives one.
ConfigCSV::Row ConfigCSV::parseCSVLine(const std::string& line, char sep,
                                       const std::function<void(const Row&)>& callback) {
    Row fields;
    size_t pos = 0;
    const size_t n = line.size();
    while (pos < n) {
        if (line[pos] == '"') {
            std::string field;
            size_t open = pos;
            for (;;) {
                size_t close = line.find('"', open + 1);
                if (close == std::string::npos) throw CSVError("unclosed quoted field");
                field.append(line, open + 1, close - open - 1);
                // A doubled quote stands for one quote inside the field. For "a""b" the first pass
                // appends a and a quote, then the search resumes behind the pair and appends b.
                if (close + 1 < n && line[close + 1] == '"') {
                    field.push_back('"');
                    open = close + 1;
                    continue;
                }
                pos = close + 1;
                break;
            }
            if (pos < n && line[pos] != sep) throw CSVError("text after a closing quote");
            fields.push_back(std::move(field));
            if (pos < n) ++pos;
        } else {
            size_t next = line.find(sep, pos);
            if (next == std::string::npos) {
                fields.push_back(line.substr(pos));
                break;
            }
            fields.push_back(line.substr(pos, next - pos));
            pos = next + 1;
        }
    }
    if (callback) callback(fields);
    return fields;
}

std::string ConfigCSV::trim(const std::string& field) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t b = 0, e = field.size();
    while (b < e && space(field[b])) ++b;
    while (e > b && space(field[e - 1])) --e;
    return field.substr(b, e - b);
}

std::optional<std::string> ConfigCSV::chooseValue(const Row& row, size_t firstColumn) {
    // Columns count from 1, so firstColumn must be at least 1. With 2 the candidates are indexes 1
    // to 3, with 5 they are 4 to 6.
    const size_t first = firstColumn - 1; // 0-based index of the small-phone cell
    const size_t chosen = first + G::iOSValue<size_t>(0, 1, 2);
    if (chosen < row.size() && !row[chosen].empty()) return row[chosen];
    // The fallback cell is returned even when it is empty; nullopt means the row is too short to
    // have it.
    if (first < row.size()) return row[first];
    return std::nullopt;
}

std::optional<ConfigCSV::Number> ConfigCSV::readNumber(const std::string& value) {
    Row fields;
    try {
        // A quoted cell such as "10,20" has lost its quotes by now, so it splits here into two
        // fields. An empty value has no fields and ends as an empty list, not as nullopt.
        fields = parseCSVLine(value);
    } catch (const CSVError&) {
        return std::nullopt;
    }
    auto toNumber = [](const std::string& s) -> std::optional<double> {
        std::string t = trim(s);
        if (t.empty()) return std::nullopt;
        char* end = nullptr;
        double d = std::strtod(t.c_str(), &end);
        // strtod stops at the first character it cannot use, so "12px" fails the end test;
        // isfinite turns away "inf" and "nan", which strtod accepts.
        if (end != t.c_str() + t.size() || !std::isfinite(d)) return std::nullopt;
        return d;
    };
    if (fields.size() == 1) {
        auto d = toNumber(fields[0]);
        if (!d) return std::nullopt;
        return Number(*d);
    }
    std::vector<double> list;
    for (auto& f : fields)
        if (auto d = toNumber(f)) list.push_back(*d);
    return Number(std::move(list));
}

// The first of several rows with the same key wins. The pointer leads into _csvtable and holds
// only while that vector is unchanged.
const ConfigCSV::Row* ConfigCSV::findRow(const std::string& key) const {
    for (size_t i = ignoreHeader ? 1 : 0; i < _csvkeys.size(); ++i)
        if (_csvkeys[i] == key) return &_csvtable[i];
    return nullptr;
}

// An empty text is found in every key, so it selects all rows after the skipped header.
std::vector<const ConfigCSV::Row*> ConfigCSV::findRowsContaining(const std::string& text) const {
    std::vector<const Row*> rows;
    for (size_t i = ignoreHeader ? 1 : 0; i < _csvkeys.size(); ++i)
        if (_csvkeys[i].find(text) != std::string::npos) rows.push_back(&_csvtable[i]);
    return rows;
}

ConfigCSV::Row ConfigCSV::line(const std::string& key) const {
    auto* r = findRow(key);
    return r ? *r : Row{};
}

std::vector<ConfigCSV::Row> ConfigCSV::linesKeyContains(const std::string& text) const {
    std::vector<Row> out;
    for (auto* r : findRowsContaining(text)) out.push_back(*r);
    return out;
}

std::optional<std::string> ConfigCSV::string(const std::string& key) const {
    auto* r = findRow(key);
    return r ? chooseValue(*r, 2) : std::nullopt;
}

std::vector<std::string> ConfigCSV::stringKeyContains(const std::string& text) const {
    std::vector<std::string> out;
    for (auto* r : findRowsContaining(text))
        if (auto v = chooseValue(*r, 2)) out.push_back(*v);
    return out;
}

std::optional<ConfigCSV::Number> ConfigCSV::number(const std::string& key) const {
    auto v = string(key);
    return v ? readNumber(*v) : std::nullopt;
}

// Rows without a readable number are left out, so a position in the result does not tell which row
// it came from.
std::vector<ConfigCSV::Number> ConfigCSV::numberKeyContains(const std::string& text) const {
    std::vector<Number> out;
    for (auto* r : findRowsContaining(text))
        if (auto v = chooseValue(*r, 2))
            if (auto n = readNumber(*v)) out.push_back(*n);
    return out;
}

std::optional<eng::Vec2> ConfigCSV::point(const std::string& key) const { return asPair(number(key)); }

std::vector<eng::Vec2> ConfigCSV::pointKeyContains(const std::string& text) const {
    std::vector<eng::Vec2> out;
    for (auto& n : numberKeyContains(text))
        if (auto p = asPair(n)) out.push_back(*p);
    return out;
}

std::optional<eng::Size> ConfigCSV::size(const std::string& key) const {
    auto p = point(key);
    if (!p) return std::nullopt;
    return eng::Size(p->x, p->y);
}

std::vector<eng::Size> ConfigCSV::sizeKeyContains(const std::string& text) const {
    std::vector<eng::Size> out;
    for (auto& p : pointKeyContains(text)) out.emplace_back(p.x, p.y);
    return out;
}

namespace {
// The value of columns 2 to 4 and the point of columns 5 to 7 of one row.
std::pair<std::optional<std::string>, std::optional<eng::Vec2>> valueAndCoord(const ConfigCSV::Row& row) {
    auto coord = ConfigCSV::chooseValue(row, 5);
    return {ConfigCSV::chooseValue(row, 2), coord ? asPair(ConfigCSV::readNumber(*coord)) : std::nullopt};
}
} // namespace

std::pair<std::optional<std::string>, std::optional<eng::Vec2>> ConfigCSV::stringCoord(const std::string& key) const {
    auto* r = findRow(key);
    return r ? valueAndCoord(*r) : std::pair<std::optional<std::string>, std::optional<eng::Vec2>>{};
}

// Each matching row keeps its entry here, even if both halves are nullopt.
std::vector<std::pair<std::optional<std::string>, std::optional<eng::Vec2>>>
ConfigCSV::stringCoordKeyContains(const std::string& text) const {
    std::vector<std::pair<std::optional<std::string>, std::optional<eng::Vec2>>> out;
    for (auto* r : findRowsContaining(text)) out.push_back(valueAndCoord(*r));
    return out;
}
