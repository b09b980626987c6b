#pragma once
// How many screens, programs, windows and items one project may hold, and how
// large its texts, checked alike by both readers (before a record is made) and
// both writers (before a file is written that the readers would refuse).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class DocumentTree;
struct Neir;

enum class ProjectPart { Screen, Program, Window, Item };

// The most of `part` one project holds (core/document_limits.h).
int64_t MostOf(ProjectPart part);

// "项目有 1000000 个窗口，超过能用的 16384 个"; without a total (a reader that
// stops at the first one too many) "项目的窗口超过能用的 16384 个".
std::string TooMany(ProjectPart part, std::optional<int64_t> total);

// Counts parts as they are read; refuses the first one past its limit.
class ProjectCounter {
  public:
    // False, and nothing counted, when one more `part` passes its limit.
    bool Add(ProjectPart part);

  private:
    std::array<int64_t, 4> counts_{};
};

// Why `adding` more of `part` cannot go into the project of `tree`: the add
// is refused where the readers would refuse the project ("无法添加窗口：
// 项目的窗口超过能用的 16384 个"); nothing when they fit.
std::optional<std::string> AddRefusal(const DocumentTree& tree, ProjectPart part, int64_t adding);
// The same for a new window with the content record it starts with.
std::optional<std::string> WindowAddRefusal(const DocumentTree& tree, const Neir& window);

// The depths of an XML project's elements the format uses: the root (1),
// screens (2), programs (3), windows (4) and items (5).
inline constexpr int64_t kXmlItemDepth = 5;

// Counts the elements of an XML project as they are read, past the limits
// too, so that a refusal names the whole count: the screens, programs,
// windows and items by their depth, the elements below an item (the format
// has none; they are read and dropped) and the deepest level. The look at
// the text before it is parsed and the parser's own reading count alike.
class ProjectTally {
  public:
    // One more element, `depth` levels deep (the root 1).
    void AddElement(int64_t depth);
    // Whether some part is past its limit already.
    bool Past() const;
    // The first part (screens, programs, windows, items) past its limit,
    // with its count, else the levels or the elements below the items past
    // theirs; nothing when every count fits.
    std::optional<std::string> Refusal() const;

  private:
    std::array<int64_t, 4> counts_{};
    int64_t belowItems_ = 0;
    int64_t deepest_ = 0;
};

// Why a project of this tree could not be read back; nothing when it can.
std::optional<std::string> TooManyIn(const DocumentTree& tree);

// Why a text kept as `bytes` bytes (as a window keeps it and a save writes it:
// UTF-8, every line break CR LF) is more than a text file the readers take:
// "文字有 N 字节，超过能用的 67108864 字节"; nothing when it fits. A text
// read from a file or held in a binary project is counted in that form, so
// one whose lines end in LF or CR alone, or that is written in GBK, is
// refused when it is opened if its saved form would be.
std::optional<std::string> TextTooLarge(int64_t bytes);

// A single-line or static text as a window keeps it and a save writes it,
// whichever reader took it: the UTF-8 `utf8` with every line break (CR LF,
// LF, a CR alone) made CR LF.
std::string KeptText(std::string_view utf8);
// TextTooLarge for `utf8` in that form, counted without making it.
std::optional<std::string> KeptTextTooLarge(std::string_view utf8);

// A window whose text (a single-line or static text, a text item) is larger
// than a text file the readers take (kMaxTextFileBytes), named with its size;
// nothing when every text fits.
std::optional<std::string> TextTooLargeIn(const DocumentTree& tree);

}  // namespace core
