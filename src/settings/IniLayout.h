#pragma once
// The text layout shared by the INI file and the registry file:
//   [group]
//   name=value
// Names compare case-insensitively (ASCII). Lines end with LF or CR LF; text is
// UTF-8. Values holding a line break are written as "~~" followed by the value
// with "~" doubled, CR as "~r" and LF as "~n"; every other value stands verbatim.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// ASCII case folding used for group and value names.
std::string FoldName(std::string_view name);

// A value text as it stands on its line, and back.
std::string EscapeIniValue(std::string_view value);
std::string UnescapeIniValue(std::string_view text);

class TIniGroup {
 public:
  explicit TIniGroup(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // The value of `name`, or null.
  const std::string* Find(std::string_view name) const;
  // Replaces the value of `name` in place, or appends it.
  void Set(std::string_view name, std::string_view value);
  bool Remove(std::string_view name);
  const std::vector<std::pair<std::string, std::string>>& Values() const { return values_; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, std::string>> values_;  // file order
  std::unordered_map<std::string, size_t> index_;            // folded name -> values_ index
};

class TIniData {
 public:
  enum class TParse {
    Ini,       // the settings file's rules: lines of 2 characters or fewer are dropped
    Lossless,  // the registry file: "A=" is an empty value, not a dropped line
  };
  void Parse(std::string_view text, TParse rules);
  std::string Text() const;

  TIniGroup* Find(std::string_view group) const;
  TIniGroup& Add(std::string_view group);  // the existing group of that name, or a new one
  const std::vector<std::unique_ptr<TIniGroup>>& Groups() const { return groups_; }

 private:
  std::vector<std::unique_ptr<TIniGroup>> groups_;  // file order
  std::unordered_map<std::string, TIniGroup*> index_;
};
