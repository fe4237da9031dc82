#include "io/sane_backend.h"

#include <poll.h>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

namespace lexavo {
namespace {

// Bounds on what a device may describe; past them the rest is ignored.
constexpr std::size_t kMaxText = 256;       // characters of a name, vendor, mode...
constexpr int kMaxOptions = 1000;
constexpr int kMaxListEntries = 1000;       // device list, word list, string list
constexpr int kMaxStringOption = 4096;      // bytes of a string option's value
constexpr int kEndOfPageGraceMs = 30;       // see SaneBackend::EndScan

// SANE may be loaded once per process at a time. A scan that finds it in use waits a
// little: a cancelled scan may still be releasing it on its own thread.
std::mutex sane_mutex;
std::condition_variable sane_released;
bool sane_in_use = false;

bool AcquireSane(std::chrono::milliseconds wait) {
  std::unique_lock lock(sane_mutex);
  if (!sane_released.wait_for(lock, wait, [] { return !sane_in_use; })) return false;
  sane_in_use = true;
  return true;
}

void ReleaseSane() {
  {
    std::lock_guard lock(sane_mutex);
    sane_in_use = false;
  }
  sane_released.notify_all();
}

QString Tr(const char* text) { return QCoreApplication::translate("SaneBackend", text); }

SANE_Handle Handle(void* handle) { return static_cast<SANE_Handle>(handle); }

std::string_view Bounded(const char* text, std::size_t limit = kMaxText) {
  if (text == nullptr) return {};
  return std::string_view(text, strnlen(text, limit));
}

// A string of the device as text for people: bounded, decoded, without control characters.
QString Printable(const char* text) {
  const std::string_view bounded = Bounded(text);
  QString result = QString::fromUtf8(bounded.data(), static_cast<qsizetype>(bounded.size()));
  for (QChar& c : result) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = u'?';
  }
  return result;
}

QString StatusText(SANE_Status status) {
  const char* text = sane_strstatus(status);
  return text ? Printable(text) : Tr("SANE status %1").arg(static_cast<int>(status));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsIgnoringCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

struct Option {
  SANE_Int index = 0;
  const SANE_Option_Descriptor* descriptor = nullptr;
};

int OptionCount(SANE_Handle handle) {
  const SANE_Option_Descriptor* first = sane_get_option_descriptor(handle, 0);
  if (first == nullptr || first->type != SANE_TYPE_INT || first->size != sizeof(SANE_Word)) return 0;
  SANE_Int count = 0;
  if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return 0;
  return std::clamp(count, 0, kMaxOptions);
}

// The active, settable option of that name, if the device has one.
std::optional<Option> FindOption(SANE_Handle handle, std::string_view name) {
  const int count = OptionCount(handle);
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (d == nullptr || Bounded(d->name) != name) continue;
    if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return std::nullopt;
    return Option{i, d};
  }
  return std::nullopt;
}

// A number option holding one word (SANE_TYPE_INT or SANE_TYPE_FIXED, not an array).
bool IsNumber(const SANE_Option_Descriptor* d) {
  return (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) && d->size == sizeof(SANE_Word);
}

double FromWord(const SANE_Option_Descriptor* d, SANE_Word word) {
  return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

SANE_Word ToWord(const SANE_Option_Descriptor* d, double value) {
  const double scaled = d->type == SANE_TYPE_FIXED ? value * (1 << SANE_FIXED_SCALE_SHIFT) : value;
  return static_cast<SANE_Word>(std::clamp(std::round(scaled), double{INT_MIN}, double{INT_MAX}));
}

// The word nearest `wanted` that the option's constraint allows; ties go to the larger.
SANE_Word NearestWord(const SANE_Option_Descriptor* d, SANE_Word wanted) {
  if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range != nullptr) {
    const SANE_Range& range = *d->constraint.range;
    if (range.min > range.max) return wanted;
    std::int64_t value = std::clamp<std::int64_t>(wanted, range.min, range.max);
    if (range.quant > 0) {
      const std::int64_t steps = (value - range.min + range.quant / 2) / range.quant;
      value = range.min + steps * range.quant;
      if (value > range.max) value -= range.quant;
    }
    return static_cast<SANE_Word>(value);
  }
  if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list != nullptr) {
    const SANE_Word* list = d->constraint.word_list;
    const int count = std::clamp(list[0], 0, kMaxListEntries);
    std::optional<SANE_Word> best;
    for (int i = 1; i <= count; ++i) {
      const std::int64_t distance = std::abs(std::int64_t{list[i]} - wanted);
      if (!best || distance < std::abs(std::int64_t{*best} - wanted) ||
          (distance == std::abs(std::int64_t{*best} - wanted) && list[i] > *best)) {
        best = list[i];
      }
    }
    return best.value_or(wanted);
  }
  return wanted;
}

std::optional<SANE_Word> GetWord(SANE_Handle handle, const Option& option) {
  SANE_Word word = 0;
  if (sane_control_option(handle, option.index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD) {
    return std::nullopt;
  }
  return word;
}

// Sets a number option to the allowed value nearest `wanted`; returns the value it then has.
std::optional<double> SetNearest(SANE_Handle handle, std::string_view name, double wanted) {
  const std::optional<Option> option = FindOption(handle, name);
  if (!option || !IsNumber(option->descriptor)) return std::nullopt;
  const SANE_Option_Descriptor* d = option->descriptor;
  SANE_Word word = NearestWord(d, ToWord(d, wanted));
  SANE_Int info = 0;
  sane_control_option(handle, option->index, SANE_ACTION_SET_VALUE, &word, &info);
  // Read back: the device may have rounded (SANE_INFO_INEXACT) or refused.
  const std::optional<SANE_Word> now = GetWord(handle, *option);
  if (!now) return std::nullopt;
  return FromWord(d, *now);
}

// The entries of a string-list option, bounded.
std::vector<std::string_view> StringList(const SANE_Option_Descriptor* d) {
  std::vector<std::string_view> entries;
  if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST || d->constraint.string_list == nullptr) return entries;
  for (int i = 0; i < kMaxListEntries && d->constraint.string_list[i] != nullptr; ++i) {
    const std::string_view entry = Bounded(d->constraint.string_list[i]);
    if (!entry.empty() && static_cast<SANE_Int>(entry.size()) < d->size) entries.push_back(entry);
  }
  return entries;
}

bool IsStringOption(const SANE_Option_Descriptor* d) {
  return d->type == SANE_TYPE_STRING && d->size > 0 && d->size <= kMaxStringOption;
}

std::optional<std::string> GetString(SANE_Handle handle, const Option& option) {
  if (!IsStringOption(option.descriptor)) return std::nullopt;
  std::string buffer(static_cast<std::size_t>(option.descriptor->size) + 1, '\0');
  if (sane_control_option(handle, option.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD) {
    return std::nullopt;
  }
  buffer.back() = '\0';
  return std::string(Bounded(buffer.data()));
}

bool SetString(SANE_Handle handle, const Option& option, std::string_view value) {
  if (!IsStringOption(option.descriptor) || static_cast<SANE_Int>(value.size()) >= option.descriptor->size) {
    return false;
  }
  std::string buffer(static_cast<std::size_t>(option.descriptor->size), '\0');
  std::memcpy(buffer.data(), value.data(), value.size());
  SANE_Int info = 0;
  return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, buffer.data(), &info) == SANE_STATUS_GOOD;
}

enum class ModeKind { LineArt, Gray, Color };

// How well a device's mode name fits the wanted kind: 0 not at all, higher is better.
int ModeScore(std::string_view mode, ModeKind kind) {
  auto any_of = [&](std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return EqualsIgnoringCase(mode, n); });
  };
  const bool colour = ContainsIgnoringCase(mode, "color") || ContainsIgnoringCase(mode, "colour");
  switch (kind) {
    case ModeKind::LineArt:
      if (any_of({SANE_VALUE_SCAN_MODE_LINEART, "Line Art", "Binary", "Black & White", "Black and White", "BW",
                  "Mono", "Monochrome"})) {
        return 3;
      }
      if (!colour && (ContainsIgnoringCase(mode, "lineart") || ContainsIgnoringCase(mode, "line art") ||
                      ContainsIgnoringCase(mode, "binary"))) {
        return 2;
      }
      return 0;
    case ModeKind::Gray:
      if (any_of({SANE_VALUE_SCAN_MODE_GRAY, "Grey", "Grayscale", "Greyscale"})) return 3;
      if (!colour && (ContainsIgnoringCase(mode, "gray") || ContainsIgnoringCase(mode, "grey"))) return 2;
      return 0;
    case ModeKind::Color:
      if (any_of({SANE_VALUE_SCAN_MODE_COLOR, "Colour", "RGB"})) return 3;
      if (colour && !ContainsIgnoringCase(mode, "lineart") && !ContainsIgnoringCase(mode, "halftone")) return 2;
      return 0;
  }
  return 0;
}

// The device's mode that fits the kind best, if any fits.
std::optional<std::string_view> BestMode(const std::vector<std::string_view>& modes, ModeKind kind) {
  std::optional<std::string_view> best;
  int best_score = 0;
  for (std::string_view mode : modes) {
    const int score = ModeScore(mode, kind);
    if (score > best_score) {
      best = mode;
      best_score = score;
    }
  }
  return best;
}

FrameFormat ToFrameFormat(SANE_Frame format) {
  switch (format) {
    case SANE_FRAME_GRAY: return FrameFormat::Gray;
    case SANE_FRAME_RGB: return FrameFormat::Rgb;
    case SANE_FRAME_RED: return FrameFormat::Red;
    case SANE_FRAME_GREEN: return FrameFormat::Green;
    case SANE_FRAME_BLUE: return FrameFormat::Blue;
    default: return FrameFormat::Other;
  }
}

}  // namespace

SaneBackend::SaneBackend(std::chrono::milliseconds wait_for_sane)
    : wait_for_sane_(wait_for_sane), wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SaneBackend::~SaneBackend() {
  close();
  unload();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

bool SaneBackend::load(QString* error) {
  if (loaded_) return true;
  if (wake_fd_ < 0) {
    *error = Tr("The scanner cannot be used: %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (!AcquireSane(wait_for_sane_)) {
    *error = Tr("The scanner is busy with another scan.");
    return false;
  }
  SANE_Int version = 0;
  const SANE_Status status = sane_init(&version, nullptr);
  if (status != SANE_STATUS_GOOD) {
    ReleaseSane();
    *error = Tr("The scanner library SANE could not start: %1.").arg(StatusText(status));
    return false;
  }
  loaded_ = true;
  return true;
}

void SaneBackend::unload() {
  if (!loaded_) return;
  close();
  sane_exit();
  loaded_ = false;
  ReleaseSane();
}

bool SaneBackend::devices(std::vector<ScanDevice>* devices, QString* error) {
  devices->clear();
  if (!loaded_) {
    *error = Tr("The scanner library is not loaded.");
    return false;
  }
  const SANE_Device** list = nullptr;
  const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
  if (status != SANE_STATUS_GOOD) {
    *error = Tr("The scanner library could not list the scanners: %1.").arg(StatusText(status));
    return false;
  }
  for (int i = 0; list != nullptr && i < kMaxListEntries && list[i] != nullptr; ++i) {
    const SANE_Device& device = *list[i];
    const std::string_view name = Bounded(device.name);
    // A name that is empty, overlong or not plain text could not be opened again by name.
    if (name.empty() || name.size() >= kMaxText || Printable(device.name).toUtf8() != QByteArray(name.data(), name.size())) {
      continue;
    }
    devices->push_back({Printable(device.name), Printable(device.vendor), Printable(device.model), Printable(device.type)});
  }
  return true;
}

bool SaneBackend::open(const QString& device, QString* error) {
  close();
  if (!loaded_) {
    *error = Tr("The scanner library is not loaded.");
    return false;
  }
  const QByteArray name = device.toUtf8();
  SANE_Handle handle = nullptr;
  const SANE_Status status = sane_open(name.constData(), &handle);
  if (status != SANE_STATUS_GOOD || handle == nullptr) {
    *error = Tr("The scanner \"%1\" could not be opened: %2.").arg(device, StatusText(status));
    return false;
  }
  handle_ = handle;
  return true;
}

void SaneBackend::close() {
  if (handle_ == nullptr) return;
  end_scan();
  sane_close(Handle(handle_));
  handle_ = nullptr;
}

double SaneBackend::set_x_resolution(double dpi) {
  if (handle_ == nullptr) return 0;
  if (auto x = SetNearest(Handle(handle_), SANE_NAME_SCAN_X_RESOLUTION, dpi)) return *x;
  return SetNearest(Handle(handle_), SANE_NAME_SCAN_RESOLUTION, dpi).value_or(0);
}

double SaneBackend::set_y_resolution(double dpi) {
  if (handle_ == nullptr) return 0;
  if (auto y = SetNearest(Handle(handle_), SANE_NAME_SCAN_Y_RESOLUTION, dpi)) return *y;
  return SetNearest(Handle(handle_), SANE_NAME_SCAN_RESOLUTION, dpi).value_or(0);
}

int SaneBackend::set_bits_per_pixel(int bits) {
  if (handle_ == nullptr) return 0;
  SANE_Handle handle = Handle(handle_);
  const ModeKind kind = bits <= 1 ? ModeKind::LineArt : bits <= 16 ? ModeKind::Gray : ModeKind::Color;
  const int sample_depth = kind == ModeKind::LineArt ? 1 : kind == ModeKind::Gray ? bits : bits / 3;

  if (const std::optional<Option> mode = FindOption(handle, SANE_NAME_SCAN_MODE)) {
    const std::vector<std::string_view> modes = StringList(mode->descriptor);
    std::optional<std::string_view> chosen = BestMode(modes, kind);
    // No line-art mode: grey, at 1 bit when the depth option allows it (below).
    if (!chosen && kind == ModeKind::LineArt) chosen = BestMode(modes, ModeKind::Gray);
    if (!chosen && kind == ModeKind::Color) chosen = BestMode(modes, ModeKind::Gray);
    if (chosen) SetString(handle, *mode, *chosen);
  }
  // The depth option, when the chosen mode has one, in bits per sample.
  SetNearest(handle, SANE_NAME_BIT_DEPTH, sample_depth);

  SANE_Parameters parameters{};
  if (sane_get_parameters(handle, &parameters) != SANE_STATUS_GOOD) return 0;
  const FrameFormat format = ToFrameFormat(parameters.format);
  const int channels = format == FrameFormat::Gray || format == FrameFormat::Other ? 1 : 3;
  return std::clamp(parameters.depth, 0, 64) * channels;
}

AppliedSettings SaneBackend::applied() const {
  AppliedSettings applied;
  if (handle_ == nullptr) return applied;
  SANE_Handle handle = Handle(handle_);
  auto number = [&](std::string_view name) -> double {
    const std::optional<Option> option = FindOption(handle, name);
    if (!option || !IsNumber(option->descriptor)) return 0;
    const std::optional<SANE_Word> word = GetWord(handle, *option);
    return word ? FromWord(option->descriptor, *word) : 0;
  };
  const double both = number(SANE_NAME_SCAN_RESOLUTION);
  const double x = number(SANE_NAME_SCAN_X_RESOLUTION);
  const double y = number(SANE_NAME_SCAN_Y_RESOLUTION);
  applied.x_resolution = x > 0 ? x : both;
  applied.y_resolution = y > 0 ? y : both;
  if (const std::optional<Option> mode = FindOption(handle, SANE_NAME_SCAN_MODE)) {
    if (const std::optional<std::string> text = GetString(handle, *mode)) applied.mode = Printable(text->c_str());
  }
  SANE_Parameters parameters{};
  if (sane_get_parameters(handle, &parameters) == SANE_STATUS_GOOD) applied.depth = std::clamp(parameters.depth, 0, 64);
  return applied;
}

bool SaneBackend::use_document_feeder() {
  if (handle_ == nullptr) return false;
  SANE_Handle handle = Handle(handle_);
  const std::optional<Option> source = FindOption(handle, SANE_NAME_SCAN_SOURCE);
  if (!source) return false;
  // Devices name it freely: "Automatic Document Feeder", "ADF", "ADF Duplex", "Feeder"...
  for (std::string_view entry : StringList(source->descriptor)) {
    if (entry.find("ADF") != std::string_view::npos || ContainsIgnoringCase(entry, "feeder")) {
      return SetString(handle, *source, entry);
    }
  }
  return false;
}

ScanStep SaneBackend::start(FrameParameters* parameters, QString* error) {
  if (handle_ == nullptr) {
    *error = Tr("No scanner is open.");
    return ScanStep::Failed;
  }
  SANE_Handle handle = Handle(handle_);
  if (cancelled_) return ScanStep::Cancelled;
  const SANE_Status status = sane_start(handle);
  scanning_ = true;  // also after a failed start: sane_cancel ends it either way
  select_fd_ = -1;
  at_end_of_frame_ = false;
  empty_reads_ = 0;
  if (cancelled_ || status == SANE_STATUS_CANCELLED) return ScanStep::Cancelled;
  if (status == SANE_STATUS_NO_DOCS) {
    *error = Tr("The scanner has no page to scan: %1.").arg(StatusText(status));
    return ScanStep::NoDocuments;
  }
  if (status != SANE_STATUS_GOOD) {
    *error = Tr("The scan could not start: %1.").arg(StatusText(status));
    return ScanStep::Failed;
  }
  SANE_Parameters p{};
  const SANE_Status got = sane_get_parameters(handle, &p);
  if (got != SANE_STATUS_GOOD) {
    *error = Tr("The scanner did not describe the page: %1.").arg(StatusText(got));
    return ScanStep::Failed;
  }
  parameters->format = ToFrameFormat(p.format);
  parameters->raw_format = static_cast<int>(p.format);
  parameters->last_frame = p.last_frame != SANE_FALSE;
  parameters->bytes_per_line = p.bytes_per_line;
  parameters->pixels_per_line = p.pixels_per_line;
  parameters->lines = p.lines;
  parameters->depth = p.depth;

  // Prefer waiting on the device's descriptor: then a cancel wakes the reader at once.
  // Non-blocking reads only when the device also offers the descriptor.
  SANE_Int fd = -1;
  if (sane_get_select_fd(handle, &fd) == SANE_STATUS_GOOD && fd >= 0) {
    sane_set_io_mode(handle, SANE_TRUE);
    select_fd_ = fd;
  }
  return ScanStep::Ok;
}

bool SaneBackend::wait_for_data(QString* error) {
  pollfd fds[2] = {{select_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    if (cancelled_) return false;
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      *error = Tr("Waiting for the scanner failed: %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    if (fds[1].revents != 0) return false;  // woken by Cancel()
    if (fds[0].revents & POLLNVAL) {
      // The backend closed its descriptor (SANE's test backend does so once it has sent
      // the last byte). Read without it from now on; sane_read tells how the frame ends.
      select_fd_ = -1;
      return true;
    }
    if (fds[0].revents != 0) return true;  // data, end of data or an error: sane_read tells
  }
}

// After reads that brought nothing: wait a little, longer each time, or until Cancel().
void SaneBackend::wait_after_empty_read() {
  if (empty_reads_ < 2) return;
  const int milliseconds = std::min(empty_reads_, 50);
  pollfd wake{wake_fd_, POLLIN, 0};
  ::poll(&wake, 1, milliseconds);
}

ScanStep SaneBackend::read(std::uint8_t* buffer, std::size_t capacity, std::size_t* length, QString* error) {
  *length = 0;
  if (handle_ == nullptr || !scanning_) {
    *error = Tr("No scan is running.");
    return ScanStep::Failed;
  }
  if (cancelled_) return ScanStep::Cancelled;
  wait_after_empty_read();
  if (select_fd_ >= 0) {
    QString wait_error;
    if (!wait_for_data(&wait_error)) {
      if (cancelled_ || wait_error.isEmpty()) return ScanStep::Cancelled;
      *error = wait_error;
      return ScanStep::Failed;
    }
  }
  const SANE_Int wanted = static_cast<SANE_Int>(std::min<std::size_t>(capacity, INT_MAX));
  SANE_Int got = 0;
  const SANE_Status status = sane_read(Handle(handle_), buffer, wanted, &got);
  if (cancelled_ || status == SANE_STATUS_CANCELLED) return ScanStep::Cancelled;
  if (status == SANE_STATUS_EOF) {
    at_end_of_frame_ = true;
    return ScanStep::EndOfFrame;
  }
  if (status != SANE_STATUS_GOOD) {
    *error = Tr("The scan failed: %1.").arg(StatusText(status));
    return ScanStep::Failed;
  }
  if (got < 0 || got > wanted) {
    *error = Tr("The scanner reported %1 bytes read into a buffer of %2.").arg(got).arg(wanted);
    return ScanStep::Failed;
  }
  *length = static_cast<std::size_t>(got);
  empty_reads_ = got == 0 ? empty_reads_ + 1 : 0;
  return ScanStep::Ok;
}

void SaneBackend::end_scan() {
  if (handle_ != nullptr && scanning_ && at_end_of_frame_ && !cancelled_) {
    // The page is complete. Backends built on sanei_thread (SANE's test backend among
    // them) stop their reader thread in sane_cancel with an asynchronous pthread_cancel;
    // right after the last byte that thread is still on its way out, and killing it there
    // can leave a lock of the C library held for good, which hangs the next scan. A short
    // pause lets it finish first.
    pollfd wake{wake_fd_, POLLIN, 0};
    ::poll(&wake, 1, kEndOfPageGraceMs);
  }
  if (handle_ == nullptr || !scanning_) return;
  sane_cancel(Handle(handle_));  // SANE asks for it after the last frame too
  scanning_ = false;
  select_fd_ = -1;
}

void SaneBackend::cancel() {
  cancelled_ = true;
  if (wake_fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
  }
  // No sane_cancel from here: a reader waiting on the select descriptor has been woken, and
  // a reader inside a blocking sane_read sees the cancel when that read returns; either
  // then calls sane_cancel on its own thread (EndScan). SANE allows sane_cancel from any
  // thread, but backends that stop a reader thread in it can then block the caller, and
  // the caller here is the window.
}

}  // namespace lexavo
