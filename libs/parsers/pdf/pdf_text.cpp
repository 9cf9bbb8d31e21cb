#include "parsers/pdf/pdf_text.hpp"

#include "core/process/limited_child.hpp"

#include <fmt/format.h>
#include <poppler/Error.h>
#include <poppler/ErrorCodes.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>
#include <poppler/TextOutputDev.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace kelvo::parsers::pdf {
namespace {

using namespace std::chrono_literals;

// A feature-length screenplay reads in well under a second; these are for
// files that would hold the reader for minutes.
constexpr auto wall_time_limit = 8s;
constexpr std::uint64_t cpu_seconds_limit = 8;
// Beyond what the program maps when the child is forked.
constexpr std::uint64_t memory_limit = std::uint64_t{1} << 30;
// The pieces sent back: far past what max_text_items of words can need.
constexpr std::size_t output_limit = std::size_t{512} << 20;

// poppler reports every oddity of a damaged file on standard error; the
// reader's own error says what matters.
void quiet(ErrorCategory, Goffset, const char*) {}

// poppler's settings (text encoding UTF-8, font tables) are one global,
// made once in the reading child and kept for its life.
void set_up_poppler() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!globalParams) globalParams = std::make_unique<GlobalParams>();
    setErrorCallback(quiet);
  });
}

// A finite value past the range of float is out of range for the cast.
float narrow(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (value > largest) return std::numeric_limits<float>::infinity();
  if (value < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// One word as the text device finds it, its box cut at the baseline:
// top-down points on the page as shown, its rotation in quarter turns.
struct Box {
  std::string text;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  int rotation = 0;
};

// Where a box lies on the page (its size `width` by `height`, top-down)
// before the page is turned `turns` quarters clockwise for showing.
Box unturned(Box shown, int turns, double width, double height) {
  const double x = shown.x;
  const double y = shown.y;
  const double w = shown.width;
  const double h = shown.height;
  switch (turns) {
    case 1:
      shown.x = y, shown.y = height - x - w, shown.width = h, shown.height = w;
      break;
    case 2:
      shown.x = width - x - w, shown.y = height - y - h;
      break;
    case 3:
      shown.x = width - y - h, shown.y = x, shown.width = h, shown.height = w;
      break;
    default:
      break;
  }
  shown.rotation = ((shown.rotation - turns) % 4 + 4) % 4;
  return shown;
}

// The text of a page read as it is shown, unless more of it stands upright
// in the page's own space: a viewer's "rotate and save" turns a page by its
// /Rotate entry alone, and its text still reads along the unturned page.
void add_page_items(std::vector<TextItem>& items, Page& page, std::uint32_t index,
                    std::vector<Box> boxes) {
  const int turns = ((page.getRotate() / 90) % 4 + 4) % 4;
  const double crop_width = page.getCropWidth();
  const double crop_height = page.getCropHeight();
  const auto upright_count = [&](int rotation) {
    return std::count_if(boxes.begin(), boxes.end(),
                         [&](const Box& box) { return box.rotation == rotation; });
  };
  const bool undo = turns != 0 && upright_count(turns) > upright_count(0);
  const int view_turns = undo ? 0 : turns;
  // Upright and upside-down views keep the crop box's height; quarter turns
  // show its width as their height.
  const double height = view_turns % 2 == 1 ? crop_width : crop_height;
  for (Box& box : boxes) {
    if (undo) box = unturned(std::move(box), turns, crop_width, crop_height);
    items.push_back({
        .text = std::move(box.text),
        .page = index,
        .x = narrow(box.x),
        .width = narrow(box.width),
        .rotation = static_cast<float>(box.rotation * 90),
        .line_y = narrow(height - (box.y + box.height)),
        .page_height = narrow(height),
    });
  }
}

std::vector<Box> words_of(TextOutputDev& device) {
  std::vector<Box> boxes;
  const std::unique_ptr<TextWordList> words = device.makeWordList();
  if (!words) return boxes;
  boxes.reserve(static_cast<std::size_t>(std::max(words->getLength(), 0)));
  for (int i = 0; i < words->getLength(); ++i) {
    const TextWord* word = words->get(i);
    const std::unique_ptr<GooString> text(word->getText());
    double x_min = 0;
    double y_min = 0;
    double x_max = 0;
    double y_max = 0;
    word->getBBox(&x_min, &y_min, &x_max, &y_max);
    // Up to the baseline: the words of one line share it whatever their
    // fonts, where a fallback font's box reaches further below.
    const double base = word->getBaseline();
    switch (word->getRotation()) {
      case 0:
        y_max = std::clamp(base, y_min, y_max);
        break;
      case 1:
        x_min = std::clamp(base, x_min, x_max);
        break;
      case 2:
        y_min = std::clamp(base, y_min, y_max);
        break;
      default:
        x_max = std::clamp(base, x_min, x_max);
        break;
    }
    boxes.push_back({.text = text ? text->toStr() : std::string(),
                     .x = x_min,
                     .y = y_min,
                     .width = x_max - x_min,
                     .height = y_max - y_min,
                     .rotation = word->getRotation()});
  }
  return boxes;
}

std::expected<std::vector<TextItem>, std::string> extract(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    return std::unexpected("The file is too large.");
  // The stream borrows the bytes; the document owns the stream.
  PDFDoc document(
      new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull)));
  if (!document.isOk()) {
    if (document.getErrorCode() == errEncrypted) {
      return std::unexpected("The PDF is encrypted and cannot be opened without a password.");
    }
    return std::unexpected("The file is not a PDF, or it is damaged.");
  }
  const int pages = document.getNumPages();
  if (pages < 0 || static_cast<std::uint32_t>(pages) > max_pages) {
    return std::unexpected(fmt::format("The PDF has more than {} pages.", max_pages));
  }
  // One text device for the whole file: it keeps the colour spaces it has
  // built, where a device per page would rebuild an ICC profile's
  // transforms on every page.
  TextOutputDev device(nullptr, false, 0, false, false);
  if (!device.isOk()) return std::unexpected("The PDF text reader could not start.");
  std::vector<TextItem> items;
  for (int index = 0; index < pages; ++index) {
    Page* page = document.getPage(index + 1);
    if (page == nullptr) return std::unexpected(fmt::format("Page {} cannot be read.", index + 1));
    document.displayPage(&device, index + 1, 72, 72, 0, false, false, false);
    std::vector<Box> boxes = words_of(device);
    if (boxes.size() > max_text_items - items.size()) {
      return std::unexpected(
          fmt::format("The PDF holds more than {} pieces of text.", max_text_items));
    }
    add_page_items(items, *page, static_cast<std::uint32_t>(index), std::move(boxes));
  }
  return items;
}

std::expected<std::vector<TextItem>, std::string> extract_here(std::string_view bytes) {
  set_up_poppler();
  try {
    return extract(bytes);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    return std::unexpected(fmt::format("The PDF could not be read ({}).", error.what()));
  }
}

// What the child sends back: one mark, then the pieces or the sentence.
enum class Reply : char { Items = 'I', Error = 'E', OutOfMemory = 'M' };

template <typename T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string encoded(const std::vector<TextItem>& items) {
  std::string out(1, static_cast<char>(Reply::Items));
  for (const TextItem& item : items) {
    put(out, item.page);
    for (const float value : {item.x, item.width, item.rotation, item.line_y, item.page_height})
      put(out, value);
    put(out, static_cast<std::uint32_t>(item.text.size()));
    out += item.text;
  }
  return out;
}

class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

  template <typename T>
  bool get(T& value) {
    if (bytes_.size() < sizeof value) return false;
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
    return true;
  }

  bool get_text(std::string& text, std::uint32_t size) {
    if (bytes_.size() < size) return false;
    text.assign(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return true;
  }

  [[nodiscard]] bool done() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

std::optional<std::vector<TextItem>> decoded(std::string_view bytes) {
  std::vector<TextItem> items;
  Decoder in(bytes);
  while (!in.done()) {
    TextItem item;
    std::uint32_t size = 0;
    if (!in.get(item.page) || !in.get(item.x) || !in.get(item.width) || !in.get(item.rotation) ||
        !in.get(item.line_y) || !in.get(item.page_height) || !in.get(size) ||
        !in.get_text(item.text, size)) {
      return std::nullopt;
    }
    items.push_back(std::move(item));
  }
  return items;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

// The child: its reply on `output`, then its end. No descriptor but its
// standard ones and the reply stays open, so it holds no other child's pipe.
[[noreturn]] void read_in_child(std::string_view bytes, int output) {
  ::dup2(output, 3);
  ::dup2(STDOUT_FILENO, STDERR_FILENO);  // /dev/null: poppler's "Out of memory"
  ::syscall(SYS_close_range, 4U, ~0U, 0U);
  std::string reply;
  try {
    std::expected<std::vector<TextItem>, std::string> items = extract_here(bytes);
    reply = items ? encoded(*items) : static_cast<char>(Reply::Error) + items.error();
  } catch (const std::bad_alloc&) {
    reply = std::string(1, static_cast<char>(Reply::OutOfMemory));
  }
  write_all(3, reply);
  ::_exit(0);
}

ScriptError unreadable(std::string detail) {
  return {.kind = ScriptErrorKind::Pdf, .detail = std::move(detail)};
}

}  // namespace

std::expected<std::vector<TextItem>, ScriptError> extract_text_items(std::string_view bytes) {
  const std::expected<process::Outcome, int> outcome =
      process::run_limited({.wall_time = wall_time_limit,
                            .cpu_seconds = cpu_seconds_limit,
                            .address_space = process::mapped_bytes() + memory_limit,
                            .file_size = 0,
                            .output_cap = output_limit},
                           [bytes](int output) { read_in_child(bytes, output); });
  if (!outcome) return std::unexpected(unreadable("The PDF text reader could not start."));
  const ScriptError slow{.kind = ScriptErrorKind::SlowText};
  if (outcome->timed_out) return std::unexpected(slow);
  const int status = outcome->status;
  if (WIFSIGNALED(status)) {
    // SIGXCPU, then SIGKILL, at the CPU limit; poppler aborts when an
    // allocation fails at the memory limit.
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU || signal == SIGKILL || signal == SIGABRT) return std::unexpected(slow);
    return std::unexpected(unreadable("The PDF text reader stopped on this file."));
  }
  if (outcome->output_cut) {
    return std::unexpected(
        unreadable(fmt::format("The PDF holds more than {} pieces of text.", max_text_items)));
  }
  const std::string_view reply = outcome->output;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty())
    return std::unexpected(unreadable("The PDF text reader stopped on this file."));
  switch (static_cast<Reply>(reply.front())) {
    case Reply::Items:
      if (std::optional<std::vector<TextItem>> items = decoded(reply.substr(1)))
        return std::move(*items);
      break;
    case Reply::Error:
      return std::unexpected(unreadable(std::string(reply.substr(1))));
    case Reply::OutOfMemory:
      return std::unexpected(slow);
  }
  return std::unexpected(unreadable("The PDF text reader stopped on this file."));
}

}  // namespace kelvo::parsers::pdf
