// Spellings settled over a whole name set (see name_spelling.h).
#include "util/name_spelling.h"

#include <utility>

namespace {

std::string formed(name_form const& f, std::string const& spelling)
{
  return f.prefix + spelling + f.suffix;
}

// Only the prefix decides: a form with an empty prefix and suffix "_out" still makes the name
// bare.
bool bare(std::set<name_form> const& fs)
{
  for (name_form const& f : fs)
    if (f.prefix.empty()) return true;
  return false;
}

}  // namespace

settled_names settle_names(name_forms const& forms, std::set<std::string> const& own,
                           name_rules const& rules)
{
  // A spelling is refused when any identifier formed from it is an own name or one the language
  // refuses.
  auto refused = [&](std::string const& spelling, std::set<name_form> const& fs) {
    for (name_form const& f : fs) {
      const std::string id = formed(f, spelling);
      if (own.count(id) != 0 || rules.refused(id)) return true;
    }
    return false;
  };

  std::set<std::string> respelled;
  for (auto const& [name, fs] : forms)
    if (!rules.plain(name, bare(fs)) || refused(name, fs)) respelled.insert(name);

  // An identifier formed from two names stays with the longer affix, then
  // with the first name.
  std::map<std::string, std::pair<size_t, std::string>> holder;
  for (auto const& [name, fs] : forms) {
    if (respelled.count(name) != 0) continue;
    for (name_form const& f : fs) {
      const std::string id = formed(f, name);
      const size_t affix = f.prefix.size() + f.suffix.size();
      auto found = holder.find(id);
      // Only a strictly longer affix replaces the holder, and forms is walked in byte order, so at
      // equal lengths the first name keeps the identifier; name "a" with suffix "_b" (affix 2) and
      // bare name "a_b" (affix 0) both form "a_b", and "a" keeps it.
      if (found == holder.end() || affix > found->second.first) holder[id] = {affix, name};
    }
  }
  settled_names result;
  result.taken = own;
  for (auto const& [name, fs] : forms) {
    if (respelled.count(name) != 0) continue;
    for (name_form const& f : fs)
      if (holder[formed(f, name)].second != name) respelled.insert(name);
  }
  for (auto const& [name, fs] : forms) {
    if (respelled.count(name) != 0) continue;
    // Every identifier of a name keeping its spelling is taken before any respelled name is
    // chosen, so no respelling can land on one.
    result.spelling[name] = name;
    for (name_form const& f : fs) result.taken.insert(formed(f, name));
  }

  for (std::string const& name : respelled) {
    std::set<name_form> const& fs = forms.at(name);
    std::string base = rules.spelled(name, bare(fs));
    // Appending "_" keeps the base apart from the name itself, whose own identifiers were just
    // refused or lost.
    if (base == name) base += "_";
    std::string spelling = base;
    auto free = [&](std::string const& s) {
      if (refused(s, fs)) return false;
      for (name_form const& f : fs)
        if (result.taken.count(formed(f, s)) != 0) return false;
      return true;
    };
    // Tries base, then base_1, base_2 and so on; respelled names go in byte order, each seeing
    // what earlier ones took.
    for (int k = 1; !free(spelling); k++) spelling = base + "_" + std::to_string(k);
    result.spelling[name] = spelling;
    for (name_form const& f : fs) result.taken.insert(formed(f, spelling));
  }
  return result;
}
