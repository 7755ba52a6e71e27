#include "engine/vfs/wildcard.h"

#include <algorithm>
#include <locale>
#include <optional>

#include "foundation/util/path.h"

namespace harbix {
namespace {

constexpr char16_t ESCAPE = u'\\';
constexpr char16_t LAST_ASCII = 0x7F;
constexpr size_t CLASS_NAME_LIMIT = 260;
constexpr CStringView CLASS_NAME_LETTERS = u"abcdefghijklmnopqrstuvwxy";

struct CharacterClass {
  CStringView name;
  std::ctype_base::mask mask;
};

constexpr CharacterClass CHARACTER_CLASSES[] = {
    {u"alnum", std::ctype_base::alnum}, {u"alpha", std::ctype_base::alpha},
    {u"blank", std::ctype_base::blank}, {u"cntrl", std::ctype_base::cntrl},
    {u"digit", std::ctype_base::digit}, {u"graph", std::ctype_base::graph},
    {u"lower", std::ctype_base::lower}, {u"print", std::ctype_base::print},
    {u"punct", std::ctype_base::punct}, {u"space", std::ctype_base::space},
    {u"upper", std::ctype_base::upper}, {u"xdigit", std::ctype_base::xdigit},
};

bool IsInClass(CStringView class_name, char16_t c) {
  const auto* found = std::ranges::find(CHARACTER_CLASSES, class_name, &CharacterClass::name);
  return found != std::end(CHARACTER_CLASSES) && c <= LAST_ASCII &&
         (std::ctype<char>::classic_table()[c] & found->mask) != 0;
}

/// Walks pattern and name together. After a mismatch the latest star takes one more character;
/// earlier stars need no second try, since the latest can take whatever they could.
class CMatcher {
 public:
  CMatcher(CStringView pattern, CStringView name, bool guard_period, uint32_t flags)
      : name_(name), flags_(flags), guard_period_(guard_period), pattern_(pattern) {}

  bool Run() {
    while (!IsComplete()) {
      if (!MatchElement() && !Backtrack()) return false;
    }
    return true;
  }

 private:
  struct Star {
    CStringView pattern;  ///< What follows the star.
    size_t position = 0;  ///< Where the star's part of the name ends so far.
  };

  bool Has(WildcardFlag flag) const { return (flags_ & flag) != 0; }
  bool AtEnd() const { return position_ == name_.size(); }
  bool AtSeparator() const { return !AtEnd() && name_[position_] == PATH_SEPARATOR; }
  bool AtComponentEnd() const { return AtEnd() || (Has(FNM_PATHNAME) && AtSeparator()); }

  bool AtGuardedPeriod() const {
    if (AtEnd() || name_[position_] != u'.') return false;
    if (position_ == 0) return guard_period_;
    return (guard_period_ || Has(FNM_PERIOD)) && Has(FNM_PATHNAME) &&
           name_[position_ - 1] == PATH_SEPARATOR;
  }

  bool IsComplete() const {
    return pattern_.empty() && (AtEnd() || (Has(FNM_LEADING_DIR) && AtSeparator()));
  }

  char16_t Fold(char16_t c) const {
    return Has(FNM_CASEFOLD) && c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
  }

  bool Take(char16_t c) {
    if (!pattern_.starts_with(c)) return false;
    pattern_.remove_prefix(1);
    return true;
  }

  bool AtEscape() const { return !Has(FNM_NOESCAPE) && pattern_.starts_with(ESCAPE); }

  /// The pattern's next character, which may be escaped, in folded form. Nothing at its end.
  std::optional<char16_t> TakeLiteral() {
    if (AtEscape()) pattern_.remove_prefix(1);
    if (pattern_.empty()) return std::nullopt;
    const char16_t c = pattern_.front();
    pattern_.remove_prefix(1);
    return Fold(c);
  }

  bool MatchElement() {
    if (Take(u'*')) return !AtGuardedPeriod() && MatchStarRun();
    if (AtEnd()) return false;

    const bool open_to_wildcards = !AtComponentEnd() && !AtGuardedPeriod();
    const char16_t c = name_[position_++];
    if (Take(u'?')) return open_to_wildcards;
    if (Take(u'[')) return open_to_wildcards && MatchBracket(c);
    return TakeLiteral() == Fold(c);
  }

  /// Takes the stars and question marks that follow a star as one element.
  bool MatchStarRun() {
    while (pattern_.starts_with(u'*') || pattern_.starts_with(u'?')) {
      if (Has(FNM_PATHNAME) && AtSeparator()) return false;
      if (Take(u'*')) continue;
      if (AtEnd()) return false;
      Take(u'?');
      ++position_;
    }
    if (Has(FNM_PATHNAME) && Take(PATH_SEPARATOR)) return EnterNextComponent();
    star_ = Star{pattern_, position_};
    return true;
  }

  bool EnterNextComponent() {
    const size_t separator = name_.find(PATH_SEPARATOR, position_);
    if (separator == CStringView::npos) return false;
    position_ = separator + 1;
    guard_period_ = false;  // From here on `FNM_PERIOD` alone decides.
    star_.reset();
    return true;
  }

  bool Backtrack() {
    if (!star_) return false;
    pattern_ = star_->pattern;
    position_ = star_->position;
    if (AtComponentEnd()) return false;
    star_->position = ++position_;
    return true;
  }

  /// The opening bracket has been taken. A malformed expression matches nothing, negated or not.
  bool MatchBracket(char16_t c) {
    const bool negated = Take(u'!') || Take(u'^');
    bool member = false;
    do {
      const auto matched = MatchMember(c);
      if (!matched) return false;
      member |= *matched;
    } while (!Take(u']'));
    return member != negated;
  }

  /// Takes one class, range or character of a bracket expression. Nothing if it is malformed.
  std::optional<bool> MatchMember(char16_t c) {
    if (pattern_.starts_with(u"[:")) {
      const CStringView rest = pattern_.substr(2);
      const size_t length = std::min(rest.find_first_not_of(CLASS_NAME_LETTERS), rest.size());
      if (length >= CLASS_NAME_LIMIT) return std::nullopt;
      if (rest.substr(length).starts_with(u":]")) {
        pattern_ = rest.substr(length + 2);
        return IsInClass(rest.substr(0, length), c);
      }
    }

    const bool escaped = AtEscape();
    const auto first = TakeLiteral();
    const bool range = !escaped && !pattern_.starts_with(u"-]") && Take(u'-');
    const auto last = range ? TakeLiteral() : first;
    if (!first || !last) return std::nullopt;
    return *first <= Fold(c) && Fold(c) <= *last;
  }

  const CStringView name_;
  const uint32_t flags_;
  bool guard_period_;
  CStringView pattern_;  ///< What is left of it.
  size_t position_ = 0;  ///< In the name.
  std::optional<Star> star_;
};

}  // namespace

bool WildcardMatch(CStringView pattern, CStringView name, bool case_sensitive) {
  uint32_t flags = FNM_PATHNAME;
  if (!case_sensitive) flags |= FNM_CASEFOLD;
  return WildcardMatchInternal(pattern, name, /*guard_period=*/true, flags);
}

bool WildcardMatchInternal(CStringView pattern, CStringView name, bool guard_period,
                           uint32_t flags) {
  return CMatcher(pattern, name, guard_period, flags).Run();
}

}  // namespace harbix
