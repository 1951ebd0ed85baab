/*
 * Turns the text of cty.dat into entities and finds the entity a call belongs to. Parsing
 * alternates between one header line and the alias lines up to a semicolon, and an entity is added
 * only when its list is closed. A Matcher copies the prefixes and exact calls into hash maps whose
 * values are positions in the entities vector, so its answers are only meaningful with the order
 * of the file it was built from.
 */
#include "cty_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mx::cty {

namespace {

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// A prefix or call without its (cq) [itu] <lat/lon> {cont} ~tz~ overrides.
std::string StripOverrides(std::string_view alias) {
  // Without an override end is npos and substr takes the whole alias. "=JA1ABC(25)[45]" becomes
  // "=JA1ABC"; the '=' is left for ParseCty to sort by.
  size_t end = alias.find_first_of("([<{~");
  return Trim(alias.substr(0, end));
}

Status ParseHeader(const std::string& line, Entity* e) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : line) {
    if (c == ':') {
      f.push_back(Trim(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // A field is stored when its colon is reached, so the eighth needs one too, and text after the
  // last colon is ignored.
  if (f.size() < 8) return Status::Error(StatusCode::kCorrupt, "cty.dat: bad header: " + line);
  e->name = f[0];
  e->cq_zone = std::atoi(f[1].c_str());
  e->itu_zone = std::atoi(f[2].c_str());
  e->continent = f[3];
  e->latitude = std::atof(f[4].c_str());
  e->longitude = -std::atof(f[5].c_str());  // the file has west positive
  e->primary = f[7];
  if (!e->primary.empty() && e->primary[0] == '*') {
    e->wae_only = true;
    e->primary.erase(0, 1);
  }
  return Status::Ok();
}

}  // namespace

int CtyFile::Find(std::string_view primary) const {
  for (size_t i = 0; i < entities.size(); ++i) {
    if (entities[i].primary == primary) return static_cast<int>(i);
  }
  return -1;
}

// On failure out holds the entities read before the bad one, so callers must go by the status.
Status ParseCty(std::string_view text, CtyFile* out) {
  out->entities.clear();
  std::istringstream in{std::string(text)};
  std::string line;
  Entity cur;
  bool in_entity = false;
  std::string aliases;
  while (std::getline(in, line)) {
    if (Trim(line).empty()) continue;
    if (!in_entity) {
      cur = Entity{};
      Status s = ParseHeader(line, &cur);
      if (!s.ok()) return s;
      in_entity = true;
      aliases.clear();
      continue;
    }
    aliases += line;
    if (line.find(';') == std::string::npos) continue;
    // The rest of the line after the ';' is dropped; the next header is expected on a line of its
    // own.
    aliases = aliases.substr(0, aliases.find(';'));
    std::stringstream parts(aliases);
    std::string a;
    while (std::getline(parts, a, ',')) {
      std::string t = StripOverrides(a);
      if (t.empty()) continue;
      if (t[0] == '=')
        cur.exact_calls.push_back(t.substr(1));
      else
        cur.prefixes.push_back(t);
    }
    out->entities.push_back(cur);
    in_entity = false;
  }
  if (in_entity) return Status::Error(StatusCode::kCorrupt, "cty.dat: last entity has no ';'");
  if (out->entities.empty()) return Status::Error(StatusCode::kCorrupt, "cty.dat: no entities");
  return Status::Ok();
}

Status ReadCty(const std::string& path, CtyFile* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Status::Error(StatusCode::kNotFound, "cannot read " + path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ParseCty(ss.str(), out);
}

Matcher::Matcher(const CtyFile& file) {
  for (size_t i = 0; i < file.entities.size(); ++i) {
    for (const std::string& p : file.entities[i].prefixes) {
      // A prefix listed under two entities goes to the later one.
      prefixes_[p] = static_cast<int>(i);
      if (p.size() > max_len_) max_len_ = p.size();
    }
    for (const std::string& c : file.entities[i].exact_calls) exact_[c] = static_cast<int>(i);
  }
}

// An exact entry must equal the whole call, letter case included.
int Matcher::Resolve(std::string_view call) const {
  auto it = exact_.find(std::string(call));
  if (it != exact_.end()) return it->second;
  return LongestPrefix(call);
}

int Matcher::LongestPrefix(std::string_view text) const {
  // No stored prefix is longer than max_len_, so the search starts there. With a longest prefix of
  // 3, JA1ABC is tried as JA1, then JA, then J. Empty text gives -1.
  size_t n = text.size() < max_len_ ? text.size() : max_len_;
  for (size_t len = n; len > 0; --len) {
    auto it = prefixes_.find(std::string(text.substr(0, len)));
    if (it != prefixes_.end()) return it->second;
  }
  return -1;
}

}  // namespace mx::cty
