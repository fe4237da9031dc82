/*
 * Gathers text into runs of equal formatting and closes them into paragraphs, giving each list
 * paragraph a style, level and list id. add_text and set_list_text fill the paragraph being read;
 * end_paragraph takes what they left and resets it for the next one. The list maps and the run
 * count last for the whole document.
 */
#include "io/rtf_paragraphs.h"

#include <stdexcept>
#include <string>

#include "io/rtf_reader.h"

namespace lexavo::rtf {

void ParagraphCollector::add_text(const QString& text, const CharProps& props) {
  if (props.hidden) return;
  QString clean;
  clean.reserve(text.size());
  for (QChar c : text) {
    if ((c.unicode() >= 0x20 || c == u'\t') && c != u'\uFFFC' && c != u'\u2029') clean += c;
  }
  if (clean.isEmpty()) return;
  if (!runs_.empty() && runs_.back().props == props) {
    runs_.back().text += clean;
    return;
  }
  // Counts runs over the whole document, not per paragraph, and merged text costs nothing.
  if (++run_count_ > kMaxRtfRuns) {
    throw std::runtime_error("rich text has more than " + std::to_string(kMaxRtfRuns) + " runs of formatting");
  }
  runs_.push_back({clean, props});
}

void ParagraphCollector::set_list_text(const QString& text) {
  list_text_seen_ = true;
  list_text_ = text;
}

void ParagraphCollector::end_paragraph(const CharProps& mark, const ParaProps& para, ListTable& lists) {
  if (paragraphs_.size() >= static_cast<std::size_t>(kMaxRtfParagraphs)) {
    throw std::runtime_error("rich text has more than " + std::to_string(kMaxRtfParagraphs) + " paragraphs");
  }
  Paragraph p;
  p.runs = std::move(runs_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  runs_.clear();
  p.mark = mark;
  p.para = para;
  QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
  int level = 0;
  const bool by_override = para.list_override > 0;
  // A paragraph with \ls is looked up there even if it also carries \pn. If the lookup finds
  // nothing, its list text decides, and failing that it gets a disc.
  if (by_override) {
    level = para.list_level;
    if (const auto defined = lists.style_of(para.list_override, level)) {
      style = *defined;
    } else if (list_text_seen_) {
      style = StyleOfListText(list_text_);
    } else {
      style = QTextListFormat::ListDisc;
    }
  } else if (para.pn.style != QTextListFormat::ListStyleUndefined) {
    style = para.pn.style;
    level = para.pn.level;
  } else if (list_text_seen_) {
    style = StyleOfListText(list_text_);
  }
  // A definition with number format 255 also yields the undefined style, so such a paragraph
  // belongs to no list despite its \ls.
  if (style != QTextListFormat::ListStyleUndefined) {
    p.list_style = style;
    p.list_level = level;
    p.list_id = list_id_of(para, style, level, by_override);
  } else {
    running_lists_.clear();  // a paragraph outside lists ends the running \pn lists
  }
  list_text_seen_ = false;
  list_text_.clear();
  paragraphs_.push_back(std::move(p));
}

// Paragraphs of one \ls, level and style share a list wherever they stand; the others (by
// \pn or list text) of one style and level share one while no paragraph outside lists
// comes between.
int ParagraphCollector::list_id_of(const ParaProps& para, QTextListFormat::Style style, int level, bool by_override) {
  int& id = by_override
                ? override_lists_.try_emplace({para.list_override, level, static_cast<int>(style)}, -1).first->second
                : running_lists_.try_emplace({static_cast<int>(style), level}, -1).first->second;
  // -1 marks an entry just created. Both maps draw on one counter, so their ids never clash: a \pn
  // item gets 0, a plain paragraph clears the running lists, and the next \pn item gets 1.
  if (id < 0) id = next_list_id_++;
  return id;
}

}  // namespace lexavo::rtf
