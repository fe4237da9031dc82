// The page scanner's text reading and learning from a transcription: the page copied in as
// for the passes, laid out (straightened, cleaned, cut into blocks in reading order), then
// handed with the scanner's bank to the text reader or the learner.
#include <memory>

#include "engine/base/flag_scope.h"
#include "engine/layout/page_layout.h"
#include "engine/learning/transcript_learning.h"
#include "engine/reading/text_reader.h"
#include "engine/scanner/page_scanner.h"

namespace lexavo {

PageReading PageScanner::read_text(const PageSource* page) {
  if (busy_ || page == nullptr) return {};
  FlagScope running(busy_);
  if (!copy_page(*page)) return {};
  const PageLayout layout = AnalyseLayout(page_raster_);
  const auto segmented = SegmentPage(layout.page, layout.blocks);
  return TextReader(bank_for_layout(layout, segmented)).read(layout, segmented, text_pass_progress());
}

TranscriptReport PageScanner::learn_text(const PageSource* page, const std::vector<std::string>& texts, bool slow,
                                         std::int32_t tolerance) {
  if (busy_ || page == nullptr) return {};
  FlagScope running(busy_);
  if (!copy_page(*page)) return {};
  return LearnTranscript(bank_, AnalyseLayout(page_raster_), texts, slow, tolerance, text_pass_progress());
}

LineProgress PageScanner::text_pass_progress() {
  stop_requested_ = false;
  // The lines are known once the page is laid out; until then there are none to count.
  line_count_ = 0;
  lines_done_ = 0;
  // Between lines the host shows the progress and handles its messages; a stop ends the
  // pass with what it has done so far.
  return [this](std::size_t done, std::size_t count) {
    line_count_ = static_cast<std::int32_t>(count);
    lines_done_ = static_cast<std::int32_t>(done);
    process_pending_messages();
    return !stop_requested_;
  };
}

}  // namespace lexavo
