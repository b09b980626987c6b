/*
 * Counts a project's screens, programs, windows and items against their limits, checks the size of
 * its texts, and builds the refusal messages for both. The kParts table, indexed by ProjectPart,
 * supplies each part's message name and limit to every check. ProjectCounter refuses the first
 * part that goes past its limit as a reader builds records. ProjectTally counts an XML project's
 * elements by their depth and keeps counting past the limits. The functions that take a
 * DocumentTree walk the tree as it stands, before a save or an add.
 */
#include "core/project_counts.h"

#include <algorithm>
#include <variant>

#include "core/document_limits.h"
#include "core/document_tree.h"
#include "platform/outside_text.h"
#include "platform/quoted_input.h"

namespace core {

namespace {

// One row of kParts: the name a message uses for a part, and the most of that part a project may
// hold.
struct PartLimit {
    const char* name;  // as a message names it
    int64_t most;
};

// By ProjectPart.
constexpr std::array<PartLimit, 4> kParts = {{
    {"显示屏", kMaxProjectScreens},
    {"节目", kMaxProjectPrograms},
    {"窗口", kMaxProjectWindows},
    {"条目", kMaxProjectItems},
}};

// kParts is indexed by the enum's value, so its rows must stay in the order Screen, Program,
// Window, Item.
const char* NameOf(ProjectPart part) {
    return kParts[static_cast<size_t>(part)].name;
}

// The items of a window: a list's entries, or its one content record.
int64_t ItemsOf(const Neir& window) {
    // An empty window (monostate) counts 0, a playlist counts its entries, and any other content
    // is a single record pointer that counts 1 when set; a playlist of 3 entries gives 3.
    return std::visit(
        [](const auto& content) -> int64_t {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::monostate>) {
                return 0;
            } else if constexpr (requires { content.Items(); }) {
                return static_cast<int64_t>(content.Items().size());
            } else {
                return content != nullptr ? 1 : 0;
            }
        },
        window.content);
}

}  // namespace

int64_t MostOf(ProjectPart part) {
    return kParts[static_cast<size_t>(part)].most;
}

// With a total, the message names the count found; without one, it only says the limit was passed.
std::string TooMany(ProjectPart part, std::optional<int64_t> total) {
    const std::string most = std::to_string(MostOf(part));
    if (!total) return std::string("项目的") + NameOf(part) + "超过能用的 " + most + " 个";
    return "项目有 " + std::to_string(*total) + " 个" + NameOf(part) + "，超过能用的 " + most +
           " 个";
}

// The check comes before the increment, so a count never passes its limit: with a limit of N, the
// (N+1)th call returns false and the count stays N.
bool ProjectCounter::Add(ProjectPart part) {
    int64_t& count = counts_[static_cast<size_t>(part)];
    if (count >= MostOf(part)) return false;
    ++count;
    return true;
}

namespace {

// The order of this array decides which part FirstTooMany reports when several are over.
constexpr ProjectPart kEveryPart[] = {ProjectPart::Screen, ProjectPart::Program,
                                      ProjectPart::Window, ProjectPart::Item};

// The first part of `counts` past its limit.
std::optional<std::string> FirstTooMany(const std::array<int64_t, 4>& counts) {
    for (const ProjectPart part : kEveryPart)
        if (counts[static_cast<size_t>(part)] > MostOf(part))
            return TooMany(part, counts[static_cast<size_t>(part)]);
    return std::nullopt;
}

}  // namespace

// Depth 1 (the root) only updates deepest_; depths 2 to 5 map to counts_[0..3] through depth - 2,
// so depth 4 counts a window; anything deeper counts as below the items.
void ProjectTally::AddElement(int64_t depth) {
    deepest_ = std::max(deepest_, depth);
    if (depth > kXmlItemDepth)
        ++belowItems_;
    else if (depth >= 2)
        ++counts_[static_cast<size_t>(depth - 2)];
}

// Only the four parts are checked here, not depth or elements below items, so a reader can stop as
// soon as one part is over.
bool ProjectTally::Past() const {
    return std::ranges::any_of(kEveryPart, [this](ProjectPart part) {
        return counts_[static_cast<size_t>(part)] > MostOf(part);
    });
}

// Parts come first, then nesting depth, then elements below items; only the first failure is
// reported.
std::optional<std::string> ProjectTally::Refusal() const {
    if (auto tooMany = FirstTooMany(counts_)) return tooMany;
    if (deepest_ > kMaxXmlDepth)
        return "项目的元素嵌套有 " + std::to_string(deepest_) + " 层，超过能用的 " +
               std::to_string(kMaxXmlDepth) + " 层";
    if (belowItems_ > kMaxXmlElementsBelowItems)
        return "项目在条目之下有 " + std::to_string(belowItems_) + " 个元素，超过能用的 " +
               std::to_string(kMaxXmlElementsBelowItems) + " 个";
    return std::nullopt;
}

// The screens, programs, windows and items of `tree`, by ProjectPart.
static std::array<int64_t, 4> PartsOf(const DocumentTree& tree) {
    // Walks screens, then their programs, then their windows, adding each window's items.
    std::array<int64_t, 4> counts{};
    const auto count = [&](ProjectPart part, int64_t n) { counts[static_cast<size_t>(part)] += n; };
    for (const auto& screen : tree.Screens()) {
        count(ProjectPart::Screen, 1);
        for (const auto& program : screen->Children()) {
            count(ProjectPart::Program, 1);
            for (const auto& window : program->Children()) {
                count(ProjectPart::Window, 1);
                count(ProjectPart::Item, ItemsOf(*window->Window()));
            }
        }
    }
    return counts;
}

std::optional<std::string> TooManyIn(const DocumentTree& tree) {
    return FirstTooMany(PartsOf(tree));
}

std::optional<std::string> TextTooLarge(int64_t bytes) {
    if (bytes <= kMaxTextFileBytes) return std::nullopt;
    return "文字有 " + std::to_string(bytes) + " 字节，超过能用的 " +
           std::to_string(kMaxTextFileBytes) + " 字节";
}

std::string KeptText(std::string_view utf8) {
    return platform::WithLineBreaks(utf8, "\r\n");
}

// Worked example: "a\nb\r\nc\r" is 7 bytes; the lone LF and the trailing CR each add one and the
// CR LF adds nothing, giving 9, the size of "a\r\nb\r\nc\r\n".
std::optional<std::string> KeptTextTooLarge(std::string_view utf8) {
    // Each LF or CR that is not half of a CR LF gains a byte.
    int64_t bytes = static_cast<int64_t>(utf8.size());
    for (size_t n = 0; n < utf8.size(); ++n) {
        // The n + 1 bound keeps a final CR from reading past the end; it counts as a lone CR.
        if (utf8[n] == '\r' && n + 1 < utf8.size() && utf8[n + 1] == '\n')
            ++n;
        else if (utf8[n] == '\r' || utf8[n] == '\n')
            ++bytes;
    }
    return TextTooLarge(bytes);
}

// For each window, takes the largest stream among its items or its single record, and returns the
// first window whose largest text is over the limit.
std::optional<std::string> TextTooLargeIn(const DocumentTree& tree) {
    for (const DocumentNode* node : tree.NodesOfLevel(NodeLevel::Window)) {
        const Neir& window = *node->Window();
        int64_t largest = 0;
        const auto take = [&](const auto& record) {
            // Records without a stream member are skipped at compile time and never raise the
            // largest size.
            if constexpr (requires { record.stream; })
                largest = std::max<int64_t>(largest, static_cast<int64_t>(record.stream.size()));
        };
        std::visit(
            [&](const auto& content) {
                if constexpr (requires { content.Items(); }) {
                    for (const auto& item : content.Items()) take(*item);
                } else if constexpr (requires { content.get(); }) {
                    if (content) take(*content);
                }
            },
            window.content);
        if (auto why = TextTooLarge(largest))
            return "窗口" + platform::QuotedInput(window.Name) + "的" + *why;
    }
    return std::nullopt;
}

std::optional<std::string> AddRefusal(const DocumentTree& tree, ProjectPart part, int64_t adding) {
    // Recounts the whole tree on each call; with adding 0, the add is refused only if the tree is
    // already over.
    if (PartsOf(tree)[static_cast<size_t>(part)] + adding <= MostOf(part)) return std::nullopt;
    return std::string("无法添加") + NameOf(part) + "：" + TooMany(part, std::nullopt);
}

std::optional<std::string> WindowAddRefusal(const DocumentTree& tree, const Neir& window) {
    // The window itself is checked first, then the items it brings; a new window with one content
    // record adds 1 item.
    if (auto refused = AddRefusal(tree, ProjectPart::Window, 1)) return refused;
    return AddRefusal(tree, ProjectPart::Item, ItemsOf(window));
}

}  // namespace core
