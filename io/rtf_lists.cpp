/*
 * Collects list definitions and overrides while their tables are read, then answers which style a
 * paragraph's \ls and \ilvl stand for. Words act on the entry begun last, so \list must come
 * before its \listlevel, and that before its \levelnfc and level text. The path from an \ls number
 * to its definition is cached on the first query, and changes to the lists or overrides discard
 * the cache. Two free functions serve paragraphs without a usable definition, from \pn words or
 * from the literal list text.
 */
#include "io/rtf_lists.h"

#include <algorithm>

namespace lexavo::rtf {
namespace {

using enum Keyword;

QTextListFormat::Style StyleOfNfc(int nfc, const QString& level_text) {
  switch (nfc) {
    case 23: {
      // The first character recognised decides the shape; a bullet text with none of them gives a
      // disc.
      for (QChar c : level_text) {
        if (c == u'\u25E6' || c == u'o') return QTextListFormat::ListCircle;
        if (c == u'\u25AA' || c == u'\u25A0' || c == u'\u00A7' || c == QChar(0xF0A7)) {
          return QTextListFormat::ListSquare;
        }
      }
      return QTextListFormat::ListDisc;
    }
    case 255: return QTextListFormat::ListStyleUndefined;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    // Numberings without a counterpart here are shown as decimal.
    default: return QTextListFormat::ListDecimal;
  }
}

}  // namespace

void ListTable::list_word(Keyword keyword, int param) {
  switch (keyword) {
    case kList:
      lists_.emplace_back();
      // The cache points into lists_, and growing the vector may move its elements, which would
      // leave those pointers dangling.
      definition_of_ls_.reset();
      return;
    case kListlevel:
      if (!lists_.empty() && lists_.back().levels.size() < static_cast<std::size_t>(kMaxListLevels)) {
        // No reset is needed: the cache points to the definition, which stays in place while its
        // levels grow.
        lists_.back().levels.emplace_back();
      }
      return;
    case kLevelnfc:
      if (!lists_.empty() && !lists_.back().levels.empty()) lists_.back().levels.back().nfc = param;
      return;
    case kListid:
      if (!lists_.empty()) lists_.back().id = param;
      definition_of_ls_.reset();
      return;
    default:
      return;
  }
}

void ListTable::set_level_text(const QString& text) {
  if (!lists_.empty() && !lists_.back().levels.empty()) lists_.back().levels.back().text = text;
}

void ListTable::override_word(Keyword keyword, int param) {
  switch (keyword) {
    case kListoverride:
      overrides_.emplace_back();
      break;
    case kListid:
      if (!overrides_.empty()) overrides_.back().id = param;
      break;
    case kLs:
      if (!overrides_.empty()) overrides_.back().ls = param;
      break;
    default:
      return;
  }
  // Reached only by the three words that touch an override; the default case has returned already.
  definition_of_ls_.reset();
}

const ListTable::Definition* ListTable::definition_of(int ls) {
  if (!definition_of_ls_) {
    std::map<int, const Definition*> by_id;
    // try_emplace keeps the first entry, so of two definitions with one id the earlier wins. The
    // same goes for overrides sharing an \ls below.
    for (const Definition& d : lists_) by_id.try_emplace(d.id, &d);
    definition_of_ls_.emplace();
    for (const Override& o : overrides_) {
      const auto it = by_id.find(o.id);
      // An override naming an unknown id gets no entry, and style_of then reports no style.
      if (it != by_id.end()) definition_of_ls_->try_emplace(o.ls, it->second);
    }
  }
  const auto it = definition_of_ls_->find(ls);
  return it == definition_of_ls_->end() ? nullptr : it->second;
}

std::optional<QTextListFormat::Style> ListTable::style_of(int ls, int level) {
  const Definition* definition = definition_of(ls);
  if (definition == nullptr || definition->levels.empty()) return std::nullopt;
  // A level deeper than those defined uses the last: level 5 of a list with three levels reads
  // levels[2]. The empty check above keeps size() - 1 from wrapping around.
  const Level& l = definition->levels[std::min<std::size_t>(level, definition->levels.size() - 1)];
  return StyleOfNfc(l.nfc, l.text);
}

void ApplyNumberingWord(Keyword keyword, int param, PnProps& numbering) {
  switch (keyword) {
    case kPnlvlblt:
      numbering.style = QTextListFormat::ListDisc;
      numbering.level = 0;
      return;
    case kPnlvlbody:
      // A style set by an earlier word is kept, so \pnucrm\pnlvlbody stays upper roman.
      if (numbering.style == QTextListFormat::ListStyleUndefined) numbering.style = QTextListFormat::ListDecimal;
      numbering.level = 0;
      return;
    case kPnlvl:
      if (numbering.style == QTextListFormat::ListStyleUndefined) numbering.style = QTextListFormat::ListDecimal;
      // \pnlvl counts from 1 and the levels here from 0, so \pnlvl1 gives 0; numbers outside the
      // range are clamped to the nearest level.
      numbering.level = std::clamp(param - 1, 0, kMaxListLevels - 1);
      return;
    case kPnlvlcont: numbering.style = QTextListFormat::ListStyleUndefined; return;
    case kPndec: numbering.style = QTextListFormat::ListDecimal; return;
    case kPnucltr: numbering.style = QTextListFormat::ListUpperAlpha; return;
    case kPnlcltr: numbering.style = QTextListFormat::ListLowerAlpha; return;
    case kPnucrm: numbering.style = QTextListFormat::ListUpperRoman; return;
    case kPnlcrm: numbering.style = QTextListFormat::ListLowerRoman; return;
    default: return;
  }
}

QTextListFormat::Style StyleOfListText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QTextListFormat::ListDisc;
  const QChar c = t[0];
  if (c.isDigit()) return QTextListFormat::ListDecimal;
  // A letter counts as numbering only with a closing mark: "o." is a lower-case letter, while a
  // lone "o" goes on to be a circle.
  const bool numbered = t.size() > 1 && (t.back() == u'.' || t.back() == u')');
  if (numbered && c >= u'a' && c <= u'z') return QTextListFormat::ListLowerAlpha;
  if (numbered && c >= u'A' && c <= u'Z') return QTextListFormat::ListUpperAlpha;
  if (c == u'o' || c == u'\u25E6') return QTextListFormat::ListCircle;
  if (c == u'\u25AA' || c == u'\u25A0' || c == u'\u00A7') return QTextListFormat::ListSquare;
  return QTextListFormat::ListDisc;
}

}  // namespace lexavo::rtf
