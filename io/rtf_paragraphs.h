// The document's own text as it is read: runs of one format, ended into paragraphs, each
// paragraph placed in its list.
#pragma once

#include <QString>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "io/rtf_content.h"
#include "io/rtf_lists.h"

namespace lexavo::rtf {

class ParagraphCollector {
 public:
  // Text with the properties `props`: appended to the last run when its properties are
  // the same. Hidden text (\v), control characters, object placeholders and paragraph
  // separators are dropped. Raises std::runtime_error past kMaxRtfRuns runs.
  void add_text(const QString& text, const CharProps& props);
  // The {\listtext ...} or {\pntext ...} of the paragraph being read.
  void set_list_text(const QString& text);
  // Ends the paragraph being read with the properties of its mark and of the paragraph,
  // and places it in a list: the one its \ls names, its \pn numbering, or failing both
  // the one its list text suggests. Raises std::runtime_error past kMaxRtfParagraphs.
  void end_paragraph(const CharProps& mark, const ParaProps& para, ListTable& lists);

  bool has_runs() const { return !runs_.empty(); }
  const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }

 private:
  int list_id_of(const ParaProps& para, QTextListFormat::Style style, int level, bool by_override);

  std::vector<Run> runs_;  // of the paragraph being read
  bool list_text_seen_ = false;
  QString list_text_;
  std::vector<Paragraph> paragraphs_;
  int run_count_ = 0;
  std::map<std::tuple<int, int, int>, int> override_lists_;  // (\ls, \ilvl, style) -> list id
  std::map<std::pair<int, int>, int> running_lists_;         // (style, level) -> list id, \pn lists
  int next_list_id_ = 0;
};

}  // namespace lexavo::rtf
