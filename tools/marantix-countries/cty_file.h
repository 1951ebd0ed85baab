// The AD1C country file (cty.dat): entities with their default zones, coordinates and the
// prefixes and exact calls that belong to them, and the resolution rule it implies (an exact
// call first, else the longest matching prefix). Longitudes are turned to east positive.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/status.h"

namespace mx::cty {

struct Entity {
  std::string name;
  int cq_zone = 0;
  int itu_zone = 0;
  std::string continent;
  double latitude = 0;    // north positive
  double longitude = 0;   // east positive
  std::string primary;    // primary prefix as written, without the '*' of a WAE-only entity
  bool wae_only = false;  // '*': an entity of the WAE list only, not of DXCC
  std::vector<std::string> prefixes;  // without their zone/coordinate overrides
  std::vector<std::string> exact_calls;
};

struct CtyFile {
  std::vector<Entity> entities;
  // Index of the entity by primary prefix, or -1.
  int Find(std::string_view primary) const;
};

// Parses the text of a cty.dat file; a malformed record fails with kCorrupt and its line.
Status ParseCty(std::string_view text, CtyFile* out);
Status ReadCty(const std::string& path, CtyFile* out);

// The resolution rule of the file: an exact call, else the longest prefix of the text.
class Matcher {
 public:
  explicit Matcher(const CtyFile& file);
  // The entity of a call (exact entries first), or -1.
  int Resolve(std::string_view call) const;
  // The entity of the longest prefix of text, or -1 (exact calls not consulted).
  int LongestPrefix(std::string_view text) const;
  // Adds a prefix of an entity, or overrides an existing one.
  void AddPrefix(const std::string& prefix, int entity) {
    prefixes_[prefix] = entity;
    if (prefix.size() > max_len_) max_len_ = prefix.size();
  }
  size_t max_prefix_length() const { return max_len_; }
  const std::unordered_map<std::string, int>& prefixes() const { return prefixes_; }

 private:
  std::unordered_map<std::string, int> prefixes_;
  std::unordered_map<std::string, int> exact_;
  size_t max_len_ = 0;
};

}  // namespace mx::cty
