/*
 * Checks how raw scanner frames become one page image, without a scanner: the tests describe a
 * frame, feed its bytes to a PageAssembler and look at the pixels that come out. The order of
 * calls is begin_frame, append as often as needed, end_frame, and once the last frame has ended
 * the page can be taken. Most tests go through one helper that does this for a single frame; those
 * on several frames, refusals, call order and progress drive the assembler themselves. Sizes are
 * tiny so that each expected pixel can be worked out by hand.
 */
#include "io/scan_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lexavo {
namespace {

// Describes a frame whose lines are packed to whole bytes unless a line length is given. A length
// of 0 means derive it, so a test cannot use this helper to ask for a line of 0 bytes.
FrameParameters Parameters(FrameFormat format, int depth, int width, int lines, int bytes_per_line = 0,
                           bool last = true) {
  FrameParameters p;
  p.format = format;
  p.depth = depth;
  p.pixels_per_line = width;
  p.lines = lines;
  const int channels = format == FrameFormat::Rgb ? 3 : 1;
  // Adding 7 rounds up to whole bytes: 10 grey pixels at 1 bit give (10 + 7) / 8 = 2, and 2 colour
  // pixels at 1 bit give (6 + 7) / 8 = 1.
  p.bytes_per_line = bytes_per_line > 0 ? bytes_per_line : (width * channels * depth + 7) / 8;
  p.last_frame = last;
  return p;
}

// Feeds one frame in small pieces, as a scanner does.
QImage Assemble(const FrameParameters& p, const std::vector<std::uint8_t>& bytes, QString* error = nullptr) {
  PageAssembler assembler;
  QString message;
  EXPECT_TRUE(assembler.begin_frame(p, &message)) << message.toStdString();
  // Five bytes rarely match a line, so pieces end in the middle of lines and the assembler has to
  // carry the rest over. Twelve bytes in lines of 4, for example, arrive as 5, 5 and 2.
  for (std::size_t at = 0; at < bytes.size(); at += 5) {
    EXPECT_TRUE(assembler.append(bytes.data() + at, std::min<std::size_t>(5, bytes.size() - at), &message));
  }
  // A refusal at the end of the frame is handed to the caller as a null image and a message, not
  // counted as a test failure, so that a test can expect it.
  if (!assembler.end_frame(&message)) {
    if (error) *error = message;
    return {};
  }
  // Holds only for parameters marked as the last frame, which is the default above.
  EXPECT_TRUE(assembler.complete());
  return assembler.page();
}

TEST(PageAssembler, LineArtSetBitsAreBlackInAMonoPage) {
  // 10 x 2: first line 1000 0000 01.., second line all white.
  const QImage page = Assemble(Parameters(FrameFormat::Gray, 1, 10, 2), {0x80, 0x40, 0x00, 0x00});
  ASSERT_EQ(page.format(), QImage::Format_Mono);
  ASSERT_EQ(page.size(), QSize(10, 2));
  EXPECT_EQ(page.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(1, 0), qRgb(255, 255, 255));
  // The leftmost pixel is the highest bit, so pixel 9 is the second bit of the second byte, 0x40.
  // The six bits after it are padding.
  EXPECT_EQ(page.pixel(9, 0), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixelIndex(0, 0), 1);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(page.pixel(x, 1), qRgb(255, 255, 255));
}

TEST(PageAssembler, GreyPagesKeepTheirDepth) {
  const QImage grey8 = Assemble(Parameters(FrameFormat::Gray, 8, 3, 1), {0, 128, 255});
  ASSERT_EQ(grey8.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(qGray(grey8.pixel(1, 0)), 128);

  std::vector<std::uint8_t> bytes(4);
  const std::uint16_t samples[2] = {0, 0xffff};
  // Samples are copied in the machine's own byte order. 0 and 0xffff read the same in either
  // order, so the test gives the same result on any machine.
  std::memcpy(bytes.data(), samples, 4);
  const QImage grey16 = Assemble(Parameters(FrameFormat::Gray, 16, 2, 1), bytes);
  ASSERT_EQ(grey16.format(), QImage::Format_Grayscale16);
  EXPECT_EQ(grey16.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(grey16.pixel(1, 0), qRgb(255, 255, 255));
}

TEST(PageAssembler, RgbFramesOfEveryDepth) {
  const QImage rgb8 = Assemble(Parameters(FrameFormat::Rgb, 8, 2, 1), {255, 0, 0, 0, 0, 255});
  ASSERT_EQ(rgb8.format(), QImage::Format_RGB888);
  EXPECT_EQ(rgb8.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(rgb8.pixel(1, 0), qRgb(0, 0, 255));

  std::vector<std::uint8_t> bytes(12);
  const std::uint16_t samples[6] = {0, 0xffff, 0, 0xffff, 0xffff, 0xffff};
  std::memcpy(bytes.data(), samples, 12);
  const QImage rgb16 = Assemble(Parameters(FrameFormat::Rgb, 16, 2, 1), bytes);
  // Qt's 16-bit colour format has four channels a pixel, so the three samples sent for each pixel
  // must be spread out and not copied as a block.
  ASSERT_EQ(rgb16.format(), QImage::Format_RGBX64);
  EXPECT_EQ(rgb16.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(rgb16.pixel(1, 0), qRgb(255, 255, 255));

  // 1 bit a sample, three bits a pixel: 101 011 -> magenta, cyan.
  const QImage rgb1 = Assemble(Parameters(FrameFormat::Rgb, 1, 2, 1), {0b10101100});
  ASSERT_EQ(rgb1.format(), QImage::Format_RGB888);
  // In a colour frame a set bit means full intensity, the opposite of line art, where it means
  // black. The two low bits of the byte are padding.
  EXPECT_EQ(rgb1.pixel(0, 0), qRgb(255, 0, 255));
  EXPECT_EQ(rgb1.pixel(1, 0), qRgb(0, 255, 255));
}

TEST(PageAssembler, ThreeSingleColourFramesInAnyOrderMakeOneRgbPage) {
  PageAssembler assembler;
  QString error;
  const std::pair<FrameFormat, std::uint8_t> frames[] = {
      {FrameFormat::Green, 20}, {FrameFormat::Blue, 30}, {FrameFormat::Red, 10}};
  int index = 0;
  for (const auto& [format, value] : frames) {
    // The index is raised inside the call, so the third frame alone is marked as the last, and
    // complete() below must turn true at that point and no earlier.
    ASSERT_TRUE(assembler.begin_frame(Parameters(format, 8, 4, 2, 0, ++index == 3), &error)) << error.toStdString();
    // Known from the first frame on: one single-colour frame already implies three, which lets
    // progress show the total early.
    EXPECT_EQ(assembler.frames_expected(), 3);
    const std::vector<std::uint8_t> bytes(8, value);
    ASSERT_TRUE(assembler.append(bytes.data(), bytes.size(), &error));
    ASSERT_TRUE(assembler.end_frame(&error)) << error.toStdString();
    EXPECT_EQ(assembler.complete(), index == 3);
  }
  const QImage page = assembler.page();
  ASSERT_EQ(page.format(), QImage::Format_RGB888);
  ASSERT_EQ(page.size(), QSize(4, 2));
  // The values arrive as 20, 30, 10 and must be placed by colour, not by arrival. The last pixel
  // is read to show that the frames were filled to the end.
  EXPECT_EQ(page.pixel(3, 1), qRgb(10, 20, 30));
}

TEST(PageAssembler, UnknownLengthTakesWholeLinesAndDropsAPartialOne) {
  // A line count of -1 means the length is unknown. Seven bytes at 3 a line make two whole lines,
  // and the seventh byte is dropped.
  const QImage page = Assemble(Parameters(FrameFormat::Gray, 8, 3, -1), {1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(page.size(), QSize(3, 2));
  EXPECT_EQ(qGray(page.pixel(2, 1)), 6);
}

TEST(PageAssembler, PaddingAtLineEndsAndBytesPastTheLastLineAreIgnored) {
  // 2 pixels a line in 4 bytes; 2 lines announced, 3 sent.
  const QImage page = Assemble(Parameters(FrameFormat::Gray, 8, 2, 2, 4), {1, 2, 99, 99, 3, 4, 99, 99, 5, 6, 99, 99});
  // The second line starts at byte 4, after the two padding bytes, so its pixels are 3 and 4. The
  // third line is accepted by append() without an error but does not enlarge the page.
  ASSERT_EQ(page.size(), QSize(2, 2));
  EXPECT_EQ(qGray(page.pixel(0, 1)), 3);
  EXPECT_EQ(qGray(page.pixel(1, 1)), 4);
}

TEST(PageAssembler, AShortFrameKeepsTheLinesThatCame) {
  const QImage page = Assemble(Parameters(FrameFormat::Gray, 8, 2, 10), {1, 2, 3, 4});
  // Ten lines were announced but four bytes fill two, and the page is cut to those rather than
  // padded with lines that were never scanned.
  EXPECT_EQ(page.size(), QSize(2, 2));
}

TEST(PageAssembler, RefusesLayoutsItCannotTrust) {
  // Every layout must be refused before any data is taken. Of the negative line counts -1 alone is
  // meaningful, so -7 is an error. The 1-bit colour case has a frame of 37,500 x 4000 bytes, or
  // 150 MB, but its page at 3 bytes a pixel would need 1.2 GB, so the limit must look at the page
  // as well as the frame.
  const FrameParameters bad[] = {
      Parameters(FrameFormat::Gray, 4, 10, 10),                  // depth 4
      Parameters(FrameFormat::Gray, 8, 0, 10),                   // no pixels
      Parameters(FrameFormat::Gray, 8, -3, 10),
      Parameters(FrameFormat::Gray, 8, 10, 0),                   // no lines
      Parameters(FrameFormat::Gray, 8, 10, -7),
      Parameters(FrameFormat::Gray, 8, 10, 10, 9),               // line shorter than its pixels
      Parameters(FrameFormat::Rgb, 8, 10, 10, 29),
      Parameters(FrameFormat::Gray, 8, 10, 10, 2000000000),      // absurd padding
      Parameters(FrameFormat::Gray, 8, 100000, 100000),          // too large to hold
      Parameters(FrameFormat::Rgb, 1, 100000, 4000),             // a small frame, a huge page
      Parameters(FrameFormat::Gray, 8, PageAssembler::kMaxSide + 1, 1),
      Parameters(FrameFormat::Other, 8, 10, 10),                 // JPEG and friends
  };
  for (const FrameParameters& p : bad) {
    // A new assembler for each layout, so that a refusal cannot come from the state the one before
    // left.
    PageAssembler assembler;
    QString error;
    EXPECT_FALSE(assembler.begin_frame(p, &error)) << p.pixels_per_line << " " << p.lines << " " << p.bytes_per_line;
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(PageAssembler, AFrameWithoutDataIsAnError) {
  QString error;
  // Three bytes do not fill a line of 4 pixels, so no whole line exists and ending the frame
  // fails.
  EXPECT_TRUE(Assemble(Parameters(FrameFormat::Gray, 8, 4, -1), {1, 2, 3}, &error).isNull());
  EXPECT_FALSE(error.isEmpty());
}

TEST(PageAssembler, RefusesFramesOutOfOrder) {
  QString error;
  PageAssembler assembler;
  const std::uint8_t byte = 0;
  EXPECT_FALSE(assembler.append(&byte, 1, &error));
  EXPECT_FALSE(assembler.end_frame(&error));
  ASSERT_TRUE(assembler.begin_frame(Parameters(FrameFormat::Gray, 8, 1, 1), &error));
  // A frame is already open, and it must survive this refusal: the data and the end that follow
  // still belong to it.
  EXPECT_FALSE(assembler.begin_frame(Parameters(FrameFormat::Gray, 8, 1, 1), &error));
  ASSERT_TRUE(assembler.append(&byte, 1, &error));
  ASSERT_TRUE(assembler.end_frame(&error));
  EXPECT_FALSE(assembler.begin_frame(Parameters(FrameFormat::Gray, 8, 1, 1), &error));  // after the last frame

  PageAssembler mixed;
  // Not marked as last, so the assembler waits for the other colours, which must match this frame
  // in kind, width and depth.
  ASSERT_TRUE(mixed.begin_frame(Parameters(FrameFormat::Red, 8, 2, 1, 0, false), &error));
  const std::uint8_t two[2] = {1, 2};
  ASSERT_TRUE(mixed.append(two, 2, &error));
  ASSERT_TRUE(mixed.end_frame(&error));
  EXPECT_FALSE(mixed.begin_frame(Parameters(FrameFormat::Gray, 8, 2, 1), &error));
  EXPECT_FALSE(mixed.begin_frame(Parameters(FrameFormat::Green, 8, 3, 1), &error));   // other width
  EXPECT_FALSE(mixed.begin_frame(Parameters(FrameFormat::Green, 16, 2, 1), &error));  // other depth
  // The three refusals above must leave the pages's state as it was, so a fitting frame is still
  // accepted.
  EXPECT_TRUE(mixed.begin_frame(Parameters(FrameFormat::Green, 8, 2, 1), &error));
}

TEST(PageAssembler, ReportsProgressOfTheFrame) {
  PageAssembler assembler;
  QString error;
  ASSERT_TRUE(assembler.begin_frame(Parameters(FrameFormat::Gray, 8, 10, 4), &error));
  EXPECT_EQ(assembler.frame_bytes_expected(), 40);
  EXPECT_EQ(assembler.frame_lines_expected(), 4);
  const std::vector<std::uint8_t> bytes(25, 7);
  ASSERT_TRUE(assembler.append(bytes.data(), bytes.size(), &error));
  // Bytes count everything received, while lines count whole ones: 25 bytes at 10 a line are 2
  // lines and a half. The frame index starts at 1.
  EXPECT_EQ(assembler.frame_bytes_received(), 25);
  EXPECT_EQ(assembler.frame_lines_received(), 2);
  EXPECT_EQ(assembler.frame_index(), 1);
}

}  // namespace
}  // namespace lexavo
