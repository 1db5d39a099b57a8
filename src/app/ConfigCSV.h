#pragma once
// Reader of a small comma-separated configuration file; lookups by key choose among the
// per-device-class columns of a row.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Types.h"

// A quoted field that is not closed, or whose closing quote is followed by something other
// than the separator or the end of the line.
class CSVError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ConfigCSV {
  public:
    using Row = std::vector<std::string>;
    // A single number, or a list when the value holds any other count of fields.
    using Number = std::variant<double, std::vector<double>>;

    // The configuration is a few hundred bytes; a file a thousand times larger is refused
    // rather than parsed for seconds.
    static constexpr size_t kMaxFileBytes = 256u << 10;

    // Reads the file through the resource search paths. A missing or oversized file gives a
    // reader without rows; a malformed line is reported through the top-level error handler and the rows
    // before it are kept.
    static std::shared_ptr<ConfigCSV> create(const std::string& path);
    // Same rules on text already in memory; malformed lines are handled as in create.
    static std::shared_ptr<ConfigCSV> createFromText(const std::string& text, const std::string& name);

    bool ignoreHeader = true;
    std::vector<std::string> _csvlines;
    std::vector<Row> _csvtable;
    std::vector<std::string> _csvkeys;

    Row line(const std::string& key) const;
    std::vector<Row> linesKeyContains(const std::string& text) const;
    std::optional<std::string> string(const std::string& key) const;
    std::vector<std::string> stringKeyContains(const std::string& text) const;
    std::optional<Number> number(const std::string& key) const;
    std::vector<Number> numberKeyContains(const std::string& text) const;
    std::optional<eng::Vec2> point(const std::string& key) const;
    std::vector<eng::Vec2> pointKeyContains(const std::string& text) const;
    std::optional<eng::Size> size(const std::string& key) const;
    std::vector<eng::Size> sizeKeyContains(const std::string& text) const;
    // Value of columns 2-4 and point of columns 5-7 of the row.
    std::pair<std::optional<std::string>, std::optional<eng::Vec2>> stringCoord(const std::string& key) const;
    std::vector<std::pair<std::optional<std::string>, std::optional<eng::Vec2>>>
    stringCoordKeyContains(const std::string& text) const;

    static std::vector<std::string> splitLines(const std::string& text);
    // Throws CSVError on a malformed line.
    static Row parseCSVLine(const std::string& line, char sep = ',',
                            const std::function<void(const Row&)>& callback = nullptr);
    static std::string trim(const std::string& field);

    // Device-class cell among columns first..first+2 (1-based), falling back to the first.
    static std::optional<std::string> chooseValue(const Row& row, size_t firstColumn);
    static std::optional<Number> readNumber(const std::string& value);

  private:
    ConfigCSV() = default;
    void load(const std::string& text, const std::string& name);
    const Row* findRow(const std::string& key) const;
    std::vector<const Row*> findRowsContaining(const std::string& text) const;
};
